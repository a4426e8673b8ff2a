/*
 * Shows the closing message and, in the cabinetsInstalled mode, the library's cabinet names. The
 * short constructor supplies the process-wide library and delegates to the other one, which reads
 * the names once while building the window; later library reads do not change the list. Both the
 * button and Return end the dialog through buttonClicked.
 */
#include "editor/FinalWindow.h"

#include "library/CblListThread.h"

FinalWindow::FinalWindow (int mode, const juce::StringArray& text)
    : FinalWindow (mode, text, CblListThread::getInstance())
{
}

FinalWindow::FinalWindow (int mode, const juce::StringArray&, std::shared_ptr<CblListThread> library)
    : MarbelleDialogWindow (mode == cabinetsInstalled ? "Congratulations!" : "")
{
    const auto w = getWidth();
    addBodyLabel (mTitleLabel, "Title Label", {}, mTitleFont, juce::Justification::centred, { 0, 23, w, 23 });
    addBodyLabel (mMessageLabel, "Message Label", {}, mTextFont.withHeight (15.0f), juce::Justification::centred,
                  { 40, 66, w - 80, 50 });   // three lines of 15: the text ends with a line break

    addBodyList (mCabinetList, "List Of Cabinets", { 200, 118, w - 400, 112 });

    addBodyButton (mOkButton, "OK", { 255, 270, 100, 24 }, false);

    // In any other mode the title, message and list stay empty and only "OK" is of use.
    if (mode == cabinetsInstalled)
    {
        mTitleLabel->setText ("Congratulations!", juce::dontSendNotification);
        mMessageLabel->setText ("Your Marbelle cabinets has been successfully downloaded and installed!\n"
                                "You can now use the following cabinets:\n",
                                juce::dontSendNotification);

        // A null library leaves the list empty under the message.
        if (library != nullptr)
            mCabinetList->setText (cabinetListText (*library), false);
    }
}

FinalWindow::~FinalWindow() = default;

juce::String FinalWindow::cabinetListText (const CblListThread& library)
{
    juce::StringArray lines;

    for (const auto& cabinet : library.getCabinetNames())
        lines.add (cabinet.available ? cabinet.name : cabinet.name + "  (missing)");

    // The suffix is already part of the line when sorting, so it takes part in the comparison.
    lines.sort (true);
    return lines.joinIntoString ("\n");
}

void FinalWindow::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == mOkButton.get())
        exitModalState (resultOk);
    else
        MarbelleDialogWindow::buttonClicked (button);
}

bool FinalWindow::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress (juce::KeyPress::returnKey))
        return false;

    // Return takes the same path as a click, so both give resultOk.
    buttonClicked (mOkButton.get());
    return true;
}
