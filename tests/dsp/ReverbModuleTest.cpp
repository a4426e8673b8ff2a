/*
 * Drives a reverb through its parameter rows and its block processing, and checks the delay
 * lengths, mix gains, decay, switching and recovery that result. The Reverb fixture owns the row
 * values and the module: a value is written to the block first, then the module is told which row
 * changed. Signals go through run, which leaves the state of the module in place, so consecutive
 * runs on one fixture continue the same stream. Several tests run two fixtures on the same input
 * and compare their outputs.
 */
#include "dsp/ReverbModule.h"
#include "dsp/FxModuleTestSupport.h"
#include "foundation/TraceLog.h"

#include <memory>

using namespace fxtest;

namespace
{
constexpr int blockLength = 128;
const double rates[] = { 88200.0, 96000.0 };

// Places room numbers on steps of one ninth, the scale the room row is read on: room 3 becomes
// 0.333.
float roomValue (int room)
{
    return (float) room / 9.0f;
}

/** A reverb on its line, switched on without a fade by updateAllParameters. */
struct Reverb
{
    // The rows are filled before updateAllParameters reads them. A later change through set is a
    // live parameter change instead.
    explicit Reverb (double rate, int room = 0, float dryWet = 1.0f, bool on = true)
        : module (std::make_unique<ReverbModule> (context, values.block()))
    {
        values.set (ReverbModule::rowOnOff, on ? 1.0f : 0.0f);
        values.set (ReverbModule::rowRoom, roomValue (room));
        values.set (ReverbModule::rowDryWet, dryWet);
        module->prepare (rate);
        module->updateAllParameters();
    }

    void set (int row, float value)
    {
        // The module receives only the row number, so the new value has to be in the block before
        // the call.
        values.set (row, value);
        module->setParameter (row);
    }

    void setCustom (float delay, float feedback, float lowpass)
    {
        // The room comes first because the module ignores a change of the delay row while another
        // room is selected. In the opposite order the delay would be lost.
        set (ReverbModule::rowRoom, 1.0f);
        set (ReverbModule::rowDelay, delay);
        set (ReverbModule::rowFeedback, feedback);
        set (ReverbModule::rowLowpass, lowpass);
    }

    std::vector<int> combLengths() const
    {
        std::vector<int> lengths;
        for (int k = 0; k < ReverbModule::numCombs; ++k)
            lengths.push_back (module->getCombLength (k));
        return lengths;
    }

    ModuleHandle handle()
    {
        // The callbacks hold a pointer to this fixture, so a handle may be used only while the
        // fixture lives and stays in place.
        return { context, [this] (bool on) { set (ReverbModule::rowOnOff, on ? 1.0f : 0.0f); },
                 [this] (float* b, int n) { module->process (b, n); } };
    }

    Signal run (const Signal& input, int n = blockLength) { return runBlocks (handle(), input, n); }

