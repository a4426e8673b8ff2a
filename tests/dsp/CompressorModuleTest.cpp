/*
 * Drives a compressor module with tones and noise and compares its output, its published gain and
 * its timing with expected figures. The Compressor fixture joins a ramp context, one line of host
 * values and the module; a row is first written to the values and then announced to the module,
 * which is handed only the row number. The module keeps its state from one run to the next, so the
 * order of runs within a test matters. Parameter changes and switching take one block, which
 * several tests let pass before they measure.
 */
#include "dsp/CompressorModule.h"
#include "dsp/FxModuleTestSupport.h"

using namespace fxtest;

namespace
{
constexpr int blockLength = 64;
const double rates[] = { 88200.0, 96000.0 };

/** The normalised value that selects step s of a 128-step table. */
float step (int s)
{
    // The half step keeps the value clear of rounding at a step's edge: step (10) is 10.5 / 127,
    // which times 127 truncates to 10. Step 127 has to be exactly 1, since 127.5 / 127 would lie
    // above the normalised range.
    return s == 127 ? 1.0f : ((float) s + 0.5f) / 127.0f;
}

struct Compressor
{
    // Writes the rows before updateAllParameters, which is what brings them into the module. The
    // on/off row isn't touched, so a test has to switch the module on itself. Attack and release
    // start at step 64.
    Compressor (double rate, float thresholdValue, float ratioValue)
        : module (context, values.block())
    {
        values.set (CompressorModule::rowThreshold, thresholdValue);
        values.set (CompressorModule::rowRatio, ratioValue);
        values.set (CompressorModule::rowAttack, step (64));
        values.set (CompressorModule::rowRelease, step (64));
        module.prepare (rate);
        module.updateAllParameters();
    }

    void set (int row, float value)
    {
        // The value has to be stored first: setParameter receives only the row, so the reverse
        // order would apply the previous value.
        values.set (row, value);
        module.setParameter (row);
    }

    ModuleHandle handle()
    {
        // The callbacks hold a pointer to this fixture, so a handle must not be used after its
        // Compressor is gone.
        return { context, [this] (bool on) { set (CompressorModule::rowOnOff, on ? 1.0f : 0.0f); },
                 [this] (float* b, int n) { module.process (b, n); } };
    }

    Signal run (const Signal& input) { return runBlocks (handle(), input, blockLength); }

    /** Published gain after each block of the input, in dB. */
    std::vector<double> gainsPerBlock (const Signal& input)
    {
        std::vector<double> gains;

        for (size_t offset = 0; offset < input.size(); offset += blockLength)
        {
            // Each block is a run of its own, because the gain can be read only between runs. The
            // std::min shortens the last block when the input isn't a multiple of 64 samples. The
            // module isn't reset in between, so the gains form one continuous course.
            run (Signal (input.begin() + (long) offset, input.begin() + (long) std::min (input.size(), offset + blockLength)));
            gains.push_back (decibels (module.getGainReduction()));
        }

        return gains;
    }

    RampContext context;
    LineValues values;
    CompressorModule module;
};

/** A 1 kHz sine whose mean-square power is the given level in dB. */
Signal toneAtPower (double powerDb, double seconds, double rate)
{
    // A sine of amplitude A has a mean-square power of A * A / 2, hence the factor 2 under the
    // root. At -3.0103 dB the power is 0.5 and the amplitude 1, a full-scale sine.
    return sine ((int) (seconds * rate), 1000.0, rate, (float) std::sqrt (2.0 * std::pow (10.0, powerDb / 10.0)));
}

class CompressorAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P (CompressorAtRate, SteadyToneIsReducedByTheRatioAboveTheThreshold)
{
    struct Case
    {
        float threshold;   // normalised: -63 .. 0 dB
        int ratioStep;
        double inputDb;    // mean-square power of the tone
        double reductionDb;
    };
    // The expected reduction is the level above the threshold times (1 - 1 / ratio). In the first
    // case the tone is -43 - (-63) = 20 dB over, and ratio 2 takes away half of that, 10 dB; ratio
    // 4 takes 15 dB and ratio 20 takes 19 dB.
    const Case cases[] = {
        { 0.0f, 10, -43.0, -10.0 },    // ratio 2
        { 0.0f, 30, -43.0, -15.0 },    // ratio 4
        { 0.0f, 127, -43.0, -19.0 },   // ratio 20
        { 0.5f, 10, -21.5, -5.0 },     // -31.5 dB threshold
        { 1.0f, 127, -3.0103, 0.0 },   // full-scale sine under a 0 dB threshold
        { 0.0f, 0, -3.0103, 0.0 },     // ratio 1
        { 0.5f, 127, -40.0, 0.0 },     // below the threshold
    };

