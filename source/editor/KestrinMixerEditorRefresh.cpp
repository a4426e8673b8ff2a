// The mixer's periodic refresh: the line count, the display labels with the scrolling name
// of the selected line, and every strip control brought back in line with the processor.

#include "editor/KestrinMixerEditor.h"

#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinSlider.h"
#include "processor/KestrinProcess.h"

namespace
{
// Refreshes skipped between two scroll steps, so the name moves on every ninth call of
// marqueeStep.
constexpr int marqueeTicks = 8;
const juce::String marqueePad ("     ");
}

// A true result tells the caller to stop, since both labels have been blanked and must not be
// filled again.
bool KestrinMixerEditor::clearLabelsOfMissingCabinet (int line)
{
    if (! mProcessor->mCabinetMissing[(size_t) line].load())
        return false;

    mCabLabels[(size_t) line]->setText ({}, juce::dontSendNotification);
    mMicLabels[(size_t) line]->setText ({}, juce::dontSendNotification);
    return true;
}

// Shows the start of the name at once without touching the marquee state, so a running scroll
// carries on from its old position at its next step.
void KestrinMixerEditor::updateLineLabels (int line)
{
    if (clearLabelsOfMissingCabinet (line))
        return;

    auto* cab = mCabLabels[(size_t) line].get();
    auto* mic = mMicLabels[(size_t) line].get();

    const auto entry = mProcessor->getInstanceCabEntry (line);
    cab->setText (entry.name.substring (0, marqueeWidth), juce::dontSendNotification);

    const auto micText = microphoneText (line);

    if (mic->getText() != micText)
        mic->setText (micText, juce::dontSendNotification);
}

juce::String KestrinMixerEditor::microphoneText (int line) const
{
    const auto entry = mProcessor->getInstanceCabEntry (line);

    if (! entry.isCabinet)
        return {};

    // Maps 0 to 1 onto eight microphones: 0.5 gives 4, and 1.0 would give 8, which the limit
    // brings back to 7.
    const auto microphone = juce::jlimit (0, 7, (int) (value (numLineRows * line + rowMikingMicrophone) * 8.0f));
    return mProcessor->getMicRecord (line, microphone).name2;
}

void KestrinMixerEditor::updateFromProcessor()
{
    const auto n = juce::jlimit (0, maxLines, mProcessor->getNumInstances());

    if (n != mNumLines)
    {
        // The counter is raised before addLine runs, so mNumLines already includes the new line
        // there; removeLine likewise runs with the count already lowered, and receives the index
        // of the line that goes.
        while (mNumLines < n)
            addLine (mNumLines++);

        while (mNumLines > n)
            removeLine (--mNumLines);

        mNumPairs = n / 2;

        if (mSelectedLine >= n)
        {
            mSelectedLine = juce::jmax (0, juce::jmin (mSelectedLine - 2, n - 1));
            commitSelectedLine();
        }

        resized();
        repaint();
    }

    for (int line = 0; line < mNumLines; ++line)
    {
        refreshLabels (line);
        refreshControls (line);
    }
}

void KestrinMixerEditor::refreshLabels (int line)
{
    if (clearLabelsOfMissingCabinet (line))
        return;

    auto* cab = mCabLabels[(size_t) line].get();
    auto* mic = mMicLabels[(size_t) line].get();

    const auto entry = mProcessor->getInstanceCabEntry (line);

    if (! entry.valid)
    {
        cab->setText ("WAITING...", juce::dontSendNotification);
        mic->setText ({}, juce::dontSendNotification);
        return;
    }

    // A name longer than the display never equals the label text, so setCabinetName runs at each
    // refresh for it, which is what drives the scrolling. Short names are set once.
    if (cab->getText() != entry.name)
        setCabinetName (line, entry.name);

    const auto micText = microphoneText (line);

    if (mic->getText() != micText)
        mic->setText (micText, juce::dontSendNotification);
}

void KestrinMixerEditor::setCabinetName (int line, const juce::String& name)
{
    auto* cab = mCabLabels[(size_t) line].get();
    auto& active = mMarqueeActive[(size_t) line];

    if (name.length() <= marqueeWidth)
    {
        cab->setTooltip ({});
        cab->setText (name, juce::dontSendNotification);
        active = false;
        return;
    }

    cab->setTooltip (name);

    // Only the selected line scrolls. Clearing the flag on the others makes a line start from the
    // beginning of its name when it is selected again.
    if (line != mSelectedLine)
    {
        cab->setText (name.substring (0, marqueeWidth), juce::dontSendNotification);
        active = false;
        return;
    }

    const auto text = marqueeStep (line, name);

    // An empty result means the scroll is waiting between steps, so the label keeps its text.
    if (text.isNotEmpty())
        cab->setText (text, juce::dontSendNotification);
}

