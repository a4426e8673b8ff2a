// The Quillet view's construction and destruction: every child, its picture, its settings
// and the row it is bound to.

#include "quillet/QuilletEditor.h"

#include "foundation/DefinitionTables.h"
#include "foundation/TraceLog.h"
#include "gui/BackgroundSlider.h"
#include "gui/EmbeddedImages.h"
#include "gui/EmbeddedTypefaces.h"
#include "gui/KestPopupMenu.h"
#include "gui/KestrinAnimImage.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinRotaryVuMeter.h"
#include "gui/KestrinTextLabel.h"
#include "gui/KestrinVUMeter.h"
#include "gui/PowerAmpSlider.h"
#include "gui/SubMenuComboBox.h"
#include "editor/UpdateDialogComponent.h"
#include "library/FilterThread.h"
#include "processor/KestrinProcess.h"
#include "processor/MainTreatment.h"
#include "quillet/QuilletPictures.h"

namespace
{
using quilletPictures::get;

// Indexed by the strip number, so a strip other than 0 or 1 would read past the table.
const char* const stripLetter[2] = { "A", "B" };
constexpr float rowDetailScale = 0.82f;   // the cabinet rows' instrument and size
constexpr float hoverNameScale = 0.88f;   // the hover labels' names

// The letter follows the prefix directly, so the prefix brings its own trailing space: "Cab Box "
// with strip 1 gives "Cab Box B".
juce::String named (const char* prefix, int strip)
{
    return juce::String (prefix) + stripLetter[strip];
}

juce::Font mediumFont (float height)
{
    return getEmbeddedTypeface (2, false).withHeight (height);
}

/** A copy of a picture with every alpha multiplied by the factor. */
juce::Image fadedCopy (const juce::Image& image, float factor)
{
    // Copies of a juce::Image share their pixels. Without createCopy the fading would also reach
    // the picture the caller goes on using.
    auto copy = image.createCopy();
    copy.multiplyAllAlphas (factor);
    return copy;
}

// The instrument and type labels of the browser rows read this font back and narrow it, so a new
// height here carries over to them.
void setUpLabel (juce::Label& label, juce::Colour colour, juce::Justification justification)
{
    label.setFont (mediumFont (14.0f));
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (justification);
}

// Used for the preset, cabinet and microphone boxes. The room boxes are set up on their own in
// buildRooms, with an empty text in place of the one for no choices.
void setUpStripBox (juce::ComboBox& box)
{
    box.setEditableText (false);
    box.setJustificationType (juce::Justification::centredLeft);
    box.setTextWhenNothingSelected ({});
    box.setTextWhenNoChoicesAvailable ("(no choices)");
    box.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    box.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}
}

// Creates a component and files it in mOwned, which the destructor empties from the back. The
// pointer handed back is a plain handle for the members and parents, since a JUCE parent does not
// own its children. The order of the calls matters: what is made later is destroyed earlier.
template <typename ComponentType, typename... Args>
ComponentType* QuilletEditor::make (Args&&... args)
{
    auto* c = new ComponentType (std::forward<Args> (args)...);
    mOwned.emplace_back (c);
    return c;
}

