/*
 * Checks that a processor's settings survive being written to a state block and read back, and
 * that older layouts, cut blocks and impossible counts still leave a usable processor.
 * StateBuilder writes fields by hand in the order the restore expects them, and currentBlock
 * supplies a header and lines that several tests extend. The tests pass the block to restore, then
 * look at parameters, instance counts or a second saved block. The trace log outlives a single
 * test, so the size-limit test looks only at text added after it began.
 */
#include <gtest/gtest.h>

#include "foundation/SharedGlobals.h"
#include "foundation/TraceLog.h"
#include "processor/KestrinProcess.h"
#include "processor/StateReader.h"
#include "support/AudioFixtures.h"
#include "support/TestEnvironment.h"

namespace
{
/** Builds a state block field by field, as an older or a hostile writer would. */
class StateBuilder
{
public:

    StateBuilder& integer (int value) { stream().writeInt (value); return *this; }
    StateBuilder& real (float value) { stream().writeFloat (value); return *this; }
    StateBuilder& byte (int value) { stream().writeByte ((char) value); return *this; }
    StateBuilder& text (const juce::String& value)
    {
        // The length counts UTF-8 bytes without a terminating zero, so "amp" is stored as the
        // integer 3 followed by three bytes.
        integer ((int) value.getNumBytesAsUTF8());
        stream().write (value.toRawUTF8(), value.getNumBytesAsUTF8());
        return *this;
    }
    StateBuilder& reals (int count, float value)
    {
        for (int i = 0; i < count; ++i)
            real (value);
        return *this;
    }

    juce::MemoryBlock block() const { return data; }

private:
    // A short-lived stream in append mode puts the field behind those already in data. The stream
    // trims the block to the written length when it is destroyed at the end of the statement; one
    // kept open could leave spare bytes at the end.
    juce::MemoryOutputStream stream() { return juce::MemoryOutputStream (data, true); }

    juce::MemoryBlock data;
};

void restore (KestrinProcess& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

/** A current-version header with the given line count, every line value at lineValue. */
StateBuilder currentBlock (int numLines, float lineValue)
{
    StateBuilder builder;
    // Three counts follow the version: lines, global values (3) and values per line (70). The
    // three reals match the first of these last two, and the byte is the power amp link.
    builder.integer (0x040404).integer (numLines).integer (3).integer (70).real (0.25f).real (0.75f).real (0.0f).byte (0);

    for (int line = 0; line < numLines; ++line)
    {
        builder.reals (70, lineValue);
        if (line % 2 == 0)
            builder.byte (line == 0 ? 1 : 0);
        builder.text ("/cabinets/Line" + juce::String (line) + ".vlm");
    }
    return builder;
}
}

TEST (PluginState, RoundTripRestoresEverySetting)
{
    const auto impulse = kestrin::test::temporaryDataRoot().getChildFile ("room.wav");
    kestrin::test::writeImpulseWav (impulse);

    juce::MemoryBlock saved;
    {
        KestrinProcess source;
        source.setQuilletMode (false, false);
        source.setNumInstances (4, false);
        // Each seventh parameter gets a value from 0.00 to 1.00 derived from its index: index 7
        // gives 259 % 101 = 57, so 0.57.
        for (int index = 0; index < numHostParameters; index += 7)
            source.setParameter (index, (float) ((index * 37) % 101) / 100.0f);
        source.setPairLinked (1, true);
        source.setPowerAmpLinked (true, false);
        source.loadInstanceCabinet (2, impulse.getFullPathName(), false);
        source.getStateInformation (saved);
    }

    KestrinProcess restored;
    restore (restored, saved);

    // Comparing whole blocks covers settings that have no check of their own. The direct checks
    // below would also catch a setting missing from both blocks.
    juce::MemoryBlock again;
    restored.getStateInformation (again);
    EXPECT_EQ (again, saved);
    EXPECT_EQ (restored.getNumInstances(), 4);
    EXPECT_TRUE (restored.isPairLinked (1));
    EXPECT_TRUE (restored.isPowerAmpLinked());
    EXPECT_EQ (restored.getCabinetReference (2), impulse.getFullPathName());
}

TEST (PluginState, ExtraStateIsOneLineOfXmlEndingInAZeroByte)
{
    KestrinProcess processor;
    const auto extra = processor.writeExtraStateXml();
    const auto* bytes = static_cast<const char*> (extra.getData());

    ASSERT_GT (extra.getSize(), 0u);
    EXPECT_EQ (bytes[extra.getSize() - 1], 0);

    // No size is passed, so the conversion runs up to the zero byte checked above.
    const auto text = juce::String::fromUTF8 (bytes);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <extraStateInfo version=\"263172\">"));
    EXPECT_FALSE (text.containsChar ('\n'));
    // 1403 is 20 lines of 70 values plus 3 globals. At 4 bytes a float that makes 5612, the byte
    // count JUCE's Base64 text carries before its dot.
    EXPECT_TRUE (text.contains ("<kestrin-parameters parametersCount=\"1403\">5612."));
    // Here an instance has 73 rows, the 3 globals included: 20 * 73 * 4 = 5840 bytes.
    EXPECT_TRUE (text.contains ("<audio-parameters instancesCount=\"20\" parametersCount=\"73\">5840."));
}

