#pragma once

#include "gui/MarbelleDialogWindow.h"

#include <memory>

class CblListThread;

/** The result dialog after the missing cabinets were downloaded: in mode 7 ("Congratulations!")
    it lists the cabinets of the library. "OK" (or Return in the list) gives 9. */
class FinalWindow : public MarbelleDialogWindow
{
public:
    static constexpr int cabinetsInstalled = 7;
    static constexpr int resultOk = 9;

    /** For the process-wide cabinet library; the text is not used in mode 7. */
    FinalWindow (int mode, const juce::StringArray& text);
    FinalWindow (int mode, const juce::StringArray& text, std::shared_ptr<CblListThread> library);
    ~FinalWindow() override;

    /** Every cabinet name of the library's last read, "  (missing)" after those not available,
        sorted ignoring case, one a line. */
    static juce::String cabinetListText (const CblListThread& library);

    void buttonClicked (juce::Button*) override;
    /** Return in the list (or anywhere in the window) presses "OK". */
    bool keyPressed (const juce::KeyPress&) override;

private:
    std::unique_ptr<juce::Label> mTitleLabel, mMessageLabel;
    std::unique_ptr<juce::TextEditor> mCabinetList;
    std::unique_ptr<juce::TextButton> mOkButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FinalWindow)
};
