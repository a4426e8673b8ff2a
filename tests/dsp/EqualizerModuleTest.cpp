/*
 * Tests the biquad design function and the equaliser module built on such filters. The design
 * tests measure a filter by its impulse response and hold it against the analog prototype or
 * against known levels. The module tests use the Equaliser fixture, which owns the chain context,
 * the host values and the module, and feed it sines block by block. Since a change fades over the
 * next block processed, many of them count blocks exactly, compare several modules fed with the
 * same input, and demand bit-identical samples outside the fade.
 */
#include <gtest/gtest.h>

#include "dsp/ChainModuleTestSupport.h"
#include "dsp/DesignBiquad.h"
#include "dsp/EqualizerModule.h"
#include "foundation/ParameterDisplay.h"

#include <complex>
#include <limits>

namespace
{
constexpr double pi = 3.141592653589793;
// The Q at which a low-pass or high-pass lies 3.0103 dB down at its corner. It is also the Q that
// the bands have in the guitar and bass modes.
constexpr float halfRoot = 0.70710677f;

// ---------------------------------------------------------------------------------------------
// designBiquad

/** Magnitude in dB of the biquad's response at frequency, from its impulse response. */
double measuredResponseDb (const BiquadCoefficients& c, double frequency, double sampleRate)
{
    BiquadState state;
    std::complex<double> sum;

    // Sums the impulse response against a rotating phasor, which gives the frequency response at
    // one point. The sum has to run until the response has died away; 1 << 17 samples are about
    // 1.4 s at 96000 Hz.
    for (int k = 0; k < 1 << 17; ++k)
    {
        const double y = state.process (c, k == 0 ? 1.0f : 0.0f);
        sum += y * std::polar (1.0, -2.0 * pi * frequency * k / sampleRate);
    }

    return 20.0 * std::log10 (std::abs (sum));
}

/** The analog prototype at the frequency the bilinear transform maps to the digital one. */
double prototypeResponseDb (int type, double f, double q, double gainDb, double frequency, double sampleRate)
{
    // With a as the fortieth part, a * a is the full linear gain. A peak at s = j gives (a / q) /
    // (1 / (a * q)) = a * a, so 12 dB comes out as 12 dB.
    const double a = std::pow (10.0, gainDb / 40.0);
    // The frequency is scaled so that the corner lies at 1. The corner itself isn't pre-warped, so
    // the digital filter reaches it slightly below f: a 9000 Hz peak at a rate of 96000 has its
    // centre near 8750 Hz.
    const std::complex<double> s (0.0, 2.0 * sampleRate * std::tan (pi * frequency / sampleRate) / (2.0 * pi * f));
    const double rootA = std::sqrt (a);
    std::complex<double> h;

    // The default branch is the high shelf, the one type of the case table without a label of its
    // own.
    switch (type)
    {
        case biquadLowShelf:  h = a * (s * s + rootA / q * s + a) / (a * s * s + rootA / q * s + 1.0); break;
        case biquadLowPass:   h = 1.0 / (s * s + s / q + 1.0); break;
        case biquadPeak:      h = (s * s + a / q * s + 1.0) / (s * s + s / (a * q) + 1.0); break;
        case biquadHighPass:  h = s * s / (s * s + s / q + 1.0); break;
        default:              h = a * (a * s * s + rootA / q * s + 1.0) / (s * s + rootA / q * s + a); break;
    }

    return 20.0 * std::log10 (std::abs (h));
}

struct DesignCase
{
    int type;
    float frequency;
    float q;
    float gainDb;
};

const DesignCase designCases[] = {
    { biquadLowShelf, 120.0f, halfRoot, -9.0f },  { biquadLowShelf, 800.0f, 1.5f, 14.0f },
    { biquadLowPass, 6000.0f, halfRoot, 0.0f },   { biquadLowPass, 300.0f, 4.0f, 0.0f },
    { biquadPeak, 1000.0f, halfRoot, 12.0f },     { biquadPeak, 350.0f, 4.0f, -15.0f },
    { biquadPeak, 9000.0f, 0.25f, 6.0f },         { biquadHighPass, 50.0f, halfRoot, 0.0f },
    { biquadHighPass, 2000.0f, 2.0f, 0.0f },      { biquadHighShelf, 6000.0f, halfRoot, 6.0f },
    { biquadHighShelf, 1500.0f, 0.5f, -20.0f },
};

const double sampleRates[] = { 88200.0, 96000.0 };

TEST (DesignBiquad, ResponseMatchesAnalogPrototypeThroughBilinearTransform)
{
    for (const double rate : sampleRates)
        for (const auto& d : designCases)
        {
            BiquadCoefficients c;
            ASSERT_TRUE (designBiquad (static_cast<float> (1.0 / rate), d.frequency, d.q, d.gainDb, d.type, c));

            for (const double ratio : { 0.25, 0.5, 0.9, 1.0, 1.1, 2.0, 4.0 })
            {
                const double probe = ratio * d.frequency;

                // The tangent in the prototype grows without bound towards the Nyquist frequency.
                // A design at 12 kHz, for example, would put its highest probe at 48 kHz, which is
                // the Nyquist frequency at a rate of 96000.
                if (probe > 0.45 * rate)
                    continue;

                // Float coefficients of poles close to 1 shift the response far below a low corner.
                const double expected = prototypeResponseDb (d.type, d.frequency, d.q, d.gainDb, probe, rate);
                // The allowance grows with the level: at an expected -24 dB it is 0.05 + 0.48 =
                // 0.53 dB, at 0 dB only 0.05 dB.
                EXPECT_NEAR (measuredResponseDb (c, probe, rate), expected, 0.05 + 0.02 * std::abs (expected))
                    << "type " << d.type << " at " << d.frequency << " Hz, probe " << probe << " Hz, rate " << rate;
            }
        }
}

struct ResponseFact
{
    int type;
    float frequency;
    float q;
    float gainDb;
    double probe;   // Hz; a negative value means the Nyquist frequency
    double expectedDb;
};

const ResponseFact responseFacts[] = {
    { biquadPeak, 1000.0f, 1.0f, 12.0f, 1000.0, 12.0 },
    { biquadPeak, 500.0f, 3.0f, -8.0f, 500.0, -8.0 },
    { biquadLowShelf, 200.0f, halfRoot, -10.0f, 0.0, -10.0 },
    { biquadLowShelf, 200.0f, halfRoot, -10.0f, -1.0, 0.0 },
    { biquadHighShelf, 4000.0f, halfRoot, 7.0f, -1.0, 7.0 },
    { biquadHighShelf, 4000.0f, halfRoot, 7.0f, 0.0, 0.0 },
    { biquadHighPass, 100.0f, halfRoot, 0.0f, 100.0, -3.0103 },
    { biquadLowPass, 1000.0f, halfRoot, 0.0f, 1000.0, -3.0103 },
    { biquadLowPass, 1000.0f, halfRoot, 0.0f, 0.0, 0.0 },
};

TEST (DesignBiquad, ShapesChangeTheLevelWhereTheyShould)
{
    constexpr double rate = 96000.0;

    for (const auto& fact : responseFacts)
    {
        BiquadCoefficients c;
        ASSERT_TRUE (designBiquad (static_cast<float> (1.0 / rate), fact.frequency, fact.q, fact.gainDb, fact.type, c));
        // Zero is a real probe, the level at DC, so the mark for Nyquist has to be negative.
        const double probe = fact.probe < 0.0 ? rate / 2.0 : fact.probe;
        EXPECT_NEAR (measuredResponseDb (c, probe, rate), fact.expectedDb, 0.02)
            << "type " << fact.type << " probed at " << probe << " Hz";
    }
}

TEST (DesignBiquad, ZeroDecibelPeaksAndShelvesLeaveTheSignalUnchanged)
{
    for (const int type : { biquadLowShelf, biquadPeak, biquadHighShelf })
    {
        BiquadCoefficients c;
        ASSERT_TRUE (designBiquad (1.0f / 96000.0f, 700.0f, 2.0f, 0.0f, type, c));
        // A leading coefficient of 1 and two equal pairs mean that numerator and denominator are
        // the same polynomial and cancel, so the filter passes its input through.
        EXPECT_FLOAT_EQ (c[0], 1.0f);
        EXPECT_FLOAT_EQ (c[1], c[3]);
        EXPECT_FLOAT_EQ (c[2], c[4]);
    }
}

TEST (DesignBiquad, FailedDesignWritesNothing)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // One bad argument each: zero frequency, zero Q, a gain that is not a number, a type above and
    // one below the known shapes, and a frequency that is not a number.
    const DesignCase invalid[] = { { biquadPeak, 0.0f, 1.0f, 0.0f }, { biquadPeak, 100.0f, 0.0f, 0.0f },
                                   { biquadPeak, 100.0f, 1.0f, nan }, { 5, 100.0f, 1.0f, 0.0f },
                                   { -1, 100.0f, 1.0f, 0.0f }, { biquadPeak, nan, 1.0f, 0.0f } };
    const BiquadCoefficients marker { 7.0f, 7.0f, 7.0f, 7.0f, 7.0f };