    // The order of these members matters: the module is built from the context and the value
    // block, so they must be constructed before it and destroyed after it.
    RampContext context;
    LineValues values;
    std::unique_ptr<ReverbModule> module;
};

Signal impulse (int n)
{
    Signal s ((size_t) n, 0.0f);
    s[0] = 1.0f;
    return s;
}

TEST (ReverbModule, RoomRowSelectsTheNearestRoom)
{
    // The value times nine is rounded to the nearest room: 4.4 gives 4 and 7.6 gives 8. The top
    // value 1.0 would be 9 and is held at 8, the custom room.
    const std::pair<float, int> cases[] = { { 0.0f, 0 }, { 5.0f / 9.0f, 5 }, { 4.4f / 9.0f, 4 },
                                            { 7.6f / 9.0f, 8 }, { 8.0f / 9.0f, 8 }, { 1.0f, 8 } };

    for (const auto& [value, room] : cases)
    {
        // Starts in room 3, which is none of the expected results, so a row change that has no
        // effect fails in every case.
        Reverb reverb (96000.0, 3);
        reverb.set (ReverbModule::rowRoom, value);
        EXPECT_EQ (reverb.module->getRoom(), room) << "value " << value;
    }
}

TEST (ReverbModule, CombLengthsFollowRoomAndRate)
{
    struct Case
    {
        int room;
        float customDelay;
        double rate;
        std::vector<int> combs;
        int allPass;
    };
    // Lengths count samples at half the rate. At 96000 the combs lie 288, 528, 864, 1056 and 1344
    // samples above the first, which is 6, 11, 18, 22 and 28 ms at 48000. The custom delay adds up
    // to 3360 samples, or 70 ms, to a first comb of 1: 3361. The all-pass is 6 ms plus one sample,
    // 289, whatever the room.
    const Case cases[] = {
        { 1, 0.0f, 88200.0, { 649, 914, 1134, 1443, 1619, 1884 }, 266 },
        { 1, 0.0f, 96000.0, { 707, 995, 1235, 1571, 1763, 2051 }, 289 },
        { 7, 0.0f, 88200.0, { 2409, 2673, 2894, 3203, 3379, 3644 }, 266 },
        { 7, 0.0f, 96000.0, { 2622, 2910, 3150, 3486, 3678, 3966 }, 289 },
        { 8, 1.0f, 88200.0, { 3088, 3353, 3573, 3882, 4058, 4323 }, 266 },
        { 8, 1.0f, 96000.0, { 3361, 3649, 3889, 4225, 4417, 4705 }, 289 },   // the longest comb
        { 8, 0.0f, 96000.0, { 1, 289, 529, 865, 1057, 1345 }, 289 },
        { 8, 1.0f, 192000.0, { 6721, 7297, 7777, 8449, 8833, 9409 }, 577 },   // longer delay lines
    };

    for (const auto& c : cases)
    {
        Reverb reverb (c.rate, c.room);

        if (c.room == ReverbModule::customRoom)
            reverb.set (ReverbModule::rowDelay, c.customDelay);

        EXPECT_EQ (reverb.combLengths(), c.combs) << "room " << c.room << " at " << c.rate;
        EXPECT_EQ (reverb.module->getAllPassLength(), c.allPass);
    }
}

TEST (ReverbModule, DelayRowActsOnlyInTheCustomRoom)
{
    for (const int room : { 2, ReverbModule::customRoom })
    {
        Reverb reverb (88200.0, room);
        const auto before = reverb.combLengths();
        const float customBefore = reverb.module->getCustomDelay();
        reverb.set (ReverbModule::rowDelay, 0.9f);
        const auto after = reverb.combLengths();
        const bool custom = room == ReverbModule::customRoom;

        EXPECT_EQ (reverb.module->getCustomDelay(), custom ? 0.9f : customBefore) << "room " << room;

        // In the custom room each comb must change its length; in room 2 none may.
        for (size_t k = 0; k < before.size(); ++k)
            EXPECT_EQ (after[k] != before[k], custom) << "room " << room << ", comb " << k;
    }
}

TEST (ReverbModule, UpdateAllParametersTakesTheCustomValuesInAnyRoom)
{
    Reverb reverb (96000.0, 4);
    // These values go into the block without setParameter, so the single updateAllParameters below
    // has to pick them up, even though room 4 is not the custom room.
    reverb.values.set (ReverbModule::rowDelay, 0.6f);
    reverb.values.set (ReverbModule::rowFeedback, 0.51f);
    reverb.values.set (ReverbModule::rowLowpass, 0.82f);
    reverb.module->updateAllParameters();

    EXPECT_EQ (reverb.module->getCustomDelay(), 0.6f);
    EXPECT_EQ (reverb.module->getCustomFeedback(), 0.51f);
    EXPECT_EQ (reverb.module->getCustomLowpass(), 0.82f);

    // The preset of room 4 holds the same three settings in hundredths: 60 beside 0.6, 51 beside
    // 0.51, 82 beside 0.82.
    const auto& hallA = ReverbModule::getRoomPreset (4);
    EXPECT_EQ (hallA.delay, 60);
    EXPECT_EQ (hallA.feedback, 51);
    EXPECT_EQ (hallA.lowpass, 82);
}

TEST (ReverbModule, DryWetSetsTheMixOfDryAndReverb)
{
    // The room itself does not depend on the mix, so out = dry x + wet (out at a reference mix
    // of dry 1 - x) / reference wet.
    struct Case
    {
        int room;
        float dryWet;
        float dry, wet;   // gains expected
        float referenceWet;   // wet gain at dry/wet 0.5 (dry gain 1)
    };
    // The gains follow from a = dry/wet times the scale of the room. Up to a = 0.5 the dry gain
    // stays 1 and the wet gain is 2a; above it they are 2(1 - a) and 0.5 + a. Room 0 at full
    // dry/wet has a = 0.64, so dry 0.72 and wet 1.14; its reference has a = 0.32, so wet 0.64.
    const Case cases[] = {
        { 8, 1.0f, 0.0f, 1.5f, 1.0f },      // custom: only the reverb, at 1.5
        { 8, 0.25f, 1.0f, 0.5f, 1.0f },
        { 0, 1.0f, 0.72f, 1.14f, 0.64f },   // "Studio A" scales the amount by 64 %
        { 2, 1.0f, 0.1f, 1.45f, 0.95f },    // "Basement", 95 %
        { 5, 0.0f, 1.0f, 0.0f, 0.36f },     // dry/wet 0: the input unchanged
    };

    for (const auto& c : cases)
    {
        Reverb mixed (96000.0, c.room, c.dryWet), reference (96000.0, c.room, 0.5f);
        const auto input = noise (20 * blockLength, 5);
        const auto output = mixed.run (input), referenceOutput = reference.run (input);

        for (size_t k = 0; k < input.size(); ++k)
        {
            // The reference has dry gain 1, so subtracting the input leaves the reverb alone, and
            // dividing by its wet gain brings it to gain 1.
            const float wetOnly = (referenceOutput[k] - input[k]) / c.referenceWet;
            ASSERT_NEAR (output[k], c.dry * input[k] + c.wet * wetOnly, 1e-4f) << "room " << c.room << ", sample " << k;
        }

        if (c.dryWet == 0.0f)
        {
            EXPECT_EQ (output, input);
        }
    }
}

/** Level of one frequency in the signal from start on (single-bin DFT). */
double toneLevel (const Signal& s, size_t start, double frequency, double rate)
{
    double re = 0.0, im = 0.0;

    for (size_t k = start; k < s.size(); ++k)
    {
        re += s[k] * std::cos (2.0 * M_PI * frequency * (double) k / rate);
        im += s[k] * std::sin (2.0 * M_PI * frequency * (double) k / rate);
    }

    // Dividing by the number of samples makes the level independent of the length: a tone of
    // amplitude A over whole periods gives A / 2.
    return std::hypot (re, im) / (double) (s.size() - start);
}

TEST (ReverbModule, RateConversionKeepsImagesAndAliasesOut)
{
    // The room runs at half the rate: a tone f below a quarter of the rate and its mirror
    // (half the rate - f) must not reach each other through the converters.
    for (const double rate : rates)
    {
        // At 96000 the mirror is 47000 Hz. At a room rate of 48000 Hz both tones would look the
        // same once samples are dropped, so only the filters of the converters can tell them
        // apart.
        const double low = 1000.0, mirror = rate / 2.0 - low;
        const int n = (int) rate;
        const auto wetOf = [&] (double frequency) {
            Reverb reverb (rate, ReverbModule::customRoom, 1.0f);
            reverb.setCustom (0.2f, 0.5f, 0.5f);
            return reverb.run (sine (n, frequency, rate, 0.5f));
        };

        const auto fromLow = wetOf (low), fromMirror = wetOf (mirror);
        // The first half second is left out to let the room settle. The remaining half second
        // holds whole periods of both tones, so neither leaks into the measurement of the other.
        const size_t start = (size_t) n / 2;
        const double passed = toneLevel (fromLow, start, low, rate);

        // Both ratios below divide by this level, so it has to be well above zero for them to mean
        // anything.
        EXPECT_GT (passed, 0.01) << rate;
        EXPECT_LT (decibels (toneLevel (fromLow, start, mirror, rate) / passed), -40.0) << "image at " << rate;
        EXPECT_LT (decibels (toneLevel (fromMirror, start, low, rate) / passed), -40.0) << "alias at " << rate;
    }
}

TEST (ReverbModule, TailDecaysWithinTheReportedDecayTime)
{
    struct Case
    {
        int room;
        float delay, feedback, lowpass;
    };
    // The zeros of rooms 0 and 7 are not used; setCustom is called for room 8 only.
    const Case cases[] = { { 0, 0, 0, 0 }, { 7, 0, 0, 0 }, { 8, 0.5f, 0.5f, 0.5f }, { 8, 1.0f, 1.0f, 0.0f } };

    for (const double rate : rates)
    {
        for (const auto& c : cases)
        {
            Reverb reverb (rate, c.room, 1.0f);
            if (c.room == ReverbModule::customRoom)
                reverb.setCustom (c.delay, c.feedback, c.lowpass);

            const double decay = reverb.module->getDecayTime();
            const int window = (int) (0.05 * rate);
            // One window is added to the decay time, so the last window measured starts where the
            // reported decay ends.
            const auto output = reverb.run (impulse ((int) (decay * rate) + window));

            double loudest = 0.0;
            for (size_t start = 0; start + (size_t) window <= output.size(); start += (size_t) window)
                loudest = std::max (loudest, rms (output.data() + start, window));

            // The last window is taken from the end of the output, because the loop above steps
            // from the start and may leave a remainder. It must lie below a thousandth of the
            // loudest one.
            const double last = rms (output.data() + output.size() - window, window);
            EXPECT_GT (decay, 0.1) << "room " << c.room;
            EXPECT_LT (decibels (last / loudest), -60.0) << "room " << c.room << " at " << rate << ", decay " << decay << " s";
        }
    }
}

TEST (ReverbModule, StaysStableOverTheCustomRange)
{
    const float values[] = { 0.0f, 0.5f, 1.0f };

    for (const float delay : values)
        for (const float feedback : values)
            for (const float lowpass : values)
            {
                Reverb reverb (96000.0, ReverbModule::customRoom, 1.0f);
                reverb.setCustom (delay, feedback, lowpass);

                // A burst of noise, then silence: the output stays bounded and falls.
                constexpr int window = 9600;
                auto input = noise (window, 6, 1.0f);
                // The added samples are zeros: 0.1 s of noise is followed by 0.9 s of silence.
                input.resize (10 * window, 0.0f);
                const auto output = reverb.run (input);

                double loudest = 0.0;
                for (int start = 0; start < (int) output.size(); start += window)
                    loudest = std::max (loudest, rms (output.data() + start, window));

                const float peak = std::abs (*std::max_element (output.begin(), output.end(),
                                                                [] (float a, float b) { return std::abs (a) < std::abs (b); }));
                EXPECT_LT (peak, 8.0f) << delay << " " << feedback << " " << lowpass;
                // A fall of a tenth is enough here, since full feedback with long combs may ring
                // far beyond this one second.
                EXPECT_LT (rms (output.data() + output.size() - window, window), 0.9 * loudest)
                    << delay << " " << feedback << " " << lowpass;
                EXPECT_LT (reverb.module->getDecayTime(), 30.0);
            }
}

TEST (ReverbModule, BlockLengthsDoNotChangeTheStream)
{
    // Long blocks run whole pairs together, blocks of one or two samples one half at a time.
    struct Case
    {
        int room;
        float delay;   // custom room only: 0 gives combs of two samples
        int wholeBlock;
    };
    const Case cases[] = { { 6, 0.0f, 64 }, { 1, 0.0f, 256 }, { 8, 0.0f, 128 }, { 8, 0.4f, 130 } };

    for (const auto& c : cases)
    {
        const auto input = noise (6000, 7);
        Reverb whole (88200.0, c.room), pieces (88200.0, c.room);

        if (c.room == ReverbModule::customRoom)
            for (auto* reverb : { &whole, &pieces })
                reverb->setCustom (c.delay, 0.8f, 0.4f);

        const auto expected = whole.run (input, c.wholeBlock);

        Signal output;
        size_t offset = 0;

        // The lengths run 1, 3, 5 and so on to 13, then 2, 4 and so on to 14, then again from 3.
        // Odd lengths move the start of the next block to the other half of a sample pair.
        for (int n = 1; offset < input.size(); n = n % 13 + 2)
        {
            const size_t end = std::min (input.size(), offset + (size_t) n);
            // Each call continues where the last one stopped, because pieces keeps its delay lines
            // between runs.
            const auto part = pieces.run (Signal (input.begin() + (long) offset, input.begin() + (long) end), n);
            output.insert (output.end(), part.begin(), part.end());
            offset = end;
        }

        EXPECT_EQ (output, expected) << "room " << c.room << ", blocks of " << c.wholeBlock;
    }
}

TEST (ReverbModule, DelayMemoryKeepsItsTailWhileOffUntilReset)
{
    for (const bool doReset : { false, true })
    {
        Reverb reverb (96000.0, 1, 1.0f);   // "Studio B": the first echo after about 1400 samples
        // These 2560 samples are 1280 at the rate of the room, more than the 707 of its shortest
        // comb, so that comb is full of noise when the reverb goes off.
        reverb.run (noise (20 * blockLength, 8));

        reverb.handle().setOn (false);
        reverb.run (Signal (4 * blockLength, 0.0f));

        if (doReset)
            reverb.module->reset();

        reverb.handle().setOn (true);
        // The input is silent, so a sample other than zero can only come from what the delay lines
        // kept.
        const auto output = reverb.run (Signal (8 * blockLength, 0.0f));
        const bool silent = std::all_of (output.begin(), output.end(), [] (float y) { return y == 0.0f; });
        EXPECT_EQ (silent, doReset) << (doReset ? "after reset" : "without reset");
    }
}

TEST (ReverbModule, UnsupportedRateFallsBackTo96kHz)
{
    // Both fixtures use the same room and row values, so equal comb lengths show that rate 0 was
    // replaced by 96000.
    Reverb fallback (0.0, 8), reference (96000.0, 8);
    EXPECT_EQ (fallback.combLengths(), reference.combLengths());
    EXPECT_TRUE (getTraceLogText().contains ("ReverbModule: unsupported internal sample rate 0"));
}

class ReverbAtRate : public ::testing::TestWithParam<double>
{
};

TEST_P (ReverbAtRate, SwitchingFadesOverExactlyOneBlock)
{
    // Both fixtures start switched off with the same room and mix, so what sets them apart is the
    // switching done through the second handle.
    Reverb steady (GetParam(), 3, 0.7f, false), switched (GetParam(), 3, 0.7f, false);
    expectOneBlockFades (steady.handle(), switched.handle(), blockLength, 30);
}

TEST_P (ReverbAtRate, RecoversFromNonFiniteInput)
{
    Reverb reverb (GetParam(), 8, 1.0f);
    // The shortest delay with strong feedback is a hard case: a NaN that enters a feedback loop
    // keeps circulating unless the module clears it.
    reverb.setCustom (0.0f, 0.9f, 0.3f);
    expectRecoveryFromNonFiniteInput (reverb.handle(), blockLength);
}

INSTANTIATE_TEST_SUITE_P (Rates, ReverbAtRate, ::testing::ValuesIn (rates));
}
