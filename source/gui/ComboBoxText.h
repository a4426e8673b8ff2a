#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Shows text in the box without selecting an item and without a change message; the box
    then reports no selected id while the text differs from the selected item's. */
void setTextWithoutSelection (juce::ComboBox& box, const juce::String& text);
