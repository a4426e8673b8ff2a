/*
 * Checks where StoreServers gets its license server address: from a configuration file, or from
 * the service list of a store server when the file gives no servers element. Each test writes
 * StoreConfig.xml into a temporary folder, sets canned answers on a loopback server, asks for the
 * address and then compares the recorded request lines. Those lines show whether the network was
 * used and how often. The last test goes through the environment variable and the global instance
 * instead, which it has to destroy again.
 */
#include "library/StoreServers.h"

#include "foundation/ScopedEnvironment.h"
#include "foundation/SharedGlobals.h"
#include "foundation/TraceLog.h"
#include "library/LibraryFixtures.h"
#include "library/LoopbackHttpServer.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
constexpr const char* serviceListTarget = "/modules/mbVovozezi/api.php?opt=services";
constexpr const char* serviceListLine = "GET /modules/mbVovozezi/api.php?opt=services HTTP/1.1";

juce::String serversXml (const juce::String& tag, const juce::String& licenseType, const juce::String& licenseAddress)
{
    return "<config><" + tag + ">"
           + "<a type=\"cabinet-info\">https://info.example.com/</a>"
           + "<b type=\"" + licenseType + "\">\n  https://license.example.com/<i>cabs</i>/ \n</b>"
           + "<c type=\"license-cabinet\">https://second.example.com/</c>"
           + "<d type=\"preview-cabinet\">" + licenseAddress + "</d>"
           + "</" + tag + "></config>";
}

class StoreServersTest : public testing::Test
{
protected:
    StoreServers makeServers() { return StoreServers (folder / "StoreConfig.xml", server.base()); }

    void writeConfig (const juce::String& text) { (folder / "StoreConfig.xml").replaceWithText (text); }

    TemporaryFolder folder;
    LoopbackHttpServer server;
};
}

TEST_F (StoreServersTest, ConfigurationFileWithAllThreeServersIsUsedWithoutAskingTheServer)
{
    writeConfig (serversXml ("servers", "license-cabinet", "https://preview.example.com/"));
    // The trace log may already hold text from earlier tests, so only what is added after this
    // point is searched.
    const auto since = getTraceLogText().length();
    auto servers = makeServers();

    EXPECT_EQ (servers.getLicenseCabinetServer(), "https://license.example.com/cabs/");
    EXPECT_TRUE (servers.isLoaded());
    EXPECT_TRUE (getTraceLogText().substring (since).contains ("   Custom Store server configuration used"));

    // The file now has an empty list, yet the address stays: a complete configuration is not read
    // again.
    writeConfig ("<config><servers/></config>");
    EXPECT_EQ (servers.getLicenseCabinetServer(), "https://license.example.com/cabs/");
    EXPECT_TRUE (server.requestLines().isEmpty());
}

TEST_F (StoreServersTest, TagNamesIgnoreCaseButTypesDoNot)
{
    writeConfig (serversXml ("SerVers", "License-Cabinet", "https://preview.example.com/"));
    auto servers = makeServers();

    // "License-Cabinet" does not count as the license type, so the address comes from the second
    // entry. The mixed-case "SerVers" tag is still accepted.
    EXPECT_EQ (servers.getLicenseCabinetServer(), "https://second.example.com/");
    EXPECT_TRUE (servers.isLoaded());
}

TEST_F (StoreServersTest, IncompleteConfigurationsStayUnloadedAndAreReadAgain)
{
    const struct
    {
        juce::String xml;
        juce::String license;
    } cases[] = {
        { serversXml ("servers", "license-cabinet", "  "), "https://license.example.com/cabs/" },
        { "<config><servers><a type=\"license-cabinet\">https://x.example.com/</a></servers></config>", {} },
    };

    for (const auto& c : cases)
    {
        writeConfig (c.xml);
        auto servers = makeServers();

        EXPECT_EQ (servers.getLicenseCabinetServer(), c.license) << c.xml;
        EXPECT_FALSE (servers.isLoaded()) << c.xml;

        // The same object has to pick up the completed file on its next call, which shows that an
        // incomplete result is not kept.
        writeConfig (serversXml ("servers", "license-cabinet", "https://preview.example.com/"));
        EXPECT_EQ (servers.getLicenseCabinetServer(), "https://license.example.com/cabs/") << c.xml;
        EXPECT_TRUE (servers.isLoaded()) << c.xml;
    }

    // A servers element in the file, even an incomplete one, keeps the service list from being
    // asked.
    EXPECT_TRUE (server.requestLines().isEmpty());
}

