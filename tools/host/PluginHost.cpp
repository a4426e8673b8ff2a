/*
 * Loads a VST3 bundle, fixes its channel layout and drives the resulting instance. load checks its
 * arguments, creates the instance, sets the buses and then prepares it; a failure along the way
 * returns null with a message. After that the parameter, audio, state and editor calls all act on
 * the one owned plug-in. The editor and its window depend on that plug-in and are torn down before
 * it, and window events are handled while pumpMessages runs.
 */
#include "host/PluginHost.h"


namespace juce
{
// The Linux message loop's single-step dispatch; MessageManager only offers a
// timed loop when modal loops are enabled.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace kestrin::host
{
namespace
{
// The root tag that restoreState demands before it hands data to the plug-in.
const char* const hostStateTag = "VST3PluginState";

std::unique_ptr<juce::AudioPluginInstance> createInstance (const juce::File& bundle, double sampleRate,
                                                           int blockSize, juce::String& error)
{
    if (! bundle.exists())
    {
        error = "no plug-in bundle at " + bundle.getFullPathName();
        return {};
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return {};
    }

    // A bundle can describe several plug-ins; the first one is taken and the rest are ignored.
    auto instance = format.createInstanceFromDescription (*types.getFirst(), sampleRate, blockSize, error);

    // Makes sure a null result comes with a message, since callers show the error text as it is.
    if (instance == nullptr && error.isEmpty())
        error = "the plug-in in " + bundle.getFullPathName() + " could not be instantiated";

    return instance;
}
}

std::unique_ptr<PluginHost> PluginHost::load (const juce::File& bundle, double sampleRate, int blockSize,
                                              int numInputs, juce::String& error, bool prepared)
{
    if (numInputs != 1 && numInputs != 2)
    {
        error = "the input must have 1 or 2 channels, not " + juce::String (numInputs);
        return {};
    }

    if (sampleRate <= 0.0 || blockSize <= 0)
    {
        error = "the sample rate and block size must be positive";
        return {};
    }

    auto instance = createInstance (bundle, sampleRate, blockSize, error);

    if (instance == nullptr)
        return {};

    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<PluginHost> host (new PluginHost (std::move (instance), numInputs));

    // The layout is settled before prepare, so the plug-in is prepared with the channel counts it
    // will process. On failure the half-made host is destroyed here, which releases the plug-in.
    if (! host->applyBusLayout (error))
        return {};

    if (prepared)
        host->prepare (sampleRate, blockSize);

    return host;
}

PluginHost::PluginHost (std::unique_ptr<juce::AudioPluginInstance> instance, int numInputs)
    : plugin (std::move (instance)), inputChannels (numInputs)
{
}

// The editor goes first because a JUCE editor refers to its processor and must be deleted before
// it.
PluginHost::~PluginHost()
{
    closeEditor();
    plugin->releaseResources();
}

// Changes the first input and the first output bus and leaves further buses, such as a side chain,
// as the plug-in had them. A plug-in without an input bus is refused here.
bool PluginHost::applyBusLayout (juce::String& error)
{
    auto layout = plugin->getBusesLayout();

    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
    {
        error = "the plug-in has no main audio input or output";
        return false;
    }

    const auto input = inputChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    layout.inputBuses.getReference (0) = input;
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::stereo();

    // The channel counts are read back after the request, so an accepted layout that ends up with
    // other counts still fails.
    if (! plugin->setBusesLayout (layout)
        || plugin->getMainBusNumInputChannels() != inputChannels
        || plugin->getMainBusNumOutputChannels() != 2)
    {
        error = "the plug-in refuses a " + input.getDescription() + " input with a stereo output";
        return false;
    }

    return true;
}

//==============================================================================
juce::AudioProcessorParameter* PluginHost::parameter (int index) const
{
    // A JUCE Array returns a null pointer for an index out of range, which is what the null checks
    // in the methods below rely on.
    return plugin->getParameters()[index];
}

int PluginHost::numParameters() const
{
    return plugin->getParameters().size();
}

juce::String PluginHost::parameterName (int index) const
{
    auto* p = parameter (index);
    return p != nullptr ? p->getName (1024) : juce::String();
}

float PluginHost::value (int index) const
{
    auto* p = parameter (index);
    return p != nullptr ? p->getValue() : 0.0f;
}

void PluginHost::setValue (int index, float normalisedValue)
{
    // Values outside 0 to 1 are clamped, so 1.5 is sent as 1.
    if (auto* p = parameter (index))
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));
}

juce::String PluginHost::text (int index) const
{
    auto* p = parameter (index);
    return p != nullptr ? p->getCurrentValueAsText() : juce::String();
}

