/*
 * Tests the cabinet description reader, its date conversion, the library's sort order and the
 * records for built-in cabinets. The reader tests put a compressed XML description, and at times a
 * picture, into a temporary folder and read them back through the path of a cabinet file that is
 * never created. Values set in a record beforehand show what a read appends to or leaves alone.
 */
#include "dsp/BuiltInCabinets.h"
#include "library/CabInfoFile.h"
#include "library/FactoryCabInfo.h"

#include <gtest/gtest.h>

#include <ctime>

namespace
{
class CabInfoFolder
{
public:
    CabInfoFolder() : folder (juce::File::createTempFile ("cabinfo")) { folder.createDirectory(); }
    ~CabInfoFolder() { folder.deleteRecursively(); }

    juce::File cabinet() const { return folder.getChildFile ("Box.vlm"); }

    void writeDescription (const juce::String& xml) const { writeCompressed (xml.toRawUTF8(), xml.getNumBytesAsUTF8()); }

    void writeCompressed (const void* data, size_t size) const
    {
        juce::MemoryOutputStream out;
        {
            // The inner scope ends the compressor first: its destructor flushes the last bytes
            // into out, and without that the data written below would be cut short.
            juce::GZIPCompressorOutputStream zip (out, 6);
            zip.write (data, size);
        }
        folder.getChildFile ("Box.mbcab").replaceWithData (out.getData(), out.getDataSize());
    }

    void writePicture() const
    {
        juce::Image image (juce::Image::ARGB, 4, 3, true);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        folder.getChildFile ("BoxC").replaceWithData (out.getData(), out.getDataSize());
    }

