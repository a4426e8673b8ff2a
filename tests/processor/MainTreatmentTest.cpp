/*
 * Runs MainTreatment against a fake host to check how presets are captured, saved, loaded and
 * compared. A test sets the host's public members or writes a preset file, calls the manager, then
 * reads what the manager left in the host. The host also asserts during the calls that processing
 * is suspended while parameters or the instance count are written. Choosers do not answer at once:
 * the host keeps the callback, and the test delivers the answer later through choose(). Binary
 * legacy files are built byte by byte in the tests.
 */
#include <gtest/gtest.h>

#include "processor/MainTreatment.h"
#include "support/TemporaryFolder.h"

using kestrin::test::TemporaryFolder;

namespace
{
// Instance 0 uses the row number itself as index. For later instances the row must be
// numGlobalRows or above, because the global rows exist once: row 0 of instance 1 would hit row
// numLineRows of instance 0.
int hostIndex (int instance, int row)
{
    return numLineRows * instance + row;
}

/** A processor stand-in that keeps what the preset manager writes and checks the guards. */
class FakeHost : public PresetHost
{
public:
    // One recorded cabinet load; the list keeps call order, so tests can match entry i to the i-th
    // load.
    struct LoadedCabinet
    {
        int instance;
        juce::String reference;
        bool isCabinet;
    };

    FakeHost()
    {
        // Reverses hostIndex() to find the default: the global rows come first, then the line rows
        // repeat per instance. Index numGlobalRows + numLineRows, for example, wraps back to row
        // numGlobalRows, now for instance 1.
        for (int index = 0; index < numHostParameters; ++index)
            values[(size_t) index] = parameterInfos[(size_t) (index < numGlobalRows ? index : (index - numGlobalRows) % numLineRows + numGlobalRows)].normalisedDefault;
    }

    float getHostValue (int index) const override { return values[(size_t) index]; }
    int getNumInstances() const override { return instances; }
    bool isPowerAmpLinked() const override { return powerAmpLinked; }
    bool isPairLinked (int pair) const override { return pairLinks[(size_t) pair]; }
    CabinetSelection getInstanceCabinet (int instance) const override { return cabinets[(size_t) instance]; }
    CabinetEntry getFirstLibraryCabinet() const override { return libraryCabinet; }
    CabinetEntry getFirstUserImpulse (int instance) const override { return { "impulse " + juce::String (instance), "/ir/" + juce::String (instance) + ".wav" }; }

    // The count is clamped to 1..maxInstances, so a request for 0 leaves one instance.
    void setNumInstances (int count, bool) override
    {
        EXPECT_TRUE (suspended);
        instances = juce::jlimit (1, maxInstances, count);
    }

    // Counts the writes as well as storing them, so a test can prove that a refused file touched
    // no parameter, even one rewritten with its old value.
    void setHostParameter (int index, float value) override
    {
        EXPECT_TRUE (suspended) << "written while the audio runs";
        values[(size_t) index] = value;
        ++writes;
    }

    void setPairLinked (int pair, bool linked) override { pairLinks[(size_t) pair] = linked; }
    void setPowerAmpLinked (bool linked, bool) override { powerAmpLinked = linked; }
    void setQuilletMode (bool quillet, bool) override { quilletMode = quillet; }
    void setImpulseUpdatesSuspended (int, bool isSuspended) override { impulseUpdatesSuspended = isSuspended; }

    // Returns a readable marker instead of searching the disk. A reference such as "cabinet:Box|"
    // shows that the manager looked up a cabinet named Box and passed an empty path, while a
    // reference without the prefix did not come through this lookup.
    juce::String findCabinetFile (bool userImpulse, const juce::String& name, const juce::String& path) override
    {
        return (userImpulse ? "impulse:" : "cabinet:") + name + "|" + path;
    }

    // Instance 0 may load while impulse updates run; the other instances must find them suspended.
    void loadInstanceCabinet (int instance, const juce::String& reference, bool isCabinet) override
    {
        EXPECT_TRUE (impulseUpdatesSuspended || instance == 0);
        loaded.push_back ({ instance, reference, isCabinet });
    }

