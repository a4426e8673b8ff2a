#pragma once

#include "dsp/ImpulseComputation.h"
#include "dsp/ImpulseReadyMessage.h"
#include "dsp/ImpulseSource.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

/** The worker "ImpulseThread" of one cabinet simulation: computes the newest
    requested impulse and hands the result to the owner.

    The owner passes two callbacks: deliver receives every ImpulseReadyMessage,
    called on this thread while the request queue is locked (so the owner must
    not hold a lock of its own that it also holds around requestImpulse, stop or
    setPartitionSize); hostSampleRate returns the owner's host sample rate in
    whole hertz (0 when not prepared). The thread starts with the first
    setPartitionSize and is never killed: stop waits until run returns. */
class ImpulseThread : public ImpulseSource, private juce::Thread
{
public:
    using Delivery = std::function<void (const ImpulseReadyMessage&)>;
    using SampleRateSource = std::function<int()>;

    static constexpr int stopTimeoutMs = 400;

    ImpulseThread (Delivery deliver, SampleRateSource hostSampleRate);
    ~ImpulseThread() override;

    void setPartitionSize (int size) override;
    void requestImpulse (const ImpulseSettings& settings) override;
    void stop() override;

    /** The computation state, for inspection while the thread is stopped. */
    const ImpulseComputation& getComputation() const noexcept { return *computation; }

private:
    void run() override;
    bool shouldStopComputing() const;
    void postImpulseReady (ImpulseSettings request);

    Delivery deliver;
    SampleRateSource hostSampleRate;
    std::unique_ptr<ImpulseComputation> computation;

    std::mutex queueMutex;
    std::condition_variable wake;
    std::optional<ImpulseSettings> waitingRequest;
    std::atomic<bool> newRequestPending { false };
};
