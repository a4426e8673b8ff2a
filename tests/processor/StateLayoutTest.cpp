/*
 * Compares the binary state a processor saves with one built field by field from its public
 * getters. LayoutWriter collects the expected bytes along with the offset where each field starts,
 * and expectedState calls it in the order the layout prescribes. The parameterised test sets up a
 * processor, takes its state and reports the first differing byte by field name. Two further tests
 * check the opening bytes against literal values and the form of the cabinet references.
 */
#include <gtest/gtest.h>

#include "foundation/SharedGlobals.h"
#include "processor/KestrinProcess.h"

#include <cstring>
#include <vector>

namespace
{
/** Writes the binary part of a state field by field, remembering where each field starts,
    so a mismatch can be named by the field it falls in. */
class LayoutWriter
{
public:
    void int32 (const juce::String& field, int value)
    {
        begin (field);
        // Lowest byte first whatever the machine's own order: 0x040404 is written as 04 04 04 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back ((juce::uint8) (((juce::uint32) value >> shift) & 0xff));
    }

    void float32 (const juce::String& field, float value)
    {
        juce::uint32 bits;
        // Copies the bit pattern without converting the number, so 1.0f is written as the integer
        // 0x3f800000, bytes 00 00 80 3f.
        std::memcpy (&bits, &value, sizeof (bits));
        int32 (field, (int) bits);
    }

    void uint8 (const juce::String& field, bool value)
    {
        begin (field);
        bytes.push_back (value ? 1 : 0);
    }

    void text (const juce::String& field, const juce::String& value)
    {
        // The count is in UTF-8 bytes and leaves out the terminating null, which is not written
        // either. An empty text is therefore four zero bytes.
        const auto size = value.getNumBytesAsUTF8();
        int32 (field + " (count)", (int) size);
        begin (field);
        bytes.insert (bytes.end(), value.toRawUTF8(), value.toRawUTF8() + size);
    }

    // Writes no count ahead of the bytes, unlike text.
    void raw (const juce::String& field, const juce::MemoryBlock& block)
    {
        begin (field);
        const auto* data = static_cast<const juce::uint8*> (block.getData());
        bytes.insert (bytes.end(), data, data + block.getSize());
    }

    /** Empty when the block equals what was written, else where and in which field it differs. */
    juce::String firstDifference (const juce::MemoryBlock& actual) const
    {
        const auto* data = static_cast<const juce::uint8*> (actual.getData());
        // The shared length is compared first, so a state that is too long or too short still
        // names the field where it starts to differ. The sizes are reported when one is a plain
        // beginning of the other.
        const auto common = juce::jmin (bytes.size(), actual.getSize());

        for (size_t i = 0; i < common; ++i)
            if (data[i] != bytes[i])
                return "byte " + juce::String ((juce::int64) i) + " in field \"" + fieldAt (i) + "\": expected "
                       + juce::String (bytes[i]) + ", got " + juce::String (data[i]);

        if (actual.getSize() != bytes.size())
            return "sizes differ: expected " + juce::String ((juce::int64) bytes.size()) + " bytes, got "
                   + juce::String ((juce::int64) actual.getSize());

        return {};
    }

private:
    void begin (const juce::String& field) { starts.push_back ({ bytes.size(), field }); }

    juce::String fieldAt (size_t offset) const
    {
        juce::String name;
        // Starts are in rising order, so the last one at or below the offset wins: offset 5 lies
        // past \"version\" at 0 and belongs to \"instance count\" at 4. An empty field shares its
        // start with the next one, which is then the one named.
        for (const auto& start : starts)
            if (start.offset <= offset)
                name = start.field;
        return name;
    }

    struct FieldStart
    {
        size_t offset;
        juce::String field;
    };

