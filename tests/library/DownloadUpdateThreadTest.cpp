/*
 * Runs the update thread against a local HTTP server and checks its requests, results, files and
 * log lines. A test sets the server's answers and raises requests; runJobs() then starts the
 * worker and dispatches messages until its listener has been called and the thread has stopped. A
 * check fills mPluginUpdate or mCabUpdateList, and a download works from that result, so both can
 * be requested for one run. A downloaded file takes its final name after its digest, or its size
 * and checksum, has matched. FakeInstaller supplies the missing cabinets and records what the
 * thread asks of it.
 */
#include "library/DownloadUpdateThread.h"

#include "support/MessagePump.h"
#include "support/UpdateServiceSetup.h"
#include "foundation/TraceLog.h"
#include "foundation/Utilities.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kestrin::test;
using Form = LoopbackHttpServer::Form;

namespace
{
class FakeInstaller : public CabinetInstaller
{
public:
    juce::StringArray getMissingCabinets() override { return missing; }

    // Reports success without touching the package, so a test can compare the downloaded bytes
    // afterwards.
    bool unpackPackage (juce::File& package) override
    {
        unpacked.add (package.getFullPathName());
        return true;
    }

    void readLibraryAgain() override { ++reads; }

    juce::StringArray missing;
    juce::StringArray unpacked;
    int reads = 0;
};

class Finished : public DownloadUpdateThread::Listener
{
public:
    void downloadUpdateThreadFinished() override { ++calls; }
    int calls = 0;
};

juce::String md5Of (const juce::String& text)
{
    return md5HexOfText (text);
}

/** The test's own installer and listener outlive the thread that uses them. */
struct InstallerAndListener
{
    FakeInstaller installer;
    Finished finished;
};

// The order of the bases matters. They are destroyed in reverse, so UpdateServiceSetup and its
// thread go before the installer and the listener that the thread was given; swapped, the thread
// would briefly hold references to destroyed objects.
class DownloadUpdateThreadTest : public testing::Test, protected InstallerAndListener, protected UpdateServiceSetup
{
protected:
    void SetUp() override
    {
        startServices();
        thread.setCabinetInstaller (installer);
        thread.addListener (&finished);
    }

    void TearDown() override { stopServices(); }

    /** Starts the thread and waits for its listener call. */
    void runJobs()
    {
        // Counting from here keeps a call from an earlier run in the same test from ending the
        // wait. The thread also has to have stopped, so that the worker no longer changes the
        // results being read.
        const auto before = finished.calls;
        thread.startIfIdle();
        ASSERT_TRUE (dispatchMessagesUntil ([&] { return finished.calls > before && ! thread.isThreadRunning(); }));
    }

    int logMark() const { return getTraceLogText().length(); }
    static bool loggedSince (int mark, const juce::String& line) { return getTraceLogText().substring (mark).contains (line); }

    juce::File cabinets() const { return folder / "Cabinets"; }

    // Puts a placeholder description on disk and reports it as missing. A failed download has to
    // leave exactly this text behind. Calling it again with the same name rewrites the text and
    // adds the path to installer.missing a second time.
    juce::File missingCabinet (const juce::String& name)
    {
        const auto file = cabinets().getChildFile (name + ".mbcab");
        cabinets().createDirectory();
        file.replaceWithText ("old description of " + name);
        installer.missing.add (file.getFullPathName());
        return file;
    }

    // Sets both answers a cabinet needs, the list entry and the package. Element names are
    // capitalised here and lower case in other tests, and the check accepts both. The package path
    // carries the escaped name, so a space becomes %20.
    void answerCabinet (const juce::String& name, const juce::String& bytes, const juce::String& size, const juce::String& checksum)
    {
        server.answer (cabinetCheckTarget,
                       LoopbackHttpServer::text ("<marbelle><mbcab><Name>" + name + "</Name><FileSize>" + size + "</FileSize><FileChecksum>"
                                                 + checksum + "</FileChecksum></mbcab></marbelle>"));
        server.answer ("/cabs/" + juce::URL::addEscapeChars (name + ".mbcab", false), LoopbackHttpServer::text (bytes));
    }

