#pragma once

#include "foundation/AsyncCaller.h"
#include "library/CabInfo.h"
#include "library/CabListEntry.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>

/** The worker that keeps one processor's cabinet browser lists: a combined
    list of the library cabinets and the user impulse files, and the lists
    derived from it by the type and location toggles and the search text.
    Settings and updates are posted as requests; after each pass the listeners
    are called on the message thread. Lists are read through LockedLists. */
class FilterThread : public juce::Thread
{
public:
    /** What the thread needs of its owner (the processor). */
    class Owner
    {
    public:
        virtual ~Owner() = default;

        /** True once the cabinet library has been handed over; until then
            requests stay queued and only a stop request is noticed. */
        virtual bool isCabinetLibraryReady() const = 0;
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void filterThreadFinished (FilterThread* thread) = 0;
    };

    struct Request
    {
        enum Type
        {
            setType = 1,
            setLocation = 2,
            setFavourites = 3,
            setSearch = 4,
            stopThread = 5,
            fullPass = 6,
            filterPass = 7
        };

        int type = 0;
        int index = -9999;
        bool on = false;
        juce::String text;
    };

    /** The type toggles (Guitar, Bass, User), the location toggles (Computer, Exchange) and the search text. */
    struct Settings
    {
        std::array<bool, 3> typeToggles { { true, true, true } };
        std::array<bool, 2> locationToggles { { true, true } };
        juce::String searchText;
    };

    enum State
    {
        idle = 0,
        filtering = 1,
        passFinished = 2
    };

    enum PassKind
    {
        passFull = 0,
        passFilterOnly = 1,
        passNone = 2
    };

    /** Holds the thread's lists lock and the favourites lock for its lifetime. */
    class LockedLists
    {
    public:
        LockedLists() = default;
        explicit LockedLists (FilterThread& thread);
        ~LockedLists() { release(); }

        LockedLists (LockedLists&& other) noexcept { *this = std::move (other); }
        LockedLists& operator= (LockedLists&& other) noexcept;

        LockedLists (const LockedLists&) = delete;
        LockedLists& operator= (const LockedLists&) = delete;

        /** Unlocks (once) and forgets the thread. */
        void release();

        juce::Array<CabListEntry>* filteredFavourites = nullptr;
        juce::Array<CabListEntry>* filteredEntries = nullptr;
        juce::Array<CabListEntry>* profileFavourites = nullptr;
        juce::Array<CabListEntry>* filteredCabinets = nullptr;
        juce::Array<CabListEntry>* allEntries = nullptr;
        juce::Array<CabListEntry>* favouriteEntries = nullptr;
        juce::StringArray* sizeTexts = nullptr;
        juce::StringArray* filteredImpulsePaths = nullptr;
        FilterThread* owner = nullptr;
    };

    explicit FilterThread (Owner& owner);
    ~FilterThread() override;

    /** Ends the thread (it is not restarted afterwards). Never kills it. */
    void stop();

    void requestUpdate (bool filterOnly);

    void setTypeFilter (int index, bool on);
    bool getTypeFilter (int index) const;
    void setLocationFilter (int index, bool on);
    bool getLocationFilter (int index) const;
    void setSearchText (const juce::String& text);
    juce::String getSearchText() const;

    /** The settings as they will stand once the thread has taken the requests
        queued so far: what a saved state must hold. */
    Settings getRequestedSettings() const;

    /** Takes effect at the next full pass. */
    void setUserImpulseFolder (const juce::String& folder);

    /** Rebuilds the local cabinets, library names and size texts from the library. */
    bool setLocalCabinets (juce::Array<CabInfo> cabinets);

    /** Adds the entry to the favourites (0) or removes it (1). Message thread. */
    int toggleFavourite (CabListEntry entry);

    /** The same toggle as a bool: true when the entry was removed. */
    bool isEntryAvailable (const CabListEntry& entry) { return toggleFavourite (entry) == 1; }

    LockedLists getLockedLists() { return LockedLists (*this); }

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    bool isFiltering() const { return mState == filtering; }
    int getState() const { return mState.load(); }
    int getPassKind() const;

    bool matchesSearchText (const CabListEntry& entry, const juce::String& text) const;
    bool matchesSearch (const CabListEntry& entry, const juce::String& word) const;

    void run() override;

private:
    void postRequest (Request request);
    bool waitForRequest();
    bool stopRequestedBeforeLibraryReady();
    bool applyRequest (const Request& request);
    /** Applies a toggle or search request to the given settings; false for any other request. */
    static bool takeSetting (const Request& request, std::array<bool, 3>& typeToggles,
                             std::array<bool, 2>& locationToggles, juce::String& searchText);
    void workPass();
    void callListeners();

    juce::Array<juce::File> scanUserImpulseFolder();
    void rebuildLists (const juce::Array<juce::File>& userImpulses);
    void appendCabinets (int type);
    void appendCabinet (const CabListEntry& cabinet, int type, int sizeIndex);
    void removeRepeatedNames();
    void appendUserImpulse (const juce::File& file, int position);
    void markProfileFavourite (CabListEntry& entry);
    void applyFilters();
    bool passesToggles (const CabListEntry& entry) const;
    void checkPassAborted() const;

    juce::Array<CabListEntry> mFilteredFavourites;
    juce::Array<CabListEntry> mFilteredEntries;
    juce::Array<CabListEntry> mProfileFavourites;
    juce::Array<CabListEntry> mFilteredCabinets;
    juce::Array<CabListEntry> mAllEntries;
    juce::StringArray mSizeTexts;
    juce::StringArray mFilteredImpulsePaths;
    juce::StringArray mLibraryNames;
    juce::Array<CabListEntry> mLocalCabinets;
    Owner& mOwner;
    std::atomic<int> mState { idle };
    juce::String mUserImpulseFolder;
    mutable std::mutex mUserImpulseFolderLock;
    int mPassKind = passNone;
    std::array<bool, 2> mLocationToggles { { true, true } };
    std::array<bool, 3> mTypeToggles { { true, true, true } };
    bool mFavouritesToggle = true;
    juce::String mSearchText;
    juce::CriticalSection mListenerLock;
    juce::Array<Listener*> mListeners;
    std::list<Request> mRequests;
    mutable std::mutex mRequestMutex;
    std::condition_variable mRequestSignal;
    AsyncCaller<juce::Array<juce::File>> mFolderScanCaller;
    std::recursive_timed_mutex mListsMutex;

    // The size of mAllEntries after the last complete rebuild, read without the lists lock.
    std::atomic<int> mCombinedListSize { 0 };
};
