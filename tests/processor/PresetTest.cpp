/*
 * Checks how a preset record is turned into XML and back, how files of older versions are
 * converted while being read, and which files are refused. Parameter values are normalised floats
 * in memory and whole steps in the file, so filledPreset picks values that lie exactly on a step
 * and can be compared without a tolerance. The small text helpers build XML by hand for readText,
 * which writes it to a temporary folder and reads it into a new record. The last test gives the
 * same files to the XML reader and to the legacy reader.
 */
#include <gtest/gtest.h>

#include "foundation/TraceLog.h"
#include "processor/LegacyPreset.h"
#include "processor/Preset.h"
#include "support/TemporaryFolder.h"

#include <cstring>
#include <functional>
#include <sys/stat.h>

using kestrin::test::TemporaryFolder;

namespace
{
constexpr int rowMikingCenter = 13;

// Gives the normalised value of a step, so steps must lie between 0 and the row's own step count:
// on a row of 127 steps, step 64 gives 64 / 127.
float stepValue (int row, int steps)
{
    return (float) steps / (float) parameterIds[(size_t) row].steps;
}

/** A record in which every field holds a distinct value that lies on its row's steps. */
Preset filledPreset()
{
    Preset preset;
    preset.empty = 0;
    preset.product = 3;
    preset.version = 8;
    preset.powerAmpLink = 1;
    preset.softwareMajor = 4;
    preset.softwareMinor = 4;
    preset.softwarePatch = 4;
    preset.instanceCount = maxInstances;

    // The remainder is taken by steps + 1 because both ends are valid: a row of 120 steps has the
    // 121 positions 0 to 120.
    for (int row = 0; row < numGlobalRows; ++row)
        preset.global[(size_t) row] = stepValue (row, (row * 37 + 11) % (parameterIds[(size_t) row].steps + 1));

    for (int i = 0; i < maxInstances; ++i)
    {
        // The angle brackets, ampersand, quote and two-byte UTF-8 letter come back unchanged only
        // if the writer escapes them and both sides agree on the encoding.
        preset.cabinetName[(size_t) i] = "Cab <" + juce::String (i) + "> & \"\xc3\xa9\"";
        preset.impulsePath[(size_t) i] = "/tmp/impulse folder/ir " + juce::String (i) + ".wav";
        preset.simulationMode[(size_t) i] = i % 2;
        // A link belongs to two instances, so both write the same entry with the same value:
        // instances 2 and 3 set entry 1 to 1, instances 4 and 5 set entry 2 to 0.
        preset.pairLink[(size_t) i / 2] = (i / 2) % 2;

        // The cabinet row keeps its default, since the file describes the cabinet by name, mode
        // and path and has no step value for it. For the other rows the step varies with instance
        // and row: instance 2, row 13 of 127 steps gives (14 + 39) % 128 = 53.
        for (int row = numGlobalRows; row < numParameterRows; ++row)
            if (row != rowMikingCabinet)
                preset.value[(size_t) i][(size_t) row] = stepValue (row, (i * 7 + row * 3) % (parameterIds[(size_t) row].steps + 1));
    }

    return preset;
}

void expectSameFields (const Preset& a, const Preset& b)
{
    EXPECT_EQ (a.empty, b.empty);
    EXPECT_EQ (a.product, b.product);
    EXPECT_EQ (a.version, b.version);
    EXPECT_EQ (a.powerAmpLink, b.powerAmpLink);
    EXPECT_EQ (a.softwareMajor, b.softwareMajor);
    EXPECT_EQ (a.softwareMinor, b.softwareMinor);
    EXPECT_EQ (a.softwarePatch, b.softwarePatch);
    EXPECT_EQ (a.instanceCount, b.instanceCount);
    EXPECT_EQ (a.global, b.global);
    EXPECT_EQ (a.pairLink, b.pairLink);
    EXPECT_EQ (a.cabinetName, b.cabinetName);
    EXPECT_EQ (a.impulsePath, b.impulsePath);
    EXPECT_EQ (a.simulationMode, b.simulationMode);

    // Cells are compared one by one so that a failure names its instance and row. The cabinet row
    // is included and should hold the default on both sides.
    for (size_t i = 0; i < maxInstances; ++i)
        for (size_t row = 0; row < numParameterRows; ++row)
            EXPECT_EQ (a.value[i][row], b.value[i][row]) << "instance " << i << ", row " << row;
}

Preset readText (const TemporaryFolder& folder, const juce::String& xml)
{
    Preset preset;
    // EXPECT is used because ASSERT returns without a value, which does not compile in a function
    // that returns a record. After a failed read the caller still gets the record and its own
    // checks run.
    EXPECT_TRUE (preset.readXml (folder.write ("hand.ksn", xml).getFullPathName()));
    return preset;
}

juce::String wrapped (const juce::String& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<KSN>" + body + "</KSN>\n";
}

juce::String element (const juce::String& name, const juce::String& value)
{
    // The value goes in unescaped, so callers must pass text without quotes or markup characters.
    return "<" + name + " value=\"" + value + "\"/>";
}

juce::String instance (int id, const juce::String& body)
{
    return "<INSTANCE ID=\"" + juce::String (id) + "\">" + body + "</INSTANCE>";
}
}