    // extraUpdates come before the 4.5.0 entry, since the first suitable update wins and entries
    // meant to be passed over have to stand ahead of it.
    void answerUpdate (const juce::String& downloads, const juce::String& extraUpdates = {})
    {
        server.answer (softwareCheckTarget,
                       LoopbackHttpServer::text ("<marbelle-updates><Software-Updates>" + extraUpdates
                                                 + "<update product=\"vlm\" name=\"Kestrin Velmora 4.5\" version=\"4.5.0\">"
                                                   "<change-log>Faster.</change-log><downloads>"
                                                 + downloads + "</downloads></update></Software-Updates></marbelle-updates>"));
    }

    juce::String download (const juce::String& platform, const juce::String& runtime, const juce::String& url, const juce::String& md5) const
    {
        return "<download platform=\"" + platform + "\" runtime=\"" + runtime + "\"><url>" + url + "</url><md5>" + md5 + "</md5></download>";
    }

    // A name containing _temp counts as an unfinished download. A folder that does not exist has
    // no such file and passes.
    bool onlyFinishedFilesIn (const juce::File& dir) const
    {
        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFiles))
            if (entry.getFile().getFileName().contains ("_temp"))
                return false;

        return true;
    }

};
}

TEST (DownloadUpdateChecksumTest, SumsModulo256)
{
    TemporaryFolder folder;
    int a = 0, b = 0;

    (folder / "abc").replaceWithText ("abc");
    ASSERT_TRUE (DownloadUpdateThread::computeFileChecksum (folder / "abc", a, b));
    // The first value is the sum of the bytes, 97 + 98 + 99 = 294, less 256. The second adds up
    // the running sums, 97 + 195 + 294 = 586, and less 512 that is 74.
    EXPECT_EQ (a, 38);
    EXPECT_EQ (b, 74);

    (folder / "empty").create();
    // A file without bytes has no checksum and fails just like one that does not exist.
    EXPECT_FALSE (DownloadUpdateThread::computeFileChecksum (folder / "empty", a, b));
    EXPECT_FALSE (DownloadUpdateThread::computeFileChecksum (folder / "missing", a, b));

    (folder / "abc").setReadOnly (true);
    // Computing the checksum must not ask for write access.
    EXPECT_TRUE (DownloadUpdateThread::computeFileChecksum (folder / "abc", a, b));
}

TEST (DownloadUpdateFormatTest, WrapperTypesHaveTheirFormatNames)
{
    EXPECT_EQ (DownloadUpdateThread::formatName (1), "vst");
    EXPECT_EQ (DownloadUpdateThread::formatName (2), "vst3");
    EXPECT_EQ (DownloadUpdateThread::formatName (3), "au");
    EXPECT_EQ (DownloadUpdateThread::formatName (6), "aax");
    // A type without a format name throws, so a caller cannot go on with a wrong one.
    EXPECT_THROW (DownloadUpdateThread::formatName (4), std::invalid_argument);
}

// The cabinet check is requested first but the software check is sent first: within a run the
// worker's own order counts, not that of the requests. Both flags are down once the checks have
// been made.
TEST_F (DownloadUpdateThreadTest, BothChecksSendTheirRequestsInOrder)
{
    thread.requestCabinetUpdateCheck();
    thread.requestSoftwareUpdateCheck();
    runJobs();

    EXPECT_EQ (server.requestLines(), juce::StringArray (juce::String ("GET ") + softwareCheckTarget + " HTTP/1.1",
                                                           juce::String ("GET ") + cabinetCheckTarget + " HTTP/1.1"));
    EXPECT_EQ (thread.mPluginUpdate.status, UpdateInfo::noneFound);
    EXPECT_FALSE (thread.wantSoftwareUpdateCheck || thread.wantCabinetUpdateCheck);
}

