/*
 * Checks how three kinds of old preset files, .preset, .pqz and .ksn in its versions 1 to 3, are
 * read into one numbered record. The fixtures place single bytes and integers at known positions;
 * a reader turns them into blocks of 1322 numbers per instance, which the tests query as raw
 * bytes, scaled values or texts. In the record -1 marks a number that was not set, while a number
 * whose place lies past the end of a short file reads as 0. The size tests cut files at their
 * limits and then at every length.
 */
#include <gtest/gtest.h>

#include "processor/LegacyPreset.h"

#include <functional>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Fixtures are laid out here from the byte positions of each file kind, independently of the
// reader. A fixture cut short simply loses what lies past its end.
void putInt (Bytes& bytes, size_t offset, std::int32_t value)
{
    // Low byte first. Each byte is checked on its own, so an integer that crosses the end of a
    // short fixture keeps its low bytes.
    for (size_t k = 0; k < 4 && offset + k < bytes.size(); ++k)
        bytes[offset + k] = (std::uint8_t) (((std::uint32_t) value >> (8 * k)) & 0xff);
}

// The integers are counted from 1 and follow a name area of 10 bytes: integer 10 fills bytes 46 to
// 49, and integer 34 ends at byte 145.
constexpr size_t presetIntOffset (int k) { return 10 + 4 * (size_t) (k - 1); }
constexpr size_t pqzInstanceStart (int instance) { return 20 + 166 * (size_t) instance; }
// Integer 37 covers bytes 162 to 165 of an instance and so closes its 166 bytes. Instance 1 starts
// at 186 and ends at 352, the full fixture size.
constexpr size_t pqzIntOffset (int instance, int k) { return pqzInstanceStart (instance) + 18 + 4 * (size_t) (k - 1); }

Bytes presetFixture (size_t size = 146)
{
    Bytes bytes (size, 0);
    const char name[] = "Box 4x12";
    // Copies the eight letters without the terminating zero; the zero-filled bytes after them end
    // the name.
    std::copy (name, name + 8, bytes.begin());

    const std::pair<int, std::int32_t> ints[] = {
        { 3, 0 }, { 4, 2 }, { 5, 127 }, { 7, 0 }, { 13, 40 }, { 19, 1 }, { 22, 95 }, { 23, 9 },
        { 25, 3 }, { 28, 33 }, { 34, 77 }
    };

    for (const auto& [k, value] : ints)
        putInt (bytes, presetIntOffset (k), value);

    return bytes;
}

Bytes pqzFixture (size_t size = 352)
{
    Bytes bytes (size, 0);
    putInt (bytes, 0, 7);     // product
    putInt (bytes, 12, 1);    // int 4: number 0 of block 0

    for (int instance = 0; instance < 2; ++instance)
    {
        const auto start = pqzInstanceStart (instance);

        // This write indexes the vector directly and needs its own bound, whereas putInt checks
        // every byte itself.
        if (start < size)
            bytes[start] = (std::uint8_t) ('A' + instance);

        putInt (bytes, pqzIntOffset (instance, 2), 9 - instance);   // microphone, mapped
        putInt (bytes, pqzIntOffset (instance, 9), instance);       // split
        putInt (bytes, pqzIntOffset (instance, 30), instance);      // number 10, inverted
        putInt (bytes, pqzIntOffset (instance, 31), 5);             // number 11
        putInt (bytes, pqzIntOffset (instance, 37), 100 + instance);
    }

    return bytes;
}

// Version 1 keeps number n, from 272 on, at byte 41 + n - 272, so number 375 falls on byte 144,
// the last one. Numbers 299 and 300 at bytes 68 and 69 are also the source of numbers 1 and 2.
Bytes ksnVersion1Fixture()
{
    Bytes bytes (145, 0);
    bytes[0] = 3;
    bytes[1] = 1;
    bytes[2] = 42;                        // data byte 0
    bytes[3 + 1] = 2;                     // number 11: partner id 2 is model 3
    const char name[] = "Old cabinet";
    std::copy (name, name + 11, bytes.begin() + 9);
    bytes[41] = 1;                        // number 272
    bytes[41 + 299 - 272] = 70;           // copied to number 1
    bytes[41 + 300 - 272] = 80;           // copied to number 2
    bytes[144] = 55;                      // number 375
    return bytes;
}

