/*
 * Builds the combined cabinet list and derives the browser lists from it. A pass scans the user
 * folder, takes the lists lock and the favourites lock, rebuilds the combined and favourite lists
 * if needed, and then filters both by toggles and search text. setLocalCabinets supplies the
 * cabinets a rebuild reads, and toggleFavourite edits the finished lists between passes. Code that
 * needs both locks takes the lists lock first.
 */
#include "library/FilterThread.h"

#include "foundation/DefinitionTables.h"
#include "foundation/TraceLog.h"
#include "library/DefaultCabinetPicture.h"
#include "library/FileNameMatching.h"

#include <set>
#include <thread>

namespace
{
constexpr auto lockAttempt = std::chrono::milliseconds (5);
constexpr int userType = 2;

/** Tries to take lock for up to lockAttempt. Plain try_lock calls rather than
    try_lock_for: the timed wait uses pthread_mutex_clocklock, which the thread
    checkers do not see, so every pass would be reported as a race. */
bool tryLockForAWhile (std::unique_lock<std::recursive_timed_mutex>& lock)
{
    const auto end = std::chrono::steady_clock::now() + lockAttempt;

    // The first attempt comes before the clock is read, so a free lock is taken without waiting.
    while (! lock.try_lock())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;

        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    return true;
}

const juce::StringArray userImpulseExtensions { ".kir", ".wav", ".aif", ".aiff" };

template <size_t size>
juce::String nameAt (const std::array<juce::String, size>& names, int index)
{
    // An index out of range gives an empty string, which no search word matches.
    return juce::isPositiveAndBelow (index, static_cast<int> (size)) ? names[static_cast<size_t> (index)] : juce::String();
}

juce::String sizeNameOf (int sizeCode)
{
    return juce::isPositiveAndBelow (sizeCode, numCabSizeNames) ? cabSizeNames[static_cast<size_t> (sizeCode)] : juce::String (noValueText);
}

bool sameFavourite (const CabListEntry& a, const CabListEntry& b)
{
    // Cabinets are told apart by name and type alone. User impulses also compare paths, so two
    // files of the same name in different folders are separate favourites.
    return a.name == b.name && a.type == b.type && (b.type != userType || FileNameMatching::samePath (a.path, b.path));
}

/** The words of a search text: split at every blank, empty words included. */
juce::StringArray searchWords (const juce::String& text)
{
    juce::StringArray words;
    int start = 0;

    // "a  b" with two blanks gives "a", "" and "b". The empty word does no harm, as matchesSearch
    // accepts it for every entry.
    for (int blank = text.indexOfChar (' '); blank >= 0; blank = text.indexOfChar (start, ' '))
    {
        words.add (text.substring (start, blank));
        start = blank + 1;
    }

    words.add (text.substring (start));
    return words;
}
}

bool FilterThread::setLocalCabinets (juce::Array<CabInfo> cabinets)
{
    const std::lock_guard<std::recursive_timed_mutex> guard (mListsMutex);
    mLocalCabinets.clearQuick();
    mLibraryNames.clear();

    for (const auto& cabinet : cabinets)
    {
        CabListEntry entry;
        entry.valid = true;
        entry.isCabinet = true;
        entry.location = 0;
        // This holds the library's size code only for now: appendCabinet replaces it with a
        // position in mSizeTexts, which is what matchesSearch expects.
        entry.sizeIndex = cabinet.sizeCode;
        entry.sizeText = sizeNameOf (cabinet.sizeCode);
        entry.type = cabinet.kind;
        entry.name = cabinet.name;
        entry.description = cabinet.description;
        entry.studio = cabinet.studio;
        entry.categories = cabinet.categories;
        entry.picture = cabinet.pictureC.isValid() ? cabinet.pictureC : getDefaultCabinetPicture();
        mLocalCabinets.add (entry);
        mLibraryNames.add (cabinet.name);
    }

    // Only mLocalCabinets is sorted. mLibraryNames keeps the order of the cabinets passed in, and
    // libraryIndex refers to that order.
    CabListEntry::NameOrder byName;
    mLocalCabinets.sort (byName, true);

    for (const auto& entry : mLocalCabinets)
        mSizeTexts.addIfNotAlreadyThere (entry.sizeText);

    mSizeTexts.sort (true);
    return true;
}

