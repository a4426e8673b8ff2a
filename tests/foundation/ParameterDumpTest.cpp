/*
 * Dumps the parameters to the trace log through two callbacks and checks the logged lines. The
 * callbacks return numbers computed from their arguments, so each checked line reveals which
 * index, line and row it was built from.
 */
#include "foundation/ParameterDump.h"
#include "foundation/TraceLog.h"

#include <gtest/gtest.h>

namespace
{
const juce::String header = "**********************Params**********************";
const juce::String footer = juce::String::repeatedString ("*", 50);

/** The messages logged by one dump, header and footer included. */
juce::StringArray dumpLines (int numLines)
{
    traceParameterDump (
        numLines,
        [] (int index) { return index == 4 ? 0.5 : index / 1000.0; },
        [] (int line, int row) { return line * 100.0 + row; });

    // The log text keeps earlier dumps too, so reading starts at the last header.
    auto lines = juce::StringArray::fromLines (getTraceLogText().fromLastOccurrenceOf (header, true, false));
    lines.removeEmptyStrings();
    return lines;
}
}

TEST (TraceLogParameterDump, TwoLinesListIndices0To142)
{
    const auto lines = dumpLines (2);

    ASSERT_EQ (lines.size(), 1 + 143 + 1);
    EXPECT_EQ (lines[0], header);
    EXPECT_EQ (lines[1], "0 - InVolume : 0.000000 | 0.000000");
    EXPECT_EQ (lines[1 + 4], "0 - PwAmp Model : 0.500000 | 4.000000");
    EXPECT_EQ (lines[1 + 72], "0 - Channel Pan : 0.072000 | 72.000000");
    EXPECT_EQ (lines[1 + 73], "1 - PwAmp OnOff : 0.073000 | 103.000000");
    EXPECT_EQ (lines[1 + 142], "1 - Channel Pan : 0.142000 | 172.000000");
    EXPECT_EQ (lines[lines.size() - 1], footer);
}

TEST (TraceLogParameterDump, NoLinesGivesOnlyTheFrame)
{
    EXPECT_EQ (dumpLines (0), juce::StringArray (header, footer));
}
