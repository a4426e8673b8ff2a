/*
 * Builds a two-state picture button from plain images. The shorter setImages() overloads spread
 * their pictures over the six-image one, which wraps them as drawables for the framework. The
 * toggle state doubles as the control's value.
 */
#include "gui/KestrinDrawableButton.h"

namespace
{
std::unique_ptr<juce::Drawable> drawableOf (const juce::Image& image)
{
    // A null image gives a null drawable, for which DrawableButton can fall back on another
    // picture.
    if (! image.isValid())
        return {};

    auto drawable = std::make_unique<juce::DrawableImage>();
    drawable->setImage (image);
    return drawable;
}
}

KestrinDrawableButton::KestrinDrawableButton (const juce::String& name)
    : juce::DrawableButton (name, juce::DrawableButton::ImageFitted)
{
    setEdgeIndent (0);
    setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    setClickingTogglesState (true);
}

KestrinDrawableButton::~KestrinDrawableButton() = default;

void KestrinDrawableButton::setImages (juce::Image a, juce::Image b)
{
    // The mode is read at this moment, so switching it later needs another call.
    if (getClickingTogglesState())
        setImages (a, a, a, b, b, b);
    else
        setImages (a, a, b);
}

void KestrinDrawableButton::setImages (juce::Image normal, juce::Image over, juce::Image down)
{
    setImages (normal, over, down, {}, {}, {});
}

void KestrinDrawableButton::setImages (juce::Image off, juce::Image on, juce::Image offDown, juce::Image onDown)
{
    // The hover slots repeat the off and on pictures, so hovering changes nothing.
    setImages (off, off, offDown, on, on, onDown);
}

void KestrinDrawableButton::setImages (juce::Image normal, juce::Image over, juce::Image down,
                                       juce::Image normalOn, juce::Image overOn, juce::Image downOn)
{
    const auto n = drawableOf (normal), o = drawableOf (over), d = drawableOf (down);
    const auto nOn = drawableOf (normalOn), oOn = drawableOf (overOn), dOn = drawableOf (downOn);

    // DrawableButton copies what it is given, so the local drawables may die on return.
    juce::DrawableButton::setImages (n.get(), o.get(), d.get(), nullptr, nOn.get(), oOn.get(), dOn.get(), nullptr);
}

void KestrinDrawableButton::setCaptionLabel (const juce::String& name, const juce::String& captionText)
{
    // A second call deletes the earlier label, which thereby leaves the button.
    mCaptionLabel = std::make_unique<juce::Label> (name, captionText);
    addAndMakeVisible (*mCaptionLabel);
    mCaptionLabel->setJustificationType (juce::Justification::centred);
    // Lets clicks on the caption reach the button.
    mCaptionLabel->setInterceptsMouseClicks (false, false);
    mCaptionLabel->setAlwaysOnTop (true);
}

double KestrinDrawableButton::getValue() const
{
    return getToggleState() ? 1.0 : 0.0;
}

void KestrinDrawableButton::setValue (double value, juce::NotificationType notification)
{
    // Any non-zero value switches on: 0.5 reads back as 1.0.
    setToggleState (value != 0.0, notification);
}
