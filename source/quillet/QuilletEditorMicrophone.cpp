// The Quillet strips' microphone display: the microphone box from the line's records, the
// microphone picture and its name, and the timer's pull of a cabinet the box does not show.
#include "quillet/QuilletEditor.h"

#include "foundation/RowMapping.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/SubMenuComboBox.h"
#include "library/CabListEntry.h"
#include "processor/KestrinProcess.h"

namespace
{
constexpr int numMicrophoneSlots = 8;
constexpr int noCabinetNumber = 1000;   // row 10 at the top of its range names no cabinet
constexpr int tooltipNameLength = 13;
}

int QuilletEditor::microphonePictureIndex (int type) noexcept
{
    return juce::jlimit (0, 3, type);
}

void QuilletEditor::rebuildMicBox (int s)
{
    if (! mProcessor->getInstanceCabEntry (s).isCabinet)
        return;

    auto* box = mMicBox[s];
    box->clear (juce::dontSendNotification);

    for (int slot = 0; slot < numMicrophoneSlots; ++slot)
    {
        const auto name = mProcessor->getMicRecord (s, slot).name;

        if (name.isNotEmpty())
            box->addItem (name, slot + 1);
    }

    // The slot the processor plays, so the box and the line never disagree.
    const auto slot = microphoneSlotForValue (getStripParameter (s, 11));
    box->setSelectedId (slot + 1, juce::dontSendNotification);
    showMicrophone (s, slot);
    repaint();
}

bool QuilletEditor::refreshMicBox (int s)
{
    const auto entry = mProcessor->getInstanceCabEntry (s);

    if (! entry.isCabinet || entry.name.isEmpty())
        return false;

    rebuildMicBox (s);
    return true;
}

void QuilletEditor::showMicrophone (int s, int index)
{
    const auto record = mProcessor->getMicRecord (s, juce::jlimit (0, numMicrophoneSlots - 1, index));
    mMicHoverLabel[s]->setText (record.name, juce::dontSendNotification);
    mMicImage[s]->setVisible (true);
    mMicImage[s]->setImage (mMicImages[microphonePictureIndex (record.type)]);
    placeMicImage (s);   // its bounds follow the picture's size
}

void QuilletEditor::showMicControls (int s)
{
    for (auto* c : { (juce::Component*) mMicBox[s], (juce::Component*) mMicImage[s], (juce::Component*) mArrowButtons[s][4],
                     (juce::Component*) mArrowButtons[s][5] })
        c->setVisible (true);
}

void QuilletEditor::pullCabinetDisplay (int s)
{
    // Rows 10 and 59 follow a user's choice only: an impulse entry left alone sends nothing.
    // A cabinet without a name never matches the box's text, so it is not refreshed on every tick.
    const auto entry = mProcessor->getInstanceCabEntry (s);
    auto* box = mCabBox[s];

    if (! box->isPopupShown() && entry.name.isNotEmpty() && box->getText() != entry.name && box->getNumItems() > 0
        && entry.isCabinet && entry.location == 0)
    {
        refreshCabinetState (s);
        followCabinetBox (s);

        // After the refresh, which shows the microphone controls of every cabinet on this computer.
        const auto noCabinet = cabinetNumberForValue (getStripParameter (s, 10)) == noCabinetNumber;

        for (auto* c : { (juce::Component*) mMicBox[s], (juce::Component*) mArrowButtons[s][4], (juce::Component*) mArrowButtons[s][5] })
            c->setVisible (! noCabinet);

        if (! noCabinet)
            for (auto* arrow : { mArrowButtons[s][2], mArrowButtons[s][3] })
                arrow->setTooltip ({});

        repaint();
    }

    box->setTooltip (entry.name.length() >= tooltipNameLength ? entry.name : juce::String());

    // A cabinet that loads while the view is open (a preset, a restored project, another
    // strip's line) brings microphones of its own.
    if (entry.isCabinet && ! micBoxShowsRecords (s))
        refreshMicBox (s);
}

bool QuilletEditor::micBoxShowsRecords (int s) const
{
    const auto* box = mMicBox[s];
    int item = 0;

    for (int slot = 0; slot < numMicrophoneSlots; ++slot)
    {
        const auto name = mProcessor->getMicRecord (s, slot).name;

        if (name.isNotEmpty() && (item >= box->getNumItems() || box->getItemText (item++) != name))
            return false;
    }

    return item == box->getNumItems();
}