// Builds the view for the two strips. The settings that the builders read come first, then the
// children from back to front, then the tables that hold pointers to them. The timer and the
// listeners follow, so that they meet a finished set of controls, and the cabinet lists are
// brought in last. Starting values are set without notification, so that opening the view does not
// look like a user's change.
QuilletEditor::QuilletEditor (KestrinProcess& owner)
    : juce::AudioProcessorEditor (owner), mProcessor (&owner)
{
    traceLog (1, "QuilletEditor constructor");

    // buildPresetBlock takes the folder and the current preset from these two, so they are fetched
    // ahead of it.
    mMainTreatment = &owner.getPresetManager();
    mPresetFolder = juce::File (mMainTreatment->getPresetFolder());

    // buildFlyCasePanels and buildSearchBlock copy mInfoFont into their components, so it has to
    // be set before they run.
    mInfoFont = mediumFont (18.0f);
    mSmallFont = juce::Font (15.0f);
    mLabelFont = juce::Font (18.0f);

    auto& shared = mLookAndFeel.get();
    shared.mfScale = owner.getGuiScale();
    shared.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff411385));
    shared.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    shared.setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    // Children without a look and feel of their own take the editor's. The tooltip window is given
    // it by a separate call, and the destructor undoes both.
    setLookAndFeel (&shared);
    mTooltipWindow->setLookAndFeel (&shared);

    addKeyListener (this);

    for (int i = 0; i < 2; ++i)
    {
        mCabIndex[i] = owner.getInstanceCabEntry (i).listIndex;
        mCabIndexAbove[i] = mCabIndexBelow[i] = -1;
    }

    // The editor and its children are drawn through a cached image, so parts that are not marked
    // for repaint need not be put together again from their stacked pictures.
    setBufferedToImage (true);
    // From here on the order of the calls is also the order of the layers: JUCE draws children in
    // the order they were added and offers a click to the frontmost first. Moving a builder up or
    // down can therefore cover a control or take its clicks.
    buildPresetBlock();
    buildRooms();

    for (int i = 0; i < 2; ++i)
        buildFlyCasePanels (i);

    for (int i = 0; i < 2; ++i)
        buildCabinetAndMicrophone (i);

    for (int i = 0; i < 2; ++i)
        buildArrows (i);

    // setComponentEffect keeps a plain pointer, so the glow must exist before the hover labels and
    // outlive them. It does, because the destructor deletes the children in its body, before the
    // members go.
    mBlackGlow = std::make_unique<juce::GlowEffect>();
    mBlackGlow->setGlowProperties (3.0f, juce::Colours::black);

    // Each array decays to a pointer to its first element. Writing pair[i] therefore fills the
    // member itself, and comparing pair with mCabHoverLabel tells the two kinds of label apart.
    for (auto* pair : { mCabHoverLabel, mMicHoverLabel })
        for (int i = 0; i < 2; ++i)
        {
            auto* label = pair[i] = make<juce::Label> ("", "");
            addChildComponent (label);
            // Narrowed, so a cabinet's name stands clear between the cabinet arrows that cross the label.
            label->setFont (mediumFont (14.0f).withHorizontalScale (hoverNameScale));
            label->setComponentEffect (mBlackGlow.get());
            label->setColour (juce::Label::textColourId, juce::Colours::white);
            label->setJustificationType (juce::Justification::centredTop);

            // The cabinet label lets clicks through to what lies beneath it; the microphone label
            // goes on taking them.
            if (pair == mCabHoverLabel)
                label->setInterceptsMouseClicks (false, false);
        }

    for (int i = 0; i < 2; ++i)
        buildInputSection (i);

    mLinkButton = make<KestrinDrawableButton> ("Link");
    addAndMakeVisible (mLinkButton);
    mLinkButton->setImages (get ("quillet_link_off"), get ("quillet_link_on"));
    mLinkButton->addListener (this);
    mLinkButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Pair 0 stands for instances 0 and 1, the two strips of this view. The flag becomes the
    // button's value, 1.0 when linked and 0.0 when not.
    mLinkButton->setValue (owner.isPairLinked (0) ? 1.0 : 0.0, juce::dontSendNotification);

    for (int i = 0; i < 2; ++i)
    {
        mOutputLevelImage[i] = make<juce::ImageComponent> (named ("Output level Image ", i));
        mOutputLevelImage[i]->setImage (get ("quillet_output_panel"));
        addAndMakeVisible (mOutputLevelImage[i]);
        mOutputMeterImage[i] = make<juce::ImageComponent> (named ("Output vu meter Image ", i));
        mOutputMeterImage[i]->setImage (get ("quillet_meter_frame"));
        addAndMakeVisible (mOutputMeterImage[i]);
    }

    buildMacroSliders();

    for (int i = 0; i < 2; ++i)
        buildOutputSection (i);

    buildSearchBlock();

    for (int i = 0; i < 2; ++i)
        buildBrowserRows (i);

    // The table takes copies of the member pointers, so it can be filled only once the builders
    // have set them.
    bindControls();
    // 50 ms gives 20 ticks a second. The timer starts after the binding, so a tick finds the table
    // filled.
    startTimer (50);

    owner.getEventHandler().addListener (this);

    auto& filter = owner.getFilterThread();
    auto listsReady = false;
    {
        // The lock covers both the look at the filter and its change, as well as the state read
        // below. The braces release it before the strips are filled.
        auto lists = filter.getLockedLists();

        // This view has toggles for type filters 0 and 1 but none for 2, so a filter 2 left on
        // could not be switched off here. It is cleared and a new pass requested; listsReady then
        // stays false, because the present lists still belong to the old filter.
        if (filter.getTypeFilter (2))
        {
            filter.setTypeFilter (2, false);
            filter.requestUpdate (true);
        }
        else
        {
            // Without a change of filter, the lists can be used at once if their last pass has
            // finished; otherwise the strips just refresh their cabinet state below.
            listsReady = filter.getState() == FilterThread::passFinished;
        }
    }

    fillRackComponents();
    mAnimator.addChangeListener (this);
    setEditorScale (owner.getGuiScale());

    // Lists filtered before the view opened place each strip in them now; the stored entry's
    // index counts in the library's whole list, not in the filtered one.
    for (int i = 0; i < 2; ++i)
    {
        if (listsReady)
            filterFinished (i);
        else
            refreshCabinetState (i);

        for (int mode : { 4, 1, 2 })
            fillFlyCaseList (i, mode);
    }

    // The library was read before the view listened: the update check follows as on event 1.
    if (mUpdateNotices.isLibraryRead())
        mUpdateNotices.libraryRead();
}

// Takes the view down in an order that leaves no pointer to a deleted object in use: animations
// and the current window first, then the children, then the registrations with objects outside the
// view. The children go in the body and not with the members, so the glow effect and the look and
// feel still exist while they are deleted.
QuilletEditor::~QuilletEditor()
{
    traceLog (1, "~QuilletEditor()");
    // With false the components stay where they are, instead of jumping to the end position of
    // their animation.
    mAnimator.cancelAllAnimations (false);
    mCurrentWindow.reset();

    // A component must not point to a look and feel that has gone, so all the pointers are cleared
    // before the first child is deleted.
    for (auto& c : mOwned)
        c->setLookAndFeel (nullptr);

    // Removing from the back fixes the order as the reverse of creation. The labels inside an info
    // panel, for example, go before the panel that is their parent.
    while (! mOwned.empty())
        mOwned.pop_back();

    // The event handler belongs to the processor and goes on after the view closes, so it must not
    // keep the address of this listener.
    mProcessor->getEventHandler().removeListener (this);
    mAnimator.removeChangeListener (this);
    mAnimator.cancelAllAnimations (false);
    mTooltipWindow->setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
    stopTimer();
}

