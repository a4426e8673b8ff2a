#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** True for an https address, and for an http address whose host is the
    loopback interface; every other address (other schemes, file:// ...) is refused. */
bool isAllowedAddress (const juce::String& address);

/** The bounds of one request. */
struct HttpRequestLimits
{
    int connectTimeoutMs = 10000;
    int readTimeoutMs = 30000;                   ///< longest wait for the next byte
    juce::int64 maxBytes = 256 * 1024 * 1024;    ///< a longer body is cut off as tooLarge
    int maxRedirects = 5;
};

/** One GET at a time over libcurl, run on the calling thread. Every request
    has a finite connect and inactivity timeout, follows at most a few
    redirects (each one checked by isAllowedAddress), and ends within a few
    milliseconds once shouldStop() turns true. No lock is held while it runs.
    Failures are logged with the address; an answer other than 200 is a
    failure that carries its status code. */
class HttpFetcher
{
public:
    using Limits = HttpRequestLimits;

    /** Takes the body of a 200 answer. */
    class Receiver
    {
    public:
        virtual ~Receiver() = default;

        /** Called once before the first byte (or at the end of an empty body);
            totalLength is -1 when the server did not announce it. Returning
            false declines the body and ends the request. */
        virtual bool begin (juce::int64 totalLength) = 0;

        /** Returning false ends the request. */
        virtual bool write (const void* data, size_t size) = 0;
    };

    enum class Outcome
    {
        complete,
        refused,      ///< the address (or a redirect target) is not allowed
        noAnswer,     ///< no connection or no HTTP answer
        httpStatus,   ///< an answer other than 200
        declined,     ///< the receiver ended the request
        stopped,      ///< shouldStop() turned true
        timedOut,
        tooLarge,
        truncated     ///< the connection ended before the announced body did
    };

    struct Result
    {
        Outcome outcome = Outcome::noAnswer;
        int statusCode = 0;           ///< of the last answer; 0 when none came
        juce::int64 received = 0;     ///< body bytes that arrived (a tooLarge one counts its last block)

        bool isComplete() const { return outcome == Outcome::complete; }
    };

    explicit HttpFetcher (Limits limits = {}, std::function<bool()> shouldStop = &juce::Thread::currentThreadShouldExit);

    Result get (const juce::URL& url, Receiver& receiver) const;

    /** The whole body as UTF-8 text; text is empty unless the result is complete. */
    Result getText (const juce::URL& url, juce::String& text) const;

private:
    Result getOnce (const juce::String& address, Receiver& receiver, juce::String& redirect) const;
    static void logFailure (const Result& result, const juce::String& address);

    Limits limits;
    std::function<bool()> shouldStop;
};