//==============================================================================
TEST (Preset, ResetRecordHoldsDefaultsAndNotSetCounts)
{
    // Starting from a filled record shows that reset clears old values: the link of pair 9 was 1
    // and the simulation mode of instance 1 was 1 before the call.
    auto preset = filledPreset();
    preset.reset();

    EXPECT_EQ (preset.empty, 1);
    EXPECT_EQ (preset.instanceCount, -1);
    EXPECT_EQ (preset.version, -1);
    // Entry 9 is the last pair, instances 18 and 19. A link uses -1 for "not set", while the
    // simulation mode goes back to 0.
    EXPECT_EQ (preset.pairLink[9], -1);
    EXPECT_EQ (preset.cabinetName[3], juce::String());
    EXPECT_EQ (preset.simulationMode[1], 0);
    EXPECT_EQ (preset.global[rowQuilletMode], 1.0f);
    EXPECT_EQ (preset.value[19][rowMikingMicrophone], 5.0f / 8.0f);
    EXPECT_EQ (preset.value[0][rowChannelVol], 90.0f / 127.0f);
}

TEST (Preset, ValuesAreStoredAsWholeStepsRoundedHalfToEven)
{
    // Exact halves go to the even neighbour: 0.5 of 127 steps is 63.5 and becomes 64, 2.5 becomes
    // 2 and 3.5 becomes 4. Rounding halves up would give 3 for 2.5 and 1 for the front/back row.
    // Not-a-number becomes -1, the mark for a value that is not set.
    const struct { int row; float value; int steps; } cases[] = {
        { rowMikingCenter, 0.5f, 64 },           // 63.5
        { rowMikingFrontBack, 0.5f, 0 },         // 0.5
        { rowPwAmpVolume, 0.5f, 15 },
        { rowMikingMicrophone, 2.5f / 8.0f, 2 },
        { rowMikingMicrophone, 3.5f / 8.0f, 4 },
        { rowInVolume, 1.0f, 120 },
        { rowChannelPan, 0.0f, 0 },
        { rowChannelPan, std::numeric_limits<float>::quiet_NaN(), -1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (presetStepsForValue (c.row, c.value), c.steps) << "row " << c.row << " value " << c.value;
}

TEST (Preset, WrittenFileListsEveryElementInOrder)
{
    TemporaryFolder folder;
    // Fields not assigned below keep their initial values and show what the writer does with them:
    // the power amp link and the software version appear as -1, the output level as its default of
    // 60 steps.
    Preset preset;
    preset.product = 3;
    preset.version = 8;
    preset.instanceCount = 1;
    preset.global[rowInVolume] = 0.25f;
    preset.value[0][rowMikingCenter] = 0.5f;
    preset.cabinetName[0] = "Box";
    preset.impulsePath[0] = "Box.vlm";
    preset.simulationMode[0] = 0;
    preset.pairLink[0] = 1;

    const auto file = folder.file ("fresh.ksn");
    ASSERT_TRUE (preset.saveXml (file.getFullPathName()));
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    const auto root = juce::XmlDocument::parse (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "KSN");

    // The input level of 0.25 on 120 steps is written as 30.
    const std::pair<const char*, const char*> globals[] = {
        { "KSN_PRODUCT", "3" }, { "KSN_VERSION", "8" }, { "KSN_MODE_JEU", "1" },
        { "KSN_GLOBAL_LEVEL_IN", "30" }, { "KSN_GLOBAL_LEVEL_OUT", "60" }, { "KSN_NB_INST", "1" },
        { "KSN_LINK_PAMP", "-1" }, { "KSN_VER_SOFT_MAJ", "-1" }, { "KSN_VER_SOFT_INT", "-1" },
        { "KSN_VER_SOFT_MIN", "-1" }
    };

    // Children are fetched by position and not by name, so a changed order fails as well as a
    // missing element.
    for (int k = 0; k < (int) std::size (globals); ++k)
    {
        const auto* child = root->getChildElement (k);
        ASSERT_NE (child, nullptr);
        EXPECT_EQ (child->getTagName(), globals[k].first);
        EXPECT_EQ (child->getStringAttribute ("value"), globals[k].second) << globals[k].first;
    }

    const auto* instances = root->getChildElement ((int) std::size (globals));
    ASSERT_NE (instances, nullptr);
    ASSERT_EQ (instances->getTagName(), "INSTANCES");
    // The number of INSTANCE elements follows instanceCount, here 1, although the record has room
    // for 20.
    ASSERT_EQ (instances->getNumChildElements(), 1);
    const auto* first = instances->getChildElement (0);
    EXPECT_EQ (first->getTagName(), "INSTANCE");
    EXPECT_EQ (first->getStringAttribute ("ID"), "0");

    juce::StringArray expectedNames, expectedValues;

    for (int row = numGlobalRows; row < numParameterRows; ++row)
    {
        // At the place of the cabinet row the file has three elements: simulation mode, cabinet
        // name and impulse path.
        if (row == rowMikingCabinet)
        {
            expectedNames.addArray ({ "KSN_MODESIMU", "KSN_NOM_MESURE", "KSN_IMPULSE_PATH" });
            expectedValues.addArray ({ "0", "Box", "Box.vlm" });
            continue;
        }

        expectedNames.add (parameterIds[(size_t) row].identifier);
        expectedValues.add (juce::String (presetStepsForValue (row, preset.value[0][(size_t) row])));
    }

    expectedNames.add ("KSN_LINK");
    expectedValues.add ("1");

    // This must stop the test on a mismatch, because the loop below uses each child without a null
    // check.
    ASSERT_EQ (first->getNumChildElements(), expectedNames.size());

    for (int k = 0; k < expectedNames.size(); ++k)
    {
        EXPECT_EQ (first->getChildElement (k)->getTagName(), expectedNames[k]);
        EXPECT_EQ (first->getChildElement (k)->getStringAttribute ("value"), expectedValues[k]) << expectedNames[k];
    }

    // The expected values above come from presetStepsForValue itself. This one is a fixed number,
    // so an error in that function cannot hide: 0.5 * 127 = 63.5, rounded to 64.
    EXPECT_EQ (first->getChildByName ("KSN_CENTER")->getStringAttribute ("value"), "64");
}

TEST (Preset, SaveReadSaveKeepsEveryFieldAndEveryByte)
{
    TemporaryFolder folder;
    // The record passes through unchanged because its values lie on whole steps and its 20
    // instances are an even count, which the reader does not raise.
    const auto original = filledPreset();
    const auto firstFile = folder.file ("first.ksn");
    const auto secondFile = folder.file ("second.ksn");
    ASSERT_TRUE (original.saveXml (firstFile.getFullPathName()));

    Preset read;
    ASSERT_TRUE (read.readXml (firstFile.getFullPathName()));
    expectSameFields (original, read);

    ASSERT_TRUE (read.saveXml (secondFile.getFullPathName()));
    juce::MemoryBlock first, second;
    ASSERT_TRUE (firstFile.loadFileAsData (first));
    ASSERT_TRUE (secondFile.loadFileAsData (second));
    // Equal bytes show that a file does not drift when it is opened and saved again, in layout as
    // well as in values.
    EXPECT_EQ (first, second);
}

TEST (Preset, SavingReplacesAnExistingFileAndReportsAFailedWrite)
{
    TemporaryFolder folder;
    const auto file = folder.write ("old.ksn", juce::String ("old content"));
    ASSERT_TRUE (filledPreset().saveXml (file.getFullPathName()));
    EXPECT_NE (juce::XmlDocument::parse (file), nullptr);
    // The missing parent folder is not created: the save reports failure, as it does for a path
    // that is not absolute.
    EXPECT_FALSE (filledPreset().saveXml (folder.file ("missing folder/x.ksn").getFullPathName()));
    EXPECT_FALSE (filledPreset().saveXml ("relative.ksn"));
}

TEST (Preset, ReadingFailsOnlyWithoutAnXmlFile)
{
    TemporaryFolder folder;
    // In turn: an empty path, a missing file, a folder, a binary file and plain text. A failed
    // read has to leave the record marked empty.
    const juce::String paths[] = {
        {},
        folder.file ("missing.ksn").getFullPathName(),
        folder.get().getFullPathName(),
        folder.write ("binary.ksn", std::vector<std::uint8_t> { 3, 3, 0, 2, 0, 0 }).getFullPathName(),
        folder.write ("text.ksn", juce::String ("not xml at all")).getFullPathName(),
    };

    for (const auto& path : paths)
    {
        Preset preset;
        EXPECT_FALSE (preset.readXml (path)) << path;
        EXPECT_EQ (preset.empty, 1) << path;
    }
}

// One hand-written file: the name labels a failure, the body goes inside the KSN element, and
// check looks at the record read from it.
struct XmlCase
{
    const char* name;
    juce::String body;
    std::function<void (const Preset&)> check;
};

TEST (Preset, HandWrittenFilesOfOlderVersions)
{
    TemporaryFolder folder;
    // Step 2 shows the renumbering: at version 6 it becomes step 3, 3 / 8 = 0.375, and at version
    // 8 it stays 2 / 8 = 0.25. Step 9 is no old microphone number, so the default of 5 / 8 stays.
    const auto mic = [] (int steps) { return instance (0, element ("KSN_MIC", juce::String (steps))); };
    // Software version 3.0.patch with a stored front/back step of 0. On this one-step row an
    // inverted 0 reads as 1.0, as expected for patch 4, while patch 6 keeps 0.0.
    const auto frontBack = [] (int patch)
    {
        return element ("KSN_PRODUCT", "1") + element ("KSN_VERSION", "8") + element ("KSN_VER_SOFT_MAJ", "3")
               + element ("KSN_VER_SOFT_INT", "0") + element ("KSN_VER_SOFT_MIN", juce::String (patch))
               + "<INSTANCES>" + instance (0, element ("KSN_FRONTBACK", "0")) + "</INSTANCES>";
    };

    const XmlCase cases[] = {
        { "names in lower case",
          element ("ksn_product", "3") + element ("Ksn_Version", "8") + element ("ksn_nb_inst", "2")
              + "<instances>" + instance (1, element ("ksn_mic", "4") + element ("ksn_nom_mesure", "Cab")
                                                 + element ("KSN_ModeSimu", "1") + element ("ksn_impulse_path", "/a/b.wav"))
              + "</instances>",
          [] (const Preset& p)
          {
              EXPECT_EQ (p.product, 3);
              EXPECT_EQ (p.version, 8);
              EXPECT_EQ (p.instanceCount, 2);
              // Version 8 needs no renumbering, so step 4 of 8 is simply 0.5.
              EXPECT_EQ (p.value[1][rowMikingMicrophone], 0.5f);
              EXPECT_EQ (p.cabinetName[1], "Cab");
              EXPECT_EQ (p.simulationMode[1], 1);
              EXPECT_EQ (p.impulsePath[1], "/a/b.wav");
          } },
        { "no version, no mode, a global not set",
          element ("KSN_GLOBAL_LEVEL_IN", "-1") + element ("KSN_GLOBAL_LEVEL_OUT", "30"),
          [] (const Preset& p)
          {
              EXPECT_EQ (p.empty, 0);
              EXPECT_EQ (p.version, -1);
              EXPECT_EQ (p.product, -1);
              // A file without the mode element reads as 0.0, although a reset record holds 1.0.
              EXPECT_EQ (p.global[rowQuilletMode], 0.0f);
              // A stored -1 means "not set" and leaves the default of 60 / 120, whereas the output
              // level of 30 is taken as 30 / 120 = 0.25.
              EXPECT_EQ (p.global[rowInVolume], 0.5f);
              EXPECT_EQ (p.global[rowOutVolume], 0.25f);
          } },
        { "version 6 renumbers the microphone", element ("KSN_VERSION", "6") + "<INSTANCES>" + mic (2) + "</INSTANCES>",
          [] (const Preset& p) { EXPECT_EQ (p.value[0][rowMikingMicrophone], 0.375f); } },
        { "version 8 keeps the microphone", element ("KSN_VERSION", "8") + "<INSTANCES>" + mic (2) + "</INSTANCES>",
          [] (const Preset& p) { EXPECT_EQ (p.value[0][rowMikingMicrophone], 0.25f); } },
        { "an old microphone outside 0..7 is ignored", element ("KSN_VERSION", "6") + "<INSTANCES>" + mic (9) + "</INSTANCES>",
          [] (const Preset& p) { EXPECT_EQ (p.value[0][rowMikingMicrophone], 5.0f / 8.0f); } },
        { "front and back of 3.0.4 are inverted", frontBack (4),
          [] (const Preset& p) { EXPECT_EQ (p.value[0][rowMikingFrontBack], 1.0f); } },
        { "front and back of 3.0.6 are kept", frontBack (6),
          [] (const Preset& p) { EXPECT_EQ (p.value[0][rowMikingFrontBack], 0.0f); } },
        { "three instances become four",
          element ("KSN_PRODUCT", "3") + element ("KSN_VERSION", "8") + element ("KSN_NB_INST", "3") + "<INSTANCES>"
              + instance (0, element ("KSN_LEVEL_OUT_R_BAL", "0")) + instance (1, element ("KSN_LEVEL_OUT_R_BAL", "127"))
              + instance (2, element ("KSN_LEVEL_OUT_R_BAL", "0") + element ("KSN_ON", "1")) + "</INSTANCES>",
          [] (const Preset& p)
          {
              // Instances come in pairs, so an odd count is raised by one, and the product number
              // goes from 3 to 4 with it.
              EXPECT_EQ (p.instanceCount, 4);
              EXPECT_EQ (p.product, 4);
              // The added instance 3 is switched off, centred and without a cabinet name, so the
              // raised count brings in no extra active channel.
              EXPECT_EQ (p.value[3][rowChannelOnOff], 0.0f);
              EXPECT_EQ (p.value[3][rowChannelPan], 0.5f);
              // Instance 2 was the odd one out and is centred too, although the file stores 0 for
              // it. It stays switched on, and instance 1, in a complete pair, keeps its 127 / 127.
              EXPECT_EQ (p.value[2][rowChannelPan], 0.5f);
              EXPECT_EQ (p.value[2][rowChannelOnOff], 1.0f);
              EXPECT_EQ (p.value[1][rowChannelPan], 1.0f);
              EXPECT_EQ (p.cabinetName[3], juce::String());
          } },
        { "nineteen instances become twenty", element ("KSN_NB_INST", "19") + "<INSTANCES/>",
          [] (const Preset& p)
          {
              // 19 is the largest odd count allowed, and raising it just reaches the limit of 20.
              // An empty INSTANCES element is enough for this; without that element an odd count
              // stays as it is.
              EXPECT_EQ (p.instanceCount, 20);
              EXPECT_EQ (p.value[19][rowChannelOnOff], 0.0f);
          } },
        { "a count above 20 is ignored", element ("KSN_NB_INST", "21") + "<INSTANCES/>",
          [] (const Preset& p) { EXPECT_EQ (p.instanceCount, -1); } },
        { "a count of 0 is ignored", element ("KSN_NB_INST", "0"),
          [] (const Preset& p) { EXPECT_EQ (p.instanceCount, -1); } },
        { "an odd count without instances stays", element ("KSN_NB_INST", "3"),
          [] (const Preset& p) { EXPECT_EQ (p.instanceCount, 3); } },
        { "IDs outside 0..19 are ignored",
          "<INSTANCES>" + instance (20, element ("KSN_MIC", "1") + element ("KSN_LINK", "1"))
              + instance (-1, element ("KSN_MIC", "1") + element ("KSN_LINK", "1"))
              + instance (100000, element ("KSN_MIC", "1"))
              + instance (19, element ("KSN_MIC", "3") + element ("KSN_LINK", "1")) + "</INSTANCES>",
          [] (const Preset& p)
          {
              // A missing version reads as -1 and counts as old, so step 3 becomes step 4.
              EXPECT_EQ (p.value[19][rowMikingMicrophone], 4.0f / 8.0f) << "version -1 renumbers";
              EXPECT_EQ (p.pairLink[9], 1);
              // In integer division -1 / 2 is 0, so an unchecked ID of -1 would have set this
              // link, and ID 20 would have reached entry 10, past the last pair.
              EXPECT_EQ (p.pairLink[0], -1);
              EXPECT_EQ (p.value[0][rowMikingMicrophone], 5.0f / 8.0f);
          } },
        { "an instance without ID is instance 0, a row of -1 is kept",
          element ("KSN_VERSION", "8") + "<INSTANCES><ANYTHING>" + element ("KSN_MIC", "1") + element ("KSN_DISTANCE", "-1")
              + "</ANYTHING></INSTANCES>",
          [] (const Preset& p)
          {
              // Neither the element's name nor an ID is required here: ANYTHING is read as an
              // instance, and the missing ID counts as 0.
              EXPECT_EQ (p.value[0][rowMikingMicrophone], 1.0f / 8.0f);
              EXPECT_EQ (p.value[0][12], parameterInfos[12].normalisedDefault);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The cases share one file name in one folder, so each file replaces the one before, but
        // each is read into a new record.
        c.check (readText (folder, wrapped (c.body)));
    }
}

TEST (Preset, PathParts)
{
    // Both slash and backslash end a folder name. A dot in a folder, as in /a.b/Box, is not an
    // extension, and an extension keeps its dot and its case.
    const struct { const char* path; const char* name; const char* extension; } cases[] = {
        { "/a/b/Box.vlm", "Box.vlm", ".vlm" },
        { "/a.b/Box", "Box", "" },
        { "C:\\Cabs\\Box.VLM", "Box.VLM", ".VLM" },
        { "Box", "Box", "" },
        { "", "", "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (presetFileNamePart (c.path), c.name) << c.path;
        EXPECT_EQ (presetExtensionPart (c.path), c.extension) << c.path;
    }
}

TEST (Preset, OversizedFilesAndSpecialFilesAreRefusedUnread)
{
    TemporaryFolder folder;
    std::vector<std::uint8_t> oversized ((size_t) Preset::maxFileBytes + 1, ' ');
    // The legacy file must be written before the tags are copied in, because both files come from
    // the same buffer of 8388609 bytes.
    const auto oversizedLegacy = folder.write ("large.preset", oversized);
    // With an opening tag at the front, a closing tag in the last 9 bytes and spaces between, the
    // file is well-formed XML, so its size is the one reason to refuse it.
    std::memcpy (oversized.data(), "<Preset>", 8);
    std::memcpy (oversized.data() + oversized.size() - 9, "</Preset>", 9);
    const auto oversizedXml = folder.write ("large.ksn", oversized);
    const auto fifo = folder.file ("fifo.ksn");
    // Opening a FIFO for reading normally blocks until something opens it for writing. A reader
    // that opened it before checking the file type would hang this test.
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0644), 0);

    struct Case
    {
        juce::File file;
        const char* logged;
    };

    const Case cases[] = {
        { oversizedXml, "Preset refused, it is larger than 8388608 bytes" },
        { oversizedLegacy, "Preset refused, it is larger than 8388608 bytes" },
        { fifo, "Preset refused, it is not a regular file" },
    };

    for (const auto& c : cases)
    {
        const auto path = c.file.getFullPathName();
        // The first two cases expect the same message, so only log text added from here on may
        // count for this one.
        const auto logBefore = getTraceLogText().length();

        Preset preset;
        EXPECT_FALSE (preset.readXml (path)) << path;
        EXPECT_EQ (preset.empty, 1) << path;

        LegacyPreset legacy;
        EXPECT_FALSE (legacy.readPresetFile (path)) << path;
        // The legacy reader has to report these files as unreadable, which is a different answer
        // from having read them and found the wrong content.
        EXPECT_EQ (legacy.getReadFailure(), LegacyPreset::ReadFailure::unreadable) << path;

        EXPECT_TRUE (getTraceLogText().substring (logBefore).contains (c.logged)) << path;
    }
}
