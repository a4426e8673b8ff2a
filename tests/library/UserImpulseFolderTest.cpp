/*
 * Checks how impulse files of the user are listed per line, numbered, found again after a move and
 * refused. Tests write small files into a temporary folder, call UserImpulseFolder or
 * findCabinetFile, and compare lists, numbers and paths. Library cabinets take the numbers from 0,
 * and the user entries of a line follow them, so the first user entry here has number 3. A line's
 * list is state that adding, loading and scanning change, so the order of calls within a test
 * matters. Files outside the user folder lie in a sibling folder or directly in the temporary
 * root.
 */
#include "library/UserImpulseFolder.h"

#include "foundation/SharedGlobals.h"
#include "library/LibraryFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kestrin::test;

namespace
{
// Creates the parent folders first, so tests can name files such as "Set1/set.wav" without
// preparing the folder.
juce::File writeBytes (const juce::File& file, juce::MemoryBlock bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

// Writes 64 zero bytes, which is not valid audio. The tests therefore hold only while adding and
// scanning a .wav or .aif file do not depend on its audio header.
juce::File writeImpulse (const juce::File& file)
{
    return writeBytes (file, juce::MemoryBlock (64, true));
}

/** A ".kir" file of the given length whose form byte (byte 12) is formByte. */
juce::File writeKir (const juce::File& file, int formByte, size_t length = 64)
{
    juce::MemoryBlock bytes (length, true);

    // A file of 12 bytes ends at byte 11 and so has no form byte; tests use that length for a file
    // that is too short.
    if (length > 12)
        bytes[12] = static_cast<char> (formByte);

    return writeBytes (file, bytes);
}

juce::String pathOf (const juce::File& file)
{
    return file.getFullPathName();
}

CabInfo libraryCabinet (const juce::String& name, const juce::String& dataFile)
{
    CabInfo cabinet;
    cabinet.name = name;
    cabinet.dataFile = dataFile;
    return cabinet;
}

// The position in this array is the cabinet's number. "Cab B" has a data file with another name,
// so a match by name can be told from a match by file, and "Built In" has no file at all.
const juce::Array<CabInfo> library { libraryCabinet ("Cab A", "/lib/Cab A.vlm"), libraryCabinet ("Cab B", "/lib/Data B.vlm"),
                                     libraryCabinet ("Built In", {}) };

class UserImpulseFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (userFolder.createDirectory());
        ASSERT_TRUE (elsewhere.createDirectory());
        impulses.setFolder (pathOf (userFolder));
    }

    juce::File inFolder (const juce::String& relative) const { return userFolder.getChildFile (relative); }

    // Declared first because the two folders below are built from it, and members are initialised
    // in order of declaration.
    TemporaryFolder root;
    const juce::File userFolder = root / "Impulses";
    const juce::File elsewhere = root / "Elsewhere";
    UserImpulseFolder impulses;
};