void QuilletEditor::buildPresetBlock()
{
    // Made ahead of the other children here, so the room pictures lie behind them.
    // addChildComponent leaves them hidden for now. The loop variable is a reference to the
    // pointer, without which the member arrays would stay unset.
    for (auto& picture : mRoomPicture)
        for (auto*& c : picture)
        {
            c = make<juce::ImageComponent> ("");
            addChildComponent (c);
            c->addMouseListener (this, false);
        }

    mFlyCaseImage = make<juce::ImageComponent> ("Fly case Image Component");
    mFlyCaseImage->setImage (get ("quillet_flycase"));
    // The fly case lies over the room pictures, so it lets the mouse through to them.
    mFlyCaseImage->setInterceptsMouseClicks (false, false);
    mFlyCaseImage->setOpaque (false);
    addAndMakeVisible (mFlyCaseImage);

    mInfosButton = make<KestrinDrawableButton> ("Infos Button");
    mInfosButton->setClickingTogglesState (false);
    mInfosButton->setImages (get ("quillet_infos"), get ("quillet_infos_down"));
    mInfosButton->setToggleState (false, juce::dontSendNotification);
    mInfosButton->addListener (this);
    addAndMakeVisible (mInfosButton);

    mPresetBlockImage = make<juce::ImageComponent> ("Preset block image");
    mPresetBlockImage->setImage (get ("quillet_preset_block"));
    addAndMakeVisible (mPresetBlockImage);

    mPresetBlockLabel = make<juce::Label> ("Preset block label", "PRESET");
    setUpLabel (*mPresetBlockLabel, juce::Colours::white, juce::Justification::topLeft);
    addAndMakeVisible (mPresetBlockLabel);

    mPresetBox = make<KestrinComboBox> ("Preset Combo Box", true, &mPresetPopupParam);
    setUpStripBox (*mPresetBox);
    mPresetBox->setTextWhenNothingSelected ({});
    mPresetBox->addListener (this);
    mPresetBox->setDirectory (mPresetFolder.getFullPathName());
    mPresetBox->setCurrentFile (mMainTreatment->getCurrentPresetPath());
    mPresetBox->refresh();
    const auto presetName = currentPresetName();
    // Set after the refresh, so the box shows this name whatever entry the refresh leaves
    // selected.
    mPresetBox->setText (presetName, juce::dontSendNotification);
    // A name of 16 characters or more gets a tooltip with the full text; one of 15 gets an empty
    // tooltip.
    mPresetBox->setTooltip (presetName.length() > 15 ? presetName : juce::String());
    addAndMakeVisible (mPresetBox);

    // Each entry holds the address of the member to fill, so a single loop can store the button
    // and also tell the two apart by comparing addresses.
    const std::pair<KestrinDrawableButton**, const char*> buttons[] = {
        { &mConvertButton, "Convert" }, { &mSaveButton, "Save Button" }
    };

    for (auto [member, name] : buttons)
    {
        const auto stem = juce::String (member == &mConvertButton ? "quillet_convert" : "quillet_save");
        auto* button = *member = make<KestrinDrawableButton> (name);
        const auto normal = get (stem.toRawUTF8());
        button->setClickingTogglesState (false);
        // The middle picture, for the mouse over the button, is the normal one at 80 percent of
        // its alpha. The pressed one is loaded by name: the stem quillet_save gives
        // quillet_save_down.
        button->setImages (normal, fadedCopy (normal, 0.8f), get ((stem + "_down").toRawUTF8()));
        button->addListener (this);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        button->setTooltip (member == &mConvertButton ? "Convert to simulation preset" : "Save current preset");
        addAndMakeVisible (button);
    }

    mUpdatePanelImage = get ("quillet_update_room");
    mUpdatePanel = make<UpdateDialogComponent> (*mProcessor);
    addChildComponent (mUpdatePanel);
}

void QuilletEditor::buildRooms()
{
    // Both sets of eight are fetched before a strip is built, because selectRoom, called at the
    // end of the next loop, takes its picture from here. Strip 1 with room 3 reads
    // quillet_room_b_3.
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 8; ++k)
            mRoomImages[i][k] = get ((juce::String ("quillet_room_") + (i == 0 ? "a_" : "b_") + juce::String (k)).toRawUTF8());

    for (int i = 0; i < 2; ++i)
    {
        auto* button = mChangeRoomButton[i] = make<KestrinDrawableButton> (named ("Change Room Button ", i));
        button->setClickingTogglesState (false);
        button->setImages (get ("quillet_change_room"), get ("quillet_change_room_down"));
        button->addListener (this);
        // The button listener reports clicks; this one also brings the editor the plain mouse
        // events, such as enter and exit.
        button->addMouseListener (this, true);
        addAndMakeVisible (button);

        auto* label = mReverbTypeLabel[i] = make<juce::Label> (named ("Reverb type label ", i), "");
        setUpLabel (*label, juce::Colours::white, juce::Justification::centred);
        addAndMakeVisible (label);

        auto* box = mReverbTypeBox[i] = make<KestrinComboBox> (named ("Reverb type ComboBox ", i), false, nullptr);
        box->setEditableText (false);
        box->setJustificationType (juce::Justification::centredLeft);
        box->setTextWhenNothingSelected ({});
        box->setTextWhenNoChoicesAvailable ({});
        box->addListener (this);

        for (int k = 0; k < 8; ++k)
            box->addItem (roomNames[(size_t) k], k + 1);

        addAndMakeVisible (box);
        // The row value is spread over 9 steps, rounded and then capped at 7, the last of the
        // eight rooms. So 0.33 gives 2.97 and room 3, while 0.8 and 1.0 both give room 7. Without
        // the cap, 1.0 would read past the names and pictures.
        selectRoom (i, juce::jmin (juce::roundToInt (9.0f * getStripParameter (i, 36)), 7));
    }
}

void QuilletEditor::selectRoom (int strip, int index)
{
    mReverbTypeBox[strip]->setSelectedId (index + 1, juce::dontSendNotification);
    mReverbTypeLabel[strip]->setText (roomNames[(size_t) index], juce::dontSendNotification);
    mCurrentRoomImage[strip] = mRoomImages[strip][index];
    crossFadeRoomBackground (strip);
}

