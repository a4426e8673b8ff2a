#pragma once

#include "foundation/ScopedEnvironment.h"
#include "foundation/SharedGlobals.h"
#include "library/DownloadUpdateThread.h"
#include "library/LibraryFixtures.h"
#include "library/LoopbackHttpServer.h"
#include "library/StoreServers.h"

#include <optional>

namespace kestrin::test
{
/** An update thread of the test's own and the store services on a loopback server: the
    plug-in's version 4.4.4, the server's address, its service list and the shared cabinet
    folder set for the test, downloads and revealed files kept in a temporary folder. */
struct UpdateServiceSetup
{
    static constexpr const char* softwareCheckTarget
        = "/modules/mbVovozezi/update.php?device=vlm&ver=4.4.4&login&format=marbelle-suite";
    static constexpr const char* cabinetCheckTarget = "/modules/mbVovozezi/update.php?device=vlm&ver=4.4.4&login&os=win";
    static constexpr const char* serviceListTarget = "/modules/mbVovozezi/api.php?opt=services";

    /** Points the globals and the thread at the test's server and folder. */
    void startServices()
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
        server.answer (serviceListTarget,
                       LoopbackHttpServer::text ("<x><servers><s type=\"cabinet-info\">https://i.example.com/</s><s type=\"license-cabinet\">"
                                                 + server.base()
                                                 + "cabs/</s><s type=\"preview-cabinet\">https://p.example.com/</s></servers></x>"));
        storeServer.emplace (storeServerVariable, server.base().toRawUTF8());
        StoreServers::create();
    }

    /** Stops the thread and gives the globals back. */
    void stopServices()
    {
        thread.stop();
        StoreServers::destroy();
        setServerUrl (oldServer);
        gModulesUrl.set (oldModules);
        gSharedCabinetsFolder.set (oldCabinets);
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
    juce::String oldServer, oldModules, oldCabinets;
    std::optional<ScopedEnvironment> storeServer;
};
}
