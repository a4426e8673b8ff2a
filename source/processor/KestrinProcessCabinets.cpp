/*
 * Links the cabinet number held in a line's parameter row to library cabinets, user impulses,
 * saved references and the entry shown as selected. Numbers count through the library first and go
 * on into the line's own impulses. Loading a reference writes a number to the row;
 * handSimulationRow then tells the simulation, directly on the message thread or through flags
 * handed on later. References that cannot be settled before the library is read wait in a list.
 * mLibraryLock guards the library and impulse lists, mReferenceLock the references, loaded
 * cabinets and selected entries, and mWarningLock the warnings.
 */
#include "processor/KestrinProcess.h"

#include "dsp/BuiltInCabinets.h"
#include "dsp/ImpulseThread.h"
#include "dsp/KestrinSimulationHP.h"
#include "foundation/RowMapping.h"
#include "foundation/SharedGlobals.h"
#include "foundation/Utilities.h"
#include "library/FactoryCabInfo.h"
#include "library/UserImpulseFolder.h"

// Shared by the processors in this process; the first to be constructed fills it and later ones
// copy from it.
juce::Array<CabInfo> gaBuiltInCabinets;

namespace
{
// Both kinds differ from 0, which getFirstCabinetWarning returns when the queue is empty.
constexpr int warningUserImpulse = 1;
constexpr int warningCabinet = 2;

/** The text after the last separator of a stored path; either separator counts. */
juce::String lastPathPart (const juce::String& reference)
{
    // JUCE returns the whole text when the separator is absent, so the two cuts can be chained:
    // a\b/c.x becomes b/c.x and then c.x.
    return reference.fromLastOccurrenceOf ("\\", false, false).fromLastOccurrenceOf ("/", false, false);
}

juce::String nameWithoutExtension (const juce::String& reference)
{
    // Cutting the folders off first keeps a dot in a folder name from being taken for the
    // extension. Just the last dot counts, so Cab 4.12.x gives Cab 4.12.
    const auto part = lastPathPart (reference);
    return part.containsChar ('.') ? part.upToLastOccurrenceOf (".", false, false) : part;
}

// Position of the line's cabinet row in the processor's flat parameter list, where each line takes
// up numLineRows places.
int rowTenIndex (int line)
{
    return numLineRows * line + rowMikingCabinet;
}
}

//==============================================================================
void KestrinProcess::makeBuiltInCabinets()
{
    if (gaBuiltInCabinets.isEmpty())
        for (const auto& cabinet : getBuiltInCabinets())
            gaBuiltInCabinets.add (makeFactoryCabInfo (cabinet.name));

    const std::lock_guard<std::mutex> lock (mLibraryLock);
    mLibrary = gaBuiltInCabinets;
}

std::unique_ptr<KestrinSimulationHP> KestrinProcess::createSimulation (int line)
{
    auto simulation = std::make_unique<KestrinSimulationHP> (*this, getInstanceParameters (line), line);
    auto* receiver = simulation.get();

    // The simulation receives the impulse thread, and the thread calls back through a raw pointer.
    // That pointer stays good when the unique_ptr is returned, because the object itself does not
    // move. The rate is asked for through a callback, so it is not fixed at creation.
    simulation->setImpulseSource (std::make_unique<ImpulseThread> (
        [receiver] (const ImpulseReadyMessage& message) { receiver->handleMessage (message); },
        [this] { return getHostSampleRate(); }));

    return simulation;
}

juce::String KestrinProcess::firstBuiltInCabinetName() const
{
    return gaBuiltInCabinets.isEmpty() ? juce::String() : gaBuiltInCabinets.getReference (0).name;
}

//==============================================================================
bool KestrinProcess::isCabinetLibraryReady() const
{
    return true;   // the library holds the built-in cabinets from construction
}

int KestrinProcess::getLibraryCabinetCount() const
{
    const std::lock_guard<std::mutex> lock (mLibraryLock);
    return mLibrary.size();
}

// Copies the cabinet out while the lock is held, so the caller keeps no reference into a list that
// may change. A false result leaves the argument untouched; this also covers an index that became
// stale after the count was read.
bool KestrinProcess::getLibraryCabinet (int index, CabInfo& cabinet) const
{
    const std::lock_guard<std::mutex> lock (mLibraryLock);

    if (! juce::isPositiveAndBelow (index, mLibrary.size()))
        return false;

    cabinet = mLibrary.getReference (index);
    return true;
}