// Position, delay and name are shared by all lines, which works because only the selected line
// gets here. Returns the next view of the name, or an empty string while waiting.
juce::String KestrinMixerEditor::marqueeStep (int line, const juce::String& name)
{
    if (name != mMarqueeName)
    {
        mMarqueePosition = 0;
        mMarqueeName = name;
        // A full delay lets a new name appear at once instead of after the wait.
        mMarqueeDelay = marqueeTicks;
    }

    if (mMarqueeDelay < marqueeTicks)
    {
        ++mMarqueeDelay;
        return {};
    }

    if (! mMarqueeActive[(size_t) line])
    {
        mMarqueePosition = 0;
        mMarqueeActive[(size_t) line] = true;
    }

    const auto p = mMarqueePosition;
    const auto length = name.length();
    juce::String text;

    // A name of 12 characters runs through 17 positions. Up to p = 6 the window slides along the
    // name, shortening once it passes the end; p = 7 shows the last five characters and five
    // spaces; p = 11 the last character, the spaces and the first four. From p = 12 the spaces
    // shrink as the start moves in, until p = 17 equals position 0 and the cycle restarts.
    if (p < length - 5)
        text = name.substring (p, p + marqueeWidth);
    else if (p < length)
        text = name.substring (p) + marqueePad + name.substring (0, 5 - (length - p));
    else if (p < length + 5)
        text = marqueePad.substring (0, 5 - (p - length)) + name.substring (0, p - length + 5);
    else
    {
        mMarqueePosition = 0;
        text = name.substring (0, marqueeWidth);
    }

    ++mMarqueePosition;
    mMarqueeDelay = 0;
    return text;
}

void KestrinMixerEditor::refreshControls (int line)
{
    const auto i = (size_t) line;

    for (int stage = 0; stage < numStages; ++stage)
    {
        auto* button = mStageButtons[(size_t) stage][i].get();
        const auto v = (double) value (getStageParameterIndex (stage, line));

        // Without notification the listeners stay silent, so a refreshed control does not write
        // its value back to the processor.
        if (button->getValue() != v)
            button->setValue (v, juce::dontSendNotification);
    }

    // Relies on the on/off, mute and solo rows being consecutive, as the row offset is also the
    // index into mChannelControls.
    for (int row = rowChannelOnOff; row <= rowChannelSolo; ++row)
    {
        auto* control = mChannelControls[(size_t) (row - rowChannelOnOff)][i];
        const auto v = value (numLineRows * line + row) > 0.5f ? 1.0 : 0.0;

        if (control->getValue() != v)
        {
            control->setValue (v, juce::dontSendNotification);
            repaint();
        }
    }

    // Link buttons exist once per pair, so the even line handles them.
    if (line % 2 == 0)
    {
        auto* link = mLinkButtons[i / 2].get();
        const auto linked = mProcessor->isPairLinked (line / 2) ? 1.0 : 0.0;

        if (link->getValue() != linked)
            link->setValue (linked, juce::dontSendNotification);
    }

    for (auto* knob : { mVolumeSliders[i].get(), mPanSliders[i].get() })
    {
        const auto row = knob == mVolumeSliders[i].get() ? rowChannelVol : rowChannelPan;
        const auto range = parameterInfos[(size_t) row].range;
        const auto minimum = knob->getMinimum();
        const auto v = (double) value (numLineRows * line + row);

        // Compares distances from the minimum: with a range of 40 and a minimum of -20, a
        // parameter at 0.5 means 20, or knob value 0. The slider rounds to its interval, so
        // smaller differences are ignored; otherwise a value between two steps would be set again,
        // and its value box shown, at each refresh.
        if (std::abs ((knob->getValue() - minimum) - v * range) >= knob->getInterval() * 0.5)
        {
            knob->setValue (v * range + minimum, juce::dontSendNotification);
            knob->setValueBoxShown (true);
        }

        knob->tickValueBox();
    }
}
