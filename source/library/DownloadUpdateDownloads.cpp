/*
 * Fetches what the checks found: downloadSoftwareUpdate the single update, downloadCabinets each
 * listed package in turn. Both write through a TemporaryDownload, whose callbacks may decline the
 * transfer and report progress, and commit it to the target only after its tests have passed. A
 * false from either means that the work was stopped; a failed download is logged and still gives
 * true. Installed cabinets leave the list at the end, on the message thread, where the library is
 * also read again.
 */
#include "library/DownloadUpdateThread.h"

#include "foundation/PlatformFolders.h"
#include "foundation/SharedGlobals.h"
#include "foundation/TraceLog.h"
#include "library/TemporaryDownload.h"

#include <sys/stat.h>

namespace
{
constexpr const char* packageExtension = ".mbcab";

bool endedEarly (const HttpFetcher::Result& result, const TemporaryDownload& download)
{
    // A fraction of 0.4 counts as incomplete; exactly 0.0 or 1.0 does not, and then the outcome
    // alone decides.
    const auto fraction = download.getFraction();
    return result.outcome == HttpFetcher::Outcome::truncated || result.outcome == HttpFetcher::Outcome::timedOut
           || result.outcome == HttpFetcher::Outcome::tooLarge || (fraction > 0.0 && fraction < 1.0);
}

/** A file whose owner may not write it (the read-only attribute; the test holds even for root). */
bool isReadOnlyFile (const juce::File& file)
{
    struct stat info {};
    // A missing file makes stat fail and gives false, so a cabinet that is not there yet is not
    // refused.
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode) && (info.st_mode & S_IWUSR) == 0;
}
}

bool DownloadUpdateThread::downloadSoftwareUpdate()
{
    progress = 0.0;
    updateDownloadDone = false;

    if (threadShouldExit())
        return false;

    // The checks found a file with the right digest, so it is launched without any transfer.
    if (mPluginUpdate.status == UpdateInfo::downloaded)
    {
        progress = 1.0;
        launchDownloadedUpdate();
        return true;
    }

    if (mPluginUpdate.status != UpdateInfo::available)
        return true;

    const auto target = mPluginUpdate.downloadFile;
    target.deleteFile();
    createFolderForOwner (target.getParentDirectory());

    TemporaryDownload download (
        target,
        [this] (juce::int64 total) {
            // Returning false declines the transfer; the result is set here because
            // finishSoftwareDownload leaves it alone for a declined one.
            if (total == 0)
            {
                traceLog ("Err 902");
                downloadResult = downloadFailed;
                return false;
            }

            mPluginUpdate.status = UpdateInfo::downloading;
            return true;
        },
        [this] (double fraction) { progress = fraction; });

    const auto result = makeFetcher().get (mPluginUpdate.url, download);
    const bool stopped = result.outcome == HttpFetcher::Outcome::stopped;

    // A stopped transfer is not examined at all. After a stop or a failure the status goes back to
    // available, so a later attempt can start over.
    if (stopped || ! finishSoftwareDownload (download, result))
    {
        mPluginUpdate.status = UpdateInfo::available;
        target.deleteFile();
    }

    if (stopped)
        return false;

    updateDownloadDone = true;
    return true;
}

// Runs the tests in a fixed order: accepted, opened, finished, complete, right digest, committed.
// Each step relies on those before it, and the first failure returns false, upon which the caller
// resets the status and deletes the target.
bool DownloadUpdateThread::finishSoftwareDownload (TemporaryDownload& download, const HttpFetcher::Result& result)
{
    const auto& target = mPluginUpdate.downloadFile;

    if (! download.wasAccepted())
    {
        if (result.outcome != HttpFetcher::Outcome::declined)
        {
            traceLog ("Err 901 status: %d", result.statusCode);
            downloadResult = downloadFailed;
        }

        return false;
    }

    if (download.couldNotOpen())
    {
        // An existing target is asked for its own write access, a new one for that of its folder;
        // this separates missing rights from other failures.
        const bool writable = target.exists() ? target.hasWriteAccess() : target.getParentDirectory().hasWriteAccess();
        traceLog (writable ? "Err 904" : "Err 903");
        downloadResult = writable ? downloadFailed : noWriteAccess;
        return false;
    }

    if (! download.finish())
    {
        traceLog ("Err 904");
        downloadResult = downloadFailed;
        return false;
    }

    if (endedEarly (result, download))
    {
        traceLog ("Err 905");
        downloadResult = downloadIncomplete;
        return false;
    }

    const auto digest = md5OfFile (download.getFile());

    // Tested on the temporary file before the commit, so a download with the wrong digest does not
    // take the target's name.
    if (! digest.equalsIgnoreCase (mPluginUpdate.md5))
    {
        traceLog ("Err Invalid MD5: waiting %s but got %s for %s", mPluginUpdate.md5.toRawUTF8(), digest.toRawUTF8(),
                  target.getFileName().toRawUTF8());
        return false;
    }

    if (! download.commit())
    {
        traceLog ("Err 904");
        downloadResult = downloadFailed;
        return false;
    }

    downloadResult = downloadComplete;
    progress = 1.0;
    mPluginUpdate.status = UpdateInfo::downloaded;
    launchDownloadedUpdate();
    return true;
}

