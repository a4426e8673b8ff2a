/*
 * Formats printf-style messages and sends them one of two ways. On an ordinary thread a message
 * goes straight to the log file and the in-memory text; on a thread marked as audio thread it is
 * formatted into a slot of a bounded queue. The next message from an unmarked thread, or
 * flushTraceLog, drains that queue first, so waiting lines are written before the newer one and
 * keep their own time. Lines that found no room are only counted, and the count is logged at the
 * next drain.
 */
#include "foundation/TraceLog.h"

#include "foundation/TraceLineQueue.h"
#include "foundation/TraceLogFile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

std::atomic<int> traceLevel { 0 };

namespace
{
constexpr int maxFormatCharacters = 4096;
constexpr int maxUtf8SequenceBytes = 4;

thread_local bool onAudioThread = false;

TraceLineQueue audioThreadLines;
std::atomic<int> droppedAudioThreadLines { 0 };

struct TraceText
{
    std::mutex lock;
    juce::String text;
    size_t bytes = 0;
    size_t capacity = 0;
};

TraceText& traceText()
{
    static TraceText text;
    return text;
}

void appendToTraceText (const juce::String& message)
{
    // The extra byte is the newline appended below.
    const auto messageBytes = message.getNumBytesAsUTF8() + 1;
    auto& trace = traceText();
    const std::lock_guard<std::mutex> guard (trace.lock);

    // The text only grows; reserving geometrically keeps appends linear overall.
    if (trace.bytes + messageBytes >= trace.capacity)
    {
        // With 990 bytes used of 1000, a 20-byte message and its newline reach 1011, so the
        // capacity doubles to 2000.
        trace.capacity = std::max (trace.bytes + messageBytes + 1, trace.capacity * 2);
        trace.text.preallocateBytes (trace.capacity);
    }

    trace.text << message << '\n';
    trace.bytes += messageBytes;
}

bool isContinuationByte (char c)
{
    return (static_cast<unsigned char> (c) & 0xc0) == 0x80;
}

int utf8SequenceLength (char lead)
{
    const auto c = static_cast<unsigned char> (lead);

    if ((c & 0xe0) == 0xc0) return 2;
    if ((c & 0xf0) == 0xe0) return 3;
    if ((c & 0xf8) == 0xf0) return 4;
    return 1;
}

/** The length of text[0..length) without a multi-byte sequence cut at its end. */
int withoutCutSequence (const char* text, int length)
{
    auto start = length;

    while (start > 0 && length - start < maxUtf8SequenceBytes && isContinuationByte (text[start - 1]))
        --start;

    // Without a lead byte there is nothing to judge, and start - 1 would index before the text.
    if (start == 0)
        return length;

    const auto lead = start - 1;
    // With length 4096 and a three-byte character starting at 4094, only 2 of its 3 bytes are
    // there, so the text ends at 4094. Had it started at 4093, all 4096 bytes would stay.
    return length - lead < utf8SequenceLength (text[lead]) ? lead : length;
}

/** The end of the first maxCharacters code points of a UTF-8 text. */
const char* endOfFirstCharacters (const char* text, int maxCharacters)
{
    auto count = 0;

    // Only bytes that start a character are counted, so the cut never splits one: with
    // maxCharacters 2, "aéb" ends at the b, byte offset 3.
    for (; *text != 0; ++text)
        if (! isContinuationByte (*text) && count++ == maxCharacters)
            break;

    return text;
}

int formatInto (char* out, const char* format, va_list args)
{
    const auto written = std::vsnprintf (out, maxTraceMessageBytes + 1, format, args);

    if (written < 0)
    {
        out[0] = 0;
        return 0;
    }

    // vsnprintf returns the length the whole text would have had, so a larger value means that out
    // was filled and cut, possibly inside a character.
    if (written <= maxTraceMessageBytes)
        return written;

    const auto length = withoutCutSequence (out, maxTraceMessageBytes);
    out[length] = 0;
    return length;
}

/** Formats at most maxTraceMessageBytes into out (which holds one more byte for
    the terminator) from a format cut to its first maxFormatCharacters characters. */
int formatMessage (char* out, const char* format, va_list args)
{
    const auto end = endOfFirstCharacters (format, maxFormatCharacters);

    if (*end == 0)
        return formatInto (out, format, args);

    char cutFormat[maxFormatCharacters * maxUtf8SequenceBytes + 1];
    const auto length = static_cast<size_t> (end - format);
    std::memcpy (cutFormat, format, length);
    cutFormat[length] = 0;
    return formatInto (out, cutFormat, args);
}

void writeLine (juce::int64 timeMs, bool withLevel, const juce::String& message)
{
    // Only the file line carries the time and the level mark; the in-memory text keeps the bare
    // message.
    TraceLogFile::instance().write (traceTimeText (juce::Time (timeMs)) + (withLevel ? " * " : "  ") + message);
    appendToTraceText (message);
}

void queueMessage (bool withLevel, const char* format, va_list args)
{
    // push runs the lambda before it returns, so capturing args by reference is sound. When the
    // queue is full, nothing is formatted.
    const auto queued = audioThreadLines.push ([&] (TraceLine& line)
    {
        line.timeMs = juce::Time::currentTimeMillis();
        line.withLevel = withLevel;
        line.length = formatMessage (line.text, format, args);
    });

    if (! queued)
        droppedAudioThreadLines.fetch_add (1, std::memory_order_relaxed);
}

void writeMessage (bool withLevel, const char* format, va_list args)
{
    if (onAudioThread)
    {
        queueMessage (withLevel, format, args);
        return;
    }

    flushTraceLog();

    char message[maxTraceMessageBytes + 1];
    const auto length = formatMessage (message, format, args);
    writeLine (juce::Time::currentTimeMillis(), withLevel, juce::String::fromUTF8 (message, length));
}
}