    bool isProcessingSuspended() const override { return suspended; }
    void setProcessingSuspended (bool isSuspended) override { suspended = isSuspended; }
    bool isRestoring() const override { return restoring; }
    void setRestoring (bool isRestoring) override { restoring = isRestoring; }

    void showPresetWarning (const juce::String& title, const juce::String& text) override { warnings.add (title + ": " + text); }

    // Title and pattern are joined with a space so that one string comparison covers both. The
    // callback waits in pendingChoice until choose() is called.
    void launchSaveChooser (const juce::String& title, const juce::File& start, const juce::String& pattern, FileChosen onChosen) override
    {
        chooserTitle = title + " " + pattern;
        chooserStart = start;
        pendingChoice = std::move (onChosen);
    }

    void launchFolderChooser (const juce::String& title, const juce::File& start, FileChosen onChosen) override
    {
        chooserTitle = title;
        chooserStart = start;
        pendingChoice = std::move (onChosen);
    }

    // Plays the user's answer; an empty File stands for a cancelled dialog. The callback is moved
    // out before it runs, so one that opens another chooser can store its successor without
    // destroying itself while executing.
    void choose (const juce::File& file)
    {
        ASSERT_TRUE (pendingChoice);
        auto callback = std::move (pendingChoice);
        callback (file);
    }

    std::array<float, numHostParameters> values {};
    int instances = 2;
    bool powerAmpLinked = false;
    std::array<bool, maxInstances / 2> pairLinks {};
    std::array<CabinetSelection, maxInstances> cabinets {};
    CabinetEntry libraryCabinet { "Library Box", "/lib/Library Box.vlm" };
    bool quilletMode = false;
    bool impulseUpdatesSuspended = false;
    bool suspended = false;
    bool restoring = false;
    int writes = 0;
    std::vector<LoadedCabinet> loaded;
    juce::StringArray warnings;
    juce::String chooserTitle;
    juce::File chooserStart;
    FileChosen pendingChoice;
};

class MainTreatmentTest : public ::testing::Test
{
protected:
    // Both overloads return the full path, the form in which loadPresetFile() takes its file.
    juce::String write (const juce::String& name, const juce::String& text) { return folder.write (name, text).getFullPathName(); }
    juce::String write (const juce::String& name, const std::vector<std::uint8_t>& bytes) { return folder.write (name, bytes).getFullPathName(); }

    /** Three instances with distinct, step-aligned settings and cabinets. */
    void setUpThreeInstances()
    {
        host.instances = 3;
        host.values[0] = 0.25f;
        host.values[1] = 0.75f;
        host.values[2] = 0.0f;
        host.pairLinks[0] = true;
        host.pairLinks[1] = false;
        host.powerAmpLinked = true;

        // Values alternate between 0 and 1, so neighbouring instances differ in the rows set here,
        // and the end points survive rounding to a parameter's steps. Row 5 gives 1, 0, 1 for
        // instances 0, 1, 2. The cabinet row is left alone, as the cabinets are given below.
        for (int instance = 0; instance < 3; ++instance)
            for (int row = numGlobalRows; row < numParameterRows; ++row)
                if (row != rowMikingCabinet)
                    host.values[(size_t) hostIndex (instance, row)] = (float) ((instance + row) % 2);

        // Three kinds of selection: a library cabinet with a path, a user impulse, and a cabinet
        // whose last field holds a stored reference. That reference wins over the name, which is
        // why the third is called "ignored" and must be captured as "Stack".
        host.cabinets[0] = { false, "Box", "/shared/Box.vlm", {} };
        host.cabinets[1] = { true, "room.wav", "/ir/room.wav", {} };
        host.cabinets[2] = { false, "ignored", {}, "/stored/Stack.vlm" };
    }

