/*
 * Turns parameter values into comb lengths, gains and damping, and runs a block through the reverb
 * at half rate. updateRoom writes the settings when the rate or a value in use changes; process
 * copies settings and state, works on the copies and stores the state back. Samples go in pairs
 * through decimatePairs, runRoom and interpolatePairs, while a lone sample at a block edge takes
 * decimateEvenSample and interpolateEvenSample, or processOddSample; both routes leave the same
 * rings and sums behind. prepare must come before process, which leaves the block unchanged while
 * the delay memory is empty.
 */
#include "dsp/ReverbModule.h"

#include "dsp/InternalRate.h"
#include "dsp/ReverbLaneSet.h"
#include "dsp/StateFlush.h"
#include "foundation/RowMapping.h"

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

namespace
{
// Rows are found by position, so the first column has to stay equal to the row's index. The other
// columns are wet, delay, feedback and lowpass in percent.
const std::array<ReverbModule::RoomPreset, ReverbModule::numPresetRooms> roomPresets { {
    { 0, 64, 35, 30, 57 },
    { 1, 47, 21, 30, 35 },
    { 2, 95, 64, 26, 50 },
    { 3, 68, 70, 38, 65 },
    { 4, 54, 60, 51, 82 },
    { 5, 36, 68, 60, 36 },
    { 6, 45, 45, 70, 28 },
    { 7, 70, 78, 81, 42 },
} };

constexpr auto& halfBandOddTaps = ReverbLaneSet::halfBandOddTaps;

// Per comb: delay offset (ms), feedback offset and damping offset.
constexpr std::array<double, ReverbModule::numCombs> combOffsetsMs { 0, 6, 11, 18, 22, 28 };
constexpr std::array<float, ReverbModule::numCombs> feedbackOffsets { 0.46f, 0.47f, 0.475f, 0.48f, 0.49f, 0.5f };
constexpr std::array<float, ReverbModule::numCombs> dampingOffsets { 0.4482f, 0.4399f, 0.435f, 0.4316f, 0.4233f, 0.3735f };

constexpr float allPassGain = ReverbLaneSet::allPassGain;
constexpr double allPassMs = 6.0;

/** out[p] = sum over k of (history[p + 11 - k] + history[p + k]) * c_k for p < count, four
    outputs at a time, each added in the order of ReverbModule::halfBandSum (so bit for bit the
    same). history holds count + 11 values and is readable up to count rounded up to four plus 11. */
void halfBandSums (const float* history, int count, float* out) noexcept
{
    // The last step may write up to three values past count, so out needs room for count rounded
    // up to four.
    for (int p = 0; p < count; p += 4)
    {
        __m128 sum = _mm_setzero_ps();

        for (int k = 0; k < 6; ++k)
        {
            const __m128 pair = _mm_add_ps (_mm_loadu_ps (history + p + 11 - k), _mm_loadu_ps (history + p + k));
            // The newer value is the left operand and product and sum stay separate operations, as
            // in halfBandSum; another order could round differently.
            sum = _mm_add_ps (sum, _mm_mul_ps (pair, _mm_set1_ps (halfBandOddTaps[k])));
        }

        _mm_storeu_ps (out + p, sum);
    }
}

bool isOnValue (float v) noexcept
{
    return std::nearbyint (v) != 0.0f;
}

float unitRange (float v) noexcept
{
    return std::clamp (v, 0.0f, 1.0f);
}

/** Length in samples of a delay of ms milliseconds at the given rate, plus one. */
int delayLength (double ms, double rate, int longest) noexcept
{
    // With 6 ms at 48000 Hz this gives 288 + 1 = 289, unless longest is smaller.
    return std::min (static_cast<int> (std::nearbyint (ms * rate / 1000.0)) + 1, longest);
}

/** The smallest power of two that is at least n. */
int powerOfTwoFrom (int n) noexcept
{
    int length = 1;
    while (length < n)
        length *= 2;
    return length;
}

/** Seconds for a loop of tripSamples samples at the given rate and loop gain to fall by 60 dB. */
double decaySeconds (double tripSamples, double rate, double loopGain) noexcept
{
    // A fall of 60 dB is a factor of 0.001, so the trips are -3 / log10 (gain): a gain of 0.5
    // needs about 10. The cap at 0.9999 keeps the logarithm away from zero, and a gain of zero or
    // less counts as one trip.
    const double trips = loopGain > 0.0 ? -3.0 / std::log10 (std::min (loopGain, 0.9999)) : 1.0;
    return trips * tripSamples / rate;
}
}

