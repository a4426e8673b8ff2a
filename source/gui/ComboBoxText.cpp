#include "gui/ComboBoxText.h"

void setTextWithoutSelection (juce::ComboBox& box, const juce::String& text)
{
    // The box's label is its only Label child.
    for (auto* child : box.getChildren())
    {
        if (auto* label = dynamic_cast<juce::Label*> (child))
        {
            if (label->getText() != text)
                label->setText (text, juce::dontSendNotification);

            return;
        }
    }
}
