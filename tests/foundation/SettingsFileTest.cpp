/*
 * Exercises loading, saving and default values of the settings file on real files in a temporary
 * folder. The fixture builds a fresh folder tree and a set of defaults for every test, and each
 * call makes a new SettingsFile from the same two paths, so state passes between calls through the
 * disk alone. Loading starts from a copy of the defaults, which lets a test tell a value that was
 * read from one that was left as it was. The later tests cover failed writes, the move from the
 * older location and file permissions.
 */
#include "foundation/SettingsFile.h"
#include "foundation/SharedGlobals.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Owns the temporary tree; TearDown removes it with whatever a test has added.
class SettingsFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side from picking the same name.
        // This step only chooses the name; creating the subfolders below also creates the folder.
        const auto prefix = "settings-" + juce::String (getpid()) + "-";
        folder = kestrin::test::temporaryDataRoot().getNonexistentChildFile (prefix, "", false);
        pluginFolder = folder.getChildFile ("Kestrin Velmora");
        moduleFolder = folder.getChildFile ("module");
        presets = folder.getChildFile ("Presets");
        impulses = folder.getChildFile ("Impulses");
        // The folders must exist on disk, since load replaces a folder that is missing with its
        // default.
        for (const auto& f : { pluginFolder, moduleFolder, presets, impulses })
            f.createDirectory();

        defaults = SettingsFile::defaultValues (folder, juce::Rectangle<int> (0, 0, 1920, 1080));
        // Saving writes these globals as the three version attributes, which a later test reads
        // back as 444.
        giVersionMajor = giVersionMinor = giVersionRevision = 4;
    }

    void TearDown() override { folder.deleteRecursively(); }

    // The first path is the current place of the file, the second the legacy place next to the
    // module.
    SettingsFile settingsFile() const
    {
        return { pluginFolder.getChildFile (SettingsFile::fileName), moduleFolder.getChildFile (SettingsFile::fileName) };
    }

    juce::File file() const { return settingsFile().getFile(); }

    // Returns the defaults as changed by load; the optional pointer receives whether a file was
    // read.
    SettingsFile::Values loaded (bool* read = nullptr) const
    {
        auto values = defaults;
        const auto wasRead = settingsFile().load (values);
        if (read != nullptr)
            *read = wasRead;
        return values;
    }

    juce::File folder, pluginFolder, moduleFolder, presets, impulses;
    SettingsFile::Values defaults;
};

// Gives the permission bits alone, without the file type, or 0 if stat fails. A missing file
// therefore fails a check for a set bit but passes one for a cleared bit.
mode_t modeOf (const juce::File& f)
{
    struct stat info;
    return stat (f.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 0777 : 0;
}

// Compares field by field so that a failure names the field. A field added to Values has to be
// added here too, or the tests below won't notice it.
void expectSameValues (const SettingsFile::Values& actual, const SettingsFile::Values& expected, const char* what)
{
    EXPECT_EQ (actual.presetFolder, expected.presetFolder) << what;
    EXPECT_EQ (actual.userImpulseFolder, expected.userImpulseFolder) << what;
    EXPECT_EQ (actual.updateAlerts, expected.updateAlerts) << what;
    EXPECT_EQ (actual.convertQuilletAlerts, expected.convertQuilletAlerts) << what;
    EXPECT_EQ (actual.userIrOffset, expected.userIrOffset) << what;
    EXPECT_EQ (actual.guiScale, expected.guiScale) << what;
    EXPECT_EQ (actual.guiSizeIndex, expected.guiSizeIndex) << what;
    EXPECT_EQ (actual.quilletMode, expected.quilletMode) << what;
    EXPECT_EQ (actual.traceLevel, expected.traceLevel) << what;
}
}

