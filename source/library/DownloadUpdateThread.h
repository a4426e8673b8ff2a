#pragma once

#include "library/CabinetInstaller.h"
#include "library/HttpFetcher.h"
#include "library/UpdateInfo.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class TemporaryDownload;

/** The process-wide worker that talks to the maker's update service: it
    checks for a newer version of the plug-in and for missing cabinets,
    downloads the installer (which is never run, only shown) and the cabinet
    packages, and calls its listeners on the message thread after each pass.

    Clients set job flags and call startIfIdle() on the message thread. Each
    flag is cleared when its job starts, and a running worker takes the jobs
    requested meanwhile on another pass. mPluginUpdate and mCabUpdateList are
    read on the message thread inside a listener call or while the thread is
    idle; progress may be polled at any time. */
class DownloadUpdateThread : public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void downloadUpdateThreadFinished() = 0;
    };

    enum DownloadResult
    {
        downloadComplete = 0,
        noWriteAccess = 1,
        downloadIncomplete = 2,
        downloadFailed = 3
    };

    static constexpr int stopTimeoutMs = 1000;

    DownloadUpdateThread();
    ~DownloadUpdateThread() override;

    /** The one object of the module. */
    static DownloadUpdateThread& getInstance();

    void requestSoftwareUpdateCheck() { wantSoftwareUpdateCheck = true; }
    void requestCabinetUpdateCheck() { wantCabinetUpdateCheck = true; }
    void requestSoftwareUpdateDownload() { wantSoftwareUpdateDownload = true; }
    void requestCabinetDownloads() { wantCabinetDownloads = true; }

    /** Starts the worker unless it runs; a running worker takes the new jobs. */
    void startIfIdle();

    /** Ends a running pass promptly (an open request included) and waits for the worker. */
    void stop();

    /** Forgets the results and every job request. */
    void reset();

    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    /** With a downloaded installer (status 3), shows it in the file manager; it is never run. */
    void launchDownloadedUpdate();

    /** The plug-in wrapper type (juce::AudioProcessor::WrapperType); VST3 unless set. */
    void setWrapperType (int type) { wrapperType = type; }

    /** Where the installer is downloaded to; the user's "Downloads" folder unless set. */
    void setDownloadsFolder (const juce::File& folder);

    /** The cabinet library the downloads go to; the process-wide one unless set. */
    void setCabinetInstaller (CabinetInstaller& installer) { cabinetInstaller = &installer; }

    /** How a downloaded installer is shown to the user; the file manager unless set. */
    void setRevealFile (std::function<void (const juce::File&)> reveal);

    void setRequestLimits (const HttpFetcher::Limits& limits);

    /** The sums A and B (mod 256) of the bytes of file, read only; false for
        an empty, missing or unreadable file. */
    static bool computeFileChecksum (const juce::File& file, int& sumA, int& sumB);

    /** The update service's name of a wrapper type; throws std::invalid_argument when it has none. */
    static juce::String formatName (int wrapperType);

    void run() override;

    std::atomic<double> progress { 0.0 };
    juce::Array<UpdateInfo> mCabUpdateList;
    UpdateInfo mPluginUpdate;
    std::atomic<bool> updateDownloadDone { false };
    std::atomic<bool> wantSoftwareUpdateCheck { false };
    std::atomic<bool> wantCabinetUpdateCheck { false };
    std::atomic<bool> wantSoftwareUpdateDownload { false };
    std::atomic<bool> wantCabinetDownloads { false };
    std::atomic<int> downloadResult { downloadComplete };

private:
    using Job = bool (DownloadUpdateThread::*)();

    bool runPass();
    bool runJob (std::atomic<bool>& flag, Job job);
    bool anyJobRequested() const;
    bool takeNextPass();
    void callListeners();

    bool checkSoftwareUpdate();
    bool checkCabinetUpdates();
    bool downloadSoftwareUpdate();
    bool downloadCabinets();

    bool requestAnswer (const juce::URL& request, std::unique_ptr<juce::XmlElement>& answer) const;
    bool takeSoftwareUpdate (const juce::XmlElement& update);
    bool takeCabinetEntry (const juce::XmlElement& entry, const juce::StringArray& missing, juce::String& licenseServer);
    bool downloadCabinet (int index, int count, juce::Array<int>& installed);
    void installCabinet (const UpdateInfo& entry);
    bool finishSoftwareDownload (TemporaryDownload& download, const HttpFetcher::Result& result);
    static juce::String md5OfFile (const juce::File& file);

    HttpFetcher makeFetcher (juce::int64 maxBytes = -1) const;
    juce::File getDownloadsFolder() const;
    static void onMessageThread (std::function<void()> function);

    std::atomic<int> wrapperType { 2 };
    CabinetInstaller* cabinetInstaller;
    juce::Array<Listener*> listeners;

    mutable std::mutex settingsLock;
    juce::File downloadsFolder;
    std::function<void (const juce::File&)> revealFile;
    HttpFetcher::Limits requestLimits;

    // True from startIfIdle() until the worker has seen no job left; guards
    // the hand-over between a finishing pass and a new request.
    std::mutex passLock;
    bool workerActive = false;
};
