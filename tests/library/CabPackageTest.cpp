/*
 * Unpacks cabinet packages in a temporary folder and checks the files that result. A package is a
 * zlib-compressed XML document whose Vlm and Image elements carry hex data; unpacking writes these
 * as a .vlm file and lettered picture files beside the package, takes the elements out of the
 * document and, when a digest matched, adds a dated Vlmmd5 element. SetUp writes a fresh Box.mbcab
 * for the fixture's tests, unpack() processes it and document() reads the rewritten package back.
 */
#include "library/CblListThread.h"

#include "foundation/Md5.h"
#include "foundation/TraceLog.h"
#include "foundation/Utilities.h"
#include "library/LibraryFixtures.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
// The length counts 3 control bytes, 14 characters, 0xff and the literal's terminating zero, 19 in
// all. The zero and the byte outside ASCII would be lost or changed if the data were handled as
// text on its way through hex.
const juce::MemoryBlock cabinetData ("\x01\x02\x03 cabinet data \xff", 19);

juce::String md5Of (const juce::MemoryBlock& bytes)
{
    const auto digest = md5Digest (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
    return bytesToHex (digest.data(), static_cast<int> (digest.size()));
}

// The two arrays run in parallel: the picture under Image_t belongs in the file ending in T, and
// so on. A new picture kind needs an entry at the same index in both.
const juce::StringArray pictureTags { "Image", "Image_t", "Image_b", "Image_c" };
const juce::StringArray pictureLetters { "F", "T", "B", "C" };

// Indexes 0 to 3 give the hues 0, 0.25, 0.5 and 0.75, so a picture written under the wrong letter
// fails the comparison.
juce::MemoryBlock pictureFor (int index)
{
    return pngBytes (juce::Colour::fromHSV (static_cast<float> (index) / 4.0f, 1.0f, 1.0f, 1.0f));
}

juce::String packageXml()
{
    // The Name attribute leads out of the folder while the package itself is called Box.mbcab,
    // which shows that output names follow the file and not the document.
    juce::String xml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Cabinet Version=\"2\" Size=\"6\" Name=\"../../escape\"><CabDsc>Box</CabDsc>");
    xml << "<Vlm Data=\"" << hexOf (cabinetData) << "\"/>";

    for (int i = 0; i < pictureTags.size(); ++i)
        xml << "<" << pictureTags[i] << " Data=\"" << hexOf (pictureFor (i)) << "\"/>";

    return xml + "</Cabinet>";
}

juce::MemoryBlock contentOf (const juce::File& file)
{
    juce::MemoryBlock content;
    file.loadFileAsData (content);
    return content;
}

bool logContains (const juce::String& text)
{
    return getTraceLogText().contains (text);
}

class CabPackageTest : public testing::Test
{
protected:
    void SetUp() override { writeZlibXml (package, packageXml()); }

    // Hands over a copy of the File, so package keeps naming the same path for document() and
    // later calls whatever happens to the argument. The outcome of the digest check lands in the
    // fixture's md5Ok.
    bool unpack (const juce::String& expectedMd5, CblListThread::PackageSource source = CblListThread::PackageSource::libraryFile)
    {
        auto file = package;
        return CblListThread::unpackCabPackage (file, md5Ok, expectedMd5, source);
    }

    std::unique_ptr<juce::XmlElement> document() const { return juce::parseXML (readZlibXml (package)); }

    TemporaryFolder folder;
    juce::File package = folder / "Box.mbcab";
    bool md5Ok = false;
};

TEST_F (CabPackageTest, WritesDataAndPicturesAndRecordsTheDigestCheck)
{
    ASSERT_TRUE (unpack (md5Of (cabinetData)));
    EXPECT_TRUE (md5Ok);
    EXPECT_EQ (contentOf (folder / "Box.vlm"), cabinetData);

    for (int i = 0; i < pictureLetters.size(); ++i)
        EXPECT_EQ (contentOf (folder / ("Box" + pictureLetters[i])), pictureFor (i)) << pictureLetters[i];

    const auto root = document();
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getChildByName ("CabDsc")->getAllSubText(), "Box");
    EXPECT_EQ (root->getChildByName ("Vlm"), nullptr);

    for (const auto& tag : pictureTags)
        EXPECT_EQ (root->getChildByName (tag), nullptr) << tag;

    const auto today = juce::Time::getCurrentTime();
    const auto* check = root->getChildByName ("Vlmmd5");
    ASSERT_NE (check, nullptr);
    EXPECT_EQ (check->getStringAttribute ("time"), juce::String (today.getDayOfMonth()) + " " + today.getMonthName (true) + " " + juce::String (today.getYear()));

    // Nothing is written outside the package's folder, whatever the document says.
    EXPECT_EQ (folder.get().getParentDirectory().getChildFile ("escape.vlm").exists(), false);
    // Box.mbcab, Box.vlm and the four pictures make six.
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 6);
}