    TemporaryFolder folder;
    // The host must be declared before the manager, which is built from it and must be destroyed
    // first.
    FakeHost host;
    MainTreatment manager { host };
};

// Builds a 146-byte legacy preset that is zero apart from its name and one integer, so a test
// knows the source of any other value it reads.
std::vector<std::uint8_t> presetFile (std::int32_t int5)
{
    std::vector<std::uint8_t> bytes (146, 0);
    const char name[] = "Legacy";
    // Copies the six letters without the terminator; the zero bytes that follow end the name.
    std::copy (name, name + 6, bytes.begin());
    // The 4-byte integers start at byte 10 and count from 1, so int 5 begins at byte 26.
    const auto offset = 10 + 4 * 4;   // int 5: number 274, row 12

    // Stores the lowest byte first: 127 gives 7F 00 00 00. The unsigned cast keeps the shift well
    // defined for negative values too.
    for (int k = 0; k < 4; ++k)
        bytes[(size_t) (offset + k)] = (std::uint8_t) ((std::uint32_t) int5 >> (8 * k));

    return bytes;
}
}

//==============================================================================
TEST_F (MainTreatmentTest, CaptureTakesEveryInstanceAndItsCabinet)
{
    setUpThreeInstances();
    Preset preset;
    manager.savePreset (preset);

    EXPECT_EQ (preset.empty, 0);
    EXPECT_EQ (preset.product, 3);
    EXPECT_EQ (preset.version, 8);
    EXPECT_EQ (preset.instanceCount, 3);
    EXPECT_EQ (preset.powerAmpLink, 1);
    EXPECT_EQ (preset.softwareMajor, 4);
    EXPECT_EQ (preset.softwareMinor, 4);
    EXPECT_EQ (preset.softwarePatch, 4);
    EXPECT_EQ (preset.global[1], 0.75f);
    EXPECT_EQ (preset.pairLink[0], 1);
    EXPECT_EQ (preset.pairLink[1], 0);
    // Pair 2 would join instances 4 and 5, which three instances do not reach, so it is marked -1
    // rather than 0.
    EXPECT_EQ (preset.pairLink[2], -1);
    // rowChannelPan is even, so the fixture's pattern gives instance 1 a pan of 1. Instance 3 is
    // not in use and is captured with the default.
    EXPECT_EQ (preset.value[1][rowChannelPan], 1.0f);
    EXPECT_EQ (preset.value[3][rowChannelPan], parameterInfos[rowChannelPan].normalisedDefault);

    // A library cabinet keeps just its file name as path, while a user impulse keeps the full
    // path.
    const struct { int mode; const char* name; const char* path; } expected[] = {
        { 0, "Box", "Box.vlm" },
        { 1, "room.wav", "/ir/room.wav" },
        { 0, "Stack", "Stack.vlm" },
    };

    for (size_t i = 0; i < std::size (expected); ++i)
    {
        EXPECT_EQ (preset.simulationMode[i], expected[i].mode) << i;
        EXPECT_EQ (preset.cabinetName[i], expected[i].name) << i;
        EXPECT_EQ (preset.impulsePath[i], expected[i].path) << i;
    }
}

