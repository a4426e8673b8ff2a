#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The typed-value editor of a value box. While it is modal, a mouse button pressed anywhere
    else ends its modal state (the press then goes on to its target), and input elsewhere
    brings it to the front without an alert sound. */
class KestrinSliderTextEditor : public juce::TextEditor
{
public:
    KestrinSliderTextEditor();

    bool canModalEventBeSentToComponent (const juce::Component*) override;
    void inputAttemptWhenModal() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinSliderTextEditor)
};