TEST_F (SettingsFileTest, ReadsTheElementsOfATableOfFiles)
{
    // Differs from the default preset folder, so finding it in the result proves that the path
    // came from the file.
    const auto customPresets = folder.getChildFile ("My Presets");
    customPresets.createDirectory();

    struct Case
    {
        const char* what;
        const char* content;   // null: no file at all
        bool read;
        // Applied to a copy of the defaults; what it leaves alone must keep its default after
        // loading.
        std::function<void (SettingsFile::Values&)> change;
    };

    // QuilletMode behaves unlike the other elements: a parsed file without it turns the mode off,
    // while an element without its attribute leaves it on. Cases about something else therefore
    // include an empty QuilletMode to keep the default. When nothing can be parsed, the defaults
    // stay untouched, the mode included.
    const Case cases[] = {
        { "missing file", nullptr, false, [] (auto&) {} },
        { "unparsable file", "<Velmora><UpdateAlerts", false, [] (auto&) {} },
        { "empty root: no QuilletMode switches the mode off", "<Velmora/>", true, [] (auto& v) { v.quilletMode = false; } },
        { "every element",
          "<Velmora Version='4' SubVersion='4' SubSubVersion='4'><PresetFolder Path='@PRESETS@'/>"
          "<UserImpulses Path='@IMPULSES@'/><UpdateAlerts Value='0'/><ConvertQuilletAlerts Value='yes'/>"
          "<UserIROffet value='2'/><GUISize value='1'/><QuilletMode value='1'/><CreateTrace Value='3'/></Velmora>",
          true,
          [&] (auto& v)
          {
              // The impulse folder is not listed here because the path in the file equals its
              // default.
              v.presetFolder = customPresets;
              v.updateAlerts = false;
              v.convertQuilletAlerts = true;
              v.userIrOffset = 2;
              v.guiScale = 1.0f;
              v.guiSizeIndex = 2;
              v.traceLevel = 3;
          } },
        { "element names in any case",
          "<other><updatealerts Value='0'/><GUISIZE value='0.5'/><quilletmode value='0'/><createtrace Value='1'/></other>",
          true,
          [] (auto& v)
          {
              v.updateAlerts = false;
              v.guiScale = 0.5f;
              v.guiSizeIndex = 0;
              v.quilletMode = false;
              v.traceLevel = 1;
          } },
        { "attribute names are case-sensitive: missing ones take their defaults",
          "<Velmora><UpdateAlerts value='1'/><UserIROffet Value='3'/><GUISize Value='1'/><QuilletMode Value='0'/>"
          "<CreateTrace value='2'/></Velmora>",
          true,
          [] (auto& v)
          {
              // An element without its attribute is not the same as no element: UpdateAlerts is on
              // by default, but becomes false when its Value is missing.
              v.updateAlerts = false;
              v.userIrOffset = 1;
              v.guiScale = 0.5f;
              v.guiSizeIndex = 0;
          } },
        { "GUISize 0.6 becomes the smallest size", "<Velmora><GUISize value='0.6'/><QuilletMode/></Velmora>", true,
          [] (auto& v) { v.guiScale = 0.5f; v.guiSizeIndex = 0; } },
        { "GUISize text becomes the smallest size", "<Velmora><GUISize value='big'/><QuilletMode/></Velmora>", true,
          [] (auto& v) { v.guiScale = 0.5f; v.guiSizeIndex = 0; } },
        { "GUISize 0.75", "<Velmora><GUISize value=' 0.75'/><QuilletMode value='true'/></Velmora>", true,
          [] (auto& v) { v.guiScale = 0.75f; v.guiSizeIndex = 1; } },
        { "folders that do not exist fall back to the defaults",
          "<Velmora><PresetFolder Path='@MISSING@'/><UserImpulses Path='relative'/><QuilletMode/></Velmora>", true,
          [] (auto&) {} },
        { "numbers read the framework's way",
          "<Velmora><UserIROffet value=' -4x'/><CreateTrace Value='none'/><ConvertQuilletAlerts Value=' T'/>"
          "<QuilletMode value='no'/></Velmora>",
          true,
          [] (auto& v)
          {
              // Leading spaces are skipped and reading stops at the first character that isn't
              // part of the number, so ' -4x' gives -4 and 'none' gives 0. A boolean is judged by
              // its first letter, which makes ' T' true and 'no' false.
              v.userIrOffset = -4;
              v.traceLevel = 0;
              v.convertQuilletAlerts = true;
              v.quilletMode = false;
          } },
    };

    for (const auto& c : cases)
    {
        // Removes the previous case's file, which the case without content would otherwise read.
        file().deleteFile();

        // The folder's name is known only at run time, so the XML carries placeholders for the
        // paths.
        if (c.content != nullptr)
            file().replaceWithText (juce::String (c.content)
                                        .replace ("@PRESETS@", customPresets.getFullPathName())
                                        .replace ("@IMPULSES@", impulses.getFullPathName())
                                        .replace ("@MISSING@", folder.getChildFile ("gone").getFullPathName()));

        auto expected = defaults;
        c.change (expected);
        bool read = false;
        const auto values = loaded (&read);

        EXPECT_EQ (read, c.read) << c.what;
        // Also compared when nothing was read, since a failed load must not leave half-changed
        // values.
        expectSameValues (values, expected, c.what);
    }
}