TEST_F (MainTreatmentTest, SavedFileLoadsBackAsFourInstances)
{
    setUpThreeInstances();
    const auto file = folder.file ("three.ksn");
    ASSERT_TRUE (manager.saveFile (file));
    // Saving also makes the saved state the reference, so nothing counts as modified right
    // afterwards.
    EXPECT_FALSE (manager.isMixerModified());
    EXPECT_FALSE (manager.areGlobalsModified());
    EXPECT_FALSE (manager.isInstanceCountModified());

    const auto saved = host.values;
    // A second host starts from defaults, so matching values must have come from the file.
    FakeHost other;
    MainTreatment loader (other);
    ASSERT_TRUE (loader.loadPresetFile (file.getFullPathName()));

    EXPECT_EQ (other.instances, 4) << "an odd count gets a switched-off partner";
    EXPECT_FALSE (other.suspended);
    EXPECT_FALSE (other.restoring);
    EXPECT_TRUE (other.pairLinks[0]);
    EXPECT_FALSE (other.pairLinks[1]);
    EXPECT_TRUE (other.powerAmpLinked);
    EXPECT_EQ (loader.getCurrentPresetPath(), file.getFullPathName());

    for (int instance = 0; instance < 3; ++instance)
    {
        // Stops before rowChannelOnOff because completing an odd count changes mixer rows of the
        // last instance.
        for (int row = numGlobalRows; row < rowChannelOnOff; ++row)
        {
            const auto index = (size_t) hostIndex (instance, row);

            if (row != rowMikingCabinet)
            {
                EXPECT_EQ (other.values[index], saved[index]) << instance << "/" << row;
            }
        }
    }

    EXPECT_EQ (other.values[hostIndex (3, rowChannelOnOff)], 0.0f);
    // Instance 2 was saved with pan 0, since 2 plus an even row is even; gaining a partner moves
    // it to the centre.
    EXPECT_EQ (other.values[hostIndex (2, rowChannelPan)], 0.5f);
    EXPECT_EQ (other.values[0], 0.25f);

    // The completed record is product 4, whose references are rebuilt from name, mode and path.
    ASSERT_EQ (other.loaded.size(), 4u);
    // The path part is empty although "Box.vlm" was saved: for a library cabinet the lookup gets
    // the name alone, while the impulse below also passes its path.
    EXPECT_EQ (other.loaded[0].reference, "cabinet:Box|");
    EXPECT_TRUE (other.loaded[0].isCabinet);
    EXPECT_EQ (other.loaded[1].reference, "impulse:room.wav|/ir/room.wav");
    EXPECT_FALSE (other.loaded[1].isCabinet);
    EXPECT_EQ (other.loaded[2].reference, "cabinet:Stack|");
    EXPECT_EQ (other.loaded[3].reference, "cabinet:Library Box|") << "an empty name takes the library's first";
}

TEST_F (MainTreatmentTest, ModifiedTestsFollowTheReference)
{
    setUpThreeInstances();
    ASSERT_TRUE (manager.saveFile (folder.file ("ref.ksn")));

    // Ordered comparisons with NaN are false, so a test for "differs by more than a limit" would
    // call this unchanged. It has to count as modified.
    host.values[2] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE (manager.areGlobalsModified());
    host.values[2] = 0.0f;

    host.values[hostIndex (2, rowChannelMute)] = 0.5f;
    EXPECT_TRUE (manager.isMixerModified());
    // Putting the reference value back must clear the flag, which shows that the state is compared
    // afresh and no edit is remembered.
    host.values[hostIndex (2, rowChannelMute)] = manager.getReferenceParameter (2, rowChannelMute);
    EXPECT_FALSE (manager.isMixerModified());

    // Pair links belong to the mixer state, so changing one is enough to mark the mixer as
    // modified.
    host.pairLinks[1] = true;
    EXPECT_TRUE (manager.isMixerModified());
    host.pairLinks[1] = false;

    host.instances = 4;
    EXPECT_TRUE (manager.isInstanceCountModified());

    // Starts at a value that is no valid mode, so the check below proves that it was filled in.
    int mode = -1;
    juce::String name;
    manager.getReferenceCabinet (1, mode, name);
    EXPECT_EQ (mode, 1);
    EXPECT_EQ (name, "room.wav");
}

TEST_F (MainTreatmentTest, SaveAsGivesTheKsnExtensionAndMovesThePresetFolder)
{
    manager.setPresetFolder (folder.get().getFullPathName());
    bool result = false;
    manager.savePresetAs ([&result] (bool saved) { result = saved; });

    EXPECT_EQ (host.chooserTitle, "save the preset as *.ksn");
    // With no current preset, the chooser starts in the preset folder.
    EXPECT_EQ (host.chooserStart, folder.get());

    const auto sub = folder.file ("sub");
    sub.createDirectory();
    // The typed extension is replaced, not appended: x.preset must become x.ksn.
    host.choose (sub.getChildFile ("x.preset"));

    EXPECT_TRUE (result);
    EXPECT_TRUE (sub.getChildFile ("x.ksn").existsAsFile());
    EXPECT_FALSE (sub.getChildFile ("x.preset").exists());
    EXPECT_EQ (manager.getPresetFolder(), sub.getFullPathName());
    EXPECT_EQ (manager.getCurrentPresetPath(), sub.getChildFile ("x.ksn").getFullPathName());

    manager.savePresetAs ([&result] (bool saved) { result = saved; });
    EXPECT_EQ (host.chooserStart, sub.getChildFile ("x.ksn")) << "starts at the current preset";
    // Cancelling still calls back, with false, so the caller learns that the request has ended.
    host.choose (juce::File());
    EXPECT_FALSE (result);
}