void FilterThread::workPass()
{
    // A filter-only request also becomes a full pass while the combined list counts as empty,
    // either because nothing was listed or because a rebuild did not reach its end.
    const bool full = mPassKind == passFull || mCombinedListSize == 0;
    // The scan runs before any lock is taken, so a slow disk does not keep readers of the lists
    // waiting.
    const auto userImpulses = full ? scanUserImpulseFolder() : juce::Array<juce::File>();

    // Both locks are taken together and given back while the other is busy, so
    // a view held elsewhere never blocks this thread beyond the next abort check.
    std::unique_lock<std::recursive_timed_mutex> lists (mListsMutex, std::defer_lock);
    std::unique_lock<std::recursive_timed_mutex> favourites (gFavouritesMutex, std::defer_lock);

    // Owning the favourites lock implies owning the lists lock, since it is only tried after that
    // one succeeds. A round waits about 5 ms for each lock, so roughly 10 ms pass between abort
    // checks. The unlock is also needed because try_lock on a unique_lock that already owns its
    // mutex throws.
    while (! favourites.owns_lock())
    {
        checkPassAborted();

        if (tryLockForAWhile (lists) && ! tryLockForAWhile (favourites))
            lists.unlock();
    }

    if (full)
        rebuildLists (userImpulses);

    applyFilters();
}

juce::Array<juce::File> FilterThread::scanUserImpulseFolder()
{
    juce::String folderPath;
    {
        const std::lock_guard<std::mutex> guard (mUserImpulseFolderLock);
        folderPath = mUserImpulseFolder;
    }

    // The path must be known to be absolute before a juce::File is made from it, as juce::File
    // asserts on relative paths.
    if (folderPath.isEmpty() || ! juce::File::isAbsolutePath (folderPath) || ! juce::File (folderPath).isDirectory())
        return {};

    // The job owns a copy of the folder. Natural order puts "cab 2.wav" before "cab 10.wav", and
    // the position in this order becomes part of each file's libraryIndex.
    return mFolderScanCaller.call ([folder = juce::File (folderPath)] {
        auto files = FileNameMatching::findFiles (folder, userImpulseExtensions, true);
        juce::File::NaturalFileComparator naturalOrder { false };
        files.sort (naturalOrder);
        return files;
    });
}

void FilterThread::rebuildLists (const juce::Array<juce::File>& userImpulses)
{
    // Zeroed first and set again only at the end, so a rebuild that is left part-way makes the
    // next pass a full one.
    mCombinedListSize = 0;
    mAllEntries.clearQuick();
    // markProfileFavourite refills this list while entries are appended. Without clearing it,
    // every rebuild would add the profile's favourites again.
    gaFavouriteEntries.clearQuick();

    appendCabinets (0);
    appendCabinets (1);

    for (int k = 0; k < userImpulses.size(); ++k)
        appendUserImpulse (userImpulses.getReference (k), k);

    mCombinedListSize = mAllEntries.size();
}

void FilterThread::appendCabinets (int type)
{
    // Starts with the names already listed, so a type 1 cabinet is left out when a type 0 cabinet
    // has the same name.
    std::set<juce::String> listedNames;

    for (const auto& entry : mAllEntries)
        listedNames.insert (entry.name);

    // Going through the sizes outside and the name-sorted cabinets inside groups the result by
    // size, with names in order within each group. The insert stands last in the condition so that
    // only a cabinet that fits the type and size claims its name.
    for (int s = 0; s < mSizeTexts.size(); ++s)
        for (const auto& cabinet : mLocalCabinets)
            if (cabinet.type == type && cabinet.sizeText == mSizeTexts[s] && listedNames.insert (cabinet.name).second)
                appendCabinet (cabinet, type, s);
}

void FilterThread::appendCabinet (const CabListEntry& cabinet, int type, int sizeIndex)
{
    checkPassAborted();

    auto entry = cabinet;
    entry.valid = true;
    entry.type = type;
    entry.sizeIndex = sizeIndex;
    // The position this entry is about to take in mAllEntries; toggleFavourite uses it to find the
    // entry again.
    entry.listIndex = mAllEntries.size();
    entry.libraryIndex = mLibraryNames.indexOf (entry.name);
    entry.location = 0;
    entry.favourite = false;
    // Must come before the add, which stores a copy: a flag set later would not reach the list.
    markProfileFavourite (entry);
    mAllEntries.add (entry);
}

void FilterThread::appendUserImpulse (const juce::File& file, int position)
{
    checkPassAborted();

    CabListEntry entry;
    entry.valid = true;
    entry.name = file.getFileName();
    entry.path = file.getFullPathName();
    entry.type = userType;
    entry.location = 0;
    entry.isCabinet = false;
    // User impulses are numbered on from the library names: with 10 names, the file at position 2
    // gets 12.
    entry.libraryIndex = mLibraryNames.size() + position;
    entry.listIndex = mAllEntries.size();
    markProfileFavourite (entry);
    mAllEntries.add (entry);
}

