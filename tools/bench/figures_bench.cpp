// The plug-in's performance figures in one run:
//   1. 20 lines with every module on and the default two lines, 48 kHz host, 128-sample blocks,
//      as real-time factors (audio seconds per CPU second on one core);
//   2. the cabinet convolution of one line beside zita-convolver (uniformly partitioned, one
//      partition the size of the block) and juce::dsp::Convolution on the same 1792-tap impulse
//      at blocks of 64 to 1024 samples;
//   3. prepareToPlay with 20 lines;
//   4. the time from a parameter write to the first block whose output changes.
// With --twenty-lines SECONDS it only runs the 20 lines for that many seconds of CPU time (for a
// profiler) and prints their real-time factor.
#include <juce_dsp/juce_dsp.h>
#include <juce_events/juce_events.h>

#include "dsp/FFT_float.h"
#include "dsp/KestrinSimulationHP.h"
#include "foundation/SseLevel.h"
#include "processor/ImpulseUpdatedListener.h"
#include "processor/KestrinProcess.h"

#include <zita-convolver.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace juce
{
// The Linux message loop's single-step dispatch.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int hostBlock = 128;
constexpr double timedSeconds = 2.0;
constexpr int repetitions = 3;   // each figure is the best of its runs, so other load on the machine counts less
constexpr double maxImpulseWaitSeconds = 10.0;
constexpr int taps = KestrinSimulationHP::impulseLength;
constexpr int convolverRate = 96000;
constexpr int convolutionBlocks[] = { 64, 128, 256, 512, 1024 };

// The line's own switch and its power amp, equaliser, exciter, compressor and reverb.
constexpr int switchedOnRows[] = { rowChannelOnOff, rowPwAmpOnOff, rowEqOnOff, rowExcOnOff, rowCompOnOff, rowRevOnOff };

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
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

std::vector<float> randomSignal (int count, unsigned seed, float scale)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-scale, scale);
    std::vector<float> samples ((size_t) count);
    for (auto& sample : samples)
        sample = distribution (generator);
    return samples;
}

//==============================================================================
// The whole processor

/** Remembers which lines have been told about a new impulse. */
class ImpulseWatcher : public ImpulseUpdatedListener
{
public:
    void impulseUpdated (int line) override { lines.insert (line); }
    int count() const { return (int) lines.size(); }
    void clear() { lines.clear(); }

private:
    std::set<int> lines;
};

/** A prepared processor with its watcher and a noise source block. */
struct Session
{
    explicit Session (int numLines, bool everythingOn)
    {
        processor.addImpulseUpdatedListener (&watcher);
        processor.setParameter (rowQuilletMode, 0.0f);
        processor.setNumInstances (numLines, false);
        processor.setPlayConfigDetails (2, 2, sampleRate, hostBlock);

        const auto start = wallSeconds();
        processor.prepareToPlay (sampleRate, hostBlock);
        prepareSeconds = wallSeconds() - start;

        if (everythingOn)
            for (int line = 0; line < numLines; ++line)
                for (const auto row : switchedOnRows)
                    processor.setParameter (numLineRows * line + row, 1.0f);

        const auto noise = randomSignal (2 * hostBlock, 1, 0.25f);
        for (int channel = 0; channel < 2; ++channel)
            source.copyFrom (channel, 0, noise.data() + channel * hostBlock, hostBlock);
    }

    ~Session()
    {
        processor.removeImpulseUpdatedListener (&watcher);
        dispatchMessages();
    }

    void processOne()
    {
        buffer.makeCopyOf (source, true);
        processor.processBlock (buffer, midi);
    }

    /** Runs at no more than real-time speed for at least a second and until every line has
        reported its impulse (or the wait limit has passed). */
    void settle (int numLines)
    {
        const auto start = wallSeconds();
        double audioSeconds = 0.0;

        while (audioSeconds < 1.0 || (watcher.count() < numLines && audioSeconds < maxImpulseWaitSeconds))
        {
            processOne();
            audioSeconds += hostBlock / sampleRate;
            dispatchMessages();

            const auto ahead = audioSeconds - (wallSeconds() - start);
            if (ahead > 0.0)
                juce::Thread::sleep ((int) (ahead * 1000.0));
        }
    }

    KestrinProcess processor;
    ImpulseWatcher watcher;
    juce::AudioBuffer<float> source { 2, hostBlock }, buffer { 2, hostBlock };
    juce::MidiBuffer midi;
    double prepareSeconds = 0.0;
};

struct ProcessorFigures
{
    double realTimeFactor;
    double prepareMs;
};

/** simdLevel, when given, replaces the level the processor chose for the CPU. */
ProcessorFigures measureProcessor (int numLines, bool everythingOn, int simdLevel = -1)
{
    Session session (numLines, everythingOn);
    session.settle (numLines);

    if (simdLevel >= 0)
        giSSELevel = simdLevel;

    const int numBlocks = (int) (timedSeconds * sampleRate / hostBlock);
    double cpu = 1.0e9;
    for (int run = 0; run < repetitions; ++run)
    {
        const auto cpuStart = threadCpuSeconds();
        for (int block = 0; block < numBlocks; ++block)
            session.processOne();
        cpu = std::min (cpu, threadCpuSeconds() - cpuStart);
    }

    return { numBlocks * hostBlock / sampleRate / cpu, 1000.0 * session.prepareSeconds };
}

