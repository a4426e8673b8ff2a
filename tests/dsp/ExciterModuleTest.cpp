/*
 * Drives one exciter in blocks of 256 samples at 88.2 and 96 kHz and checks its spectrum, gain
 * ramps, switching fades, reset and recovery from non-finite input. The fixture owns the module
 * and the context that supplies its ramp; each run sets the ramp length before a block is
 * processed. Tests set the gains first and then settle the module, so measurements start after the
 * switch-on fade.
 */
#include "dsp/ExciterModule.h"
#include "dsp/FxModuleTestSupport.h"

using namespace fxtest;

namespace
{
constexpr int blockLength = 256;
const double rates[] = { 88200.0, 96000.0 };

struct Exciter
{
    explicit Exciter (double rate, float high = 0.0f, float low = 0.0f) : module (context)
    {
        module.prepare (rate);
        setGains (high, low);
    }

    void setGains (float high, float low)
    {
        module.setParameter (ExciterModule::rowHighGain, high);
        module.setParameter (ExciterModule::rowLowGain, low);
    }

    // The callbacks capture this, so a handle must not outlive its fixture, and the fixture must
    // stay where it is while one is in use.
    ModuleHandle handle()
    {
        return { context, [this] (bool on) { module.setParameter (ExciterModule::rowOnOff, on ? 1.0f : 0.0f); },
                 [this] (float* b, int n) { module.process (b, n); } };
    }

    /** Switches on and lets the fade and any gain ramp pass on silence. */
    void settleOn()
    {
        handle().setOn (true);
        run (Signal (blockLength, 0.0f));
    }

    Signal run (const Signal& input) { return runBlocks (handle(), input, blockLength); }

    // Must stay declared before the module: it is then constructed first and destroyed last.
    RampContext context;
    ExciterModule module;
};

class ExciterAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P (ExciterAtRate, BothGainsAtZeroPassTheInput)
{
    Exciter exciter (GetParam());
    exciter.settleOn();
    const auto input = noise (8 * blockLength, 1);
    const auto output = exciter.run (input);

    for (size_t k = 0; k < input.size(); ++k)
        ASSERT_NEAR (output[k], input[k], 2e-6f) << "sample " << k;
}

TEST_P (ExciterAtRate, GainsShapeTheSpectrumAroundTheCorner)
{
    // Expected level change in dB with "Exc High Gain" at 1 and with "Exc Low Gain" at 1.
    struct Point
    {
        double frequency, highDb, lowDb;
    };
    const Point points[] = { { 50, -0.18, 14.59 },   { 100, -0.56, 13.55 },  { 200, -1.00, 10.91 },
                             { 500, 1.00, 5.16 },    { 1000, 5.11, 1.03 },   { 2000, 9.64, -0.91 },
                             { 5000, 13.56, -0.56 }, { 10000, 14.61, -0.17 }, { 20000, 14.93, -0.03 } };

    const double rate = GetParam();
    // The first 0.1 s is skipped so the filter's transient does not count. The 0.2 s measured
    // holds whole periods of each test frequency, 10 at 50 Hz, so no partial period biases the
    // level.
    const int settle = (int) (0.1 * rate), measured = (int) (0.2 * rate);

    for (const auto& point : points)
    {
        for (const bool high : { true, false })
        {
            Exciter exciter (rate, high ? 1.0f : 0.0f, high ? 0.0f : 1.0f);
            exciter.settleOn();
            const auto input = sine (settle + measured, point.frequency, rate, 0.25f);
            const auto output = exciter.run (input);

            const double change = decibels (rms (output.data() + settle, measured) / rms (input.data() + settle, measured));
            EXPECT_NEAR (change, high ? point.highDb : point.lowDb, 0.05)
                << point.frequency << " Hz, " << (high ? "high" : "low") << " gain";
        }
    }
}

TEST_P (ExciterAtRate, GainChangeRampsOverOneBlockToItsNewValue)
{
    // Element 0 is the high gain and element 1 the low gain.
    const float before[] = { 0.0f, 0.3f }, after[] = { 1.0f, 0.6f };
    Exciter changing (GetParam(), before[0], before[1]);
    Exciter oldGains (GetParam(), before[0], before[1]);
    Exciter newGains (GetParam(), after[0], after[1]);

    for (auto* e : { &changing, &oldGains, &newGains })
        e->settleOn();

    changing.setGains (after[0], after[1]);
    const auto input = noise (blockLength, 2);
    const auto ramped = changing.run (input), from = oldGains.run (input), to = newGains.run (input);

    // The output is linear in the gains, so a linear gain ramp mixes the two outputs.
    for (int k = 0; k < blockLength; ++k)
    {
        // The ramp runs from 0 at sample 0 to 1 at sample 255, so the block starts on the old
        // gains and ends on the new ones.
        const float r = changing.context.rampAt (k);
        ASSERT_NEAR (ramped[(size_t) k], (1.0f - r) * from[(size_t) k] + r * to[(size_t) k], 1e-5f) << "sample " << k;
    }

    EXPECT_NEAR (ramped.back(), to.back(), 1e-6f);

    const auto next = noise (blockLength, 3);
    // Exact equality needs two things: the ramp ends on exactly the new gains, and the filter
    // state does not depend on the gains used so far.
    EXPECT_EQ (changing.run (next), newGains.run (next));
}

TEST_P (ExciterAtRate, SwitchingFadesOverExactlyOneBlock)
{
    Exciter steady (GetParam(), 0.8f, 0.4f), switched (GetParam(), 0.8f, 0.4f);

    // Gains only move while the module runs: let both reach theirs, then switch one off.
    steady.settleOn();
    switched.settleOn();
    // One silent block completes the fade-out, so the shared check starts with this module fully
    // off and its first step is a real fade-in.
    switched.handle().setOn (false);
    switched.run (Signal (blockLength, 0.0f));
    expectOneBlockFades (steady.handle(), switched.handle(), blockLength, 10);
}

TEST_P (ExciterAtRate, ResetClearsTheFilter)
{
    for (const bool doReset : { false, true })
    {
        Exciter exciter (GetParam(), 1.0f, 1.0f);
        exciter.settleOn();
        exciter.run (noise (blockLength, 4));

        if (doReset)
            exciter.module.reset();

        const auto output = exciter.run (Signal (blockLength, 0.0f));
        // The filter must still ring without a reset and be exactly zero after one. The first case
        // shows that the silence in the second comes from the reset.
        EXPECT_EQ (rms (output.data(), blockLength) == 0.0, doReset) << (doReset ? "after reset" : "without reset");
    }
}

TEST_P (ExciterAtRate, RecoversFromNonFiniteInput)
{
    Exciter exciter (GetParam(), 1.0f, 0.5f);
    expectRecoveryFromNonFiniteInput (exciter.handle(), blockLength);
}

INSTANTIATE_TEST_SUITE_P (Rates, ExciterAtRate, ::testing::ValuesIn (rates));
}