TEST_F (DownloadUpdateThreadTest, TheFirstNewerUpdateWithAMatchingDownloadWins)
{
    const auto url = server.base() + "files/Kestrin%20Setup.exe";
    // Three updates that have to be passed over: 4.4.4 is not newer than the running program,
    // 9.0.0 belongs to another product, and 5.0.0 is newer but offers a Mac download and an aax
    // one, neither of which fits Win64 with vst3.
    const auto older = "<update product=\"vlm\" name=\"Old\" version=\"4.4.4\"><downloads>" + download ("Win64", "vst3", url, "aa") + "</downloads></update>"
                       "<update product=\"other\" name=\"Other\" version=\"9.0.0\"><downloads>" + download ("Win64", "vst3", url, "aa") + "</downloads></update>"
                       "<update product=\"vlm\" name=\"No match\" version=\"5.0.0\"><downloads>" + download ("Mac", "vst3", url, "aa")
                       + download ("Win64", "aax", url, "aa") + "</downloads></update>";
    // Within the fitting update the first download lacks its digest and is skipped with a log
    // line, the second is refused because its URL ends in .. and would give that as the file name,
    // and the third is taken.
    answerUpdate (download ("Win64", "vst3", url, "") + download ("Win64", "vst3", server.base() + "files/..", "ABCD")
                      + download ("Win64", "vst3", url, "0123abcd"),
                  older);
    const auto mark = logMark();

    thread.requestSoftwareUpdateCheck();
    runJobs();

    const auto& update = thread.mPluginUpdate;
    EXPECT_EQ (update.status, UpdateInfo::available);
    EXPECT_EQ (update.name, "Kestrin Velmora 4.5");
    EXPECT_EQ (update.version, "4.5.0");
    EXPECT_EQ (update.changeLog, "Faster.");
    EXPECT_EQ (update.md5, "0123abcd");
    EXPECT_EQ (update.url.toString (true), url);
    // The server states no size for an installer, and -1 marks it as unknown.
    EXPECT_EQ (update.size, -1);
    // The file name is the last part of the URL as written, so %20 stays in it and is not turned
    // into a space.
    EXPECT_EQ (update.downloadFile, (folder / "Downloads").getChildFile ("Kestrin%20Setup.exe"));
    EXPECT_TRUE (loggedSince (mark, "Update information missing for Win64 vst3"));
    EXPECT_TRUE (loggedSince (mark, "Refused download file name from the server: .."));
}

TEST_F (DownloadUpdateThreadTest, AnInstallerOnDiskWithTheDigestInAnyCaseIsRecognised)
{
    const juce::String content = "installer bytes";
    (folder / "Downloads").createDirectory();
    (folder / "Downloads").getChildFile ("setup.exe").replaceWithText (content);
    // The server has no answer set for setup.exe and no download is requested, so the downloaded
    // state comes from comparing the digest with the file already in the folder.
    answerUpdate (download ("Win64", "vst3", server.base() + "setup.exe", md5Of (content).toUpperCase()));

    thread.requestSoftwareUpdateCheck();
    runJobs();

    EXPECT_EQ (thread.mPluginUpdate.status, UpdateInfo::downloaded);
}

TEST_F (DownloadUpdateThreadTest, ADownloadedInstallerIsShownNeverRun)
{
    const auto marker = folder / "marker";
    // If this were run it would create the marker file, which gives the test a trace to look for.
    const auto script = "#!/bin/sh\ntouch '" + marker.getFullPathName() + "'\n";
    server.answer ("/files/setup.sh", LoopbackHttpServer::text (script));
    answerUpdate (download ("Win64", "vst3", server.base() + "files/setup.sh", md5Of (script).toUpperCase()));

    thread.requestSoftwareUpdateCheck();
    // Both requests fit in one run because the check is worked first and fills in the update that
    // the download needs.
    thread.requestSoftwareUpdateDownload();
    runJobs();

    const auto installerFile = (folder / "Downloads").getChildFile ("setup.sh");
    struct stat info {};
    ASSERT_EQ (stat (installerFile.getFullPathName().toRawUTF8(), &info), 0);
    // 0111 covers the execute bits of owner, group and others, and none of them may be set on the
    // saved file.
    EXPECT_EQ (info.st_mode & 0111, 0u);
    EXPECT_EQ (installerFile.loadFileAsString(), script);
    EXPECT_EQ (thread.mPluginUpdate.status, UpdateInfo::downloaded);
    EXPECT_TRUE (thread.updateDownloadDone);
    EXPECT_EQ (thread.progress.load(), 1.0);
    EXPECT_EQ (thread.downloadResult.load(), DownloadUpdateThread::downloadComplete);
    EXPECT_EQ (revealed, juce::StringArray (installerFile.getFullPathName()));
    // Gives a process that had been started time to create the marker; looking at once could miss
    // it.
    juce::Thread::sleep (100);
    EXPECT_FALSE (marker.exists());
}

