/*
 * Answers a PresetHost's questions about cabinets and carries out its parameter writes, warnings
 * and file choosers. A line's cabinet is described by a user-impulse flag, a name and file paths,
 * taken from the line's current entry or, failing that, from the entry its cabinet row selects.
 * List lookups that find nothing give empty entries, so callers have to test for them.
 */
#include "processor/KestrinProcess.h"

#include "dsp/KestrinSimulationHP.h"
#include "foundation/SharedGlobals.h"

PresetHost::CabinetSelection KestrinProcess::getInstanceCabinet (int instance) const
{
    const auto entry = getInstanceCabEntry (instance);
    // The instance is not range-checked here, so it must be a valid index into mCabinets and
    // mCabinetPath.
    const auto& dataFile = mCabinets[(size_t) instance].dataFile;
    const auto& storedPath = mCabinetPath[(size_t) instance];

    // A line that has not chosen its cabinet yet (one just added) plays the one its row 10 selects.
    if (! entry.valid && dataFile.isEmpty() && storedPath.isEmpty())
        if (const auto selected = entryForCabinetRow (instance); selected.valid)
            return { ! selected.isCabinet, selected.name, selectedFilePath (selected), {} };

    return { entry.valid && ! entry.isCabinet, entry.name, dataFile, storedPath };
}

juce::String KestrinProcess::selectedFilePath (const CabListEntry& entry) const
{
    CabInfo cabinet;

    if (! entry.isCabinet)
        return entry.path;

    return getLibraryCabinet (entry.libraryIndex, cabinet) ? cabinet.dataFile : juce::String();
}

PresetHost::CabinetEntry KestrinProcess::getFirstLibraryCabinet() const
{
    CabInfo cabinet;
    return getLibraryCabinet (0, cabinet) ? CabinetEntry { cabinet.name, cabinet.dataFile } : CabinetEntry {};
}

PresetHost::CabinetEntry KestrinProcess::getFirstUserImpulse (int instance) const
{
    CabInfo impulse;
    return getLineImpulse (instance, 0, impulse) ? CabinetEntry { impulse.name, impulse.dataFile } : CabinetEntry {};
}

void KestrinProcess::setHostParameter (int index, float value)
{
    // An index outside 0 to numHostParameters - 1 is ignored.
    if (juce::isPositiveAndBelow (index, numHostParameters))
        getParameters()[index]->setValueNotifyingHost (value);
}

void KestrinProcess::setImpulseUpdatesSuspended (int instance, bool shouldSuspend)
{
    if (auto& simulation = mModules[(size_t) instance].simulation)
        simulation->setImpulseUpdatesSuspended (shouldSuspend);
}

juce::String KestrinProcess::findCabinetFile (bool userImpulse, const juce::String& name, const juce::String& path)
{
    if (userImpulse)
    {
        // A stored path takes precedence, and the name is searched for only when the path is
        // empty. A failed search returns the path unchanged, which is empty if only a name was
        // given.
        const auto file = findUserImpulseFile (path.isNotEmpty() ? path : name);
        return file == juce::File() ? path : file.getFullPathName();
    }

    // A library cabinet ignores path; the location is only composed, without a check that the file
    // exists.
    return juce::File (gSharedCabinetsFolder.get()).getChildFile (name + cabinetDataExtension).getFullPathName();
}

void KestrinProcess::showPresetWarning (const juce::String& title, const juce::String& text)
{
    showNotice (title, text);
}

void KestrinProcess::launchSaveChooser (const juce::String& title, const juce::File& start,
                                        const juce::String& pattern, FileChosen onChosen)
{
    mPresetDialogs.launchSaveChooser (title, start, pattern, std::move (onChosen));
}

void KestrinProcess::launchFolderChooser (const juce::String& title, const juce::File& start, FileChosen onChosen)
{
    mPresetDialogs.launchFolderChooser (title, start, std::move (onChosen));
}
