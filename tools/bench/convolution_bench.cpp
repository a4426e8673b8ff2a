// CPU time of the cabinet convolution per second of audio at 96 kHz internal (48 kHz host,
// upsampled), for 2 and 20 lines with a 1792-tap impulse, beside juce::dsp::Convolution on
// the same impulse and block size, one line after another on one core.

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <juce_dsp/juce_dsp.h>

#include "dsp/FFT_float.h"
#include "dsp/KestrinSimulationHP.h"
#include "foundation/SseLevel.h"

namespace
{
constexpr int hostRate = 48000;
// Block sizes in the functions below count samples at this rate; the host block is half as long.
constexpr int internalRate = 2 * hostRate;
constexpr int taps = KestrinSimulationHP::impulseLength;
constexpr double secondsOfAudio = 4.0;

// Reports an empty cabinet library and no line impulses, so the engine's only impulse is the one
// that Lines hands over directly. Notifications are ignored.
class BenchHost : public SimulationHost
{
public:
    explicit BenchHost (int hostBlock) : blockSize (hostBlock) {}
    int getHostSampleRate() const override { return hostRate; }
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

// The fixed seed gives the same samples on each call, so the engines are compared on equal input.
std::vector<float> randomSignal (int count, unsigned seed, float scale)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-scale, scale);
    std::vector<float> samples (static_cast<size_t> (count));
    for (auto& sample : samples)
        sample = distribution (generator);
    return samples;
}

std::unique_ptr<ImpulseReadyMessage> makeImpulse (int partitionSize, const std::vector<float>& kernel)
{
    auto message = std::make_unique<ImpulseReadyMessage>();
    message->partitionSize = partitionSize;
    // One spectrum is stored per transform size, in rising order: a partition size of 8192 gives
    // entries for 2048, 4096 and 8192, and one below 2048 gives none.
    for (int size = 2048; size <= partitionSize; size *= 2)
    {
        FFT_Real_Lib::FFT_float fft (size);
        std::vector<float> padded (static_cast<size_t> (size), 0.0f), spectrum (padded.size());
        // The kernel must fit the smallest size, since the copy is not limited to the buffer. Its
        // 1792 taps leave 256 zeros at 2048.
        std::copy (kernel.begin(), kernel.end(), padded.begin());
        fft.forward (padded.data(), spectrum.data());
        message->kernelSpectra[0].push_back (spectrum);
    }
    return message;
}

// A set of simulations ready to run, each with the same impulse. The host is declared first so
// that it exists before the simulations that receive it and is destroyed after them.
struct Lines
{
    Lines (int count, int hostBlock, const std::vector<float>& kernel) : host (hostBlock)
    {
        for (int line = 0; line < count; ++line)
        {
            simulations.push_back (std::make_unique<KestrinSimulationHP> (host, ParameterBlock(), line));
            auto& simulation = *simulations.back();
            // The block size comes first here, in the opposite order to the method's name. Size
            // and rate are set before prepare, and the partition size is asked for only after
            // both, because the impulse must be built to match it.
            simulation.setSampleRateAndBlockSize (hostBlock, hostRate);
            simulation.prepare();
            // The message is a temporary that lives until handleMessage returns.
            simulation.handleMessage (*makeImpulse (simulation.getPartitionSize(), kernel));
        }
    }

    BenchHost host;
    std::vector<std::unique_ptr<KestrinSimulationHP>> simulations;
};

using Clock = std::chrono::steady_clock;

/** Milliseconds of CPU per second of audio for the given per-block work. */
template <typename Work>
double millisecondsPerSecond (int block, Work&& work)
{
    // A block of 256 gives 4 * 96000 / 256 = 1500 timed runs, preceded by 187 untimed ones that
    // warm up caches and buffers.
    const int blocks = static_cast<int> (secondsOfAudio * internalRate / block);
    for (int b = 0; b < blocks / 8; ++b)
        work();

    const auto start = Clock::now();
    for (int b = 0; b < blocks; ++b)
        work();
    const std::chrono::duration<double, std::milli> elapsed = Clock::now() - start;
    // Divides by the audio really processed, not by the nominal four seconds, because the block
    // count is rounded down: a block of 2048 gives 187 runs, or about 3.99 seconds. For 1500
    // blocks of 256, 100 ms elapsed gives 25 ms per second.
    return elapsed.count() * internalRate / (static_cast<double> (blocks) * block);
}

/** Each line convolves its own input. */
double ownInputMs (int lines, int block, const std::vector<float>& kernel)
{
    // The simulations are told the host's block size, half of the internal one.
    Lines engine (lines, block / 2, kernel);
    const auto input = randomSignal (block, 3, 0.5f);
    std::vector<float> samples (input.size());
    const int fftSize = KestrinSimulationHP::fftSizeForBlock (block);
    const int sizeIndex = KestrinSimulationHP::sizeIndexForFftSize (fftSize);
    return millisecondsPerSecond (block, [&] {
        for (auto& simulation : engine.simulations)
        {
            // The buffer is worked on in place, so it is refilled for each line. The copy is part
            // of the measured time, as it is in the other two measurements.
            std::copy (input.begin(), input.end(), samples.begin());
            simulation->process (samples.data(), block, fftSize, sizeIndex);
        }
    });
}