TEST_F (DownloadUpdateThreadTest, FailedInstallerDownloadsLeaveNoFileAndLogTheirCause)
{
    const juce::String content = "installer bytes";
    // The expected results tell the causes apart: 0 when the whole file arrived but its digest
    // differs, 3 for an error status or an empty body, and 2 when the body ends early.
    const struct
    {
        LoopbackHttpServer::Answer answer;
        juce::String md5;
        juce::String log;
        int result;
    } cases[] = {
        { LoopbackHttpServer::text (content), "00ff", "Err Invalid MD5: waiting 00ff but got " + md5Of (content) + " for setup.exe", 0 },
        { LoopbackHttpServer::text (content, 404), md5Of (content), "Err 901 status: 404", 3 },
        { LoopbackHttpServer::text ({}), md5Of (content), "Err 902", 3 },
        { LoopbackHttpServer::text (content, 200, Form::truncated), md5Of (content), "Err 905", 2 },
    };

    for (const auto& c : cases)
    {
        server.answer ("/setup.exe", c.answer);
        answerUpdate (download ("Win64", "vst3", server.base() + "setup.exe", c.md5));
        // Replaces the value left by the case before. The second and third cases both expect 3, so
        // without this the third would pass even if its run set nothing.
        thread.downloadResult = DownloadUpdateThread::downloadComplete;
        const auto mark = logMark();

        thread.requestSoftwareUpdateCheck();
        thread.requestSoftwareUpdateDownload();
        runJobs();

        EXPECT_TRUE (loggedSince (mark, c.log)) << c.log;
        EXPECT_EQ (thread.downloadResult.load(), c.result) << c.log;
        // A failed download puts the status back to available, so it can be requested again.
        // updateDownloadDone is true all the same: it says that the attempt has ended, not that it
        // succeeded.
        EXPECT_EQ (thread.mPluginUpdate.status, UpdateInfo::available) << c.log;
        EXPECT_TRUE (thread.updateDownloadDone) << c.log;
        EXPECT_FALSE ((folder / "Downloads").getChildFile ("setup.exe").exists()) << c.log;
        EXPECT_TRUE (onlyFinishedFilesIn (folder / "Downloads")) << c.log;
    }

    EXPECT_TRUE (revealed.isEmpty());
}

