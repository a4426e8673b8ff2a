#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kestrin::host
{
/** One VST3 plug-in instance, loaded from a bundle and driven from the message
    thread: parameters, audio, state and the editor. */
class PluginHost
{
public:
    /** Loads the first plug-in in a bundle with a mono (numInputs 1) or stereo
        input and a stereo output, prepared for the given rate and block size
        (unless prepared is false: then prepare() must come before any audio).
        Returns nullptr and fills in the error when any step fails. */
    static std::unique_ptr<PluginHost> load (const juce::File& bundle, double sampleRate, int blockSize,
                                             int numInputs, juce::String& error, bool prepared = true);

    ~PluginHost();

    juce::AudioPluginInstance& instance() { return *plugin; }

    //==============================================================================
    // Parameters, by the plug-in's own index (the wrapper's Bypass comes last).
    // An index out of range reads as empty or zero and is never written.
    int numParameters() const;
    juce::String parameterName (int index) const;
    float value (int index) const;
    /** Sends a normalised value to the edit controller, which passes it on to
        the audio processor; processed blocks carry it to the processor again. */
    void setValue (int index, float normalisedValue);
    /** The plug-in's text for the current value. */
    juce::String text (int index) const;
    /** The plug-in's text for any normalised value, leaving the parameter unchanged. */
    juce::String textForValue (int index, float normalisedValue) const;
    float valueForText (int index, const juce::String& text) const;
    float defaultValue (int index) const;
    /** AudioProcessor::getDefaultNumParameterSteps() for a continuous parameter. */
    int numSteps (int index) const;

    /** Sets the host bypass parameter; false when the plug-in has none. */
    bool setBypassed (bool shouldBeBypassed);
    bool isBypassed() const;

    //==============================================================================
    // Audio
    /** Releases and prepares the plug-in; by default twice, so the latency it reports is
        the one it set for these settings (one activation is what a host does at first). */
    void prepare (double sampleRate, int blockSize, int activations = 2);
    double sampleRate() const { return preparedRate; }
    int blockSize() const { return preparedBlockSize; }
    int numInputs() const { return inputChannels; }
    int latency() const;
    /** Offline processing (a bounce): the plug-in is told so with every block. */
    void setOffline (bool offline) { plugin->setNonRealtime (offline); }

    /** Processes a buffer of two channels (the first one holds a mono input)
        and at most blockSize() samples. */
    void process (juce::AudioBuffer<float>& buffer);
    void processBypassed (juce::AudioBuffer<float>& buffer);

    //==============================================================================
    // State
    juce::MemoryBlock saveState();
    /** False when the data is not a state saved through this plug-in format. */
    bool restoreState (const juce::MemoryBlock& state);

    //==============================================================================
    // Editor
    /** Creates the editor and shows it in a desktop window; needs a display. */
    bool openEditor();
    juce::AudioProcessorEditor* editor() const { return pluginEditor.get(); }
    void closeEditor();

    /** Runs the message loop for a while, so posted parameter changes, timers
        and window events get handled. */
    static void pumpMessages (int milliseconds);

private:
    PluginHost (std::unique_ptr<juce::AudioPluginInstance> instance, int numInputs);

    bool applyBusLayout (juce::String& error);
    juce::AudioProcessorParameter* parameter (int index) const;

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> pluginEditor;
    std::unique_ptr<juce::DocumentWindow> editorWindow;
    juce::MidiBuffer noMidi;
    int inputChannels;
    double preparedRate = 0.0;
    int preparedBlockSize = 0;
};
}
