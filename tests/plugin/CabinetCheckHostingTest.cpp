#include "plugin/PluginFixture.h"

#include "foundation/ScopedEnvironment.h"
#include "support/TestEnvironment.h"
#include "library/LoopbackHttpServer.h"

namespace
{
constexpr const char* cabinetCheckTarget = "/modules/mbVovozezi/update.php?device=vlm&ver=4.4.4&login&os=win";

/** A cabinet description (a zlib stream of XML) without its data file. */
void writeMissingCabinet (const juce::File& folder, const juce::String& name)
{
    juce::MemoryOutputStream compressed;
    {
        juce::GZIPCompressorOutputStream zlib (compressed, 6, 0);
        zlib << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Cabinet Version=\"2\" Size=\"4\" Instrument=\"0\"/>";
    }
    folder.createDirectory();
    folder.getChildFile (name + ".mbcab").replaceWithData (compressed.getData(), compressed.getDataSize());
}

int cabinetChecks (const kestrin::test::LoopbackHttpServer& server)
{
    int count = 0;

    for (const auto& line : server.requestLines())
        count += line.contains ("os=win") ? 1 : 0;

    return count;
}
}

TEST_F (PluginTest, ANewObjectChecksTheStoreForItsMissingCabinetOnce)
{
    kestrin::test::LoopbackHttpServer server;
    server.answer (cabinetCheckTarget, kestrin::test::LoopbackHttpServer::text ("<marbelle/>"));
    const kestrin::test::ScopedEnvironment store ("KESTRIN_STORE_SERVER", server.base().toRawUTF8());
    const auto cabinets = kestrin::test::temporaryDataRoot().getChildFile ("Marbelle Audio Engineering/Cabinets");
    writeMissingCabinet (cabinets, "Hosted Missing");

    reload (defaultRate);
    const auto end = juce::Time::getMillisecondCounter() + 5000;

    while (cabinetChecks (server) == 0 && juce::Time::getMillisecondCounter() < end)
        kestrin::host::PluginHost::pumpMessages (20);

    kestrin::host::PluginHost::pumpMessages (100);
    EXPECT_EQ (cabinetChecks (server), 1);

    loaded.reset();
    cabinets.deleteRecursively();
}
