/*
 * Tests KestrinSimulationHP by comparing its output with convolutions computed directly in double
 * precision. A fake host supplies rates, block sizes and cabinets and records what is reported
 * back, while a fake impulse source records requests without answering them. The tests therefore
 * build the impulse messages themselves and pass them to handleMessage, all on one thread. The
 * usual order is to create the simulation, set parameter rows, install kernels and then run audio
 * through it in place.
 */
#include <gtest/gtest.h>

#include "dsp/FFT_float.h"
#include "dsp/KestrinSimulationHP.h"
#include "foundation/SseLevel.h"
#include "foundation/Utilities.h"
#include "support/RandomSignal.h"
#include "support/ScopedSseLevel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
using kestrin::test::ScopedSseLevel;
using kestrin::test::randomSamples;
using Samples = std::vector<float>;
constexpr int taps = KestrinSimulationHP::impulseLength;

// Answers come from the public fields, which a test may change at any point, and reports are
// stored there for checking. The line number is ignored except in updatedLines.
class FakeHost : public SimulationHost
{
public:
    int getHostSampleRate() const override { return sampleRate; }
    int getHostBlockSize() const override { return blockSize; }
    void setCabinetMissing (int, bool missing) override { cabinetMissing = missing; }
    void postImpulseUpdated (int line) override { updatedLines.push_back (line); }
    bool isOverloadUsedByAnyLine() const override { return overloadInUse; }
    bool isCabinetLibraryReady() const override { return libraryReady; }
    int getLibraryCabinetCount() const override { return static_cast<int> (library.size()); }
    bool getLibraryCabinet (int index, CabInfo& cabinet) const override { return copyEntry (library, index, cabinet); }
    int getLineImpulseCount (int) const override { return static_cast<int> (lineImpulses.size()); }
    bool getLineImpulse (int, int index, CabInfo& cabinet) const override { return copyEntry (lineImpulses, index, cabinet); }
    void cabinetLoaded (int, const CabInfo& cabinet) override { loadedNames.add (cabinet.name); }
    void cabinetNotFound (int) override { ++notFoundReports; }

    int sampleRate = 48000, blockSize = 128;
    bool cabinetMissing = false, overloadInUse = false, libraryReady = true;
    std::vector<CabInfo> library, lineImpulses;
    std::vector<int> updatedLines;
    juce::StringArray loadedNames;
    int notFoundReports = 0;

private:
    // An index out of range returns false and leaves the caller's cabinet as it was.
    static bool copyEntry (const std::vector<CabInfo>& list, int index, CabInfo& cabinet)
    {
        if (index < 0 || index >= static_cast<int> (list.size()))
            return false;
        cabinet = list[static_cast<size_t> (index)];
        return true;
    }
};

// Computes nothing, so a request stays unanswered until the test hands a message to the
// simulation.
class FakeImpulseSource : public ImpulseSource
{
public:
    void setPartitionSize (int size) override { partitionSize = size; }
    void requestImpulse (const ImpulseSettings& settings) override
    {
        last = settings;
        ++requests;
    }
    void stop() override {}

    int partitionSize = 0, requests = 0;
    ImpulseSettings last;
};

CabInfo cabinetNamed (const char* name)
{
    CabInfo cabinet;
    cabinet.name = name;
    return cabinet;
}

Samples sparseKernel (std::initializer_list<std::pair<int, float>> entries)
{
    Samples kernel (taps, 0.0f);
    for (const auto& [tap, gain] : entries)
        kernel[static_cast<size_t> (tap)] = gain;
    return kernel;
}

/** Direct linear convolution of the whole stream, in double precision. */
std::vector<double> convolveDirect (const Samples& x, const Samples& kernel)
{
    std::vector<double> y (x.size(), 0.0);
    // The limit j <= i treats the time before the stream as silence. The result is as long as the
    // input, so the tail beyond its end is left out.
    for (size_t i = 0; i < x.size(); ++i)
        for (size_t j = 0; j < kernel.size() && j <= i; ++j)
            y[i] += static_cast<double> (kernel[j]) * x[i - j];
    return y;
}

/** A message as the impulse worker builds it: per term the kernel's spectrum at every
    FFT size 2048 .. partitionSize. An empty kernel leaves its term without spectra. */
