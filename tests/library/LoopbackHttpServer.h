/*
 * Answers HTTP requests on a real loopback socket with replies that a test has set beforehand. The
 * constructor starts an accepting thread, which gives each connection a thread of its own; that
 * thread reads the request head, records its first line, looks up the target and sends the reply
 * in its chosen form. Replies and recorded lines are shared with the test under one mutex, and a
 * stop flag ends the long waits. The destructor joins the threads, so a hanging reply lasts no
 * longer than the server.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrin::test
{
/** A small HTTP/1.1 server on 127.0.0.1 and an ephemeral port. It records
    every request line and answers each request target (path and query) with
    a canned answer; unknown targets get 404. */
class LoopbackHttpServer
{
public:
    // headerFor chooses the length header by form and serve chooses how much of the body follows,
    // so a new form needs a place in both.
    enum class Form
    {
        plain,       ///< Content-Length and the whole body
        noLength,    ///< no Content-Length; the body ends with the connection
        chunked,     ///< the body in chunks of a few bytes
        truncated,   ///< announces the body but closes after half of it
        hang,        ///< never answers
        hangInBody   ///< sends the headers and half the body, then waits
    };

    struct Answer
    {
        int status = 200;
        juce::MemoryBlock body;
        Form form = Form::plain;
        juce::String location;
        // Waited after the request is recorded and before the first header byte is sent.
        int delayMs = 0;
    };

    static Answer text (const juce::String& body, int status = 200, Form form = Form::plain)
    {
        return { status, juce::MemoryBlock (body.toRawUTF8(), body.getNumBytesAsUTF8()), form, {}, 0 };
    }

    static Answer redirect (const juce::String& location) { return { 302, {}, Form::plain, location, 0 }; }

    LoopbackHttpServer()
    {
        // Port 0 lets the system choose a free port. On failure port stays 0 and no thread starts,
        // which is why the destructor tests joinable().
        if (! listener.createListener (0, "127.0.0.1"))
            return;

        port = listener.getBoundPort();
        acceptor = std::thread ([this] { acceptConnections(); });
    }

    ~LoopbackHttpServer()
    {
        // Set before the listener closes, so that the accepting loop finds the flag when its wait
        // ends and does not wait again.
        stopping = true;
        listener.close();

        if (acceptor.joinable())
            acceptor.join();

        // The acceptor has ended, so nothing else changes the list. Taking the lock here would
        // deadlock with a handler that still needs it in serve.
        for (auto& handler : handlers)
            handler.thread.join();
    }