void QuilletEditor::buildFlyCasePanels (int i)
{
    // Adds a hidden panel to the editor, in front of what has been added so far. The order of the
    // three calls below is thus the order of the panels from back to front.
    const auto panel = [this, i] (const char* prefix, const char* stem)
    {
        auto* c = make<juce::ImageComponent> (named (prefix, i));
        c->setImage (get (stem));
        addChildComponent (c);
        return c;
    };

    // buildBrowserRows later puts the rows inside this panel, so the panel must exist by then, and
    // hiding it hides the rows as well.
    mFlyCaseEmptyImage[i] = panel ("Fly case empty Image Component ", "quillet_browser_panel");
    // An opaque component promises to fill its whole area, and JUCE then skips what lies behind
    // it. A picture with see-through parts would break that promise.
    mFlyCaseEmptyImage[i]->setOpaque (true);
    mFlyCaseEmptyImage[i]->addMouseListener (this, false);

    mFlyCaseInfosImage[i] = panel ("Fly case infos Image Component ", "quillet_info_panel");
    mFlyCaseInfosImage[i]->setOpaque (true);

    mInfoTitleLabel[i] = make<juce::Label> (named ("Info cab title label ", i), "");
    mInfoStudioLabel[i] = make<juce::Label> (named ("Info cab studio label", i), "");
    mInfoDescription[i] = make<KestrinTextLabel> (named ("Info description label ", i));
    mInfoBackButton[i] = make<KestrinDrawableButton> (named ("Info back button ", i));

    mInfoTitleLabel[i]->setFont (mInfoFont);
    mInfoTitleLabel[i]->setColour (juce::Label::textColourId, juce::Colours::white);
    mInfoTitleLabel[i]->setJustificationType (juce::Justification::centred);
    // The title has one line: a long cabinet name narrows before it is cut.
    mInfoTitleLabel[i]->setMinimumHorizontalScale (0.5f);
    // Grey here and white for the title above sets the two lines apart, as they share one font and
    // one alignment.
    mInfoStudioLabel[i]->setFont (mInfoFont);
    mInfoStudioLabel[i]->setColour (juce::Label::textColourId, juce::Colour (0xff909090));
    mInfoStudioLabel[i]->setJustificationType (juce::Justification::centred);
    mInfoDescription[i]->setFont (mInfoFont);
    // The alpha of 0 lets the panel's picture show behind the text.
    mInfoDescription[i]->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00ffffff));
    mInfoDescription[i]->setColour (juce::TextEditor::textColourId, juce::Colour (0xff909090));
    const auto back = get ("quillet_back");
    mInfoBackButton[i]->setClickingTogglesState (false);
    mInfoBackButton[i]->setImages (back, back);
    mInfoBackButton[i]->addListener (this);
    mInfoBackButton[i]->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    mInfoBackButton[i]->setTooltip ("Go back to the cabinet list");

    // The list type is written out because the four pointers have different types, from which none
    // could be deduced. As children of the info panel, these parts show and hide together with it.
    for (juce::Component* c : std::initializer_list<juce::Component*> { mInfoTitleLabel[i], mInfoStudioLabel[i],
                                                                        mInfoDescription[i], mInfoBackButton[i] })
        mFlyCaseInfosImage[i]->addAndMakeVisible (c);

    // Made after the two panels, so it is drawn over them. It therefore has to let clicks through
    // to the rows and buttons beneath.
    mFlyCaseMaskImage[i] = panel ("Fly case masque Image Component ", "quillet_browser_mask");
    mFlyCaseMaskImage[i]->setOpaque (false);
    mFlyCaseMaskImage[i]->setInterceptsMouseClicks (false, false);

    // Entry b here belongs to entry b of stems, so the two tables must keep the same order. For b
    // = 1 on strip 0 the result is "Fly case down button A" with quillet_down, quillet_down_over
    // and quillet_down_down.
    const std::pair<KestrinDrawableButton**, const char*> buttons[] = {
        { &mFlyCaseUpButton[i], "Fly case up button " },
        { &mFlyCaseDownButton[i], "Fly case down button " },
        { &mCloseRackButton[i], "Close Rack Button " }
    };
    const char* stems[] = { "quillet_up", "quillet_down", "quillet_close" };

    for (int b = 0; b < 3; ++b)
    {
        auto* button = *buttons[b].first = make<KestrinDrawableButton> (named (buttons[b].second, i));
        const juce::String stem (stems[b]);
        button->setClickingTogglesState (false);
        button->setImages (get (stems[b]), get ((stem + "_over").toRawUTF8()), get ((stem + "_down").toRawUTF8()));
        button->addListener (this);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // These buttons are children of the editor, not of a panel, so hiding a panel does not
        // hide them.
        addChildComponent (button);
    }

    mCloseRackButton[i]->setTooltip ("Close rack");
}

