#include "processor/KestrinProcess.h"

#include "foundation/SettingsFile.h"
#include "foundation/SharedGlobals.h"

namespace
{
/** A GUI size index (0, 1, 2) here replaces the stored one, so tools and tests can
    open the editor at a chosen scale. */
constexpr const char* guiSizeVariable = "KESTRIN_GUI_SIZE";
}

SettingsFile::Values KestrinProcess::currentSettings() const
{
    SettingsFile::Values values;
    values.presetFolder = juce::File (mMainTreatment->getPresetFolder());
    values.userImpulseFolder = juce::File (mUserImpulseFolder.getFolder());
    values.updateAlerts = mUpdateAlerts;
    values.convertQuilletAlerts = mConvertQuilletAlerts;
    values.userIrOffset = giUserIrOffset.load();
    values.guiScale = mGuiScale;
    values.guiSizeIndex = mGuiSizeIndex;
    values.quilletMode = isQuilletMode();
    values.traceLevel = traceLevel.load();
    return values;
}

void KestrinProcess::loadConfigFile()
{
    const auto settings = SettingsFile::standard();
    auto values = SettingsFile::defaultValues (juce::File (gMakerFolder.get()), SettingsFile::mainDisplayUserArea());

    // The default folders are held whether or not a file is read, so every save writes them.
    holdFolders (values);

    if (! settings.load (values))
    {
        if (! settings.getFile().exists())
            saveConfigFile();   // a first run leaves its settings for the next one
        rescanUserImpulses();
        return;
    }

    const ScopedRestoringFlag restoring (*this);
    holdFolders (values);
    mUpdateAlerts = values.updateAlerts;
    mConvertQuilletAlerts = values.convertQuilletAlerts;
    giUserIrOffset = values.userIrOffset;
    mGuiScale = values.guiScale;
    mGuiSizeIndex = values.guiSizeIndex;
    traceLevel = values.traceLevel;
    setQuilletMode (values.quilletMode, false);
    rescanUserImpulses();
}

void KestrinProcess::holdFolders (const SettingsFile::Values& values)
{
    mMainTreatment->setPresetFolder (values.presetFolder.getFullPathName());
    mUserImpulseFolder.setFolder (values.userImpulseFolder.getFullPathName());
    mFilterThread.setUserImpulseFolder (mUserImpulseFolder.getFolder());
}

void KestrinProcess::applyGuiSizeFromEnvironment()
{
    const auto text = juce::SystemStats::getEnvironmentVariable (guiSizeVariable, {});

    if (text.length() == 1 && text.containsOnly ("012"))
        restoreGuiSize (text.getIntValue());
}

void KestrinProcess::saveConfigFile()
{
    if (! SettingsFile::standard().save (currentSettings()))
        traceLog ("Err 805 saveConfigFile: the settings file could not be written");
}