// Number n sits at byte 3 + n - 10. Data byte 1614 is therefore byte 1607 of the file, and 1614 -
// 1322 makes it number 292 of block 1.
Bytes ksnVersion2Fixture()
{
    Bytes bytes (1617, 0);
    bytes[0] = 3;
    bytes[1] = 2;
    bytes[2] = 42;
    bytes[3 + 11 - 10] = 9;               // number 11: no model has partner 9
    const char name[] = "Second";
    std::copy (name, name + 6, bytes.begin() + 3 + 6);
    bytes[3 + 1604] = 66;                 // data byte 1614 (block 1, byte 292)
    return bytes;
}

// In version 3 a data byte has the same position in the file as in the record, 1322 per instance,
// with the header inside block 0. Five bytes follow the data, so a test can tell whether the
// reader stops at the last instance.
Bytes ksnVersion3Fixture (int count)
{
    const auto used = (size_t) std::min (count, 20) * 1322;
    Bytes bytes (std::max<size_t> (used, 10) + 5, 0);
    bytes[0] = 3;
    bytes[1] = 3;
    bytes[3] = (std::uint8_t) count;
    if (count >= 2)
        bytes[1322 + 273] = 4;            // instance 1, number 273
    return bytes;
}

using Reader = std::function<bool (LegacyPreset&, const Bytes&)>;
// These wrappers give the three member functions one signature, so that a table of cases can name
// its reader.
const Reader readPreset = [] (LegacyPreset& p, const Bytes& b) { return p.readPresetBytes (b); };
const Reader readPqz = [] (LegacyPreset& p, const Bytes& b) { return p.readPqzBytes (b); };
const Reader readKsn = [] (LegacyPreset& p, const Bytes& b) { return p.readKsnBytes (b); };
}

//==============================================================================
TEST (LegacyPreset, ClearedRecordHoldsNothing)
{
    LegacyPreset preset;
    EXPECT_TRUE (preset.isEmpty());
    EXPECT_EQ (preset.getProduct(), -1);
    EXPECT_EQ (preset.getVersion(), -1);
    // Both queries use numbers inside the record, so -1 means not set here and not out of range.
    EXPECT_EQ (preset.getByte (0, 300), -1);
    EXPECT_EQ (preset.getValue (19, 307), -1.0f);
}

// The bytes are held by value, so each case owns its file. A case that is accepted expects the
// failure none.
struct SizeCase
{
    const char* name;
    Reader read;
    Bytes bytes;
    bool accepted;
    LegacyPreset::ReadFailure failure;
};

TEST (LegacyPreset, SizeRulesOfEachFileKind)
{
    using F = LegacyPreset::ReadFailure;
    // The variants differ from an accepted file in one byte: one more, one fewer, or a changed
    // header byte.
    auto ksn1Long = ksnVersion1Fixture();
    ksn1Long.push_back (0);
    auto ksn2Short = ksnVersion2Fixture();
    ksn2Short.pop_back();
    auto ksnVersion4 = ksnVersion3Fixture (1);
    ksnVersion4[1] = 4;
    auto ksnVersion0 = ksnVersion3Fixture (1);
    ksnVersion0[1] = 0;
    auto ksnNegative = ksnVersion3Fixture (1);
    // As a signed byte 0xff is -1, a count that must be refused instead of being taken as 255.
    ksnNegative[3] = 0xff;
    // Kept in a variable because the begin and end iterators of the 9 and 10 byte cuts have to
    // come from the same vector.
    const auto single = ksnVersion3Fixture (1);

    const SizeCase cases[] = {
        { ".preset of 49 bytes", readPreset, presetFixture (49), false, F::unreadable },
        { ".preset of 50 bytes", readPreset, presetFixture (50), true, F::none },
        { ".pqz of 203 bytes", readPqz, pqzFixture (203), false, F::unreadable },
        { ".pqz of 204 bytes", readPqz, pqzFixture (204), true, F::none },
        { ".ksn of 1 byte", readKsn, Bytes { 3 }, false, F::unreadable },
        { ".ksn v1 of 145 bytes", readKsn, ksnVersion1Fixture(), true, F::none },
        { ".ksn v1 of 146 bytes", readKsn, ksn1Long, false, F::unreadable },
        { ".ksn v2 of 1617 bytes", readKsn, ksnVersion2Fixture(), true, F::none },
        { ".ksn v2 of 1616 bytes", readKsn, ksn2Short, false, F::unreadable },
        { ".ksn v3 of 9 bytes", readKsn, Bytes (single.begin(), single.begin() + 9), false, F::unreadable },
        { ".ksn v3 of 10 bytes", readKsn, Bytes (single.begin(), single.begin() + 10), true, F::none },
        { ".ksn v3 negative count", readKsn, ksnNegative, false, F::unreadable },
        { ".ksn v4", readKsn, ksnVersion4, false, F::unsupported },
        { ".ksn v0", readKsn, ksnVersion0, false, F::unsupported },
    };

    for (const auto& c : cases)
    {
        LegacyPreset preset;
        EXPECT_EQ (c.read (preset, c.bytes), c.accepted) << c.name;
        // A refused file has to leave the record empty, not partly filled.
        EXPECT_EQ (preset.isEmpty(), ! c.accepted) << c.name;
        EXPECT_EQ (preset.getReadFailure(), c.failure) << c.name;
    }
}