void QuilletEditor::buildCabinetAndMicrophone (int i)
{
    for (int n = 0; n < 2; ++n)
    {
        auto* picture = mCabMenuImage[i][n] = make<juce::ImageComponent> ("cabMenuComponent " + juce::String (n) + " " + stripLetter[i]);
        // The picture is anchored to the middle of its lower edge, so cabinets of different
        // heights stand on the same line.
        picture->setImagePlacement (juce::RectanglePlacement::xMid | juce::RectanglePlacement::yBottom);
        picture->addMouseListener (this, false);
        addAndMakeVisible (picture);
    }

    // A bare component draws nothing. It marks a zone over the pictures whose mouse events reach
    // the editor through the listener.
    mCabZoneButton[i] = make<juce::Component> (named ("cab zone button ", i));
    mCabZoneButton[i]->addMouseListener (this, false);
    addAndMakeVisible (mCabZoneButton[i]);

    mCabBox[i] = make<SubMenuComboBox> (named ("Cab Box ", i));
    setUpStripBox (*mCabBox[i]);
    mCabBox[i]->addListener (this);
    addAndMakeVisible (mCabBox[i]);

    // The second strip's call builds the microphone parts of both strips. By then both cabinets
    // have been added, so the microphones lie in front of either; built strip by strip, cabinet B
    // would cover what overlaps it of microphone A.
    if (i == 1)
    {
        for (int s = 0; s < 2; ++s)
        {
            mMicPlateImage[s] = make<juce::ImageComponent> (named ("mic cab label image component ", s));
            mMicPlateImage[s]->setImage (get ("quillet_mic_plate"));
            addAndMakeVisible (mMicPlateImage[s]);
        }

        mMicImages[0] = get ("quillet_mic_0");
        // Entries 1 and 3 share one picture, so the four entries need three pictures.
        mMicImages[1] = mMicImages[3] = get ("quillet_mic_1");
        mMicImages[2] = get ("quillet_mic_2");

        // At the list rows' size the whole picture would show a small microphone over a stand
        // that disappears on the dark panel: the rows show the microphone alone, without the
        // end of the boom below its clip.
        for (int k = 0; k < 4; ++k)
        {
            // getClippedImage gives a view into the full picture's pixels, so createCopy is needed
            // before the clearing below, which would otherwise erase part of mMicImages too. The
            // clip takes columns 141 to 280 and rows 4 to 153.
            mMicRowImages[k] = mMicImages[k].getClippedImage ({ 141, 4, 140, 150 }).createCopy();
            // Counted within the clip: its last 12 of 150 rows, 138 to 149, become transparent.
            mMicRowImages[k].clear ({ 0, 138, 140, 12 });
        }

        for (int s = 0; s < 2; ++s)
        {
            mMicImage[s] = make<juce::ImageComponent> (named ("mic and stand menu Component ", s));
            mMicImage[s]->setImagePlacement (juce::RectanglePlacement::centred);
            mMicImage[s]->addMouseListener (this, false);
            addAndMakeVisible (mMicImage[s]);
        }

        // Pictures, zones and boxes have a loop each, so that each kind forms a layer of its own.
        // In a single loop, the picture of strip B would lie over the zone and the box of strip A.
        for (int s = 0; s < 2; ++s)
        {
            mMicZoneButton[s] = make<juce::Component> (named ("mic zone button ", s));
            mMicZoneButton[s]->addMouseListener (this, false);
            addAndMakeVisible (mMicZoneButton[s]);
        }

        for (int s = 0; s < 2; ++s)
        {
            auto* box = mMicBox[s] = make<KestrinComboBox> (named ("Mic Box ", s), false, nullptr);
            setUpStripBox (*box);
            box->addListener (this);
            addAndMakeVisible (box);
        }
    }
}

void QuilletEditor::buildArrows (int i)
{
    const auto left = std::array<juce::Image, 3> { get ("quillet_arrow_left"), get ("quillet_arrow_left_over"), get ("quillet_arrow_left_down") };
    const auto right = std::array<juce::Image, 3> { get ("quillet_arrow_right"), get ("quillet_arrow_right_over"), get ("quillet_arrow_right_down") };

    // Even numbers point left and odd ones right, so the six buttons form three pairs: 0 and 1, 2
    // and 3, 4 and 5.
    for (int n = 0; n < 6; ++n)
    {
        auto* button = mArrowButtons[i][n] = make<KestrinDrawableButton> ("Arrows " + juce::String (stripLetter[i]) + " " + juce::String (n));
        const auto& pictures = n % 2 == 0 ? left : right;
        button->setClickingTogglesState (false);
        button->setImages (pictures[0], pictures[1], pictures[2]);
        button->setButtonText ({});
        button->addListener (this);
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);

        // The last pair also reports plain mouse events to the editor, such as enter and exit,
        // besides its clicks.
        if (n >= 4)
            button->addMouseListener (this, false);

        addAndMakeVisible (button);
    }
}

void QuilletEditor::buildInputSection (int i)
{
    mInputMeterImage[i] = make<juce::ImageComponent> (named ("Input Vu Meter Image ", i));
    mInputMeterImage[i]->setImage (get (i == 0 ? "quillet_input_panel_a" : "quillet_input_panel_b"));
    addAndMakeVisible (mInputMeterImage[i]);

    auto* boost = mInputBoostSlider[i] = make<BackgroundSlider> (named ("Input boost volume ", i));
    boost->setFilmstrip (get ("quillet_input_boost_strip"), 121);
    // 24.0 in steps of 0.2 makes 120 steps and so 121 positions, one for each frame of the strip.
    // A change to the range or the step needs a strip to match.
    boost->setRange (0.0, 24.0, 0.2);
    // The stored row runs from 0 to 1 and is scaled to the slider's range, so 0.5 becomes 12.0.
    // The range is set first, so that the value is taken on the new scale.
    boost->setValue (24.0 * getStripParameter (i, 0), juce::dontSendNotification);
    boost->addListener (this);
    addAndMakeVisible (boost);

    mInputMeter[i] = make<KestrinVUMeter> (1, 6);

    for (int led = 0; led < 6; ++led)
        mInputMeter[i]->setLedImage (led, getQuilletLedImage (led));

    mInputMeter[i]->setLedSpacing (14);
    addAndMakeVisible (mInputMeter[i]);
}

// Creates one picture slider and stores it through member, a reference, so the caller's field is
// set. The stem names the pictures: quillet_tone loads quillet_tone_strip and
// quillet_tone_second_strip, and both strips get the same frame count. The row gives the starting
// value and has to be the one that bindControls uses for this slider.
void QuilletEditor::buildMacroSlider (BackgroundSlider*& member, const juce::String& name, const char* stem,
                                     int frames, int strip, int row)
{
    const juce::String prefix (stem);
    auto* slider = member = make<BackgroundSlider> (name);

    // Row 61 is the distance slider, which alone has a still background picture and passes true
    // along with its second strip.
    if (row == 61)
    {
        slider->setBackgroundImage (get ("quillet_distance_background"));
        slider->setSecondFilmstrip (get ("quillet_distance_second_strip"), frames, true);
    }
    else
    {
        slider->setSecondFilmstrip (get ((prefix + "_second_strip").toRawUTF8()), frames, false);
    }

    slider->setFilmstrip (get ((prefix + "_strip").toRawUTF8()), frames);
    // No range is set here, so the value is scaled by the length the slider already has: with a
    // length of 10, a row of 0.25 gives 2.5. No minimum is added, which relies on a range that
    // starts at 0.
    slider->setValue ((double) slider->getRangeLength() * getStripParameter (strip, row), juce::dontSendNotification);
    slider->addListener (this);
    addAndMakeVisible (slider);
}

