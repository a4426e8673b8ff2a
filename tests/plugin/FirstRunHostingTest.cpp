/*
 * Puts the plug-in into a first run, without settings, once without and once with the default
 * folders on disk, and reads back the paths it writes to its settings file. A path is expected
 * only for a folder that exists.
 */
#include "plugin/PluginFixture.h"

#include "support/TestEnvironment.h"

namespace
{
juce::File makerFolder()
{
    return kestrin::test::temporaryDataRoot().getChildFile ("Marbelle Audio Engineering");
}

juce::File settingsFile()
{
    return makerFolder().getChildFile ("Kestrin Velmora").getChildFile ("Kestrin Velmora.cfg");
}

juce::String savedFolder (const char* element)
{
    const auto root = juce::parseXML (settingsFile());
    const auto* child = root != nullptr ? root->getChildByName (element) : nullptr;
    // An unreadable file, an absent element and an empty path all give an empty string, so the
    // test asserts first that the file exists.
    return child != nullptr ? child->getStringAttribute ("Path") : juce::String();
}
}

TEST_F (PluginTest, AFirstRunHoldsAndSavesTheDefaultFolders)
{
    const auto presets = makerFolder().getChildFile ("Presets");
    const auto impulses = makerFolder().getChildFile ("Impulses");

    for (const bool foldersExist : { false, true })
    {
        // The loaded object is released before its settings and folders go, so the reload below
        // starts without them.
        loaded.reset();
        kestrin::test::removePluginSettings();
        presets.deleteRecursively();
        impulses.deleteRecursively();

        if (foldersExist)
        {
            ASSERT_TRUE (presets.createDirectory());
            ASSERT_TRUE (impulses.createDirectory());
        }

        reload (defaultRate);
        ASSERT_TRUE (settingsFile().existsAsFile()) << "folders exist: " << foldersExist;
        EXPECT_EQ (savedFolder ("PresetFolder"), foldersExist ? presets.getFullPathName() : juce::String());
        EXPECT_EQ (savedFolder ("UserImpulses"), foldersExist ? impulses.getFullPathName() : juce::String());
    }

    presets.deleteRecursively();
    impulses.deleteRecursively();
}