std::unique_ptr<ImpulseReadyMessage> makeImpulse (int partitionSize, const std::array<Samples, 3>& kernels)
{
    auto message = std::make_unique<ImpulseReadyMessage>();
    message->partitionSize = partitionSize;
    message->displayImpulse = kernels[0];
    for (size_t t = 0; t < kernels.size(); ++t)
    {
        if (kernels[t].empty())
            continue;
        // A partition size of 8192 gives three spectra, for 2048, 4096 and 8192, smallest first.
        for (int size = 2048; size <= partitionSize; size *= 2)
        {
            FFT_Real_Lib::FFT_float fft (size);
            // Kernels are padded with zeros to the FFT size. They must not be longer than 2048,
            // the smallest size, or the copy would run past the end.
            Samples padded (static_cast<size_t> (size), 0.0f), spectrum (static_cast<size_t> (size));
            std::copy (kernels[t].begin(), kernels[t].end(), padded.begin());
            fft.forward (padded.data(), spectrum.data());
            message->kernelSpectra[t].push_back (spectrum);
        }
    }
    return message;
}

class SimulationFixture : public ::testing::Test
{
protected:
    SimulationFixture()
    {
        // Before C++20 a default-constructed atomic has no defined value, so each row is set
        // before the simulation can read it.
        for (auto& value : values)
            value = 0.0f;
        values[KestrinSimulationHP::rowOnOff] = 1.0f;
    }

    // The source goes in before the sample rate and block size so that it learns the partition
    // size, and before prepare, which asks for an impulse. A second call replaces the simulation
    // and the source but keeps the parameter rows.
    void createSimulation (int hostRate, int hostBlock)
    {
        host.sampleRate = hostRate;
        host.blockSize = hostBlock;
        simulation = std::make_unique<KestrinSimulationHP> (host, ParameterBlock (values.data()), 0);
        auto fakeSource = std::make_unique<FakeImpulseSource>();
        // The simulation owns the source. This pointer is for inspection and is good only until
        // the simulation is replaced.
        source = fakeSource.get();
        simulation->setImpulseSource (std::move (fakeSource));
        simulation->setSampleRateAndBlockSize (hostBlock, hostRate);
        simulation->prepare();
    }

    // The value is stored first because parameterChanged is told only the row number.
    void setRow (int row, float value)
    {
        values[static_cast<size_t> (row)] = value;
        simulation->parameterChanged (row);
    }

    void install (const std::array<Samples, 3>& kernels)
    {
        simulation->handleMessage (*makeImpulse (simulation->getPartitionSize(), kernels));
    }

    /** Installs the kernels and runs a silent block of n, which ends any cross-fade. */
    void installAndSettle (const std::array<Samples, 3>& kernels, int n)
    {
        install (kernels);
        // Silence also leaves the input history at zero, so a reference convolution can start at
        // the next sample.
        Samples silence (static_cast<size_t> (n), 0.0f);
        run (silence.data(), n);
    }

    void run (float* block, int n)
    {
        simulation->process (block, n);
    }

    /** Runs the stream through the simulation in blocks of the given lengths (cycled). */
    Samples runStream (const Samples& input, const std::vector<int>& lengths)
    {
        Samples output = input;
        size_t position = 0;
        for (size_t b = 0; position < output.size(); ++b)
        {
            // The last block is cut to what is left. A length of 0 runs an empty block without
            // advancing, so the list needs at least one other length or the loop would not end.
            const int n = std::min (lengths[b % lengths.size()], static_cast<int> (output.size() - position));
            run (output.data() + position, n);
            position += static_cast<size_t> (n);
        }
        return output;
    }

    // The simulation is given the address of these values and a reference to the host, so both are
    // declared before it and outlive it.
    std::array<std::atomic<float>, 73> values;
    FakeHost host;
    std::unique_ptr<KestrinSimulationHP> simulation;
    FakeImpulseSource* source = nullptr;
};

// Root of the error energy over the expected energy, so the limit does not depend on the signal's
// level. The expected part must not be all zero, which would divide by zero.
double relativeError (const Samples& actual, const std::vector<double>& expected, size_t from = 0)
{
    double error = 0.0, energy = 0.0;
    for (size_t i = from; i < actual.size(); ++i)
    {
        error += (actual[i] - expected[i]) * (actual[i] - expected[i]);
        energy += expected[i] * expected[i];
    }
    return std::sqrt (error / energy);
}

// Convolution equals the direct linear convolution ---------------------------------------------