struct ValueCase
{
    const char* name;
    int instance;
    int number;
    float expected;
};

// Uses a non-fatal check, so one wrong number does not hide the others; the fixture and case names
// identify each failure.
void expectValues (const LegacyPreset& preset, const char* fixture, std::initializer_list<ValueCase> cases)
{
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (preset.getValue (c.instance, c.number), c.expected) << fixture << ": " << c.name;
}

TEST (LegacyPreset, PresetFileFieldsLandOnTheirNumbers)
{
    LegacyPreset preset;
    ASSERT_TRUE (preset.readPresetBytes (presetFixture()));
    // The fixture holds only a name and integers, so product 1 and version 4 are supplied by the
    // reader. The header bytes answer to the negative numbers -2 and -1.
    EXPECT_EQ (preset.getProduct(), 1);
    EXPECT_EQ (preset.getVersion(), 4);
    EXPECT_EQ (preset.getByte (0, -2), 1) << "header byte: product";
    EXPECT_EQ (preset.getByte (0, -1), 4) << "header byte: version";

    // Inverted switches turn a stored 0 into 1, and other values are divided by their highest
    // step, as in 40/63 or 33/40. A split of 3 is stored as 1 and 2. Block 1 gets no values from
    // the file, yet its numbers 301 and 307 are set.
    expectValues (preset, ".preset", {
        { "input level 0 dB", 0, 1, 0.5f },
        { "output level 0 dB", 0, 2, 0.5f },
        { "instance count", 0, 3, 2.0f },
        { "power-amp link", 0, 4, 0.0f },
        { "mode", 0, 272, 0.0f },
        { "microphone 2 becomes 3", 0, 273, 3.0f / 8.0f },
        { "int 5", 0, 274, 1.0f },
        { "int 7 inverted", 0, 276, 1.0f },
        { "int 13 on 63 steps", 0, 293, 40.0f / 63.0f },
        { "int 19 inverted", 0, 302, 0.0f },
        { "int 20 inverted", 0, 303, 1.0f },
        { "byte 95 at 300 is the table's 0 dB step", 0, 300, 90.0f / 127.0f },
        { "split 3: first half", 0, 282, 1.0f },
        { "split 3: second half", 0, 283, 2.0f },
        { "int 28 on 40 steps", 0, 284, 33.0f / 40.0f },
        { "int 34", 0, 281, 77.0f / 127.0f },
        { "304 cleared afterwards", 0, 304, 0.0f },
        { "307", 0, 307, 1.0f },
        { "301 of 63 is one half", 0, 301, 0.5f },
        { "block 1 not set", 1, 290, -1.0f },
        { "block 1 307", 1, 307, 0.0f },
        { "block 1 301", 1, 301, 0.5f },
    });

    // Starts at a value that no mode has, so the 0 read below must have been written by
    // getCabinet.
    int mode = -5;
    juce::String name, path;
    preset.getCabinet (0, mode, name);
    EXPECT_EQ (mode, 0);
    EXPECT_EQ (name, "Box 4x12");
    EXPECT_FALSE (preset.getImpulsePath (0, path));
    preset.getCabinet (1, mode, name);
    EXPECT_EQ (name, juce::String());
    // For a block without a cabinet the mode is reported as -1 together with an empty name.
    EXPECT_EQ (mode, -1);
}