TEST_F (MainTreatmentTest, WriteFailureIsReported)
{
    // The parent folder does not exist, and saving reports this instead of creating it.
    EXPECT_FALSE (manager.saveFile (folder.file ("no such folder/x.ksn")));
}

TEST_F (MainTreatmentTest, ASaveAsThatCannotWriteKeepsTheCurrentPresetAndTheFolder)
{
    const auto current = folder.file ("current.ksn");
    ASSERT_TRUE (manager.saveFile (current));
    // Saving through saveFile() does not set the current path, so the load is needed to give the
    // failed save something to keep.
    ASSERT_TRUE (manager.loadPresetFile (current.getFullPathName()));
    manager.setPresetFolder (folder.get().getFullPathName());

    // Starts as true, so a false result proves that the callback ran.
    bool result = true;
    manager.savePresetAs ([&result] (bool saved) { result = saved; });
    host.choose (folder.file ("no such folder/x.preset"));

    EXPECT_FALSE (result);
    EXPECT_EQ (manager.getCurrentPresetPath(), current.getFullPathName());
    EXPECT_EQ (manager.getPresetFolder(), folder.get().getFullPathName());
}

TEST_F (MainTreatmentTest, PresetFolderChooser)
{
    manager.setPresetFolder (folder.get().getFullPathName());
    bool result = true;
    manager.choosePresetFolder ([&result] (bool chose) { result = chose; });
    EXPECT_EQ (host.chooserTitle, "Please select your preset folder");
    host.choose (juce::File());
    EXPECT_FALSE (result);
    EXPECT_EQ (manager.getPresetFolder(), folder.get().getFullPathName());

    manager.choosePresetFolder ([&result] (bool chose) { result = chose; });
    // This folder has not been created; the choice is accepted all the same.
    host.choose (folder.file ("elsewhere"));
    EXPECT_TRUE (result);
    EXPECT_EQ (manager.getPresetFolder(), folder.file ("elsewhere").getFullPathName());
}

TEST_F (MainTreatmentTest, ChooserAnsweringAfterTheManagerIsGoneDoesNothing)
{
    // The host outlives this manager and still holds its callback. Answering after the reset must
    // neither reach the destroyed manager nor call the caller's function.
    auto shortLived = std::make_unique<MainTreatment> (host);
    bool called = false;
    shortLived->savePresetAs ([&called] (bool) { called = true; });
    shortLived.reset();
    host.choose (folder.file ("late.ksn"));
    EXPECT_FALSE (called);
    EXPECT_FALSE (folder.file ("late.ksn").exists());
}

TEST_F (MainTreatmentTest, ExtensionsAreComparedCaseSensitively)
{
    const auto xml = folder.file ("p.ksn");
    ASSERT_TRUE (manager.saveFile (xml));
    const auto upper = folder.file ("P.KSN");
    ASSERT_TRUE (xml.copyFileTo (upper));

    // The first file holds a valid preset, so its upper-case extension is the reason for refusal.
    // The last has the right extension but is a relative path.
    const juce::String refused[] = { upper.getFullPathName(), write ("p.txt", juce::String ("<KSN/>")), "p.ksn" };

    for (const auto& path : refused)
    {
        EXPECT_FALSE (manager.loadPresetFile (path)) << path;
        EXPECT_EQ (manager.getCurrentPresetPath(), juce::String());
    }

    EXPECT_EQ (host.writes, 0);
}