void QuilletEditor::buildMacroSliders()
{
    for (int i = 0; i < 2; ++i)
    {
        auto* powerAmp = mPowerAmpSlider[i] = make<PowerAmpSlider> (named ("Power Amp Slider ", i));
        powerAmp->setFrontImage (get ("poweramp_front"));
        powerAmp->setLedImage (get ("poweramp_led"));
        powerAmp->setKnobStrip (get ("poweramp_knob_strip"));
        powerAmp->setOverlayStrip (get ("poweramp_overlay_strip"));
        powerAmp->setBackgroundStrips (get ("poweramp_background_strip_0"), get ("poweramp_background_strip_1"),
                                       get ("poweramp_background_strip_2"), get ("poweramp_background_strip_3"),
                                       get ("poweramp_background_strip_4"));
        // A row of 0.5 gives 15.0. The range is not set here either, so the factor 30.0 has to
        // agree with the one PowerAmpSlider brings along.
        powerAmp->setValue (30.0 * getStripParameter (i, 60), juce::dontSendNotification);
        powerAmp->addListener (this);
        addAndMakeVisible (powerAmp);

        buildMacroSlider (mDistanceSlider[i], named ("Distance Slider ", i), "quillet_distance", 45, i, 61);
        buildMacroSlider (mToneSlider[i], named ("Tone Slider ", i), "quillet_tone", 45, i, 62);
        buildMacroSlider (mContourSlider[i], named ("Contour Slider ", i), "quillet_contour", 41, i, 63);
    }

    // The two names do not follow the pattern of a prefix and a letter, so they are written out
    // instead of coming from named.
    buildMacroSlider (mHarmonicsSlider[0], "Harmonics Slider A", "quillet_harmonics", 45, 0, 64);
    buildMacroSlider (mHarmonicsSlider[1], "Harmonics SliderB ", "quillet_harmonics", 45, 1, 64);

    for (int i = 0; i < 2; ++i)
        buildMacroSlider (mCompressionSlider[i], "Compression Slider", "quillet_compression", 36, i, 66);

    for (int i = 0; i < 2; ++i)
    {
        auto* makeup = mMakeupSlider[i] = make<BackgroundSlider> (i == 0 ? "Compression Makeup Slider" : "CompressionMakeup Slider");
        makeup->setFilmstrip (get ("quillet_makeup_strip"), 37);
        makeup->setRange (0.0, 36.0, 1.0);
        // The row spans 63 units while the slider ends at 36. A row of 0.25 gives 15.75, close to
        // step 16, and a row above 36 / 63, about 0.57, lies beyond the slider's top.
        makeup->setValue (63.0 * getStripParameter (i, 34), juce::dontSendNotification);
        makeup->addListener (this);
        addAndMakeVisible (makeup);
    }

    for (int i = 0; i < 2; ++i)
    {
        mScrewImage[i] = make<juce::ImageComponent> (named ("Screw Image ", i));
        mScrewImage[i]->setImage (get (i == 0 ? "quillet_screws_a" : "quillet_screws_b"));
        // The screws are added after the macro sliders and lie in front of them, so they must not
        // take the mouse.
        mScrewImage[i]->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (mScrewImage[i]);
    }

    for (int i = 0; i < 2; ++i)
    {
        auto* destroy = mDestroyButton[i] = make<KestrinDrawableButton> ("Destroy");
        destroy->setImages (get ("quillet_destroy_off"), get ("quillet_destroy_on"));
        // The row is read as a switch: above 0.5 is on, and exactly 0.5 is still off.
        destroy->setToggleState (getStripParameter (i, 65) > 0.5f, juce::dontSendNotification);
        destroy->addListener (this);
        destroy->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (destroy);
        // The toggle was set without notification, so the harmonics strip is matched to it by
        // hand. The harmonics sliders are made earlier in this method and exist by now.
        setHarmonicsStrip (i, destroy->getToggleState());
    }
}

void QuilletEditor::buildOutputSection (int i)
{
    auto* meter = mOutputMeter[i] = make<KestrinRotaryVuMeter> (named ("Output Vu Meter ", i));
    meter->setImage (get ("vu_needle_strip"));
    meter->setClipLedImage (get ("quillet_led_red"));
    meter->setRange (0.1f, 1.0f);
    addAndMakeVisible (meter);

    auto* volume = mOutputVolumeSlider[i] = make<BackgroundSlider> (named ("output volume ", i));
    volume->setFilmstrip (get ("quillet_volume_strip"), 108);
    volume->setRange (0.0, 95.0, 1.0);
    // A row of 0.8 gives 76.0 on the scale of 0 to 95.
    volume->setValue (95.0 * getStripParameter (i, 67), juce::dontSendNotification);
    volume->addListener (this);
    addAndMakeVisible (volume);

    auto* mute = mMuteButton[i] = make<KestrinDrawableButton> (named ("Mute ", i));
    // The mute button uses the same two pictures as the link button, so a change to them shows in
    // both places.
    mute->setImages (get ("quillet_link_off"), get ("quillet_link_on"));
    mute->setToggleState (getStripParameter (i, 69) > 0.5f, juce::dontSendNotification);
    mute->addListener (this);
    mute->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    addAndMakeVisible (mute);

    auto* pan = mPanSlider[i] = make<BackgroundSlider> (named ("output pan ", i));
    pan->setFilmstrip (get ("quillet_volume_strip"), 108);
    // 126 is even, so the middle row value of 0.5 falls on the whole step 63 and a centred pan can
    // be set exactly.
    pan->setRange (0.0, 126.0, 1.0);
    pan->setValue (126.0 * getStripParameter (i, 72), juce::dontSendNotification);
    pan->addListener (this);
    addAndMakeVisible (pan);

    // Held back until the second strip's call, when the meters of both strips exist.
    if (i == 1)
        updateOutputMeterFrames();
}