void FilterThread::markProfileFavourite (CabListEntry& entry)
{
    for (const auto& favourite : mProfileFavourites)
    {
        if (sameFavourite (favourite, entry))
        {
            entry.favourite = true;
            gaFavouriteEntries.add (entry);
            return;
        }
    }
}

void FilterThread::applyFilters()
{
    mFilteredEntries.clearQuick();
    mFilteredImpulsePaths.clear();
    mFilteredCabinets.clearQuick();

    for (const auto& entry : mAllEntries)
    {
        checkPassAborted();

        if (! passesToggles (entry) || ! matchesSearchText (entry, mSearchText))
            continue;

        mFilteredEntries.add (entry);

        // mFilteredEntries holds both kinds; these two lists split it into cabinets and the paths
        // of local impulse files.
        if (entry.isCabinet)
            mFilteredCabinets.add (entry);
        else if (entry.location == 0)
            mFilteredImpulsePaths.add (entry.path);
    }

    mFilteredFavourites.clearQuick();

    for (const auto& favourite : gaFavouriteEntries)
    {
        checkPassAborted();

        if (mFavouritesToggle && passesToggles (favourite) && matchesSearchText (favourite, mSearchText))
            mFilteredFavourites.add (favourite);
    }
}

bool FilterThread::passesToggles (const CabListEntry& entry) const
{
    // The range checks come before the lookups, so an entry with an unknown location or type is
    // hidden rather than read past the arrays.
    return juce::isPositiveAndBelow (entry.location, static_cast<int> (mLocationToggles.size()))
           && mLocationToggles[static_cast<size_t> (entry.location)]
           && juce::isPositiveAndBelow (entry.type, static_cast<int> (mTypeToggles.size()))
           && mTypeToggles[static_cast<size_t> (entry.type)];
}

bool FilterThread::matchesSearchText (const CabListEntry& entry, const juce::String& text) const
{
    if (text.isEmpty())
        return true;

    const auto trimmed = text.trim();

    // A text of blanks only is searched for as it stands, so a single blank finds entries with a
    // blank in a searched field.
    if (trimmed.isEmpty())
        return matchesSearch (entry, text);

    // Every word must match, but each may match in a different field, for instance one in the name
    // and another in the studio.
    for (const auto& word : searchWords (trimmed))
        if (! matchesSearch (entry, word))
            return false;

    return true;
}

bool FilterThread::matchesSearch (const CabListEntry& entry, const juce::String& word) const
{
    // Callers on other threads (the editors, holding a view) are not workers.
    const bool onThisThread = juce::Thread::getCurrentThread() == this;

    if (onThisThread)
        checkPassAborted();

    if (word.isEmpty())
        return true;

    const auto contains = [&word] (const juce::String& field) { return field.containsIgnoreCase (word); };

    if (contains (entry.name) || contains (nameAt (cabTypeNames, entry.type)))
        return true;

    if (! entry.isCabinet)
        return contains (nameAt (cabLocationNames, entry.location));

    // StringArray returns an empty string for an index out of range, so such an entry just does
    // not match by size.
    if (contains (mSizeTexts[entry.sizeIndex]) || contains (entry.description) || contains (entry.studio))
        return true;

    for (const auto* list : { &entry.microphones, &entry.categories })
    {
        for (const auto& item : *list)
        {
            if (onThisThread)
                checkPassAborted();

            if (contains (item))
                return true;
        }
    }

    return false;
}

int FilterThread::toggleFavourite (CabListEntry entry)
{
    // Same lock order as workPass. The mutexes are recursive, so a thread that already holds them
    // through LockedLists can still call this.
    const std::lock_guard<std::recursive_timed_mutex> listsGuard (mListsMutex);
    const std::lock_guard<std::recursive_timed_mutex> favouritesGuard (gFavouritesMutex);

    int result = 0;
    int found = -1;

    for (int i = 0; i < gaFavouriteEntries.size() && found < 0; ++i)
        if (sameFavourite (gaFavouriteEntries.getReference (i), entry))
            found = i;

    if (found >= 0)
    {
        gaFavouriteEntries.remove (found);
        result = 1;
    }
    else
    {
        entry.favourite = true;
        gaFavouriteEntries.add (entry);
    }

    // Updates the flag in the combined list only; the filtered lists keep their copies until the
    // next pass.
    if (juce::isPositiveAndBelow (entry.listIndex, mAllEntries.size()))
        mAllEntries.getReference (entry.listIndex).favourite = result == 0;
    else
        traceLog ("FilterThread Err 05 Arg = %i", entry.listIndex);

    return result;
}