bool DownloadUpdateThread::downloadCabinets()
{
    progress = 0.0;

    if (mCabUpdateList.isEmpty())
        return true;

    juce::Array<int> installed;
    // The list keeps its length during the loop, so the indexes gathered in installed still fit
    // when entries are removed below.
    const int count = mCabUpdateList.size();

    for (int i = 0; i < count; ++i)
        if (! downloadCabinet (i, count, installed))
            return false;

    if (! installed.isEmpty())
        makeWritableForOwner (juce::File (gSharedCabinetsFolder.get()), true);

    onMessageThread ([this, &installed] {
        // Removing from the back keeps the smaller indexes valid: with 0 and 2 installed, entry 2
        // goes first and entry 0 has not moved.
        for (int i = installed.size(); --i >= 0;)
            if (installed[i] < mCabUpdateList.size())
                mCabUpdateList.remove (installed[i]);

        // One new read serves all the installed cabinets.
        if (! installed.isEmpty())
            cabinetInstaller->readLibraryAgain();
    });

    return true;
}

// Returns false only when the work was stopped, which ends the whole pass; after any other failure
// it returns true and the next cabinet gets its turn.
bool DownloadUpdateThread::downloadCabinet (int index, int count, juce::Array<int>& installed)
{
    if (threadShouldExit())
        return false;

    // A copy, so target and the callbacks that refer to it do not depend on the list during the
    // transfer.
    const auto entry = mCabUpdateList.getReference (index);
    const auto& target = entry.downloadFile;

    TemporaryDownload download (
        target,
        [this, &target] (juce::int64 total) {
            if (total == 0)
            {
                traceLog ("Err 912");
                downloadResult = downloadFailed;
                return false;
            }

            if (isReadOnlyFile (target))
            {
                traceLog ("Err 913");
                downloadResult = noWriteAccess;
                return false;
            }

            // Each cabinet gets an equal share: the second of four, half loaded, gives (1 + 0.5) /
            // 4 = 0.375.
            return true;
        },
        [this, index, count] (double fraction) { progress = (index + fraction) / count; });

    // Capped at the announced size: a longer package is cut off and fails its size test.
    const auto result = makeFetcher (juce::jmax (0, entry.size)).get (entry.url, download);
    const auto name = target.getFileName();

    if (result.outcome == HttpFetcher::Outcome::stopped)
        return false;

    if (! download.wasAccepted())
    {
        if (result.outcome != HttpFetcher::Outcome::declined)
        {
            traceLog ("Err 911 %d", result.statusCode);
            downloadResult = downloadFailed;
        }

        return true;
    }

    if (download.couldNotOpen() || ! download.finish())
    {
        traceLog ("Err 914");
        downloadResult = downloadFailed;
        return true;
    }

    // endedEarly would also report an oversized transfer, so it is kept out of that test and left
    // to the size comparison.
    const bool tooLarge = result.outcome == HttpFetcher::Outcome::tooLarge;

    if (! tooLarge && endedEarly (result, download))
    {
        traceLog ("Err 915");
        downloadResult = downloadIncomplete;
        return true;
    }

    downloadResult = downloadComplete;
    // For an oversized transfer the received count is compared, because the cap limits what the
    // file itself can show.
    const auto size = tooLarge ? result.received : download.getFile().getSize();
    int sumA = 0, sumB = 0;

    if (size != entry.size)
    {
        traceLog ("Err 918 %s: downloaded[%i] expected [%i]", name.toRawUTF8(), static_cast<int> (size), entry.size);
        return true;
    }

    // Both sums must agree with the server's entry; the cheaper size test has already passed.
    if (! computeFileChecksum (download.getFile(), sumA, sumB) || sumA != entry.checksumA || sumB != entry.checksumB)
    {
        traceLog ("Err 917 cabName = %s", name.toRawUTF8());
        return true;
    }

    if (! download.commit())
    {
        traceLog ("Err 914");
        downloadResult = downloadFailed;
        return true;
    }

    // Noted before unpacking, whose outcome is not reported back, so the entry leaves the list
    // either way.
    installed.add (index);
    installCabinet (entry);
    return true;
}

void DownloadUpdateThread::installCabinet (const UpdateInfo& entry)
{
    // A copy, because entry is const and the installer is handed a file of its own.
    auto package = entry.downloadFile;

    // Only a package is unpacked; a file with any other extension is logged and deleted.
    if (package.getFileExtension().equalsIgnoreCase (packageExtension))
    {
        cabinetInstaller->unpackPackage (package);
        return;
    }

    traceLog ("Err 916");
    package.deleteFile();
}
