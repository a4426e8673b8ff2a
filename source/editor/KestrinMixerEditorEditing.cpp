// What the mixer does on user input: selection and scrolling, knob and button writes (with
// the partner line while Shift is held), adding, removing and linking pairs, and the keys.

#include "editor/KestrinMixerEditor.h"

#include "dsp/KestrinSimulationHP.h"
#include "editor/KestrinEditor.h"
#include "editor/SimulationInterface.h"
#include "foundation/TraceLog.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinSlider.h"
#include "gui/KestrinViewport.h"
#include "processor/KestrinProcess.h"

namespace
{
// Unscaled row height; commitSelectedLine multiplies it by mfScale before comparing it with scroll
// positions.
constexpr int pairHeight = 120;

int partnerIndex (int index)
{
    const auto line = (index - numGlobalRows) / numLineRows;
    return line % 2 == 0 ? index + numLineRows : index - numLineRows;
}

// The slider and button callbacks carry no event, so the modifier state is read from JUCE
// directly.
bool shiftHeld()
{
    return juce::ModifierKeys::currentModifiers.isShiftDown();
}

// Leaves result untouched when the property is absent; a negative value is stored but still
// reported as false.
bool isPropertyAtLeastZero (juce::Component& c, const juce::Identifier& name, int& result)
{
    if (! c.getProperties().contains (name))
        return false;

    result = c.getProperties()[name];
    return result >= 0;
}
}

void KestrinMixerEditor::commitSelectedLine()
{
    mProcessor->mCurrentInstance = mSelectedLine;

    if (mSimulationInterface != nullptr)
    {
        if (auto* viewport = mSimulationInterface->getMixerViewport())
        {
            // Rounded to whole pixels because view positions are integers.
            const auto step = (int) std::nearbyint ((float) pairHeight * mSimulationInterface->mfScale);
            const auto position = viewport->getViewPosition();

            if (step > 0)
            {
                const auto d = mSelectedLine / 2 - position.y / step;

                if (d < 0)
                    viewport->setViewPosition (position.x, position.y + d * step);
                else if (d > 1)
                    viewport->setViewPosition (position.x, position.y + (d - 1) * step);
            }
        }
    }

    repaint();
}

void KestrinMixerEditor::selectLineOfComponent (juce::Component* c)
{
    if (c == nullptr)
        return;

    int line = -1;
    auto& bindings = c->getProperties();

    // Controls bound to a parameter reveal their line through its index; other components need a
    // SelectInstance property, and those with neither leave the selection alone.
    if (bindings.contains ("NumParam"))
        line = ((int) bindings["NumParam"] - numGlobalRows) / numLineRows;
    else if (! isPropertyAtLeastZero (*c, "SelectInstance", line))
        return;

    // Out-of-range lines are dropped here, and a repeated click on the selected line does not
    // commit or scroll again.
    if (line != mSelectedLine && juce::isPositiveAndBelow (line, mNumLines))
    {
        mSelectedLine = line;
        commitSelectedLine();
    }
}

void KestrinMixerEditor::mouseDown (const juce::MouseEvent& e)
{
    selectLineOfComponent (e.eventComponent);
}

void KestrinMixerEditor::setParameterValue (int index, float newValue)
{
    // JUCE's array access returns null for an index out of range, so a bad index ends in the check
    // below.
    auto* parameter = mProcessor->getParameters()[index];

    if (parameter == nullptr)
        return;

    if (KestrinEditor::hostSuppressesGestures())
    {
        parameter->setValueNotifyingHost (newValue);
        return;
    }

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (newValue);
    parameter->endChangeGesture();
}

void KestrinMixerEditor::sliderValueChanged (juce::Slider* slider)
{
    traceLog (3, "sliderValueChanged %s", slider->getName().toRawUTF8());
    // Selecting first means the line being edited is already the processor's current line when the
    // parameter is written.
    selectLineOfComponent (slider);

    // Parameters take 0 to 1, so the knob position is scaled by its own span: a knob from -20 to
    // 20 standing at 10 writes 0.75. A knob with an empty range writes 0 instead of dividing by
    // zero.
    const auto span = slider->getMaximum() - slider->getMinimum();
    const auto normalised = span > 0.0 ? (float) ((slider->getValue() - slider->getMinimum()) / span) : 0.0f;
    const int index = slider->getProperties()["NumParam"];
    setParameterValue (index, normalised);

    if (auto* knob = dynamic_cast<KestrinSlider*> (slider))
        knob->setValueBoxShown (true);

    // The partner gets the same normalised value, not the same change, so both lines end up equal
    // in this row.
    if (shiftHeld())
        setParameterValue (partnerIndex (index), normalised);
}

