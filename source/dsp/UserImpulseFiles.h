#pragma once

#include "dsp/CabinetData.h"
#include "dsp/Resampler.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>

/** Loaders of the user's own impulse files. Results: 0 loaded, 1 missing (empty
    path, a folder or nothing there), 2 cannot be opened or decoded, 3 bad version
    or a ".kir" file shorter than its data. */
namespace user_impulse
{
using StopCheck = std::function<bool()>;

constexpr int impulseLength = 2048;
constexpr int windowLength = 1792;
constexpr double maxSeconds = 10.0;

/** The sample rates an impulse file may declare; others are refused unread
    (a rate far outside them would cost the converter minutes and gigabytes). */
constexpr double minFileRate = 8000.0;
constexpr double maxFileRate = 768000.0;

using Impulse = std::array<float, impulseLength>;

/** The processing rate that a host rate maps to: 96000 for the 48 kHz family,
    88200 for the 44.1 kHz family, 0 for any other rate. */
int processingRateFor (int hostRate) noexcept;

/** True for the host rates whose kernels are converted from 96 to 88.2 kHz:
    44100, 88200 and 176400. */
bool convertsTo88200 (int hostRate) noexcept;

/** A ".kir" file in sample form: 2048 24-bit samples at 96 kHz, converted to
    88.2 kHz (first 1792 samples) when the host rate is of the 44.1 kHz family. */
int loadSampleImpulseFile (const juce::File& file, int hostRate, Resampler& resampler96To88, Impulse& impulse);

/** A ".kir" file in spectrum form: magnitude and phase of 1024 bins per term. */
int loadSpectrumImpulseFile (const juce::File& file, ImpulseTermSet& terms);

/** A ".wav", ".aif" or ".aiff" file, aligned by alignmentMode (see impulse_alignment). */
int loadAudioImpulseFile (const juce::File& file, int hostRate, int alignmentMode, Impulse& impulse,
                          const StopCheck& shouldStop);

/** Reads the left channel (at most 10 s) of an audio file, converts it to the
    processing rate of hostRate, normalises it and copies the 1792 samples from
    the aligned start into impulse (then 256 zeros). False, with impulse
    unchanged, when the file cannot be decoded or the read was stopped. */
bool readUserImpulseFile (Resampler& resampler, const juce::File& file, Impulse& impulse, int hostRate,
                          int alignmentMode, const StopCheck& shouldStop);
} // namespace user_impulse
