#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** What the preset manager needs from the processor that owns it. Every call comes from the
    message thread. Host indexes are those of the processor's parameter array (3 globals, then
    70 rows per instance). */
class PresetHost
{
public:
    /** The cabinet an instance uses, as the preset manager captures it. */
    struct CabinetSelection
    {
        bool isUserImpulse = false;   // the selected cabinet-list entry's cabinet flag is clear
        juce::String name;            // the selected entry's name
        juce::String filePath;        // the instance's cabinet file path (empty when none)
        juce::String storedPath;      // the instance's stored cabinet path (empty when none)
    };

    /** One entry of a cabinet list; an empty name stands for "none". */
    struct CabinetEntry
    {
        juce::String name;
        juce::String filePath;        // the cabinet's data file, or the user impulse file
    };

    /** Called by the save chooser with the chosen file, or with File() when cancelled. */
    using FileChosen = std::function<void (const juce::File&)>;

    virtual ~PresetHost() = default;

    //==============================================================================
    // Reading the settings

    /** The normalised value of a host index. */
    virtual float getHostValue (int index) const = 0;
    virtual int getNumInstances() const = 0;
    virtual bool isPowerAmpLinked() const = 0;
    /** The link flag of the instance pair (2 pair, 2 pair + 1), pair 0..9. */
    virtual bool isPairLinked (int pair) const = 0;
    virtual CabinetSelection getInstanceCabinet (int instance) const = 0;
    /** The first cabinet of the cabinet library. */
    virtual CabinetEntry getFirstLibraryCabinet() const = 0;
    /** The first user impulse offered to the instance. */
    virtual CabinetEntry getFirstUserImpulse (int instance) const = 0;

    //==============================================================================
    // Applying settings

    /** Sets the instance count (kept within 1..20), telling the editors when notify is set. */
    virtual void setNumInstances (int count, bool notify) = 0;
    /** Writes a host index through the framework, so the host learns of the change. */
    virtual void setHostParameter (int index, float value) = 0;
    virtual void setPairLinked (int pair, bool linked) = 0;
    /** Links all power amps; resend copies the first instance's power-amp rows to the others. */
    virtual void setPowerAmpLinked (bool linked, bool resend) = 0;
    /** Switches between the Quillet mode and the simulation mode (forced: even when unchanged). */
    virtual void setQuilletMode (bool quillet, bool forced) = 0;
    /** Holds back impulse recomputation of an instance while its rows are written; resuming
        requests a new impulse when the cabinet or a microphone setting changed. */
    virtual void setImpulseUpdatesSuspended (int instance, bool suspended) = 0;
    /** The reference string of a cabinet (userImpulse false) or of a user impulse file found by
        its name and stored path. */
    virtual juce::String findCabinetFile (bool userImpulse, const juce::String& name, const juce::String& path) = 0;
    /** Loads a cabinet (isCabinet) or a user impulse file onto an instance. */
    virtual void loadInstanceCabinet (int instance, const juce::String& reference, bool isCabinet) = 0;

    //==============================================================================
    // Guards around applying

    /** The framework processor's suspended flag, changed under the callback lock. */
    virtual bool isProcessingSuspended() const = 0;
    virtual void setProcessingSuspended (bool suspended) = 0;
    /** The flag that is set while a state, a preset or the settings file is applied. */
    virtual bool isRestoring() const = 0;
    virtual void setRestoring (bool restoring) = 0;

    //==============================================================================
    // Dialogs; every one is asynchronous and returns at once

    /** A warning box with one OK button. */
    virtual void showPresetWarning (const juce::String& title, const juce::String& text) = 0;
    /** The save dialog, asking before it overwrites a file. */
    virtual void launchSaveChooser (const juce::String& title, const juce::File& start,
                                    const juce::String& pattern, FileChosen onChosen) = 0;
    /** The folder dialog; the callback gets the chosen folder, or File() when cancelled. */
    virtual void launchFolderChooser (const juce::String& title, const juce::File& start, FileChosen onChosen) = 0;
};
