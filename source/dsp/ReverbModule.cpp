#include "dsp/ReverbModule.h"

#include "dsp/InternalRate.h"
#include "dsp/StateFlush.h"
#include "foundation/RowMapping.h"

#include <algorithm>
#include <cmath>

namespace
{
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

// Odd taps c1..c6 of the half-band filter; its centre tap is 0.5.
constexpr std::array<float, 6> halfBandOddTaps { -0.016745748f, 0.024949558f, -0.037084162f,
                                               0.057512864f, -0.10234974f, 0.31704789f };

// Per comb: delay offset (ms), feedback offset and damping offset.
constexpr std::array<double, ReverbModule::numCombs> combOffsetsMs { 0, 6, 11, 18, 22, 28 };
constexpr std::array<float, ReverbModule::numCombs> feedbackOffsets { 0.46f, 0.47f, 0.475f, 0.48f, 0.49f, 0.5f };
constexpr std::array<float, ReverbModule::numCombs> dampingOffsets { 0.4482f, 0.4399f, 0.435f, 0.4316f, 0.4233f, 0.3735f };

constexpr float allPassGain = 0.7f;
constexpr double allPassMs = 6.0;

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
    return std::min (static_cast<int> (std::nearbyint (ms * rate / 1000.0)) + 1, longest);
}

/** Seconds for a loop of tripSamples samples at the given rate and loop gain to fall by 60 dB. */
double decaySeconds (double tripSamples, double rate, double loopGain) noexcept
{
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
    return combLengths[(size_t) std::clamp (comb, 0, numCombs - 1)];
}

void ReverbModule::prepare (double internalRate)
{
    halfRate = checkedInternalRate (internalRate, "ReverbModule") / 2.0;
    updateRoom();
}

void ReverbModule::reset() noexcept
{
    for (auto& line : delayMemory)
        line.fill (0.0f);

    combStates.fill (0.0f);
    decimatorLine = {};
    evenRing.fill (0.0f);
    interpolatorLine = {};
    evenIndex = 0;
    decimatorSum = 0.0f;
    writePosition = lineMask;
    oddSampleNext = false;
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
        wetAmount = preset.wet * dryWet / 100.0f;
    }

    delay = unitRange (delay);
    feedback = unitRange (feedback);
    lowpass = unitRange (lowpass);
    wetAmount = unitRange (wetAmount);

    const float decay = feedback != 0.0f
                            ? static_cast<float> ((std::log (10.0 * feedback) - std::log (0.5)) / 2.993)
                            : 0.0f;
    const float q = 0.83f * lowpass - 0.43f;
    const float e = (1.0f - 0.855f * lowpass) * decay * 0.9f - 0.45f;

    for (size_t k = 0; k < (size_t) numCombs; ++k)
    {
        combLengths[k] = delayLength (70.0 * delay + combOffsetsMs[k], halfRate, lineLength - 2);
        combFeedback[k] = unitRange (e + feedbackOffsets[k]);
        combDamping[k] = unitRange (q + dampingOffsets[k]);
    }

    allPassLength = delayLength (allPassMs, halfRate, lineLength - 1);

    dryGain = wetAmount <= 0.5f ? 1.0f : 2.0f - 2.0f * wetAmount;
    wetGain = wetAmount <= 0.5f ? 2.0f * wetAmount : wetAmount + 0.5f;
}

double ReverbModule::getDecayTime() const noexcept
{
    if (halfRate <= 0.0)
        return 0.0;

    double slowestComb = 0.0;

    for (size_t k = 0; k < (size_t) numCombs; ++k)
    {
        const double loopGain = combFeedback[k] / (1.0 - combDamping[k]);
        slowestComb = std::max (slowestComb, decaySeconds (combLengths[k] + 1.0, halfRate, loopGain));
    }

    return slowestComb + decaySeconds (allPassLength, halfRate, allPassGain);
}

void ReverbModule::push (HalfBandLine& line, float newest) noexcept
{
    line.newest = (line.newest == 0 ? halfBandTaps : line.newest) - 1;
    line.values[(size_t) line.newest] = line.values[(size_t) (line.newest + halfBandTaps)] = newest;
}

float ReverbModule::halfBandSum (const HalfBandLine& line) noexcept
{
    const float* taps = line.taps();
    float sum = 0.0f;

    for (size_t k = 0; k < halfBandOddTaps.size(); ++k)
        sum += (taps[k] + taps[halfBandTaps - 1 - k]) * halfBandOddTaps[k];

    return sum;
}

float ReverbModule::runRoom (float input) noexcept
{
    float combSum = 0.0f;

    for (size_t k = 0; k < (size_t) numCombs; ++k)
    {
        auto& line = delayMemory[k];
        const float y = line[(size_t) ((writePosition + combLengths[k] + 1) & lineMask)];
        const float v = y + combStates[k];
        combStates[k] = v * combDamping[k];
        line[(size_t) writePosition] = v * combFeedback[k] + input;
        combSum += y;
    }

    auto& allPassLine = delayMemory[numCombs];
    const float a = allPassLine[(size_t) ((writePosition + allPassLength) & lineMask)];
    const float written = allPassGain * a + combSum;
    allPassLine[(size_t) writePosition] = written;
    return (a - allPassGain * written) * 0.1666f * 2.0f;
}

float ReverbModule::processEvenSample (float x0, float& roomInputSum) noexcept
{
    evenRing[(size_t) evenIndex] = x0;
    evenIndex = (evenIndex + 1) % evenRingLength;
    const float decimated = 0.5f * evenRing[(size_t) evenIndex] + decimatorSum;
    roomInputSum += decimated;

    push (interpolatorLine, runRoom (decimated));
    return x0 * dryGain + 0.5f * wetGain * interpolatorLine.taps()[6];
}

float ReverbModule::processOddSample (float x1) noexcept
{
    push (decimatorLine, x1);
    decimatorSum = halfBandSum (decimatorLine);
    writePosition = (writePosition - 1) & lineMask;
    return x1 * dryGain + wetGain * halfBandSum (interpolatorLine);
}

bool ReverbModule::convertersAreFinite (float roomInputSum) const noexcept
{
    float sum = roomInputSum + decimatorSum;

    for (const float v : evenRing)
        sum += v;

    return std::isfinite (sum);
}

void ReverbModule::process (float* block, int n) noexcept
{
    if (onOff.isBypassed() || n <= 0)
        return;

    const float* ramp = context.getRampTable();

    for (auto& state : combStates)
        flushRunningState (state);

    float roomInputSum = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        const float x = block[i];
        const float processed = oddSampleNext ? processOddSample (x) : processEvenSample (x, roomInputSum);
        oddSampleNext = ! oddSampleNext;
        block[i] = onOff.mix (x, processed, ramp[i]);
    }

    // A non-finite input would stay in the delay memory for good: the room starts again.
    if (! convertersAreFinite (roomInputSum))
        reset();

    onOff.endBlock();
}
