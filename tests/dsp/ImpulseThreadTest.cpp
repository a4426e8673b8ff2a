/*
 * Tests the impulse worker thread from outside: merging of quick requests, a source file that
 * disappears, the spectra delivered per partition size, and stopping. The receiver is both the
 * target of the messages and the source of the sample rate, and the worker's question for the rate
 * marks the start of a computation, where a test can hold it. One mutex guards what both threads
 * touch. Tests read the results without it after stop().
 */
#include "dsp/ImpulseFixtures.h"
#include "dsp/ImpulseThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using namespace impulse_fixtures;

namespace
{
/** Collects delivered messages; can hold the worker at the start of a computation. */
class Receiver
{
public:
    // Copies the parts that tests compare, with the spectra of the first term only.
    void deliver (const ImpulseReadyMessage& message)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        messages.push_back ({ message.cabinet.description, message.cabinetMissing, message.partitionSize,
                              message.kernelSpectra[0], message.displayImpulse });
        changed.notify_all();
    }

    // Counts and notifies before it blocks, so a test can wait until a computation has begun. The
    // wait releases the mutex, which lets hold() and waitFor() in meanwhile.
    int sampleRate()
    {
        std::unique_lock<std::mutex> lock (mutex);
        ++computationsStarted;
        changed.notify_all();
        changed.wait (lock, [this] { return ! holding; });
        return 48000;
    }

    // The condition runs with the mutex held, so it may read the fields directly but must not call
    // another method of this class. The time limit turns a stuck worker into a failed test.
    bool waitFor (const std::function<bool()>& condition)
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, std::chrono::seconds (20), condition);
    }

    void hold (bool shouldHold)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        holding = shouldHold;
        changed.notify_all();
    }

    struct Received
    {
        juce::String tag;
        bool missing;
        int partitionSize;
        std::vector<std::vector<float>> spectra;
        std::vector<float> display;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Received> messages;
    int computationsStarted = 0;
    bool holding = false;
};

ImpulseSettings tagged (const char* tag)
{
    ImpulseSettings settings;
    settings.cabinet.description = tag;
    return settings;
}

// The callbacks refer to the receiver, so it is declared first and destroyed after the thread.
struct ThreadFixture
{
    Receiver receiver;
    ImpulseThread thread { [this] (const ImpulseReadyMessage& m) { receiver.deliver (m); },
                           [this] { return receiver.sampleRate(); } };
};

TEST (ImpulseThread, ThreeQuickRequestsGiveOneMessageForTheLast)
{
    ThreadFixture f;
    f.thread.setPartitionSize (2048);
    // Must precede the request, or the first computation could finish before the others are
    // queued.
    f.receiver.hold (true);
    f.thread.requestImpulse (tagged ("first"));
    ASSERT_TRUE (f.receiver.waitFor ([&] { return f.receiver.computationsStarted == 1; }));

    for (const char* tag : { "second", "third", "fourth" })
        f.thread.requestImpulse (tagged (tag));
    f.receiver.hold (false);

    // Two computations and one message mean that "second" and "third" were never started and that
    // the result for "first" was dropped.
    ASSERT_TRUE (f.receiver.waitFor ([&] { return f.receiver.computationsStarted == 2 && ! f.receiver.messages.empty(); }));
    f.thread.stop();
    ASSERT_EQ (f.receiver.messages.size(), 1u);
    EXPECT_EQ (f.receiver.messages[0].tag, "fourth");
    EXPECT_EQ (f.receiver.computationsStarted, 2);
}

TEST (ImpulseThread, DeletedUserFileMarksMissingAndKeepsTheKernels)
{
    TempFolder folder;
    const auto file = folder.file ("cab.wav");
    std::vector<float> samples (2000, 0.0f);
    samples[120] = 0.7f;
    samples[160] = -0.2f;
    ASSERT_TRUE (writeAudioFile (file, { samples }, 48000, 24));

    ThreadFixture f;
    f.thread.setPartitionSize (4096);
    auto settings = tagged ("wav");
    settings.cabinet.name = "cab.wav";
    settings.cabinet.kind = 4;
    settings.cabinet.dataFile = file.getFullPathName();

    f.thread.requestImpulse (settings);
    ASSERT_TRUE (f.receiver.waitFor ([&] { return f.receiver.messages.size() == 1; }));
    ASSERT_TRUE (file.deleteFile());
    // The same settings again, but the file is gone: the message must report that and still carry
    // the earlier spectra.
    f.thread.requestImpulse (settings);
    ASSERT_TRUE (f.receiver.waitFor ([&] { return f.receiver.messages.size() == 2; }));
    f.thread.stop();

    const auto& first = f.receiver.messages[0];
    const auto& second = f.receiver.messages[1];
    EXPECT_FALSE (first.missing);
    EXPECT_TRUE (second.missing);
    EXPECT_EQ (first.partitionSize, 4096);
    // One spectrum for each FFT size, here 2048 and 4096.
    ASSERT_EQ (first.spectra.size(), 2u);
    EXPECT_EQ (second.spectra, first.spectra);
    ASSERT_EQ (first.display.size(), 1792u);
    EXPECT_NE (first.display[0] + first.display[100], 0.0f);
}

// 1024 is below the smallest FFT size of 2048, so a message still arrives but holds no spectra.
TEST (ImpulseThread, SmallPartitionSizeGivesEmptySpectra)
{
    ThreadFixture f;
    f.thread.setPartitionSize (1024);
    f.thread.requestImpulse (tagged ("small"));
    ASSERT_TRUE (f.receiver.waitFor ([&] { return f.receiver.messages.size() == 1; }));
    f.thread.stop();
    EXPECT_EQ (f.receiver.messages[0].partitionSize, 1024);
    EXPECT_TRUE (f.receiver.messages[0].spectra.empty());
}

TEST (ImpulseThread, RequestInterruptedByAResizeIsComputedAfterTheRestart)
{
    ThreadFixture f;
    f.thread.setPartitionSize (2048);
    f.receiver.hold (true);
    f.thread.requestImpulse (tagged ("resized"));
    ASSERT_TRUE (f.receiver.waitFor ([&] { return f.receiver.computationsStarted == 1; }));

    // The held computation can return only after hold (false), and this thread is about to be busy
    // in setPartitionSize, so a second thread has to release it.
    std::thread releaser ([&f] {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        f.receiver.hold (false);
    });
    f.thread.setPartitionSize (8192);   // stops the held computation, then restarts
    releaser.join();

    ASSERT_TRUE (f.receiver.waitFor ([&] { return ! f.receiver.messages.empty(); }));
    f.thread.stop();
    // The computation begun for size 2048 delivers nothing. The one message has the spectra for
    // 2048, 4096 and 8192.
    ASSERT_EQ (f.receiver.messages.size(), 1u);
    EXPECT_EQ (f.receiver.messages[0].tag, "resized");
    EXPECT_EQ (f.receiver.messages[0].partitionSize, 8192);
    EXPECT_EQ (f.receiver.messages[0].spectra.size(), 3u);
}

// Covers a stop before any partition size is set, one while the worker has no request, and one
// when it is already stopped.
TEST (ImpulseThread, StopWhileWaitingAndRepeatedStopsReturn)
{
    ThreadFixture f;
    f.thread.stop();
    f.thread.setPartitionSize (2048);
    f.thread.stop();
    f.thread.stop();
    EXPECT_TRUE (f.receiver.messages.empty());
}
} // namespace