TEST_F (DownloadUpdateThreadTest, AMissingCabinetIsListedDownloadedUnpackedAndReadAgain)
{
    const auto wanted = missingCabinet ("Alpha Cab");
    missingCabinet ("Unlisted");
    const juce::String package = "package bytes of Alpha";
    // One of these entries may be listed. Beta is not among the missing cabinets, ../Unlisted is
    // refused for the path in its name although an Unlisted is missing, and the entry without a
    // name and the element other are passed over.
    server.answer (cabinetCheckTarget,
                   LoopbackHttpServer::text ("<marbelle><other/><mbcab><name>Alpha Cab</name><filesize>" + juce::String (package.length())
                                             + "</filesize><filechecksum>" + checksumText (package)
                                             + "</filechecksum></mbcab><mbcab><name>Beta</name></mbcab><mbcab><name>../Unlisted</name></mbcab>"
                                               "<mbcab><name></name></mbcab></marbelle>"));
    server.answer ("/cabs/Alpha%20Cab.mbcab", LoopbackHttpServer::text (package));
    const auto mark = logMark();

    thread.requestCabinetUpdateCheck();
    runJobs();

    ASSERT_EQ (thread.mCabUpdateList.size(), 1);
    const auto entry = thread.mCabUpdateList[0];
    EXPECT_EQ (entry.kind, UpdateInfo::cabinetPackage);
    EXPECT_EQ (entry.name, "Alpha Cab");
    EXPECT_EQ (entry.url.toString (true), server.base() + "cabs/Alpha%20Cab.mbcab");
    EXPECT_EQ (entry.downloadFile, wanted);
    EXPECT_EQ (entry.size, package.length());
    EXPECT_TRUE (loggedSince (mark, "Refused cabinet name from the server: ../Unlisted"));

    // This second run works from the list the first one left in mCabUpdateList, without a new
    // check.
    thread.requestCabinetDownloads();
    runJobs();

    EXPECT_EQ (wanted.loadFileAsString(), package);
    EXPECT_EQ (installer.unpacked, juce::StringArray (wanted.getFullPathName()));
    // The library is read again once the package is unpacked, and the finished entry leaves the
    // list.
    EXPECT_EQ (installer.reads, 1);
    EXPECT_TRUE (thread.mCabUpdateList.isEmpty());
    EXPECT_EQ (thread.progress.load(), 1.0);
    EXPECT_TRUE (onlyFinishedFilesIn (cabinets()));

    // The installer still reports Alpha Cab as missing and the server still offers it. What has
    // changed is the file on disk, which now holds the offered package, so there is nothing left
    // to list.
    thread.requestCabinetUpdateCheck();
    runJobs();
    EXPECT_TRUE (thread.mCabUpdateList.isEmpty());
}

TEST_F (DownloadUpdateThreadTest, FailedCabinetDownloadsKeepTheOldFileAndTheEntry)
{
    const juce::String package = "package bytes";
    const auto size = juce::String (package.length());
    // The package has 13 bytes. It is announced as 99, then arrives with 4 bytes too many, then
    // has the right size but wrong sums. With the extra bytes the checksum would differ too, yet
    // the log has to name the size. The last three cases fail during the transfer, before there is
    // a whole file to compare.
    const struct
    {
        LoopbackHttpServer::Answer answer;
        juce::String size;
        juce::String checksum;
        juce::String log;
        int result;
    } cases[] = {
        { LoopbackHttpServer::text (package), "99", checksumText (package), "Err 918 Cab.mbcab: downloaded[13] expected [99]", 0 },
        { LoopbackHttpServer::text (package + "tail"), size, checksumText (package), "Err 918 Cab.mbcab: downloaded[17] expected [13]", 0 },
        { LoopbackHttpServer::text (package), size, "1;2", "Err 917 cabName = Cab.mbcab", 0 },
        { LoopbackHttpServer::text (package, 404), size, checksumText (package), "Err 911 404", 3 },
        { LoopbackHttpServer::text ({}), size, checksumText (package), "Err 912", 3 },
        { LoopbackHttpServer::text (package, 200, Form::truncated), size, checksumText (package), "Err 915", 2 },
    };

    for (const auto& c : cases)
    {
        const auto wanted = missingCabinet ("Cab");
        server.answer (cabinetCheckTarget,
                       LoopbackHttpServer::text ("<marbelle><mbcab><name>Cab</name><filesize>" + c.size + "</filesize><filechecksum>" + c.checksum
                                                 + "</filechecksum></mbcab></marbelle>"));
        server.answer ("/cabs/Cab.mbcab", c.answer);
        const auto mark = logMark();

        thread.requestCabinetUpdateCheck();
        thread.requestCabinetDownloads();
        runJobs();

        EXPECT_TRUE (loggedSince (mark, c.log)) << c.log;
        EXPECT_EQ (thread.downloadResult.load(), c.result) << c.log;
        EXPECT_EQ (wanted.loadFileAsString(), "old description of Cab") << c.log;
        // Each pass adds the same path to the missing cabinets again, and the entry of the failed
        // pass is still listed when the next check runs. Neither may lead to a second entry for
        // Cab.
        EXPECT_EQ (thread.mCabUpdateList.size(), 1) << c.log;
        EXPECT_TRUE (onlyFinishedFilesIn (cabinets())) << c.log;
    }

    EXPECT_TRUE (installer.unpacked.isEmpty());
    EXPECT_EQ (installer.reads, 0);
}