TEST (LegacyPreset, SpecialNumbersAndMissingInts)
{
    // Fifty bytes hold integers 1 to 10 whole. Integer 4 at byte 22 can still be set, while 22, 25
    // and 33 lie past the end and read as 0.
    auto bytes = presetFixture (50);
    putInt (bytes, presetIntOffset (4), 9);
    LegacyPreset preset;
    ASSERT_TRUE (preset.readPresetBytes (bytes));

    expectValues (preset, ".preset of 50 bytes", {
        { "microphone 9 has no entry", 0, 273, 0.0f },
        { "missing int 22 reads 0: level table step of -95 dB", 0, 300, 1.0f / 127.0f },
        { "missing int 25: split of 0", 0, 282, 0.0f },
        { "missing int 33 inverted", 0, 280, 1.0f },
    });
}

TEST (LegacyPreset, ReverbMixOnlyHalvesAtItsCentre)
{
    auto bytes = pqzFixture();
    // The neighbours of the centre show how narrow the rule is: 63/127 is 0.496 and 64/127 is
    // 0.504, and both become exactly 0.5, but 62 and 65 keep their plain quotient.
    const std::pair<std::int32_t, float> cases[] = { { 63, 0.5f }, { 64, 0.5f }, { 65, 65.0f / 127.0f }, { 62, 62.0f / 127.0f } };

    for (const auto& [stored, expected] : cases)
    {
        // Integer 26 of an instance lands on number 301; the same buffer is reused, and only this
        // integer changes between rounds.
        putInt (bytes, pqzIntOffset (0, 26), stored);
        LegacyPreset preset;
        ASSERT_TRUE (preset.readPqzBytes (bytes));
        EXPECT_FLOAT_EQ (preset.getValue (0, 301), expected) << stored;
    }
}

TEST (LegacyPreset, LevelNumberSnapsToTheNearestTableStep)
{
    // The stored value minus 95 is the level in dB, and the result is the nearest table step over
    // 127. For 96, 1 dB is 0.24 away from 0.76 and 0.13 from 1.13, so step 93 wins. For 0, -95 dB
    // is 2.35 away from -92.65 and 2.61 from -97.61.
    const std::pair<std::int32_t, float> cases[] = {
        { 95, 90.0f / 127.0f },      // 0 dB
        { 107, 127.0f / 127.0f },    // 12 dB and above: last step
        { 127, 1.0f },
        { 0, 1.0f / 127.0f },        // -95 dB: nearer -92.65 (step 1) than -97.61
        { 96, 93.0f / 127.0f },      // 1 dB: between 0.76 and 1.13, nearer 1.13
    };

    for (const auto& [stored, expected] : cases)
    {
        auto bytes = pqzFixture();
        putInt (bytes, pqzIntOffset (0, 25), stored);
        LegacyPreset preset;
        ASSERT_TRUE (preset.readPqzBytes (bytes));
        EXPECT_FLOAT_EQ (preset.getValue (0, 300), expected) << stored;
    }
}