TEST_F (MainTreatmentTest, CompareOnAndOffTwiceReturnsToTheStart)
{
    setUpThreeInstances();
    // Takes the present host state as the one that compare switches to.
    manager.resetCompare();
    const auto start = host.values;

    // Edits a value and the instance count, because compare has to exchange both. The starting
    // value is 1, as 1 + 12 is odd.
    host.values[hostIndex (1, 12)] = 0.5f;
    host.instances = 2;
    const auto edited = host.values;

    manager.setCompare (true);
    EXPECT_TRUE (manager.getCompareState());
    EXPECT_EQ (host.values[hostIndex (1, 12)], start[(size_t) hostIndex (1, 12)]);
    EXPECT_EQ (host.instances, 3);

    manager.setCompare (false);
    EXPECT_FALSE (manager.getCompareState());
    EXPECT_EQ (host.values[hostIndex (1, 12)], 0.5f);
    EXPECT_EQ (host.instances, 2);

    // A second round shows that the first one did not overwrite either stored state; the final
    // check then covers the whole parameter array.
    manager.setCompare (true);
    manager.setCompare (false);
    EXPECT_EQ (host.values, edited);
}

TEST_F (MainTreatmentTest, OutOfRangeGlobalsAndRowsTakeTheirDefaults)
{
    Preset preset;
    // A new record is marked empty and would be ignored by loadPreset(), so a hand-built one must
    // clear the mark.
    preset.empty = 0;
    preset.product = 3;
    preset.version = 8;
    preset.instanceCount = 2;
    // Normalised values must lie in 0..1. The set covers one above, one NaN and, in row 5 of
    // instance 1, one below; 0.6 is valid and switches the mode on.
    preset.global[0] = 1.5f;
    preset.global[1] = std::numeric_limits<float>::quiet_NaN();
    preset.global[2] = 0.6f;
    preset.value[1][5] = -0.1f;
    preset.cabinetName[1] = "named";
    // Moves the host away from the defaults, so the checks prove that defaults were written and
    // the old values not merely kept.
    host.values[0] = 0.1f;
    host.values[1] = 0.1f;
    host.values[hostIndex (1, 5)] = 0.7f;

    manager.loadPreset (preset);
    EXPECT_EQ (host.values[0], 0.5f);
    EXPECT_EQ (host.values[1], 0.5f);
    EXPECT_EQ (host.values[hostIndex (1, 5)], parameterInfos[5].normalisedDefault);
    EXPECT_TRUE (host.quilletMode);

    // Instance 0 has no cabinet name and takes a fallback. In this product 3 record the library's
    // path is used directly, without the lookup marker seen for product 4.
    ASSERT_EQ (host.loaded.size(), 2u);
    EXPECT_EQ (host.loaded[0].reference, "/lib/Library Box.vlm") << "empty reference: the library's first data file";
    EXPECT_TRUE (host.loaded[0].isCabinet);

    // Removes the first fallback to reach the second, which loads an impulse and so must clear
    // isCabinet.
    host.libraryCabinet = {};
    host.loaded.clear();
    manager.loadPreset (preset);
    EXPECT_EQ (host.loaded[0].reference, "/ir/0.wav") << "no library: the instance's first user impulse";
    EXPECT_FALSE (host.loaded[0].isCabinet);
}

TEST_F (MainTreatmentTest, EmptyRecordChangesNothing)
{
    Preset preset;
    manager.loadPreset (preset);
    EXPECT_EQ (host.writes, 0);
    EXPECT_FALSE (host.suspended);
}

TEST_F (MainTreatmentTest, PairLinksOfEarlyReleasesOnlyHoldForTheFirstPair)
{
    // The limit lies between 2.0.10 and 2.0.11. A record without a software version, given as -1,
    // counts as early.
    const struct { int major, minor, patch; bool secondPairLinked; } cases[] = {
        { 2, 0, 10, false }, { -1, -1, -1, false }, { 2, 0, 11, true }, { 3, 0, 0, true },
    };

    for (const auto& c : cases)
    {
        Preset preset;
        preset.empty = 0;
        preset.product = 3;
        preset.version = 3;
        preset.instanceCount = 4;
        // Pairs 0 and 1 are both stored as linked, so any difference between them after loading
        // comes from the version rule.
        preset.pairLink = { 1, 1, -1, 0 };
        preset.softwareMajor = c.major;
        preset.softwareMinor = c.minor;
        preset.softwarePatch = c.patch;
        manager.loadPreset (preset);
        EXPECT_TRUE (host.pairLinks[0]);
        EXPECT_EQ (host.pairLinks[1], c.secondPairLinked) << c.major << "." << c.minor << "." << c.patch;
    }
}