struct ConvolutionCase
{
    int hostBlock;      // at 48 kHz; sets the partition sizes
    int partitionSize;
    // In the cases below this is twice the host block rounded up to a power of two, and at least
    // 128: 300 gives 600 and then 1024, while 21 gives 42 and then 128.
    int convolutionPartition;
    float overload;
    int sseLevel;
};

class SimulationConvolution : public SimulationFixture, public ::testing::WithParamInterface<ConvolutionCase> {};

TEST_P (SimulationConvolution, OutputEqualsDirectLinearConvolutionOverVaryingBlocks)
{
    const auto param = GetParam();
    if (param.sseLevel > getSseLevel())
        GTEST_SKIP() << "this CPU lacks SIMD level " << param.sseLevel;
    const ScopedSseLevel sse (param.sseLevel);
    createSimulation (48000, param.hostBlock);
    ASSERT_EQ (simulation->getPartitionSize(), param.partitionSize);
    ASSERT_EQ (source->partitionSize, param.partitionSize);
    ASSERT_EQ (simulation->getConvolutionPartitionSize(), param.convolutionPartition);
    // Fully wet, so the delayed dry signal adds nothing and the reference is the convolution
    // alone.
    setRow (KestrinSimulationHP::rowDryWet, 1.0f);
    setRow (KestrinSimulationHP::rowOverload, param.overload);

    const std::array<Samples, 3> kernels { randomSamples (taps, 11), randomSamples (taps, 12), randomSamples (taps, 13) };
    // Without overload the second and third terms get no spectra, as an empty kernel is skipped
    // when the message is built.
    installAndSettle (param.overload != 0.0f ? kernels : std::array<Samples, 3> { kernels[0], {}, {} }, 64);

    const int longest = simulation->getMaxSliceLength();
    // Mixes empty and single-sample blocks with lengths at and just below the longest slice, and
    // one that process has to split. The lengths add up to four slices plus 1932 samples, so the
    // input below runs through the whole list at least once.
    const std::vector<int> lengths { 1, 300, 7, longest, 64, 0, 255, 256, longest - 1, 2 * longest + 17, 33, 1000 };
    Samples input = randomSamples (5 * longest + 9000, 21);
    const Samples output = runStream (input, lengths);

    auto expected = convolveDirect (input, kernels[0]);
    if (param.overload != 0.0f)
    {
        // The full reference is x with the first kernel, its square with the second and its cube
        // with the third. The overload amount does not enter it: 0.5 and 1.0 both just switch the
        // terms on.
        Samples square (input.size()), cube (input.size());
        for (size_t i = 0; i < input.size(); ++i)
        {
            square[i] = input[i] * input[i];
            cube[i] = square[i] * input[i];
        }
        const auto y1 = convolveDirect (square, kernels[1]), y2 = convolveDirect (cube, kernels[2]);
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] += y1[i] + y2[i];
    }

    EXPECT_LT (relativeError (output, expected), 1e-5);
}

INSTANTIATE_TEST_SUITE_P (PartitionSizes, SimulationConvolution,
                          ::testing::Values (ConvolutionCase { 128, 2048, 256, 0.0f, 2 }, ConvolutionCase { 1024, 4096, 2048, 0.0f, 0 },
                                             ConvolutionCase { 2048, 8192, 4096, 0.0f, 2 }, ConvolutionCase { 128, 2048, 256, 0.5f, 0 },
                                             ConvolutionCase { 1024, 4096, 2048, 1.0f, 2 }, ConvolutionCase { 21, 2048, 128, 0.0f, 2 },
                                             ConvolutionCase { 37, 2048, 128, 1.0f, 2 }, ConvolutionCase { 300, 4096, 1024, 0.5f, 0 },
                                             ConvolutionCase { 128, 2048, 256, 1.0f, sseLevelAvx2 },
                                             ConvolutionCase { 37, 2048, 128, 0.5f, sseLevelAvx2 }));

/** x convolved with k[0], plus its square and cube (up to sample nonlinearEnd) with k[1] and k[2]. */
std::vector<double> convolveTerms (const Samples& input, const std::array<Samples, 3>& kernels, size_t nonlinearEnd)
{
    auto expected = convolveDirect (input, kernels[0]);
    // The second kernel decides for both extra terms, so the second and third are given together
    // or not at all.
    if (kernels[1].empty())
        return expected;

    Samples square (input.size(), 0.0f), cube (input.size(), 0.0f);
    // Later squares and cubes stay zero, but earlier ones still ring on through their kernels.
    for (size_t i = 0; i < std::min (nonlinearEnd, input.size()); ++i)
    {
        square[i] = input[i] * input[i];
        cube[i] = square[i] * input[i];
    }
    const auto y1 = convolveDirect (square, kernels[1]), y2 = convolveDirect (cube, kernels[2]);
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] += y1[i] + y2[i];
    return expected;
}