    for (const auto& d : invalid)
    {
        // Starts from a recognisable value so that even a partly written result shows up. Callers
        // can thus keep their previous coefficients when a design fails.
        auto c = marker;
        EXPECT_FALSE (designBiquad (1.0f / 96000.0f, d.frequency, d.q, d.gainDb, d.type, c));
        EXPECT_EQ (c, marker);
    }

    auto c = marker;
    // The first argument is the sample period, not the rate, and a period of zero must be refused
    // like the others.
    EXPECT_FALSE (designBiquad (0.0f, 100.0f, 1.0f, 0.0f, biquadPeak, c));
    EXPECT_EQ (c, marker);
}

// ---------------------------------------------------------------------------------------------
// EqualizerModule

constexpr int rowGain0 = 20;
constexpr int rowFreq0 = 41;
constexpr int rowBandOn0 = 47;
// Only bands 1 to 4 have a Q row, so band b uses rowQ1 + b - 1 and band 4 is row 57. The gain,
// frequency and on/off rows count from band 0 instead.
constexpr int rowQ1 = 54;
constexpr float guitarValue = 0.0f;
constexpr float bassValue = 0.5f;
constexpr float parametricValue = 1.0f;

struct Equaliser
{
    // Stores the mode and the on switch before updateAllParameters reads the rows. The equaliser
    // then still has to fade in, so the first block a test runs is not yet the steady sound.
    explicit Equaliser (float modeValue, double rate = 96000.0, int maxBlock = 256) : sampleRate (rate)
    {
        line.set (rowEqMode, modeValue);
        line.set (rowEqOnOff, 1.0f);
        eq.prepare (rate, maxBlock);
        eq.updateAllParameters();
    }

