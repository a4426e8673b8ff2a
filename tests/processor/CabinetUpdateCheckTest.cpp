/*
 * Follows a cabinet that has a description but no data file through a processor, the library
 * reader and the update thread, with a loopback server in place of the store. The library read
 * finds it missing, the update thread asks the server about it and keeps the answer in
 * mCabUpdateList, and a download request then fetches the package, after which the cabinet appears
 * in the library. The reader and the update thread are shared instances, so the tests wait for
 * their work through listener callbacks while dispatching messages. Settings and server answers
 * have to be in place before open() builds the processor.
 */
#include <gtest/gtest.h>

#include "foundation/ScopedEnvironment.h"
#include "foundation/TraceLog.h"
#include "library/LibraryFixtures.h"
#include "library/LoopbackHttpServer.h"
#include "library/StoreServers.h"
#include "processor/KestrinProcess.h"
#include "support/MessagePump.h"

using namespace kestrin::test;

namespace
{
// The tests count checks by the piece os=win, which only this one of the three targets contains.
constexpr const char* cabinetCheckTarget = "/modules/mbVovozezi/update.php?device=vlm&ver=4.4.4&login&os=win";
constexpr const char* serviceListTarget = "/modules/mbVovozezi/api.php?opt=services";
// The space of wantedName is percent-encoded here, and the folder has to agree with the
// license-cabinet address that SetUp hands out.
constexpr const char* packageTarget = "/cabs/Wanted%20Cab.mbcab";
constexpr const char* wantedName = "Wanted Cab";

juce::File makerFolder()
{
    return temporaryDataRoot().getChildFile ("Marbelle Audio Engineering");
}

juce::File cabinetFolder()
{
    return makerFolder().getChildFile ("Cabinets");
}

// Stays registered for its own lifetime. The count is not reset between passes, so a wait compares
// it with a value read earlier.
class Finished : public DownloadUpdateThread::Listener
{
public:
    Finished() { DownloadUpdateThread::getInstance().addListener (this); }
    ~Finished() override { DownloadUpdateThread::getInstance().removeListener (this); }
    void downloadUpdateThreadFinished() override { ++calls; }
    int calls = 0;
};

class CabinetUpdateCheckTest : public testing::Test
{
protected:
    void SetUp() override
    {
        removePluginSettings();
        cabinetFolder().createDirectory();
        // Only the license-cabinet entry points to the loopback server; its cabs/ folder plus the
        // encoded file name gives packageTarget.
        server.answer (serviceListTarget,
                       LoopbackHttpServer::text ("<x><servers><s type=\"cabinet-info\">https://i.example.com/</s><s type=\"license-cabinet\">"
                                                 + server.base() + "cabs/</s><s type=\"preview-cabinet\">https://p.example.com/</s></servers></x>"));
        makePackage();
    }

    void TearDown() override
    {
        // The processor has to go before its folder and settings are deleted; as a fixture member
        // it would otherwise live until after TearDown.
        processor.reset();
        cabinetFolder().deleteRecursively();
        removePluginSettings();
    }

    /** A package that carries a data file, and the check's answer that lists it. */
    void makePackage()
    {
        // The length 19 leaves out the terminating zero of the literal.
        const juce::MemoryBlock data ("wanted cabinet data", 19);
        const auto file = temporaryDataRoot().getNonexistentChildFile ("package", ".mbcab");
        writeZlibXml (file, "<Cabinet Version=\"2\" Size=\"4\"><Vlm Data=\"" + hexOf (data) + "\"/></Cabinet>");
        file.loadFileAsData (package);

        int sumA = 0, sumB = 0;
        // The sums are taken from the compressed file as written, since the answer describes the
        // package as it is sent. A failure returns only from this helper, but because SetUp calls
        // it, googletest then skips the test body.
        ASSERT_TRUE (DownloadUpdateThread::computeFileChecksum (file, sumA, sumB));
        file.deleteFile();
        checkAnswer = "<marbelle><mbcab><name>" + juce::String (wantedName) + "</name><filesize>" + juce::String ((int) package.getSize())
                      + "</filesize><filechecksum>" + juce::String::toHexString (sumA) + ";" + juce::String::toHexString (sumB)
                      + "</filechecksum></mbcab></marbelle>";
    }

    void answerCheck (int status = 200) { server.answer (cabinetCheckTarget, LoopbackHttpServer::text (checkAnswer, status)); }

    void answerPackage (int status = 200)
    {
        // An error status goes out with an empty body, so no package data can arrive with a
        // refusal.
        server.answer (packageTarget, { status, status == 200 ? package : juce::MemoryBlock(), LoopbackHttpServer::Form::plain, {}, 0 });
    }

    static juce::File missingCabinet()
    {
        // Writes the description alone; without the .vlm file beside it the read counts the
        // cabinet as missing.
        return writeDescription (cabinetFolder(), wantedName, 4, 0);
    }

    /** A new plug-in object; returns once its library read has been taken over. */
    void open()
    {
        struct ReadFinished : public CblListThread::Listener
        {
            void cblListThreadFinished() override { called = true; }
            bool called = false;
        } read;

        processor = std::make_unique<KestrinProcess>();
        const auto library = CblListThread::getInstance();
        library->addListener (&read);   // called in the same message as the processor
        const auto finishedRead = dispatchMessagesUntil ([&] { return read.called; });
        // Removed before the assertion, which returns on failure: read is a local object, and the
        // shared reader would be left with a dangling pointer.
        library->removeListener (&read);
        ASSERT_TRUE (finishedRead);
    }

