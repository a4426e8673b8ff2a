// Serves each input, from a server on 127.0.0.1, as the update service's answer
// to both checks (a newer plug-in, missing cabinets) and runs one pass of the
// update thread.
#include "foundation/SharedGlobals.h"
#include "fuzz/FuzzEnvironment.h"
#include "library/CabinetInstaller.h"
#include "library/DownloadUpdateThread.h"
#include "library/LoopbackHttpServer.h"
#include "library/StoreServers.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

namespace juce
{
// JUCE defines this function but does not declare it in its public headers, so it is declared here
// for the wait loop below.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
using kestrin::test::LoopbackHttpServer;

// The 4.4.4 in both targets has to match the version numbers set in LLVMFuzzerInitialize. If they
// differ, the thread requests a target that has no registered answer and the input never reaches
// it.
constexpr const char* softwareCheckTarget = "/modules/mbVovozezi/update.php?device=vlm&ver=4.4.4&login&format=marbelle-suite";
constexpr const char* cabinetCheckTarget = "/modules/mbVovozezi/update.php?device=vlm&ver=4.4.4&login&os=win";

/** A library that misses the cabinets the seeds name and installs nothing. */
class MissingCabinets : public CabinetInstaller
{
public:
    juce::StringArray getMissingCabinets() override
    {
        const juce::File folder (gSharedCabinetsFolder.get());
        return { folder.getChildFile ("Alpha.mbcab").getFullPathName(), folder.getChildFile ("Beta Cab.mbcab").getFullPathName() };
    }

    bool unpackPackage (juce::File&) override { return true; }
    void readLibraryAgain() override {}
};

// The count only rises and is never reset, so a caller notes its value before a pass and waits for
// it to change.
class PassFinished : public DownloadUpdateThread::Listener
{
public:
    void downloadUpdateThreadFinished() override { ++calls; }
    std::atomic<int> calls { 0 };
};

LoopbackHttpServer* server = nullptr;
DownloadUpdateThread* thread = nullptr;
PassFinished* finished = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kestrin::fuzz::initialiseFuzzEnvironment();
    giVersionMajor = 4;
    giVersionMinor = 4;
    giVersionRevision = 4;

    // The server comes first because its base address goes into the server URL, the service list
    // and the environment variable. All three are in place before StoreServers::create runs.
    server = new LoopbackHttpServer();
    setServerUrl (server->base());
    server->answer ("/modules/mbVovozezi/api.php?opt=services",
                    LoopbackHttpServer::text ("<x><servers><s type=\"cabinet-info\">" + server->base() + "info/</s><s type=\"license-cabinet\">"
                                              + server->base() + "cabs/</s><s type=\"preview-cabinet\">" + server->base()
                                              + "preview/</s></servers></x>"));
    setenv (storeServerVariable, server->base().toRawUTF8(), 1);
    StoreServers::create();

    thread = new DownloadUpdateThread();
    thread->setCabinetInstaller (*new MissingCabinets());
    thread->setDownloadsFolder (kestrin::fuzz::fuzzDataRoot().getChildFile ("Downloads"));
    thread->setRevealFile ([] (const juce::File&) {});
    HttpFetcher::Limits limits;
    limits.readTimeoutMs = 2000;
    thread->setRequestLimits (limits);
    finished = new PassFinished();
    thread->addListener (finished);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    LoopbackHttpServer::Answer answer;
    answer.body = juce::MemoryBlock (data, size);
    server->answer (softwareCheckTarget, answer);
    server->answer (cabinetCheckTarget, answer);

    // Read before startIfIdle, so even a pass that ends at once shows up as a change.
    const auto before = finished->calls.load();
    thread->requestSoftwareUpdateCheck();
    thread->requestCabinetUpdateCheck();
    thread->startIfIdle();

    // Waits for both the listener call and the end of the thread: with before at 3, it leaves once
    // calls is 4 and the thread has stopped. No message loop runs here, so pending messages are
    // dispatched by hand, with a 1 ms sleep when there are none.
    while (finished->calls.load() == before || thread->isThreadRunning())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);

    // The same thread object serves every input, so it is reset here, after it has stopped.
    thread->reset();
    return 0;
}