// Switching the overload off may stop new squares and cubes from entering but must not cut off
// what already entered. The switch comes before block 6, at sample 1536, and the kernels' tails
// reach beyond it.
TEST_F (SimulationFixture, SquareAndCubeTailsSoundOutAfterTheOverloadIsSwitchedOff)
{
    createSimulation (48000, 128);
    setRow (KestrinSimulationHP::rowDryWet, 1.0f);
    setRow (KestrinSimulationHP::rowOverload, 1.0f);
    const std::array<Samples, 3> kernels { randomSamples (taps, 41), randomSamples (taps, 42), randomSamples (taps, 43) };
    installAndSettle (kernels, 256);

    const Samples input = randomSamples (20 * 256, 44);
    Samples output = input;
    for (int b = 0; b < 20; ++b)
    {
        if (b == 6)
            setRow (KestrinSimulationHP::rowOverload, 0.0f);
        run (output.data() + b * 256, 256);
    }
    EXPECT_LT (relativeError (output, convolveTerms (input, kernels, 6 * 256)), 1e-5);
}

// Shared input spectra ---------------------------------------------------------------------------

struct SharedInputCase
{
    int hostBlock;
    std::vector<int> lengths;   // cycled
    bool overloadInUse;         // the source transforms the square and cube too
    float sharingOverload;
    int ownBlocks;              // blocks the sharing line convolves its own input first
};

class SimulationSharedInput : public SimulationFixture, public ::testing::WithParamInterface<SharedInputCase> {};

TEST_P (SimulationSharedInput, ALineConvolvingAnotherLinesInputTermsHearsItsOwnKernels)
{
    const auto& param = GetParam();
    // Set before the simulation exists. The source line's own overload stays at 0, so this flag is
    // its only reason to transform the square and cube.
    host.overloadInUse = param.overloadInUse;
    createSimulation (48000, param.hostBlock);
    setRow (KestrinSimulationHP::rowDryWet, 1.0f);

    std::array<std::atomic<float>, 73> sharingValues;
    for (auto& value : sharingValues)
        value = 0.0f;
    sharingValues[KestrinSimulationHP::rowOnOff] = 1.0f;
    sharingValues[KestrinSimulationHP::rowDryWet] = 1.0f;
    sharingValues[KestrinSimulationHP::rowOverload] = param.sharingOverload;
    KestrinSimulationHP sharing (host, ParameterBlock (sharingValues.data()), 1);
    sharing.setImpulseSource (std::make_unique<FakeImpulseSource>());
    sharing.setSampleRateAndBlockSize (param.hostBlock, 48000);
    // The rows of this second line were written without parameterChanged, so they are all read
    // here at once.
    sharing.updateAllParameters();
    sharing.prepare();

    const std::array<Samples, 3> sourceKernels { randomSamples (taps, 51), {}, {} };
    std::array<Samples, 3> sharingKernels { randomSamples (taps, 52), randomSamples (taps, 53), randomSamples (taps, 54) };
    // Mirrors the message for a line without overload, and lets convolveTerms leave out the extra
    // terms.
    if (param.sharingOverload == 0.0f)
        sharingKernels[1] = sharingKernels[2] = {};
    // No silent block is needed here, as the first kernels after prepare are heard from the first
    // block on.
    install (sourceKernels);
    sharing.handleMessage (*makeImpulse (sharing.getPartitionSize(), sharingKernels));

    const Samples input = randomSamples (9000, 55);
    Samples sourceOut = input, sharingOut = input;
    size_t position = 0;
    for (size_t b = 0; position < input.size(); ++b)
    {
        const auto n = std::min (static_cast<size_t> (param.lengths[b % param.lengths.size()]), input.size() - position);
        float* own = sourceOut.data() + position;
        float* other = sharingOut.data() + position;
        const int length = static_cast<int> (n);
        // The order matters: convolve overwrites the block with its output, so the input terms
        // must be taken from it first. They must also be ready before the other line asks for the
        // shared input of the same block.
        simulation->computeInputTerms (own, length);
        simulation->convolve (own, length, nullptr);
        // Both lines get the same input, so changing from own to shared terms in mid-stream must
        // leave no trace in the output.
        if (static_cast<int> (b) < param.ownBlocks)
        {
            sharing.computeInputTerms (other, length);
            sharing.convolve (other, length, nullptr);
        }
        else
        {
            sharing.convolve (other, length, simulation->getSharedInput());
        }
        position += n;
    }

    EXPECT_LT (relativeError (sourceOut, convolveDirect (input, sourceKernels[0])), 1e-5);
    EXPECT_LT (relativeError (sharingOut, convolveTerms (input, sharingKernels, input.size())), 1e-5);
}

