#include "plugin/PluginFixture.h"

#include "foundation/ScopedEnvironment.h"
#include "library/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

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

int countOf (const juce::StringArray& lines, const juce::String& text)
{
    int count = 0;

    for (const auto& line : lines)
        count += line.contains (text) ? 1 : 0;

    return count;
}

}

// Loading may create and release plug-in objects before the one that stays;
// each first object of the process reads the library anew, so every finished
// read that finds the cabinet missing asks the store once.
TEST_F (PluginTest, EveryLibraryReadWithAMissingCabinetAsksTheStoreOnce)
{
    const auto cabinets = kestrin::test::temporaryDataRoot().getChildFile ("Marbelle Audio Engineering/Cabinets");

    for (const bool missing : { true, false })
    {
        SCOPED_TRACE (missing ? "missing" : "none missing");
        kestrin::test::LoopbackHttpServer server;
        server.answer (cabinetCheckTarget, kestrin::test::LoopbackHttpServer::text ("<marbelle/>"));
        const kestrin::test::ScopedEnvironment store ("KESTRIN_STORE_SERVER", server.base().toRawUTF8());

        if (missing)
            writeMissingCabinet (cabinets, "Hosted Missing");

        loaded.reset();
        pluginLogFile().deleteFile();
        reload (defaultRate);

        const auto end = juce::Time::getMillisecondCounter() + 5000;
        const auto checks = [&server] { return countOf (server.requestLines(), "os=win"); };
        // Finished library reads: one log line for each plug-in object that heard one.
        const auto finishedReads = [] { return countOf (juce::StringArray::fromLines (readPluginLog()), "Cbl Status"); };

        while ((finishedReads() == 0 || (missing && checks() == 0)) && juce::Time::getMillisecondCounter() < end)
            kestrin::host::PluginHost::pumpMessages (20);

        kestrin::host::PluginHost::pumpMessages (100);
        ASSERT_GT (finishedReads(), 0);

        if (missing)
        {
            EXPECT_GE (checks(), 1);
            EXPECT_LE (checks(), finishedReads()) << server.requestLines().joinIntoString ("\n");
        }
        else
        {
            EXPECT_EQ (checks(), 0);
        }

        loaded.reset();
        cabinets.deleteRecursively();
    }
}
