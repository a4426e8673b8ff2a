/*
 * Keeps the cabinet and microphone part of the editor in step with the cabinet entry the processor
 * holds for the current instance. A selection is stored in the processor first, then written as
 * the cabinet parameter, and after that the labels, pictures and menu are refreshed by reading the
 * entry back. Library cabinets bring up the microphone controls and pictures from the cabinet
 * folder, while user impulses cover them. Picture lookups end in a default image, so a missing
 * file still leaves something to show. The entry lists come from the filter thread.
 */
#include "editor/KestrinEditor.h"

#include "editor/CabinetPictureFile.h"
#include "editor/PanelPictures.h"
#include "dsp/KestrinSimulationHP.h"
#include "foundation/DefinitionTables.h"
#include "foundation/RowMapping.h"
#include "foundation/SharedGlobals.h"
#include "foundation/SyncEventHandler.h"
#include "gui/ComboBoxText.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinHideComponent.h"
#include "gui/KestrinTextLabel.h"
#include "gui/MicPositionerPictures.h"
#include "library/DefaultCabinetPicture.h"
#include "library/FilterThread.h"
#include "library/UsersInfo.h"
#include "processor/KestrinProcess.h"

namespace
{
/** A picture of the cabinet folder (see CabinetPictureFile). */
juce::Image readCabinetPicture (const juce::String& name, char letter, bool& found)
{
    const auto picture = readCabinetPictureFile (juce::File (gPluginCabinetsFolder.get()), name, letter);
    found = picture.found;
    return picture.image;
}

int clampMicType (int type)
{
    return juce::jlimit (0, 3, type);
}
}

//==============================================================================
CabListEntry KestrinEditor::currentEntry() const
{
    return mProcessor->getInstanceCabEntry (mCurrentInstance >= maxInstances ? 0 : mCurrentInstance);
}

// True once the line has a simulation, its cabinet is not marked missing and no impulse is still
// being computed. updateCurrentCabinet relies on this before it fetches the impulse curve. The
// null test has to come first because isImpulseComputing is called through the same pointer.
bool KestrinEditor::lineHasImpulse() const
{
    const int line = mCurrentInstance >= maxInstances ? 0 : mCurrentInstance;
    const auto& simulation = mProcessor->mModules[(size_t) line].simulation;
    return simulation != nullptr && ! mProcessor->mCabinetMissing[(size_t) line].load() && ! simulation->isImpulseComputing();
}

void KestrinEditor::setCabinetTooltips (const juce::String& name, bool withLabel)
{
    // Names of up to 12 characters get an empty tooltip, which also clears the previous one; from
    // 13 characters the full name is shown.
    const auto tooltip = name.length() < 13 ? juce::String() : name;
    if (withLabel)
        mCabNameLabel->setTooltip (tooltip);
    mCabMenuImage->setTooltip (tooltip);
    mArrowButtons[2]->setTooltip (tooltip);
    mArrowButtons[3]->setTooltip (tooltip);
    mCabBox->setTooltip (tooltip);
}

//==============================================================================
void KestrinEditor::selectCabinetEntry (CabListEntry entry)
{
    // The flag stays set for the whole change and is cleared at the end, once the display and the
    // menu have been updated.
    mLoadingCabinet = true;
    // The entry goes in before the display is updated, because the display code reads it back
    // through currentEntry and not from the parameter.
    mProcessor->setInstanceCabEntry (entry, mCurrentInstance);
    const bool linked = mProcessor->isPairLinked (mCurrentInstance / 2);

    if (linked)
        mProcessor->setInstanceCabEntry (mProcessor->getInstanceCabEntry (mCurrentInstance), partnerInstance());

    if (! entry.isCabinet)
    {
        setCabinetDetailsVisible (false);
        const juce::File file (entry.path);
        // Registering the file yields an index that the parameter carries in thousandths: index 12
        // is written as 0.012.
        const int index = mProcessor->addUserImpulse (mCurrentInstance, file);

        // The link mirrors row 10 to the partner, which reads it from its own impulses.
        if (linked)
            mProcessor->addUserImpulse (partnerInstance(), file);

        setParameterValue (rowMikingCabinet, (float) index * 0.001f, -1);
    }
    else if (getParameterValue (rowMikingCabinet) != (float) entry.libraryIndex * 0.001f)
    {
        // Reached when the scaled index differs from the current value, so picking the same
        // cabinet again sends no change to the host.
        setParameterValue (rowMikingCabinet, (float) entry.libraryIndex * 0.001f, -1);
    }

    updateCabinetDisplay();
    buildCabinetMenu();
    mLoadingCabinet = false;
}