void QuilletEditor::buildSearchBlock()
{
    mSearchImage = make<juce::ImageComponent> ("Search Image");
    mSearchImage->setImage (get ("quillet_preset_block"));
    addAndMakeVisible (mSearchImage);

    auto& filter = mProcessor->getFilterThread();
    auto* field = mSearchField = make<juce::TextEditor> ("Search Field");
    field->setMultiLine (false);
    field->setReturnKeyStartsNewLine (false);
    field->setReadOnly (false);
    field->setScrollbarsShown (true);
    field->setCaretVisible (true);
    field->setPopupMenuEnabled (true);
    // The text is kept by the filter thread and not by the view, so a newly opened view shows the
    // search that is in force. With false, and with the listener added afterwards, restoring it
    // does not start a search.
    field->setText (filter.getSearchText(), false);
    field->addListener (this);
    field->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00ffffff));

    for (auto id : { juce::TextEditor::textColourId, juce::TextEditor::highlightColourId, juce::TextEditor::outlineColourId,
                     juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId })
        field->setColour (id, juce::Colours::white);

    field->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    // The highlight is white like the normal text, so selected text needs a dark colour to stay
    // readable.
    field->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    field->setFont (mInfoFont);
    field->setTextToShowWhenEmpty ("Search (Ctrl + F)", juce::Colour (0xff808080));
    KestrinLookAndFeel::centreSingleLineText (*field);
    addAndMakeVisible (field);

    mSearchLabel = make<juce::Label> ("Search Label", "");
    setUpLabel (*mSearchLabel, juce::Colours::white, juce::Justification::centredLeft);
    addAndMakeVisible (mSearchLabel);

    mFilterTypeLabel = make<juce::Label> ("filter type Label", "Type");
    mFilterLocationLabel = make<juce::Label> ("filter location Label", "Location");

    for (auto* label : { mFilterTypeLabel, mFilterLocationLabel })
    {
        setUpLabel (*label, juce::Colours::white, juce::Justification::centredLeft);
        addAndMakeVisible (label);
    }

    mFilterSeparationImage = make<juce::ImageComponent> ("filter separation image");
    mFilterSeparationImage->setImage (get ("quillet_separator"));
    addAndMakeVisible (mFilterSeparationImage);

    mClearButton = make<KestrinDrawableButton> ("clear Button");
    // Depends on the text restored above: an empty field shows the magnifier, a filled one the
    // picture for clearing.
    const auto icon = get (field->isEmpty() ? "quillet_magnifier" : "quillet_clear");
    mClearButton->setImages (icon, icon);
    mClearButton->setToggleState (false, juce::dontSendNotification);
    mClearButton->addListener (this);
    addAndMakeVisible (mClearButton);

    mWaitIcon = make<KestrinAnimImage> ("Wait Icon");
    mWaitIcon->setImage (get ("wait_strip"));
    addChildComponent (mWaitIcon);
    // The icon shows at once if a filter pass is already running when the view opens.
    mWaitIcon->setVisible (filter.isFiltering());
    // Started whether or not the icon is visible; 100 ms gives 10 ticks a second.
    mWaitIcon->startTimer (100);

    // As with the preset buttons, each entry holds the address of the member that the loop fills.
    const std::pair<juce::ToggleButton**, const char*> toggles[] = {
        { &mGuitarFilter, "Guitar" }, { &mBassFilter, "Bass" }, { &mComputerFilter, "Computer" }
    };

    for (auto [member, name] : toggles)
    {
        auto* toggle = *member = make<juce::ToggleButton> (name);
        toggle->setButtonText (name);
        toggle->setColour (juce::TextButton::buttonColourId, juce::Colour (0xffd3d3d3));
        toggle->setColour (juce::ToggleButton::textColourId, juce::Colours::white);
        toggle->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::white);
        toggle->addListener (this);
        toggle->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addAndMakeVisible (toggle);
    }

    // The listeners are attached by now, so the states are restored without notification;
    // otherwise each line could pass for a click. Guitar and bass are type filters 0 and 1, while
    // computer is location filter 0.
    mGuitarFilter->setToggleState (filter.getTypeFilter (0), juce::dontSendNotification);
    mBassFilter->setToggleState (filter.getTypeFilter (1), juce::dontSendNotification);
    mComputerFilter->setToggleState (filter.getLocationFilter (0), juce::dontSendNotification);
}

