/*
 * Checks how ImpulseComputation loads cabinet data from disk and from memory, whole or damaged.
 * Each table case first loads a good baseline, then its own bytes into the same object, and reads
 * a known spike in every slot and term to tell new, zeroed and retained data apart. Separate tests
 * cover an oversized header length and a file that does not exist. The expected results are 0 for
 * success, 2 for a file that cannot be opened and 3 for refused or damaged data.
 */
#include "dsp/ImpulseComputation.h"
#include "dsp/ImpulseFixtures.h"

#include <gtest/gtest.h>

using namespace impulse_fixtures;

namespace
{
enum class Expect { newData, zeroed, oldData };

struct CabinetCase
{
    const char* label;
    CabinetFileSpec spec;
    bool inMemory;
    int result;
    int zeroSlot;         // slot whose terms from zeroFromTerm on are zeroed; -1: none; -2: every slot
    int zeroFromTerm;
    bool keepsOldData;    // nothing read: the baseline data stays
};

// For the disk route the cabinet holds only a path, so the caller's temporary folder must outlive
// the load.
CabInfo cabinetFor (const juce::MemoryBlock& bytes, bool inMemory, const juce::File& file)
{
    CabInfo cabinet;
    cabinet.name = "Fixture";
    cabinet.kind = 0;
    if (inMemory)
    {
        cabinet.dataInMemory = true;
        cabinet.dataBytes = bytes;
    }
    else
    {
        file.replaceWithData (bytes.getData(), bytes.getSize());
        cabinet.dataFile = file.getFullPathName();
    }
    return cabinet;
}

int load (ImpulseComputation& computation, const CabInfo& cabinet)
{
    ImpulseSettings settings;
    settings.cabinet = cabinet;
    return computation.loadImpulseSource (settings, 96000, [] { return false; });
}

// Retained data takes precedence over the slot fields. For a bad check of term 1, the named slot
// expects term 0 new and terms 1 and 2 zeroed, while all other slots expect new data. A zeroSlot
// of -1 matches nothing, as slots count from 0.
Expect expectedFor (const CabinetCase& c, int slot, int term)
{
    if (c.keepsOldData)
        return Expect::oldData;
    const bool slotHit = c.zeroSlot == -2 || c.zeroSlot == slot;
    return slotHit && term >= c.zeroFromTerm ? Expect::zeroed : Expect::newData;
}

class CabinetDataFiles : public testing::TestWithParam<CabinetCase>
{
};

TEST_P (CabinetDataFiles, LoadsChecksAndZeroesAsTheTableSays)
{
    const auto& c = GetParam();
    TempFolder folder;
    ImpulseComputation computation;

    // An assertion, because the cases that keep old data mean nothing unless this baseline is in
    // place.
    ASSERT_EQ (load (computation, cabinetFor (makeCabinetData ({}), false, folder.file ("base.vlm"))), 0);

    const auto bytes = makeCabinetData (c.spec);
    EXPECT_EQ (load (computation, cabinetFor (bytes, c.inMemory, folder.file ("case.vlm"))), c.result);

    for (int term = 0; term < cabinet::numTerms; ++term)
    {
        for (int slot = 0; slot < cabinet::numSlots; ++slot)
        {
            const auto& samples = computation.getTermData (term).measured[static_cast<size_t> (slot)];
            const auto expect = expectedFor (c, slot, term);
            // Baseline spikes have scale 1 and the table's cases scale 2, so data left over from
            // the first load cannot pass for newly read data.
            const float scale = expect == Expect::oldData ? 1.0f : c.spec.spikeScale;
            const float wanted = expect == Expect::zeroed ? 0.0f : spikeValue (slot, term, scale);
            ASSERT_NEAR (samples[static_cast<size_t> (spikeIndex (slot))], wanted, 2.0e-7f)
                << c.label << " slot " << slot << " term " << term;
            // The fixture follows each spike with its negative, which checks sign and position
            // together.
            ASSERT_NEAR (samples[static_cast<size_t> (spikeIndex (slot) + 1)], -wanted, 2.0e-7f);
        }
    }
}

// The two schemes differ in how far damage reaches: with the first block bad, per-block checks
// cost slot 0 alone, but running sums cost every slot. A wrong length, even by one byte either
// way, is refused before any data is replaced, so those rows expect the baseline.
INSTANTIATE_TEST_SUITE_P (Table, CabinetDataFiles, testing::Values (
    CabinetCase { "no header, per-block checks", { 0, CheckScheme::perBlock, -1, 0, 2.0f }, false, 0, -1, 0, false },
    CabinetCase { "216-byte header, running sums", { 216, CheckScheme::running, -1, 0, 2.0f }, false, 0, -1, 0, false },
    CabinetCase { "in memory, running sums", { 216, CheckScheme::running, -1, 0, 2.0f }, true, 0, -1, 0, false },
    CabinetCase { "bad check of term 0", { 216, CheckScheme::perBlock, cabinet::blockIndex (2, 1, 3, 0), 0, 2.0f }, false, 3,
                  cabinet::slotIndex (2, 1, 3), 0, false },
    CabinetCase { "bad check of term 1", { 216, CheckScheme::perBlock, cabinet::blockIndex (2, 1, 3, 1), 0, 2.0f }, false, 3,
                  cabinet::slotIndex (2, 1, 3), 1, false },
    CabinetCase { "bad check of term 2", { 216, CheckScheme::perBlock, cabinet::blockIndex (2, 1, 3, 2), 0, 2.0f }, true, 3,
                  cabinet::slotIndex (2, 1, 3), 2, false },
    CabinetCase { "first block bad, per-block checks", { 0, CheckScheme::perBlock, 0, 0, 2.0f }, false, 3, 0, 0, false },
    CabinetCase { "first block bad, running sums", { 0, CheckScheme::running, 0, 0, 2.0f }, false, 3, -2, 0, false },
    CabinetCase { "one byte long", { 216, CheckScheme::perBlock, -1, 1, 2.0f }, false, 3, -1, 0, true },
    CabinetCase { "one byte short", { 216, CheckScheme::perBlock, -1, -1, 2.0f }, false, 3, -1, 0, true },
    CabinetCase { "one byte short in memory", { 216, CheckScheme::perBlock, -1, -1, 2.0f }, true, 3, -1, 0, true },
    CabinetCase { "truncated", { 216, CheckScheme::perBlock, -1, -cabinet::bodySize / 2, 2.0f }, false, 3, -1, 0, true }));

TEST (CabinetDataFiles, HugeHeaderLengthIsRefusedInMemoryAndOnDisk)
{
    TempFolder folder;
    auto bytes = makeCabinetData ({});
    auto* raw = static_cast<juce::uint8*> (bytes.getData());
    // Four 0xff bytes read as the same value in either byte order: the largest unsigned number, or
    // -1 if signed.
    for (int i = 0; i < 4; ++i)
        raw[i] = 0xff;

    for (const bool inMemory : { true, false })
    {
        // A new object for each pass, so the zero expected below cannot be disturbed by the pass
        // before.
        ImpulseComputation computation;
        EXPECT_EQ (load (computation, cabinetFor (bytes, inMemory, folder.file ("huge.vlm"))), 3);
        EXPECT_EQ (computation.getTermData (0).measured[0][static_cast<size_t> (spikeIndex (0))], 0.0f);
    }
}

TEST (CabinetDataFiles, FileThatCannotBeOpenedGivesTwo)
{
    TempFolder folder;
    ImpulseComputation computation;
    CabInfo cabinet;
    cabinet.name = "Gone";
    // The folder exists but the file is never written, so opening it fails; that must stay
    // distinct from the 3 given for bad contents.
    cabinet.dataFile = folder.file ("gone.vlm").getFullPathName();
    EXPECT_EQ (load (computation, cabinet), 2);
}
} // namespace
