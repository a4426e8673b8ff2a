#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A viewport whose every wheel notch scrolls by the same amount, and whose vertical bar
    takes Page Up, Page Down, Home and End while it is visible. */
class KestrinViewport : public juce::Viewport
{
public:
    explicit KestrinViewport (const juce::String& name);

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinViewport)
};
