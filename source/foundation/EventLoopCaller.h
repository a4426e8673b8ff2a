#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

/** The process-wide registry of worker threads. It knows which worker objects
    exist and which thread runs each, lets a running worker run a function on
    the message thread, and lets an owner kill a worker: from then on every
    check in that worker throws EventLoopCaller::Exception.

    Locks are always taken in the order threadsLock, callsLock, a call's lock. */
class EventLoopCaller
{
public:
    class Exception : public std::exception
    {
    public:
        explicit Exception (std::string text) : message (std::move (text)) {}
        const char* what() const noexcept override { return message.c_str(); }

    private:
        std::string message;
    };

    static constexpr const char* abortedMessage = "Current processing aborted";
    static constexpr const char* killedMessage = "Thread properly killed";

    EventLoopCaller();
    ~EventLoopCaller();

    EventLoopCaller (const EventLoopCaller&) = delete;
    EventLoopCaller& operator= (const EventLoopCaller&) = delete;

    /** The process-wide instance; null only while the module unloads. */
    static EventLoopCaller* getInstance();

    /** Owner side, before each start: registers the worker (keeps it when registered already). */
    void addThread (juce::Thread* worker);

    /** Owner side, the kill: unregisters the worker and cancels a message-thread call it waits for. */
    void removeThread (juce::Thread* worker);

    /** First call of a worker's run: false when the worker is not registered. */
    bool threadStarted (juce::Thread* worker);

    /** Last call of a worker's run. */
    void threadFinished (juce::Thread* worker);

    /** Throws "Current processing aborted" unless the calling thread runs a registered worker. */
    void checkAborted() const;

    /** Runs function on the message thread and returns when it has run. Throws
        "Current processing aborted" when the caller is not a running worker,
        "Thread properly killed" when the worker is killed while it waits, and
        whatever the function itself threw. */
    void callOnMessageThread (std::function<void()> function);

    /** True while the worker waits for a message-thread call that has not yet run. */
    bool hasPendingCall (juce::Thread* worker) const;

private:
    enum class CallState
    {
        waiting,
        running,
        done,
        killed
    };

    struct PendingCall
    {
        explicit PendingCall (std::function<void()> f) : function (std::move (f)) {}

        std::function<void()> function;
        std::mutex lock;
        std::condition_variable finished;
        CallState state = CallState::waiting;
        std::exception_ptr error;
    };

    using ThreadId = std::thread::id;

    static void runPendingCall (ThreadId id);
    static void run (PendingCall& call);
    void finishCall (ThreadId id, const std::shared_ptr<PendingCall>& call);

    std::map<ThreadId, std::shared_ptr<PendingCall>> pendingCalls;
    mutable std::mutex callsLock;
    std::map<juce::Thread*, ThreadId> threads;
    std::map<ThreadId, juce::Thread*> running;
    mutable std::mutex threadsLock;
};