ReverbModule::ReverbModule (ChainContext& owner, ParameterBlock lineParameters) noexcept
    : context (owner), parameters (lineParameters)
{
}

const ReverbModule::RoomPreset& ReverbModule::getRoomPreset (int presetRoom) noexcept
{
    return roomPresets[(size_t) std::clamp (presetRoom, 0, numPresetRooms - 1)];
}

int ReverbModule::getCombLength (int comb) const noexcept
{
    return settings.combLengths[(size_t) std::clamp (comb, 0, numCombs - 1)];
}

std::array<int, 2> ReverbModule::delayLineLengths (double halfRate) noexcept
{
    constexpr int unlimited = 1 << 30;
    const int longestComb = delayLength (70.0 + combOffsetsMs.back(), halfRate, unlimited);
    // A comb reads length + 1 places from the write position and the all-pass reads length places,
    // so the lines need length + 2 and length + 1 values. At a half rate of 48000 the longest comb
    // is 4705, giving 8192, and the all-pass is 289, giving 512.
    return { powerOfTwoFrom (longestComb + 2), powerOfTwoFrom (delayLength (allPassMs, halfRate, unlimited) + 1) };
}

void ReverbModule::prepare (double internalRate)
{
    halfRate = checkedInternalRate (internalRate, "ReverbModule") / 2.0;
    const auto [combLength, allPassLength] = delayLineLengths (halfRate);

    // New line lengths start from silence; the same lengths keep the memory as it is, unless
    // it was held in lanes.
    if (combMask != combLength - 1 || allPassMask != allPassLength - 1 || laneGroup >= 0)
    {
        // A module in a lane has its current sound in the group's memory, so its own copy is stale
        // and is cleared even when the lengths match.
        combMemory.assign ((size_t) (numCombs * combLength), 0.0f);
        allPassMemory.assign ((size_t) allPassLength, 0.0f);
        combMask = combLength - 1;
        allPassMask = allPassLength - 1;
        state = {};
        laneGroup = -1;
    }

    // This runs even when the memory is kept: half rates of 22050 and 24000 both give lines of
    // 4096 and 256, yet the delays in samples differ.
    updateRoom();
}

// Settings and line lengths stay, so processing can go on at once. Clearing the state also drops a
// pending odd sample, and the next block starts with an even one.
void ReverbModule::reset() noexcept
{
    std::fill (combMemory.begin(), combMemory.end(), 0.0f);
    std::fill (allPassMemory.begin(), allPassMemory.end(), 0.0f);

    state = {};
    laneGroup = -1;
}

void ReverbModule::setParameter (int row) noexcept
{
    if (! parameters.isValid())
        return;

    const float v = parameters[row];

    switch (row)
    {
        case rowOnOff:
            onOff.set (isOnValue (v));
            break;
        case rowRoom:
            if (reverbRoomForValue (v) != room)
            {
                room = reverbRoomForValue (v);
                updateRoom();
            }
            break;
        case rowDelay:
            storeCustomValue (customDelay, v);
            break;
        case rowFeedback:
            storeCustomValue (customFeedback, v);
            break;
        case rowLowpass:
            storeCustomValue (customLowpass, v);
            break;
        case rowDryWet:
            if (v != dryWet)
            {
                dryWet = v;
                updateRoom();
            }
            break;
        default:
            break;
    }
}

// Ignores the value while a preset room is chosen. A later switch to the custom room through
// setParameter therefore uses the values stored last, not the current rows; updateAllParameters
// reads them in any room.
void ReverbModule::storeCustomValue (float& custom, float value) noexcept
{
    if (room == customRoom && value != custom)
    {
        custom = value;
        updateRoom();
    }
}

void ReverbModule::updateAllParameters() noexcept
{
    if (! parameters.isValid())
        return;

    onOff.setWithoutFade (isOnValue (parameters[rowOnOff]));
    room = reverbRoomForValue (parameters[rowRoom]);
    customDelay = parameters[rowDelay];
    customFeedback = parameters[rowFeedback];
    customLowpass = parameters[rowLowpass];
    dryWet = parameters[rowDryWet];
    updateRoom();
}

