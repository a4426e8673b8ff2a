// Prints the cost of the full processor at 48 kHz with every line and every chain
// module switched on: CPU time per second of audio and the real-time factor for
// 2 and 20 lines at several host block sizes, then where it stands against the
// goal of 20 lines at least 20 times faster than real time at 128-sample blocks.
#include <juce_events/juce_events.h>

#include "processor/ImpulseUpdatedListener.h"
#include "processor/KestrinProcess.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <set>

namespace juce
{
// The Linux message loop's single-step dispatch.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSizes[] = { 32, 64, 128, 512, 1024 };
constexpr int lineCounts[] = { 2, 20 };
constexpr double timedSeconds = 5.0;
constexpr double maxImpulseWaitSeconds = 10.0;

constexpr int goalLines = 20;
constexpr int goalBlockSize = 128;
constexpr double goalFactor = 20.0;

// The line's own switch and its power amp, equaliser, exciter, compressor and reverb.
constexpr int switchedOnRows[] = { rowChannelOnOff, rowPwAmpOnOff, rowEqOnOff, rowExcOnOff, rowCompOnOff, rowRevOnOff };

double processCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

double wallSeconds()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

void dispatchMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

/** Remembers which lines have been told about a new impulse. */
class ImpulseWatcher : public ImpulseUpdatedListener
{
public:
    void impulseUpdated (int line) override { lines.insert (line); }
    int count() const { return (int) lines.size(); }

private:
    std::set<int> lines;
};

void switchEverythingOn (KestrinProcess& processor, int numLines)
{
    processor.setParameter (rowQuilletMode, 0.0f);
    processor.setNumInstances (numLines, false);

    for (int line = 0; line < numLines; ++line)
        for (const auto row : switchedOnRows)
            processor.setParameter (numLineRows * line + row, 1.0f);
}

void processBlocks (KestrinProcess& processor, juce::AudioBuffer<float>& buffer, const juce::AudioBuffer<float>& source, int numBlocks)
{
    juce::MidiBuffer midi;

    for (int block = 0; block < numBlocks; ++block)
    {
        buffer.makeCopyOf (source, true);
        processor.processBlock (buffer, midi);
    }
}

/** Runs silence at no more than real-time speed for at least a second, and until every line
    has reported its impulse or the wait limit has passed; returns the lines that reported. */
int settle (KestrinProcess& processor, int numLines, int blockSize, const ImpulseWatcher& watcher)
{
    juce::AudioBuffer<float> silence (2, blockSize), buffer (2, blockSize);
    silence.clear();

    const auto start = wallSeconds();
    double audioSeconds = 0.0;

    while (audioSeconds < 1.0 || (watcher.count() < numLines && audioSeconds < maxImpulseWaitSeconds))
    {
        processBlocks (processor, buffer, silence, 1);
        audioSeconds += blockSize / sampleRate;
        dispatchMessages();

        const auto ahead = audioSeconds - (wallSeconds() - start);
        if (ahead > 0.0)
            juce::Thread::sleep ((int) (ahead * 1000.0));
    }

    return watcher.count();
}

struct Figures
{
    double cpuMsPerSecond;
    double realTimeFactor;
    double wallFactor;
    int linesWithImpulse;
};

Figures measure (int numLines, int blockSize)
{
    KestrinProcess processor;
    ImpulseWatcher watcher;
    processor.addImpulseUpdatedListener (&watcher);
    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    switchEverythingOn (processor, numLines);

    Figures figures {};
    figures.linesWithImpulse = settle (processor, numLines, blockSize, watcher);

    juce::AudioBuffer<float> source (2, blockSize), buffer (2, blockSize);
    juce::Random random (1);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < blockSize; ++i)
            source.setSample (channel, i, 0.5f * (random.nextFloat() - 0.5f));

    const int numBlocks = (int) (timedSeconds * sampleRate / blockSize);
    const auto cpuStart = processCpuSeconds();
    const auto wallStart = wallSeconds();
    processBlocks (processor, buffer, source, numBlocks);
    const auto cpu = processCpuSeconds() - cpuStart;
    const auto wall = wallSeconds() - wallStart;

    const auto audioSeconds = numBlocks * blockSize / sampleRate;
    figures.cpuMsPerSecond = 1000.0 * cpu / audioSeconds;
    figures.realTimeFactor = audioSeconds / cpu;
    figures.wallFactor = audioSeconds / wall;

    processor.removeImpulseUpdatedListener (&watcher);
    dispatchMessages();
    return figures;
}
}

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;

    std::printf ("Full chain at %.0f Hz: every line on with power amp, equaliser, exciter, compressor and reverb.\n", sampleRate);
    std::printf ("CPU = process CPU time (all threads) per second of audio; RTF = audio seconds per CPU second.\n\n");
    std::printf ("%6s %6s %14s %10s %10s %10s\n", "lines", "block", "CPU ms/s", "RTF", "wall RTF", "impulses");

    double goalMeasured = 0.0;

    for (const auto numLines : lineCounts)
    {
        for (const auto blockSize : blockSizes)
        {
            const auto figures = measure (numLines, blockSize);
            std::printf ("%6d %6d %14.1f %10.1f %10.1f %7d/%-2d\n", numLines, blockSize, figures.cpuMsPerSecond,
                         figures.realTimeFactor, figures.wallFactor, figures.linesWithImpulse, numLines);
            std::fflush (stdout);

            if (numLines == goalLines && blockSize == goalBlockSize)
                goalMeasured = figures.realTimeFactor;
        }
    }

    std::printf ("\nGoal: %d lines at least %.0fx faster than real time on one core at 48 kHz / %d-sample blocks.\n",
                 goalLines, goalFactor, goalBlockSize);
    std::printf ("Measured: %.1fx, %s (%.0f%% of the goal).\n", goalMeasured,
                 goalMeasured >= goalFactor ? "goal met" : "goal NOT met", 100.0 * goalMeasured / goalFactor);
    return 0;
}
