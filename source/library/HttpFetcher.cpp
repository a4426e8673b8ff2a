/*
 * Runs HTTP GET requests with libcurl on the calling thread. get checks each address, lets getOnce
 * make one transfer, and follows redirects itself so that every target is checked too. getOnce
 * drives the transfer in short steps, looking at the stop check and the inactivity limit between
 * them. Meanwhile libcurl's callbacks hand the body to the receiver through Transfer, whose flags
 * and status then decide the outcome.
 */
#include "library/HttpFetcher.h"

#include "foundation/TraceLog.h"
#include "foundation/Utilities.h"

#include <curl/curl.h>

#include <memory>

namespace
{
// The longest idle wait between two looks at the stop check and the inactivity limit.
constexpr int pollIntervalMs = 20;

struct CurlUrlDeleter
{
    void operator() (CURLU* handle) const { curl_url_cleanup (handle); }
};

struct CurlEasyDeleter
{
    void operator() (CURL* handle) const { curl_easy_cleanup (handle); }
};

struct CurlMultiDeleter
{
    void operator() (CURLM* handle) const { curl_multi_cleanup (handle); }
};

juce::String urlPart (CURLU* handle, CURLUPart part)
{
    char* text = nullptr;

    if (curl_url_get (handle, part, &text, 0) != CURLUE_OK || text == nullptr)
        return {};

    // The text belongs to libcurl and must be copied before curl_free releases it.
    const juce::String result { juce::CharPointer_UTF8 (text) };
    curl_free (text);
    return result;
}

bool isLoopbackHost (const juce::String& host)
{
    return host == "127.0.0.1" || host.equalsIgnoreCase ("localhost") || host == "[::1]";
}

bool isRedirect (int statusCode)
{
    return statusCode == 301 || statusCode == 302 || statusCode == 303 || statusCode == 307 || statusCode == 308;
}

/** The state of one transfer, shared with libcurl's callbacks. */
struct Transfer
{
    Transfer (HttpFetcher::Receiver& target, juce::int64 byteLimit) : receiver (target), maxBytes (byteLimit) {}