TEST_F (StoreServersTest, WithoutUsableServersInTheFileTheServiceListIsAsked)
{
    server.answer (serviceListTarget, LoopbackHttpServer::text (serversXml ("servers", "license-cabinet", "https://p.example.com/")));

    // The three cases are no file, a file without a servers element and XML that breaks off. Each
    // pass makes a new object that sends one request, hence three lines at the end.
    for (const auto* config : { "", "<config><store-server>https://own.example.com/</store-server></config>", "<config><servers" })
    {
        (folder / "StoreConfig.xml").deleteFile();

        if (*config != 0)
            writeConfig (config);

        auto servers = makeServers();
        EXPECT_EQ (servers.getLicenseCabinetServer(), "https://license.example.com/cabs/") << config;
        EXPECT_TRUE (servers.isLoaded()) << config;
    }

    EXPECT_EQ (server.requestLines(), juce::StringArray ({ serviceListLine, serviceListLine, serviceListLine }));
}

TEST_F (StoreServersTest, AFailedServiceListLeavesTheListUnloadedAndIsAskedAgain)
{
    using Form = LoopbackHttpServer::Form;
    // The 404 carries a complete list, so the status alone has to make it fail. The truncated
    // answer announces the whole list and closes after half of it.
    const LoopbackHttpServer::Answer answers[] = {
        LoopbackHttpServer::text (serversXml ("servers", "license-cabinet", "https://p.example.com/"), 404),
        LoopbackHttpServer::text ({}),
        LoopbackHttpServer::text ("not xml at all"),
        LoopbackHttpServer::text ("<config><other/></config>"),
        LoopbackHttpServer::text (serversXml ("servers", "license-cabinet", "https://p.example.com/"), 200, Form::truncated),
    };

    for (const auto& answer : answers)
    {
        LoopbackHttpServer failing;
        failing.answer (serviceListTarget, answer);
        StoreServers servers (folder / "none.xml", failing.base());

        // Asked twice on purpose: a failure is not remembered, so each call sends its own request
        // and two lines are expected.
        EXPECT_EQ (servers.getLicenseCabinetServer(), juce::String());
        EXPECT_EQ (servers.getLicenseCabinetServer(), juce::String());
        EXPECT_FALSE (servers.isLoaded());
        EXPECT_EQ (failing.requestLines(), juce::StringArray ({ serviceListLine, serviceListLine }));
    }
}

TEST_F (StoreServersTest, TheEnvironmentVariableReplacesTheDefaultStoreServer)
{
    {
        ScopedEnvironment variable (storeServerVariable, nullptr);
        EXPECT_EQ (defaultStoreServer(), defaultServerUrl);
    }

    // The address is passed without its final slash, and defaultStoreServer() has to add it. The
    // first variable guard ended with its block, so the two do not overlap.
    ScopedEnvironment variable (storeServerVariable, server.base().dropLastCharacters (1).toRawUTF8());
    EXPECT_EQ (defaultStoreServer(), server.base());

    server.answer (serviceListTarget, LoopbackHttpServer::text (serversXml ("servers", "license-cabinet", "https://p.example.com/")));
    StoreServers::create();
    EXPECT_EQ (StoreServers::getInstance()->getLicenseCabinetServer(), "https://license.example.com/cabs/");
    // The instance is global, so leaving it alive would carry this server's address into later
    // tests.
    StoreServers::destroy();
    EXPECT_EQ (StoreServers::getInstance(), nullptr);
}