void KestrinMixerEditor::buttonClicked (juce::Button* button)
{
    traceLog (3, "buttonClicked %s", button->getName().toRawUTF8());
    selectLineOfComponent (button);

    auto& bindings = button->getProperties();
    int pair = -1;

    // A parameter binding takes precedence; the pair buttons are told apart by which property
    // holds their pair number.
    if (bindings.contains ("NumParam"))
    {
        const int index = bindings["NumParam"];
        const auto v = button->getToggleState() ? 1.0f : 0.0f;
        setParameterValue (index, v);

        if (shiftHeld())
            setParameterValue (partnerIndex (index), v);
    }
    else if (isPropertyAtLeastZero (*button, "mAddInstanceButton", pair))
        insertPairAfter (pair);
    else if (isPropertyAtLeastZero (*button, "mDelInstanceButton", pair))
        removePair (pair);
    else if (isPropertyAtLeastZero (*button, "mLinkInstanceButton", pair))
    {
        mProcessor->setPairLinked (pair, button->getToggleState());
        mProcessor->syncLinkedPair (pair, mSelectedLine);
    }
}

//==============================================================================
void KestrinMixerEditor::insertPairAfter (int pair)
{
    if (! addPair())
        return;

    // Read after addPair so that it includes the new last pair, which is the first copy target
    // below.
    const auto count = mNumPairs;
    const auto q = pair + 1;

    // A pair's link travels with its settings.
    for (int k = count - 2; k >= q; --k)
    {
        mProcessor->copyInstance (2 * k, 2 * k + 2, false);
        mProcessor->copyInstance (2 * k + 1, 2 * k + 3, false);
        mProcessor->setPairLinked (k + 1, mProcessor->isPairLinked (k));
    }

    freshPairSettings (q);
}

// Puts the pair into its starting state: unlinked, reset, then with a cabinet selected on each
// line that has a simulation.
void KestrinMixerEditor::freshPairSettings (int pair)
{
    mProcessor->setPairLinked (pair, false);
    mProcessor->resetInstancePair (pair);

    for (auto line : { 2 * pair, 2 * pair + 1 })
        if (auto& simulation = mProcessor->mModules[(size_t) line].simulation)
            simulation->selectCabinet();
}

void KestrinMixerEditor::removePair (int pair)
{
    // The last remaining pair cannot be removed.
    if (mNumPairs <= 1 || ! juce::isPositiveAndBelow (pair, mNumPairs))
        return;

    // Closes the gap from the front, the opposite direction to insertPairAfter, so each source is
    // still intact when read. Removing pair 0 of three copies 1 to 0, then 2 to 1; the surplus
    // last pair is then dropped.
    for (int k = pair; k <= mNumPairs - 2; ++k)
    {
        mProcessor->copyInstance (2 * k + 2, 2 * k, false);
        mProcessor->copyInstance (2 * k + 3, 2 * k + 1, false);
        mProcessor->setPairLinked (k, mProcessor->isPairLinked (k + 1));
    }

    // Done while mNumPairs still counts the surplus pair, so the index names the right one.
    mProcessor->setPairLinked (mNumPairs - 1, false);
    removeLastPair();
}

//==============================================================================
bool KestrinMixerEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto character = juce::CharacterFunctions::toLowerCase (key.getTextCharacter());
    const auto shift = key.getModifiers().isShiftDown();
    const auto description = key.getTextDescription();

    // The text description is a second way to recognise the key when the text character does not
    // match.
    if ((character == 'c' && shift) || description == "shift + C")
    {
        mProcessor->copyInstanceToClipboard (mSelectedLine);
        return true;
    }

    if ((character == 'v' && shift) || description == "shift + V")
    {
        // A linked partner follows, as it follows every other change of the line.
        mProcessor->pasteInstance (mSelectedLine);
        mProcessor->syncLinkedPair (mSelectedLine / 2, mSelectedLine);
        return true;
    }

    return moveSelection (key);
}

// Moves within the two-column grid: left and right change sides inside a pair, up and down go to
// the same side of the neighbouring pair. Arrows with a modifier are left to other handlers.
bool KestrinMixerEditor::moveSelection (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto isArrow = code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey
                         || code == juce::KeyPress::upKey || code == juce::KeyPress::downKey;
    const auto modifiers = key.getModifiers();

    if (! isArrow || modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown()
        || modifiers.isCommandDown())
        return false;

    auto line = mSelectedLine;

    if (code == juce::KeyPress::rightKey && line % 2 == 0 && line + 1 < mNumLines)
        ++line;
    else if (code == juce::KeyPress::leftKey && line % 2 == 1)
        --line;
    else if (code == juce::KeyPress::downKey && line < mNumLines - 2)
        line += 2;
    else if (code == juce::KeyPress::upKey && line >= 2)
        line -= 2;

    if (line != mSelectedLine)
    {
        mSelectedLine = line;
        commitSelectedLine();
        repaint();
    }

    // An arrow at the edge of the grid is consumed too, although the selection has not moved.
    return true;
}