void KestrinEditor::updateCabinetDisplay()
{
    // selectCabinetByIndex still holds its own lists handle when it gets here through
    // selectCabinetEntry, so getLockedLists has to tolerate nested calls on one thread.
    auto lists = mFilterThread->getLockedLists();
    mSearchLabel->setText (juce::String (lists.filteredEntries->size()) + " available items", juce::dontSendNotification);

    const auto entry = currentEntry();

    if (! entry.valid)
    {
        mCabNameLabel->setText ("Initialising...", juce::dontSendNotification);
        mCabTypeSizeLabel->setText ({}, juce::dontSendNotification);
        mFavouriteButton->setVisible (false);
        mCabMenuImage->setImage ({});
        mCabMenuImage->setVisible (false);
        mCabBox->setVisible (false);
        mArrowButtons[2]->setVisible (false);
        mArrowButtons[3]->setVisible (false);
        updateCabinetOverlay();
        return;
    }

    mCabMenuImage->setVisible (true);
    mFavouriteButton->setVisible (true);
    mFavouriteButton->setToggleState (entry.favourite, juce::dontSendNotification);
    mFavouriteButton->setTooltip (entry.favourite ? "Remove from favorites" : "Add to favorites");

    setTextWithoutSelection (*mCabBox, entry.name);
    mCabNameLabel->setText (entry.name, juce::dontSendNotification);
    setCabinetTooltips (entry.name, true);

    // Types 0 and 1 are followed by the size text, so type 1 with "4x10" reads "Bass 4x10".
    switch (entry.type)
    {
        case 0:  mCabTypeSizeLabel->setText ("Guitar " + entry.sizeText, juce::dontSendNotification); break;
        case 1:  mCabTypeSizeLabel->setText ("Bass " + entry.sizeText, juce::dontSendNotification); break;
        case 2:  mCabTypeSizeLabel->setText ("User ", juce::dontSendNotification); break;
        default: mCabTypeSizeLabel->setText ({}, juce::dontSendNotification); break;
    }

    if (! entry.isCabinet)
    {
        // A user impulse covers the microphone section whatever the on/off parameter says; for a
        // cabinet the cover follows that parameter.
        mMikingHide->setVisible (true);
        mRoomImage->setVisible (false);
        setMicrophoneControlsVisible (false);
        mCabMenuImage->setImage (PanelPictures::userImpulse());
        mInfoButton->setVisible (false);
    }
    else
    {
        updateMicPositionerCabinet();
        updateMicrophoneMenu();
        mMikingHide->setVisible (getParameterValue (rowMikingOnOff) == 0.0f);
        mRoomImage->setVisible (false);
        setMicrophoneControlsVisible (true);
        mInfoButton->setVisible (true);
        mCabDescription->setText (entry.description, false);
        mPreviewTitle->setText (entry.name, juce::dontSendNotification);

        // Three sources are tried in order: the file in the cabinet folder, the picture built in
        // under the same name, and the default picture. The last test also catches a built-in
        // entry whose picture is invalid.
        bool found = false;
        auto details = readCabinetPicture (entry.name, 'C', found);
        if (! found)
        {
            for (const auto& builtIn : gaBuiltInCabinets)
                if (builtIn.name == entry.name)
                    details = builtIn.pictureC;
            if (! details.isValid())
                details = getDefaultCabinetPicture();
        }
        mCabDetailsImage->setImage (details);
        mStudioNameLabel->setText (entry.studio.isEmpty() ? juce::String() : "by " + entry.studio, juce::dontSendNotification);
    }

    mCabBox->setVisible (true);
    mArrowButtons[2]->setVisible (true);
    mArrowButtons[3]->setVisible (true);
    updateCabinetOverlay();
}