//==============================================================================
// Parameter change to changed output: two processors run the same input in step at real-time
// pace; one of them gets the write. The figure is the audio time from the block that follows
// the write to the first block whose output differs.

double blocksUntilChanged (int hostIndex, float value)
{
    Session reference (2, true), changed (2, true);
    reference.settle (2);
    changed.settle (2);

    changed.processor.setParameter (hostIndex, value);

    const auto start = wallSeconds();
    for (int block = 0; block < (int) (maxImpulseWaitSeconds * sampleRate / hostBlock); ++block)
    {
        reference.processOne();
        changed.processOne();

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < hostBlock; ++i)
                if (reference.buffer.getSample (channel, i) != changed.buffer.getSample (channel, i))
                    return block;

        dispatchMessages();
        const auto ahead = (block + 1) * hostBlock / sampleRate - (wallSeconds() - start);
        if (ahead > 0.0)
            juce::Thread::sleep ((int) (ahead * 1000.0));
    }
    return -1.0;
}

//==============================================================================
// One line's cabinet convolution

class BenchHost : public SimulationHost
{
public:
    explicit BenchHost (int block) : blockSize (block) {}
    int getHostSampleRate() const override { return convolverRate / 2; }
    int getHostBlockSize() const override { return blockSize; }
    void setCabinetMissing (int, bool) override {}
    void postImpulseUpdated (int) override {}
    bool isOverloadUsedByAnyLine() const override { return false; }
    bool isCabinetLibraryReady() const override { return false; }
    int getLibraryCabinetCount() const override { return 0; }
    bool getLibraryCabinet (int, CabInfo&) const override { return false; }
    int getLineImpulseCount (int) const override { return 0; }
    bool getLineImpulse (int, int, CabInfo&) const override { return false; }
    void cabinetLoaded (int, const CabInfo&) override {}
    void cabinetNotFound (int) override {}

private:
    int blockSize;
};

std::unique_ptr<ImpulseReadyMessage> makeImpulse (int partitionSize, const std::vector<float>& kernel)
{
    auto message = std::make_unique<ImpulseReadyMessage>();
    message->partitionSize = partitionSize;
    for (int size = 2048; size <= partitionSize; size *= 2)
    {
        FFT_Real_Lib::FFT_float fft (size);
        std::vector<float> padded ((size_t) size, 0.0f), spectrum (padded.size());
        std::copy (kernel.begin(), kernel.end(), padded.begin());
        fft.forward (padded.data(), spectrum.data());
        message->kernelSpectra[0].push_back (spectrum);
    }
    return message;
}

/** CPU milliseconds per second of audio at the convolver rate for one block's work. */
template <typename Work>
double millisecondsPerSecond (int block, Work&& work)
{
    const int blocks = (int) (timedSeconds * convolverRate / block);
    for (int b = 0; b < blocks / 8; ++b)
        work();

    double best = 1.0e9;
    for (int run = 0; run < repetitions; ++run)
    {
        const auto start = threadCpuSeconds();
        for (int b = 0; b < blocks; ++b)
            work();
        best = std::min (best, threadCpuSeconds() - start);
    }
    return 1000.0 * best * convolverRate / ((double) blocks * block);
}

double kestrinMs (int block, const std::vector<float>& kernel, const std::vector<float>& input)
{
    BenchHost host (block / 2);
    KestrinSimulationHP simulation (host, ParameterBlock(), 0);
    simulation.setSampleRateAndBlockSize (block / 2, convolverRate / 2);
    simulation.prepare();
    simulation.handleMessage (*makeImpulse (simulation.getPartitionSize(), kernel));

    std::vector<float> samples (input.size());
    return millisecondsPerSecond (block, [&] {
        std::copy (input.begin(), input.end(), samples.begin());
        simulation.process (samples.data(), block);
    });
}

double zitaMs (int block, const std::vector<float>& kernel, const std::vector<float>& input)
{
    Convproc convolver;
    convolver.set_options (Convproc::OPT_FFTW_MEASURE | Convproc::OPT_VECTOR_MODE);
    if (convolver.configure (1, 1, (unsigned) taps, (unsigned) block, (unsigned) block, (unsigned) block, 0.0f) != 0
        || convolver.impdata_create (0, 0, 1, const_cast<float*> (kernel.data()), 0, taps) != 0
        || convolver.start_process (0, 0) != 0)
        return std::nan ("");

    const double ms = millisecondsPerSecond (block, [&] {
        std::copy (input.begin(), input.end(), convolver.inpdata (0));
        convolver.process (true);
    });

    convolver.stop_process();
    convolver.cleanup();
    return ms;
}