void ReverbModule::updateRoom() noexcept
{
    float delay = customDelay, feedback = customFeedback, lowpass = customLowpass;
    float wetAmount = dryWet;

    if (room < numPresetRooms)
    {
        const auto& preset = roomPresets[(size_t) room];
        delay = preset.delay / 100.0f;
        feedback = preset.feedback / 100.0f;
        lowpass = preset.lowpass / 100.0f;
        // In a preset room the user's dry/wet value scales the preset's wet level: 64 percent at
        // 0.5 gives 0.32.
        wetAmount = preset.wet * dryWet / 100.0f;
    }

    delay = unitRange (delay);
    feedback = unitRange (feedback);
    lowpass = unitRange (lowpass);
    wetAmount = unitRange (wetAmount);

    // This is ln (20 * feedback) / 2.993: zero at a feedback of 0.05, negative below it and about
    // 1 at full feedback. Zero is handled apart because its logarithm is minus infinity.
    const float decay = feedback != 0.0f
                            ? static_cast<float> ((std::log (10.0 * feedback) - std::log (0.5)) / 2.993)
                            : 0.0f;
    const float q = 0.83f * lowpass - 0.43f;
    const float e = (1.0f - 0.855f * lowpass) * decay * 0.9f - 0.45f;

    for (size_t k = 0; k < (size_t) numCombs; ++k)
    {
        // A delay of 0.35 at a half rate of 48000 gives 24.5 ms, or 1177 samples, for the first
        // comb and 30.5 ms, or 1465, for the second. The limit combMask - 1 keeps the read at
        // length + 1 from wrapping onto the write position.
        settings.combLengths[k] = delayLength (70.0 * delay + combOffsetsMs[k], halfRate, std::max (combMask - 1, 1));
        settings.combFeedback[k] = unitRange (e + feedbackOffsets[k]);
        settings.combDamping[k] = unitRange (q + dampingOffsets[k]);
    }

    settings.allPassLength = delayLength (allPassMs, halfRate, std::max (allPassMask, 1));

    // Up to 0.5 the dry signal stays at full level while the wet gain rises to 1; above it the dry
    // gain falls to 0 and the wet gain rises to 1.5. At 0.75 they are 0.5 and 1.25, and both
    // halves meet at 1 and 1.
    settings.dryGain = wetAmount <= 0.5f ? 1.0f : 2.0f - 2.0f * wetAmount;
    settings.wetGain = wetAmount <= 0.5f ? 2.0f * wetAmount : wetAmount + 0.5f;
}

double ReverbModule::getDecayTime() const noexcept
{
    if (halfRate <= 0.0)
        return 0.0;

    double slowestComb = 0.0;

    for (size_t k = 0; k < (size_t) numCombs; ++k)
    {
        // For a steady signal the damping filter in the loop has a gain of 1 / (1 - damping).
        // updateRoom keeps damping below about 0.85, so the divisor stays above zero.
        const double loopGain = settings.combFeedback[k] / (1.0 - settings.combDamping[k]);
        // The extra sample matches runRoom, which reads a comb one place beyond its stored length.
        slowestComb = std::max (slowestComb, decaySeconds (settings.combLengths[k] + 1.0, halfRate, loopGain));
    }

    return slowestComb + decaySeconds (settings.allPassLength, halfRate, allPassGain);
}

void ReverbModule::push (HalfBandLine& line, float newest) noexcept
{
    line.newest = (line.newest == 0 ? halfBandTaps : line.newest) - 1;
    // The second copy lets taps() read twelve values in a row from any start: after a push from 0
    // the newest is at 11 and 23, and the taps are 11 to 22.
    line.values[(size_t) line.newest] = line.values[(size_t) (line.newest + halfBandTaps)] = newest;
}

void ReverbModule::refill (HalfBandLine& line, const float* oldestToNewest, int numPushes) noexcept
{
    // Each push moves newest down by one, wrapping at twelve. From 3, 64 pushes end at (3 + 12 -
    // 4) % 12 = 11.
    line.newest = (line.newest + halfBandTaps - numPushes % halfBandTaps) % halfBandTaps;

    for (int k = 0; k < halfBandTaps; ++k)
    {
        const auto slot = (size_t) ((line.newest + k) % halfBandTaps);
        line.values[slot] = line.values[slot + halfBandTaps] = oldestToNewest[halfBandTaps - 1 - k];
    }
}

float ReverbModule::halfBandSum (const HalfBandLine& line) noexcept
{
    const float* taps = line.taps();
    float sum = 0.0f;

    for (int k = 0; k < 6; ++k)
        sum += (taps[k] + taps[halfBandTaps - 1 - k]) * halfBandOddTaps[k];

    return sum;
}

