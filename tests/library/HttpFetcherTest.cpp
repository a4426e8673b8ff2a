/*
 * Checks HttpFetcher against a loopback server that can answer properly, redirect, break off or
 * hang, so no outside host is needed. A test registers an answer for a target, fetches it, and
 * compares the outcome, status code and received text, in some cases also the trace log or the
 * request lines the server saw. Two table tests cover the pure functions beside it, which decide
 * on addresses and on download names without any network traffic.
 */
#include "library/HttpFetcher.h"

#include "foundation/TraceLog.h"
#include "library/LoopbackHttpServer.h"
#include "library/SafeDownloadName.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace kestrin::test;
using Outcome = HttpFetcher::Outcome;
using Form = LoopbackHttpServer::Form;

namespace
{
// The short read timeout lets the hanging forms fail after about 300 ms instead of holding up the
// run.
HttpFetcher::Limits shortLimits()
{
    HttpFetcher::Limits limits;
    limits.connectTimeoutMs = 2000;
    limits.readTimeoutMs = 300;
    return limits;
}

// Looks only at text added after position since, which callers take from the log's length just
// before the request. A matching line from an earlier test therefore does not count.
bool logged (const juce::String& line, int since)
{
    return getTraceLogText().substring (since).contains (line);
}
}

TEST (HttpAddressTest, OnlyHttpsOrLoopbackHttpIsAllowed)
{
    const struct
    {
        const char* address;
        bool allowed;
    } cases[] = {
        { "https://store.example.com/modules/update.php?a=1", true },
        { "HTTPS://store.example.com/", true },
        { "http://127.0.0.1:8080/x", true },
        { "http://localhost/x", true },
        { "http://[::1]:99/x", true },
        { "http://store.example.com/x", false },
        { "http://127.0.0.1.example.com/x", false },
        { "http://user@127.0.0.1/x", false },
        { "file:///etc/passwd", false },
        { "ftp://store.example.com/x", false },
        { "https://", false },
        { "", false },
        { "not an address", false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isAllowedAddress (c.address), c.allowed) << c.address;
}

TEST (SafeDownloadNameTest, ServerNamesStayInsideTheirFolder)
{
    // Used only to build paths; the test creates neither this folder nor any file in it.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("downloads");
    // Only the exact names "." and ".." are refused for their dots, so "..mbcab" passes. Both
    // kinds of slash are refused on every platform, as are the control characters 9, 10 and 0x7f.
    const struct
    {
        juce::String name;
        bool safe;
    } cases[] = {
        { "Setup Kestrin 4.5.0.exe", true },
        { "Caf\xc3\xa9 Cab.mbcab", true },
        { "..mbcab", true },
        { "", false },
        { ".", false },
        { "..", false },
        { "../escape.exe", false },
        { "sub/name", false },
        { "back\\slash", false },
        { "/etc/passwd", false },
        { juce::String ("line") + juce::String::charToString (10) + "feed", false },
        { juce::String ("tab") + juce::String::charToString (9), false },
        { juce::String ("del") + juce::String::charToString (0x7f), false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (isSafeDownloadName (c.name), c.safe) << c.name;
        const auto file = safeDownloadFile (folder, c.name);
        // An unsafe name yields the empty File, which callers can test for instead of checking the
        // name first.
        EXPECT_EQ (file == juce::File(), ! c.safe) << c.name;

        if (c.safe)
        {
            // The direct parent must be the folder itself, so a name can't add a level of its own.
            EXPECT_EQ (file.getParentDirectory(), folder) << c.name;
        }
    }
}

TEST (HttpFetcherTest, BodiesOfEveryFormArriveOrFail)
{
    LoopbackHttpServer server;
    const juce::String body = "<marbelle>a body of some length</marbelle>";
    // A body without a length or in chunks still counts as complete when it ends properly. The
    // truncated form has its own outcome, distinct from a timeout.
    const struct
    {
        Form form;
        Outcome outcome;
        juce::String text;
    } cases[] = {
        { Form::plain, Outcome::complete, body },
        { Form::noLength, Outcome::complete, body },
        { Form::chunked, Outcome::complete, body },
        { Form::truncated, Outcome::truncated, {} },
        { Form::hangInBody, Outcome::timedOut, {} },
        { Form::hang, Outcome::timedOut, {} },
    };

    for (const auto& c : cases)
    {
        const auto target = "/form" + juce::String (static_cast<int> (c.form));
        // The target keeps its leading slash for the server, while base() already ends in one,
        // hence substring (1) when the URL is put together.
        server.answer (target, LoopbackHttpServer::text (body, 200, c.form));
        // Filled beforehand so that the failing cases prove the text is cleared, not merely left
        // alone.
        juce::String text = "old";
        const auto result = HttpFetcher (shortLimits()).getText (juce::URL (server.base() + target.substring (1)), text);

        EXPECT_EQ (result.outcome, c.outcome) << target;
        EXPECT_EQ (text, c.text) << target;
        // The code is known as soon as the headers are in, so a body that breaks off or stalls
        // still reports 200. Only the form that hangs before answering leaves it at 0.
        EXPECT_EQ (result.statusCode, c.form == Form::hang ? 0 : 200) << target;
    }
}

TEST (HttpFetcherTest, AnEmptyBodyIsCompleteWithLengthZero)
{
    LoopbackHttpServer server;
    server.answer ("/empty", LoopbackHttpServer::text ({}));

    // Records each announced length. Comparing with an array holding a single 0 checks two things:
    // begin() is called exactly once even when no data follows, and the length is given as a known
    // zero.
    struct Recorder : HttpFetcher::Receiver
    {
        bool begin (juce::int64 length) override
        {
            lengths.add (length);
            return true;
        }
        bool write (const void*, size_t) override { return true; }
        juce::Array<juce::int64> lengths;
    } recorder;

    EXPECT_EQ (HttpFetcher().get (juce::URL (server.base() + "empty"), recorder).outcome, Outcome::complete);
    EXPECT_EQ (recorder.lengths, juce::Array<juce::int64> ({ 0 }));
}

TEST (HttpFetcherTest, StatusOtherThan200FailsWithItsCodeLogged)
{
    LoopbackHttpServer server;
    server.answer ("/gone", LoopbackHttpServer::text ("<xml/>", 410));
    const auto since = getTraceLogText().length();
    juce::String text;

    const auto result = HttpFetcher().getText (juce::URL (server.base() + "gone"), text);

    EXPECT_EQ (result.outcome, Outcome::httpStatus);
    EXPECT_EQ (result.statusCode, 410);
    // The server did send a body with the 410, but the body of a failed request must not reach the
    // caller.
    EXPECT_TRUE (text.isEmpty());
    EXPECT_TRUE (logged ("HTTP status 410 from " + server.base() + "gone", since));
}

TEST (HttpFetcherTest, RedirectsAreFollowedOnlyToAllowedAddresses)
{
    LoopbackHttpServer server;
    server.answer ("/start", LoopbackHttpServer::redirect (server.base() + "next"));
    // A relative target, which has to be resolved against the address that sent it.
    server.answer ("/next", LoopbackHttpServer::redirect ("/final"));
    server.answer ("/final", LoopbackHttpServer::text ("arrived"));
    server.answer ("/to-file", LoopbackHttpServer::redirect ("file:///etc/passwd"));
    server.answer ("/to-plain-http", LoopbackHttpServer::redirect ("http://store.example.invalid/x"));
    server.answer ("/loop", LoopbackHttpServer::redirect ("/loop"));

    juce::String text;
    EXPECT_EQ (HttpFetcher().getText (juce::URL (server.base() + "start"), text).outcome, Outcome::complete);
    EXPECT_EQ (text, "arrived");

    const auto since = getTraceLogText().length();
    EXPECT_EQ (HttpFetcher().getText (juce::URL (server.base() + "to-file"), text).outcome, Outcome::refused);
    EXPECT_EQ (HttpFetcher().getText (juce::URL (server.base() + "to-plain-http"), text).outcome, Outcome::refused);
    EXPECT_TRUE (logged ("Refused address (https only, http only on loopback): file:///etc/passwd", since));

    const auto loop = HttpFetcher().getText (juce::URL (server.base() + "loop"), text);
    // A loop is given up after five followed redirects, and the last 302 is then reported as an
    // ordinary status failure. With the first request that makes the six /loop lines expected
    // below.
    EXPECT_EQ (loop.outcome, Outcome::httpStatus);
    EXPECT_EQ (loop.statusCode, 302);

    // Also shows that a refused redirect ends the request: /to-file and /to-plain-http appear once
    // each with nothing after them.
    EXPECT_EQ (server.requestLines(), juce::StringArray ({ "GET /start HTTP/1.1", "GET /next HTTP/1.1", "GET /final HTTP/1.1",
                                                           "GET /to-file HTTP/1.1", "GET /to-plain-http HTTP/1.1",
                                                           "GET /loop HTTP/1.1", "GET /loop HTTP/1.1", "GET /loop HTTP/1.1",
                                                           "GET /loop HTTP/1.1", "GET /loop HTTP/1.1", "GET /loop HTTP/1.1" }));
}

TEST (HttpFetcherTest, RefusedAddressesAreNeverContacted)
{
    juce::String text;

    // The last address is on loopback but uses ftp, so the loopback exception covers http alone.
    for (const auto* address : { "file:///etc/hostname", "http://store.example.invalid/update.php", "ftp://127.0.0.1/x" })
    {
        const auto result = HttpFetcher().getText (juce::URL (address), text);
        EXPECT_EQ (result.outcome, Outcome::refused) << address;
        EXPECT_EQ (result.statusCode, 0) << address;
    }
}

TEST (HttpFetcherTest, AClosedPortGivesNoAnswer)
{
    juce::String text;
    const auto result = HttpFetcher (shortLimits()).getText (juce::URL ("http://127.0.0.1:" + juce::String (LoopbackHttpServer::closedPort()) + "/x"), text);

    // A refused connection is told apart from a timeout, and the code stays 0 as no headers came.
    EXPECT_EQ (result.outcome, Outcome::noAnswer);
    EXPECT_EQ (result.statusCode, 0);
}

TEST (HttpFetcherTest, ALongerBodyThanAllowedIsCutOff)
{
    LoopbackHttpServer server;
    server.answer ("/big", LoopbackHttpServer::text (juce::String::repeatedString ("x", 5000)));
    auto limits = shortLimits();
    limits.maxBytes = 4096;
    juce::String text;

    const auto result = HttpFetcher (limits).getText (juce::URL (server.base() + "big"), text);

    EXPECT_EQ (result.outcome, Outcome::tooLarge);
    // The count includes the data that crossed the limit, so it lies above 4096 even though
    // nothing is handed over.
    EXPECT_GT (result.received, 4096);
    EXPECT_TRUE (text.isEmpty());
}

TEST (HttpFetcherTest, AStopEndsAHangingRequestPromptly)
{
    LoopbackHttpServer server;
    server.answer ("/hang", LoopbackHttpServer::text ("never", 200, Form::hang));
    std::atomic<bool> stop { false };
    auto limits = shortLimits();
    // Far longer than the test may take, so that only the stop can end the request in time.
    limits.readTimeoutMs = 60000;

    std::atomic<juce::uint32> stoppedAt { 0 };
    std::thread stopper ([&] {
        // Waits until the server has seen the request, so the stop hits a fetch in progress and
        // not one that has yet to start.
        while (server.requestLines().isEmpty())
            juce::Thread::sleep (1);

        // Stored before the flag is set: a fetch that ends because of the stop then finds a valid
        // start time.
        stoppedAt = juce::Time::getMillisecondCounter();
        stop = true;
    });

    juce::String text;
    const auto result = HttpFetcher (limits, [&] { return stop.load(); }).getText (juce::URL (server.base() + "hang"), text);
    // Taken before join(), so that the wait for the other thread is not measured.
    const auto ended = juce::Time::getMillisecondCounter();
    stopper.join();

    EXPECT_EQ (result.outcome, Outcome::stopped);
    // Unsigned subtraction stays correct even if the millisecond counter wraps between the two
    // readings.
    EXPECT_LT (ended - stoppedAt.load(), 1000u);
}
