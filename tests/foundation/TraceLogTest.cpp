/*
 * Tests the trace log, which writes messages to an in-memory text and, while a session is open, to
 * a file. File lines carry a time and a level mark, whereas the in-memory text holds the bare
 * message. That text survives from one test to the next, so tests look at its last line or search
 * for messages that don't repeat. The trace level is shared as well and is reset after each test.
 * Messages from a thread marked as the audio thread are queued until another writer or a flush
 * puts them out.
 */
#include "foundation/TraceLog.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <regex>
#include <unistd.h>
#include <thread>
#include <vector>

namespace
{
class TraceLogTest : public testing::Test
{
protected:
    void TearDown() override { traceLevel = 0; }

    static juce::File freshLogFile()
    {
        const auto prefix = "VlmLogFile-" + juce::String (getpid()) + "-";
        return kestrin::test::temporaryDataRoot().getNonexistentChildFile (prefix, ".txt", false);
    }

    static juce::StringArray fileLines (const juce::File& file)
    {
        return juce::StringArray::fromLines (file.loadFileAsString());
    }

    // For a file without lines the index is -1, for which StringArray returns an empty string.
    static juce::String lastLine (const juce::File& file)
    {
        auto lines = fileLines (file);
        lines.removeEmptyStrings();
        return lines[lines.size() - 1];
    }

    /** The message that ends the in-memory text. */
    static juce::String lastTextMessage()
    {
        const auto text = getTraceLogText();
        EXPECT_TRUE (text.endsWithChar ('\n'));
        // Drops the final newline, then takes what follows the previous one; if there is none, the
        // whole text is the message.
        return text.dropLastCharacters (1).fromLastOccurrenceOf ("\n", false, false);
    }

    // Matches whole lines, so a search for 'queued 3' would not be met by 'queued 31'. The second
    // test covers the very first line, which has no newline before it.
    static bool textContains (const juce::String& message)
    {
        return getTraceLogText().contains ("\n" + message + "\n") || getTraceLogText().startsWith (message + "\n");
    }
};
}

TEST_F (TraceLogTest, LinesCarryTheTimeAndTheLevelMark)
{
    const auto file = freshLogFile();
    const TraceLogSession session (file);
    traceLevel = 1;

    traceLog (1, "with level %d and %s", 7, "text");
    // Level 1 puts an asterisk between time and message; without a level two spaces stand there.
    EXPECT_TRUE (std::regex_match (lastLine (file).toStdString(), std::regex (R"(\d{1,2}:\d\d:\d\d \* with level 7 and text)")))
        << lastLine (file);
    EXPECT_EQ (lastTextMessage(), "with level 7 and text");

    traceLog ("without level %.2f", 0.5);
    EXPECT_TRUE (std::regex_match (lastLine (file).toStdString(), std::regex (R"(\d{1,2}:\d\d:\d\d  without level 0\.50)")))
        << lastLine (file);
    EXPECT_EQ (lastTextMessage(), "without level 0.50");
}

TEST_F (TraceLogTest, TimeIsHoursMinutesSecondsWithoutLeadingZeroHour)
{
    const struct
    {
        int hours, minutes, seconds;
        const char* expected;
    } cases[] = { { 9, 5, 7, "9:05:07" }, { 21, 5, 7, "21:05:07" }, { 0, 0, 0, "0:00:00" }, { 17, 45, 0, "17:45:00" } };

    // The 999 milliseconds must be cut off, not rounded up to the next second.
    for (const auto& c : cases)
        EXPECT_EQ (traceTimeText (juce::Time (2024, 2, 11, c.hours, c.minutes, c.seconds, 999, true)), c.expected);
}

TEST_F (TraceLogTest, LevelFilterKeepsDetailedMessagesOut)
{
    const auto file = freshLogFile();
    const TraceLogSession session (file);

    // A message is written when its level is no higher than the trace level: 3 passes at 3 but not
    // at 2, and level 0 passes even at 0.
    const struct
    {
        int traceLevelValue, messageLevel;
        bool written;
    } cases[] = { { 0, 1, false }, { 0, 2, false }, { 0, 3, false }, { 1, 1, true }, { 1, 2, false },
                  { 3, 3, true }, { 3, 1, true }, { 2, 3, false }, { 0, 0, true } };

    for (const auto& c : cases)
    {
        traceLevel = c.traceLevelValue;
        // Both numbers go into the text, which keeps a message from an earlier case from
        // satisfying this one.
        const auto message = juce::String::formatted ("filter %d/%d", c.traceLevelValue, c.messageLevel);
        traceLog (c.messageLevel, "%s", message.toRawUTF8());

        EXPECT_EQ (textContains (message), c.written) << message;
        EXPECT_EQ (file.loadFileAsString().contains (message), c.written) << message;
    }
}

TEST_F (TraceLogTest, FormatIsCutToItsFirst4096Characters)
{
    // "%%" prints one character, so a cut format shows as half as many percent signs.
    const auto format = juce::String::repeatedString ("%%", 3000) + "end";
    // The format has 6003 characters; the first 4096 are 2048 pairs, so 2048 percent signs remain
    // and the ending is lost.
    traceLog (format.toRawUTF8(), 0);

    EXPECT_EQ (lastTextMessage(), juce::String::repeatedString ("%", 2048));
}