TEST (PluginState, MoreThanTwentyLinesKeepsTheFirstTwenty)
{
    KestrinProcess processor;
    restore (processor, currentBlock (22, 0.4f).integer (1).block());

    EXPECT_EQ (processor.getNumInstances(), 20);
    EXPECT_FLOAT_EQ (processor.getParameter (70 * 19 + 5), 0.4f);
    EXPECT_TRUE (getTraceLogText().contains ("Unsupported number of cabinets"));
}

TEST (PluginState, OldestBlocksRestoreOnlyTheGlobalsAndTheLink)
{
    KestrinProcess processor;
    StateBuilder builder;
    // This layout holds no counts of globals or line values: two globals come straight after the
    // line count, then the link byte and 38 line values.
    builder.integer (0x020016).integer (2).real (0.1f).real (0.9f).byte (1).reals (38, 0.3f);
    restore (processor, builder.block());

    EXPECT_FLOAT_EQ (processor.getParameter (0), 0.1f);
    EXPECT_FLOAT_EQ (processor.getParameter (1), 0.9f);
    EXPECT_TRUE (processor.isPowerAmpLinked());
    EXPECT_FLOAT_EQ (processor.getParameter (5), 0.0f) << "line values are not read";
}

TEST (PluginState, OldMicrophoneNumbersAreConverted)
{
    KestrinProcess processor;
    StateBuilder builder;
    builder.integer (0x030100).integer (1).real (0.5f).real (0.5f).byte (0);

    for (int k = 0; k < 38; ++k)
        builder.real (k == 9 ? 0.25f : 0.0f);   // value 9 is row 11, the microphone

    builder.byte (0).text ("").integer (1);
    restore (processor, builder.block());

    // 0.25 is step 2 of the 8 microphone steps. The old number 2 becomes 3, and 3 / 8 is 0.375.
    EXPECT_FLOAT_EQ (processor.getParameter (11), 0.375f);
}

TEST (PluginState, APresetNameOverOneHundredBytesEndsTheRestore)
{
    KestrinProcess processor;
    auto builder = currentBlock (2, 0.5f);
    // The name follows the line values, so parameter 5 is already restored when the 101 bytes, one
    // over the limit, stop the reading.
    builder.integer (2).text (juce::String::repeatedString ("p", 101)).byte (0).byte (0).byte (0).byte (0).byte (0).text ("amp");
    restore (processor, builder.block());

    EXPECT_FLOAT_EQ (processor.getParameter (5), 0.5f);
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    EXPECT_FALSE (saved.toString().contains ("amp"));
}

TEST (PluginState, ALongPresetNameIsCutSoTheRestoreKeepsWhatFollowsIt)
{
    const auto letters = juce::String::repeatedString ("n", 120);
    const auto euros = juce::String::repeatedString (juce::String (juce::CharPointer_UTF8 ("\xe2\x82\xac")), 40);
    const auto fits = juce::String::repeatedString ("f", 96) + ".ksn";
    // The folder is dropped, then the file name is cut to at most 100 bytes. A euro sign takes 3
    // bytes, so 33 of them make 99 and a 34th would make 102. The last name has 96 + 4 = 100 bytes
    // and stays whole.
    const std::pair<juce::String, juce::String> cases[] = {
        { "/presets/" + letters + ".ksn", letters.substring (0, 100) },
        { "/presets/" + euros + ".ksn", euros.substring (0, 33) },   // no character is split
        { "/presets/" + fits, fits },
    };

    for (const auto& [path, stored] : cases)
    {
        juce::MemoryBlock saved;
        {
            KestrinProcess source;
            source.getPresetManager().setCurrentPresetPath (path);
            // The search text lies behind the preset name in the block, so getting it back shows
            // that the reading went past the name.
            source.getFilterThread().setSearchText ("amp");
            source.getStateInformation (saved);
        }

        KestrinProcess restored;
        restore (restored, saved);
        EXPECT_EQ (restored.getPresetManager().getCurrentPresetPath(), stored);
        EXPECT_EQ (restored.getFilterThread().getRequestedSettings().searchText, "amp") << stored;

        // The cut has to be stable: saving the shortened name again must give the same bytes.
        juce::MemoryBlock again;
        restored.getStateInformation (again);
        EXPECT_EQ (again, saved) << stored;
    }
}