    // The threads capture this, so the object has to stay at its address.
    LoopbackHttpServer (const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator= (const LoopbackHttpServer&) = delete;

    /** "http://127.0.0.1:<port>/" */
    juce::String base() const { return "http://127.0.0.1:" + juce::String (port) + "/"; }

    int getPort() const { return port; }

    void answer (const juce::String& target, const Answer& reply)
    {
        const std::lock_guard<std::mutex> guard (lock);
        // Replaced, not assigned: assigning an empty body hands memcpy a null pointer.
        answers.erase (target);
        // emplace leaves an existing key alone, so the erase is also what lets a second answer for
        // the same target take effect.
        answers.emplace (target, reply);
    }

    // Returns a copy, so the caller can compare it while handlers add lines. A client that has
    // received its answer finds its request here, because serve records first and sends
    // afterwards.
    juce::StringArray requestLines() const
    {
        const std::lock_guard<std::mutex> guard (lock);
        return requests;
    }

    /** A port on 127.0.0.1 where nothing listens. */
    static int closedPort()
    {
        juce::StreamingSocket probe;
        probe.createListener (0, "127.0.0.1");
        // Read while the socket is still bound; after close() there is no port to ask for.
        const auto freePort = probe.getBoundPort();
        probe.close();
        return freePort;
    }

private:
    void acceptConnections()
    {
        while (! stopping)
        {
            std::shared_ptr<juce::StreamingSocket> client (listener.waitForNextConnection());

            if (client == nullptr)
                continue;

            const std::lock_guard<std::mutex> guard (lock);
            joinFinishedHandlers();
            auto finished = std::make_shared<std::atomic<bool>> (false);
            // The thread shares ownership of the socket, so the connection outlives this loop pass
            // and closes once serve is done, which is what ends a noLength or truncated body.
            handlers.push_back ({ std::thread ([this, client, finished] { serve (*client); *finished = true; }), finished });
        }
    }

    /** A server that answers many requests (a fuzzer's) keeps only the threads still serving. */
    void joinFinishedHandlers()
    {
        for (auto handler = handlers.begin(); handler != handlers.end();)
        {
            if (! *handler->finished)
            {
                ++handler;
                continue;
            }

            // Joining under the lock cannot deadlock: the flag is set after serve has returned,
            // and a handler takes the lock only inside serve.
            handler->thread.join();
            handler = handlers.erase (handler);
        }
    }

    void serve (juce::StreamingSocket& client)
    {
        const auto line = readRequestLine (client);

        if (line.isEmpty())
            return;

        // Copies the reply out under the lock, so that a slow or hanging reply does not hold up
        // the others. The target lies between the first and the last space: "GET /a?b=1 HTTP/1.1"
        // gives "/a?b=1".
        const auto reply = [&] {
            const std::lock_guard<std::mutex> guard (lock);
            requests.add (line);
            const auto found = answers.find (line.fromFirstOccurrenceOf (" ", false, false).upToLastOccurrenceOf (" ", false, false));
            return found != answers.end() ? found->second : text ("not here", 404);
        }();

        waitMs (reply.delayMs);

        if (reply.form == Form::hang)
            return waitMs (-1);

        send (client, headerFor (reply));
        const auto& body = reply.body;
        const auto* bytes = static_cast<const char*> (body.getData());

        switch (reply.form)
        {
            case Form::plain:
            case Form::noLength:  send (client, std::string (bytes, body.getSize())); break;
            case Form::truncated: send (client, std::string (bytes, body.getSize() / 2)); break;
            case Form::hangInBody:
                send (client, std::string (bytes, body.getSize() / 2));
                waitMs (-1);
                break;
            case Form::chunked:
                // Seven bytes go out as chunks of 3, 3 and 1, each preceded by its size in hex;
                // the chunk of size 0 ends the body.
                for (size_t at = 0; at < body.getSize(); at += 3)
                {
                    const auto piece = std::string (bytes + at, std::min<size_t> (3, body.getSize() - at));
                    send (client, juce::String::toHexString (static_cast<int> (piece.size())).toStdString() + "\r\n" + piece + "\r\n");
                }
                send (client, "0\r\n\r\n");
                break;
            case Form::hang: break;
        }
    }

    static juce::String readRequestLine (juce::StreamingSocket& client)
    {
        std::string head;
        char c = 0;

        while (head.find ("\r\n\r\n") == std::string::npos && head.size() < 65536)
        {
            // Each byte may take up to 5 seconds, so a client that connects and sends nothing does
            // not keep its thread for good. The empty result makes serve close without recording.
            if (client.waitUntilReady (true, 5000) != 1 || client.read (&c, 1, true) != 1)
                return {};

            head += c;
        }

        return juce::String (head.substr (0, head.find ("\r\n")));
    }

    // Announces the full body size for truncated and hangInBody too, so the client can tell that
    // bytes are missing.
    static std::string headerFor (const Answer& reply)
    {
        std::string header = "HTTP/1.1 " + std::to_string (reply.status) + " Canned\r\nConnection: close\r\n";

        if (reply.location.isNotEmpty())
            header += "Location: " + reply.location.toStdString() + "\r\n";

        if (reply.form == Form::chunked)
            header += "Transfer-Encoding: chunked\r\n";
        else if (reply.form != Form::noLength)
            header += "Content-Length: " + std::to_string (reply.body.getSize()) + "\r\n";

        return header + "\r\n";
    }

    static void send (juce::StreamingSocket& client, const std::string& bytes)
    {
        client.write (bytes.data(), static_cast<int> (bytes.size()));
    }

    /** Waits for ms, or until the server stops when ms is negative. */
    void waitMs (int ms) const
    {
        // A negative ms gives a meaningless end here, but the loop tests ms < 0 first and then
        // waits for the stop flag alone.
        const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (ms);

        while (! stopping && (ms < 0 || juce::Time::getMillisecondCounter() < end))
            juce::Thread::sleep (5);
    }

    juce::StreamingSocket listener;
    int port = 0;
    std::atomic<bool> stopping { false };
    std::thread acceptor;
    struct Handler
    {
        std::thread thread;
        // Held by pointer because an atomic cannot be moved when the vector grows or erases, and
        // because the thread writes to it as well.
        std::shared_ptr<std::atomic<bool>> finished;
    };

    std::vector<Handler> handlers;
    std::map<juce::String, Answer> answers;
    juce::StringArray requests;
    mutable std::mutex lock;
};
}