    const double rate = GetParam();

    for (const auto& c : cases)
    {
        Compressor compressor (rate, c.threshold, step (c.ratioStep));
        compressor.handle().setOn (true);
        const auto input = toneAtPower (c.inputDb, 1.0, rate);
        const auto output = compressor.run (input);
        // Only the last 0.1 s of the one-second tone is measured, when the detector and the gain
        // have settled. That stretch holds 100 periods of 1 kHz, so the RMS doesn't depend on the
        // phase.
        const int tail = (int) (0.1 * rate), start = (int) input.size() - tail;
        const double measured = decibels (rms (output.data() + start, tail) / rms (input.data() + start, tail));
        const auto published = compressor.module.getGainReduction();

        // Without reduction the gain must be exactly 1 and the samples bit-identical, so no
        // tolerance is used. The comparison leaves out the first block, over which the module
        // fades in.
        if (c.reductionDb == 0.0)
        {
            EXPECT_EQ (published, 1.0f) << "input " << c.inputDb << " dB";
            EXPECT_TRUE (std::equal (input.begin() + blockLength, input.end(), output.begin() + blockLength));
        }
        else
        {
            EXPECT_NEAR (measured, c.reductionDb, 0.1) << "input " << c.inputDb << " dB, ratio step " << c.ratioStep;
            EXPECT_NEAR (decibels (published), c.reductionDb, 0.1);
        }
    }
}

TEST (CompressorModule, TableRowsUseTheTruncatedStep)
{
    struct Case
    {
        int row;
        float value;
        float expected;
    };
    // The value times 127 is cut off, not rounded. For the ratio, 0.5 gives 63.5 and so step 63,
    // which is 1 + 63 * 0.1 = 7.3; 0.999 gives 126.87 and so step 126, which is 19.6. Only a value
    // of 1 reaches the last entry.
    const Case cases[] = {
        { CompressorModule::rowRatio, 0.0f, 1.0f },       { CompressorModule::rowRatio, step (10), 2.0f },
        { CompressorModule::rowRatio, 0.5f, 7.3f },       { CompressorModule::rowRatio, 0.999f, 19.6f },
        { CompressorModule::rowRatio, 1.0f, 20.0f },      { CompressorModule::rowAttack, 0.0f, 0.1f },
        { CompressorModule::rowAttack, 0.999f, 195.0f },  { CompressorModule::rowAttack, 1.0f, 200.0f },
        { CompressorModule::rowRelease, 0.0f, 10.0f },    { CompressorModule::rowRelease, 0.999f, 489.0f },
        { CompressorModule::rowRelease, 1.0f, 500.0f },
    };

    for (const auto& c : cases)
    {
        Compressor compressor (96000.0, 0.0f, 0.0f);
        compressor.set (c.row, c.value);
        const float applied = c.row == CompressorModule::rowRatio    ? compressor.module.getRatio()
                            : c.row == CompressorModule::rowAttack ? compressor.module.getAttackTime()
                                                                   : compressor.module.getReleaseTime();
        EXPECT_FLOAT_EQ (applied, c.expected) << "row " << c.row << " value " << c.value;
    }
}

TEST_P (CompressorAtRate, AttackAndReleaseTimesFollowTheirRows)
{
    // Time until the gain is within 1 dB of its settled reduction after a tone 40 dB over the
    // threshold starts, and until it is back within 1 dB of unity after the tone falls below it.
    struct Case
    {
        float attack, release;
        double attackMs, releaseMs;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, 15.3, 91.4 },        // 0.1 ms, 10 ms: the 10 ms power average dominates
        { step (47), step (64), 32.5, 197.0 },   // 10 ms, 74 ms
        { 1.0f, 1.0f, 75.1, 737.0 },       // 200 ms, 500 ms
    };

