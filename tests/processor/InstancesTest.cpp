#include <gtest/gtest.h>

#include "library/LibraryRead.h"
#include "processor/KestrinProcess.h"
#include "support/AudioFixtures.h"
#include "support/TemporaryFolder.h"

namespace
{
int index (int line, int row)
{
    return 70 * line + row;
}

constexpr int rowEqGain1 = 21;

// Every test gets a new processor. It is a member and therefore complete when the constructor body
// switches the quillet mode off.
class InstancesTest : public testing::Test
{
protected:
    InstancesTest() { processor.setQuilletMode (false, false); }

    KestrinProcess processor;

    float value (int line, int row) { return processor.getParameter (index (line, row)); }
    void set (int line, int row, float v) { processor.setParameter (index (line, row), v); }
};
}

TEST_F (InstancesTest, ALineAddedAgainKeepsNothingOfItsEarlierCabinet)
{
    kestrin::test::letLibraryArrive();
    const kestrin::test::TemporaryFolder folder;
    const auto impulse = folder.file ("Earlier Room.wav");
    kestrin::test::writeImpulseWav (impulse);

    processor.setNumInstances (4, false);
    processor.loadInstanceCabinet (3, impulse.getFullPathName(), false);
    ASSERT_EQ (processor.getInstanceCabEntry (3).name, "Earlier Room");
    ASSERT_EQ (processor.getLineImpulseCount (3), 1);

    processor.setNumInstances (2, false);
    processor.setNumInstances (4, false);

    CabInfo first;
    ASSERT_TRUE (processor.getLibraryCabinet (0, first));
    EXPECT_EQ (processor.getLineImpulseCount (3), 0);
    EXPECT_EQ (processor.getInstanceCabEntry (3).name, first.name);
    EXPECT_TRUE (processor.getCabinetReference (3).endsWith (first.name + ".vlm")) << processor.getCabinetReference (3);
}

TEST_F (InstancesTest, ACabinetStillAwaitedFollowsPastesAndGivesWayToAReset)
{
    kestrin::test::letLibraryArrive();
    // Taken while the library is present, so that it names the real default to compare with after
    // the reset.
    const auto defaultReference = processor.getCabinetReference (0);
    CblListThread::getInstance()->stop();   // the library read has not finished yet
    const auto reference = kestrin::test::temporaryDataRoot().getChildFile ("Later 2x12.vlm").getFullPathName();

    // With the reader stopped nothing resolves this reference, so it stays pending through the
    // paste and the reset below.
    processor.loadInstanceCabinet (0, reference, true);
    ASSERT_EQ (processor.getCabinetReference (0), reference);

    processor.copyInstanceToClipboard (0);
    processor.pasteInstance (1);
    EXPECT_EQ (processor.getCabinetReference (1), reference) << "pasted";

    processor.resetInstancePair (0);
    EXPECT_EQ (processor.getCabinetReference (0), defaultReference) << "reset";
}

TEST_F (InstancesTest, LineCountIsClampedToOneAndTwenty)
{
    processor.setNumInstances (25, true);
    EXPECT_EQ (processor.getNumInstances(), 20);

    processor.setNumInstances (-3, true);
    EXPECT_EQ (processor.getNumInstances(), 1);
}

TEST_F (InstancesTest, AddedLinesStartAtTheirDefaultsSwitchedOff)
{
    set (2, rowPwAmpVolume, 0.8f);
    processor.setNumInstances (4, false);

    EXPECT_FLOAT_EQ (value (2, rowPwAmpVolume), 0.0f);
    EXPECT_FLOAT_EQ (value (2, rowChannelOnOff), 0.0f);
    EXPECT_FLOAT_EQ (value (3, rowChannelOnOff), 0.0f);
    EXPECT_FLOAT_EQ (value (2, rowChannelPan), 0.0f);
    EXPECT_FLOAT_EQ (value (3, rowChannelPan), 1.0f);
    EXPECT_FLOAT_EQ (value (3, rowChannelVol), 90.0f / 127.0f);
}

TEST_F (InstancesTest, ShrinkingAndGrowingAgainReinitialisesTheLines)
{
    processor.setNumInstances (4, false);
    set (3, rowChannelVol, 0.2f);
    processor.setNumInstances (2, false);
    processor.setNumInstances (4, false);
    EXPECT_FLOAT_EQ (value (3, rowChannelVol), 90.0f / 127.0f);
}

TEST_F (InstancesTest, ARowOfAnInactiveLineIsStoredAndResetWhenTheLineIsAdded)
{
    processor.setNumInstances (1, false);
    processor.setParameter (73, 1.0f);
    EXPECT_FLOAT_EQ (processor.getParameter (73), 1.0f);

    processor.setNumInstances (2, false);
    EXPECT_FLOAT_EQ (processor.getParameter (73), 0.0f);
}

