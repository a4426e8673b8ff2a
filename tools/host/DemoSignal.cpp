/*
 * Synthesises a fixed plucked-string phrase from noise. makeDemoSignal clears a buffer, mixes each
 * phrase entry into it through addPluck with the gains from gainsForString, then scales the sum to
 * the target peak. One random generator with a constant seed runs through the plucks in order, so
 * equal arguments give equal samples, while reordering the phrase changes the noise each string
 * gets.
 */
#include "host/DemoSignal.h"

#include <cmath>
#include <vector>

namespace kestrin::host
{
namespace
{
struct Pluck
{
    double startSeconds;
    double frequency;
};

// An E minor arpeggio over the open strings, then the chord strummed.
constexpr Pluck phrase[] = {
    { 0.00, 82.41 }, { 0.25, 123.47 }, { 0.50, 164.81 }, { 0.75, 196.00 },
    { 1.00, 246.94 }, { 1.25, 329.63 }, { 1.50, 246.94 }, { 1.75, 196.00 },
    { 2.50, 82.41 }, { 2.52, 123.47 }, { 2.54, 164.81 }, { 2.56, 196.00 },
    { 2.58, 246.94 }, { 2.60, 329.63 },
};

constexpr float peakLevel = 0.5f;
constexpr float loopDecay = 0.996f;
constexpr float panWidth = 0.15f;

/** Adds one plucked string to every channel, each with its own gain. */
void addPluck (juce::AudioBuffer<float>& signal, double sampleRate, const Pluck& pluck,
               const std::vector<float>& channelGains, juce::Random& random)
{
    const auto start = (int) std::lround (pluck.startSeconds * sampleRate);
    // At 48000 Hz, 82.41 Hz gives a loop of 582 samples. The minimum of 2 keeps the next sample
    // distinct from the current one.
    const auto period = juce::jmax<size_t> (2, (size_t) std::lround (sampleRate / pluck.frequency));
    std::vector<float> loop (period);

    for (auto& sample : loop)
        sample = random.nextFloat() * 2.0f - 1.0f;

    size_t position = 0;

    for (int i = start; i < signal.getNumSamples(); ++i)
    {
        const auto next = (position + 1) % period;
        const auto current = loop[position];

        for (int channel = 0; channel < signal.getNumChannels(); ++channel)
            signal.addSample (channel, i, current * channelGains[(size_t) channel]);

        // Averaging neighbours dulls the tone a little on each pass round the loop, and loopDecay
        // makes it fade.
        loop[position] = loopDecay * 0.5f * (current + loop[next]);
        position = next;
    }
}

/** Spreads successive strings left, centre and right when there are two channels. */
std::vector<float> gainsForString (int stringIndex, int numChannels)
{
    if (numChannels < 2)
        return std::vector<float> ((size_t) numChannels, 1.0f);

    // String 0 gets pan -0.15, so left 1.15 and right 0.85; string 1 is centred.
    const auto pan = panWidth * (float) (stringIndex % 3 - 1);
    std::vector<float> gains ((size_t) numChannels, 1.0f + pan);
    gains[0] = 1.0f - pan;
    return gains;
}
}

juce::AudioBuffer<float> makeDemoSignal (double sampleRate, int numChannels, double seconds)
{
    const auto length = (int) juce::jmax (0L, std::lround (seconds * sampleRate));
    juce::AudioBuffer<float> result (juce::jmax (1, numChannels), length);
    result.clear();
    juce::Random random (4242);
    int stringIndex = 0;

    for (const auto& pluck : phrase)
        addPluck (result, sampleRate, pluck, gainsForString (stringIndex++, result.getNumChannels()), random);

    const auto magnitude = result.getMagnitude (0, result.getNumSamples());

    // Silence or an empty buffer has no peak to divide by.
    if (magnitude > 0.0f)
        result.applyGain (peakLevel / magnitude);

    return result;
}
}