TEST (LegacyPreset, PqzFileFillsTwoInstances)
{
    LegacyPreset preset;
    ASSERT_TRUE (preset.readPqzBytes (pqzFixture()));
    EXPECT_EQ (preset.getProduct(), 7);

    // The two instances carry different integers, so a value read from the wrong one shows up:
    // inverting 0 and 1 gives 1 and 0 for number 10, and the last integer, 101, belongs to
    // instance 1.
    expectValues (preset, ".pqz", {
        { "int 4 at number 0", 0, 0, 1.0f },
        { "instance count", 0, 3, 2.0f },
        { "microphone 9 has no entry", 0, 273, 0.0f },
        { "microphone 8 has no entry", 1, 273, 0.0f },
        { "split 0", 0, 282, 0.0f },
        { "split 1: first half", 1, 282, 1.0f },
        { "split 1: second half", 1, 283, 0.0f },
        { "number 10 of 0 inverted", 0, 10, 1.0f },
        { "number 10 of 1 inverted", 1, 10, 0.0f },
        { "number 11", 1, 11, 5.0f / 8.0f },
        { "last int", 1, 281, 101.0f / 127.0f },
        { "305 set before the ints", 1, 305, 0.0f },
        { "307", 1, 307, 1.0f },
    });

    int mode = 0;
    juce::String name;
    preset.getCabinet (1, mode, name);
    EXPECT_EQ (name, "B");
}

TEST (LegacyPreset, BinaryKsnVersions)
{
    LegacyPreset first;
    ASSERT_TRUE (first.readKsnBytes (ksnVersion1Fixture()));
    EXPECT_EQ (first.getByte (0, 0), 42);
    EXPECT_EQ (first.getByte (0, 11), 3) << "power-amp model converted through its partner";
    EXPECT_EQ (first.getByte (0, 1), 70);
    EXPECT_EQ (first.getByte (0, 2), 80);
    EXPECT_EQ (first.getByte (0, 375), 55);
    // The result is 0 and not -1, because version 1 sets this number too, from a place that the
    // file no longer covers.
    EXPECT_EQ (first.getByte (0, 376), 0) << "past the file's end reads as 0";
    EXPECT_EQ (first.getByte (1, 272), 0) << "block 1 lies past the file's end";
    int mode = 0;
    juce::String name, path;
    first.getCabinet (0, mode, name);
    EXPECT_EQ (mode, 1);
    EXPECT_EQ (name, "Old cabinet");
    EXPECT_FALSE (first.getImpulsePath (0, path)) << "version 1 has no impulse path";

    LegacyPreset second;
    ASSERT_TRUE (second.readKsnBytes (ksnVersion2Fixture()));
    EXPECT_EQ (second.getByte (0, 11), 9) << "no partner matches: unchanged";
    EXPECT_EQ (second.getByte (1, 292), 66);
    // Here the result is -1: reading ends with data byte 1614, number 292 of this block, although
    // the file has a few more bytes.
    EXPECT_EQ (second.getByte (1, 293), -1);
    second.getCabinet (0, mode, name);
    EXPECT_EQ (name, "Second");

    LegacyPreset third;
    ASSERT_TRUE (third.readKsnBytes (ksnVersion3Fixture (2)));
    EXPECT_EQ (third.getByte (1, 273), 4);
    EXPECT_EQ (third.getByte (1, 1321), 0) << "the last of 2,644 data bytes is read";
    // The fixture has five bytes after its two instances, and they must not turn into the start of
    // a third.
    EXPECT_EQ (third.getByte (2, 0), -1) << "nothing beyond 2,644 data bytes";
}

TEST (LegacyPreset, InstanceCountsBeyondTheImageAreClamped)
{
    auto bytes = ksnVersion3Fixture (25);
    // The file really contains 25 instances, so only the limit of 20 can keep the rest out of the
    // record.
    bytes.resize (25 * 1322);
    // Starts at byte 10 to spare the header with its version and count.
    std::fill (bytes.begin() + 10, bytes.end(), (std::uint8_t) 7);
    LegacyPreset preset;
    ASSERT_TRUE (preset.readKsnBytes (bytes));
    EXPECT_EQ (preset.getByte (19, 1321), 7);
    EXPECT_EQ (preset.getByte (20, 0), -1);
}

TEST (LegacyPreset, ImpulsePathIsKeptAsStored)
{
    auto bytes = ksnVersion3Fixture (1);
    const char path[] = "/home/user/impulses/room.wav";
    // The path begins at byte 310 of its block and is copied without its terminating zero. The
    // file it names need not exist: the reader returns the text unchanged.
    std::copy (path, path + sizeof (path) - 1, bytes.begin() + 310);
    LegacyPreset preset;
    ASSERT_TRUE (preset.readKsnBytes (bytes));
    juce::String text;
    EXPECT_TRUE (preset.getImpulsePath (0, text));
    EXPECT_EQ (text, path);
}

