/*
 * Loads the plug-in for each test, renders signals through it and finds its log. The loaded
 * instance is the shared state: reload() replaces it, and the signal and render helpers take their
 * rate, block size and input count from it, so they need a successful load first.
 */
#include "plugin/PluginFixture.h"

#include <cmath>

namespace kestrin::test
{
void PluginTest::SetUp()
{
    // Deleted before the load, so that messages written while loading are kept for the test.
    pluginLogFile().deleteFile();
    reload (defaultRate);
}

void PluginTest::TearDown()
{
    loaded.reset();
}

void PluginTest::reload (double sampleRate, int blockSize, int numInputs)
{
    // The old instance goes first, so two are never alive together here.
    loaded.reset();
    juce::String error;
    loaded = host::PluginHost::load (bundle(), sampleRate, blockSize, numInputs, error);
    ASSERT_NE (loaded, nullptr) << error;
}

juce::File PluginTest::bundle()
{
    // The build may name the bundle or a path inside it (its binary folder).
    juce::File found (KESTRIN_BUNDLE_PATH);

    // Climbs until a folder is its own parent, which is the root. Later matches replace earlier
    // ones, so the outermost bundle wins: Name.vst3/Contents/bin gives Name.vst3. Without a match
    // the path stays as the build named it.
    for (auto folder = found; folder != folder.getParentDirectory(); folder = folder.getParentDirectory())
        if (folder.hasFileExtension ("vst3") && folder.isDirectory())
            found = folder;

    return found;
}

juce::AudioBuffer<float> PluginTest::makeSine (float frequency, float amplitude, int numSamples) const
{
    juce::AudioBuffer<float> sine (2, numSamples);
    // The phase step in radians per sample; 220 Hz at 48 kHz gives about 0.0288.
    const auto step = juce::MathConstants<double>::twoPi * frequency / loaded->sampleRate();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto sample = amplitude * (float) std::sin (step * i);
        sine.setSample (0, i, sample);
        sine.setSample (1, i, sample);
    }

    return sine;
}

juce::AudioBuffer<float> PluginTest::makeImpulse (int numSamples, int position, float amplitude)
{
    juce::AudioBuffer<float> impulse (2, numSamples);
    impulse.clear();

    if (position >= 0 && position < numSamples)
        for (int channel = 0; channel < 2; ++channel)
            impulse.setSample (channel, position, amplitude);

    return impulse;
}

juce::AudioBuffer<float> PluginTest::processBlocks (const juce::AudioBuffer<float>& input)
{
    const auto length = input.getNumSamples();
    const auto blockSize = loaded->blockSize();
    juce::AudioBuffer<float> output (2, length);
    output.clear();

    for (int channel = 0; channel < juce::jmin (2, input.getNumChannels()); ++channel)
        output.copyFrom (channel, 0, input, channel, 0, length);

    // With a mono input the second channel serves as output alone, so it must not bring in signal.
    if (loaded->numInputs() == 1)
        output.clear (1, 0, length);

    for (int start = 0; start < length; start += blockSize)
    {
        // The block refers to the output's own samples, so processing happens in place. The last
        // one may be shorter: 1000 samples at a size of 512 run as 512 and 488.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start,
                                        juce::jmin (blockSize, length - start));
        loaded->process (block);
    }

    return output;
}

juce::AudioBuffer<float> PluginTest::processSilence (int numBlocks)
{
    juce::AudioBuffer<float> silence (2, numBlocks * loaded->blockSize());
    silence.clear();
    return processBlocks (silence);
}

bool PluginTest::allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (channel, i)))
                return false;

    return true;
}

juce::File PluginTest::pluginLogFile()
{
    const auto root = juce::SystemStats::getEnvironmentVariable ("KESTRIN_DATA_ROOT", {});

    // Without an absolute data root there is no log to name.
    if (! juce::File::isAbsolutePath (root))
        return {};

    return juce::File (root)
        .getChildFile ("Marbelle Audio Engineering")
        .getChildFile ("Kestrin Velmora")
        .getChildFile ("VlmLogFile.txt");
}

juce::String PluginTest::readPluginLog()
{
    const auto file = pluginLogFile();
    return file.existsAsFile() ? file.loadFileAsString() : juce::String();
}
}