    const double rate = GetParam();
    // Gains are known once per block, so the times below have a resolution of about 0.67 ms at
    // 96000 Hz and 0.73 ms at 88200 Hz.
    const double blockMs = 1000.0 * blockLength / rate;

    for (const auto& c : cases)
    {
        Compressor compressor (rate, 0.0f, 1.0f);
        compressor.set (CompressorModule::rowAttack, c.attack);
        compressor.set (CompressorModule::rowRelease, c.release);
        compressor.handle().setOn (true);

        auto input = toneAtPower (-23.0, 0.6, rate);
        const auto quiet = toneAtPower (-83.0, 1.5, rate);
        const size_t loudBlocks = input.size() / blockLength;
        // Cuts the loud part to whole blocks, so that the fall in level lies on a block boundary
        // and gains[loudBlocks - 1] is still purely loud. At 88200 Hz the 0.6 s make 826 whole
        // blocks and a remainder, which is dropped.
        input.resize (loudBlocks * blockLength);
        input.insert (input.end(), quiet.begin(), quiet.end());

        const auto gains = compressor.gainsPerBlock (input);
        const double settled = gains[loudBlocks - 1];
        const auto attackBlock = std::find_if (gains.begin(), gains.end(), [&] (double g) { return g < settled + 1.0; });
        const auto releaseBlock = std::find_if (gains.begin() + (long) loudBlocks, gains.end(), [] (double g) { return g > -1.0; });

        // The tone is 40 dB over the threshold of -63 dB, and ratio 20 removes 40 * (1 - 1 / 20) =
        // 38 dB.
        EXPECT_NEAR (settled, -38.0, 0.1);
        ASSERT_NE (releaseBlock, gains.end());
        // The 1 is added because a gain is read at the end of its block: a gain reached in the
        // first block counts as one block of time, not zero.
        EXPECT_NEAR ((double) (attackBlock - gains.begin() + 1) * blockMs, c.attackMs, 0.1 * c.attackMs);
        EXPECT_NEAR ((double) (releaseBlock - gains.begin() - (long) loudBlocks + 1) * blockMs, c.releaseMs, 0.1 * c.releaseMs);
    }
}

TEST_P (CompressorAtRate, MakeUpChangeRampsOverOneBlock)
{
    Compressor compressor (GetParam(), 1.0f, 1.0f);
    compressor.handle().setOn (true);
    // Uses up the block of the switch-on fade, so that the next run shows the make-up ramp alone.
    // The threshold of 0 dB keeps the compression itself out of the measured gain.
    compressor.run (noise (blockLength, 1));

    compressor.set (CompressorModule::rowMakeUp, 20.0f / 63.0f);   // +20 dB
    const auto input = noise (2 * blockLength, 2);
    const auto output = compressor.run (input);

    for (int k = 0; k < 2 * blockLength; ++k)
    {
        // The ramp is linear in gain, not in dB: +20 dB is a factor of 10, so a ramp value of 0.5
        // gives 5.5. From the second block on the full factor holds.
        const float gain = k < blockLength ? 1.0f + 9.0f * compressor.context.rampAt (k) : 10.0f;
        ASSERT_NEAR (output[(size_t) k], input[(size_t) k] * gain, 1e-5f) << "sample " << k;
    }
}