TEST_F (MainTreatmentTest, SingleInstancePresetSetsUpTheMixer)
{
    const auto path = write ("old.ksn", "<KSN>" "<KSN_PRODUCT value=\"1\"/>" "<INSTANCES><INSTANCE ID=\"0\">"
                                        "<KSN_DISTANCE value=\"127\"/><KSN_NOM_MESURE value=\"\"/></INSTANCE></INSTANCES></KSN>");
    // Starts with six instances and the second switched on, so the load must both lower the count
    // and switch the partner off.
    host.instances = 6;
    host.values[hostIndex (1, rowChannelOnOff)] = 1.0f;
    ASSERT_TRUE (manager.loadPresetFile (path));

    EXPECT_EQ (host.instances, 2);
    EXPECT_TRUE (host.pairLinks[0]);
    EXPECT_EQ (host.values[hostIndex (1, rowChannelOnOff)], 0.0f);
    EXPECT_EQ (host.values[hostIndex (0, rowChannelPan)], 0.5f);
    EXPECT_EQ (host.values[hostIndex (1, rowChannelPan)], 0.5f);
    // KSN_DISTANCE is read into row 12, where 127 is the top of the scale and becomes 1.0.
    EXPECT_EQ (host.values[12], 1.0f);
    // The switched-off partner loads no cabinet here, unlike the second instance of a ".preset"
    // file.
    ASSERT_EQ (host.loaded.size(), 1u);
    EXPECT_EQ (host.loaded[0].reference, "cabinet:Library Box|");
    // The reference must allow for the mixer set up by the load, or a freshly opened preset would
    // appear modified.
    EXPECT_FALSE (manager.isMixerModified());
    EXPECT_FALSE (manager.isInstanceCountModified());
    EXPECT_EQ (manager.getReferenceParameter (1, 12), 1.0f) << "a single-instance reference answers from instance 0";
}

TEST_F (MainTreatmentTest, SingleInstancePresetsKeepTheModeInForce)
{
    std::vector<std::uint8_t> binary (1617, 0);
    binary[0] = 1;
    binary[1] = 2;   // a single-instance binary ".ksn"

    // Neither file states a mode, one being XML and the other binary, so the two readers are both
    // covered.
    const std::pair<const char*, juce::String> files[] = {
        { "XML without a version", write ("single.ksn", "<KSN><INSTANCES><INSTANCE ID=\"0\"/></INSTANCES></KSN>") },
        { "binary of version 2", write ("binary.ksn", binary) },
    };

    for (const auto& [what, path] : files)
    {
        // Runs with both modes, since a loader that wrote a fixed value would pass with one of
        // them by chance.
        for (const auto mode : { 0.0f, 1.0f })
        {
            host.values[rowQuilletMode] = mode;
            ASSERT_TRUE (manager.loadPresetFile (path)) << what;
            EXPECT_EQ (host.instances, 2) << what;
            EXPECT_EQ (host.values[rowQuilletMode], mode) << what;
        }
    }
}

TEST_F (MainTreatmentTest, LegacyPresetFileLoadsAsTwoInstances)
{
    const auto path = write ("old.preset", presetFile (127));
    host.values[hostIndex (1, 12)] = 0.9f;
    ASSERT_TRUE (manager.loadPresetFile (path));

    EXPECT_EQ (manager.getCurrentPresetPath(), path);
    EXPECT_EQ (host.instances, 2);
    EXPECT_EQ (host.values[0], 0.5f);
    EXPECT_EQ (host.values[hostIndex (0, 12)], 1.0f) << "number 274 is read by row 12";
    // The file's microphone is zero, yet 7 is expected, which normalises to 7/8 = 0.875.
    EXPECT_EQ (host.values[hostIndex (0, rowMikingMicrophone)], 7.0f / 8.0f) << "microphone 0 becomes 7";
    EXPECT_EQ (host.values[hostIndex (0, rowPwAmpOnOff)], parameterInfos[rowPwAmpOnOff].normalisedDefault);
    EXPECT_EQ (host.values[hostIndex (1, 12)], parameterInfos[12].normalisedDefault) << "the second instance takes the defaults";
    ASSERT_EQ (host.loaded.size(), 2u);
    // The name at the start of the file serves as the cabinet name for the lookup.
    EXPECT_EQ (host.loaded[0].reference, "cabinet:Legacy|");
    EXPECT_EQ (manager.getReferenceParameter (0, 12), 1.0f);
    EXPECT_FALSE (manager.isInstanceCountModified());
    EXPECT_TRUE (host.warnings.isEmpty());
}