    void set (int row, float value)
    {
        // The module is told only which row changed and takes the value from the line, so the line
        // must be written first.
        line.set (row, value);
        eq.setParameter (row);
    }

    std::vector<float> run (std::vector<float> signal, int blockLength = 64)
    {
        // The signal is a copy, so the caller keeps its input for comparison. The filter states
        // stay in eq, and a further run carries on where this one ended.
        processInBlocks (eq, context, signal, blockLength);
        return signal;
    }

    std::vector<float> runBlock (std::vector<float> block)
    {
        context.setBlockLength (static_cast<int> (block.size()));
        eq.process (block.data(), static_cast<int> (block.size()));
        return block;
    }

    std::vector<float> runBlockWithConstantRamp (std::vector<float> block, float rampValue)
    {
        // The constant holds for this one block only, because runBlock and run build a fresh ramp
        // before they process.
        context.setConstantRamp (static_cast<int> (block.size()), rampValue);
        eq.process (block.data(), static_cast<int> (block.size()));
        return block;
    }

    double sampleRate;
    FakeChainContext context;
    FakeParameterLine line;
    // Must stay the last member: its initialiser uses context and line, and members are built in
    // the order of their declaration.
    EqualizerModule eq { context, line.block() };
};

struct CentreGainCase
{
    const char* name;
    float modeValue;
    int bandOnRow;   // parametric bands start off; -1 for none
    int gainRow;
    float gainValue;
    double probe;
    double expectedDb;
};