TEST_F (DownloadUpdateThreadTest, AReadOnlyCabinetFileIsNotReplaced)
{
    const juce::String package = "package bytes";
    const auto wanted = missingCabinet ("Cab");
    // The package offered below is valid, so write access is the one thing that can keep it from
    // replacing the old description.
    wanted.setReadOnly (true);
    answerCabinet ("Cab", package, juce::String (package.length()), checksumText (package));
    const auto mark = logMark();

    thread.requestCabinetUpdateCheck();
    thread.requestCabinetDownloads();
    runJobs();

    EXPECT_TRUE (loggedSince (mark, "Err 913"));
    EXPECT_EQ (thread.downloadResult.load(), DownloadUpdateThread::noWriteAccess);
    EXPECT_EQ (wanted.loadFileAsString(), "old description of Cab");
    wanted.setReadOnly (false);
}

TEST_F (DownloadUpdateThreadTest, ACabinetFolderThatCannotBeMadeEndsTheCheck)
{
    // A plain file takes the folder's name, so the directory cannot be created.
    folder.get().getChildFile ("Cabinets").replaceWithText ("a file in the way");
    answerCabinet ("Cab", "bytes", "5", "0;0");
    const auto mark = logMark();

    thread.requestCabinetUpdateCheck();
    runJobs();

    EXPECT_TRUE (loggedSince (mark, "Err 910"));
    EXPECT_TRUE (thread.mCabUpdateList.isEmpty());
}

TEST_F (DownloadUpdateThreadTest, AStopEndsAHangingRequestWithinASecond)
{
    server.answer (cabinetCheckTarget, LoopbackHttpServer::text ("<marbelle/>", 200, Form::hang));
    HttpFetcher::Limits limits;
    // With a read timeout of a minute the request cannot end by itself in time, so a stop() that
    // returns within the second must have broken it off.
    limits.readTimeoutMs = 60000;
    thread.setRequestLimits (limits);

    thread.requestCabinetUpdateCheck();
    thread.startIfIdle();
    // The request has to have reached the server first; otherwise stop() might meet a worker that
    // is not yet waiting for an answer.
    ASSERT_TRUE (waitUntil ([&] { return server.requestLines().size() == 1; }));

    const auto start = juce::Time::getMillisecondCounter();
    thread.stop();

    // Both values are unsigned 32-bit counters, so the difference stays right even if the counter
    // wraps between them.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 1000u);
    EXPECT_FALSE (thread.isThreadRunning());
    dispatchPendingMessages();
    EXPECT_EQ (finished.calls, 0);
    // The check was cut off before it finished, so its request stays raised and a later start can
    // take it up, and no listener call is made for it.
    EXPECT_TRUE (thread.wantCabinetUpdateCheck);
}

TEST_F (DownloadUpdateThreadTest, ARequestMadeDuringARunIsWorkedByTheSameWorker)
{
    auto slow = LoopbackHttpServer::text ("<marbelle/>");
    // The delay keeps the worker inside the first check long enough for the second request to
    // arrive while it is busy.
    slow.delayMs = 300;
    server.answer (cabinetCheckTarget, slow);

    thread.requestCabinetUpdateCheck();
    thread.startIfIdle();
    ASSERT_TRUE (waitUntil ([&] { return server.requestLines().size() == 1; }));
    thread.requestSoftwareUpdateCheck();
    // The worker is still running here, so this starts no second one; the running worker has to
    // notice the new request when its check is done.
    thread.startIfIdle();

    // Two rounds of work give two listener calls, so stopping at the first would miss the software
    // check. It comes second here, unlike in a shared run, because it was requested after the
    // cabinet check had begun.
    ASSERT_TRUE (dispatchMessagesUntil ([&] { return finished.calls == 2 && ! thread.isThreadRunning(); }));
    EXPECT_EQ (server.requestLines(), juce::StringArray (juce::String ("GET ") + cabinetCheckTarget + " HTTP/1.1",
                                                           juce::String ("GET ") + softwareCheckTarget + " HTTP/1.1"));
}