void traceLog (int level, const char* format, ...)
{
    // Checked before any formatting, so a suppressed message costs one atomic load. At traceLevel
    // 0, level 0 passes and level 1 does not.
    if (level > traceLevel.load (std::memory_order_relaxed))
        return;

    va_list args;
    va_start (args, format);
    writeMessage (true, format, args);
    va_end (args);
}

void traceLog (const char* format, ...)
{
    va_list args;
    va_start (args, format);
    writeMessage (false, format, args);
    va_end (args);
}

juce::String getTraceLogText()
{
    auto& trace = traceText();
    const std::lock_guard<std::mutex> guard (trace.lock);
    return trace.text;
}

void flushTraceLog()
{
    if (onAudioThread)
        return;

    juce::int64 timeMs = 0;
    bool withLevel = false;
    juce::String message;

    // The line is copied out because its slot is freed as soon as the callback returns. The slower
    // file write then happens without holding up a slot that audio threads could fill.
    while (audioThreadLines.pop ([&] (const TraceLine& line)
    {
        timeMs = line.timeMs;
        withLevel = line.withLevel;
        message = juce::String::fromUTF8 (line.text, line.length);
    }))
        writeLine (timeMs, withLevel, message);

    // Reading and clearing in one step keeps drops counted meanwhile for the next flush.
    if (const auto dropped = droppedAudioThreadLines.exchange (0, std::memory_order_relaxed); dropped > 0)
        writeLine (juce::Time::currentTimeMillis(), false,
                   juce::String (dropped) + " audio thread trace lines dropped (queue full)");
}

juce::String traceTimeText (const juce::Time& time)
{
    return juce::String::formatted ("%d:%02d:%02d", time.getHours(), time.getMinutes(), time.getSeconds());
}

TraceLogSession::TraceLogSession (const juce::File& logFile)
{
    TraceLogFile::instance().openSession (logFile);
}

TraceLogSession::~TraceLogSession()
{
    // Must come before closeSession, so that queued lines still reach the file when this is the
    // last session.
    flushTraceLog();
    TraceLogFile::instance().closeSession();
}

ScopedAudioThreadLogging::ScopedAudioThreadLogging() noexcept
    : wasAudioThread (onAudioThread)
{
    onAudioThread = true;
}

ScopedAudioThreadLogging::~ScopedAudioThreadLogging()
{
    // Restoring the earlier value instead of false keeps the thread marked when scopes are nested.
    onAudioThread = wasAudioThread;
}