// The line goes to the folder unchecked, so callers must pass a valid one.
int KestrinProcess::getLineImpulseCount (int line) const
{
    const std::lock_guard<std::mutex> lock (mLibraryLock);
    return mUserImpulseFolder.getNumImpulses (line);
}

bool KestrinProcess::getLineImpulse (int line, int index, CabInfo& cabinet) const
{
    const std::lock_guard<std::mutex> lock (mLibraryLock);
    const auto& impulses = mUserImpulseFolder.getList (line);

    if (! juce::isPositiveAndBelow (index, impulses.size()))
        return false;

    cabinet = impulses.getReference (index);
    return true;
}

void KestrinProcess::cabinetLoaded (int line, const CabInfo& cabinet)
{
    if (! juce::isPositiveAndBelow (line, maxInstances))
        return;

    {
        // Released before the editor is notified; getCabinetReference reads the cabinet's name
        // under the same lock.
        const std::lock_guard<std::mutex> lock (mReferenceLock);
        mCabinets[(size_t) line] = cabinet;
    }

    mCabinetPath[(size_t) line] = cabinet.dataFile;

    // The microphone table is read from the header for these two kinds alone; for others the line
    // keeps its earlier records.
    if (cabinet.kind == 0 || cabinet.kind == 1)
        fillMicRecords (line, cabinet);

    notifyCabinetChanged (line);
}

// Nothing is stored, so the line's previous cabinet data stays and the editor is merely told to
// refresh.
void KestrinProcess::cabinetNotFound (int line)
{
    notifyCabinetChanged (line);
}

// Choosing a cabinet or asking for a new impulse copies records and strings and
// takes the impulse thread's queue lock, so it never runs on the audio thread nor
// under the callback lock: a change made elsewhere than on the message thread is
// flagged and handed on by the processor's timer.
void KestrinProcess::handSimulationRow (int line, int row)
{
    if (! isMessageThread())
    {
        // The row's bit is set before the flag is raised. The other side takes the flag first and
        // the bits second, so a row written in between is either picked up at once or raises the
        // flag for the next pass.
        mSimulationRowsPending[(size_t) line].fetch_or (1u << row);
        mAnySimulationRowPending.store (true);
        return;
    }

    if (auto& simulation = mModules[(size_t) line].simulation)
        simulation->parameterChanged (row);

    // The entry a menu chose (with its favourite mark and picture) stays while it names the row's cabinet.
    if (row == rowMikingCabinet && ! selectedEntryMatchesRow (line))
        syncInstanceEntry (line);
}

// Must run on the message thread: anywhere else handSimulationRow would put the rows straight back
// into the queue.
void KestrinProcess::handPendingSimulationRows()
{
    // Raised before the flag is taken and lowered once the rows have sent their requests,
    // so an offline block that waits for them never sees neither.
    mSimulationRowsHanding = true;

    if (mAnySimulationRowPending.exchange (false))
        for (int line = 0; line < maxInstances; ++line)
        {
            // Takes the line's bits in one step, so a row written several times while waiting is
            // handed on once, with its latest value left for the simulation to read.
            const auto rows = mSimulationRowsPending[(size_t) line].exchange (0);

            // Goes upwards from the cabinet row, so the cabinet is chosen before the rows that
            // follow it; rowMikingDryWet itself is excluded.
            for (int row = rowMikingCabinet; row < rowMikingDryWet && line < getNumInstances(); ++row)
                if ((rows & (1u << row)) != 0)
                    handSimulationRow (line, row);
        }

    mSimulationRowsHanding = false;
}

// Changes on lines other than the current one post no event.
void KestrinProcess::notifyCabinetChanged (int line)
{
    if (editorIsOpen() && line == mCurrentInstance)
        mEvents.postEvent (EventMessage::currentCabinetChanged, -1);
}

void KestrinProcess::fillMicRecords (int line, const CabInfo& cabinet)
{
    for (int m = 0; m < numMicrophones; ++m)
    {
        auto& record = mMicRecords[(size_t) line][(size_t) m];
        // Header layout per microphone m: code at byte 65 + m, type at 75 + m, and a 12-byte name
        // at 83 + 12 * m. For m = 2 these are bytes 67, 77 and 107.
        const auto* nameBytes = reinterpret_cast<const char*> (cabinet.header.data() + 83 + 12 * m);
        // A name that fills its 12 bytes has no terminator, so the length is bounded to keep the
        // read out of the next name.
        const auto name = textFromUtf8 (nameBytes, strnlen (nameBytes, 12));

        record.code = cabinet.header[(size_t) (65 + m)];
        record.name = name;
        record.name2 = name;
        record.text3 = {};
        record.type = cabinet.header[(size_t) (75 + m)];
    }
}

