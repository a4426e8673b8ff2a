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
