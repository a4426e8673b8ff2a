/*
 * Runs the plug-in in a test host, saves its state, reloads the instance, restores the state and
 * checks that bypass, parameter values and the mode come back. The reload sits between save and
 * restore, so a value that survives must have travelled through the saved bytes. Saving again
 * afterwards and comparing with the first state shows that a restore changes nothing the state
 * records. For bypass, helpers also unpack the component part from the hosted XML.
 */
#include "plugin/PluginFixture.h"

namespace
{
constexpr int quilletModeIndex = 2;
constexpr int lineRows = 70;

struct ValueCase
{
    int index;
    float value;
};

/** The processor component's own state inside a hosted state: the plug-in's bytes
    followed by the wrapper's private block. */
juce::MemoryBlock componentState (const juce::MemoryBlock& hosted)
{
    // Stays empty when the bytes hold no XML or no IComponent element, so a caller has to check
    // the size before reading from it.
    juce::MemoryBlock component;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize());

    if (xml != nullptr)
        if (const auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());

    return component;
}

bool endsWith (const juce::MemoryBlock& block, const char* text)
{
    const auto length = std::strlen (text);
    // The size test comes first because the subtraction would wrap around for a block shorter than
    // the text.
    return block.getSize() >= length
           && std::memcmp (static_cast<const char*> (block.getData()) + block.getSize() - length, text, length) == 0;
}
}

TEST_F (PluginTest, BypassedStateRestoresBypassedWithIdenticalBytes)
{
    const auto notBypassed = host().saveState();
    ASSERT_TRUE (host().setBypassed (true));
    processSilence (1);
    const auto saved = host().saveState();

    const auto component = componentState (saved);
    ASSERT_GT (component.getSize(), 4u);
    EXPECT_EQ (static_cast<const juce::uint8*> (component.getData())[0], 0x04) << "the plug-in's own bytes come first";
    EXPECT_TRUE (endsWith (component, "JUCEPrivateData"));
    EXPECT_NE (component, componentState (notBypassed)) << "the bypass is part of the saved bytes";

    // The new instance must start out not bypassed, or the check after the restore would prove
    // nothing.
    reload (defaultRate);
    ASSERT_FALSE (host().isBypassed());
    ASSERT_TRUE (host().restoreState (saved));

    EXPECT_TRUE (host().isBypassed());
    EXPECT_EQ (componentState (host().saveState()), component);
    EXPECT_EQ (host().saveState(), saved);
}

TEST_F (PluginTest, StateKeepsValuesSetThroughTheHost)
{
    const ValueCase cases[] = {
        { 0, 0.6f },                              // input level
        { 1, 0.25f },                             // output level
        { 3, 1.0f },                              // line 0 power amp on
        { 11, 0.25f },                            // line 0 microphone
        { 36, 2.0f / 9.0f },                      // line 0 reverb room
        { 71, 0.3f },                             // line 0 volume
        { lineRows + 72, 0.5f },                  // line 1 pan
        { lineRows + 18, 1.0f },                  // line 1 equaliser on
    };

    // The mode is switched and processed before the values are set, so whatever the switch does to
    // other rows cannot overwrite them.
    host().setValue (quilletModeIndex, 0.0f);
    processSilence (1);

    for (const auto& c : cases)
        host().setValue (c.index, c.value);

    processSilence (1);
    const auto saved = host().saveState();

    reload (defaultRate);
    ASSERT_TRUE (host().restoreState (saved));

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (host().value (c.index), c.value) << "index " << c.index;

    EXPECT_FLOAT_EQ (host().value (quilletModeIndex), 0.0f);
    EXPECT_EQ (host().saveState(), saved);
}

class StateModeHostingTest : public PluginTest,
                             public ::testing::WithParamInterface<float>
{
};

TEST_P (StateModeHostingTest, SavedModeComesBackIntoAnInstanceInTheOtherMode)
{
    const auto mode = GetParam();
    host().setValue (quilletModeIndex, mode);
    processSilence (1);
    const auto saved = host().saveState();

    reload (defaultRate);
    // Moves the new instance to the opposite mode, 0 for 1 and 1 for 0, so that the restore has to
    // switch it back.
    host().setValue (quilletModeIndex, 1.0f - mode);
    processSilence (1);
    ASSERT_FLOAT_EQ (host().value (quilletModeIndex), 1.0f - mode);

    ASSERT_TRUE (host().restoreState (saved));
    kestrin::host::PluginHost::pumpMessages (150);   // the mode's view switch is timed

    EXPECT_FLOAT_EQ (host().value (quilletModeIndex), mode);
    EXPECT_EQ (host().saveState(), saved);
    EXPECT_TRUE (allFinite (processSilence (4)));
}

INSTANTIATE_TEST_SUITE_P (Modes, StateModeHostingTest, ::testing::Values (1.0f, 0.0f),
                          [] (const auto& test) { return std::string (test.param == 1.0f ? "Quillet" : "Simulation"); });