TEST_F (TraceLogTest, MessageIsCutTo4096BytesWithoutSplittingACharacter)
{
    // The limit counts bytes, but the cut falls between characters. One 'a' and 2048 two-byte
    // characters make 4097 bytes, so one character goes and 4095 remain. With 'ab' and three-byte
    // characters, 1364 fit (2 + 4092 = 4094). The last text has exactly 4096 bytes and stays
    // whole.
    const struct
    {
        juce::String text;
        juce::String expected;
    } cases[] = {
        { juce::String::repeatedString ("x", 5000), juce::String::repeatedString ("x", 4096) },
        { "a" + juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 2048),
          "a" + juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 2047) },
        { "ab" + juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe2\x82\xac"), 1400),
          "ab" + juce::String::repeatedString (juce::CharPointer_UTF8 ("\xe2\x82\xac"), 1364) },
        { juce::String::repeatedString (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb8"), 1024),
          juce::String::repeatedString (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb8"), 1024) },
    };

    for (const auto& c : cases)
    {
        traceLog ("%s", c.text.toRawUTF8());
        const auto message = lastTextMessage();
        EXPECT_EQ (message, c.expected);
        EXPECT_LE (message.getNumBytesAsUTF8(), 4096u);
    }
}

TEST_F (TraceLogTest, OpeningTrimsALongFileToItsLastLines)
{
    const auto file = freshLogFile();
    {
        juce::FileOutputStream old (file);
        for (int i = 0; i < 20000; ++i)
            old << "old line " << i << "\n";
    }
    // Makes sure that the file exceeds the size limit; otherwise opening it would have nothing to
    // trim.
    ASSERT_GT (file.getSize(), 131072);

    {
        // The inner scope ends the session before the file is read.
        const TraceLogSession session (file);
        traceLog ("after trim");
    }

    auto lines = fileLines (file);
    lines.removeEmptyStrings();
    // The 256 bytes leave room for what is added after trimming: the session's opening lines and
    // the new message.
    EXPECT_LE (file.getSize(), 131072 + 256);
    // The match covers the whole line, so a trim that cut into the middle of a line would fail
    // here.
    EXPECT_TRUE (std::regex_match (lines[0].toStdString(), std::regex ("old line \\d+"))) << lines[0];
    EXPECT_TRUE (lines.contains ("old line 19999"));
    EXPECT_TRUE (lines.contains ("Kestrin Velmora log"));
    EXPECT_TRUE (lastLine (file).endsWith ("  after trim"));
}

TEST_F (TraceLogTest, FileStaysOpenUntilTheLastSessionEnds)
{
    const auto first = freshLogFile();
    const auto second = freshLogFile();
    auto older = std::make_unique<TraceLogSession> (first);
    auto newer = std::make_unique<TraceLogSession> (second);

    // The session that began first ends first; this must not close the file that the newer one is
    // using.
    older.reset();
    traceLog ("while the newer session lives");
    EXPECT_TRUE (lastLine (second).endsWith ("while the newer session lives"));

    newer.reset();
    // The size must stay the same from here on, while the message still reaches the in-memory
    // text.
    const auto size = second.getSize();
    traceLog ("after the last session");
    EXPECT_EQ (second.getSize(), size);
    EXPECT_EQ (lastTextMessage(), "after the last session");
}

TEST_F (TraceLogTest, SessionsComingAndGoingWhileThreadsLog)
{
    const auto file = freshLogFile();
    std::atomic<bool> stop { false };
    std::vector<std::thread> writers;

    for (int t = 0; t < 3; ++t)
        writers.emplace_back ([&, t]
        {
            for (int i = 0; ! stop; ++i)
                traceLog ("writer %d line %d", t, i);
        });

    // Each round opens two overlapping sessions on one file and closes them again while the
    // writers keep logging. This covers the moments where a message meets a file being opened or
    // closed.
    for (int i = 0; i < 50; ++i)
    {
        const TraceLogSession a (file);
        const TraceLogSession b (file);
    }

    // The writers use locals of this test and loop until told to stop, so they are joined before
    // anything else.
    stop = true;
    for (auto& writer : writers)
        writer.join();

    EXPECT_TRUE (file.loadFileAsString().contains ("Kestrin Velmora log"));
}

TEST_F (TraceLogTest, AudioThreadLinesWaitForTheNextWriter)
{
    const auto file = freshLogFile();
    const TraceLogSession session (file);
    // The file's name makes the message unique within the text shared by the tests.
    const auto queuedMessage = "from the audio thread " + file.getFileNameWithoutExtension();

    {
        // Marks this thread as the audio thread until the end of the block.
        const ScopedAudioThreadLogging audioThread;
        traceLog ("%s", queuedMessage.toRawUTF8());
        EXPECT_FALSE (textContains (queuedMessage));
        EXPECT_FALSE (file.loadFileAsString().contains (queuedMessage));
    }

    // An ordinary writer puts out the queue before its own message, so the queued line comes
    // second to last in the file.
    traceLog ("from the message thread");

    auto lines = fileLines (file);
    lines.removeEmptyStrings();
    EXPECT_TRUE (lines[lines.size() - 2].endsWith ("  " + queuedMessage)) << lines.joinIntoString ("|");
    EXPECT_TRUE (lines[lines.size() - 1].endsWith ("  from the message thread"));
    EXPECT_TRUE (textContains (queuedMessage));
}

TEST_F (TraceLogTest, AFullAudioQueueDropsAndReportsTheRest)
{
    const auto file = freshLogFile();
    const TraceLogSession session (file);

    {
        const ScopedAudioThreadLogging audioThread;
        // The queue takes 32 messages, numbers 0 to 31; the other 8 are dropped and counted.
        for (int i = 0; i < 40; ++i)
            traceLog ("queued %d", i);
    }

    // Writes out the queue without adding a message, so the report of the dropped lines ends the
    // text.
    flushTraceLog();

    EXPECT_TRUE (textContains ("queued 31"));
    EXPECT_FALSE (textContains ("queued 32"));
    EXPECT_EQ (lastTextMessage(), "8 audio thread trace lines dropped (queue full)");
}
