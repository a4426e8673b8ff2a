// The Quillet strips' microphone display on the built-in cabinets: the microphone box from the
// line's records on the slot the processor plays, the pictures of out-of-range types, and the
// timer's pull of a cabinet that the cabinet box does not show yet.

#include "QuilletTestSupport.h"

#include "foundation/RowMapping.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/SubMenuComboBox.h"
#include "library/CabInfo.h"
#include "library/FactoryCabInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>

using namespace kestrin::test;

namespace
{
CabListEntry filteredEntry (KestrinProcess& processor, int index)
{
    auto lists = processor.getFilterThread().getLockedLists();
    return lists.filteredEntries->getReference (index);
}

int filteredCount (KestrinProcess& processor)
{
    auto lists = processor.getFilterThread().getLockedLists();
    return lists.filteredEntries->size();
}

bool showsPicture (const juce::ImageComponent& c, const juce::Image& picture)
{
    return c.getImage() == picture;
}
}

TEST (QuilletMicrophone, TheBoxHoldsTheLinesMicrophonesOnTheSlotTheProcessorPlays)
{
    QuilletHarness view;
    auto& e = *view.editor;
    auto& p = *view.processor;
    settleFilter (p);
    ASSERT_GE (filteredCount (p), 2);

    // 0.2 is slot 1 for the processor; rounding v x 8 would have shown slot 2.
    for (int s = 0; s < 2; ++s)
        for (const auto v : { 0.0f, 0.2f, 0.625f, 1.0f })
        {
            SCOPED_TRACE (juce::String (s) + " " + juce::String (v));
            const auto row11 = QuilletEditor::hostIndex (s, 11);
            p.setParameterFromHost (row11, v);
            e.selectCabinetIndex (s, e.mCabIndex[s] == 0 ? 1 : 0);

            auto* box = e.mMicBox[s];
            ASSERT_EQ (box->getNumItems(), 8);

            for (int slot = 0; slot < 8; ++slot)
            {
                EXPECT_EQ (box->getItemId (slot), slot + 1);
                EXPECT_EQ (box->getItemText (slot), p.getMicRecord (s, slot).name);
            }

            const auto slot = microphoneSlotForValue (v);
            const auto record = p.getMicRecord (s, slot);
            EXPECT_EQ (box->getSelectedId(), slot + 1);
            EXPECT_EQ (box->getText(), p.getParameterText (row11));
            EXPECT_EQ (e.mMicHoverLabel[s]->getText(), record.name);
            EXPECT_TRUE (e.mMicImage[s]->isVisible());
            EXPECT_TRUE (showsPicture (*e.mMicImage[s], e.mMicImages[QuilletEditor::microphonePictureIndex (record.type)]));

            // The timer reads the row the same way: it neither moves the box nor writes.
            view.host.clear();
            view.tick (3);
            EXPECT_EQ (box->getSelectedId(), slot + 1);
            EXPECT_EQ (view.host.count ('v', row11), 0);
        }

    // A choice in the box writes row 11 and shows that microphone; the current one writes nothing.
    auto* box = e.mMicBox[1];
    view.host.clear();
    box->setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (view.value (QuilletEditor::hostIndex (1, 11)), 0.25f);
    EXPECT_EQ (e.mMicHoverLabel[1]->getText(), p.getMicRecord (1, 2).name);
    EXPECT_EQ (e.mFlycaseMicLabel[1][2]->getText(), p.getMicRecord (1, 2).name);
    view.host.clear();
    e.comboBoxChanged (box);
    EXPECT_TRUE (view.host.events.empty());
}

TEST (QuilletMicrophone, PictureTypesOutsideTheirRangeShowTheNearestPicture)
{
    QuilletHarness view;
    auto& e = *view.editor;
    auto& p = *view.processor;
    settleFilter (p);
    e.selectCabinetIndex (0, 0);

    // The line reports a cabinet whose microphones carry types beyond the four pictures.
    CabInfo cabinet;
    ASSERT_TRUE (p.getLibraryCabinet (filteredEntry (p, 0).libraryIndex, cabinet));
    const int types[8] = { 0, 1, 2, 3, 4, 200, 255, 2 };

    for (int m = 0; m < 8; ++m)
        cabinet.header[(size_t) (factory_header::microphoneTypeOffset + m)] = (juce::uint8) types[m];

    p.cabinetLoaded (0, cabinet);
    dispatchPendingMessages();

    for (int m = 0; m < 8; ++m)
    {
        SCOPED_TRACE (m);
        const auto expected = juce::jmin (types[m], 3);
        p.setParameterFromHost (QuilletEditor::hostIndex (0, 11), (float) m * 0.125f);
        view.tick();

        ASSERT_EQ (e.mMicBox[0]->getSelectedId(), m + 1);
        EXPECT_TRUE (showsPicture (*e.mMicImage[0], e.mMicImages[expected])) << "strip";
        EXPECT_TRUE (showsPicture (*e.mFlycaseMicImage[0][2], e.mMicRowImages[expected])) << "list centre";
        EXPECT_TRUE (showsPicture (*e.mFlycaseMicImage[0][3], e.mMicRowImages[juce::jmin (types[(m + 1) % 8], 3)])) << "list below";
    }

    // A cabinet file holds no negative type (its bytes are unsigned); a record without one shows picture 0.
    struct Case
    {
        int type, picture;
    };

    for (const auto c : { Case { INT_MIN, 0 }, Case { -1, 0 }, Case { 0, 0 }, Case { 3, 3 }, Case { 4, 3 }, Case { INT_MAX, 3 } })
        EXPECT_EQ (QuilletEditor::microphonePictureIndex (c.type), c.picture) << c.type;
}