// Makes one strip's set of five rows for each of the microphone, room and cabinet lists. All parts
// start hidden, and the labels without text. It needs the browser panel from buildFlyCasePanels,
// which becomes their parent.
void QuilletEditor::buildBrowserRows (int i)
{
    auto* panel = mFlyCaseEmptyImage[i];
    // Both helpers add to the panel and not to the editor, so the parts are placed relative to the
    // panel and cut off at its edges.
    const auto rowLabel = [this, panel] (const juce::String& name, juce::Colour colour, juce::Justification justification)
    {
        auto* label = make<juce::Label> (name, "");
        setUpLabel (*label, colour, justification);
        panel->addChildComponent (label);
        return label;
    };
    const auto rowPicture = [this, panel] (const juce::String& name)
    {
        auto* picture = make<juce::ImageComponent> (name);
        picture->setOpaque (false);
        panel->addChildComponent (picture);
        return picture;
    };

    for (int n = 0; n < 5; ++n)
    {
        // The names carry the row number but no strip letter, so the same row of strips A and B
        // has the same name.
        const auto number = juce::String (n);
        mFlycaseMicImage[i][n] = rowPicture ("Flycase Mic Image " + number);
        mFlycaseMicLabel[i][n] = rowLabel ("Flycase Mic Label " + number, juce::Colours::white, juce::Justification::centredLeft);
    }

    for (int n = 0; n < 5; ++n)
    {
        const auto number = juce::String (n);
        mFlycaseRoomImage[i][n] = rowPicture ("Flycase Room Image " + number);
        mFlycaseRoomLabel[i][n] = rowLabel ("Flycase Room Label " + number, juce::Colours::white, juce::Justification::centredLeft);
    }

    // The pictures are fetched once ahead of the loop, and the five rows share them.
    const auto info = std::array<juce::Image, 3> { get ("quillet_info_button"), get ("quillet_info_button_over"), get ("quillet_info_button_down") };
    const auto fav = std::array<juce::Image, 6> { get ("quillet_fav"), get ("quillet_fav_over"), get ("quillet_fav_down"),
                                                  get ("quillet_fav_on"), get ("quillet_fav_on_over"), get ("quillet_fav_on_down") };

    for (int n = 0; n < 5; ++n)
    {
        const auto number = juce::String (n);
        mFlycaseCabImage[i][n] = rowPicture ("Flycase Cab Image " + number);
        mFlycaseCabLabel[i][n] = rowLabel ("Flycase Cab Label " + number, juce::Colours::white, juce::Justification (17));
        // A minimum scale of 1.0 keeps the text from being squeezed, so a long cabinet name is cut
        // short. The title of the info panel may narrow to half its width instead.
        mFlycaseCabLabel[i][n]->setMinimumHorizontalScale (1.0f);
        mFlycaseCabInstrumentLabel[i][n] = rowLabel ("Flycase Cab Instrument Label " + number, juce::Colour (0xff808080), juce::Justification::topLeft);
        mFlycaseCabTypeLabel[i][n] = rowLabel ("Flycase Cab Type Label " + number, juce::Colour (0xff808080), juce::Justification::topLeft);

        // The instrument and the size share a line that ends at the info button: narrowed type
        // keeps "Guitar", the size and the button apart at every scale.
        for (auto* label : { mFlycaseCabInstrumentLabel[i][n], mFlycaseCabTypeLabel[i][n] })
            label->setFont (label->getFont().withHorizontalScale (rowDetailScale));

        auto* infoButton = mFlycaseInfoButton[i][n] = make<KestrinDrawableButton> ("Flycase Info Button " + number);
        infoButton->setImages (info[0], info[1], info[2]);
        infoButton->setToggleState (false, juce::dontSendNotification);
        infoButton->addListener (this);
        infoButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        infoButton->setTooltip ("More cab info...");
        panel->addChildComponent (infoButton);

        auto* favButton = mFlycaseFavButton[i][n] = make<KestrinDrawableButton> ("Flycase Add Remove Fav Button " + number);
        // The first three pictures serve a cabinet that is not a favourite and the last three one
        // that is, each in the order normal, over, down.
        favButton->setImages (fav[0], fav[1], fav[2], fav[3], fav[4], fav[5]);
        favButton->addListener (this);
        favButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        favButton->setTooltip ("Add to favorites");
        panel->addChildComponent (favButton);
    }

    // Comes last, so that the row parts it has to work with have all been made.
    assembleFlyCaseLists (i);
}

// Gathers the rack's parts for each strip, so that they can be handled as a group. The lists hold
// copies of the pointers and must be filled after the builders have run. The single link button
// stands in both lists, so a loop over the two meets it twice.
void QuilletEditor::fillRackComponents()
{
    for (int i = 0; i < 2; ++i)
    {
        juce::Component* const rack[] = {
            mPowerAmpSlider[i], mInputBoostSlider[i], mContourSlider[i], mToneSlider[i], mDistanceSlider[i],
            mHarmonicsSlider[i], mCompressionSlider[i], mMakeupSlider[i], mDestroyButton[i], mScrewImage[i],
            mInputMeterImage[i], mOutputLevelImage[i], mOutputMeterImage[i], mOutputVolumeSlider[i], mInputMeter[i],
            mPanSlider[i], mMuteButton[i], mOutputMeter[i], mLinkButton
        };
        // std::copy does not check the target, so each mRackComponents list needs room for all 19
        // entries; a part added above needs a longer array.
        std::copy (std::begin (rack), std::end (rack), mRackComponents[i]);
    }
}

// Ties parameter rows to their controls, so a control can be found by its row number. The numbers
// must agree with those the builders pass to getStripParameter: distance, for example, is 61 both
// here and in buildMacroSliders. Rows without a line here are left untouched.
void QuilletEditor::bindControls()
{
    for (int i = 0; i < 2; ++i)
    {
        auto* row = mParamControls[i];
        row[0] = mInputBoostSlider[i];
        // The microphone box is the one control in this table that gets no starting value in its
        // builder.
        row[11] = mMicBox[i];
        row[34] = mMakeupSlider[i];
        row[36] = mReverbTypeBox[i];
        row[60] = mPowerAmpSlider[i];
        row[61] = mDistanceSlider[i];
        row[62] = mToneSlider[i];
        row[63] = mContourSlider[i];
        row[64] = mHarmonicsSlider[i];
        row[65] = mDestroyButton[i];
        row[66] = mCompressionSlider[i];
        row[67] = mOutputVolumeSlider[i];
        row[69] = mMuteButton[i];
        row[72] = mPanSlider[i];
    }
}
