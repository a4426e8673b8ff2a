/*
 * Loads the built bundle and checks what a host meets first: the parameter list, saving and
 * restoring state, the editor window and rendering. The plain tests use the instance the fixture
 * loads at its default setup, while the parameterised one reloads it at another rate, block size
 * and input count. The input is silence throughout, so finite output is the measure of a working
 * instance.
 */
#include "plugin/PluginFixture.h"

namespace kestrin::test
{
namespace
{
// The plug-in's own parameters take indexes 0 to 1402, so the wrapper's bypass is expected at
// index 1403.
constexpr int pluginParameterCount = 1403;

struct AudioSetup
{
    double sampleRate;
    int blockSize;
    int numInputs;
};

constexpr AudioSetup audioSetups[] = {
    { 44100.0, 512, 2 },
    { 48000.0, 64, 1 },
    { 96000.0, 1024, 2 },
    { 192000.0, 256, 1 },
};
}

TEST_F (PluginTest, ExposesItsParametersWithTheWrapperBypassLast)
{
    ASSERT_EQ (host().numParameters(), pluginParameterCount + 1);

    auto* bypass = host().instance().getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    EXPECT_EQ (host().instance().getParameters().getLast(), bypass);
    EXPECT_EQ (host().parameterName (pluginParameterCount), "Bypass");
}

TEST_F (PluginTest, StateRestoresIntoAFreshInstanceUnchanged)
{
    const auto saved = host().saveState();
    ASSERT_GT (saved.getSize(), 0u);

    reload (defaultRate);
    ASSERT_TRUE (host().restoreState (saved));
    EXPECT_EQ (host().saveState(), saved);
}

TEST_F (PluginTest, ForeignStateIsRefusedAndTheInstanceKeepsWorking)
{
    const auto before = host().saveState();
    // The size of 19 counts the text without its terminating zero.
    const juce::MemoryBlock foreign ("not a plug-in state", 19);

    EXPECT_FALSE (host().restoreState (foreign));
    EXPECT_EQ (host().saveState(), before);
    EXPECT_TRUE (allFinite (processSilence (4)));
}

TEST_F (PluginTest, OpensAndClosesItsEditorOnADisplay)
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "no display";

    ASSERT_TRUE (host().openEditor());
    // The size check below dereferences the editor, so a null one must end the test here.
    ASSERT_NE (host().editor(), nullptr);

    // A new object shows the Quillet view, and the test display is smaller than 1660 x 950,
    // so the window takes the half-scale Quillet size once the shell has made its view.
    const auto quilletHalfSize = [this] { return host().editor()->getWidth() == 1100 && host().editor()->getHeight() == 630; };
    // The view is made while messages are pumped, so the size is polled; after 100 pumps the check
    // below decides.
    for (int wait = 0; wait < 100 && ! quilletHalfSize(); ++wait)
        host::PluginHost::pumpMessages (20);
    EXPECT_TRUE (quilletHalfSize()) << host().editor()->getWidth() << " x " << host().editor()->getHeight();

    host().closeEditor();
    EXPECT_EQ (host().editor(), nullptr);
    EXPECT_TRUE (allFinite (processSilence (4)));
}

class PluginAudioSetupTest : public PluginTest,
                             public ::testing::WithParamInterface<AudioSetup>
{
};

TEST_P (PluginAudioSetupTest, SilenceGivesFiniteOutputProcessedAndBypassed)
{
    const auto setup = GetParam();
    reload (setup.sampleRate, setup.blockSize, setup.numInputs);
    EXPECT_GE (host().latency(), 0);
    EXPECT_TRUE (allFinite (processSilence (16)));

    // The buffer keeps two channels even when the setup has one input.
    juce::AudioBuffer<float> block (2, setup.blockSize);
    block.clear();
    host().processBypassed (block);
    EXPECT_TRUE (allFinite (block));
}

INSTANTIATE_TEST_SUITE_P (Setups, PluginAudioSetupTest, ::testing::ValuesIn (audioSetups));
}