// The gain row spans -20 to +20 dB, which is 40 * (value - 0.5): 0.8 gives +12 dB and 0.25 gives
// -10 dB. The same frequency can sit in different bands; 800 Hz is band 3 in guitar mode but band
// 4 in bass mode.
const CentreGainCase centreGainCases[] = {
    { "guitar 800 Hz +12", guitarValue, -1, rowGain0 + 3, 0.8f, 800.0, 12.0 },
    { "guitar 360 Hz -12", guitarValue, -1, rowGain0 + 2, 0.2f, 360.0, -12.0 },
    { "guitar flat", guitarValue, -1, rowGain0 + 2, 0.5f, 1000.0, 0.0 },
    { "bass 800 Hz +8", bassValue, -1, rowGain0 + 4, 0.7f, 800.0, 8.0 },
    { "bass 360 Hz -4", bassValue, -1, rowGain0 + 3, 0.4f, 360.0, -4.0 },
    { "parametric 800 Hz -10", parametricValue, rowBandOn0 + 3, rowGain0 + 3, 0.25f, 800.0, -10.0 },
    { "parametric 350 Hz +20", parametricValue, rowBandOn0 + 2, rowGain0 + 2, 1.0f, 350.0, 20.0 },
};

TEST (EqualizerModule, GainAtBandCentreFollowsGainRowAtBothInternalRates)
{
    for (const double rate : sampleRates)
        for (const auto& c : centreGainCases)
        {
            Equaliser e (c.modeValue, rate);

            if (c.bandOnRow >= 0)
                e.set (c.bandOnRow, 1.0f);

            e.set (c.gainRow, c.gainValue);
            const auto input = makeSine (c.probe, rate, static_cast<int> (rate / 2));
            // Measures from the middle of the half-second signal on, so that the fade-in and the
            // settling of the filter don't count.
            EXPECT_NEAR (gainDb (input, e.run (input), input.size() / 2), c.expectedDb, 0.05)
                << c.name << " at " << rate << " Hz";
        }
}

TEST (EqualizerModule, DesignsMadeBeforePrepareTakeEffectWithPrepare)
{
    FakeChainContext context;
    FakeParameterLine line;
    line.set (rowEqOnOff, 1.0f);
    line.set (rowGain0 + 3, 0.8f);
    EqualizerModule eq (context, line.block());
    // Here the rows are read before prepare has given the sample rate, the reverse of the order in
    // Equaliser, which is why the fixture isn't used. The boost of 12 dB must still arrive.
    eq.updateAllParameters();
    eq.prepare (96000.0, 128);

    auto signal = makeSine (800.0, 96000.0, 48000);
    const auto input = signal;
    processInBlocks (eq, context, signal, 128);
    EXPECT_NEAR (gainDb (input, signal, 24000), 12.0, 0.05);
}

struct SettingCase
{
    const char* name;
    float modeValue;
    int row;
    float value;
    int band;
    bool isQ;
    float expected;
};

// The low cut, band 0, follows its frequency row in the fixed modes too. The other bands do so
// only in parametric mode, and the same goes for the Q rows; elsewhere a row change must leave the
// mode's fixed value in place.
const SettingCase settingCases[] = {
    { "low cut top, guitar", guitarValue, rowFreq0, 1.0f, 0, false, 500.0f },
    { "low cut bottom, bass", bassValue, rowFreq0, 0.0f, 0, false, 10.0f },
    { "low cut step 40", guitarValue, rowFreq0, 40.0f / 127.0f, 0, false, 50.0f },
    { "band 2 fixed in guitar", guitarValue, rowFreq0 + 2, 1.0f, 2, false, 360.0f },
    { "band 5 fixed in bass", bassValue, rowFreq0 + 5, 0.0f, 5, false, 4000.0f },
    { "band 2 top, parametric", parametricValue, rowFreq0 + 2, 1.0f, 2, false, 20000.0f },
    { "band 1 step 27, parametric", parametricValue, rowFreq0 + 1, 27.0f / 127.0f, 1, false, 350.0f },
    { "band 4 step 66, parametric", parametricValue, rowFreq0 + 4, 66.0f / 127.0f, 4, false, 2000.0f },
    { "band 5 bottom, parametric", parametricValue, rowFreq0 + 5, 0.0f, 5, false, 1000.0f },
    { "band 5 top, parametric", parametricValue, rowFreq0 + 5, 1.0f, 5, false, 20000.0f },
    { "Q 1 bottom, parametric", parametricValue, rowQ1, 0.0f, 1, true, 100.0f },
    { "Q 4 top, parametric", parametricValue, rowQ1 + 3, 1.0f, 4, true, 0.25f },
    { "Q 2 fixed in guitar", guitarValue, rowQ1 + 1, 0.0f, 2, true, halfRoot },
};