    juce::File folder;
};

// Gives milliseconds since 1970 for the start of a day in the machine's time zone, so the expected
// values hold wherever the tests run. With tm_isdst at -1, mktime works out daylight saving
// itself.
juce::int64 localMidnight (int year, int month, int day)
{
    std::tm calendar {};
    calendar.tm_year = year - 1900;
    calendar.tm_mon = month - 1;
    calendar.tm_mday = day;
    calendar.tm_isdst = -1;
    return static_cast<juce::int64> (std::mktime (&calendar)) * 1000;
}

// The first accented letter is escaped twice, so XML parsing leaves an HTML entity for the reader
// to decode, while the numeric one is resolved by the parser. Of the two category lists, which
// differ in case, the first alone is read, so Later must not turn up.
const char* const fullDescription =
    "<Cab Version=\"2\" Date=\"2014-03-09\" Hauteur=\"76\" HauteurCm=\"75\" OffsetY=\"-4\" CrdMicX=\"118\" CrdMicY=\"96\""
    " CrdMicX_b=\"0\" CrdMicY_b=\"40x\" InfDate=\"2015-01-02\" Studio=\"Room &amp; Board\" Size=\"6\" Instrument=\"1\" Open=\"1\">"
    "<CabDsc>Four &amp;eacute;l&#233;ments</CabDsc>"
    "<mics><m name=\"Dyn\"/><m name=\"Ribbon\"/></mics>"
    "<CATGS><c name=\"Rock\"/></CATGS><catgs><c name=\"Later\"/></catgs>"
    "</Cab>";

TEST (CabInfoFile, ReadsEveryFieldOfAVersionTwoDescription)
{
    CabInfoFolder folder;
    folder.writeDescription (fullDescription);
    folder.writePicture();

    CabInfo record;
    record.microphones.add ("kept");
    ASSERT_TRUE (readCabInfoDescription (folder.cabinet(), record));

    EXPECT_EQ (record.date, localMidnight (2014, 3, 9));
    EXPECT_EQ (record.infoDate, localMidnight (2015, 1, 2));
    EXPECT_EQ (record.height, 76);
    EXPECT_EQ (record.heightCm, 75);
    EXPECT_EQ (record.offsetY, -4);
    EXPECT_EQ (record.micX, 118);
    EXPECT_EQ (record.micXBack, 118);   // 0 falls back to the front value
    EXPECT_EQ (record.micYBack, 40);    // leading digits only
    EXPECT_EQ (record.description, juce::CharPointer_UTF8 ("Four \xc3\xa9l\xc3\xa9ments"));
    EXPECT_EQ (record.studio, "Room & Board");
    EXPECT_EQ (record.microphones, juce::StringArray ({ "kept", "Dyn", "Ribbon" }));
    EXPECT_EQ (record.categories, juce::StringArray ({ "Rock" }));
    EXPECT_EQ (record.sizeCode, 6);
    EXPECT_EQ (record.kind, 1);
    EXPECT_TRUE (record.openBack);
    EXPECT_TRUE (record.onSale);        // absent: 1
    EXPECT_EQ (record.pictureC.getWidth(), 4);
}

TEST (CabInfoFile, VersionOneLeavesTheLaterFieldsAlone)
{
    CabInfoFolder folder;
    // Without a Version attribute this counts as version one: Size and Studio are present but
    // ignored, and so is the picture on disk. CrdMicY_b is absent, so the back position takes the
    // front value, 7.
    folder.writeDescription ("<Cab Date=\"2014-03-09\" CrdMicY=\"7\" Size=\"6\" Studio=\"S\"><CabDsc>Text</CabDsc></Cab>");
    folder.writePicture();

    CabInfo record;
    record.sizeCode = 3;
    record.studio = "before";
    ASSERT_TRUE (readCabInfoDescription (folder.cabinet(), record));
    EXPECT_EQ (record.micYBack, 7);
    EXPECT_EQ (record.description, "Text");
    EXPECT_EQ (record.sizeCode, 3);
    EXPECT_EQ (record.studio, "before");
    EXPECT_TRUE (record.pictureC.isNull());
}

TEST (CabInfoFile, RefusesUnsafeOrBrokenDescriptions)
{
    const juce::String bomb = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><r>&b;</r>";
    const juce::String external = "<!DOCTYPE r SYSTEM \"http://127.0.0.1:1/x.dtd\"><r Version=\"2\"/>";
    // 5 MiB of blanks compress to a small file, so the refusal has to come from the inflated size
    // and not from the size on disk.
    const std::string huge (5 * 1024 * 1024, ' ');

    CabInfoFolder folder;
    struct Case { const char* label; std::function<void()> write; };
    // The cases share Box.mbcab and run in this order. The delete in the missing case also clears
    // the name for the folder case, as createDirectory fails where a file exists.
    const Case cases[] = {
        { "entities", [&] { folder.writeDescription (bomb); } },
        { "external document type", [&] { folder.writeDescription (external); } },
        { "inflates too far", [&] { folder.writeCompressed (huge.data(), huge.size()); } },
        { "not xml", [&] { folder.writeDescription ("just text"); } },
        { "not zlib", [&] { folder.folder.getChildFile ("Box.mbcab").replaceWithText ("<Cab Version=\"2\"/>"); } },
        { "missing", [&] { folder.folder.getChildFile ("Box.mbcab").deleteFile(); } },
        { "a folder", [&] { folder.folder.getChildFile ("Box.mbcab").createDirectory(); } },
    };

    for (const auto& c : cases)
    {
        c.write();
        CabInfo record;
        record.height = 99;
        EXPECT_FALSE (readCabInfoDescription (folder.cabinet(), record)) << c.label;
        EXPECT_EQ (record.height, 99) << c.label;
    }
}

TEST (CabInfoFile, DatesAtLocalMidnightOrRejected)
{
    EXPECT_EQ (cabInfoDateToMillis ("2012-05-14"), localMidnight (2012, 5, 14));
    // A missing day is read as 0, which mktime carries back to 30 April 2012.
    EXPECT_EQ (cabInfoDateToMillis ("2012-05"), localMidnight (2012, 5, 0));
    // -1000 marks a rejected date: -1 second in milliseconds, the same as a failed mktime in
    // localMidnight. The 1960 date, before the epoch, ends up here too.
    EXPECT_EQ (cabInfoDateToMillis ("0000-00-00"), -1000);
    EXPECT_EQ (cabInfoDateToMillis ("1960-01-01"), -1000);
    EXPECT_EQ (cabInfoDateToMillis (""), -1000);
}

TEST (CabInfoFile, CompareOrdersKindSizeThenName)
{
    const auto make = [] (int kind, int sizeCode, const char* name) {
        CabInfo r;
        r.kind = kind;
        r.sizeCode = sizeCode;
        r.name = name;
        return r;
    };
    // In library order: " -- " (an unknown code), 1x12 (4), 2x12 (5), 4x10 (1), 4x12 (6), then bass.
    const CabInfo ordered[] = { make (0, 99, "A"), make (0, 4, "Z"), make (0, 5, "a"), make (0, 5, "B"),
                                make (0, 1, "A"), make (0, 6, "A"), make (0, 6, "b"), make (1, 15, "A") };
    const int count = static_cast<int> (std::size (ordered));
    // Compares each pair both ways and each record with itself, so a sign that doesn't flip or a
    // false tie fails. Size codes don't rank by number: 1 comes after 5 and before 6.
    for (int i = 0; i < count; ++i)
    {
        for (int j = 0; j < count; ++j)
        {
            const int result = compareCabInfo (ordered[i], ordered[j]);
            EXPECT_EQ (result < 0, i < j) << i << " " << j;
            EXPECT_EQ (result == 0, i == j) << i << " " << j;
        }
    }
    EXPECT_EQ (compareCabInfo (make (0, 6, "Box"), make (0, 6, "BOX")), 0);
}

TEST (CabInfoFile, FactoryRecordsDescribeTheBuiltInCabinets)
{
    // Expected size codes by position in the built-in list; a further cabinet needs an entry here,
    // or the index runs past the end.
    const int sizes[] = { 6, 5 };
    for (size_t c = 0; c < getBuiltInCabinets().size(); ++c)
    {
        const auto& cabinet = getBuiltInCabinets()[c];
        const auto record = makeFactoryCabInfo (cabinet.name);
        EXPECT_EQ (record.name, cabinet.name);
        EXPECT_EQ (record.sizeCode, sizes[c]);
        EXPECT_FALSE (record.openBack);
        EXPECT_EQ (record.kind, 0);
        EXPECT_GT (record.date, 0);
        EXPECT_TRUE (record.description.isNotEmpty());
        ASSERT_EQ (record.microphones.size(), 8);

        juce::StringArray headerNames;
        for (int m = 0; m < 8; ++m)
        {
            // The header has one byte for each microphone at 75 to 82, then eight names of 12
            // bytes from 83, the last starting at 83 + 84 = 167. A name that fills its 12 bytes
            // has no terminator, hence the explicit limit.
            const auto* name = reinterpret_cast<const char*> (record.header.data() + 83 + 12 * m);
            headerNames.add (juce::String (name, 12).trimCharactersAtEnd (juce::String::charToString (0)));
            EXPECT_LE (record.header[static_cast<size_t> (75 + m)], 3);
        }
        EXPECT_EQ (headerNames, record.microphones);
        EXPECT_EQ (record.microphones[defaultBuiltInMicrophone], "Classic Dyn");
    }
    EXPECT_EQ (makeFactoryCabInfo ("Other").sizeCode, 0);
}
} // namespace