inline float ReverbModule::runRoom (std::array<float, numCombs>& combStates, int writePosition, const RoomSettings& r,
                             float input) noexcept
{
    float combSum = 0.0f;

    for (size_t k = 0; k < (size_t) numCombs; ++k)
    {
        float* line = combMemory.data() + k * (size_t) (combMask + 1);
        // The callers move the write position down by one per pair, so higher places hold older
        // values. A stored length of 1177 thus returns the value written 1178 pairs ago.
        const float y = line[(size_t) ((writePosition + r.combLengths[k] + 1) & combMask)];
        const float v = y + combStates[k];
        // The state is a one-pole lowpass inside the loop. The comb's output is y, taken before
        // damping and feedback, so the input is first heard after a full delay.
        combStates[k] = v * r.combDamping[k];
        line[(size_t) writePosition] = v * r.combFeedback[k] + input;
        combSum += y;
    }

    float* allPassLine = allPassMemory.data();
    const float a = allPassLine[(size_t) ((writePosition + r.allPassLength) & allPassMask)];
    const float written = allPassGain * a + combSum;
    // The write position runs over the longer comb line and is masked here. Both lengths are
    // powers of two, so a wrap from 0 to 4095 becomes a wrap from 0 to 255 in a line of 256.
    allPassLine[(size_t) (writePosition & allPassMask)] = written;
    return (a - allPassGain * written) * 0.1666f * 2.0f;
}

float ReverbModule::decimateEvenSample (StreamState& s, float x0, float& roomInputSum) noexcept
{
    s.evenRing[(size_t) s.evenIndex] = x0;
    s.evenIndex = s.evenIndex + 1 == evenRingLength ? 0 : s.evenIndex + 1;
    // After the step the index points at the oldest slot, the even input of six pairs ago. It lies
    // midway among the twelve odd inputs in decimatorSum, the centre of the half-band filter: in
    // pair p it is sample 2p - 12, between odd samples 2p - 13 and 2p - 11.
    const float decimated = 0.5f * s.evenRing[(size_t) s.evenIndex] + s.decimatorSum;
    roomInputSum += decimated;
    return decimated;
}

float ReverbModule::interpolateEvenSample (StreamState& s, const RoomSettings& r, float x0, float roomOutput) noexcept
{
    push (s.interpolatorLine, roomOutput);
    // Tap 6, counted after the push, is the room output of six pairs ago, the centre value that
    // needs no filter sum.
    return x0 * r.dryGain + 0.5f * r.wetGain * s.interpolatorLine.taps()[6];
}

float ReverbModule::processOddSample (StreamState& s, const RoomSettings& r, float x1) noexcept
{
    push (s.decimatorLine, x1);
    // The sum is kept for the next even sample, which needs the odd inputs only up to the previous
    // pair.
    s.decimatorSum = halfBandSum (s.decimatorLine);
    return x1 * r.dryGain + r.wetGain * halfBandSum (s.interpolatorLine);
}

void ReverbModule::decimatePairs (StreamState& s, const float* block, int numPairs, float* decimated,
                                  float& roomInputSum) noexcept
{
    constexpr int history = halfBandTaps - 1;

    // odd[i] holds the odd input of pair i - 11, evens[i] the even input of pair i - 6; the
    // older values come from the rings.
    std::array<float, pairChunk + history + 4> odd {};
    std::array<float, pairChunk + evenRingLength> evens {};
    std::array<float, pairChunk + 4> decimatorSums {};

    for (int i = 0; i < history; ++i)
        odd[(size_t) i] = s.decimatorLine.taps()[history - 1 - i];

    // The slot at evenIndex is left out: the first new even input would overwrite it before any
    // read.
    for (int i = 0; i < evenRingLength - 1; ++i)
        evens[(size_t) i] = s.evenRing[(size_t) ((s.evenIndex + 1 + i) % evenRingLength)];

    for (int p = 0; p < numPairs; ++p)
    {
        evens[(size_t) (p + evenRingLength - 1)] = block[2 * p];
        odd[(size_t) (p + history)] = block[2 * p + 1];
    }

    // The decimator sum before pair p is the one after the odd input of pair p - 1.
    decimatorSums[0] = s.decimatorSum;
    halfBandSums (odd.data(), numPairs, decimatorSums.data() + 1);

    float inputSum = roomInputSum;

    for (int p = 0; p < numPairs; ++p)
    {
        decimated[p] = 0.5f * evens[(size_t) p] + decimatorSums[(size_t) p];
        inputSum += decimated[p];
    }

    roomInputSum = inputSum;

    // The rings end as numPairs pushes would leave them.
    s.evenIndex = (s.evenIndex + numPairs) % evenRingLength;
    // The slot at evenIndex gets the oldest of the last seven even inputs, since the next push
    // writes there.
    for (int i = 0; i < evenRingLength; ++i)
        s.evenRing[(size_t) ((s.evenIndex + i) % evenRingLength)] = evens[(size_t) (numPairs - 1 + i)];
    refill (s.decimatorLine, odd.data() + numPairs - 1, numPairs);

    s.decimatorSum = decimatorSums[(size_t) numPairs];
}

