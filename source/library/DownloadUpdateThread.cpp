/*
 * Runs up to four flagged jobs in a fixed order on a background thread and tells the listeners on
 * the message thread after a completed pass. A request is an atomic flag; startIfIdle() registers
 * and starts the worker, run() repeats runPass() while takeNextPass() finds new flags, and
 * runJob() sets a flag again when its job was stopped or threw. passLock covers the hand-over
 * between a finishing worker and a new start; settingsLock covers the folder, reveal function and
 * request limits, which are copied out before use.
 */
#include "library/DownloadUpdateThread.h"

#include "foundation/EventLoopCaller.h"
#include "foundation/DefinitionTables.h"
#include "foundation/Md5.h"
#include "foundation/OutsideFile.h"
#include "foundation/TraceLog.h"
#include "foundation/Utilities.h"
#include "foundation/WorkerThreads.h"

#include <stdexcept>

DownloadUpdateThread::DownloadUpdateThread()
    : juce::Thread ("DownloadUpdate"),
      cabinetInstaller (&libraryCabinetInstaller()),
      downloadsFolder (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Downloads")),
      revealFile ([] (const juce::File& file) { file.revealToUser(); })
{
    traceLog (1, "DownloadUpdateThread::DownloadUpdateThread");
}

DownloadUpdateThread::~DownloadUpdateThread()
{
    // The worker must have ended before the members it uses are destroyed, so this cannot be left
    // to the base class.
    stop();
    traceLog (1, "DownloadUpdateThread::~DownloadUpdateThread");
}

DownloadUpdateThread& DownloadUpdateThread::getInstance()
{
    static DownloadUpdateThread thread;
    return thread;
}

void DownloadUpdateThread::startIfIdle()
{
    {
        // The lock is released before the wait below, because the ending worker takes passLock
        // itself in run(); holding it across the wait would block both threads.
        const std::lock_guard<std::mutex> guard (passLock);

        if (workerActive)
            return;

        workerActive = true;
    }

    // A worker that has just seen no job left may still be returning.
    waitForThreadToExit (-1);

    // Registration precedes startThread(), since run() first asks threadStarted() and does no job
    // when that answers false.
    if (auto* caller = EventLoopCaller::getInstance())
        caller->addThread (this);

    startThread();
}

void DownloadUpdateThread::stop()
{
    // The exit flag goes up first: fetchers from makeFetcher() are given a function that reads it,
    // so an open request can give up before the wait begins.
    signalThreadShouldExit();

    if (auto* caller = EventLoopCaller::getInstance())
        caller->removeThread (this);

    stopWorkerThread (*this, stopTimeoutMs);

    const std::lock_guard<std::mutex> guard (passLock);
    workerActive = false;
}

void DownloadUpdateThread::reset()
{
    // Only the status changes here, which is enough to make launchDownloadedUpdate() return early.
    // No lock is taken, so the worker must be idle.
    mPluginUpdate.status = UpdateInfo::noneFound;
    mCabUpdateList.clear();
    updateDownloadDone = false;

    for (auto* flag : { &wantSoftwareUpdateCheck, &wantCabinetUpdateCheck, &wantSoftwareUpdateDownload, &wantCabinetDownloads })
        *flag = false;
}

void DownloadUpdateThread::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void DownloadUpdateThread::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void DownloadUpdateThread::launchDownloadedUpdate()
{
    if (threadShouldExit() || mPluginUpdate.status != UpdateInfo::downloaded || ! mPluginUpdate.downloadFile.existsAsFile())
        return;

    // Copied under the lock but called outside it, so the function may itself call setRevealFile()
    // and does not hold up the worker's reads of the settings.
    std::function<void (const juce::File&)> reveal;
    {
        const std::lock_guard<std::mutex> guard (settingsLock);
        reveal = revealFile;
    }
    reveal (mPluginUpdate.downloadFile);
}

void DownloadUpdateThread::setDownloadsFolder (const juce::File& folder)
{
    const std::lock_guard<std::mutex> guard (settingsLock);
    downloadsFolder = folder;
}

void DownloadUpdateThread::setRevealFile (std::function<void (const juce::File&)> reveal)
{
    const std::lock_guard<std::mutex> guard (settingsLock);
    revealFile = std::move (reveal);
}

void DownloadUpdateThread::setRequestLimits (const HttpFetcher::Limits& limits)
{
    const std::lock_guard<std::mutex> guard (settingsLock);
    requestLimits = limits;
}

bool DownloadUpdateThread::computeFileChecksum (const juce::File& file, int& sumA, int& sumB)
{
    const auto input = openOutsideFile (file, "Cabinet file");

    if (input == nullptr || input->getTotalLength() == 0)
        return false;

    unsigned int a = 0, b = 0;
    unsigned char block[32768];

    for (int count; (count = input->read (block, sizeof (block))) > 0;)
    {
        for (int i = 0; i < count; ++i)
        {
            // For the bytes 200 and 100, a becomes 200, then 300 & 0xff = 44, while b becomes 200,
            // then 244. Swapping the bytes leaves a at 44 but changes b, so b also reflects their
            // order.
            a = (a + block[i]) & 0xff;
            b = (b + a) & 0xff;
        }
    }

    sumA = static_cast<int> (a);
    sumB = static_cast<int> (b);
    return true;
}

juce::String DownloadUpdateThread::formatName (int type)
{
    switch (type)
    {
        case 1: return "vst";
        case 2: return "vst3";
        case 3: return "au";
        case 6: return "aax";
        default: throw std::invalid_argument ("no update format for wrapper type " + std::to_string (type));
    }
}

void DownloadUpdateThread::run()
{
    auto* caller = EventLoopCaller::getInstance();

    if (caller == nullptr || ! caller->threadStarted (this))
    {
        const std::lock_guard<std::mutex> guard (passLock);
        workerActive = false;
        return;
    }

    try
    {
        // A false from runPass() means a job was stopped; takeNextPass() is then not asked, and
        // flags still set wait for a later start.
        while (runPass() && takeNextPass())
        {
        }
    }
    catch (const EventLoopCaller::Exception& abort)
    {
        traceLog (1, "DownloadUpdate: %s", abort.what());
    }
    catch (const std::exception& error)
    {
        traceLog ("DownloadUpdate: %s", error.what());
    }

    {
        const std::lock_guard<std::mutex> guard (passLock);
        workerActive = false;
    }

    caller->threadFinished (this);
}

bool DownloadUpdateThread::runPass()
{
    // The chain ends at the first job that returns false, leaving the later flags set and the
    // listeners uncalled. A job that was not requested counts as done.
    const bool done = runJob (wantSoftwareUpdateCheck, &DownloadUpdateThread::checkSoftwareUpdate)
                      && runJob (wantCabinetUpdateCheck, &DownloadUpdateThread::checkCabinetUpdates)
                      && runJob (wantSoftwareUpdateDownload, &DownloadUpdateThread::downloadSoftwareUpdate)
                      && runJob (wantCabinetDownloads, &DownloadUpdateThread::downloadCabinets);

    if (done)
        callListeners();

    return done;
}

bool DownloadUpdateThread::runJob (std::atomic<bool>& flag, Job job)
{
    // Cleared before the job runs, so that a request made during the job sets the flag again and
    // gets another pass instead of being lost.
    if (! flag.exchange (false))
        return true;

    bool done = false;

    try
    {
        done = (this->*job)();
    }
    catch (...)
    {
        flag = true;
        throw;
    }

    if (! done)
        flag = true;

    return done;
}

bool DownloadUpdateThread::anyJobRequested() const
{
    return wantSoftwareUpdateCheck || wantCabinetUpdateCheck || wantSoftwareUpdateDownload || wantCabinetDownloads;
}

bool DownloadUpdateThread::takeNextPass()
{
    // Testing the flags and giving up the worker share one lock. As clients set a flag before
    // startIfIdle(), either it is seen here or that call finds workerActive false and starts anew.
    const std::lock_guard<std::mutex> guard (passLock);

    if (anyJobRequested() && ! threadShouldExit())
        return true;

    workerActive = false;
    return false;
}

void DownloadUpdateThread::callListeners()
{
    onMessageThread ([this] {
        // Listeners may be removed during a call, hence the second index test. If the call for
        // index 2 of three listeners removes two of them, index 1 is passed over and index 0 is
        // still called.
        for (int i = listeners.size(); --i >= 0;)
            if (i < listeners.size())
                listeners.getUnchecked (i)->downloadUpdateThreadFinished();
    });
}

bool DownloadUpdateThread::requestAnswer (const juce::URL& request, std::unique_ptr<juce::XmlElement>& answer) const
{
    juce::String text;
    const auto result = makeFetcher().getText (request, text);

    // Only a stopped request returns false. After other outcomes the text received is parsed as it
    // is, so true does not promise a usable answer.
    if (result.outcome == HttpFetcher::Outcome::stopped)
        return false;

    answer = parseXmlText (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return true;
}

HttpFetcher DownloadUpdateThread::makeFetcher (juce::int64 maxBytes) const
{
    auto limits = [this] {
        const std::lock_guard<std::mutex> guard (settingsLock);
        return requestLimits;
    }();

    // Alters the local copy alone. Zero counts as a limit; a negative value keeps the configured
    // one.
    if (maxBytes >= 0)
        limits.maxBytes = maxBytes;

    return HttpFetcher (limits, [this] { return threadShouldExit(); });
}

juce::File DownloadUpdateThread::getDownloadsFolder() const
{
    const std::lock_guard<std::mutex> guard (settingsLock);
    return downloadsFolder;
}

juce::String DownloadUpdateThread::md5OfFile (const juce::File& file)
{
    juce::MemoryBlock content;

    // The whole file is held in memory, so the size limit also bounds the memory used. A failed
    // read gives an empty string instead of 32 hex digits.
    if (! readOutsideFile (file, content, "Downloaded file", maxCabinetPackageBytes))
        return {};

    const auto digest = md5Digest (static_cast<const std::uint8_t*> (content.getData()), content.getSize());
    return bytesToHex (digest.data(), static_cast<int> (digest.size()));
}

void DownloadUpdateThread::onMessageThread (std::function<void()> function)
{
    auto* caller = EventLoopCaller::getInstance();

    if (caller == nullptr)
        throw EventLoopCaller::Exception (EventLoopCaller::abortedMessage);

    caller->callOnMessageThread (std::move (function));
}
