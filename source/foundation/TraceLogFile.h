#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <mutex>

/** The process-wide log file, shared by every TraceLogSession. The file logger
    is replaced by each new session and released with the last one; all writes
    go through one lock, so no thread writes through a released logger. While a
    session is open, a forwarding logger that lives as long as the module is the
    framework's current logger. */
class TraceLogFile
{
public:
    static TraceLogFile& instance();

    void openSession (const juce::File& file);
    void closeSession();

    /** Writes one line to the log file, or to the debugger output when no session is open. */
    void write (const juce::String& line);

private:
    TraceLogFile() = default;
    ~TraceLogFile();

    class Forwarder : public juce::Logger
    {
        void logMessage (const juce::String& message) override;
    };

    std::mutex lock;
    std::unique_ptr<juce::FileLogger> logger;
    int sessions = 0;
    Forwarder forwarder;
};
