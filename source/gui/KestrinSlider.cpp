/*
 * Converts between the knob's value and its text in both directions and decides when the value box
 * is seen. Text comes from the value table if one is set, else from the pan helper, else from
 * plain number formatting; typed text goes from the box's editor through getValueFromText into
 * setValue. The framework may replace the box, so each method that needs it looks it up anew and
 * copes with finding none. A timed display ends only if the owner keeps calling tickValueBox.
 */
#include "gui/KestrinSlider.h"

#include "foundation/ParameterDisplay.h"
#include "gui/KestrinSliderLabel.h"

juce::Label* findSliderValueBox (const juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

KestrinSlider::KestrinSlider (const juce::String& name, int parameterNumber)
    : juce::Slider (name), mParameterNumber (parameterNumber)
{
    setBufferedToImage (true);

    // The box made while the framework slider was being built does not know this slider yet.
    lookAndFeelChanged();
}

KestrinSlider::~KestrinSlider() = default;

KestrinSliderLabel* KestrinSlider::getValueBox() const
{
    return dynamic_cast<KestrinSliderLabel*> (findSliderValueBox (*this));
}

double KestrinSlider::getValue() const
{
    return juce::Slider::getValue();
}

void KestrinSlider::setValue (double value, juce::NotificationType notification)
{
    juce::Slider::setValue (value, notification);
}

//==============================================================================
juce::String KestrinSlider::getTextFromValue (double value)
{
    const auto suffix = getTextValueSuffix();

    if (mValueTable != nullptr)
    {
        // Rounds to the nearest entry and clamps: 63.6 reads entry 64, and -3 reads entry 0.
        const auto index = juce::jlimit (0, parameterValueTableSize - 1, (int) (value + 0.5));
        return formatDisplayValue (mValueTable[index], getParameterValueDecimals (mParameterNumber)) + suffix;
    }

    juce::String panText;

    if (getPanValueText (mParameterNumber, value, panText))
        return panText;

    const auto decimals = getNumDecimalPlacesToDisplay();
    return (decimals < 1 ? juce::String (juce::roundToInt (value)) : juce::String (value, decimals)) + suffix;
}

double KestrinSlider::getValueFromText (const juce::String& typed)
{
    auto text = typed.trimStart();
    const auto suffix = getTextValueSuffix();

    if (suffix.isNotEmpty() && text.endsWith (suffix))
        text = text.dropLastCharacters (suffix.length());

    // The number filter below does not accept a plus sign, so "+ 12.5" would otherwise read as 0.
    while (text.startsWith ("+"))
        text = text.substring (1).trimStart();

    auto number = text.initialSectionContainingOnly ("0123456789.,-").getDoubleValue();

    // With a table the knob's value is a step, not the number shown, so the typed number is mapped
    // back to one.
    if (mValueTable != nullptr)
        return (double) getParameterStepForValue (mParameterNumber, number);

    // The text goes along because the number has already lost any letters after it.
    applyPanTextSign (mParameterNumber, text, number);
    return number;
}

//==============================================================================
void KestrinSlider::mouseDown (const juce::MouseEvent& e)
{
    juce::Slider::mouseDown (e);

    // Done after the base class, so that the default replaces any value the press itself set.
    if (e.mods.isAltDown() && isEnabled())
        setValue (mDefaultValue, juce::sendNotificationSync);
}

void KestrinSlider::mouseDrag (const juce::MouseEvent& e)
{
    // Keeps an ALT press at the default when the mouse moves before release.
    if (e.mods.isAltDown() || ! isEnabled())
        return;

    juce::Slider::mouseDrag (e);
}

void KestrinSlider::mouseEnter (const juce::MouseEvent&)
{
    updateValueBoxVisibility();
}

void KestrinSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    editValueAsText();
}

void KestrinSlider::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A purely horizontal swipe steps nothing.
    if (wheel.deltaY == 0.0f || ! isEnabled())
        return;

    const auto step = wheel.deltaY > 0.0f ? getInterval() : -getInterval();
    setValue (juce::jlimit (getMinimum(), getMaximum(), getValue() + step), juce::sendNotificationSync);
}

void KestrinSlider::resized()
{
    juce::Slider::resized();

    auto* box = getValueBox();

    if (box == nullptr)
        return;

    // Has to follow the base layout, which positions the box itself; a y of -1 or a font height of
    // 0 leaves that setting alone.
    if (mValueBoxY >= 0)
        box->setTopLeftPosition (box->getX(), mValueBoxY);

    if (mValueBoxFontHeight > 0.0f)
    {
        auto font = box->getFont();
        font.setHeight (mValueBoxFontHeight);
        box->setFont (font);
    }

    updateValueBoxVisibility();
}

void KestrinSlider::setValueBoxPlacement (int y, float fontHeight)
{
    mValueBoxY = y;
    mValueBoxFontHeight = fontHeight;
    // The bounds have not changed, so the layout is rerun by hand.
    resized();
}

//==============================================================================
void KestrinSlider::updateValueBoxVisibility()
{
    auto* box = getValueBox();

    if (box == nullptr)
        return;

    // Hidden outranks the rest; otherwise any one of the other conditions is enough. The box is
    // tested with its children, as the pointer may rest on one.
    box->setVisible (! mValueBoxHidden
                     && (isMouseOverOrDragging() || box->isMouseOver (true) || box->isEditing() || mShowValueBox));
}

void KestrinSlider::setValueBoxShown (bool shown)
{
    mShowValueBox = shown;
    mValueBoxTicks = shown ? valueBoxDisplayTicks : -1;
    updateValueBoxVisibility();
}

void KestrinSlider::tickValueBox()
{
    auto* box = getValueBox();

    if (box == nullptr)
        return;

    // Counts 15 down to 0 over 15 calls; the next one hides the box and leaves -1. At -1 a box
    // still visible is rechecked, so it goes once pointer and editor have left it.
    if (mValueBoxTicks > 0)
        --mValueBoxTicks;
    else if (mValueBoxTicks == 0 || box->isVisible())
        setValueBoxShown (false);
}

//==============================================================================
void KestrinSlider::editValueAsText()
{
    auto* box = getValueBox();

    if (box == nullptr || box->isEditing() || ! isEnabled())
        return;

    box->setEditText (getTextFromValue (getValue()).removeCharacters (getTextValueSuffix()));
    // The callback may come after the knob is gone, so it holds a safe pointer.
    box->showValueEditor ([safeThis = juce::Component::SafePointer<KestrinSlider> (this)]
                          {
                              if (safeThis != nullptr)
                                  safeThis->applyEditedText();
                          });
}

void KestrinSlider::applyEditedText()
{
    if (auto* box = getValueBox())
        setValue (getValueFromText (box->getEditText()), juce::sendNotificationSync);
}
