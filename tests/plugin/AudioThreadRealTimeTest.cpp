#include "plugin/AudioThreadCounters.h"
#include "plugin/PluginFixture.h"

#include <atomic>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr int blockSize = 128;
constexpr int quilletModeIndex = 2;
constexpr int line1 = 70;

/** A host index written every block and the two values it alternates between. */
struct AutomatedRow
{
    const char* name;
    int index;
    float first, second;
};

// Line 0's microphone and cabinet (handed on to the impulse thread), module rows of both
// lines (power amp, equaliser, compressor, reverb) and line 1's channel rows.
const AutomatedRow automatedRows[] = {
    { "microphone", 11, 0.0f, 0.5f },
    { "cabinet", 10, 0.0f, 0.001f },
    { "power amp volume", 5, 0.4f, 0.6f },
    { "power amp on", line1 + 3, 1.0f, 0.0f },
    { "equaliser on", 18, 1.0f, 0.0f },
    { "equaliser band frequency", 42, 0.3f, 0.5f },
    { "compressor on", line1 + 29, 1.0f, 0.0f },
    { "reverb on", 35, 1.0f, 0.0f },
    { "channel volume", line1 + 71, 0.6f, 0.8f },
    { "channel pan", line1 + 72, 0.2f, 0.7f },
};

/** A transport that plays: the plug-in's edit controller then leaves the processor's values
    to the blocks, as in a host's automation playback. */
class PlayingTransport : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo position;
        position.setIsPlaying (true);
        return position;
    }
};
}

/** The host's automation reaches the processor inside the wrapper's process call, on the
    audio thread (written off the message thread, the host hands it over with the block).
    Past the warm-up, a block whose rows change may allocate no more than a block without
    changes (the framework's wrapper allocates once a block of its own) and lock no more than
    a block whose input volume changes (the framework locks its listener lists for each
    change; the processor takes no lock for that row); nothing waits for a lock. */
TEST_F (PluginTest, HostAutomationOnTheAudioThreadNeitherAllocatesNorLocks)
{
    if (! kestrin::test::countersAvailable())
        GTEST_SKIP() << "a sanitizer owns the allocation and lock functions";

    reload (48000.0, blockSize, 2);
    host().setValue (quilletModeIndex, 0.0f);
    PlayingTransport transport;
    host().instance().setPlayHead (&transport);
    auto buffer = makeSine (220.0f, 0.3f, blockSize);

    // Writes the rows every block.
    const auto run = [&] (int numBlocks, const std::vector<AutomatedRow>& rows) {
        kestrin::test::AudioThreadCounts total;
        for (int block = 0; block < numBlocks; ++block)
        {
            for (const auto& row : rows)
                host().setValue (row.index, block % 2 == 0 ? row.first : row.second);

            kestrin::test::startCounting();
            host().process (buffer);
            total += kestrin::test::stopCounting();
        }
        return total;
    };

    const AutomatedRow inputVolume { "input volume", 0, 0.4f, 0.6f };
    struct Result
    {
        std::string name;
        kestrin::test::AudioThreadCounts counts, reference;
    };
    std::vector<Result> results;
    std::atomic<bool> done { false };

    const std::vector<AutomatedRow> everyRow (std::begin (automatedRows), std::end (automatedRows));

    std::thread audio ([&] {
        run (64, everyRow);
        const auto quiet = run (64, {});
        const auto oneChange = run (64, { inputVolume });

        for (const auto& row : automatedRows)
            results.push_back ({ row.name, run (64, { row }), oneChange });

        // The framework's share grows with the number of rows that change.
        auto reference = oneChange;
        reference.locks = quiet.locks + (long) everyRow.size() * (oneChange.locks - quiet.locks);
        results.push_back ({ "every row", run (64, everyRow), reference });
        done = true;
    });

    while (! done)
        kestrin::host::PluginHost::pumpMessages (5);
    audio.join();
    host().instance().setPlayHead (nullptr);

    for (const auto& [name, automated, reference] : results)
    {
        EXPECT_EQ (automated.allocations, reference.allocations) << name;
        EXPECT_EQ (automated.locks, reference.locks) << name;
        EXPECT_EQ (automated.blockedLocks, 0) << name;
    }
}