TEST (QuilletMicrophone, TheTimerHidesTheMicrophoneControlsWhileRowTenNamesNoCabinet)
{
    QuilletHarness view;
    auto& e = *view.editor;
    auto& p = *view.processor;
    settleFilter (p);
    ASSERT_GE (filteredCount (p), 2);
    e.selectCabinetIndex (0, 0);
    dispatchPendingMessages();

    const auto micControls = [&]
    {
        return std::vector<juce::Component*> { e.mMicBox[0], e.mArrowButtons[0][4], e.mArrowButtons[0][5] };
    };

    // Row 10 at the top of its range, with an entry that the box does not show yet.
    p.setParameterFromHost (10, 1.0f);
    dispatchPendingMessages();
    const auto second = filteredEntry (p, 1);
    p.setInstanceCabEntry (second, 0);
    view.host.clear();
    view.tick();

    for (auto* c : micControls())
        EXPECT_FALSE (c->isVisible()) << c->getName();

    EXPECT_EQ (e.mCabBox[0]->getText(), second.name);
    EXPECT_EQ (e.mCabHoverLabel[0]->getText(), second.name);

    // The host names another cabinet: the strip shows it with its microphones.
    e.mArrowButtons[0][2]->setTooltip ("previous");
    const auto first = filteredEntry (p, 0);
    p.setParameterFromHost (10, (float) first.libraryIndex * 0.001f);
    ASSERT_EQ (p.getInstanceCabEntry (0).name, first.name);
    view.host.clear();
    view.tick();

    for (auto* c : micControls())
        EXPECT_TRUE (c->isVisible()) << c->getName();

    EXPECT_EQ (e.mCabBox[0]->getText(), first.name);
    EXPECT_TRUE (e.mArrowButtons[0][2]->getTooltip().isEmpty());
    EXPECT_EQ (e.mMicBox[0]->getItemText (0), p.getMicRecord (0, 0).name);
    EXPECT_EQ (view.host.count ('v', 10), 0);
    EXPECT_EQ (view.host.count ('v', 59), 0);
}

TEST (QuilletMicrophone, TheCabinetBoxTakesTheNameAsTooltipFromThirteenCharacters)
{
    QuilletHarness view;
    auto& e = *view.editor;
    auto& p = *view.processor;
    settleFilter (p);
    e.selectCabinetIndex (1, 0);

    for (const auto* name : { "Twelve chars", "Thirteen char", "Marbelle 4x12 Closed" })
    {
        SCOPED_TRACE (name);
        auto entry = filteredEntry (p, 0);
        entry.name = name;
        p.setInstanceCabEntry (entry, 1);
        view.tick();
        EXPECT_EQ (e.mCabBox[1]->getText(), name);
        EXPECT_EQ (e.mCabBox[1]->getTooltip(), juce::String (name).length() >= 13 ? juce::String (name) : juce::String());
    }
}

TEST (QuilletMicrophone, AnImpulseEntryLeftAloneSendsNoParameterEvent)
{
    QuilletHarness view;
    auto& e = *view.editor;
    auto& p = *view.processor;
    settleFilter (p);
    // A cabinet other than number 0, so that a write of 0 would show.
    auto chosen = 0;

    while (chosen + 1 < filteredCount (p) && filteredEntry (p, chosen).libraryIndex == 0)
        ++chosen;

    e.selectCabinetIndex (0, chosen);
    e.selectCabinetIndex (1, chosen);
    ASSERT_GT (view.value (10), 0.0f);

    CabListEntry impulse;
    impulse.valid = true;
    impulse.name = "W: room";
    impulse.type = 2;
    impulse.location = 0;
    impulse.path = "/nowhere/room.wav";

    for (int s = 0; s < 2; ++s)
        p.setInstanceCabEntry (impulse, s);

    view.host.clear();
    view.tick (30);
    EXPECT_TRUE (view.host.events.empty());
    EXPECT_GT (view.value (10), 0.0f);
}

// A cabinet that loads on a line while the view is open, the current line or not, shows its
// own microphones on the next tick.
TEST (QuilletMicrophone, ACabinetLoadedWhileTheViewIsOpenShowsItsMicrophones)
{
    QuilletHarness view;
    auto& e = *view.editor;
    auto& p = *view.processor;
    settleFilter (p);
    e.selectCabinetIndex (1, 0);
    view.tick();

    CabInfo cabinet;
    ASSERT_TRUE (p.getLibraryCabinet (filteredEntry (p, 0).libraryIndex, cabinet));
    const char* const names[] = { "Tube A", "Tube B" };

    for (int m = 0; m < 8; ++m)
    {
        auto* field = cabinet.header.data() + factory_header::microphoneNameOffset + factory_header::microphoneNameLength * m;
        std::fill_n (field, factory_header::microphoneNameLength, (juce::uint8) 0);
        if (m < 2)
            std::copy_n (names[m], std::strlen (names[m]), field);
    }

    ASSERT_NE (p.getCurrentInstance(), 1);
    p.cabinetLoaded (1, cabinet);
    dispatchPendingMessages();
    view.tick();

    auto& box = *e.mMicBox[1];
    ASSERT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getItemText (0), "Tube A");
    EXPECT_EQ (box.getItemText (1), "Tube B");
    EXPECT_TRUE (e.micBoxShowsRecords (0) && e.micBoxShowsRecords (1));
}
