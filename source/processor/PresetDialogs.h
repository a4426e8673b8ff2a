#pragma once

#include "processor/PresetHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The system's asynchronous boxes and file choosers for the dialogs of PresetHost. */
class PresetDialogs
{
public:
    void showWarning (const juce::String& title, const juce::String& text);
    void launchSaveChooser (const juce::String& title, const juce::File& start,
                            const juce::String& pattern, PresetHost::FileChosen onChosen);
    void launchFolderChooser (const juce::String& title, const juce::File& start, PresetHost::FileChosen onChosen);

    /** Answers every chooser in place of the desktop's dialog (tests); an empty function
        restores the dialog. The answer may come later through the handed-on callback. */
    using Chooser = std::function<void (const juce::String& title, PresetHost::FileChosen onChosen)>;
    static void setChooser (Chooser chooser);

private:
    void launch (const juce::String& title, std::unique_ptr<juce::FileChooser> chooser, int flags,
                 PresetHost::FileChosen onChosen);

    std::unique_ptr<juce::FileChooser> mChooser;
};