juce::String PluginHost::textForValue (int index, float normalisedValue) const
{
    auto* p = parameter (index);
    return p != nullptr ? p->getText (juce::jlimit (0.0f, 1.0f, normalisedValue), 1024) : juce::String();
}

float PluginHost::valueForText (int index, const juce::String& valueText) const
{
    auto* p = parameter (index);
    return p != nullptr ? p->getValueForText (valueText) : 0.0f;
}

float PluginHost::defaultValue (int index) const
{
    auto* p = parameter (index);
    return p != nullptr ? p->getDefaultValue() : 0.0f;
}

int PluginHost::numSteps (int index) const
{
    auto* p = parameter (index);
    return p != nullptr ? p->getNumSteps() : 0;
}

// Goes through the bypass parameter, whereas processBypassed calls the plug-in's bypassed
// processing directly and leaves the parameter alone.
bool PluginHost::setBypassed (bool shouldBeBypassed)
{
    auto* bypass = plugin->getBypassParameter();

    if (bypass == nullptr)
        return false;

    bypass->setValueNotifyingHost (shouldBeBypassed ? 1.0f : 0.0f);
    return true;
}

bool PluginHost::isBypassed() const
{
    auto* bypass = plugin->getBypassParameter();
    return bypass != nullptr && bypass->getValue() >= 0.5f;
}

//==============================================================================
void PluginHost::prepare (double sampleRate, int blockSize, int activations)
{
    // VST3 hosting reads the latency before activating the plug-in, which sets
    // it while activating: a second activation reports the latency for these settings.
    for (int activation = 0; activation < activations; ++activation)
    {
        // Each pass is a full release and prepare, with the rate and block size stored in the
        // processor before prepareToPlay runs.
        plugin->releaseResources();
        plugin->setRateAndBufferSizeDetails (sampleRate, blockSize);
        plugin->prepareToPlay (sampleRate, blockSize);
    }

    preparedRate = sampleRate;
    preparedBlockSize = blockSize;
}

int PluginHost::latency() const
{
    return plugin->getLatencySamples();
}

void PluginHost::process (juce::AudioBuffer<float>& buffer)
{
    jassert (buffer.getNumSamples() <= preparedBlockSize);
    // The plug-in may write MIDI output into this buffer; clearing it keeps one block's events
    // from becoming the next block's input.
    noMidi.clear();
    plugin->processBlock (buffer, noMidi);
}

void PluginHost::processBypassed (juce::AudioBuffer<float>& buffer)
{
    jassert (buffer.getNumSamples() <= preparedBlockSize);
    noMidi.clear();
    plugin->processBlockBypassed (buffer, noMidi);
}

//==============================================================================
juce::MemoryBlock PluginHost::saveState()
{
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    return state;
}

bool PluginHost::restoreState (const juce::MemoryBlock& state)
{
    // setStateInformation returns nothing, so unsuitable data has to be recognised beforehand. The
    // state must decode to XML with the expected root tag, or the plug-in stays untouched.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    if (xml == nullptr || ! xml->hasTagName (hostStateTag))
        return false;

    plugin->setStateInformation (state.getData(), (int) state.getSize());
    return true;
}

//==============================================================================
bool PluginHost::openEditor()
{
    if (pluginEditor != nullptr)
        return true;

    // The caller owns the editor that createEditorIfNeeded returns; a plug-in without an editor
    // gives null.
    pluginEditor.reset (plugin->createEditorIfNeeded());

    if (pluginEditor == nullptr)
        return false;

    editorWindow = std::make_unique<juce::DocumentWindow> (plugin->getName(), juce::Colours::black, 0);
    // Non-owned, because pluginEditor already owns the component and a second owner would delete
    // it twice. The true makes the window take the editor's size.
    editorWindow->setContentNonOwned (pluginEditor.get(), true);
    editorWindow->setTopLeftPosition (40, 40);
    editorWindow->setVisible (true);
    // Gives the new window a moment to handle its first events before its state is read.
    pumpMessages (50);
    return editorWindow->isOnDesktop();
}

// Detaches the editor, then destroys the window, then the editor, so the window never holds a
// deleted component. Calling it with nothing open does nothing.
void PluginHost::closeEditor()
{
    if (editorWindow != nullptr)
        editorWindow->clearContentComponent();

    editorWindow.reset();
    pluginEditor.reset();
}

void PluginHost::pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);

    // Dispatches at least once, even for 0 ms. The 1 ms sleep on an empty queue avoids spinning at
    // full load.
    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    while (juce::Time::getMillisecondCounter() < end);
}
}
