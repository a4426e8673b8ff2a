#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A longer text shown like a plain label: read-only, no caret, word-wrapped, scrollable,
    with no background and no selection by dragging. */
class KestrinTextLabel : public juce::TextEditor
{
public:
    explicit KestrinTextLabel (const juce::String& name);

    void mouseDrag (const juce::MouseEvent&) override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinTextLabel)
};