    /** Waits until the update thread has finished the passes it was given. */
    void waitForUpdates (int before)
    {
        // Needs both a callback beyond the caller's earlier count and a stopped thread, because a
        // callback alone does not show that the thread has ended. Callers pass 0 for the first
        // pass of a test.
        ASSERT_TRUE (dispatchMessagesUntil ([&] { return finished.calls > before && ! updates().isThreadRunning(); }));
        dispatchPendingMessages();
    }

    /** The window's Download button: the update thread downloads what the check listed. */
    void download()
    {
        // Read before the request, so that even a pass that finishes at once raises the count
        // above it.
        const auto before = finished.calls;
        updates().requestCabinetDownloads();
        updates().startIfIdle();
        waitForUpdates (before);
    }

    int requestsTo (const juce::String& target) const
    {
        int count = 0;

        for (const auto& line : server.requestLines())
            count += line.contains (target) ? 1 : 0;

        return count;
    }

    bool inLibrary (const juce::String& name) const
    {
        CabInfo cabinet;

        // The library has no count here: the walk ends at the first number that getLibraryCabinet
        // refuses.
        for (int number = 0; processor->getLibraryCabinet (number, cabinet); ++number)
            if (cabinet.name == name)
                return true;

        return false;
    }

    static DownloadUpdateThread& updates() { return DownloadUpdateThread::getInstance(); }

    // The order matters: storeServer takes its address from server, and processor, declared last,
    // is destroyed first.
    LoopbackHttpServer server;
    ScopedEnvironment storeServer { storeServerVariable, server.base().toRawUTF8() };
    Finished finished;
    juce::MemoryBlock package;
    juce::String checkAnswer;
    std::unique_ptr<KestrinProcess> processor;
};
}

TEST_F (CabinetUpdateCheckTest, AMissingCabinetIsCheckedOnceAfterTheReadAndDownloadedOnRequest)
{
    const auto description = missingCabinet();
    answerCheck();
    answerPackage();

    open();
    waitForUpdates (0);

    EXPECT_EQ (requestsTo ("os=win"), 1);
    ASSERT_EQ (updates().mCabUpdateList.size(), 1);
    EXPECT_EQ (updates().mCabUpdateList[0].name, wantedName);
    // The listed file is the description already on disk, not the data file that the download will
    // add.
    EXPECT_EQ (updates().mCabUpdateList[0].downloadFile, description);
    EXPECT_FALSE (inLibrary (wantedName));

    download();
    // The library takes the new cabinet over in a later read, so the end of the update thread is
    // not enough to wait for.
    ASSERT_TRUE (dispatchMessagesUntil ([this] { return inLibrary (wantedName); }));

    EXPECT_EQ (requestsTo (packageTarget), 1);
    EXPECT_TRUE (cabinetFolder().getChildFile (juce::String (wantedName) + ".vlm").existsAsFile());
    EXPECT_TRUE (CblListThread::getInstance()->getMissingCabinets().isEmpty());
    EXPECT_EQ (requestsTo ("os=win"), 1) << "the read after the download asks nothing";
}

TEST_F (CabinetUpdateCheckTest, NoCheckWithoutMissingCabinetsOrWhenChecksAreOff)
{
    const struct
    {
        const char* what;
        bool missing;
        bool checksAllowed;
    } cases[] = {
        { "nothing missing", false, true },
        { "checks switched off", true, false },
    };

    answerCheck();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.missing)
            missingCabinet();

        // Written before open(), so that the processor starts with UpdateAlerts at 0.
        if (! c.checksAllowed)
            makerFolder().getChildFile ("Kestrin Velmora/Kestrin Velmora.cfg")
                .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Velmora><UpdateAlerts Value=\"0\"/>"
                                  "<QuilletMode value=\"1\"/></Velmora>");

        open();
        // The second case does report one missing cabinet, so it is the setting that holds the
        // check back.
        EXPECT_EQ (CblListThread::getInstance()->getMissingCabinets().size(), c.missing ? 1 : 0);
        EXPECT_FALSE (updates().isThreadRunning());
        EXPECT_FALSE (updates().wantCabinetUpdateCheck.load());
        EXPECT_EQ (requestsTo ("os=win"), 0);
        // Without this, the assignment in open() would construct the next processor while the old
        // one is still alive.
        processor.reset();
    }
}

TEST_F (CabinetUpdateCheckTest, FailedAnswersAreLoggedAndTriedAgainByTheNextRun)
{
    missingCabinet();
    answerCheck (500);
    answerPackage (403);
    // Only log text beyond this length belongs to the test; earlier text stays in the log.
    const auto mark = getTraceLogText().length();

    open();
    waitForUpdates (0);
    EXPECT_TRUE (getTraceLogText().substring (mark).contains ("HTTP status 500"));
    EXPECT_TRUE (updates().mCabUpdateList.isEmpty());

    answerCheck();
    // The failed pass has already been counted, so waiting against 0 could end before the new read
    // has led to a check.
    const auto before = finished.calls;
    CblListThread::getInstance()->startReading ({}, false);   // the next full read checks again
    waitForUpdates (before);
    EXPECT_EQ (requestsTo ("os=win"), 2);
    ASSERT_EQ (updates().mCabUpdateList.size(), 1);

    download();
    EXPECT_TRUE (getTraceLogText().substring (mark).contains ("Err 911 403"));
    EXPECT_EQ (updates().mCabUpdateList.size(), 1) << "a refused package stays listed for another try";
    EXPECT_FALSE (inLibrary (wantedName));

    answerPackage();
    download();
    ASSERT_TRUE (dispatchMessagesUntil ([this] { return inLibrary (wantedName); }));
    EXPECT_TRUE (updates().mCabUpdateList.isEmpty());
    // One request was refused with 403 and one answered with 200.
    EXPECT_EQ (requestsTo (packageTarget), 2);
}