    std::vector<juce::uint8> bytes;
    std::vector<FieldStart> starts;
};

// Gives 0 for a scale of 0.5, 1 for 0.75 and 2 for 1.0; the limits 0.6 and 0.9 belong to the
// larger size.
int guiSizeIndexForScale (float scale)
{
    return scale < 0.6f ? 0 : (scale < 0.9f ? 1 : 2);
}

/** The state a processor should write, built from its public values and the field layout. */
LayoutWriter expectedState (KestrinProcess& processor, int numLines)
{
    LayoutWriter writer;
    writer.int32 ("version", 0x040404);
    writer.int32 ("instance count", numLines);
    writer.int32 ("global count", 3);
    writer.int32 ("values per instance", 70);

    for (int index = 0; index < 3; ++index)
        writer.float32 ("global value " + juce::String (index), processor.getParameter (index));

    writer.uint8 ("power-amp link", processor.isPowerAmpLinked());

    for (int line = 0; line < numLines; ++line)
    {
        const auto prefix = "line " + juce::String (line) + " ";

        for (int row = 3; row < 73; ++row)
            writer.float32 (prefix + "row " + juce::String (row), processor.getParameter (70 * line + row));

        if (line % 2 == 0)
            writer.uint8 (prefix + "pair link", processor.isPairLinked (line / 2));

        writer.text (prefix + "cabinet reference", processor.getCabinetReference (line));
    }

    writer.int32 ("GUI size index", guiSizeIndexForScale (processor.getGuiScale()));
    writer.text ("preset name", {});

    // All five are expected on because the layout tests leave the filters at their defaults.
    for (const auto* toggle : { "type Guitar", "type Bass", "type User", "location Computer", "location Exchange" })
        writer.uint8 (toggle, true);

    writer.text ("search text", {});
    writer.raw ("extra state", processor.writeExtraStateXml());
    return writer;
}

struct LayoutCase
{
    const char* name;
    int numLines;
    bool simulationMode;
    bool powerAmpLinked;
    int linkedPair;
};

constexpr LayoutCase layoutCases[] = {
    { "Fresh", 2, false, false, -1 },
    { "FiveLinesSimulationLinked", 5, true, true, 1 },
    { "TwentyLines", 20, true, false, 9 },
};

class StateLayoutTest : public ::testing::TestWithParam<LayoutCase>
{
};
}

TEST_P (StateLayoutTest, BinaryPartFollowsTheFieldTableByteByByte)
{
    const auto& layout = GetParam();
    KestrinProcess processor;

    // Goes before the line count is raised, since entering Quillet mode cuts four lines down to
    // two. Pairs are linked last, when their lines exist.
    if (layout.simulationMode)
        processor.setParameter (rowQuilletMode, 0.0f);

    processor.setNumInstances (layout.numLines, false);
    processor.setPowerAmpLinked (layout.powerAmpLinked, false);

    if (layout.linkedPair >= 0)
        processor.setPairLinked (layout.linkedPair, true);

    juce::MemoryBlock state;
    processor.getStateInformation (state);

    EXPECT_EQ (expectedState (processor, layout.numLines).firstDifference (state), juce::String());
}

INSTANTIATE_TEST_SUITE_P (Layouts, StateLayoutTest, ::testing::ValuesIn (layoutCases),
                          [] (const auto& test) { return std::string (test.param.name); });

TEST (StateLayout, FreshStateStartsWithTheVersionAndTheCounts)
{
    KestrinProcess processor;
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    static constexpr juce::uint8 header[] = { 0x04, 0x04, 0x04, 0x00, 2, 0, 0, 0, 3, 0, 0, 0, 70, 0, 0, 0 };
    // Behind the 16 header bytes come three global floats, 12 bytes, and the power-amp link byte.
    // That makes 13 more bytes and puts the link at offset 16 + 12 = 28.
    ASSERT_GE (state.getSize(), sizeof (header) + 13);
    EXPECT_EQ (std::memcmp (state.getData(), header, sizeof (header)), 0);
    EXPECT_EQ (static_cast<const juce::uint8*> (state.getData())[28], 0) << "power amps not linked";
}

TEST (StateLayout, CabinetReferencesNameVlmFilesInTheSharedCabinetFolder)
{
    KestrinProcess processor;
    const juce::File shared (gSharedCabinetsFolder.get());

    for (int line = 0; line < processor.getNumInstances(); ++line)
    {
        const juce::File reference (processor.getCabinetReference (line));
        EXPECT_EQ (reference.getParentDirectory(), shared) << "line " << line;
        EXPECT_EQ (reference.getFileExtension(), ".vlm") << "line " << line;
    }
}
