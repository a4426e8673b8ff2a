#pragma once

#include <gtest/gtest.h>

#include "host/PluginHost.h"

#include <memory>

namespace kestrin::test
{
/** Loads the built plug-in bundle through the project's VST3 host, at 48 kHz,
    512-sample blocks and a stereo input unless a test reloads it otherwise.
    Every test starts without a plug-in log, so the log holds only its own lines. */
class PluginTest : public ::testing::Test
{
protected:
    static constexpr double defaultRate = 48000.0;
    static constexpr int defaultBlockSize = 512;

    void SetUp() override;
    void TearDown() override;

    /** Replaces the loaded instance by a fresh one; a failure to load is a fatal test failure. */
    void reload (double sampleRate, int blockSize = defaultBlockSize, int numInputs = 2);

    host::PluginHost& host() { return *loaded; }

    /** The outermost .vst3 bundle folder on the build's bundle path. */
    static juce::File bundle();

    /** A stereo sine at the loaded rate. */
    juce::AudioBuffer<float> makeSine (float frequency, float amplitude, int numSamples) const;
    /** A stereo buffer of silence with one sample of the given amplitude. */
    static juce::AudioBuffer<float> makeImpulse (int numSamples, int position = 0, float amplitude = 1.0f);

    /** Runs a signal through the plug-in in blocks of the prepared size, with no
        latency compensation; the output is stereo and as long as the input. */
    juce::AudioBuffer<float> processBlocks (const juce::AudioBuffer<float>& input);
    /** Runs numBlocks blocks of silence and returns the output. */
    juce::AudioBuffer<float> processSilence (int numBlocks);

    static bool allFinite (const juce::AudioBuffer<float>& buffer);

    /** The plug-in's log file below the test data root. */
    static juce::File pluginLogFile();
    /** The log's content, or an empty string when there is no log. */
    static juce::String readPluginLog();

    std::unique_ptr<host::PluginHost> loaded;
};
}

// The hosting tests declare their cases at global scope.
using kestrin::test::PluginTest;