void ReverbModule::interpolatePairs (StreamState& s, const RoomSettings& r, const OnOffFade& fade, float* block,
                                     const float* ramp, const float* roomOutputs, int numPairs) noexcept
{
    constexpr int history = halfBandTaps - 1;

    // rooms[i] holds the room output of pair i - 11; the older values come from the ring.
    std::array<float, pairChunk + history + 4> rooms {};
    std::array<float, pairChunk + 4> interpolated {};

    for (int i = 0; i < history; ++i)
        rooms[(size_t) i] = s.interpolatorLine.taps()[history - 1 - i];

    std::copy (roomOutputs, roomOutputs + numPairs, rooms.begin() + history);
    halfBandSums (rooms.data(), numPairs, interpolated.data());

    for (int p = 0; p < numPairs; ++p)
    {
        float* pair = block + 2 * p;
        const float x0 = pair[0], x1 = pair[1];
        // Index p + 5 is the room output of pair p - 6, the same value as tap 6 in
        // interpolateEvenSample.
        const float even = x0 * r.dryGain + 0.5f * r.wetGain * rooms[(size_t) (p + 5)];
        const float oddOut = x1 * r.dryGain + r.wetGain * interpolated[(size_t) p];
        pair[0] = fade.mix (x0, even, ramp[2 * p]);
        pair[1] = fade.mix (x1, oddOut, ramp[2 * p + 1]);
    }

    refill (s.interpolatorLine, rooms.data() + numPairs - 1, numPairs);
}

// One infinity or NaN makes the whole sum non-finite, so a single test covers the block. The ring
// and decimatorSum add inputs that have not reached the room yet. It reads the member state, so
// process has to store its copy first.
bool ReverbModule::convertersAreFinite (float roomInputSum) const noexcept
{
    float sum = roomInputSum + state.decimatorSum;

    for (const float v : state.evenRing)
        sum += v;

    return std::isfinite (sum);
}

void ReverbModule::process (float* block, int n) noexcept
{
    if (onOff.isBypassed() || n <= 0 || combMemory.empty())
        return;

    const float* ramp = context.getRampTable();
    const OnOffFade fade = onOff;
    const RoomSettings r = settings;
    StreamState s = state;

    for (auto& combState : s.combStates)
        flushRunningState (combState);

    float roomInputSum = 0.0f;

    int i = 0;

    if (s.oddSampleNext)
    {
        block[0] = fade.mix (block[0], processOddSample (s, r, block[0]), ramp[0]);
        // The position moves only once the pair is complete; the even half in the previous block
        // left it in place.
        s.writePosition = (s.writePosition - 1) & combMask;
        s.oddSampleNext = false;
        i = 1;
    }

    while (n - i >= 2)
    {
        // With an odd sample pending, 132 samples run as one odd sample, chunks of 64 and 1 pairs,
        // and a final even sample.
        const int pairs = std::min ((n - i) / 2, (int) pairChunk);
        std::array<float, pairChunk> decimated, rooms;
        decimatePairs (s, block + i, pairs, decimated.data(), roomInputSum);

        // Locals: a store to the delay memory could otherwise be the comb states' or the position's.
        auto combStates = s.combStates;
        int writePosition = s.writePosition;

        for (int p = 0; p < pairs; ++p)
        {
            rooms[(size_t) p] = runRoom (combStates, writePosition, r, decimated[(size_t) p]);
            writePosition = (writePosition - 1) & combMask;
        }

        s.combStates = combStates;
        s.writePosition = writePosition;

        interpolatePairs (s, r, fade, block + i, ramp + i, rooms.data(), pairs);
        i += 2 * pairs;
    }

    if (i < n)
    {
        const float x0 = block[i];
        const float roomOutput = runRoom (s.combStates, s.writePosition, r, decimateEvenSample (s, x0, roomInputSum));
        block[i] = fade.mix (x0, interpolateEvenSample (s, r, x0, roomOutput), ramp[i]);
        s.oddSampleNext = true;
    }

    state = s;

    // A non-finite input would stay in the delay memory for good: the room starts again.
    if (! convertersAreFinite (roomInputSum))
        reset();

    onOff.endBlock();
}
