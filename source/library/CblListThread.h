#pragma once

#include "foundation/ListenerArray.h"
#include "library/CabInfo.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

/** The process-wide worker that reads the cabinet library: the built-in
    cabinets, then every cabinet whose description and data file lie in the
    cabinet folders, plus the list of cabinets whose data file is missing.

    The processors share one instance through acquire(); it lives from the
    first processor to the last. Results are read on the message thread, while
    getState() is finished or inside a listener callback; getState() and
    getProgress() may be read anywhere. */
class CblListThread : public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void cblListThreadFinished() = 0;
    };

    /** A cabinet the last read met: available in the library, or missing its data file. */
    struct CabinetName
    {
        juce::String name;
        bool available = false;
        juce::int64 value = 0;
    };

    enum State
    {
        idle = 0,
        reading = 1,
        finished = 2
    };

    enum Result
    {
        resultCabinetsRead = 13,
        resultNeverRead = 23,
        resultOnlyBuiltIns = 50
    };

    /** Who owns a package file: a description in a cabinet folder is never
        deleted when it fails to unpack; a downloaded temporary file is. */
    enum class PackageSource
    {
        libraryFile,
        download
    };

    CblListThread();
    ~CblListThread() override;

    /** The process-wide instance, created by the first caller; it is destroyed
        when the last holder lets go. */
    static std::shared_ptr<CblListThread> acquire();

    /** The process-wide instance while somebody holds it, else null. */
    static std::shared_ptr<CblListThread> getInstance();

    /** The cabinets that lead the library in every read (the processor's built-in ones). */
    void setBuiltInCabinets (const juce::Array<CabInfo>& cabinets);

    /** Starts a full read (or, with updateOnly, a read of the missing cabinets
        whose files have arrived) of folder; an empty folder reads the two
        default cabinet folders. Does nothing while a read runs. */
    void startReading (const juce::String& folder, bool updateOnly);

    /** Ends a running read (listeners are not called) and clears everything. */
    void stop();

    /** Empties the library, the missing list and the cabinet names. */
    void clear();

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    int getState() const { return state.load(); }
    double getProgress() const { return progress.load(); }
    int getResult() const { return result.load(); }
    int getLibraryCount() const { return libraryCount.load(); }
    int getGuitarCount() const { return guitarCount.load(); }
    int getBassCount() const { return bassCount.load(); }

    /** The last read started took in arrived cabinets only (any thread). */
    bool isUpdateRead() const { return updateOnly.load(); }

    /** Message thread only, while the read is finished or in a listener callback. */
    const juce::Array<CabInfo>& getLibrary() const { return library; }
    const juce::Array<CabinetName>& getCabinetNames() const { return cabinetNames; }

    /** A copy of the description paths whose data file is missing (message thread). */
    juce::StringArray getMissingCabinets() const { return missingCabinets; }

    /** Reads the description beside cabinetFile (its data file) and merges it
        into the library: a record of the same name is updated in place, a new
        one is appended on the message thread. False when nothing was read. */
    bool readCabInfoFile (const juce::File& cabinetFile);

    /** Writes the data file and pictures a package carries beside it and
        rewrites it as a plain description. expectedMd5 is the digest of the
        data file the caller's list announced ("" or "0": none); md5Ok is set
        only when a comparison took place. A mismatch installs nothing. */
    static bool unpackCabPackage (juce::File& package, bool& md5Ok, const juce::String& expectedMd5,
                                  PackageSource source = PackageSource::libraryFile);

    void run() override;

private:
    void readOnce();
    void fullRead();
    void updateRead();
    void takeInDescription (const juce::File& description, const juce::StringArray& builtInNames);
    enum class Intake
    {
        taken,
        dataMissing,
        unreadable
    };

    Intake takeInDataFile (const juce::File& description);
    void markAvailable (const juce::String& name);
    void forgetMissing (const juce::File& description);
    void finishLibrary();
    void resetResults();
    bool takeRestartRequest();
    void endWorkerLoop();

    juce::Array<juce::File> listDescriptionFiles() const;
    juce::Array<CabInfo> getBuiltInCabinets() const;
    int indexOfCabinet (const juce::String& name) const;
    int indexOfCabinetName (const juce::String& name) const;
    void setProgress (int done, int total);

    static void onMessageThread (std::function<void()> function);

    std::atomic<int> state { idle };
    std::atomic<int> libraryCount { 0 };
    std::atomic<int> guitarCount { 0 };
    std::atomic<int> bassCount { 0 };
    std::atomic<int> result { resultNeverRead };
    std::atomic<double> progress { 0.0 };
    juce::Array<CabInfo> library;
    juce::StringArray missingCabinets;
    juce::Array<CabinetName> cabinetNames;
    juce::String sourcePath;
    ListenerArray<Listener> listeners;
    std::atomic<bool> updateOnly { false };

    juce::Array<CabInfo> builtInCabinets;
    mutable std::mutex builtInLock;

    // A read requested while the worker is still finishing the previous one
    // makes the worker read again instead of being started anew.
    std::mutex restartLock;
    bool workerLoopRunning = false;
    bool restartRequested = false;
};
