/*
 * Resolves the file behind a line's cabinet row, keeps lines on their user impulses when the
 * folder is rescanned, and prepares the current impulse for display. Cabinet numbers run through
 * the library first and continue with the user impulses, so a number minus the library count is
 * the place in the user list. A newly chosen folder is saved and passed to the filter thread, and
 * the library handed over, before the rescan rewrites the cabinet rows.
 */
#include "processor/KestrinProcess.h"

#include "dsp/KestrinSimulationHP.h"
#include "foundation/RowMapping.h"
#include "foundation/SharedGlobals.h"

#include <cmath>

juce::File KestrinProcess::getInstanceCabinetFile (int line) const
{
    const int number = cabinetNumberForValue (hostRow (line, rowMikingCabinet));
    const int libraryCount = getLibraryCabinetCount();
    CabInfo cabinet;

    // With 40 library cabinets, number 39 is the last of them and number 42 is user impulse 2.
    if (number < libraryCount && getLibraryCabinet (number, cabinet))
        return cabinet.dataFile.isNotEmpty() ? juce::File (cabinet.dataFile) : juce::File (juce::File::getCurrentWorkingDirectory().getChildFile (cabinet.name));

    if (getLineImpulse (line, number - libraryCount, cabinet))
        return juce::File (cabinet.dataFile);

    return {};
}

void KestrinProcess::chooseUserImpulseFolder()
{
    mFolderChooser = ::chooseUserImpulseFolder (mUserImpulseFolder.getFolder(),
                                                [this] (const juce::String& folder) { useChosenUserImpulseFolder (folder); });
}

void KestrinProcess::useChosenUserImpulseFolder (const juce::String& folder)
{
    mUserImpulseFolder.setFolder (folder);
    saveConfigFile();
    mFilterThread.setUserImpulseFolder (folder);

    // The full pass rebuilds the shared favourites from the profile's, which hold
    // every favourite toggled since the library was handed over.
    giveLibraryToFilterThread();
    rescanUserImpulses();
}

void KestrinProcess::rescanUserImpulses()
{
    // The files are looked up before the scan, while the cabinet numbers still refer to the old
    // list.
    juce::StringArray currentFiles;
    for (int line = 0; line < getNumInstances(); ++line)
        currentFiles.add (getInstanceCabinetFile (line).getFullPathName());

    juce::Array<int> positions;
    {
        // The lock covers the scan alone; the look-ups before it and the parameter changes after
        // it run without it.
        const std::lock_guard<std::mutex> lock (mLibraryLock);
        positions = mUserImpulseFolder.scan (currentFiles);
    }

    // A line that plays a user file keeps it: its number follows the file to its
    // place in the new list.
    const int libraryCount = getLibraryCabinetCount();
    for (int line = 0; line < positions.size(); ++line)
        if (const int position = positions[line]; position >= 0)
            applyParameter (numLineRows * line + rowMikingCabinet, (float) (libraryCount + position) * 0.001f);
}

void KestrinProcess::setUserIrOffset (int mode)
{
    if (mode == giUserIrOffset.load())
        return;

    giUserIrOffset = mode;
    saveConfigFile();

    for (auto* processor : glLiveProcessors)
        processor->recomputeUserImpulses();
}

void KestrinProcess::recomputeUserImpulses()
{
    for (int line = 0; line < getNumInstances(); ++line)
    {
        const auto kind = mCabinets[(size_t) line].kind;
        if (auto& simulation = mModules[(size_t) line].simulation; simulation != nullptr && (kind == 4 || kind == 5))
            simulation->reloadImpulse();
    }
}

const int* KestrinProcess::getImpulseCurve()
{
    const auto entry = getInstanceCabEntry (mCurrentInstance);
    const auto& simulation = mModules[(size_t) mCurrentInstance].simulation;

    if ((entry.valid && entry.isCabinet) || simulation == nullptr)
        return nullptr;

    const auto impulse = simulation->getDisplayImpulse();
    if (impulse.size() < 4 * mImpulseCurve.size())
        return nullptr;

    float peak = 0.0f;
    for (const auto sample : impulse)
        peak = juce::jmax (peak, std::abs (sample));

    // Only the whole part of 1 / peak scales the curve: a peak of 0.3 gives 3 and a factor of
    // -219, which puts the peak at -65. Silence gives factor 0 and avoids the division.
    const auto factor = peak > 0.0f ? (float) (int) (1.0f / peak) * -73.0f : 0.0f;

    for (size_t point = 0; point < mImpulseCurve.size(); ++point)
    {
        const auto* samples = impulse.data() + 4 * point;
        float value = 0.0f;

        // The first sample's sign picks the side: 0.1, -0.4, 0.3, 0.2 gives 0.3, the largest,
        // while a negative first sample gives the lowest of the four.
        for (int k = 0; k < 4; ++k)
            value = samples[0] >= 0.0f ? juce::jmax (value, samples[k]) : juce::jmin (value, samples[k]);

        mImpulseCurve[point] = (int) (factor * value);
    }

    return mImpulseCurve.data();
}