TEST (LegacyPreset, TextsEndAtTheirBlock)
{
    auto bytes = ksnVersion3Fixture (20);
    // Fills block 19 and the five bytes after it with letters, leaving no zero that could end a
    // text.
    std::fill (bytes.begin() + 19 * 1322, bytes.end(), (std::uint8_t) 'x');
    LegacyPreset preset;
    ASSERT_TRUE (preset.readKsnBytes (bytes));
    juce::String path, name;
    int mode = 0;
    ASSERT_TRUE (preset.getImpulsePath (19, path));
    // The path must stop at the block's end, 1322 - 310 = 1012 characters, and the name at its own
    // limit of 256.
    EXPECT_EQ (path.length(), 1322 - 310);
    preset.getCabinet (19, mode, name);
    EXPECT_EQ (name.length(), 256);
}

//==============================================================================
struct TruncationCase
{
    const char* name;
    Reader read;
    Bytes bytes;
    size_t minimumSize;
    bool exactSize;
};

TEST (LegacyPreset, EveryTruncationReadsWhatIsLeftAndNothingBeyond)
{
    const TruncationCase cases[] = {
        { ".preset", readPreset, presetFixture(), 50, false },
        { ".pqz", readPqz, pqzFixture(), 204, false },
        { ".ksn v1", readKsn, ksnVersion1Fixture(), 145, true },
        { ".ksn v2", readKsn, ksnVersion2Fixture(), 1617, true },
        { ".ksn v3", readKsn, ksnVersion3Fixture (2), 10, false },
    };

    for (const auto& c : cases)
    {
        // Runs from the empty file to the whole one, so both sides of each size limit are covered.
        for (size_t length = 0; length <= c.bytes.size(); ++length)
        {
            const Bytes cut (c.bytes.begin(), c.bytes.begin() + (std::ptrdiff_t) length);
            LegacyPreset truncated;
            const auto accepted = c.read (truncated, cut);
            const auto expected = c.exactSize ? length == c.minimumSize : length >= c.minimumSize;
            ASSERT_EQ (accepted, expected) << c.name << " cut to " << length;

            // An exact-size file is accepted only when whole, so there is no shortened reading to
            // compare.
            if (! accepted || c.exactSize)
                continue;

            // What a cut file reads must equal the same file with its missing tail zeroed.
            Bytes padded (cut);
            padded.resize (c.bytes.size(), 0);
            LegacyPreset reference;
            ASSERT_TRUE (c.read (reference, padded));

            // Starting at -2 includes the two header bytes, product and version, in the
            // comparison.
            for (int instance = 0; instance < 2; ++instance)
                for (int number = -2; number < LegacyPreset::blockSize; ++number)
                    ASSERT_EQ (truncated.getByte (instance, number), reference.getByte (instance, number))
                        << c.name << " cut to " << length << ", instance " << instance << ", number " << number;
        }
    }
}

TEST (LegacyPreset, RowTableReadsTheShiftedNumbers)
{
    // Rows without an old number give -1, as do the rows -1 and 73 outside the table. Rows 11 to
    // 20 are shifted by 262 and rows 21 to 34 by 263: number 283, the second half of the split, is
    // passed over.
    const std::pair<int, int> cases[] = {
        { 0, 1 }, { 1, 2 }, { 2, -1 }, { 3, 10 }, { 8, 15 }, { 9, 302 }, { 10, -1 }, { 11, 273 },
        { 12, 274 }, { 18, 280 }, { 19, 281 }, { 20, 282 }, { 21, 284 }, { 34, 297 }, { 35, 307 },
        { 36, 304 }, { 37, 305 }, { 38, 300 }, { 39, 301 }, { 40, 0 }, { 72, 0 }, { 73, -1 }, { -1, -1 }
    };

    for (const auto& [row, number] : cases)
        EXPECT_EQ (LegacyPreset::legacyRowNumber (row), number) << "row " << row;
}