TEST (UserImpulsePathTexts, NamesAndExtensionsReadEitherSeparator)
{
    struct Case
    {
        const char* path;
        const char* fileName;
        const char* extension;
        const char* name;
    };

    // The cases fix the edges: the extension keeps its case, a dot in a folder name such as "x.y"
    // does not count, and the last dot decides, so "a.b.aiff" is named "a.b". For ".hidden" the
    // whole text is both extension and name, which keeps the name from being empty.
    const Case cases[] = {
        { "/irs/Set 1/Close.wav", "Close.wav", ".wav", "Close" },
        { "C:\\Users\\x\\ir.WAV", "ir.WAV", ".WAV", "ir" },
        { "C:\\Users\\x.y\\ir", "ir", "", "ir" },
        { "/irs/.hidden", ".hidden", ".hidden", ".hidden" },
        { "/irs/a.b.aiff", "a.b.aiff", ".aiff", "a.b" },
        { "Cab B", "Cab B", "", "Cab B" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (impulse_paths::fileNameOf (c.path), c.fileName) << c.path;
        EXPECT_EQ (impulse_paths::extensionOf (c.path), c.extension) << c.path;
        EXPECT_EQ (impulse_paths::nameOf (c.path), c.name) << c.path;
    }
}

TEST_F (UserImpulseFolderTest, AddedFilesGetTheirKindFromTheLowerCaseExtensionAndFormByte)
{
    struct Case
    {
        juce::File file;
        int kind;   // -1: not added
    };

    // Kind 4 is .wav and 5 is .aif or .aiff. A .kir file has kind 2 for form byte 0 and kind 3 for
    // the others tried here, 1 and 7. The files are written while the array is built, except
    // "missing.wav", which is never created.
    const Case cases[] = {
        { writeImpulse (inFolder ("a.WAV")), 4 },
        { writeImpulse (inFolder ("b.aif")), 5 },
        { writeImpulse (inFolder ("c.AIFF")), 5 },
        { writeKir (inFolder ("spectrum.kir"), 0), 2 },
        { writeKir (inFolder ("sample.kir"), 1), 3 },
        { writeKir (inFolder ("odd.kir"), 7), 3 },
        { writeKir (inFolder ("short.kir"), 0, 12), -1 },
        { writeImpulse (inFolder ("notes.txt")), -1 },
        { inFolder ("missing.wav"), -1 },
    };

    for (const auto& c : cases)
    {
        impulses.clearLists();
        impulses.addUserImpulse (3, pathOf (c.file));
        const auto& list = impulses.getList (3);

        if (c.kind < 0)
        {
            EXPECT_TRUE (list.isEmpty()) << c.file.getFileName();
            continue;
        }

        ASSERT_EQ (list.size(), 1) << c.file.getFileName();
        EXPECT_EQ (list[0].kind, c.kind) << c.file.getFileName();
        EXPECT_EQ (list[0].name, c.file.getFileNameWithoutExtension());
        EXPECT_EQ (list[0].dataFile, pathOf (c.file));
        EXPECT_EQ (list[0].sizeCode, 0);
        EXPECT_FALSE (list[0].openBack);
    }
}

TEST_F (UserImpulseFolderTest, AddingTheSamePathInAnyCaseKeepsOneEntryAndOneNumber)
{
    const auto first = pathOf (writeImpulse (inFolder ("First.wav")));
    const auto second = pathOf (writeImpulse (inFolder ("Second.wav")));
    impulses.addUserImpulse (0, first);

    // "First" is entry 0 of the line and "Second" becomes entry 1, so the number is 3 + 1 = 4.
    const auto number = impulses.loadImpulseFile (second, 0, -1, library);
    EXPECT_EQ (number, library.size() + 1);
    EXPECT_EQ (impulses.loadImpulseFile (second, 0, -1, library), number);
    // Where file names are case-sensitive, the upper-case path names no file, so the match has to
    // come from the list before the file is looked for.
    EXPECT_EQ (impulses.loadImpulseFile (second.toUpperCase(), 0, -1, library), number);
    impulses.addUserImpulse (0, first.toUpperCase());

    EXPECT_EQ (namesOf (impulses.getList (0)), juce::StringArray ({ "First", "Second" }));
    EXPECT_TRUE (impulses.getList (1).isEmpty());
}

TEST_F (UserImpulseFolderTest, LoadingIntoALinkedLineCopiesItsListToThePartner)
{
    const auto path = pathOf (writeImpulse (inFolder ("x.wav")));
    // Gives the partner an entry of its own, to show that loading replaces the partner's list and
    // does not merge the two.
    impulses.addUserImpulse (5, pathOf (writeImpulse (inFolder ("partner only.wav"))));

    EXPECT_EQ (impulses.loadImpulseFile (path, 4, 5, library), library.size());
    EXPECT_EQ (namesOf (impulses.getList (5)), juce::StringArray ({ "x" }));

    impulses.loadImpulseFile (pathOf (writeImpulse (inFolder ("y.wav"))), 6, -1, library);
    EXPECT_EQ (namesOf (impulses.getList (7)), juce::StringArray());
}

TEST_F (UserImpulseFolderTest, HostileReferencesAreNeverAddedOrOpened)
{
    // This file really exists outside the user folder, so the references that climb to it are
    // refused for their path and not for a missing file.
    writeImpulse (root / "b.wav");
    const auto fifo = inFolder ("pipe.kir");
    const auto fifoWav = inFolder ("pipe.wav");
    // Opening a FIFO for reading blocks until a writer appears, so code that opened one of these
    // would hang the test. They have to be recognised as something other than regular files first.
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (::mkfifo (fifoWav.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (inFolder ("x.wav").createDirectory());
    const auto huge = writeImpulse (inFolder ("huge.wav"));
    // Extends the file to one byte over the limit without writing the data, which leaves a sparse
    // file.
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), impulse_paths::maxImpulseFileBytes + 1), 0);
    writeBytes (inFolder ("empty.wav"), {});

    const juce::String references[] = {
        "../../etc/passwd",
        "/etc/passwd",
        pathOf (userFolder) + "/a/../../b.wav",
        "a/../../b.wav",
        pathOf (fifo),
        pathOf (fifoWav),
        pathOf (inFolder ("x.wav")),
        pathOf (huge),
        pathOf (inFolder ("empty.wav")),
    };

    for (const auto& reference : references)
    {
        // Starts at -1 so that the expected 0 proves that a failed search writes the number. The
        // return value has to be checked, as 0 is also the number of the first library cabinet.
        int number = -1;
        EXPECT_EQ (impulses.loadImpulseFile (reference, 0, 1, library), -1) << reference;
        EXPECT_FALSE (impulses.findCabinetByName (0, reference, library, number)) << reference;
        EXPECT_EQ (number, 0);
        EXPECT_EQ (impulses.findUserImpulseFile (reference), reference);
    }

    EXPECT_TRUE (impulses.getList (0).isEmpty());
    EXPECT_TRUE (impulses.getList (1).isEmpty());

    writeImpulse (inFolder ("good.wav"));
    // The folder now holds pipes, a directory and an oversized file, all with listable extensions,
    // and the current file is itself a pipe. Only the regular file of normal size may be listed.
    impulses.scan (juce::StringArray { pathOf (fifoWav) });
    EXPECT_EQ (namesOf (impulses.getList (0)), juce::StringArray ({ "good" }));
}

