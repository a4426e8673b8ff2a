#pragma once

#include "processor/LegacyPreset.h"
#include "processor/Preset.h"
#include "processor/PresetHost.h"

#include <functional>

/** The processor's preset manager: captures the settings into presets and applies them, saves
    and loads preset files, keeps the reference preset (the settings as last loaded from or saved
    to a file) and the two compare slots. Runs on the message thread. */
class MainTreatment
{
public:
    /** Called when an asynchronous dialog has done its work: true when something was stored. */
    using Completion = std::function<void (bool)>;

    explicit MainTreatment (PresetHost& host);
    ~MainTreatment();

    juce::String getCurrentPresetPath() const { return mCurrentPresetPath; }
    /** Set by the plug-in state, which keeps the preset's file name only. */
    void setCurrentPresetPath (const juce::String& path) { mCurrentPresetPath = path; }
    juce::String getPresetFolder() const { return mPresetFolder; }
    void setPresetFolder (const juce::String& folder) { mPresetFolder = folder; }

    /** The folder dialog; a chosen folder becomes the preset folder (the caller writes the
        settings file when onDone gets true). */
    void choosePresetFolder (Completion onDone = {});

    /** Fills a record from the processor. */
    void savePreset (Preset& preset) const;
    /** Captures into the reference preset and writes it; false when the file was not written. */
    bool saveFile (const juce::File& file);
    /** The save dialog, then saveFile() with the extension ".ksn"; the chosen folder becomes the
        preset folder. onDone gets false when cancelled or not written. */
    void savePresetAs (Completion onDone = {});

    /** Applies a record to the processor, with the audio suspended meanwhile. */
    void loadPreset (const Preset& preset);
    /** Reads a ".ksn", ".preset" or ".pqz" file (extension compared case-sensitively) and
        applies it; true on success, which makes it the current preset. */
    bool loadPresetFile (const juce::String& path);
    /** Applies a record of a legacy preset file; the reference preset is rebuilt from it. */
    void loadLegacyPreset (const LegacyPreset& legacy);

    void saveCompareSlot (bool slotA);
    /** Sets the compare state to slotA and applies that slot. */
    void loadCompareSlot (bool slotA);
    /** Comparing starts over: the current settings go to slot A. */
    void resetCompare();
    /** The Compare button: on keeps the current settings in slot B and applies slot A, off
        keeps them in slot A and applies slot B. */
    void setCompare (bool on);
    bool getCompareState() const { return mCompareState; }

    const Preset& getReferencePreset() const { return mReference; }
    /** A row of the reference preset (instance 0 for a single-instance reference). */
    float getReferenceParameter (int instance, int row) const;
    void getReferenceCabinet (int instance, int& mode, juce::String& name) const;
    bool areGlobalsModified() const;
    bool isMixerModified() const;
    bool isInstanceCountModified() const;

    static bool isXmlFile (const juce::File& file);

private:
    struct CabinetChoice
    {
        juce::String reference;
        juce::String name;
        int mode = 0;
    };

    void loadSingleInstancePreset (const Preset& preset);
    void loadMultiInstancePreset (const Preset& preset);
    void loadPresetInstance (const Preset& preset, int instance);
    void loadLegacySingleInstance (const LegacyPreset& legacy);
    void loadLegacyMultiInstance (const LegacyPreset& legacy);
    void loadLegacyInstance (const LegacyPreset& legacy, int instance);
    void loadLegacyCabinet (const LegacyPreset& legacy, int instance);
    void setSingleInstanceMixer();
    void setHostParameter (int index, float value);
    void setInstanceRow (int instance, int row, float value);
    CabinetChoice findCabinet (int instance, juce::String name, int mode, const juce::String& impulsePath);
    void loadCabinet (int instance, const CabinetChoice& choice);
    bool loadLegacyFile (const juce::String& path, bool (LegacyPreset::*read) (const juce::String&));
    bool loadXmlFile (const juce::String& path);
    int referenceInstance (int instance) const;
    void onPresetFileChosen (const juce::File& chosen, const Completion& onDone);

    PresetHost& mHost;
    juce::String mPresetFolder;
    Preset mReference;
    Preset mSlotA;
    Preset mSlotB;
    bool mCompareState = false;
    juce::String mCurrentPresetPath;

    JUCE_DECLARE_WEAK_REFERENCEABLE (MainTreatment)
    JUCE_DECLARE_NON_COPYABLE (MainTreatment)
};