TEST_F (SettingsFileTest, WritesEveryElementInOrder)
{
    auto values = defaults;
    // This folder doesn't exist, so save must leave out the UserImpulses element.
    values.userImpulseFolder = folder.getChildFile ("deleted");
    values.updateAlerts = false;
    values.convertQuilletAlerts = true;
    values.userIrOffset = 0;
    values.guiScale = 1.0f;
    values.guiSizeIndex = 2;
    values.quilletMode = false;
    // Set to a nonzero level to show that save does not write it: no CreateTrace element is
    // expected below.
    values.traceLevel = 3;

    ASSERT_TRUE (settingsFile().save (values));

    const auto text = file().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << text;
    EXPECT_FALSE (text.contains ("DOCTYPE"));

    const auto root = juce::parseXML (text);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Velmora");
    EXPECT_EQ (root->getStringAttribute ("Version") + root->getStringAttribute ("SubVersion")
                   + root->getStringAttribute ("SubSubVersion"), "444");

    // The mix of Value and value has to stay as it is, because load matches attribute names by
    // case and would miss a renamed one.
    const std::vector<std::tuple<const char*, const char*, juce::String>> expected = {
        { "PresetFolder", "Path", presets.getFullPathName() },
        { "UpdateAlerts", "Value", "0" },
        { "ConvertQuilletAlerts", "Value", "1" },
        { "UserIROffet", "value", "0" },
        { "GUISize", "value", "1" },
        { "QuilletMode", "value", "0" },
    };

    // Stops before the loop can index a missing child, and catches an extra element such as
    // UserImpulses.
    ASSERT_EQ (root->getNumChildElements(), static_cast<int> (expected.size()));
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto* child = root->getChildElement (static_cast<int> (i));
        const auto& [name, attribute, value] = expected[i];
        EXPECT_EQ (child->getTagName(), name);
        EXPECT_EQ (child->getNumAttributes(), 1);
        EXPECT_EQ (child->getStringAttribute (attribute), value) << name;
    }
}

TEST_F (SettingsFileTest, SavedValuesLoadAgain)
{
    for (const auto scale : { 0.5f, 0.75f, 1.0f })
    {
        auto values = SettingsFile::defaultValues (folder, std::nullopt);
        values.guiScale = scale;
        // Comparing floats for equality is exact here, as 0.5, 0.75 and 1.0 all have exact binary
        // forms.
        values.guiSizeIndex = scale == 0.5f ? 0 : (scale == 0.75f ? 1 : 2);
        values.userIrOffset = 3;
        // Switches the mode off for one of the scales, so both states make the round trip.
        values.quilletMode = scale != 1.0f;
        ASSERT_TRUE (settingsFile().save (values));

        auto expected = values;
        // The trace level isn't saved, so it must come back as 0.
        expected.traceLevel = 0;
        expectSameValues (loaded(), expected, "round trip");
    }
}