// Out-of-range arguments are pulled to the nearest valid line and microphone instead of failing.
MicRecord KestrinProcess::getMicRecord (int line, int microphone) const
{
    return mMicRecords[(size_t) juce::jlimit (0, maxInstances - 1, line)][(size_t) juce::jlimit (0, numMicrophones - 1, microphone)];
}

//==============================================================================
juce::String KestrinProcess::getCabinetNameForNumber (int line, int number) const
{
    CabInfo cabinet;
    // With 40 library cabinets, number 39 is the last of them and number 42 is impulse 2 of the
    // line. A number past both lists gives an empty name.
    const int libraryCount = getLibraryCabinetCount();

    if (number < libraryCount ? getLibraryCabinet (number, cabinet) : getLineImpulse (line, number - libraryCount, cabinet))
        return cabinet.name;

    return {};
}

// The name must match exactly, including case. The first match wins, and its index doubles as the
// number for the cabinet row.
int KestrinProcess::findLibraryCabinet (const juce::String& name) const
{
    const std::lock_guard<std::mutex> lock (mLibraryLock);

    for (int i = 0; i < mLibrary.size(); ++i)
        if (mLibrary.getReference (i).name == name)
            return i;

    return -1;
}

// Without a list thread the library counts as unread, so unknown cabinets are put on hold instead
// of being reported as missing.
bool KestrinProcess::isLibraryRead() const
{
    return mCabinetListThread != nullptr && mCabinetListThread->getState() == 2;
}

void KestrinProcess::selectLineCabinet (int line, int number)
{
    // The row stores the number in thousandths: cabinet 42 is written as 0.042, and readers
    // multiply by 1000 and round. Going through the host call lets the host see the change.
    getParameters()[rowTenIndex (line)]->setValueNotifyingHost ((float) number * 0.001f);
}

// An empty File means not found or not an impulse file; loadInstanceCabinet tests for exactly
// that.
juce::File KestrinProcess::findUserImpulseFile (const juce::String& reference) const
{
    const auto path = mUserImpulseFolder.findUserImpulseFile (reference);
    return impulse_paths::isImpulseFile (path) ? juce::File (path) : juce::File();
}

int KestrinProcess::addUserImpulse (int line, const juce::File& file)
{
    const std::lock_guard<std::mutex> lock (mLibraryLock);
    const int index = mUserImpulseFolder.addUserImpulse (line, file.getFullPathName());
    // Turns the position in the line's list into a cabinet number: with 40 library cabinets,
    // impulse 2 becomes 42. If the impulse cannot be added, number 0, the first library cabinet,
    // is returned.
    return index >= 0 ? mLibrary.size() + index : 0;
}

void KestrinProcess::queueCabinetWarning (const juce::String& name, int kind)
{
    {
        const std::lock_guard<std::mutex> lock (mWarningLock);
        mWarnings.add ({ name, kind });
    }

    // Logged after the lock is released. The trim drops the line break that ends the dialog text.
    traceLog ("Warning 804 %s", getCabinetWarningText ({ name, kind }).trim().toRawUTF8());
}

// Ends in one of three ways: the row is set to the number found, the reference is put on hold
// until the library is read, or a warning is queued and cabinet 0 chosen.
void KestrinProcess::loadInstanceCabinet (int line, const juce::String& reference, bool isCabinet)
{
    if (! juce::isPositiveAndBelow (line, maxInstances))
        return;

    mCabinetPath[(size_t) line] = reference;

    if (! isCabinet)
    {
        const auto file = findUserImpulseFile (reference);

        if (file == juce::File())
        {
            queueCabinetWarning (reference, warningUserImpulse);
            selectLineCabinet (line, 0);
            return;
        }

        // An impulse's number starts after the library, so it would shift if the library grew.
        // With 40 cabinets impulse 0 is number 40; with 60 it is 60. Hence the row is not written
        // before the library has been read.
        const int number = addUserImpulse (line, file);
        if (isLibraryRead())
            selectLineCabinet (line, number);
        else
            addPendingReference (line, reference);
        return;
    }

    const auto name = nameWithoutExtension (reference);
    const int index = findLibraryCabinet (name);

    if (index >= 0)
        selectLineCabinet (line, index);
    else if (! isLibraryRead())
        addPendingReference (line, reference);
    else
    {
        queueCabinetWarning (name, warningCabinet);
        selectLineCabinet (line, 0);
    }
}

