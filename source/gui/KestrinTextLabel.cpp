/*
 * Turns a text editor into a passive text display that scrolls.
 */
#include "gui/KestrinTextLabel.h"

KestrinTextLabel::KestrinTextLabel (const juce::String& name) : juce::TextEditor (name, 0)
{
    setReadOnly (true);
    setCaretVisible (false);
    setMultiLine (true, true);
    setScrollbarsShown (true);
    setMouseCursor (juce::MouseCursor::NormalCursor);

    // Both colours have alpha 0, so whatever lies behind the text shows through.
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00ffffff));
    setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00ffffff));

    // The editor's viewport is its only Viewport child.
    for (auto* child : getChildren())
    {
        // TextEditor offers no accessor for its viewport, so it is found by type among the
        // children.
        if (auto* textViewport = dynamic_cast<juce::Viewport*> (child))
        {
            auto& bar = textViewport->getVerticalScrollBar();
            bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff262626));
            bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff808080));
        }
    }
}