void KestrinEditor::refreshCabinetMenus()
{
    mCabBox->hidePopup();
    updateCabinetDisplay();
    buildCabinetMenu();
    // Ids start at 1 and list indexes at 0, so id 5 gives index 4. An id of 0 means that nothing
    // is selected, and the old index is kept for the arrow buttons.
    if (mCabBox->getSelectedId() >= 1)
        mSelectedListIndex = mCabBox->getSelectedId() - 1;
}

bool KestrinEditor::updateCurrentCabinet()
{
    const auto entry = currentEntry();
    buildCabinetMenu();
    updateCabinetDisplay();

    if (entry.valid && ! entry.isCabinet)
    {
        // The display update above has just written the entry's name into the box, so clearing it
        // has to come afterwards. The name stays away as long as the line has no finished impulse.
        if (lineHasImpulse())
            mImpulseCurve = mProcessor->getImpulseCurve();
        else
            mCabBox->setText ({}, juce::dontSendNotification);
    }

    mCabinetRefreshPending = false;
    updateCabinetOverlay();
    repaint (scaledArea (624, 122, 524, 408));
    repaint (scaledArea (384, 292, 190, 380));
    mLoadingCabinet = false;
    return true;
}

void KestrinEditor::updateMicPositionerCabinet()
{
    const auto entry = currentEntry();
    if (! entry.isCabinet)
        return;

    CabInfo description;
    if (const auto library = CblListThread::getInstance(); library != nullptr && library->getState() == 2)
    {
        const auto& records = library->getLibrary();
        const CabInfo* found = nullptr;

        // The stored index is used only if the record there still has the entry's name. Otherwise
        // the records are searched by name, and with duplicates the last match wins.
        if (juce::isPositiveAndBelow (entry.libraryIndex, records.size()) && records.getReference (entry.libraryIndex).name == entry.name)
            found = &records.getReference (entry.libraryIndex);
        else
            for (const auto& record : records)
                if (record.name == entry.name)
                    found = &record;

        if (found != nullptr)
        {
            description.name = found->name;
            description.sizeCode = found->sizeCode;
            description.openBack = found->openBack;
            description.kind = found->kind;
            copyCabGeometry (description, *found);
        }
    }

    if (description.name.isEmpty())
        description.name = entry.name;

    // Each view is looked up on its own, so a cabinet with front and top files but no back file
    // gets the default picture for the back alone.
    bool frontFound = false, backFound = false, topFound = false;
    if (description.name.isNotEmpty())
    {
        description.pictureF = readCabinetPicture (description.name, 'F', frontFound);
        description.pictureB = readCabinetPicture (description.name, 'B', backFound);
        description.pictureT = readCabinetPicture (description.name, 'T', topFound);
        if (! frontFound)
            description.pictureF = getDefaultCabinetPicture();
        if (! backFound)
            description.pictureB = getDefaultCabinetPicture();
        if (! topFound)
            description.pictureT = getDefaultCabinetPicture();
    }

    // The geometry has to fit the front picture. When the default stands in for it, these fixed
    // values replace whatever copyCabGeometry brought from the library.
    if (description.name.isEmpty() || ! frontFound)
    {
        description.height = 208;
        description.heightCm = 76;
        description.offsetY = 265;
        description.micX = 120;
        description.micY = 200;
        description.micXBack = 220;
        description.micYBack = 200;
    }

    const auto top = description.pictureT;
    mMicPositioner->setCabinet (description);

    // JUCE compares images by their shared pixel data, so an image that is already shown is not
    // set again. With no name the top picture is invalid and the old image stays.
    if (top.isValid() && ! (top == mCabMenuImage->getImage()))
    {
        mCabMenuImage->setImage (top);
        mCabMenuImage->repaint();
    }
}