TEST_F (MainTreatmentTest, NonXmlKsnFileIsReadByTheLegacyReader)
{
    // Three header bytes are followed by 1322 bytes per instance, 2647 in total. Number n of
    // instance k sits at byte 1322 * k + n, as the numbering includes the header.
    std::vector<std::uint8_t> bytes (2 * 1322 + 3, 0);
    bytes[0] = 3;
    bytes[1] = 3;
    bytes[3] = 2;       // instances
    bytes[2] = 60;      // output level, 0 dB
    // Sets number 274 of instance 1, at byte 1596; it must reach row 12 of that instance.
    bytes[1322 + 274] = 127;
    // Sets the link in instance 1 while instance 0 keeps 0, so reading the wrong instance would
    // link the pair.
    bytes[1322 + 306] = 1;
    const auto path = write ("binary.ksn", bytes);

    ASSERT_TRUE (manager.loadPresetFile (path));
    EXPECT_EQ (host.instances, 2);
    EXPECT_EQ (host.values[1], 0.5f);
    EXPECT_EQ (host.values[hostIndex (1, 12)], 1.0f);
    EXPECT_FALSE (host.pairLinks[0]) << "the link of pair 0 is read from instance 0";
}

TEST_F (MainTreatmentTest, UnreadableLegacyFilesShowABox)
{
    const auto shortPreset = write ("short.preset", std::vector<std::uint8_t> (49, 0));
    const auto shortPqz = write ("short.pqz", std::vector<std::uint8_t> (203, 0));
    const auto wrongSize = write ("v1.ksn", std::vector<std::uint8_t> { 3, 1, 0 });
    const auto unknown = write ("v9.ksn", std::vector<std::uint8_t> { 3, 9, 0 });

    // These formats are known but the data has the wrong length, so the user is told. Clearing the
    // list first makes the comparison demand exactly one warning per file.
    for (const auto& path : { shortPreset, shortPqz, wrongSize })
    {
        host.warnings.clear();
        EXPECT_FALSE (manager.loadPresetFile (path));
        EXPECT_EQ (host.warnings, juce::StringArray ("Preset: Cannot read file: " + path));
    }

    host.warnings.clear();
    EXPECT_FALSE (manager.loadPresetFile (unknown));
    EXPECT_TRUE (host.warnings.isEmpty()) << "an unknown version is refused silently";
    // A missing file warns too, in contrast to the unknown version before it, so the count becomes
    // 1.
    EXPECT_FALSE (manager.loadPresetFile (folder.file ("missing.pqz").getFullPathName()));
    EXPECT_EQ (host.warnings.size(), 1);
    // Covers the whole test: none of the failed loads may write a parameter or set the current
    // path.
    EXPECT_EQ (host.writes, 0);
    EXPECT_EQ (manager.getCurrentPresetPath(), juce::String());
}

TEST_F (MainTreatmentTest, RecognisesXmlFiles)
{
    // Content decides, as the first two files share an extension; a missing file simply counts as
    // not XML.
    EXPECT_TRUE (MainTreatment::isXmlFile (folder.write ("a.ksn", juce::String ("<KSN/>"))));
    EXPECT_FALSE (MainTreatment::isXmlFile (folder.write ("b.ksn", std::vector<std::uint8_t> { 3, 3, 0, 1 })));
    EXPECT_FALSE (MainTreatment::isXmlFile (folder.file ("none.ksn")));
}
