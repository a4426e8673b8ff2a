/*
 * Shows the warning box and the save and folder choosers without blocking the caller. Both chooser
 * launchers just build a juce::FileChooser with its flags and meet in launch, which either hands
 * the request to a process-wide replacement function or opens the chooser and passes its result to
 * the callback.
 */
#include "processor/PresetDialogs.h"

namespace
{
// The function-local static is built on first use and starts empty, which launch reads as no
// replacement.
PresetDialogs::Chooser& currentChooser()
{
    static PresetDialogs::Chooser chooser;
    return chooser;
}
}

void PresetDialogs::setChooser (Chooser chooser)
{
    currentChooser() = std::move (chooser);
}

void PresetDialogs::showWarning (const juce::String& title, const juce::String& text)
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (juce::MessageBoxIconType::WarningIcon)
                                      .withTitle (title)
                                      .withMessage (text)
                                      .withButton ("OK"),
                                  nullptr);
}

void PresetDialogs::launchSaveChooser (const juce::String& title, const juce::File& start,
                                       const juce::String& pattern, PresetHost::FileChosen onChosen)
{
    launch (title, std::make_unique<juce::FileChooser> (title, start, pattern),
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                | juce::FileBrowserComponent::warnAboutOverwriting,
            std::move (onChosen));
}

void PresetDialogs::launchFolderChooser (const juce::String& title, const juce::File& start,
                                         PresetHost::FileChosen onChosen)
{
    launch (title, std::make_unique<juce::FileChooser> (title, start),
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
            std::move (onChosen));
}

void PresetDialogs::launch (const juce::String& title, std::unique_ptr<juce::FileChooser> chooser, int flags,
                            PresetHost::FileChosen onChosen)
{
    // With a replacement set, the chooser just built is destroyed unopened on return and mChooser
    // keeps its earlier value.
    if (auto& replacement = currentChooser())
    {
        replacement (title, std::move (onChosen));
        return;
    }

    // The dialog outlives this call, so the member has to keep its chooser alive; storing a new
    // one destroys the one held before.
    mChooser = std::move (chooser);
    mChooser->launchAsync (flags, [callback = std::move (onChosen)] (const juce::FileChooser& done)
    {
        if (callback)
            callback (done.getResult());
    });
}