TEST_P (CompressorAtRate, ThresholdChangeMovesTheReductionWithinOneBlock)
{
    // Ratio 2 on a tone of -23 dB: -10 dB at a threshold of -43 dB, -5 dB at -33 dB. The
    // threshold ramps linearly over the block and is reached at its last sample.
    const double rate = GetParam();
    Compressor compressor (rate, 20.0f / 63.0f, step (10));
    compressor.handle().setOn (true);
    const auto settle = toneAtPower (-23.0, 1.0, rate);
    compressor.run (Signal (settle.begin(), settle.begin() + (long) (settle.size() / blockLength * blockLength)));
    EXPECT_NEAR (decibels (compressor.module.getGainReduction()), -10.0, 0.1);

    compressor.set (CompressorModule::rowThreshold, 30.0f / 63.0f);
    const auto input = toneAtPower (-23.0, 2.0 * blockLength / rate, rate);
    const auto output = compressor.run (input);

    for (int k = 0; k < 2 * blockLength; ++k)
    {
        // Near a zero crossing the quotient of two tiny samples says little about the gain. The
        // tone's peak is about 0.1, so samples below half the peak are left out.
        if (std::abs (input[(size_t) k]) < 0.05f)
            continue;

        const double gain = decibels (output[(size_t) k] / input[(size_t) k]);
        const float r = k < blockLength ? compressor.context.rampAt (k) : 1.0f;

        if (r < 0.1f)
            EXPECT_NEAR (gain, -10.0, 0.3) << "sample " << k;
        else if (r < 1.0f)
            EXPECT_TRUE (gain > -10.0 && gain < -5.0) << "sample " << k << ": " << gain;
        else
            EXPECT_NEAR (gain, -5.0, 0.1) << "sample " << k;
    }

    EXPECT_NEAR (decibels (compressor.module.getGainReduction()), -5.0, 0.1);
}

TEST_P (CompressorAtRate, SwitchingFadesOverExactlyOneBlock)
{
    Compressor steady (GetParam(), 0.3f, 0.5f), switched (GetParam(), 0.3f, 0.5f);
    for (auto* c : { &steady, &switched })
        c->values.set (CompressorModule::rowMakeUp, 0.1f);

    // The make-up value was written straight into the host values, without setParameter, so both
    // modules have to be told to read their rows again.
    steady.module.updateAllParameters();
    switched.module.updateAllParameters();
    expectOneBlockFades (steady.handle(), switched.handle(), blockLength, 20);
}

TEST_P (CompressorAtRate, PublishedGainIsOneWhileOff)
{
    Compressor compressor (GetParam(), 0.0f, 1.0f);
    const auto loud = toneAtPower (-10.0, 0.05, GetParam());

    compressor.handle().setOn (true);
    compressor.run (loud);
    // The tone lies 53 dB over the threshold, so the gain heads for about -50 dB. After 50 ms it
    // must have passed -20 dB, which proves that there was a reduction for the switch-off to
    // clear.
    EXPECT_LT (compressor.module.getGainReduction(), 0.1f);

    compressor.handle().setOn (false);
    compressor.run (Signal (loud.begin(), loud.begin() + blockLength));   // fading out
    compressor.run (loud);
    EXPECT_EQ (compressor.module.getGainReduction(), 1.0f);
}

TEST_P (CompressorAtRate, ResetClearsTheDetector)
{
    for (const bool doReset : { false, true })
    {
        Compressor compressor (GetParam(), 0.5f, 1.0f);
        compressor.set (CompressorModule::rowRelease, 1.0f);
        compressor.handle().setOn (true);
        compressor.run (toneAtPower (-3.0, 0.2, GetParam()));

        if (doReset)
            compressor.module.reset();

        // One block lasts under a millisecond, against a release of 500 ms. Without a reset the
        // loud tone therefore still holds the gain down, although -40 dB is below the threshold of
        // -31.5 dB; after a reset the gain must be exactly 1.
        compressor.run (toneAtPower (-40.0, (double) blockLength / GetParam(), GetParam()));
        EXPECT_EQ (compressor.module.getGainReduction() == 1.0f, doReset) << (doReset ? "after reset" : "without reset");
    }
}

TEST_P (CompressorAtRate, RecoversFromNonFiniteInput)
{
    Compressor compressor (GetParam(), 0.2f, 0.5f);
    expectRecoveryFromNonFiniteInput (compressor.handle(), blockLength);
}

// Runs each TEST_P above at both sample rates. The table test is a plain TEST and runs once, at
// 96000 Hz.
INSTANTIATE_TEST_SUITE_P (Rates, CompressorAtRate, ::testing::ValuesIn (rates));
}