    long statusCode() const
    {
        long code = 0;
        curl_easy_getinfo (easy, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    juce::int64 announcedLength() const
    {
        // Stays -1 when the length is unknown, which is the value Receiver::begin expects then.
        curl_off_t length = -1;
        curl_easy_getinfo (easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        return static_cast<juce::int64> (length);
    }

    bool start()
    {
        // Set before the receiver is asked, so begin is not called a second time even if it
        // declines.
        begun = true;
        declined = ! receiver.begin (announcedLength());
        return ! declined;
    }

    size_t take (const char* data, size_t size)
    {
        lastActivityMs = juce::Time::getMillisecondCounter();

        // Returning less than size makes libcurl end the transfer with a write error. The body of
        // an answer other than 200 is dropped this way and never reaches the receiver.
        if (statusCode() != 200 || (! begun && ! start()))
            return 0;

        received += static_cast<juce::int64> (size);

        // Counted before the check: with a limit of 100 and 90 bytes received, a block of 20 gives
        // 110 and ends the transfer, while the receiver has been given 90.
        if (received > maxBytes)
        {
            tooLarge = true;
            return 0;
        }

        declined = ! receiver.write (data, size);
        return declined ? 0 : size;
    }

    static size_t onData (char* data, size_t size, size_t count, void* user)
    {
        return static_cast<Transfer*> (user)->take (data, size * count);
    }

    static size_t onHeader (char*, size_t size, size_t count, void* user)
    {
        // Headers count as activity too, so a server still sending them does not time out.
        static_cast<Transfer*> (user)->lastActivityMs = juce::Time::getMillisecondCounter();
        return size * count;
    }

    HttpFetcher::Receiver& receiver;
    const juce::int64 maxBytes;
    CURL* easy = nullptr;
    // Starts at construction, so connecting also counts towards readTimeoutMs.
    juce::uint32 lastActivityMs = juce::Time::getMillisecondCounter();
    juce::int64 received = 0;
    bool begun = false;
    bool declined = false;
    bool tooLarge = false;
};

class TextReceiver : public HttpFetcher::Receiver
{
public:
    bool begin (juce::int64) override { return true; }

    bool write (const void* data, size_t size) override
    {
        body.write (data, size);
        return true;
    }

    // Decoded only once the body is whole, so a multi-byte character split between two blocks
    // stays intact.
    juce::String text() const { return textFromUtf8 (body.getData(), body.getDataSize()); }

private:
    juce::MemoryOutputStream body;
};
}

bool isAllowedAddress (const juce::String& address)
{
    const std::unique_ptr<CURLU, CurlUrlDeleter> handle (curl_url());

    // With no flags set, an address without a scheme fails here instead of being given a default
    // one.
    if (handle == nullptr || curl_url_set (handle.get(), CURLUPART_URL, address.toRawUTF8(), 0) != CURLUE_OK)
        return false;

    const auto scheme = urlPart (handle.get(), CURLUPART_SCHEME).toLowerCase();
    const auto host = urlPart (handle.get(), CURLUPART_HOST);

    // An address that carries a user name is refused whatever its scheme.
    if (host.isEmpty() || urlPart (handle.get(), CURLUPART_USER).isNotEmpty())
        return false;

    return scheme == "https" || (scheme == "http" && isLoopbackHost (host));
}

HttpFetcher::HttpFetcher (Limits requestLimits, std::function<bool()> stopCheck)
    : limits (requestLimits), shouldStop (std::move (stopCheck))
{
}

HttpFetcher::Result HttpFetcher::get (const juce::URL& url, Receiver& receiver) const
{
    auto address = url.toString (true);
    Result result;

    // With maxRedirects at 5 there are at most six requests; if the sixth is answered by another
    // redirect, that answer is returned as httpStatus.
    for (int redirects = 0;; ++redirects)
    {
        if (! isAllowedAddress (address))
        {
            // Keeps the status of the previous answer: a 302 to a forbidden target gives refused
            // with 302, a forbidden first address gives 0.
            result = { Outcome::refused, result.statusCode, 0 };
            break;
        }

        juce::String redirect;
        result = getOnce (address, receiver, redirect);

        if (result.outcome != Outcome::httpStatus || redirect.isEmpty() || redirects >= limits.maxRedirects)
            break;

        address = redirect;
    }

    logFailure (result, address);
    return result;
}

HttpFetcher::Result HttpFetcher::getText (const juce::URL& url, juce::String& text) const
{
    TextReceiver receiver;
    const auto result = get (url, receiver);
    text = result.isComplete() ? receiver.text() : juce::String();
    return result;
}

HttpFetcher::Result HttpFetcher::getOnce (const juce::String& address, Receiver& receiver, juce::String& redirect) const
{
    const std::unique_ptr<CURL, CurlEasyDeleter> easy (curl_easy_init());
    const std::unique_ptr<CURLM, CurlMultiDeleter> multi (curl_multi_init());

    if (easy == nullptr || multi == nullptr)
        return {};

    Transfer transfer (receiver, limits.maxBytes);
    transfer.easy = easy.get();

    curl_easy_setopt (easy.get(), CURLOPT_URL, address.toRawUTF8());
    curl_easy_setopt (easy.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // libcurl must not follow redirects itself, or their targets would bypass isAllowedAddress.
    curl_easy_setopt (easy.get(), CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which is needed in a program with several
    // threads.
    curl_easy_setopt (easy.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt (easy.get(), CURLOPT_CONNECTTIMEOUT_MS, static_cast<long> (limits.connectTimeoutMs));
    curl_easy_setopt (easy.get(), CURLOPT_WRITEFUNCTION, &Transfer::onData);
    curl_easy_setopt (easy.get(), CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt (easy.get(), CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt (easy.get(), CURLOPT_HEADERDATA, &transfer);
    curl_multi_add_handle (multi.get(), easy.get());

    Result result;
    int running = 1;

    for (;;)
    {
        curl_multi_perform (multi.get(), &running);

        // Tested before the stop check and the time limit, so a transfer that has just finished
        // keeps its own result.
        if (running == 0)
            break;

        if (shouldStop != nullptr && shouldStop())
        {
            result.outcome = Outcome::stopped;
            break;
        }

        // Unsigned subtraction stays right when the counter wraps: from 4294967290 to 10 gives 16
        // ms.
        if (juce::Time::getMillisecondCounter() - transfer.lastActivityMs > static_cast<juce::uint32> (limits.readTimeoutMs))
        {
            result.outcome = Outcome::timedOut;
            break;
        }

        // Returns early when the socket has something to do, so the interval does not slow down a
        // running transfer.
        curl_multi_poll (multi.get(), nullptr, 0, pollIntervalMs, nullptr);
    }

    auto code = CURLE_OK;
    int queued = 0;

    while (auto* message = curl_multi_info_read (multi.get(), &queued))
        if (message->msg == CURLMSG_DONE)
            code = message->data.result;

    result.statusCode = static_cast<int> (transfer.statusCode());

    if (running == 0)
    {
        // The order matters. A declined, oversized or non-200 body was ended by take, which
        // libcurl reports as a write error, so the flags and the status must be tested before
        // code, or all three would look truncated. The last branch calls start for an empty body,
        // where no data callback has done so.
        if (transfer.declined)
            result.outcome = Outcome::declined;
        else if (transfer.tooLarge)
            result.outcome = Outcome::tooLarge;
        else if (result.statusCode == 0)
            result.outcome = Outcome::noAnswer;
        else if (result.statusCode != 200)
            result.outcome = Outcome::httpStatus;
        else if (code != CURLE_OK)
            result.outcome = Outcome::truncated;
        else
            result.outcome = transfer.begun || transfer.start() ? Outcome::complete : Outcome::declined;
    }

    if (result.outcome == Outcome::httpStatus && isRedirect (result.statusCode))
    {
        char* target = nullptr;

        // libcurl gives the target as an absolute address even if the server sent a relative one.
        // The text belongs to the handle, so it is copied here.
        if (curl_easy_getinfo (easy.get(), CURLINFO_REDIRECT_URL, &target) == CURLE_OK && target != nullptr)
            redirect = juce::CharPointer_UTF8 (target);
    }

    result.received = transfer.received;
    // The easy handle must leave the multi handle before either is cleaned up.
    curl_multi_remove_handle (multi.get(), easy.get());

    // Logged here because only this method knows libcurl's error code; logFailure skips this
    // outcome.
    if (result.outcome == Outcome::noAnswer)
        traceLog ("No answer from %s: %s", address.toRawUTF8(), curl_easy_strerror (code));

    return result;
}

void HttpFetcher::logFailure (const Result& result, const juce::String& address)
{
    const auto where = address.toRawUTF8();

    switch (result.outcome)
    {
        case Outcome::refused:    traceLog ("Refused address (https only, http only on loopback): %s", where); break;
        case Outcome::httpStatus: traceLog ("HTTP status %d from %s", result.statusCode, where); break;
        case Outcome::stopped:    traceLog (1, "Request stopped: %s", where); break;
        case Outcome::timedOut:   traceLog ("Request timed out: %s", where); break;
        case Outcome::tooLarge:   traceLog ("Answer too large from %s", where); break;
        case Outcome::truncated:  traceLog ("Answer cut short from %s", where); break;
        case Outcome::complete:
        case Outcome::noAnswer:
        case Outcome::declined:   break;
    }
}
