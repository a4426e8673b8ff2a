/*
 * Shows a fixed list of shortcuts in a dialog and ends its modal state with 0 from the one button.
 * The constructor does all the layout, and clicks on other buttons go to the base class.
 */
#include "gui/HotkeysWindow.h"

namespace
{
// The label ends at 70 + 190 = 260, ten pixels above the button, so added lines need a new layout.
const char* const hotkeysText = "Direction arrows: Change channel focus\n"
                                "SHIFT + C: Copy the selected channel\n"
                                "SHIFT + V: Paste to the selected channel\n"
                                "SHIFT + change parameter: Link, change the counterpart parameter on the opposite channel\n"
                                "CTRL + change parameter: Fine control\n"
                                "ALT + click on a parameter: Set default value";
}

HotkeysWindow::HotkeysWindow()
    : MarbelleDialogWindow ("Hotkeys")
{
    addBodyLabel (mTitleLabel, "Title", "Hotkeys", mTitleFont, juce::Justification::centred, { 0, 23, 610, 23 });
    // Wider than the 310 pixels first drawn for it, so that all six lines show at 18 pixels.
    addBodyLabel (mTextLabel, "Hotkeys Label", hotkeysText, mTextFont, juce::Justification::topLeft, { 70, 70, 470, 190 });
    addBodyButton (mOkButton, "OK", { 255, 270, 100, 24 }, true);
}

HotkeysWindow::~HotkeysWindow() = default;

void HotkeysWindow::buttonClicked (juce::Button* button)
{
    // The null test keeps a null pointer from matching an unset mOkButton.
    if (button != nullptr && button == mOkButton.get())
        exitModalState (0);
    else
        MarbelleDialogWindow::buttonClicked (button);
}