void KestrinProcess::addPendingReference (int line, const juce::String& reference)
{
    const std::lock_guard<std::mutex> lock (mReferenceLock);
    mPendingReferences.add ({ line, reference });
}

void KestrinProcess::resolvePendingReferences()
{
    // The list is emptied under the lock, but resolved after it is released: loadInstanceCabinet
    // may add a reference again, which takes the same non-recursive mutex and would deadlock.
    const auto pending = [this] {
        const std::lock_guard<std::mutex> lock (mReferenceLock);
        auto taken = mPendingReferences;
        mPendingReferences.clear();
        return taken;
    }();

    for (const auto& [line, reference] : pending)
    {
        // The pending list does not record the kind, so the extension decides between a cabinet
        // and a user impulse.
        const auto isCabinet = lastPathPart (reference).endsWith (cabinetDataExtension);
        loadInstanceCabinet (line, reference, isCabinet);
    }

    // Runs on a pass that found nothing waiting, when the rows already hold their final numbers.
    if (pending.isEmpty())
        for (int line = 0; line < getNumInstances(); ++line)
            syncInstanceEntry (line);
}

// Prefers the entry from the browser's list over the bare one built from the row, as the listed
// one carries details such as the favourite mark. If the row names nothing, the selected entry
// stays as it is.
void KestrinProcess::syncInstanceEntry (int line)
{
    auto entry = entryForCabinetRow (line);

    if (! entry.valid)
        return;

    if (entry.isCabinet)
        if (const auto listed = listedCabinetEntry (entry.libraryIndex, entry.name); listed.valid)
            entry = listed;

    setSelectedEntry (line, entry);
}

CabListEntry KestrinProcess::listedCabinetEntry (int libraryIndex, const juce::String& name)
{
    auto lists = mFilterThread.getLockedLists();

    // Index and name must both agree, so an entry left from an earlier library order is not
    // mistaken for this cabinet.
    for (const auto& entry : *lists.allEntries)
        if (entry.isCabinet && entry.location == 0 && entry.libraryIndex == libraryIndex && entry.name == name)
            return entry;

    return {};
}

bool KestrinProcess::selectedEntryMatchesRow (int line) const
{
    const auto row = entryForCabinetRow (line);
    const auto selected = getInstanceCabEntry (line);

    if (! row.valid)
        return true;   // a number past both lists leaves the line as it was

    if (! selected.valid || selected.isCabinet != row.isCabinet)
        return false;

    // User impulses are compared by path, since files in different folders can share a name.
    return row.isCabinet ? selected.libraryIndex == row.libraryIndex && selected.name == row.name
                         : selected.path == row.path;
}

// Builds an entry from the row's current number. If the library shrinks between the count and the
// lookup, the index passed on to getLineImpulse is negative, its range check refuses it, and an
// invalid entry comes back.
CabListEntry KestrinProcess::entryForCabinetRow (int line) const
{
    const int number = cabinetNumberForValue (hostRow (line, rowMikingCabinet));
    const int libraryCount = getLibraryCabinetCount();
    CabListEntry entry;
    CabInfo cabinet;

    if (number < libraryCount && getLibraryCabinet (number, cabinet))
    {
        entry.isCabinet = true;
        entry.sizeIndex = cabinet.sizeCode;
        entry.sizeText = juce::isPositiveAndBelow (cabinet.sizeCode, numCabSizeNames) ? cabSizeNames[(size_t) cabinet.sizeCode]
                                                                                      : juce::String (noValueText);
        entry.type = cabinet.kind;
        entry.libraryIndex = number;
        entry.description = cabinet.description;
        entry.studio = cabinet.studio;
    }
    else if (getLineImpulse (line, number - libraryCount, cabinet))
    {
        entry.type = 2;
        entry.libraryIndex = number - libraryCount;
        entry.path = cabinet.dataFile;
    }
    else
        return {};

    entry.valid = true;
    entry.name = cabinet.name;
    entry.location = 0;
    return entry;
}

