/*
 * Owns the one file logger and counts the sessions that keep it open. Messages sent to the
 * framework's current logger reach the same file, because the forwarder passes them to write.
 */
#include "foundation/TraceLogFile.h"

namespace
{
constexpr const char* welcomeText = "Kestrin Velmora log";
constexpr juce::int64 maxInitialLogBytes = 128 * 1024;
}

TraceLogFile& TraceLogFile::instance()
{
    static TraceLogFile file;
    return file;
}

TraceLogFile::~TraceLogFile()
{
    // The framework holds a plain pointer, which would dangle once the forwarder is destroyed.
    if (juce::Logger::getCurrentLogger() == &forwarder)
        juce::Logger::setCurrentLogger (nullptr);
}

void TraceLogFile::openSession (const juce::File& file)
{
    const std::lock_guard<std::mutex> guard (lock);
    logger = std::make_unique<juce::FileLogger> (file, welcomeText, maxInitialLogBytes);

    // Later sessions only swap the logger behind the forwarder already installed.
    if (sessions++ == 0)
        juce::Logger::setCurrentLogger (&forwarder);
}

void TraceLogFile::closeSession()
{
    const std::lock_guard<std::mutex> guard (lock);

    // A close without an open session is ignored, so the count cannot go negative.
    if (sessions == 0 || --sessions > 0)
        return;

    if (juce::Logger::getCurrentLogger() == &forwarder)
        juce::Logger::setCurrentLogger (nullptr);

    logger.reset();
}

void TraceLogFile::write (const juce::String& line)
{
    const std::lock_guard<std::mutex> guard (lock);

    if (logger != nullptr)
        logger->logMessage (line);
    else
        juce::Logger::outputDebugString (line);
}

void TraceLogFile::Forwarder::logMessage (const juce::String& message)
{
    TraceLogFile::instance().write (message);
}