TEST (EqualizerModule, FrequencyAndQRowsActWhereTheModeAllows)
{
    for (const auto& c : settingCases)
    {
        Equaliser e (c.modeValue);
        e.set (c.row, c.value);
        EXPECT_FLOAT_EQ (c.isQ ? e.eq.getQ (c.band) : e.eq.getFrequency (c.band), c.expected) << c.name;
    }
}

TEST (EqualizerModule, ModeChangeAppliesTheModesBands)
{
    const float bassFrequencies[] = { 50.0f, 50.0f, 120.0f, 360.0f, 800.0f, 4000.0f };
    Equaliser e (guitarValue);
    e.set (rowEqMode, bassValue);

    for (int band = 0; band < EqualizerModule::numBands; ++band)
    {
        EXPECT_FLOAT_EQ (e.eq.getFrequency (band), bassFrequencies[band]);
        EXPECT_FLOAT_EQ (e.eq.getQ (band), halfRoot);
    }
}

TEST (EqualizerModule, QDisplayValueGivesBackTheStepOfTheQRow)
{
    Equaliser e (parametricValue);

    for (int step = 0; step < parameterValueTableSize; ++step)
    {
        // At these steps a search by value can't be relied on to lead back to the step it came
        // from.
        if (step == 3 || step == 120)   // the two places where the Q table is not ascending
            continue;

        e.set (rowQ1, static_cast<float> (step) / 127.0f);
        EXPECT_EQ (getParameterStepForValue (rowQ1, e.eq.getQDisplayValue (1)), step);
    }
}

TEST (EqualizerModule, EnteringParametricModeAfterModeWriteBackKeepsTheQ)
{
    Equaliser e (guitarValue);

    // In guitar mode the Q is fixed, and its display value is looked up as a step and written to
    // the band's row. The mode stays the same meanwhile, so the rows have no effect until
    // parametric mode takes them over.
    for (int band = 1; band <= 4; ++band)
        e.set (rowQ1 + band - 1,
               static_cast<float> (getParameterStepForValue (rowQ1 + band - 1, e.eq.getQDisplayValue (band))) / 127.0f);

    e.set (rowEqMode, parametricValue);

    // The tolerance of one percent is there because the Q now comes from a table step, which need
    // not hit the fixed value exactly.
    for (int band = 1; band <= 4; ++band)
        EXPECT_NEAR (e.eq.getQ (band), halfRoot, 0.01f * halfRoot) << "band " << band;
}

