/*
 * Runs impulse computations on a worker with a one-slot queue. requestImpulse overwrites the slot
 * and wakes run, which takes the request, computes it unlocked and delivers the result through
 * postImpulseReady unless something newer came in. newRequestPending both cancels the running
 * computation and blocks its delivery.
 */
#include "dsp/ImpulseThread.h"

#include "foundation/TraceLog.h"
#include "foundation/WorkerThreads.h"

ImpulseThread::ImpulseThread (Delivery deliverFunction, SampleRateSource sampleRateFunction)
    : juce::Thread ("ImpulseThread"),
      deliver (std::move (deliverFunction)),
      hostSampleRate (std::move (sampleRateFunction)),
      computation (std::make_unique<ImpulseComputation>())
{
}

ImpulseThread::~ImpulseThread()
{
    stop();
}

void ImpulseThread::setPartitionSize (int size)
{
    // The worker must have ended first, since run uses computation without holding queueMutex. A
    // waiting request survives the restart.
    stop();
    computation->setPartitionSize (size);
    startThread (juce::Thread::Priority::normal);
}

void ImpulseThread::requestImpulse (const ImpulseSettings& settings)
{
    const std::lock_guard<std::mutex> lock (queueMutex);
    waitingRequest = settings;
    newRequestPending = true;
    wake.notify_all();
}

void ImpulseThread::stop()
{
    {
        // Holding the mutex keeps the exit flag from being set between run's predicate check and
        // its wait, where the notify would be lost.
        const std::lock_guard<std::mutex> lock (queueMutex);
        signalThreadShouldExit();
        newRequestPending = true;
        wake.notify_all();
    }
    stopWorkerThread (*this, stopTimeoutMs);
}

bool ImpulseThread::shouldStopComputing() const
{
    return threadShouldExit() || newRequestPending.load();
}

void ImpulseThread::run()
{
    traceLog (1, "ImpulseThread :: run");

    while (! threadShouldExit())
    {
        std::optional<ImpulseSettings> request;
        {
            std::unique_lock<std::mutex> lock (queueMutex);
            wake.wait (lock, [this] { return waitingRequest.has_value() || threadShouldExit(); });
            if (threadShouldExit())
                break;

            request.swap (waitingRequest);
            newRequestPending = false;
        }

        computation->computeImpulse (*request, hostSampleRate(), [this] { return shouldStopComputing(); });

        // Checking and delivering under one lock means no request can slip in between, so a
        // superseded result is not delivered.
        const std::lock_guard<std::mutex> lock (queueMutex);
        if (! newRequestPending)
            postImpulseReady (std::move (*request));
        else if (! waitingRequest.has_value())
            waitingRequest = std::move (request);   // interrupted by a stop: computed after the restart
    }

    traceLog (1, "exit ImpulseThread :: run");
}

void ImpulseThread::postImpulseReady (ImpulseSettings request)
{
    ImpulseReadyMessage message;
    computation->fillMessage (message);
    message.cabinet = std::move (request.cabinet);
    message.requestNumber = request.requestNumber;
    deliver (message);
}