//==============================================================================
void KestrinEditor::buildMicrophoneMenu()
{
    // The box is filled and selected without notification, so a rebuild does not come back through
    // comboBoxChanged and write the parameter.
    mMicBox->clear (juce::dontSendNotification);

    for (int slot = 0; slot < 8; ++slot)
    {
        const auto record = mProcessor->getMicRecord (mCurrentInstance, slot);
        // The id is the slot number plus one, not a running count: if slot 2 has no name, slot 3
        // still gets id 4, which comboBoxChanged turns back into slot 3.
        if (record.name.isNotEmpty())
            mMicBox->addItem (record.name, slot + 1);
    }

    const int slot = microphoneSlotForValue (getParameterValue (rowMikingMicrophone));
    mMicBox->setSelectedId (slot + 1, juce::dontSendNotification);

    const int type = clampMicType (mProcessor->getMicRecord (mCurrentInstance, slot).type);
    mMicPositioner->setMicType (type);
    const auto picture = MicPositionerPictures::getMicPicture (type, true);
    if (! (picture == mMicImage->getImage()))
    {
        mMicImage->setImage (picture, juce::RectanglePlacement::centred);
        mMicImage->repaint();
    }
}

// Updates the picture and the positioner for a slot without touching the box, which the user has
// already changed. The slot is held to 0..7, and a record without a name is shown as type 1.
void KestrinEditor::showMicrophone (int slot)
{
    const auto record = mProcessor->getMicRecord (mCurrentInstance, juce::jlimit (0, 7, slot));
    const int type = clampMicType (record.name.isEmpty() ? 1 : record.type);
    mMicPositioner->setMicType (type);

    const auto picture = MicPositionerPictures::getMicPicture (type, true);
    if (! (picture == mMicImage->getImage()))
    {
        mMicImage->setImage (picture, juce::RectanglePlacement::centred);
        mMicImage->repaint();
    }
}

// Returns false and leaves the microphone box as it is when the current entry is a user impulse or
// has no name.
bool KestrinEditor::updateMicrophoneMenu()
{
    const auto entry = currentEntry();
    if (! entry.isCabinet || entry.name.isEmpty())
        return false;

    buildMicrophoneMenu();
    return true;
}

void KestrinEditor::setMicrophoneControlsVisible (bool visible)
{
    // The casts give the braces a single element type; a list of different pointer types could not
    // be deduced for the loop.
    for (juce::Component* c : { (juce::Component*) mMicPositioner, (juce::Component*) mMicImage, (juce::Component*) mArrowButtons[4],
                                (juce::Component*) mArrowButtons[5], (juce::Component*) mMicBox })
        c->setVisible (visible);
}

void KestrinEditor::setCabinetDetailsVisible (bool visible)
{
    for (juce::Component* c : { (juce::Component*) mCabDetailsBackground, (juce::Component*) mPreviewTitle,
                                (juce::Component*) mStudioNameLabel, (juce::Component*) mCabDescription,
                                (juce::Component*) mCabDetailsImage, (juce::Component*) mInfoBackButton })
        c->setVisible (visible);
    resized();
}

//==============================================================================
void KestrinEditor::toggleFavourite()
{
    const bool on = mFavouriteButton->getToggleState();
    mFavouriteButton->setTooltip (on ? "Remove from favorites" : "Add to favorites");

    auto entry = currentEntry();
    auto lists = mFilterThread->getLockedLists();
    entry.favourite = ! mFilterThread->isEntryAvailable (entry);

    // Listeners are called last, when the favourites are saved and the processor holds the updated
    // entry.
    UsersInfo::getInstance().saveFavourites (*lists.favouriteEntries);
    mProcessor->setInstanceCabEntry (entry, mCurrentInstance);
    SyncEventHandler::callListeners();
}