CabListEntry KestrinProcess::getInstanceCabEntry (int line) const
{
    // A host restores and saves on threads of its own while the message thread sets entries.
    const std::lock_guard<std::mutex> lock (mReferenceLock);
    return mSelectedEntries[(size_t) resolveLine (line)];
}

void KestrinProcess::setInstanceCabEntry (const CabListEntry& entry, int line)
{
    setSelectedEntry (resolveLine (line), entry);
}

void KestrinProcess::setSelectedEntry (int line, const CabListEntry& entry)
{
    const std::lock_guard<std::mutex> lock (mReferenceLock);
    mSelectedEntries[(size_t) line] = entry;
}

// A negative line means the one currently shown; a line past the end falls back to 0. The result
// can therefore index the per-line arrays directly.
int KestrinProcess::resolveLine (int line) const
{
    if (line < 0)
        return mCurrentInstance;

    return line >= maxInstances ? 0 : line;
}

// The sources are tried in order: a reference still waiting, the entry named by a pending row, the
// selected entry, the loaded cabinet's name, and last the name behind the row's number.
juce::String KestrinProcess::getCabinetReference (int line) const
{
    // A cabinet row written off the message thread waits for the timer to choose its
    // entry; until then the row itself names the cabinet a save must keep.
    const bool rowPending = (mSimulationRowsPending[(size_t) line].load() & (1u << rowMikingCabinet)) != 0;
    const auto rowEntry = rowPending ? entryForCabinetRow (line) : CabListEntry();

    // Held to the end, and getCabinetNameForNumber takes mLibraryLock inside it. Code that holds
    // mLibraryLock must therefore not ask for mReferenceLock, or the two could deadlock.
    const std::lock_guard<std::mutex> lock (mReferenceLock);

    // Searched from the end because a line can have several references waiting and the newest one
    // counts.
    for (int i = mPendingReferences.size(); --i >= 0;)
        if (mPendingReferences.getReference (i).first == line)
            return mPendingReferences.getReference (i).second;   // still waiting for the library

    const auto& entry = rowEntry.valid ? rowEntry : mSelectedEntries[(size_t) line];

    if (entry.valid && ! entry.isCabinet)
        return entry.path;

    auto name = entry.valid ? entry.name : mCabinets[(size_t) line].name;

    // A line that has not chosen its cabinet yet plays the one its row 10 selects.
    if (name.isEmpty())
        name = getCabinetNameForNumber (line, (int) std::nearbyint (hostRow (line, rowMikingCabinet) * 1000.0f));

    // The extension is what lets a later load recognise a cabinet; nameWithoutExtension then
    // recovers the bare name, so the folder part is not needed to find it in the library.
    return juce::File (gSharedCabinetsFolder.get()).getChildFile (name + cabinetDataExtension).getFullPathName();
}

int KestrinProcess::getLineCabinetType (int line) const
{
    const auto entry = getInstanceCabEntry (line);
    // Without a valid entry the type is 0; otherwise it is kept within 0 to 2, where 2 is a user
    // impulse.
    return entry.valid ? juce::jlimit (0, 2, entry.type) : 0;
}

//==============================================================================
juce::String KestrinProcess::getCabinetWarningText (const CabinetWarning& warning)
{
    const auto what = warning.kind == warningUserImpulse ? " user impulse file cannot be found on your computer."
                                                         : " Marbelle cabinet cannot be found on your computer.";
    return "The \"" + warning.name + "\"" + what + "\n\nA default Marbelle cabinet has been loaded instead.\n";
}

// Leaves the warning in the queue, so the caller must follow with popCabinetWarning to reach the
// next one. Kind 0 signals an empty queue.
CabinetWarning KestrinProcess::getFirstCabinetWarning() const
{
    const std::lock_guard<std::mutex> lock (mWarningLock);
    return mWarnings.isEmpty() ? CabinetWarning { {}, 0 } : mWarnings.getFirst();
}

void KestrinProcess::popCabinetWarning()
{
    const std::lock_guard<std::mutex> lock (mWarningLock);
    // Popping an empty queue does nothing, which covers a clear that came between reading and
    // popping.
    if (! mWarnings.isEmpty())
        mWarnings.remove (0);
}

void KestrinProcess::clearCabinetWarnings()
{
    const std::lock_guard<std::mutex> lock (mWarningLock);
    mWarnings.clear();
}
