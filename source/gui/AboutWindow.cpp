/*
 * Fills a dialog with a title, a version text chosen by plug-in format and one button, then ends
 * its modal state with 0. The default constructor asks JUCE for the loaded format and delegates to
 * the other constructor.
 */
#include "gui/AboutWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>

AboutWindow::AboutWindow()
    : AboutWindow (static_cast<int> (juce::PluginHostType::getPluginLoadedAs()))
{
}

AboutWindow::AboutWindow (int wrapperType)
    : MarbelleDialogWindow ("About")
{
    addBodyLabel (mTitleLabel, "Title", "About", mTitleFont, juce::Justification::centred, { 0, 23, 610, 23 });
    addBodyLabel (mTextLabel, "About Label", aboutText (wrapperType), mTextFont, juce::Justification::topLeft,
                  { 70, 70, 470, 180 });
    addBodyButton (mOkButton, "OK", { 255, 270, 100, 24 }, true);
}

AboutWindow::~AboutWindow() = default;

juce::String AboutWindow::aboutText (int wrapperType)
{
    juce::String text = juce::String ("Kestrin Velmora Version:  ") + KESTRIN_VERSION_TEXT + "\n\n";

    // A type other than these two, such as standalone, gets no notice: its text ends after the
    // version and a blank line.
    if (wrapperType == juce::AudioProcessor::wrapperType_VST)
        text << "VST is a trademark of Steinberg Media Technologies GmbH\nVST Plug-In Technology by Steinberg\n\n";
    else if (wrapperType == juce::AudioProcessor::wrapperType_VST3)
        text << "VST3 is a trademark of Steinberg Media Technologies GmbH\nVST3 Plug-In Technology by Steinberg\n\n";

    return text;
}

void AboutWindow::buttonClicked (juce::Button* button)
{
    // Without the null test, a null button would match mOkButton before it is created.
    if (button != nullptr && button == mOkButton.get())
        exitModalState (0);
    else
        MarbelleDialogWindow::buttonClicked (button);
}
