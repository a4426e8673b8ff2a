#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>

/** The user-wide settings file "Kestrin Velmora.cfg" in the plug-in folder. */
class SettingsFile
{
public:
    struct Values
    {
        juce::File presetFolder;
        juce::File userImpulseFolder;
        bool updateAlerts = true;
        bool convertQuilletAlerts = false;
        int userIrOffset = 1;
        float guiScale = 0.75f;
        int guiSizeIndex = 1;
        bool quilletMode = true;
        int traceLevel = 0;   // read, never written
    };

    static constexpr const char* fileName = "Kestrin Velmora.cfg";

    /** settingsFile is where the file lives; legacyFile is its old place, moved
        to settingsFile at load when only the old one exists. */
    SettingsFile (const juce::File& settingsFile, const juce::File& legacyFile);

    /** The file in gPluginFolder, with the legacy place beside the loaded module. */
    static SettingsFile standard();

    /** The values before any file is read: folders below the maker folder and
        the editor size that fits the main display's user area (the smallest
        size without a display). */
    static Values defaultValues (const juce::File& makerFolder, std::optional<juce::Rectangle<int>> mainDisplayArea);

    /** The user area of the main display, if there is one. Message thread only. */
    static std::optional<juce::Rectangle<int>> mainDisplayUserArea();

    /** Reads the file over values, which hold the values before the file (the
        fallbacks for folders that no longer exist). Returns false, leaving values
        as they are, when there is no file or it does not parse. */
    bool load (Values& values) const;

    /** Writes every setting. The old file is replaced only by a completely
        written new one; returns false when the file stays as it was. */
    bool save (const Values& values) const;

    const juce::File& getFile() const { return file; }

private:
    void moveLegacyFile() const;

    juce::File file;
    juce::File legacy;
};