// A coefficient change of the last band: its old and new filters run on the same input whatever
// the fade weight is, so forcing the fade block's ramp to 0 or 1 shows each end of the fade.
TEST (EqualizerModule, CoefficientChangeCrossFadesLinearlyOverExactlyOneBlock)
{
    constexpr int blockLength = 96;
    const auto input = makeSine (5000.0, 96000.0, 40 * blockLength);
    // All four get the same input. One keeps its gain, one fades normally, and the last two make
    // the same change but have the fade weight held at 0 and at 1.
    Equaliser unchanged (guitarValue), faded (guitarValue), oldEnd (guitarValue), newEnd (guitarValue);

    auto block = [&] (int index) { return std::vector<float> (input.begin() + index * blockLength,
                                                              input.begin() + (index + 1) * blockLength); };

    // Takes all four through the fade-in to identical filter states, so that any later difference
    // comes from the gain change alone.
    for (int b = 0; b < 20; ++b)
        for (auto* e : { &unchanged, &faded, &oldEnd, &newEnd })
            e->runBlock (block (b));

    for (auto* e : { &faded, &oldEnd, &newEnd })
        e->set (rowGain0 + 5, 0.95f);

    const auto before = unchanged.runBlock (block (20));
    const auto fading = faded.runBlock (block (20));
    const auto fromOld = oldEnd.runBlockWithConstantRamp (block (20), 0.0f);
    const auto fromNew = newEnd.runBlockWithConstantRamp (block (20), 1.0f);

    // At weight 0 only the old filter is heard, so the block must equal that of the unchanged
    // module exactly. The normal ramp also starts at 0, hence the equal first samples.
    EXPECT_EQ (fromOld, before);
    EXPECT_EQ (fading.front(), before.front());

    for (int k = 0; k < blockLength; ++k)
    {
        // The ramp reaches 1 at the last sample and not one sample later: with 96 samples, k = 19
        // gives 19 / 95 = 0.2 and k = 95 gives 1.
        const float r = static_cast<float> (k) / (blockLength - 1);
        EXPECT_NEAR (fading[k], fromOld[k] + (fromNew[k] - fromOld[k]) * r, 1e-6f) << "sample " << k;
    }

    for (int b = 21; b < 40; ++b)
    {
        const auto expected = faded.runBlock (block (b));
        // The weight only mixes outputs and doesn't touch the filter states. After the fade, the
        // forced modules must therefore match the normal one bit for bit, while the unchanged
        // module still differs.
        EXPECT_EQ (oldEnd.runBlock (block (b)), expected) << "block " << b;
        EXPECT_EQ (newEnd.runBlock (block (b)), expected) << "block " << b;
        EXPECT_NE (unchanged.runBlock (block (b)), expected);
    }
}

struct FadeCase
{
    const char* name;
    float modeValue;
    int toggleRow;
    bool switchesOn;
};

const FadeCase fadeCases[] = {
    { "equaliser on", guitarValue, rowEqOnOff, true },
    { "equaliser off", bassValue, rowEqOnOff, false },
    { "band on", parametricValue, rowBandOn0 + 5, true },
    { "band off", parametricValue, rowBandOn0 + 5, false },
};

// The reference keeps the toggled row on; for a switch on it starts from a clear state, as the
// switched module does.
TEST (EqualizerModule, SwitchingFadesOverOneBlockThenPassesOrFilters)
{
    constexpr int blockLength = 80;

    for (const auto& c : fadeCases)
    {
        Equaliser switched (c.modeValue), reference (c.modeValue);

        for (auto* e : { &switched, &reference })
        {
            // Boosts band 5 by 16 dB and leaves it as the only band switched on in parametric
            // mode. In the fixed modes the band switches have no effect, so those cases run with
            // all bands.
            e->set (rowGain0 + 5, 0.9f);

            for (int band = 0; band < 5; ++band)
                e->set (rowBandOn0 + band, 0.0f);

            e->set (rowBandOn0 + 5, 1.0f);
        }

        // Starts in the state opposite to the one it will switch to; the reference stays on
        // throughout.
        switched.set (c.toggleRow, c.switchesOn ? 0.0f : 1.0f);
        const auto input = makeSine (9000.0, 96000.0, blockLength * 30);
        std::vector<float> in (blockLength), out (blockLength), ref (blockLength);

        for (int b = 0; b < 30; ++b)
        {
            std::copy (input.begin() + b * blockLength, input.begin() + (b + 1) * blockLength, in.begin());

            if (b == 10)
            {
                switched.set (c.toggleRow, c.switchesOn ? 1.0f : 0.0f);

                // The reference has been filtering for ten blocks and its states hold that
                // history, whereas the module being switched on begins empty. When switching off,
                // both have the same history and no reset is needed.
                if (c.switchesOn)
                    reference.eq.reset();
            }

            out = switched.runBlock (in);
            ref = reference.runBlock (in);

            const auto& on = ref;
            const auto& off = in;

            if (b == 0)
                continue;   // the modules start up

            // Before and after the fade block the output must be exactly the input or exactly the
            // filtered signal, depending on the direction; only the fade block itself has a
            // tolerance.
            if (b < 10)
                EXPECT_EQ (out, c.switchesOn ? off : on) << c.name << ", block " << b;
            else if (b > 10)
                EXPECT_EQ (out, c.switchesOn ? on : off) << c.name << ", block " << b;
            else
                for (int k = 0; k < blockLength; ++k)
                {
                    const float r = static_cast<float> (k) / (blockLength - 1);
                    const float from = c.switchesOn ? off[k] : on[k];
                    const float to = c.switchesOn ? on[k] : off[k];
                    EXPECT_NEAR (out[k], from + (to - from) * r, 1e-6f) << c.name << ", sample " << k;
                }
        }

        // If the filter did nothing, the on and off signals would be equal and the checks above
        // would pass without proving anything.
        EXPECT_NE (ref, in) << c.name << ": the band must change the signal";
    }
}