TEST_F (SettingsFileTest, ASaveThatFailsHalfwayLeavesTheOldFile)
{
    ASSERT_TRUE (settingsFile().save (defaults));
    // The reference for the check that a failed save changes nothing.
    const auto before = file().loadFileAsString();

    // Let the process write only a part of the new file.
    rlimit previous {};
    getrlimit (RLIMIT_FSIZE, &previous);
    // By default SIGXFSZ ends the process when a write passes the size limit. With the signal
    // ignored, the write fails with an error that save can report.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit limit = previous;
    // 64 bytes hold the XML declaration and little more, so the write breaks off partway. Lowering
    // just the soft limit lets it be raised again without privileges.
    limit.rlim_cur = 64;
    setrlimit (RLIMIT_FSIZE, &limit);

    auto changed = defaults;
    changed.updateAlerts = false;
    const auto saved = settingsFile().save (changed);

    // Restored before the first check, because the limit applies to the whole process and would
    // also cut the test runner's own output files.
    setrlimit (RLIMIT_FSIZE, &previous);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (saved);
    EXPECT_EQ (file().loadFileAsString(), before);
    // One file means that no partly written temporary file stays behind.
    EXPECT_EQ (pluginFolder.getNumberOfChildFiles (juce::File::findFiles), 1);
}

TEST_F (SettingsFileTest, LegacyFileMovesOnlyWhenTheNewPlaceIsEmpty)
{
    const auto legacy = moduleFolder.getChildFile (SettingsFile::fileName);
    // At this point only the legacy place has a file, so load must move it and read the 7.
    legacy.replaceWithText ("<Velmora><UserIROffet value='7'/></Velmora>");

    EXPECT_EQ (loaded().userIrOffset, 7);
    EXPECT_FALSE (legacy.exists());
    EXPECT_TRUE (file().existsAsFile());

    // Now both places have a file: the one in the new place wins, and the legacy file with the 9
    // must be neither read nor removed.
    legacy.replaceWithText ("<Velmora><UserIROffet value='9'/></Velmora>");
    EXPECT_EQ (loaded().userIrOffset, 7);
    EXPECT_TRUE (legacy.existsAsFile());
}

TEST_F (SettingsFileTest, ReadOnlyFileBecomesWritableAtLoadAndSave)
{
    ASSERT_TRUE (settingsFile().save (defaults));

    chmod (file().getFullPathName().toRawUTF8(), 0444);
    // The values don't matter here; the call is made for its effect on the file's mode.
    loaded();
    EXPECT_NE (modeOf (file()) & S_IWUSR, 0u);

    chmod (file().getFullPathName().toRawUTF8(), 0444);
    ASSERT_TRUE (settingsFile().save (defaults));
    EXPECT_NE (modeOf (file()) & S_IWUSR, 0u);
    // Making the file writable for its owner must not open it to other users.
    EXPECT_EQ (modeOf (file()) & S_IWOTH, 0u);
}

TEST (SettingsFileDefaults, EditorSizeFitsTheMainDisplay)
{
    // The larger default needs at least 1660 by 950: a width of 1659 or a height of 949 falls back
    // to 0.5. The area's position doesn't count, and even 2560 by 1400 doesn't select 1.0. Without
    // a display the smallest size is used.
    const struct
    {
        std::optional<juce::Rectangle<int>> area;
        float scale;
        int index;
    } cases[] = {
        { std::nullopt, 0.5f, 0 },
        { juce::Rectangle<int> (0, 0, 1659, 1200), 0.5f, 0 },
        { juce::Rectangle<int> (0, 0, 1920, 949), 0.5f, 0 },
        { juce::Rectangle<int> (0, 0, 1660, 950), 0.75f, 1 },
        { juce::Rectangle<int> (100, 50, 2560, 1400), 0.75f, 1 },
    };

    // The test doesn't create this folder; the defaults are expected to be plain child paths of
    // it.
    const juce::File maker ("/tmp/maker");
    for (const auto& c : cases)
    {
        const auto values = SettingsFile::defaultValues (maker, c.area);
        EXPECT_EQ (values.guiScale, c.scale);
        EXPECT_EQ (values.guiSizeIndex, c.index);
        EXPECT_EQ (values.presetFolder, maker.getChildFile ("Presets"));
        EXPECT_EQ (values.userImpulseFolder, maker.getChildFile ("Impulses"));
        EXPECT_TRUE (values.updateAlerts);
        EXPECT_FALSE (values.convertQuilletAlerts);
        EXPECT_EQ (values.userIrOffset, 1);
        EXPECT_TRUE (values.quilletMode);
    }
}
