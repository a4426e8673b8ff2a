#pragma once

#include "library/HttpFetcher.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

/** The process-wide connectivity test: asks the store server whether it can be reached.
    When it ends it holds its answer and calls every listener on its worker thread. No
    lock is held during a call; removeListener returns only once a call to that listener
    has returned, so a listener may be deleted right after removing itself. Listeners
    must not block in connectionResult (hand the answer on, e.g. with callAsync). */
class ConnectThread : public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void connectionResult() = 0;
    };

    enum State
    {
        idle = 0,
        testing = 1,
        answered = 2
    };

    enum Answer
    {
        noInternetConnection = 0,
        serverUnreachable = 1,
        serverAnswered = 2
    };

    ConnectThread();
    ~ConnectThread() override;

    static ConnectThread& getInstance();

    static void addListener (Listener* listener);
    static void removeListener (Listener* listener);

    /** Registers the worker with the thread registry, sets the state to testing and starts it
        (a running test is left to finish). */
    void startTest();
    void setRequestLimits (const HttpFetcher::Limits& limits);

    int getState() const { return state.load(); }
    int getAnswer() const { return answer.load(); }
    bool isOnline() const { return online.load(); }

    void run() override;

private:
    int askServer() const;
    void callListeners();

    std::atomic<int> state { idle };
    std::atomic<int> answer { noInternetConnection };
    std::atomic<bool> online { false };
    mutable std::mutex limitsLock;
    HttpFetcher::Limits limits;
};
