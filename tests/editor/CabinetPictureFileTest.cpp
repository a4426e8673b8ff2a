/*
 * Writes whole, damaged and misplaced picture files and checks whether the reader finds them and
 * whether it decodes them.
 */
#include "editor/CabinetPictureFile.h"
#include "library/LibraryFixtures.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST (CabinetPictureFile, OnlyWholeIntactPngFilesOfPlainNamesAreDecoded)
{
    kestrin::test::TemporaryFolder folder;
    const auto png = kestrin::test::pngBytes (juce::Colours::red);

    // A value of -1 skips that kind of damage; otherwise bytes is the length kept and corruptAt
    // the index of the byte that is altered.
    struct Case { const char* name; int bytes; int corruptAt; bool found, decoded; };
    const Case cases[] = {
        { "Whole", -1, -1, true, true },
        { "Truncated", 30, -1, true, false },
        { "Corrupt", -1, 40, true, false },
        { "FiveBytes", 5, -1, true, false },
    };

    for (const auto& c : cases)
    {
        juce::MemoryBlock bytes (png);
        if (c.corruptAt >= 0)
            static_cast<char*> (bytes.getData())[c.corruptAt] ^= 0x5a;
        if (c.bytes >= 0)
            bytes.setSize ((size_t) c.bytes);
        (folder / (juce::String (c.name) + "F")).replaceWithData (bytes.getData(), bytes.getSize());

        const auto picture = readCabinetPictureFile (folder.get(), c.name, 'F');
        EXPECT_EQ (picture.found, c.found) << c.name;
        EXPECT_EQ (picture.image.isValid(), c.decoded) << c.name;
    }

    (folder.get().getParentDirectory().getChildFile ("OutsideF")).replaceWithData (png.getData(), png.getSize());
    // OutsideF really exists beside the folder, so the first name finds nothing only if the path
    // is refused.
    for (const juce::String name : { "../Outside", "sub/Name", "sub\\Name", "Missing", "" })
        EXPECT_FALSE (readCabinetPictureFile (folder.get(), name, 'F').found) << name;
    folder.get().getParentDirectory().getChildFile ("OutsideF").deleteFile();

    // Opening a pipe for reading normally blocks until a writer comes, and none does here, so a
    // reader that tried would hang the test.
    ASSERT_EQ (::mkfifo ((folder / "PipeF").getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_FALSE (readCabinetPictureFile (folder.get(), "Pipe", 'F').found) << "a pipe is never opened";
}