TEST_F (CabPackageTest, SecondUnpackChangesNothing)
{
    ASSERT_TRUE (unpack (md5Of (cabinetData)));
    const auto firstContent = contentOf (package);
    // The first unpacking took the Vlm element out of the package, so the second has no data to
    // digest. The flag therefore has to stay false although the call succeeds with a matching
    // digest.
    md5Ok = false;

    EXPECT_TRUE (unpack (md5Of (cabinetData)));
    EXPECT_FALSE (md5Ok);
    EXPECT_EQ (contentOf (package), firstContent);
}

TEST_F (CabPackageTest, DigestCases)
{
    struct Case
    {
        juce::String expected;
        bool result;
        int md5OkAfter;   // -1: left untouched
        bool installed;
    };

    // The first two expected values lead to no comparison: the data is installed, the flag keeps
    // its value and no Vlmmd5 is recorded. The upper-case digest matches because letter case is
    // ignored. The last one differs, so the call returns false, clears the flag, writes no files
    // and leaves the package bytes as they were.
    const Case cases[] = {
        { "", true, -1, true },
        { "0", true, -1, true },
        { md5Of (cabinetData).toUpperCase(), true, 1, true },
        { "0123456789abcdef0123456789abcdef", false, 0, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.expected);
        // A Box.vlm left by an earlier case would make the mismatch case look installed.
        folder.get().deleteRecursively();
        folder.get().createDirectory();
        writeZlibXml (package, packageXml());
        const auto packageBefore = contentOf (package);

        auto file = package;
        // Starting at true makes a change visible: the mismatch has to turn it false, while the -1
        // cases have to leave it alone.
        bool flag = true;
        const bool untouchedSentinel = c.md5OkAfter < 0;
        EXPECT_EQ (CblListThread::unpackCabPackage (file, flag, c.expected), c.result);

        if (untouchedSentinel)
            EXPECT_TRUE (flag);
        else
            EXPECT_EQ (flag, c.md5OkAfter == 1);

        EXPECT_EQ ((folder / "Box.vlm").existsAsFile(), c.installed);
        EXPECT_EQ ((folder / "BoxC").existsAsFile(), c.installed);

        if (c.installed)
            EXPECT_EQ (document()->getChildByName ("Vlmmd5") != nullptr, c.md5OkAfter == 1);
        else
            EXPECT_EQ (contentOf (package), packageBefore);
    }

    EXPECT_TRUE (logContains ("Err for Box.mbcab: " + md5Of (cabinetData) + "[vlm] != 0123456789abcdef0123456789abcdef[xml] (verify listes.php^)"));
}

// The source decides what becomes of a package that cannot be decompressed: libraryFile, the
// default of unpack(), keeps the file, and download deletes it.
TEST_F (CabPackageTest, CorruptPackageIsKeptInTheLibraryButADownloadIsDiscarded)
{
    package.replaceWithText ("this is not a zlib stream");

    EXPECT_FALSE (unpack ({}));
    EXPECT_TRUE (package.existsAsFile());
    EXPECT_TRUE (logContains ("Err 233 Box.mbcab"));

    EXPECT_FALSE (unpack ({}, CblListThread::PackageSource::download));
    EXPECT_FALSE (package.exists());
}