TEST_F (InstancesTest, CopyKeepingLevelAndPanCopiesEverythingElse)
{
    set (0, rowChannelSolo, 1.0f);
    set (0, rowChannelVol, 0.1f);
    set (0, rowEqGain1, 0.9f);

    processor.copyInstance (0, 1, true);
    EXPECT_FLOAT_EQ (value (1, rowChannelSolo), 1.0f);
    EXPECT_FLOAT_EQ (value (1, rowEqGain1), 0.9f);
    EXPECT_FLOAT_EQ (value (1, rowChannelVol), 90.0f / 127.0f);
    EXPECT_FLOAT_EQ (value (1, rowChannelPan), 1.0f);
}

TEST_F (InstancesTest, SyncingAPairCopiesFromTheNamedLineOrTheEvenOne)
{
    processor.setPairLinked (0, true);

    set (1, rowEqGain1, 0.25f);
    processor.syncLinkedPair (0, 1);
    EXPECT_FLOAT_EQ (value (0, rowEqGain1), 0.25f);

    processor.applyParameter (index (0, rowEqGain1), 0.75f);
    processor.syncLinkedPair (0, 5);
    EXPECT_FLOAT_EQ (value (1, rowEqGain1), 0.75f);
}

TEST_F (InstancesTest, ALinkedPairSharesEverythingButTheMixerRows)
{
    processor.setPairLinked (0, true);
    set (0, rowEqGain1, 0.6f);
    set (0, rowChannelVol, 0.3f);

    EXPECT_FLOAT_EQ (value (1, rowEqGain1), 0.6f);
    EXPECT_FLOAT_EQ (value (1, rowChannelVol), 90.0f / 127.0f);
}

TEST_F (InstancesTest, LinkedPowerAmpsFollowTheChangedLine)
{
    processor.setNumInstances (3, false);
    processor.setPowerAmpLinked (true, false);
    set (1, rowPwAmpVolume, 0.4f);

    for (int line = 0; line < 3; ++line)
        EXPECT_FLOAT_EQ (value (line, rowPwAmpVolume), 0.4f) << "line " << line;
}

TEST_F (InstancesTest, LinkingThePowerAmpsResendsTheCurrentLine)
{
    processor.setNumInstances (3, false);
    processor.applyParameter (index (0, rowPwAmpModel), 0.125f);
    processor.setPowerAmpLinked (true, true);

    for (int line = 0; line < 3; ++line)
        EXPECT_FLOAT_EQ (value (line, rowPwAmpModel), 0.125f) << "line " << line;
}

TEST_F (InstancesTest, PasteBeforeAnyCopyDoesNothing)
{
    set (1, rowEqGain1, 0.8f);
    processor.pasteInstance (1);
    EXPECT_FLOAT_EQ (value (1, rowEqGain1), 0.8f);

    processor.copyInstanceToClipboard (0);
    processor.pasteInstance (1);
    EXPECT_FLOAT_EQ (value (1, rowEqGain1), 0.5f);
    EXPECT_FLOAT_EQ (value (1, rowChannelPan), 0.0f) << "the pan comes from the clipboard too";
}

TEST_F (InstancesTest, OutOfRangeLinesAndPairsAreIgnored)
{
    // Valid lines are 0 to 19 and valid pairs 0 to 9, so 20, 21, pair 10 and the negative numbers
    // all have to leave the processor unchanged.
    processor.copyInstance (0, 20, false);
    processor.copyInstance (-1, 0, false);
    processor.copyInstanceToClipboard (21);
    processor.setPairLinked (10, true);
    processor.resetInstancePair (-1);
    EXPECT_FALSE (processor.isPairLinked (10));
    EXPECT_FLOAT_EQ (value (0, rowChannelPan), 0.0f);
}

TEST_F (InstancesTest, ResettingAPairRestoresDefaultsAndPans)
{
    set (0, rowEqGain1, 0.9f);
    set (1, rowChannelPan, 0.5f);
    processor.resetInstancePair (0);

    EXPECT_FLOAT_EQ (value (0, rowEqGain1), 0.5f);
    EXPECT_FLOAT_EQ (value (1, rowChannelPan), 1.0f);
}

TEST_F (InstancesTest, SharedInputLineIsTheFirstOnLineWithItsPowerAmpOff)
{
    processor.setNumInstances (4, false);
    set (2, rowChannelOnOff, 1.0f);
    set (0, rowPwAmpOnOff, 1.0f);
    set (2, rowPwAmpOnOff, 1.0f);
    processor.updateSharedInputLines();
    EXPECT_EQ (processor.getSharedInputLine (0), 0);

    set (2, rowPwAmpOnOff, 0.0f);
    processor.updateSharedInputLines();
    EXPECT_EQ (processor.getSharedInputLine (0), 2);
    // The argument selects the side: 0 looks at the even lines, 1 at the odd ones.
    EXPECT_EQ (processor.getSharedInputLine (1), 1);
}
