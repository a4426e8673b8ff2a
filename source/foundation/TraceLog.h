#pragma once

#include <juce_core/juce_core.h>

/** Process-wide detail level: messages with a level above it are not written. */
extern std::atomic<int> traceLevel;

/** Writes one printf-style message when level <= traceLevel. */
void traceLog (int level, const char* format, ...) __attribute__ ((format (printf, 2, 3)));

/** Writes one printf-style message whatever the level. */
void traceLog (const char* format, ...) __attribute__ ((format (printf, 1, 2)));

/** A copy of every message logged since the module was loaded, one per line. */
juce::String getTraceLogText();

/** Keeps the process-wide log file open. Every processor holds one; the file
    opened by the newest session is used until the last session ends, so no
    thread ever writes through a logger that has been freed. */
class TraceLogSession
{
public:
    explicit TraceLogSession (const juce::File& logFile);
    ~TraceLogSession();

    TraceLogSession (const TraceLogSession&) = delete;
    TraceLogSession& operator= (const TraceLogSession&) = delete;
};

/** Marks the current thread as the audio thread for its lifetime (put one at the
    top of processBlock). Messages logged meanwhile are queued without allocating
    or touching the file, and written by the next message logged on another
    thread or by flushTraceLog(). Lines that find the queue full are dropped and
    counted. */
class ScopedAudioThreadLogging
{
public:
    ScopedAudioThreadLogging() noexcept;
    ~ScopedAudioThreadLogging();

    ScopedAudioThreadLogging (const ScopedAudioThreadLogging&) = delete;
    ScopedAudioThreadLogging& operator= (const ScopedAudioThreadLogging&) = delete;

private:
    bool wasAudioThread;
};

/** Writes the messages queued by audio threads. Not for the audio thread. */
void flushTraceLog();

/** The time stamp of a log line: H:MM:SS, 24-hour, hours without a leading zero. */
juce::String traceTimeText (const juce::Time& time);