TEST_F (UserImpulseFolderTest, SavedNamesThatLeaveTheirFolderAreRefused)
{
    writeImpulse (root / "b.wav");
    // Lies where "/etc/passwd" would lead if the leading slash were merely dropped, so an empty
    // result shows a refusal. The last check reaches the same file by a relative name with a
    // backslash.
    writeImpulse (inFolder ("etc/passwd.wav"));
    const auto folder = pathOf (userFolder) + "/";

    for (const juce::String name : { "../b", "..\\b", "a/../../b", "/etc/passwd", "\\etc\\passwd", "~/b", "C:\\Users\\x\\ir" })
    {
        EXPECT_EQ (findCabinetFile (true, name, folder), juce::String()) << name;
        // An unknown library name would still give a path in the shared folder, so an empty result
        // here means that the name was refused.
        EXPECT_EQ (findCabinetFile (false, name, {}), juce::String()) << name;
    }

    EXPECT_EQ (findCabinetFile (true, "etc\\passwd", folder), folder + "etc/passwd.wav");
}

TEST_F (UserImpulseFolderTest, MovedFilesAreFoundBelowTheFolderByTheirLastFolders)
{
    const auto direct = pathOf (writeImpulse (inFolder ("direct.wav")));
    const auto inSet = pathOf (writeImpulse (inFolder ("Set1/set.wav")));
    const auto deep = pathOf (writeImpulse (inFolder ("B/C/deep.wav")));
    writeImpulse (inFolder ("Old/top.wav"));
    writeImpulse (inFolder ("root.wav"));
    const auto existing = pathOf (writeImpulse (elsewhere.getChildFile ("here.wav")));

    struct Case
    {
        juce::String reference, expected;
    };

    // The file is looked for with the last folders of its reference: "/A/B/C/deep.wav" is found as
    // "B/C/deep.wav". "Old/top.wav" does not match "/Old/Set1/top.wav", because Old does not stand
    // directly before the name. A reference with no folder, such as "/root.wav", is not searched
    // for, and what is not found comes back unchanged.
    const Case cases[] = {
        { existing, existing },
        { "C:\\Users\\x\\direct.wav", direct },
        { "C:/Users/x/direct.wav", direct },
        { "/Old/Set1/direct.wav", direct },
        { "E:\\Old\\Set1\\set.wav", inSet },
        { "/Old/Set1/set.wav", inSet },
        { "/A/B/C/deep.wav", deep },
        { "/Old/Set1/top.wav", "/Old/Set1/top.wav" },
        { "E:\\root.wav", "E:\\root.wav" },
        { "/root.wav", "/root.wav" },
        { "/Old/gone.wav", "/Old/gone.wav" },
        { {}, {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (impulses.findUserImpulseFile (c.reference), c.expected) << c.reference;

    // With a user folder that does not exist, a reference that was found before comes back as it
    // is.
    impulses.setFolder (pathOf (inFolder ("missing folder")));
    EXPECT_EQ (impulses.findUserImpulseFile ("/Old/Set1/set.wav"), "/Old/Set1/set.wav");
}

TEST_F (UserImpulseFolderTest, FindsLibraryCabinetsByNameOrDataFile)
{
    struct Case
    {
        const char* text;
        int number;   // -1: not found
    };

    // Folders in the text are ignored with either separator. What remains must equal the cabinet's
    // name or its data file name with extension, in the same case, so "Data B.vlm" gives 1 but
    // "Data B" gives nothing.
    const Case cases[] = {
        { "Cab B", 1 },
        { "C:\\Presets\\Cab B", 1 },
        { "Cab A.vlm", 0 },
        { "/anywhere/Cab A.vlm", 0 },
        { "C:\\Old\\Data B.vlm", 1 },
        { "Built In", 2 },
        { "cab a", -1 },
        { "Cab A.VLM", -1 },
        { "Data B", -1 },
        { "Missing.vlm", -1 },
    };

    for (const auto& c : cases)
    {
        int number = -1;
        EXPECT_EQ (impulses.findCabinetByName (0, c.text, library, number), c.number >= 0) << c.text;
        // A miss sets the number to 0, so the expected -1 is raised to 0 for the comparison.
        EXPECT_EQ (number, juce::jmax (0, c.number)) << c.text;
    }

    int number = -1;
    EXPECT_FALSE (impulses.findCabinetByName (0, "Cab A", {}, number));
    EXPECT_EQ (number, 0);
}

TEST_F (UserImpulseFolderTest, FindsUserFilesInTheLineListOrBelowTheFolder)
{
    const auto listed = pathOf (writeImpulse (elsewhere.getChildFile ("listed.wav")));
    const auto moved = pathOf (writeKir (inFolder ("Set1/moved.kir"), 1));
    impulses.addUserImpulse (2, listed);

    int number = -1;
    EXPECT_TRUE (impulses.findCabinetByName (2, listed.toUpperCase(), library, number));
    EXPECT_EQ (number, library.size());

    // Not in the list yet: the file is found below the user folder by "Set1/moved.kir" and added
    // as entry 1, number 4. The entry keeps the path where the file was found and not the saved
    // one.
    EXPECT_TRUE (impulses.findCabinetByName (2, "D:\\Old\\Set1\\moved.kir", library, number));
    EXPECT_EQ (number, library.size() + 1);
    ASSERT_EQ (impulses.getNumImpulses (2), 2);
    EXPECT_EQ (impulses.getList (2)[1].dataFile, moved);
    EXPECT_EQ (impulses.getList (2)[1].kind, 3);

    EXPECT_FALSE (impulses.findCabinetByName (2, "D:\\Old\\Set1\\gone.kir", library, number));
    EXPECT_EQ (number, 0);
}

TEST_F (UserImpulseFolderTest, SavedUserImpulseNamesTakeTheFirstExtensionThatExists)
{
    const auto folder = pathOf (userFolder) + "/";
    // Listed from last choice to first. Each pass adds a file beside the earlier ones and expects
    // the new one to win, so .kir is preferred to .wav, .wav to .aif and .aif to .aiff.
    const char* extensions[] = { ".aiff", ".aif", ".wav", ".kir" };

    EXPECT_EQ (findCabinetFile (true, "Amp/Cab1", folder), juce::String());

    for (const auto* extension : extensions)
    {
        writeImpulse (inFolder ("Amp/Cab1" + juce::String (extension)));
        EXPECT_EQ (findCabinetFile (true, "Amp/Cab1", folder), folder + "Amp/Cab1" + extension);
        EXPECT_EQ (findCabinetFile (true, "Amp\\Cab1", folder), folder + "Amp/Cab1" + extension);
    }
}

TEST_F (UserImpulseFolderTest, SavedCabinetNamesPreferTheFolderThatHoldsThem)
{
    // Both folders are globals that outlive the test. The checks in between are EXPECTs, which do
    // not return early, so the restoring at the end is reached.
    const auto savedShared = gSharedCabinetsFolder.get();
    const auto savedPlugin = gPluginCabinetsFolder.get();
    const auto shared = inFolder ("Cabinets"), plugin = inFolder ("Vlm Cabinets");
    gSharedCabinetsFolder.set (pathOf (shared));
    gPluginCabinetsFolder.set (pathOf (plugin));
    shared.createDirectory();
    plugin.createDirectory();
    writeDataFile (plugin, "Old Cab");
    writeDataFile (shared, "Both");
    writeDataFile (plugin, "Both");

    EXPECT_EQ (findCabinetFile (false, "Old Cab", {}), pathOf (plugin.getChildFile ("Old Cab.vlm")));
    EXPECT_EQ (findCabinetFile (false, "Both", {}), pathOf (shared.getChildFile ("Both.vlm")));
    // A name found in neither folder gives the path it would have in the shared folder, so a
    // result does not prove that the file exists. An empty name follows the same rule and gives
    // ".vlm".
    EXPECT_EQ (findCabinetFile (false, "Nowhere", {}), pathOf (shared.getChildFile ("Nowhere.vlm")));
    EXPECT_EQ (findCabinetFile (false, {}, {}), pathOf (shared.getChildFile (".vlm")));

    gSharedCabinetsFolder.set (savedShared);
    gPluginCabinetsFolder.set (savedPlugin);
}

TEST_F (UserImpulseFolderTest, ScanListsTheFirstSubFolderInNaturalOrder)
{
    // Natural order puts 9 before 10, where plain text order would start with "10". Folder 8 comes
    // earlier but holds no impulse, so it is passed over, and files deeper inside 9 are not
    // listed.
    writeImpulse (inFolder ("10/ten.wav"));
    writeImpulse (inFolder ("9/a10.wav"));
    writeImpulse (inFolder ("9/a2.wav"));
    writeImpulse (inFolder ("9/deeper/below.wav"));
    writeImpulse (inFolder ("8/not an impulse.txt"));

    // One text per line goes in and one position comes out; -1 means that the line has no user
    // file selected.
    EXPECT_EQ (impulses.scan (juce::StringArray { juce::String(), "Built In" }), juce::Array<int> ({ -1, -1 }));

    for (int line : { 0, 1 })
        EXPECT_EQ (namesOf (impulses.getList (line)), juce::StringArray ({ "a2", "a10" })) << line;
}

TEST_F (UserImpulseFolderTest, ScanTakesOnlyLowerCaseExtensionsAndKnownForms)
{
    writeImpulse (inFolder ("b.wav"));
    writeImpulse (inFolder (".a.wav"));
    writeImpulse (inFolder ("c.WAV"));
    writeKir (inFolder ("d.kir"), 1);
    writeKir (inFolder ("e.kir"), 0);
    // Scanning leaves out form 7, although addUserImpulse accepts the same form as kind 3. The two
    // ways in have different rules, as they do for upper-case extensions.
    writeKir (inFolder ("f.kir"), 7);
    writeKir (inFolder ("g.kir"), 0, 12);
    writeKir (inFolder ("k.KIR"), 0);
    writeImpulse (inFolder ("h.aif"));
    writeImpulse (inFolder ("i.aiff"));
    // Not listed, because the folder has impulses of its own and a sub folder is then not used.
    writeImpulse (inFolder ("Sub/j.wav"));

    impulses.scan (juce::StringArray { juce::String() });
    const auto& list = impulses.getList (0);

    EXPECT_EQ (namesOf (list), juce::StringArray ({ ".a", "b", "d", "e", "h", "i" }));
    const int kinds[] = { 4, 4, 3, 2, 5, 5 };

    // The bound keeps the loop inside both arrays when the name check above has already failed.
    for (int i = 0; i < juce::jmin (list.size(), 6); ++i)
        EXPECT_EQ (list[i].kind, kinds[i]) << list[i].name;
}

TEST_F (UserImpulseFolderTest, ScanKeepsTheCurrentFileOrListsItsOwnFolder)
{
    writeImpulse (inFolder ("top.wav"));
    const auto inSub = pathOf (writeImpulse (inFolder ("Sub/sub b.wav")));
    writeImpulse (inFolder ("Sub/sub a.wav"));
    const auto outside = pathOf (writeImpulse (elsewhere.getChildFile ("x.wav")));
    impulses.addUserImpulse (3, outside);

    const auto positions = impulses.scan (juce::StringArray { outside, inSub, juce::String() });

    EXPECT_EQ (positions, juce::Array<int> ({ 0, 1, -1 }));
    EXPECT_EQ (namesOf (impulses.getList (0)), juce::StringArray ({ "x", "top" }));
    EXPECT_EQ (namesOf (impulses.getList (1)), juce::StringArray ({ "sub a", "sub b" }));
    EXPECT_EQ (namesOf (impulses.getList (2)), juce::StringArray ({ "top" }));
    EXPECT_EQ (namesOf (impulses.getList (3)), juce::StringArray ({ "x" }));

    // The new folder does not exist, so there is nothing to list, but each line still keeps its
    // current file at position 0.
    impulses.setFolder (pathOf (inFolder ("missing")));
    EXPECT_EQ (impulses.scan (juce::StringArray { outside, inSub }), juce::Array<int> ({ 0, 0 }));
    EXPECT_EQ (namesOf (impulses.getList (0)), juce::StringArray ({ "x" }));
    EXPECT_EQ (namesOf (impulses.getList (1)), juce::StringArray ({ "sub b" }));
}
} // namespace
