#pragma once

#include "foundation/ScopedEnvironment.h"
#include "foundation/SharedGlobals.h"
#include "foundation/Utilities.h"
#include "library/DownloadUpdateThread.h"
#include "library/LibraryFixtures.h"
#include "library/LoopbackHttpServer.h"
#include "library/StoreServers.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <optional>

namespace kestrin::test
{
/** An update thread of the test's own talking to a loopback server, with downloads and
    revealed files kept in a temporary folder. */
class UpdateServiceFixture : public testing::Test, public DownloadUpdateThread::Listener
{
protected:
    static constexpr const char* softwareCheckTarget
        = "/modules/mbVovozezi/update.php?device=vlm&ver=4.4.4&login&format=marbelle-suite";
    static constexpr const char* cabinetCheckTarget = "/modules/mbVovozezi/update.php?device=vlm&ver=4.4.4&login&os=win";

    void SetUp() override
    {
        oldServer = gServerUrl.get();
        oldModules = gModulesUrl.get();
        oldCabinets = gSharedCabinetsFolder.get();
        setServerUrl (server.base());
        gSharedCabinetsFolder.set ((folder / "Cabinets").getFullPathName());
        giVersionMajor = 4;
        giVersionMinor = 4;
        giVersionRevision = 4;
        thread.setDownloadsFolder (folder / "Downloads");
        thread.setRevealFile ([this] (const juce::File& file) { revealed.add (file.getFullPathName()); });
        HttpFetcher::Limits limits;
        limits.readTimeoutMs = 2000;
        thread.setRequestLimits (limits);
        thread.addListener (this);
        server.answer ("/modules/mbVovozezi/api.php?opt=services",
                       LoopbackHttpServer::text ("<x><servers><s type=\"cabinet-info\">https://i.example.com/</s><s type=\"license-cabinet\">"
                                                 + server.base()
                                                 + "cabs/</s><s type=\"preview-cabinet\">https://p.example.com/</s></servers></x>"));
        storeServer.emplace (storeServerVariable, server.base().toRawUTF8());
        StoreServers::create();
    }

    void TearDown() override
    {
        thread.removeListener (this);
        thread.stop();
        StoreServers::destroy();
        setServerUrl (oldServer);
        gModulesUrl.set (oldModules);
        gSharedCabinetsFolder.set (oldCabinets);
    }

    void downloadUpdateThreadFinished() override { ++passes; }

    /** Starts the thread and waits for the end of its pass. */
    void runJobs()
    {
        const auto before = passes;
        thread.startIfIdle();
        ASSERT_TRUE (dispatchMessagesUntil ([&] { return passes > before && ! thread.isThreadRunning(); }));
    }

    /** Offers version 4.5 with an installer at the server's path. */
    void offerUpdate (const juce::String& installerPath, const juce::String& installerBytes)
    {
        server.answer (softwareCheckTarget,
                       LoopbackHttpServer::text ("<marbelle-updates><Software-Updates><update product=\"vlm\" name=\"Kestrin Velmora 4.5\" "
                                                 "version=\"4.5.0\"><change-log>Faster.</change-log><downloads><download "
                                                 "platform=\"Win64\" runtime=\"vst3\"><url>"
                                                 + server.base() + installerPath.substring (1) + "</url><md5>"
                                                 + md5HexOfText (installerBytes) + "</md5></download></downloads></update>"
                                                   "</Software-Updates></marbelle-updates>"));
    }

    /** The update thread's checksum text of a package: the sums A and B modulo 256. */
    static juce::String checksumText (const juce::String& bytes)
    {
        unsigned a = 0, b = 0;

        for (auto c : bytes.toStdString())
        {
            a = (a + static_cast<unsigned char> (c)) & 0xff;
            b = (b + a) & 0xff;
        }

        return juce::String::toHexString ((int) a) + ";" + juce::String::toHexString ((int) b);
    }

    TemporaryFolder folder;
    LoopbackHttpServer server;
    DownloadUpdateThread thread;
    juce::StringArray revealed;
    int passes = 0;
    juce::String oldServer, oldModules, oldCabinets;
    std::optional<ScopedEnvironment> storeServer;
};
}
