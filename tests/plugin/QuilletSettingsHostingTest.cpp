/*
 * Checks that restoring a project also stores its Quillet mode in the settings file, where the
 * next new instance picks it up. The test moves between both modes, so that neither result can
 * come from the default.
 */
#include "plugin/PluginFixture.h"

#include "support/TestEnvironment.h"

namespace
{
constexpr int quilletModeIndex = 2;

juce::File settingsFile()
{
    return kestrin::test::temporaryDataRoot().getChildFile ("Marbelle Audio Engineering/Kestrin Velmora/Kestrin Velmora.cfg");
}

juce::String savedQuilletMode()
{
    // A file that is missing or does not parse gives "(none)", as does a missing element, which no
    // stored mode can be mistaken for.
    const auto settings = juce::parseXML (settingsFile());
    const auto* mode = settings != nullptr ? settings->getChildByName ("QuilletMode") : nullptr;
    return mode != nullptr ? mode->getStringAttribute ("value") : juce::String ("(none)");
}
}

TEST_F (PluginTest, ARestoredQuilletProjectOpensTheNextNewObjectInQuilletMode)
{
    // SetUp() has already loaded an instance, so the settings are removed and a new one is loaded
    // without them.
    kestrin::test::removePluginSettings();
    reload (defaultRate);
    ASSERT_FLOAT_EQ (host().value (quilletModeIndex), 1.0f) << "without settings a new object opens in Quillet mode";
    const auto quilletProject = host().saveState();

    settingsFile().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Velmora><QuilletMode value=\"0\"/></Velmora>");
    reload (defaultRate);
    ASSERT_FLOAT_EQ (host().value (quilletModeIndex), 0.0f);

    ASSERT_TRUE (host().restoreState (quilletProject));
    kestrin::host::PluginHost::pumpMessages (150);
    EXPECT_FLOAT_EQ (host().value (quilletModeIndex), 1.0f);
    EXPECT_EQ (savedQuilletMode(), "1");

    reload (defaultRate);
    EXPECT_FLOAT_EQ (host().value (quilletModeIndex), 1.0f) << "the next object opens in the mode of the project last loaded";
    kestrin::test::removePluginSettings();
}