double juceMs (int block, const std::vector<float>& kernel, const std::vector<float>& input)
{
    juce::dsp::Convolution convolution;
    convolution.prepare ({ (double) convolverRate, (juce::uint32) block, 1 });
    juce::AudioBuffer<float> impulse (1, taps);
    impulse.copyFrom (0, 0, kernel.data(), taps);
    convolution.loadImpulseResponse (std::move (impulse), convolverRate, juce::dsp::Convolution::Stereo::no,
                                     juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);

    juce::AudioBuffer<float> buffer (1, block);
    const auto run = [&] {
        buffer.copyFrom (0, 0, input.data(), block);
        juce::dsp::AudioBlock<float> audio (buffer);
        convolution.process (juce::dsp::ProcessContextReplacing<float> (audio));
    };

    // The impulse is installed by a background thread and faded in by process().
    for (int attempt = 0; attempt < 400 && convolution.getCurrentIRSize() != taps; ++attempt)
    {
        run();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    for (int b = 0; b < convolverRate / block; ++b)
        run();

    return millisecondsPerSecond (block, run);
}

const char* verdict (bool met)
{
    return met ? "goal met" : "goal NOT met";
}
} // namespace

/** Runs the 20 lines with every module on for about cpuSeconds of CPU time. */
void profileTwentyLines (double cpuSeconds)
{
    Session session (20, true);
    session.settle (20);

    int blocks = 0;
    const auto cpuStart = threadCpuSeconds();
    while (threadCpuSeconds() - cpuStart < cpuSeconds)
    {
        for (int block = 0; block < 100; ++block)
            session.processOne();
        blocks += 100;
    }
    std::printf ("20 lines, every module on: RTF %.1f\n", blocks * hostBlock / sampleRate / (threadCpuSeconds() - cpuStart));
}

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;

    if (argc == 3 && std::string (argv[1]) == "--twenty-lines")
    {
        profileTwentyLines (std::max (1.0, std::atof (argv[2])));
        return 0;
    }

    std::printf ("Kestrin Velmora performance figures (one core; RTF = audio seconds per CPU second of the\n"
                 "processing thread; each figure is the best of %d runs)\n\n", repetitions);

    const auto full = measureProcessor (20, true);
    const auto defaults = measureProcessor (2, false);
    std::printf ("processBlock at 48 kHz / 128-sample blocks      RTF      goal\n");
    std::printf ("  20 lines, every module on               %9.1f   >= 20    %s\n", full.realTimeFactor,
                 verdict (full.realTimeFactor >= 20.0));
    std::printf ("  the default two lines                   %9.1f   >= 200   %s\n", defaults.realTimeFactor,
                 verdict (defaults.realTimeFactor >= 200.0));

    if (giSSELevel.load() == sseLevelAvx2)
        std::printf ("  20 lines on the SSE2 baseline (no AVX2) %9.1f\n", measureProcessor (20, true, 2).realTimeFactor);

    std::printf ("\n");
    std::fflush (stdout);

    std::printf ("prepareToPlay with 20 lines (wall clock)   %9.1f ms\n\n", full.prepareMs);

    const int mic = numGlobalRows + rowMikingMicrophone;
    const int volume = numGlobalRows + rowPwAmpVolume;
    std::printf ("parameter write to first changed output (blocks of 128 at 48 kHz after the write)\n");
    for (const auto& [name, index, value] : { std::tuple<const char*, int, float> { "microphone", mic, 0.5f },
                                              std::tuple<const char*, int, float> { "power amp volume", volume, 0.9f } })
    {
        const auto blocks = blocksUntilChanged (index, value);
        std::printf ("  %-20s %6.0f blocks = %7.1f ms\n", name, blocks, blocks * hostBlock / sampleRate * 1000.0);
        std::fflush (stdout);
    }

    juce::ScopedNoDenormals noDenormals;
    const auto kernel = randomSignal (taps, 7, 0.05f);
    std::printf ("\none line's cabinet convolution, %d taps at %d Hz: CPU ms per second of audio\n", taps, convolverRate);
    std::printf ("%7s %10s %10s %10s %10s %10s\n", "block", "kestrin", "zita", "juce", "k/zita", "k/juce");
    double worstRatio = 0.0;
    for (const int block : convolutionBlocks)
    {
        const auto input = randomSignal (block, 3, 0.5f);
        const auto ours = kestrinMs (block, kernel, input);
        const auto zita = zitaMs (block, kernel, input);
        const auto reference = juceMs (block, kernel, input);
        worstRatio = std::max (worstRatio, ours / zita);
        std::printf ("%7d %10.2f %10.2f %10.2f %10.2f %10.2f\n", block, ours, zita, reference, ours / zita, ours / reference);
        std::fflush (stdout);
    }
    std::printf ("worst ratio to zita-convolver %.2f (goal <= 1.0: %s)\n", worstRatio, verdict (worstRatio <= 1.0));
    return 0;
}