/** Lines 0 and 1 transform their input; the other lines of each side convolve their spectra. */
double sharedInputMs (int lines, int block, const std::vector<float>& kernel)
{
    Lines engine (lines, block / 2, kernel);
    const auto input = randomSignal (block, 3, 0.5f);
    std::vector<float> samples (input.size());
    const int fftSize = KestrinSimulationHP::fftSizeForBlock (block);
    const int sizeIndex = KestrinSimulationHP::sizeIndexForFftSize (fftSize);
    return millisecondsPerSecond (block, [&] {
        for (size_t line = 0; line < engine.simulations.size(); ++line)
        {
            auto& simulation = *engine.simulations[line];
            std::copy (input.begin(), input.end(), samples.begin());
            if (line < 2)
            {
                simulation.computeInputTerms (samples.data(), block, sizeIndex);
                // A null pointer stands for the line's own spectra, filled by the call above.
                simulation.convolve (samples.data(), block, fftSize, sizeIndex, nullptr);
            }
            else
            {
                simulation.convolve (samples.data(), block, fftSize, sizeIndex, engine.simulations[line % 2]->getTermSpectra());
            }
        }
    });
}

double juceMs (int lines, int block, const std::vector<float>& kernel)
{
    std::vector<std::unique_ptr<juce::dsp::Convolution>> convolutions;
    for (int line = 0; line < lines; ++line)
    {
        auto convolution = std::make_unique<juce::dsp::Convolution>();
        convolution->prepare ({ static_cast<double> (internalRate), static_cast<juce::uint32> (block), 1 });
        juce::AudioBuffer<float> impulse (1, taps);
        impulse.copyFrom (0, 0, kernel.data(), taps);
        // Trimming and normalising are off so that the impulse stays the same as for the other
        // engine. The wait below also depends on it, since it looks for the full length of 1792.
        convolution->loadImpulseResponse (std::move (impulse), internalRate, juce::dsp::Convolution::Stereo::no,
                                          juce::dsp::Convolution::Trim::no, juce::dsp::Convolution::Normalise::no);
        convolutions.push_back (std::move (convolution));
    }

    juce::AudioBuffer<float> buffer (1, block);
    const auto input = randomSignal (block, 3, 0.5f);
    const auto runAll = [&] {
        for (auto& convolution : convolutions)
        {
            buffer.copyFrom (0, 0, input.data(), block);
            juce::dsp::AudioBlock<float> audio (buffer);
            convolution->process (juce::dsp::ProcessContextReplacing<float> (audio));
        }
    };

    // The impulse is installed by a background thread and faded in by process().
    for (int attempt = 0; attempt < 400 && convolutions.back()->getCurrentIRSize() != taps; ++attempt)
    {
        runAll();
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    // Another four seconds of audio, untimed, let the fade-in finish so that its extra work is not
    // measured.
    for (int b = 0; b < 4 * internalRate / block; ++b)
        runAll();

    return millisecondsPerSecond (block, runAll);
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // Held for the whole run, so the three measurements treat denormals alike on this thread.
    juce::ScopedNoDenormals noDenormals;
    // Set before the first engine is built, so all the simulations run with the same level.
    giSSELevel = 2;
    const auto kernel = randomSignal (taps, 7, 0.05f);

    std::printf ("Cabinet convolution, 1792-tap impulse, 96 kHz internal (48 kHz host), one core.\n");
    std::printf ("ms of CPU per second of audio; x RT = times faster than real time.\n\n");
    std::printf ("%6s %6s %6s %11s %11s %11s %10s %8s\n", "host", "block", "lines", "own input", "shared in.", "juce",
                 "juce/own", "x RT own");

    // Filled in by the row for block 256 and 20 lines. If that pair is taken out of the lists
    // below, these stay zero and the closing summary divides by zero.
    double ownAt128 = 0.0, sharedAt128 = 0.0;
    for (const int block : { 64, 128, 256, 1024, 2048 })
        for (const int lines : { 2, 20 })
        {
            const double own = ownInputMs (lines, block, kernel);
            const double shared = sharedInputMs (lines, block, kernel);
            const double reference = juceMs (lines, block, kernel);
            // A juce/own figure above 1 means the cabinet engine is the faster one. The last
            // column turns cost into speed: 50 ms per second of audio is 20 times faster than real
            // time.
            std::printf ("%6d %6d %6d %11.2f %11.2f %11.2f %10.2f %8.1f\n", block / 2, block, lines, own, shared,
                         reference, reference / own, 1000.0 / own);
            // The internal block of 256 is the 128-sample host block named in the summary.
            if (block == 256 && lines == 20)
            {
                ownAt128 = own;
                sharedAt128 = shared;
            }
        }

    std::printf ("\n20 lines at 48 kHz with 128-sample host blocks (256 internal): %.1fx faster than real time with each line\n"
                 "transforming its own input, %.1fx with shared input spectra (goal: 20x for the whole plug-in;\n"
                 "convolution only, without resampling and the other modules).\n",
                 1000.0 / ownAt128, 1000.0 / sharedAt128);
    return 0;
}