// Three obstacles are met, and each logs its own number: 230 for a folder in place of the package,
// 231 for a path where nothing exists, and 234 where a folder occupies the name of the data file
// to be written.
TEST_F (CabPackageTest, UnusablePathsAreRefused)
{
    auto packageFolder = folder / "Folder.mbcab";
    packageFolder.createDirectory();
    EXPECT_FALSE (CblListThread::unpackCabPackage (packageFolder, md5Ok, {}));
    EXPECT_TRUE (logContains ("Err 230 Folder.mbcab"));

    auto absent = folder / "Absent.mbcab";
    EXPECT_FALSE (CblListThread::unpackCabPackage (absent, md5Ok, {}));
    EXPECT_TRUE (logContains ("Err 231 Absent.mbcab"));

    auto separate = folder / "Separate.mbcab";
    writeZlibXml (separate, "<Cabinet><Vlm ext=\" yes\"/></Cabinet>");
    (folder / "Separate.vlm").createDirectory();
    EXPECT_FALSE (CblListThread::unpackCabPackage (separate, md5Ok, {}));
    EXPECT_TRUE (logContains ("Err 234 Separate.mbcab"));
    EXPECT_TRUE (separate.existsAsFile());
}

// One blocked picture does not fail the unpacking. The call returns true, the data and the other
// pictures are written and leave the document, and Image_c remains there so its bytes are not
// lost.
TEST_F (CabPackageTest, APictureThatCannotBeWrittenStaysInThePackage)
{
    const auto blocked = folder / "BoxC";
    blocked.createDirectory();
    // The file inside keeps the folder from being deleted the way an empty one could be, so BoxC
    // cannot turn into a picture file.
    blocked.getChildFile ("keep").replaceWithText ("x");

    EXPECT_TRUE (unpack ({}));

    const auto root = document();
    ASSERT_NE (root, nullptr);
    EXPECT_NE (root->getChildByName ("Image_c"), nullptr);
    EXPECT_EQ (root->getChildByName ("Image"), nullptr);
    EXPECT_EQ (contentOf (folder / "BoxF"), pictureFor (0));
    EXPECT_EQ (contentOf (folder / "Box.vlm"), cabinetData);
}

TEST_F (CabPackageTest, HexDataSkipsCharactersThatAreNotDigits)
{
    // Digits are paired after the other characters are skipped: 0a, then F and F across a line
    // feed (&#10;), then 4 and 1 across the dash. The final 7 has no partner and is dropped, which
    // leaves three bytes.
    writeZlibXml (package, "<Cabinet><Vlm Data=\"0a F&#10;F zz 4-1 7\"/></Cabinet>");

    EXPECT_TRUE (unpack ({}));
    EXPECT_EQ (contentOf (folder / "Box.vlm"), juce::MemoryBlock ("\x0a\xff\x41", 3));
}
}

TEST_F (CabPackageTest, EmptyPartsNeverReplaceOrCreateFiles)
{
    const auto oldData = juce::MemoryBlock ("old data", 8);
    (folder / "Box.vlm").replaceWithData (oldData.getData(), oldData.getSize());
    (folder / "BoxC").replaceWithData (pictureFor (3).getData(), pictureFor (3).getSize());

    // A data part without bytes (no "Data", or nothing but non-digits), and empty pictures.
    writeZlibXml (package, "<Cabinet Version=\"2\"><Vlm/><Image Data=\"\"/><Image_c Data=\"zz\"/></Cabinet>");

    // A part without bytes is no failure: the call returns true, existing files keep their content
    // and absent ones are not created.
    EXPECT_TRUE (unpack ({}));
    EXPECT_EQ (contentOf (folder / "Box.vlm"), oldData);
    EXPECT_EQ (contentOf (folder / "BoxC"), pictureFor (3));
    EXPECT_FALSE ((folder / "BoxF").exists());
    EXPECT_TRUE (logContains ("Cabinet package Box.mbcab: the part for Box.vlm holds no data, nothing written"));

    const auto root = document();
    ASSERT_NE (root, nullptr);

    for (const auto* tag : { "Vlm", "Image", "Image_c" })
        EXPECT_NE (root->getChildByName (tag), nullptr) << tag << " stays for a later unpacking";

    // Without a data file beside it, an empty part leaves the cabinet missing rather than unplayable.
    (folder / "Box.vlm").deleteFile();
    EXPECT_TRUE (unpack ({}));
    EXPECT_FALSE ((folder / "Box.vlm").exists());
}