TEST (PluginState, ExtraStateWithoutOffsetLeavesTheBinaryValues)
{
    KestrinProcess processor;
    auto builder = currentBlock (2, 0.6f);
    builder.integer (1).text ("").byte (1).byte (1).byte (1).byte (1).byte (1).text ("");
    // The payload announces 8 bytes, where 1403 floats would take 5612.
    const juce::String xml ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <extraStateInfo><global-parameters>"
                            "<kestrin-parameters parametersCount=\"1403\">8.AAAAAAAAAAA</kestrin-parameters>"
                            "</global-parameters></extraStateInfo>");
    auto block = builder.block();
    // The added byte is the terminating zero, with which the processor's own extra state ends too.
    block.append (xml.toRawUTF8(), xml.getNumBytesAsUTF8() + 1);
    restore (processor, block);

    EXPECT_FLOAT_EQ (processor.getParameter (0), 0.25f);
    EXPECT_FLOAT_EQ (processor.getParameter (5), 0.6f);
}

TEST (PluginState, TheXmlStepKeepsTheCabinetRestoredByReference)
{
    juce::MemoryBlock saved;
    {
        KestrinProcess source;
        // The number must not be 0, or following the reference and taking the stored number would
        // both end at 0.0.
        source.setParameter (10, 0.003f);
        source.getStateInformation (saved);
    }

    KestrinProcess restored;
    restore (restored, saved);
    EXPECT_FLOAT_EQ (restored.getParameter (10), 0.0f) << "row 10 follows the cabinet reference, not the stored number";
}

TEST (PluginState, EveryTruncationRestoresWithoutReadingPastTheEnd)
{
    juce::MemoryBlock saved;
    {
        KestrinProcess source;
        source.setNumInstances (3, false);
        source.getStateInformation (saved);
    }

    KestrinProcess processor;
    // One processor takes the cuts in turn, so each restore starts from what the previous one
    // left. Lengths up to 2000 are tried one by one, then one in 97.
    for (size_t length = 0; length < saved.getSize(); length += (length < 2000 ? 1 : 97))
    {
        // A separate block keeps the rest of the saved state from lying behind the cut. The extra
        // byte keeps the allocation non-empty at length 0.
        juce::HeapBlock<char> copy (length + 1);
        std::memcpy (copy.get(), saved.getData(), length);
        processor.setStateInformation (copy.get(), (int) length);
        ASSERT_GE (processor.getNumInstances(), 1) << "length " << length;
        ASSERT_LE (processor.getNumInstances(), 20) << "length " << length;
    }
}

TEST (PluginState, HostileCountsAreRefused)
{
    KestrinProcess processor;
    StateBuilder builder;
    builder.integer (0x040404).integer (-5).integer (-1).integer (1000000);
    restore (processor, builder.block());
    EXPECT_EQ (processor.getNumInstances(), 1);

    StateBuilder huge;
    // Only the count of values per line is impossible here; multiplied by two lines or by four
    // bytes it no longer fits a 32-bit int. The line count of 2 is still taken.
    huge.integer (0x040404).integer (2).integer (3).integer (0x7fffffff).reals (3, 0.5f).byte (0).reals (10, 0.2f);
    restore (processor, huge.block());
    EXPECT_EQ (processor.getNumInstances(), 2);
}

TEST (PluginState, OversizedStateIsRefusedUnreadAndChangesNothing)
{
    KestrinProcess processor;
    juce::MemoryBlock before;
    processor.getStateInformation (before);
    const auto linesBefore = processor.getNumInstances();
    // The block below describes four lines, so starting with four could not show whether it had
    // been read.
    ASSERT_NE (linesBefore, 4);

    // A valid state of four lines, followed by enough bytes to pass the size limit.
    auto oversized = currentBlock (4, 0.9f).block();
    oversized.ensureSize ((size_t) maxStateBytes + 1, true);
    const auto logBefore = getTraceLogText().length();
    restore (processor, oversized);

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    EXPECT_EQ (after, before);
    EXPECT_EQ (processor.getNumInstances(), linesBefore);
    EXPECT_TRUE (getTraceLogText().substring (logBefore).contains ("Err 807 setStateInformation: the state holds 8388609 bytes"));

    // One byte less is read.
    oversized.setSize ((size_t) maxStateBytes);
    // The limit itself is allowed: at exactly 8388608 bytes the four lines are restored and the
    // zero padding behind them does no harm.
    restore (processor, oversized);
    EXPECT_EQ (processor.getNumInstances(), 4);
}
