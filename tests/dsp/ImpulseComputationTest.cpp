/*
 * Tests the path from cabinet data to convolution kernels: microphone position interpolation, the
 * delay stage, gain, overload terms, kernel spectra, host rates and cabinet sources. The first
 * tests call the single stages on a term buffer; the later ones set a partition size, run a whole
 * computation and read back the kernels. Kernel 0 is the linear term, and kernels 1 and 2 are the
 * non-linear ones. User cabinets are written to a temporary folder first, so loading goes through
 * real files.
 */
#include "dsp/BuiltInCabinets.h"
#include "dsp/FFTReal.h"
#include "dsp/ImpulseComputation.h"
#include "dsp/ImpulseFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

using namespace impulse_fixtures;

namespace
{
const auto neverStop = [] { return false; };

// Uses the first entry of the built-in table, so that table must not be empty.
ImpulseSettings builtInSettings (float overload = 0.0f)
{
    ImpulseSettings settings;
    settings.cabinet.name = getBuiltInCabinets()[0].name;
    settings.microphone = defaultBuiltInMicrophone;
    settings.overload = overload;
    return settings;
}

// A new object for each call means that kernels from two calls can differ only through the rate
// and the settings.
std::vector<float> kernelAt (int hostRate, const ImpulseSettings& settings = builtInSettings())
{
    ImpulseComputation computation;
    computation.setPartitionSize (2048);
    computation.computeImpulse (settings, hostRate, neverStop);
    return computation.getKernel (0);
}

/** Writes the bytes to a file of that name in the folder and computes the kernels at 48 kHz
    from it as a user cabinet of that kind. */
void computeFromUserFile (ImpulseComputation& computation, const TempFolder& folder, const juce::MemoryBlock& bytes,
                          const juce::String& name, int kind, float overload = 0.0f)
{
    const auto file = folder.file (name);
    file.replaceWithData (bytes.getData(), bytes.getSize());

    ImpulseSettings settings;
    settings.cabinet.name = name;
    settings.cabinet.kind = kind;
    settings.cabinet.dataFile = file.getFullPathName();
    settings.overload = overload;

    // The partition size is set before computing, as in the other tests here; it decides which
    // spectra are made.
    computation.setPartitionSize (2048);
    computation.computeImpulse (settings, 48000, neverStop);
}

// The sum of a kernel is its gain at 0 Hz. The count must not exceed the kernel's size.
double sumOf (const std::vector<float>& v, int count)
{
    return std::accumulate (v.begin(), v.begin() + count, 0.0);
}

TEST (ImpulseComputationInterpolation, CornersReproduceTheMeasuredPositions)
{
    auto term = std::make_unique<ImpulseTermData>();
    // The four positions get the constants 0.125, 0.25, 0.375 and 0.5, so an interpolated value
    // tells which position it came from.
    const int microphone = 3, side = 1;
    for (int p = 0; p < 4; ++p)
        term->measured[static_cast<size_t> (cabinet::slotIndex (microphone, side, p))].fill (0.125f * static_cast<float> (p + 1));

    // Distance 1 selects positions 0 and 1, distance 0 selects 2 and 3; center picks within the
    // pair.
    struct Corner { float distance, center; int position; };
    for (const auto& corner : { Corner { 1, 0, 0 }, Corner { 1, 1, 1 }, Corner { 0, 0, 2 }, Corner { 0, 1, 3 } })
    {
        interpolateMicrophonePosition (*term, microphone, side, corner.distance, corner.center);
        EXPECT_EQ (term->interpolated[77], 0.125f * static_cast<float> (corner.position + 1)) << corner.position;
    }

    // Halfway on both axes weights all four positions equally: 0.125 * (1 + 2 + 3 + 4) / 4 =
    // 0.3125.
    interpolateMicrophonePosition (*term, microphone, side, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ (term->interpolated[0], 0.125f * 2.5f);
}

TEST (ImpulseComputationTolvane, ZeroPassesOneSampleDelaysAndFullIsSecondOrder)
{
    auto term = std::make_unique<ImpulseTermData>();
    // The stage works in place, so each case needs a new unit impulse. At index 100 it has room on
    // both sides.
    const auto reset = [&term] { term->interpolated.fill (0.0f); term->interpolated[100] = 1.0f; };

    reset();
    applyTolvaneDelay (*term, 0.0f);
    EXPECT_EQ (term->interpolated[100], 1.0f);
    EXPECT_EQ (std::count (term->interpolated.begin(), term->interpolated.end(), 0.0f), cabinet::blockSamples - 1);

    reset();
    // The full setting stands for 32 * 0.99 = 31.68 samples of delay, so this fraction gives
    // exactly one sample and moves the impulse from 100 to 101.
    applyTolvaneDelay (*term, 1.0f / (32.0f * 0.99f));
    EXPECT_NEAR (term->interpolated[101], 1.0f, 1.0e-6f);
    EXPECT_NEAR (term->interpolated[100], 0.0f, 1.0e-6f);

    reset();
    applyTolvaneDelay (*term, 1.0f);
    double energy = 0.0, real = 0.0, imag = 0.0;
    // At so low a frequency the phase divided by omega is the delay. For 31.68 samples the phase
    // is about 0.032 rad, far from where atan2 wraps.
    const double omega = 0.001;
    for (size_t i = 0; i < term->interpolated.size(); ++i)
    {
        const double h = term->interpolated[i];
        energy += h * h;
        // This and the next line take the Fourier sum at omega with time counted from index 100,
        // so the impulse's own position adds no delay to the result.
        real += h * std::cos (omega * (static_cast<double> (i) - 100.0));
        imag -= h * std::sin (omega * (static_cast<double> (i) - 100.0));
    }
    EXPECT_NEAR (energy, 1.0, 0.01);                           // an all-pass keeps the energy
    EXPECT_NEAR (-std::atan2 (imag, real) / omega, 31.68, 0.05);   // low-frequency delay D
}

TEST (ImpulseComputationGain, IrGainFollowsTheEnergy)
{
    std::vector<float> kernel (1792, 0.0f);
    kernel[10] = 2.0f;
    // A single sample of 2 gives -(2.5 * 2 + 14) = -19 dB, a factor of about 0.112.
    EXPECT_FLOAT_EQ (computeIrGain (kernel.data()), std::pow (10.0f, -(2.5f * 2.0f + 14.0f) / 20.0f));
}

TEST (ImpulseComputationOverload, ZeroGivesZeroNonLinearKernelsAndSpectra)
{
    ImpulseComputation computation;
    computation.setPartitionSize (8192);
    computation.computeImpulse (builtInSettings (0.0f), 96000, neverStop);

    // Terms 1 and 2 must be exactly zero in both the kernel and its spectra, so neither holds a
    // residue.
    for (int t = 1; t < 3; ++t)
    {
        const auto& k = computation.getKernel (t);
        EXPECT_TRUE (std::all_of (k.begin(), k.end(), [] (float v) { return v == 0.0f; }));
        for (int e = 0; e < computation.getKernelSpectra (t).size(); ++e)
        {
            const auto& entry = computation.getKernelSpectra (t)[e];
            EXPECT_TRUE (std::all_of (entry.spectrum.data(), entry.spectrum.data() + entry.fftSize, [] (float v) { return v == 0.0f; }));
        }
    }
    const auto& x = computation.getKernel (0);
    // A non-zero linear kernel shows that the computation did run, so the zeros above come from
    // the overload setting.
    EXPECT_GT (std::abs (sumOf (x, 1792)), 0.0);
}

TEST (ImpulseComputationOverload, HalfGivesUnitTermGainsSharingTheXGain)
{
    ImpulseComputation linear, driven;
    for (auto* c : { &linear, &driven })
        c->setPartitionSize (2048);
    linear.computeImpulse (builtInSettings (0.0f), 96000, neverStop);
    driven.computeImpulse (builtInSettings (0.5f), 96000, neverStop);

    // Compared exactly: overload may add the other terms but must not alter the linear kernel or
    // the gain shared by all terms.
    EXPECT_EQ (linear.getKernel (0), driven.getKernel (0));
    EXPECT_EQ (linear.getIrGain(), driven.getIrGain());
    EXPECT_GT (std::abs (sumOf (driven.getKernel (1), 1792)), 0.0);
}

TEST (ImpulseComputationSpectra, EveryPartitionSizeHoldsTheKernelTransform)
{
    ImpulseComputation computation;
    computation.setPartitionSize (8192);
    computation.computeImpulse (builtInSettings (0.5f), 96000, neverStop);

    for (int t = 0; t < 3; ++t)
    {
        const auto& set = computation.getKernelSpectra (t);
        // A partition size of 8192 yields three transform lengths: 2048, 4096 and 8192.
        ASSERT_EQ (set.size(), 3);
        const auto& kernel = computation.getKernel (t);
        ASSERT_EQ (kernel.size(), 8192u);
        for (int e = 0; e < set.size(); ++e)
        {
            const int n = set[e].fftSize;
            EXPECT_EQ (n, 2048 << e);
            std::vector<float> expected (static_cast<size_t> (n));
            // The transform reads only the first n samples, so the shorter spectra cover just the
            // start of the kernel.
            ffft::FFTReal<float> (n).forward (kernel.data(), expected.data());
            // Checks every 97th value, 22 of them at length 2048, which spreads over the real and
            // imaginary halves of FFTReal's output.
            for (int k = 0; k < n; k += 97)
                EXPECT_NEAR (set[e].spectrum.data()[k], expected[static_cast<size_t> (k)], 1.0e-5f);
        }
    }
}

TEST (ImpulseComputationRates, OnlyThe441FamilyIsConvertedAndRaised)
{
    const auto at48 = kernelAt (48000);
    // Exact equality across 48, 96 and 192 kHz means the kernel depends on the rate family and not
    // on the host rate itself.
    EXPECT_EQ (kernelAt (96000), at48);
    EXPECT_EQ (kernelAt (192000), at48);

    const auto at44 = kernelAt (44100);
    // Without this check, the two equalities below would also pass if no conversion took place.
    EXPECT_NE (at44, at48);
    EXPECT_EQ (kernelAt (88200), at44);
    EXPECT_EQ (kernelAt (176400), at44);

    // The converted kernel keeps its low-frequency gain per second: fewer samples, same level, then +0.36 dB.
    const double expectedRatio = 88200.0 / 96000.0 * std::pow (10.0, 0.036);
    EXPECT_NEAR (sumOf (at44, 1792) / sumOf (at48, 1792), expectedRatio, 0.03);
}

TEST (ImpulseComputationRates, NoRateOrPartitionComputesNothing)
{
    ImpulseComputation computation;
    computation.setPartitionSize (2048);
    // With a host rate of 0 the kernel stays at zero and the cabinet is reported as missing,
    // although its name is valid.
    computation.computeImpulse (builtInSettings(), 0, neverStop);
    EXPECT_TRUE (computation.isCabinetMissing());
    EXPECT_EQ (sumOf (computation.getKernel (0), 2048), 0.0);
}

TEST (ImpulseComputationSources, EmptyNameLoadsNothingAndComputesFromHeldData)
{
    ImpulseComputation computation;
    computation.setPartitionSize (2048);
    // The default settings name no cabinet. That is not a failure: nothing is loaded, nothing
    // counts as missing, and the kernel computed from the empty held data is zero.
    ImpulseSettings settings;
    computation.computeImpulse (settings, 48000, neverStop);
    EXPECT_EQ (computation.getLastLoadResult(), ImpulseComputation::notLoaded);
    EXPECT_FALSE (computation.isCabinetMissing());
    EXPECT_EQ (sumOf (computation.getKernel (0), 2048), 0.0);
}

TEST (ImpulseComputationSources, FailedLoadMarksMissingAndKeepsThePreviousKernels)
{
    TempFolder folder;
    ImpulseComputation computation;
    computation.setPartitionSize (2048);
    computation.computeImpulse (builtInSettings(), 48000, neverStop);
    // A copy, not a reference, because the later computations run on the same object and could
    // overwrite the kernel.
    const auto previous = computation.getKernel (0);

    const auto bytes = makeCabinetData ({ 216, CheckScheme::perBlock, -1, 1, 1.0f });
    const auto file = folder.file ("long.vlm");
    file.replaceWithData (bytes.getData(), bytes.getSize());

    // The last field is the expected load result: 3 for a file that exists but is rejected, 1 for
    // a missing file and also for an unknown kind.
    struct Source { const char* name; int kind; juce::String path; int result; };
    for (const auto& source : { Source { "Long", 0, file.getFullPathName(), 3 },
                                Source { "Deleted", 4, folder.file ("gone.wav").getFullPathName(), 1 },
                                Source { "Odd kind", 9, {}, 1 } })
    {
        ImpulseSettings settings;
        settings.cabinet.name = source.name;
        settings.cabinet.kind = source.kind;
        settings.cabinet.dataFile = source.path;
        // One object takes all three failures in a row, so the first kernel has to survive each of
        // them.
        computation.computeImpulse (settings, 48000, neverStop);
        EXPECT_EQ (computation.getLastLoadResult(), source.result) << source.name;
        EXPECT_TRUE (computation.isCabinetMissing()) << source.name;
        EXPECT_EQ (computation.getKernel (0), previous) << source.name;
    }
}

TEST (ImpulseComputationSources, SampleFormUserImpulseBecomesTheKernel)
{
    TempFolder folder;
    std::vector<float> samples (2048, 0.0f);
    samples[50] = 0.5f;
    ImpulseComputation computation;
    computeFromUserFile (computation, folder, makeKirFile ({ 1, 16, false, 0 }, samples), "spike.kir", 3, 0.5f);

    ASSERT_EQ (computation.getLastLoadResult(), 0);
    EXPECT_EQ (computation.getSourceForm(), 2);
    // The gain follows from the spike's height: -(2.5 * 0.5 + 14) = -15.25 dB, a factor of about
    // 0.173.
    const float gain = std::pow (10.0f, -(2.5f * 0.5f + 14.0f) / 20.0f);
    // Term t holds the sample raised to the power t + 1, so a spike of 0.5 gives 0.5, 0.25 and
    // 0.125. An overload of 0.5 leaves these unscaled.
    const float powers[] = { 0.5f, 0.25f, 0.125f };
    for (int t = 0; t < 3; ++t)
    {
        const auto& k = computation.getKernel (t);
        EXPECT_NEAR (k[60], powers[t] * gain, 1.0e-6f) << t;   // 100 samples in, 90 dropped
        // The sum equals the spike alone, so the other samples add nothing to it.
        EXPECT_NEAR (sumOf (k, 2048), powers[t] * gain, 1.0e-6f) << t;
    }
}

TEST (ImpulseComputationSources, SpectrumFormWithZeroMagnitudeGivesZeroKernels)
{
    TempFolder folder;
    ImpulseComputation computation;
    // The phases are non-zero on purpose: with zero magnitude they must have no effect.
    computeFromUserFile (computation, folder,
                         makeKirFile ({ 0, 20, true, 0 }, std::vector<float> (1024, 0.0f), std::vector<int> (1024, 5), 7),
                         "silent.kir", 2);
    EXPECT_EQ (computation.getLastLoadResult(), 0);
    // The source form is 1 for a file holding a spectrum and 2 for one holding samples.
    EXPECT_EQ (computation.getSourceForm(), 1);
    EXPECT_EQ (sumOf (computation.getKernel (0), 2048), 0.0);
}

TEST (ImpulseComputationSources, SpectrumFormFlatMagnitudeGivesAnImpulse)
{
    TempFolder folder;
    ImpulseComputation computation;
    computeFromUserFile (computation, folder,
                         makeKirFile ({ 1, 20, true, 0 }, std::vector<float> (1024, 0.5f), std::vector<int> (1024, 0), 1),
                         "flat.kir", 2);
    const auto& k = computation.getKernel (0);
    // Searches for the largest signed value, so an impulse of the wrong polarity would not be
    // found at the expected place.
    const auto peak = std::distance (k.begin(), std::max_element (k.begin(), k.end()));
    EXPECT_EQ (peak, 10);   // zero phase: the impulse at 100, the kernel starting at 90
}
} // namespace