TEST (EqualizerModule, BandsCannotBeSwitchedOffInFixedModes)
{
    for (const float mode : { guitarValue, bassValue })
    {
        Equaliser kept (mode), asked (mode);
        // Going to 1 first makes the following 0 a real change, whatever the row's default is.
        asked.set (rowBandOn0 + 2, 1.0f);
        asked.set (rowBandOn0 + 2, 0.0f);
        kept.set (rowGain0 + 2, 0.9f);
        asked.set (rowGain0 + 2, 0.9f);
        const auto input = makeSine (360.0, 96000.0, 9600);
        EXPECT_EQ (asked.run (input), kept.run (input));
    }
}

TEST (EqualizerModule, FailedDesignsLeaveTheSignalUnchanged)
{
    // A sample rate of 0 makes the band designs fail. Even with the gain rows at +20 dB, the bands
    // must then pass the samples through bit for bit.
    Equaliser e (guitarValue, 0.0);

    for (int band = 0; band < EqualizerModule::numBands; ++band)
        e.set (rowGain0 + band, 1.0f);

    e.run (makeSine (360.0, 96000.0, 64));   // the equaliser fades in
    const auto input = makeSine (360.0, 96000.0, 4096);
    EXPECT_EQ (e.run (input), input);
}

TEST (EqualizerModule, LongBlocksAreProcessedInSlicesOfThePreparedSize)
{
    // Blocks of 1000 samples exceed the first module's limit of 64, giving 15 full slices and one
    // of 40, while the second takes them whole. The first block also carries the fade-in, so its
    // ramp has to run on across the slices instead of starting again in each.
    Equaliser sliced (guitarValue, 96000.0, 64), whole (guitarValue, 96000.0, 1024);

    for (auto* e : { &sliced, &whole })
        e->set (rowGain0 + 3, 0.1f);

    const auto input = makeSine (800.0, 96000.0, 8192);
    const auto expected = whole.run (input, 1000);
    const auto actual = sliced.run (input, 1000);

    for (size_t k = 0; k < input.size(); ++k)
        ASSERT_NEAR (actual[k], expected[k], 1e-6f) << "sample " << k;
}

TEST (EqualizerModule, ResetClearsTheFilterStates)
{
    Equaliser e (guitarValue);
    e.set (rowGain0 + 1, 1.0f);
    e.run (makeSine (120.0, 96000.0, 9600));
    e.eq.reset();
    const std::vector<float> silence (4096, 0.0f);
    // Compares with exact zeros: any state left over from the 120 Hz tone would ring on into the
    // silence.
    EXPECT_EQ (e.run (silence), silence);
}

TEST (EqualizerModule, DecayedAndSpoiltStatesAreCleared)
{
    Equaliser e (guitarValue);
    e.set (rowGain0 + 1, 1.0f);
    std::vector<float> impulse (96000, 0.0f);
    impulse[0] = 1.0f;
    const auto tail = e.run (impulse);
    // One second after the impulse the output must be exactly zero, not merely very small, which
    // takes a clearing of the decayed states.
    EXPECT_EQ (tail.back(), 0.0f);

    std::vector<float> spoilt (64, std::numeric_limits<float>::quiet_NaN());
    // A recursive filter feeds its states back, so a single NaN in them would spoil each later
    // sample. The next run has to be finite from its first sample on, so the states must be clean
    // again by then.
    e.runBlock (spoilt);
    const auto after = e.run (makeSine (1000.0, 96000.0, 256));

    for (const float y : after)
        ASSERT_TRUE (std::isfinite (y));
}
}