// The fourth case has a sharing line with overload while the host reports none in use, and the
// result must still be exact. Others change from own to shared terms after one, two or three
// blocks.
INSTANTIATE_TEST_SUITE_P (Cases, SimulationSharedInput,
                          ::testing::Values (SharedInputCase { 128, { 256 }, false, 0.0f, 0 },
                                             SharedInputCase { 128, { 100, 256, 37 }, false, 0.0f, 3 },
                                             SharedInputCase { 128, { 256 }, true, 0.5f, 2 },
                                             SharedInputCase { 37, { 74, 90, 1 }, false, 1.0f, 0 },
                                             SharedInputCase { 1024, { 2048, 1500 }, true, 0.0f, 1 }));

// Impulse swap --------------------------------------------------------------------------------

struct SwapCase
{
    int hostBlock;
    std::vector<int> lengths;   // cycled; the new impulse arrives before the fourth block
};

class SimulationSwap : public SimulationFixture, public ::testing::WithParamInterface<SwapCase> {};

TEST_P (SimulationSwap, AnImpulseChangeCrossFadesOverTheNextBlockFromOldToNew)
{
    const auto& param = GetParam();
    createSimulation (48000, param.hostBlock);
    setRow (KestrinSimulationHP::rowDryWet, 1.0f);

    const Samples oldKernel = sparseKernel ({ { 3, 0.8f }, { 1000, 0.3f } });
    // The last possible tap reaches furthest back, so the new kernel needs input from long before
    // the change to come out right.
    const Samples newKernel = sparseKernel ({ { 7, -0.5f }, { taps - 1, 0.2f } });
    installAndSettle ({ oldKernel, {}, {} }, param.lengths[0]);

    constexpr int blocks = 8, changeBlock = 3;
    // Holds one more entry than there are blocks, so each length is a difference of neighbours:
    // 74, 31, 57 give 0, 74, 105, 162 and so on.
    std::vector<int> starts;
    int total = 0;
    for (int b = 0; b < blocks; ++b)
    {
        starts.push_back (total);
        total += param.lengths[static_cast<size_t> (b) % param.lengths.size()];
    }
    starts.push_back (total);

    const Samples input = randomSamples (total, 5);
    const auto oldOut = convolveDirect (input, oldKernel), newOut = convolveDirect (input, newKernel);
    Samples output = input;
    for (int b = 0; b < blocks; ++b)
    {
        if (b == changeBlock)
            install ({ newKernel, {}, {} });
        run (output.data() + starts[(size_t) b], starts[(size_t) b + 1] - starts[(size_t) b]);
    }

    // Old kernels before the change, one block cross-faded linearly, then the new kernels:
    // both halves convolve the whole input history, so the fade joins them without a step.
    for (int b = 0; b < blocks; ++b)
    {
        const int n = starts[(size_t) b + 1] - starts[(size_t) b];
        for (int k = 0; k < n; ++k)
        {
            const auto i = static_cast<size_t> (starts[(size_t) b] + k);
            // The fade starts fully on the old output and ends one step short of the new: with 256
            // samples the last weight is 255/256, and the next block is entirely new.
            const double t = static_cast<double> (k) / n;
            const double expected = b < changeBlock ? oldOut[i]
                                  : b == changeBlock ? (1.0 - t) * oldOut[i] + t * newOut[i]
                                                     : newOut[i];
            ASSERT_NEAR (output[i], expected, 1e-5) << "block " << b << " sample " << k;
        }
    }
    // One report for the first kernels and one for the change.
    EXPECT_EQ (host.updatedLines.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P (BlockLengths, SimulationSwap,
                          ::testing::Values (SwapCase { 128, { 256 } }, SwapCase { 128, { 100 } }, SwapCase { 1024, { 1000 } },
                                             SwapCase { 1024, { 2048 } }, SwapCase { 37, { 74, 31, 57 } },
                                             SwapCase { 96, { 191, 1, 192, 65 } }));

// The message is for 4096 while the simulation uses 2048. Its kernel would invert the signal, so
// an unchanged output shows that it was refused, and the host hears of the first impulse only.
TEST_F (SimulationFixture, AnImpulseForAnotherPartitionSizeChangesNothing)
{
    createSimulation (48000, 128);
    setRow (KestrinSimulationHP::rowDryWet, 1.0f);
    const Samples kernel = sparseKernel ({ { 0, 1.0f } });
    installAndSettle ({ kernel, {}, {} }, 256);

    simulation->handleMessage (*makeImpulse (4096, { sparseKernel ({ { 0, -1.0f } }), {}, {} }));
    const Samples input = randomSamples (256 * 10, 8);
    const Samples output = runStream (input, { 256 });
    for (size_t i = 0; i < input.size(); ++i)
        ASSERT_NEAR (output[i], input[i], 1e-5);
    EXPECT_EQ (host.updatedLines.size(), 1u);
}

TEST_F (SimulationFixture, TheFirstKernelsAfterPrepareAreHeardInTheFirstBlockAndLaterOnesCrossFade)
{
    const Samples first = sparseKernel ({ { 2, 0.9f }, { 1500, -0.4f } });
    createSimulation (48000, 128);
    setRow (KestrinSimulationHP::rowDryWet, 1.0f);

    // The second round calls prepare with kernels and history already present. The reference
    // starts from silence again, so anything left over from the first round would show.
    for (int prepare = 0; prepare < 2; ++prepare)
    {
        if (prepare > 0)
            simulation->prepare();
        install ({ first, {}, {} });

        const Samples input = randomSamples (4 * 256, 9);
        const Samples output = runStream (input, { 256 });
        const auto expected = convolveDirect (input, first);
        for (size_t i = 0; i < input.size(); ++i)
            ASSERT_NEAR (output[i], expected[i], 1e-5) << "prepare " << prepare << " sample " << i;
    }

    // Once heard, a new impulse cross-fades in over the next block, which starts on the old one.
    Samples block = randomSamples (256, 10);
    // Kept because the block is processed in place.
    const Samples input = block;
    install ({ sparseKernel ({ { 0, -1.0f } }), {}, {} });
    run (block.data(), 256);
    // An immediate switch to the gain of -1 would make this sum almost zero. At sample 10 of 256
    // the fade has barely begun, so the old kernel still dominates.
    EXPECT_GT (std::abs (block[10] + input[10]), 1e-3f);
}

// Messages carry the number of the request they answer. Changing the microphone makes a newer
// request, after which the answer to the older one must not end the computing state.
TEST_F (SimulationFixture, ARequestIsComputingUntilItsOwnAnswerIsInstalled)
{
    createSimulation (48000, 128);
    ASSERT_TRUE (simulation->isImpulseComputing()) << "prepare asks for an impulse";
    const auto first = source->last.requestNumber;

    setRow (KestrinSimulationHP::rowMicrophone, 0.5f);
    const auto newest = source->last.requestNumber;
    ASSERT_GT (newest, first);

    auto answer = [this] (unsigned number)
    {
        auto message = makeImpulse (simulation->getPartitionSize(), { sparseKernel ({ { 0, 1.0f } }), {}, {} });
        message->requestNumber = number;
        simulation->handleMessage (*message);
    };

    answer (first);
    EXPECT_TRUE (simulation->isImpulseComputing()) << "an older request's answer";
    answer (newest);
    EXPECT_FALSE (simulation->isImpulseComputing());
}

// Dry path and mix ----------------------------------------------------------------------------

struct DryCase
{
    int hostRate;
    int delay;
};

class SimulationDryDelay : public SimulationFixture, public ::testing::WithParamInterface<DryCase> {};

TEST_P (SimulationDryDelay, MikingOffGivesTheInputDelayedByTheRateFamilyDelay)
{
    const auto [rate, delay] = GetParam();
    createSimulation (rate, 256);
    installAndSettle ({ randomSamples (taps, 3), {}, {} }, 64);
    setRow (KestrinSimulationHP::rowOnOff, 0.0f);
    // Switching off starts a fade, which this silent block finishes so that the comparison begins
    // on the pure dry path.
    Samples fadeBlock (64, 0.0f);
    run (fadeBlock.data(), 64);
    ASSERT_FALSE (simulation->isFadePending());

    const Samples input = randomSamples (3000, 9);
    // Lengths 21, 22 and 23 lie around the delay of 20 or 22 samples, where reading and writing
    // the delay line meet within a block.
    const Samples output = runStream (input, { 5, 64, 1, 300, 21, 22, 23 });
    for (size_t i = 0; i < input.size(); ++i)
    {
        const float expected = i >= static_cast<size_t> (delay) ? input[i - static_cast<size_t> (delay)] : 0.0f;
        // Exact equality, because the dry path delays samples without any arithmetic on them.
        ASSERT_EQ (output[i], expected) << "sample " << i;
    }
}

// Rates that are multiples of 44100 expect 20 samples and multiples of 48000 expect 22. The count
// stays the same when the rate doubles.
INSTANTIATE_TEST_SUITE_P (HostRates, SimulationDryDelay,
                          ::testing::Values (DryCase { 44100, 20 }, DryCase { 48000, 22 }, DryCase { 88200, 20 },
                                             DryCase { 96000, 22 }, DryCase { 176400, 20 }, DryCase { 192000, 22 }));

TEST_F (SimulationFixture, DryWetMixesTheDelayedDryAndTheConvolution)
{
    for (const float wet : { 0.0f, 1.0f, 0.25f })
    {
        // A new simulation for each mix, so no history carries over from the one before.
        createSimulation (48000, 128);
        setRow (KestrinSimulationHP::rowDryWet, wet);
        const Samples kernel = randomSamples (taps, 4);
        installAndSettle ({ kernel, {}, {} }, 200);

        const Samples input = randomSamples (4000, 10);
        const Samples output = runStream (input, { 200, 17, 256 });
        const auto convolved = convolveDirect (input, kernel);
        std::vector<double> expected (input.size());
        // At 0.25 the output is a quarter of the convolution plus three quarters of the input 22
        // samples earlier, which is silence for the first 22 samples.
        for (size_t i = 0; i < input.size(); ++i)
            expected[i] = wet * convolved[i] + (1.0 - wet) * (i >= 22 ? input[i - 22] : 0.0);
        EXPECT_LT (relativeError (output, expected), 1e-5) << "wet " << wet;
    }
}

TEST_F (SimulationFixture, MikingFadesOverOneBlockAndResumesWithoutTheOldTail)
{
    createSimulation (48000, 128);
    setRow (KestrinSimulationHP::rowDryWet, 1.0f);
    // The tap at 1500 reaches back almost six blocks, so input from before the switch-off would
    // still be audible after resuming if it were kept.
    const Samples kernel = sparseKernel ({ { 0, 0.5f }, { 1500, 1.0f } });
    installAndSettle ({ kernel, {}, {} }, 256);

    const int n = 256;
    const Samples input = randomSamples (8 * n, 12);
    Samples output = input;
    for (int b = 0; b < 8; ++b)
    {
        if (b == 1 || b == 3)
            setRow (KestrinSimulationHP::rowOnOff, b == 1 ? 0.0f : 1.0f);
        run (output.data() + b * n, n);
    }

    // Blocks 0 on, 1 fading out, 2 dry, 3 fading in from a convolution that restarts at block 3.
    Samples restarted (input.size(), 0.0f);
    // Silence up to block 3 stands for a convolution that forgot the earlier input, while the dry
    // delay below keeps running on the real input.
    std::copy (input.begin() + 3 * n, input.end(), restarted.begin() + 3 * n);
    const auto before = convolveDirect (input, kernel), after = convolveDirect (restarted, kernel);
    for (int b = 0; b < 8; ++b)
        for (int k = 0; k < n; ++k)
        {
            const auto i = static_cast<size_t> (b * n + k);
            const double t = static_cast<double> (k) / n, dry = i >= 22 ? input[i - 22] : 0.0;
            // Each fade starts at full weight on the path being left. In block 1 that is the
            // convolution, in block 3 the delayed dry signal.
            const double expected = b == 0 ? before[i]
                                  : b == 1 ? before[i] * (1.0 - t) + dry * t
                                  : b == 2 ? dry
                                  : b == 3 ? after[i] * t + dry * (1.0 - t)
                                           : after[i];
            ASSERT_NEAR (output[i], expected, 1e-5) << "block " << b << " sample " << k;
        }
}

// Parameter rows and the cabinet -----------------------------------------------------------------

TEST_F (SimulationFixture, MicrophoneAndFrontBackRowsMapToTheImpulseSettings)
{
    createSimulation (48000, 128);
    struct MicCase { float value; int microphone; };
    // The row splits into eight equal bands: 0.874 times 8 is 6.99 and gives 6, 0.125 gives
    // exactly 1, and 1.0 is held at the last microphone, 7.
    for (const auto& c : { MicCase { 0.0f, 0 }, MicCase { 0.124f, 0 }, MicCase { 0.125f, 1 }, MicCase { 0.5f, 4 },
                           MicCase { 0.874f, 6 }, MicCase { 0.99f, 7 }, MicCase { 1.0f, 7 } })
    {
        setRow (KestrinSimulationHP::rowMicrophone, c.value);
        EXPECT_EQ (source->last.microphone, c.microphone) << c.value;
    }

    struct SideCase { float value; bool front; };
    // The middle value 0.5 still counts as front.
    for (const auto& c : { SideCase { 0.0f, true }, SideCase { 0.5f, true }, SideCase { 0.51f, false }, SideCase { 1.0f, false } })
    {
        setRow (KestrinSimulationHP::rowFrontBack, c.value);
        EXPECT_EQ (source->last.front, c.front) << c.value;
    }

    setRow (KestrinSimulationHP::rowOverload, 0.4f);
    EXPECT_FLOAT_EQ (source->last.overload, 0.4f);
    // A change of overload sends a request without marking the settings as changed, whereas a
    // change of distance marks them.
    EXPECT_FALSE (source->last.settingsChanged);
    setRow (KestrinSimulationHP::rowDistance, 0.3f);
    EXPECT_TRUE (source->last.settingsChanged);
}

TEST_F (SimulationFixture, CabinetValuesSelectLibraryThenLineImpulsesAndMarkMissingBeyond)
{
    host.library = { cabinetNamed ("Lib A"), cabinetNamed ("Lib B") };
    host.lineImpulses = { cabinetNamed ("Own") };
    createSimulation (48000, 128);

    struct CabinetCase { float value; const char* name; };
    // The row counts in thousandths, library entries first and then the line's own: 0.001 is entry
    // 1, "Lib B", and 0.002 is entry 2, "Own". The halves fit rounding to even, as 0.5 goes to 0
    // and 1.5 to 2.
    for (const auto& c : { CabinetCase { 0.0f, "Lib A" }, CabinetCase { 0.0005f, "Lib A" }, CabinetCase { 0.001f, "Lib B" },
                           CabinetCase { 0.0015f, "Own" }, CabinetCase { 0.002f, "Own" } })
    {
        // Set beforehand, so that a successful selection has to clear it.
        host.cabinetMissing = true;
        setRow (KestrinSimulationHP::rowCabinet, c.value);
        EXPECT_EQ (simulation->getCabinet().name, juce::String (c.name)) << c.value;
        EXPECT_EQ (source->last.cabinet.name, juce::String (c.name)) << c.value;
        EXPECT_FALSE (host.cabinetMissing);
    }

    const int requests = source->requests;
    // Entry 3 lies past the three cabinets. The value is written directly so that selectCabinet
    // can be called for its return value, and the same value through setRow must then send no
    // request either. The cabinet selected before stays in place.
    values[KestrinSimulationHP::rowCabinet] = 0.003f;
    EXPECT_FALSE (simulation->selectCabinet());
    EXPECT_TRUE (host.cabinetMissing);
    EXPECT_EQ (host.notFoundReports, 1);
    EXPECT_EQ (simulation->getCabinet().name, juce::String ("Own"));
    setRow (KestrinSimulationHP::rowCabinet, 0.003f);
    EXPECT_EQ (source->requests, requests);
}

TEST_F (SimulationFixture, AnImpulseReportedMissingSetsTheCabinetMissingFlag)
{
    createSimulation (48000, 128);
    // The second pass shows that the flag follows the latest message and is cleared again, not
    // merely set.
    for (const bool missing : { true, false })
    {
        auto message = makeImpulse (simulation->getPartitionSize(), { sparseKernel ({ { 0, 1.0f } }), {}, {} });
        message->cabinetMissing = missing;
        simulation->handleMessage (*message);
        EXPECT_EQ (host.cabinetMissing, missing);
    }
    // The display impulse is a copy of the first kernel and so has the full impulse length.
    EXPECT_EQ (simulation->getDisplayImpulse().size(), static_cast<size_t> (taps));
}
} // namespace
