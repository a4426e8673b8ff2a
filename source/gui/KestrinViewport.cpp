/*
 * Evens out vertical wheel steps and hands the paging keys to the vertical scrollbar.
 */
#include "gui/KestrinViewport.h"

KestrinViewport::KestrinViewport (const juce::String& name) : juce::Viewport (name)
{
}

void KestrinViewport::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    constexpr float notch = 1.0f / 14.0f;

    auto fixed = wheel;
    // Only the direction counts: 0.3 and 0.02 both become 1/14, and 0 stays 0.
    fixed.deltaY = wheel.deltaY > 0.0f ? notch : wheel.deltaY < 0.0f ? -notch : 0.0f;

    if (useMouseWheelMoveIfNeeded (e, fixed))
        return;

    // A move this viewport cannot use goes on to the parent, in the parent's coordinates.
    if (auto* parent = getParentComponent())
        parent->mouseWheelMove (e.getEventRelativeTo (parent), fixed);
}

bool KestrinViewport::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();
    const auto isPageKey = code == juce::KeyPress::pageUpKey || code == juce::KeyPress::pageDownKey
                           || code == juce::KeyPress::homeKey || code == juce::KeyPress::endKey;

    auto& bar = getVerticalScrollBar();

    // Returning false lets the key travel on to the parent components.
    if (! isPageKey || ! bar.isVisible())
        return false;

    return bar.keyPressed (key);
}
