/*
 * Builds the plug-in's panel from the processor's state. The section builders create the child
 * components and file those that show a parameter in mParameterControls under its row;
 * bindControls then walks that table once to set ranges, values and listeners, and initialiseState
 * sets what depends on several controls. The order of creation is also the stacking order, so
 * covers come after the controls they dim and before the buttons that must stay reachable.
 * Children are held as raw pointers and deleted by the destructor.
 */
#include "editor/KestrinEditor.h"

#include "editor/PanelPictures.h"
#include "foundation/DefinitionTables.h"
#include "foundation/ParameterDisplay.h"
#include "foundation/RowMapping.h"
#include "foundation/TraceLog.h"
#include "gui/EmbeddedImages.h"
#include "gui/EmbeddedTypefaces.h"
#include "gui/KestrinAnimImage.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinHideComponent.h"
#include "gui/KestrinImagesButton.h"
#include "gui/KestrinLookAndFeel.h"
#include "gui/KestrinSlider.h"
#include "gui/KestrinTextLabel.h"
#include "gui/KestrinVUMeter.h"
#include "processor/KestrinProcess.h"

namespace
{
// Covers are laid over a section that is switched off: half-transparent grey, so the controls
// beneath stay readable.
const juce::Colour coverColour { 0xff808080 };
constexpr float coverAlpha = 0.5f;
const juce::Colour filterCaptionColour { 0xffd8d2c4 };

// Rows whose control is a KestrinSlider. These predicates choose the static_cast in bindControls,
// so they must agree with the class created for each row. The groups do not overlap, and row 2 is
// in none of them: a control filed there would get only its row number.
bool isKnobRow (int row)
{
    return row == 0 || row == 1 || (row >= 5 && row <= 7) || row == 12 || row == 13 || (row >= 15 && row <= 17)
           || (row >= 20 && row <= 25) || row == 27 || row == 28 || (row >= 30 && row <= 34) || (row >= 37 && row <= 46)
           || (row >= 54 && row <= 57);
}

// Same class as the lever and effect rows, but these buttons take the common on/off pictures in
// bindControls, while the others keep the pictures given at creation.
bool isOnOffRow (int row) { return row == 3 || row == 9 || (row >= 47 && row <= 52); }
bool isLeverOrFxRow (int row) { return row == 8 || row == 14 || row == 18 || row == 26 || row == 29 || row == 35; }
bool isSwitchRow (int row) { return row == 19 || row == 53 || row == 58; }
bool isComboRow (int row) { return row == 4 || row == 10 || row == 11 || row == 36; }
}

//==============================================================================
KestrinEditor::HeaderComponent::HeaderComponent() : mImage (PanelPictures::header())
{
    setName ("Header Component");
}

void KestrinEditor::HeaderComponent::paint (juce::Graphics& g)
{
    // The picture is stretched to the component's bounds, without keeping its proportions.
    g.drawImage (mImage, getLocalBounds().toFloat());
}

//==============================================================================
KestrinEditor::KestrinEditor (KestrinProcess& processor)
    : mProcessor (&processor)
{
    setName ("Kestrin Editor");
    // These members are copied from the processor before any section is built, because the
    // builders and the helpers they call read them.
    mfScale = processor.mGuiScale;
    mCurrentInstance = processor.mCurrentInstance;
    processor.mGainReduction.store (1.0f);
    traceLog (1, "KestrinEditor ::KestrinEditor");
    mImpulseCurve = processor.getImpulseCurve();
    mFilterThread = &processor.getFilterThread();
    mSelectedListIndex = currentEntry().listIndex;

    // The panel is painted into a cached image, so an unchanged panel need not be drawn again in
    // full.
    setBufferedToImage (true);
    // A click on a control gives the keyboard focus to the panel, never to a button that
    // Return would then press.
    setWantsKeyboardFocus (true);
    // Loaded before the builders run, since the labels, the search field and the description take
    // their fonts from these members.
    mHeavyFont = getEmbeddedTypeface (3, false);
    mMediumFont = getEmbeddedTypeface (2, false);

    // Later sections rely on earlier ones: createMicrophoneSection shows the microphone parts made
    // here, and createEffectsAndOutput sets the room picture of mMicPositioner.
    createPowerAmpSection();
    createDetailsView();
    createBrowser();
    createMicrophoneSection();
    createEqualiser();
    createEffectsAndOutput();
    // Must follow the builders, because it skips rows whose control does not exist yet.
    bindControls();
    initialiseState();

    // createMicrophoneSection could only note that the cabinet needs a refresh, as the browser's
    // and other sections' components were not complete then. Now they are, so either the full
    // update runs or the menu and display are filled in the usual way.
    if (mCabinetRefreshPending)
    {
        updateCurrentCabinet();
    }
    else
    {
        buildCabinetMenu();
        updateCabinetDisplay();
    }
}

KestrinEditor::~KestrinEditor()
{
    traceLog (1, "~KestrinEditor()");

    // The base class only detaches children, so they are deleted here. A deleted component removes
    // itself from its parent, which makes the count fall with each pass; taking the last one first
    // avoids shifting the rest.
    while (getNumChildComponents() > 0)
        delete getChildComponent (getNumChildComponents() - 1);

    // The menu may not have been built, so it is checked before its file lists are released.
    if (mPopupMenu != nullptr)
        mPopupMenu->deleteFileLists();
}

void KestrinEditor::setSimulationInterface()
{
    // The panel must already have been added to its parent, otherwise this stores null.
    mSimulationInterface = getParentComponent();
}

juce::Component* KestrinEditor::getParameterControl (int row) const
{
    // Gives null both for a row outside the table and for a row without a control.
    return juce::isPositiveAndBelow (row, numRows) ? mParameterControls[(size_t) row] : nullptr;
}

//==============================================================================
template <typename ComponentType, typename... Args>
ComponentType* KestrinEditor::create (bool visible, Args&&... args)
{
    // The raw pointer is owned by the panel through its child list, so callers must not delete it.
    auto* component = new ComponentType (std::forward<Args> (args)...);

    // Keeps Return and the space bar from pressing a button that was clicked before; the focus
    // goes to the panel instead.
    if constexpr (std::is_base_of_v<juce::Button, ComponentType>)
        component->setWantsKeyboardFocus (false);

    if (visible)
        addAndMakeVisible (component);
    else
        addChildComponent (component);

    return component;
}

KestrinSlider* KestrinEditor::createKnob (const juce::String& name, int row)
{
    auto* knob = create<KestrinSlider> (true, name, row);
    // Range, value and listener are not set here; bindControls adds them for whatever is filed in
    // this table.
    mParameterControls[(size_t) row] = knob;
    return knob;
}

KestrinDrawableButton* KestrinEditor::createButton (const juce::String& name, int row)
{
    auto* button = create<KestrinDrawableButton> (true, name);

    // A row of -1 marks a button that is no parameter, such as the link and expand buttons.
    // bindControls never sees it, so the caller has to set its state and add the listener itself.
    if (row >= 0)
        mParameterControls[(size_t) row] = button;

    return button;
}

KestrinHideComponent* KestrinEditor::createCover (bool visible)
{
    return create<KestrinHideComponent> (visible, coverColour, coverAlpha);
}

KestrinImagesButton* KestrinEditor::createSwitch (const juce::String& name, int row, int numStates,
                                                  const juce::Array<int>& order, int initialState)
{
    auto* button = create<KestrinImagesButton> (true);
    button->setName (name);
    button->setNumberOfStates (numStates);

    // The picture belongs to the position and the state number comes from order. With an order of
    // 2, 0, 1, state 2 gets the first picture, state 0 the second and state 1 the third. The same
    // picture serves for the three image arguments.
    for (int position = 0; position < order.size(); ++position)
    {
        const auto picture = PanelPictures::switchPosition (position);
        button->setStateImages (order[position], picture, picture, picture);
    }

    button->setStateOrder (order);
    button->setValue (initialState, juce::dontSendNotification);
    mParameterControls[(size_t) row] = button;
    return button;
}

juce::Label* KestrinEditor::createLabel (const juce::String& name, const juce::String& text, const juce::Font& font,
                                         juce::Colour colour, juce::Justification justification, bool visible)
{
    auto* label = create<juce::Label> (visible, name, text);
    label->setFont (font);
    label->setColour (juce::Label::textColourId, colour);
    label->setJustificationType (justification);
    // A scale of 1 forbids squeezing the letters: text that is too long is cut short instead.
    label->setMinimumHorizontalScale (1.0f);
    return label;
}

juce::ToggleButton* KestrinEditor::createFilterToggle (const juce::String& name, bool on)
{
    auto* toggle = create<juce::ToggleButton> (true, name);
    // The state is set silently and before the listener is added, so building the panel does not
    // trigger a new filter run.
    toggle->setToggleState (on, juce::dontSendNotification);
    toggle->setColour (juce::TextButton::buttonColourId, juce::Colour (0xffd3d3d3));
    toggle->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    toggle->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    toggle->setColour (juce::ToggleButton::textColourId, juce::Colours::white);
    toggle->addListener (this);
    toggle->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    return toggle;
}

//==============================================================================
void KestrinEditor::createPowerAmpSection()
{
    mInputVolumeSlider = createKnob ("input volume", rowInVolume);

    // Item ids are the model id plus one, because a combo box uses 0 for "nothing selected".
    mPowerAmpModelBox = create<KestrinComboBox> (true, "Power Amp Models", false, nullptr);
    for (const auto& model : powerAmpModels)
        mPowerAmpModelBox->addItem (model.name, model.id + 1);
    mParameterControls[rowPwAmpModel] = mPowerAmpModelBox;
    const int modelId = powerAmpModelForValue (getParameterValue (rowPwAmpModel)) + 1;
    mPowerAmpModelBox->setSelectedId (modelId, juce::dontSendNotification);

    mPowerAmpImage = create<juce::ImageComponent> (true, "pwAmpMenuComponent");
    // Goes back from item id to model: model 3 is item 4 and shows picture 3.
    mPowerAmpImage->setImage (PanelPictures::powerAmpModel (modelId - 1));
    // A plain image has no click callback, so the panel listens to its mouse events directly.
    mPowerAmpImage->addMouseListener (this, false);

    mPowerAmpVolumeSlider = createKnob ("Power Amp volume", rowPwAmpVolume);
    mPowerAmpPresenceSlider = createKnob ("Power Amp Presence", 6);
    mPowerAmpDepthSlider = createKnob ("Power Amp Depth", 7);

    mPowerAmpCharacterSwitch = createButton ("Power Amp Pentode Switch", rowPwAmpCharacter);
    mPowerAmpCharacterSwitch->setImages (PanelPictures::lever (false), PanelPictures::lever (true));

    // Not a parameter: its state comes from isPowerAmpLinked and its listener is added here rather
    // than in bindControls.
    mPowerAmpLinkButton = createButton ("Power Amp Link", -1);
    mPowerAmpLinkButton->setImages (PanelPictures::lever (false), PanelPictures::lever (true));
    mPowerAmpLinkButton->setToggleState (mProcessor->isPowerAmpLinked(), juce::dontSendNotification);
    mPowerAmpLinkButton->addListener (this);

    // Made after the knobs and before the on/off button, so the cover lies over the knobs while
    // the button stays above it and can switch the section on again.
    mPowerAmpHide = createCover (false);
    mPresenceHide = createCover (false);
    mPowerAmpOnOffButton = createButton ("Power Amp OnOff", rowPwAmpOnOff);

    // Hidden for now, like the microphone and cabinet boxes; createMicrophoneSection decides what
    // is shown from the current entry.
    mMicPositioner = create<MicPositioner> (false);
    mMicPositioner->setRoomImage (PanelPictures::room (0));
    mMicPositioner->addListener (this);

    const int cabinetNumber = cabinetNumberForValue (getParameterValue (rowMikingCabinet));
    mCabBox = create<CabMenuComboBox> (false, "Cab Box", this);
    mParameterControls[rowMikingCabinet] = mCabBox;
    mMicBox = create<KestrinComboBox> (false, "Mic Box", false, nullptr);
    mParameterControls[rowMikingMicrophone] = mMicBox;

    mMicImage = create<juce::ImageComponent> (false, "micMenuComponent");
    mMicImage->addMouseListener (this, false);

    // The arrows come in pairs, with odd numbers using the other picture. Their index is stored as
    // the "Arrow" property, so that a listener shared by the six can tell them apart. Numbers 4
    // and 5 are shown together with the microphone controls.
    for (int i = 0; i < 6; ++i)
    {
        auto* arrow = create<KestrinDrawableButton> (false, "Arrows");
        // The arrow acts as a push button and keeps no on/off state between clicks.
        arrow->setClickingTogglesState (false);
        const auto picture = PanelPictures::arrow (i % 2 == 1);
        arrow->setImages (picture, picture);
        arrow->getProperties().set ("Arrow", i);
        arrow->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        arrow->addListener (this);
        mArrowButtons[(size_t) i] = arrow;
    }

    mRoomImage = create<juce::ImageComponent> (false, "Room Image");
    mRoomImage->setImage (PanelPictures::userRoom());

    mHeader = create<HeaderComponent> (true);
    mCabNameLabel = createLabel ("Cab Name Label", {}, mHeavyFont, juce::Colours::white, juce::Justification::topLeft, true);
    mCabTypeSizeLabel = createLabel ("Cab Type and Size Label", {}, mHeavyFont, juce::Colours::white, juce::Justification::topLeft, true);

    mInfoButton = create<KestrinDrawableButton> (false, "info Button");
    mInfoButton->setClickingTogglesState (false);
    mInfoButton->setImages (PanelPictures::info (0), PanelPictures::info (1), PanelPictures::info (2));
    mInfoButton->setTooltip ("More cab info...");
    mInfoButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    mInfoButton->addListener (this);

    mFavouriteButton = create<KestrinDrawableButton> (false, "Add Remove Fav Button");
    mFavouriteButton->setTooltip ("Add to favorites");
    mFavouriteButton->setImages (PanelPictures::favourite (0), PanelPictures::favourite (1), PanelPictures::favourite (2),
                                 PanelPictures::favourite (3), PanelPictures::favourite (4), PanelPictures::favourite (5));
    mFavouriteButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    mFavouriteButton->addListener (this);

    juce::ignoreUnused (cabinetNumber);
}

void KestrinEditor::createDetailsView()
{
    // The components of this view are created hidden and lie ready over the panel until the
    // details are opened.
    mCabDetailsBackground = create<juce::ImageComponent> (false, "Cab details background image");
    mCabDetailsBackground->setImage (PanelPictures::detailsBackground(), juce::RectanglePlacement::centred);
    // Passing true also brings in mouse events from components nested inside the background.
    mCabDetailsBackground->addMouseListener (this, true);

    mCabDetailsImage = create<juce::ImageComponent> (false, "Cab details cab image");
    mCabDetailsImage->setImagePlacement (juce::RectanglePlacement::xMid | juce::RectanglePlacement::yBottom);

    mInfoBackButton = create<KestrinDrawableButton> (false, "info back Button");
    mInfoBackButton->setClickingTogglesState (false);
    mInfoBackButton->setImages (PanelPictures::infoBack(), PanelPictures::infoBack());
    mInfoBackButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    mInfoBackButton->setTooltip ("Go back to the cabinet list");
    mInfoBackButton->addListener (this);

    mCabDescription = create<KestrinTextLabel> (false, "Cab Description");
    mCabDescription->setFont (mHeavyFont);
    mCabDescription->setColour (juce::TextEditor::textColourId, juce::Colour (0xff909090));
    mCabDescription->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentWhite);

    mPreviewTitle = createLabel ("Preview Title", {}, mHeavyFont, juce::Colours::white, juce::Justification::centred, false);
    mPreviewTitle->setColour (juce::Label::backgroundColourId, juce::Colours::transparentWhite);
    mStudioNameLabel = createLabel ("Studio Name", {}, mMediumFont, juce::Colours::white, juce::Justification::centred, false);
    mStudioNameLabel->setColour (juce::Label::backgroundColourId, juce::Colours::transparentWhite);

    // Keeps the view above controls that are created after it. The background is first in the
    // list, so the image, button and texts that follow end up in front of it. The casts give the
    // entries the one type that the list needs.
    for (juce::Component* c : { (juce::Component*) mCabDetailsBackground, (juce::Component*) mCabDetailsImage,
                                (juce::Component*) mInfoBackButton, (juce::Component*) mCabDescription,
                                (juce::Component*) mPreviewTitle, (juce::Component*) mStudioNameLabel })
        c->setAlwaysOnTop (true);
}

void KestrinEditor::createBrowser()
{
    mFilterSeparatorImage = create<juce::ImageComponent> (true, "filter separation image");
    mFilterSeparatorImage->setImage (PanelPictures::filterSeparator());
    mFilterTypeLabel = createLabel ("filter type Label", "Type", mMediumFont, filterCaptionColour, juce::Justification::centredLeft, true);
    mFilterLocationLabel = createLabel ("filter location Label", "Location", mMediumFont, filterCaptionColour,
                                        juce::Justification::centredLeft, true);

    mSearchField = create<juce::TextEditor> (true, "Search Field");
    mSearchField->setMultiLine (false);
    mSearchField->setReturnKeyStartsNewLine (false);
    mSearchField->setReadOnly (false);
    mSearchField->setScrollbarsShown (true);
    mSearchField->setCaretVisible (true);
    mSearchField->setPopupMenuEnabled (true);
    mSearchField->setFont (mMediumFont);
    mSearchField->setTextToShowWhenEmpty ("Search (Ctrl + F)", juce::Colours::grey);
    KestrinLookAndFeel::setDarkFieldColours (*mSearchField);
    KestrinLookAndFeel::centreSingleLineText (*mSearchField);
    mSearchField->addListener (this);
    // The search text lives in the filter thread, so it survives closing the panel. It is set with
    // notification after the listener was added, so a restored text is reported like a typed one.
    mSearchField->setText (mFilterThread->getSearchText(), true);

    mSearchLabel = createLabel ("Search Label", {}, mMediumFont, filterCaptionColour, juce::Justification::centredLeft, true);

    mClearSearchButton = create<KestrinDrawableButton> (true, "clear Button");
    mClearSearchButton->setClickingTogglesState (false);
    // One button with two faces: a magnifier while the field is empty, a cross once there is text
    // to clear.
    const auto icon = mSearchField->isEmpty() ? PanelPictures::magnifier() : PanelPictures::cross();
    mClearSearchButton->setImages (icon, icon);
    mClearSearchButton->addListener (this);

    mWaitIcon = create<KestrinAnimImage> (true, "Wait Icon");
    mWaitIcon->setImage (PanelPictures::waitStrip());
    // A filter run may already be under way when the panel opens, so the visibility comes from the
    // thread and not from a default.
    mWaitIcon->setVisible (mFilterThread->isFiltering());
    mWaitIcon->startTimer (100);

    // The toggles repeat the filters held by the filter thread: types 0, 1 and 2, then location 0.
    mGuitarFilter = createFilterToggle ("Guitar", mFilterThread->getTypeFilter (0));
    mBassFilter = createFilterToggle ("Bass", mFilterThread->getTypeFilter (1));
    mUserFilter = createFilterToggle ("User", mFilterThread->getTypeFilter (2));
    mComputerFilter = createFilterToggle ("Computer", mFilterThread->getLocationFilter (0));

    mCabMenuImage = create<juce::ImageComponent> (true, "mpCabMenuComponent");
    mCabMenuImage->setImagePlacement (juce::RectanglePlacement::centred);
    mCabMenuImage->addMouseListener (this, false);
}

void KestrinEditor::createMicrophoneSection()
{
    mDistanceSlider = createKnob ("Distance Slider", 12);
    mCenterSlider = createKnob ("Center Slider", 13);
    mTolvaneSlider = createKnob ("Tolvane Slider", 15);
    mOverloadSlider = createKnob ("Overload Slider", 16);
    mDryWetSlider = createKnob ("DryWet Slider", rowMikingDryWet);

    mFrontBackSwitch = createButton ("FrontBack Switch", rowMikingFrontBack);
    // The pictures are passed in the opposite order to the power amp levers, so this lever points
    // the other way for the same state.
    mFrontBackSwitch->setImages (PanelPictures::lever (true), PanelPictures::lever (false));

    mMikingHide = createCover (false);
    mMikingOnOffButton = createButton ("Miking OnOff", rowMikingOnOff);

    const auto entry = currentEntry();

    // Without a valid entry the microphone parts simply stay hidden, as they were created.
    if (entry.valid)
    {
        if (entry.isCabinet)
        {
            for (juce::Component* c : { (juce::Component*) mMicPositioner, (juce::Component*) mMicBox, (juce::Component*) mMicImage,
                                        (juce::Component*) mArrowButtons[4], (juce::Component*) mArrowButtons[5] })
                c->setVisible (true);
        }
        else
        {
            setMicrophoneControlsVisible (false);

            if (mProcessor->getLineImpulseCount (mCurrentInstance) > 0)
            {
                // Cabinet numbers count the library first and the user's files after it. With 120
                // library cabinets, number 122 is file 2, which has item id 3; a negative result
                // means a library cabinet, and the box is left alone.
                const int file = cabinetNumberForValue (getParameterValue (rowMikingCabinet)) - mProcessor->getLibraryCabinetCount();
                if (file >= 0)
                    mCabBox->setSelectedId (file + 1, juce::dontSendNotification);
                mCabinetRefreshPending = true;   // shown once every child exists
            }
        }
    }
}

void KestrinEditor::createEqualiser()
{
    mEqBackgroundImage = create<juce::ImageComponent> (true, "Eq Background Image");
    mEqBackgroundImage->setImage (PanelPictures::eqBackground (0));
    mEqExpandedImage = create<juce::ImageComponent> (true, "eq expanded image");
    mEqExpandedImage->setImage (PanelPictures::eqExpanded());

    // Band i has its gain in row 20 + i, so the six sliders fill rows 20 to 25.
    for (int i = 0; i < 6; ++i)
        mEqGainSliders[(size_t) i] = createKnob ("EQ Gain " + juce::String (i), 20 + i);

    // The order arrays are members that pair each position with a state. The last argument is a
    // state number, not a position.
    mEqModeSwitch = createSwitch ("Guitar Bass EQ Switch", rowEqMode, 3, mEqModeStateOrder, 0);
    mLowTypeSwitch = createSwitch ("Type EQ Switch LOW", rowEqLowType, 4, mLowTypeStateOrder, 3);
    mHighTypeSwitch = createSwitch ("Type EQ Switch HIGH", rowEqHighType, 5, mHighTypeStateOrder, 1);

    for (int i = 0; i < 6; ++i)
        mEqFreqSliders[(size_t) i] = createKnob ("EQ Freq " + juce::String (i), rowEqFreq0 + i);
    // There are four of these for six bands. Their names run from 1 to 4, while the array index
    // runs from 0 to 3 and the rows from 54 to 57.
    for (int i = 0; i < 4; ++i)
        mEqQSliders[(size_t) i] = createKnob ("EQ Q " + juce::String (i + 1), 54 + i);

    // Created visible; initialiseState later shows or hides both covers.
    mEqHide = createCover (true);
    mEqExpandedHide = createCover (true);

    mEqOnOffButton = createButton ("EQ OnOff", rowEqOnOff);
    mEqOnOffButton->setImages (PanelPictures::eqOnOff (0), PanelPictures::eqOnOff (1), PanelPictures::eqOnOff (2), PanelPictures::eqOnOff (3));
    mEqExpandButton = createButton ("EQ Expand", -1);
    mEqExpandButton->setImages (PanelPictures::eqExpand (0), PanelPictures::eqExpand (1), PanelPictures::eqExpand (2), PanelPictures::eqExpand (3));
    mEqExpandButton->addListener (this);

    // The covers of the six bands are made before any band button, so a band's button is never
    // hidden under a cover, not even a neighbour's.
    for (int i = 0; i < 6; ++i)
    {
        mEqBandHides[(size_t) i] = createCover (false);
        mEqBandExpandedHides[(size_t) i] = createCover (false);
    }

    for (int i = 0; i < 6; ++i)
        mEqBandOnButtons[(size_t) i] = createButton ("EQ OnOff " + juce::String (i), rowEqBandOn0 + i);

    // The cast cuts off the fraction, so only a value of at least 1 (or at most -1) counts as on:
    // 1.0 gives true and 0.9 gives false.
    for (int i = 0; i < 6; ++i)
        mEqBandOn[(size_t) i] = (int) getParameterValue (rowEqBandOn0 + i) != 0;

    // Called once the band flags are filled in, and after both background images exist.
    updateEqBackground();
}

void KestrinEditor::createEffectsAndOutput()
{
    // The three effect sections share one set of four pictures.
    const auto fxImages = [] (KestrinDrawableButton& b)
    { b.setImages (PanelPictures::fxOnOff (0), PanelPictures::fxOnOff (1), PanelPictures::fxOnOff (2), PanelPictures::fxOnOff (3)); };

    // The rows run against the names: low is row 28 and high is row 27.
    mExciterLowSlider = createKnob ("Exciter Low", 28);
    mExciterHighSlider = createKnob ("Exciter High", 27);
    mExciterHide = createCover (true);
    mExciterOnOffButton = createButton ("Exciter OnOff", rowExcOnOff);
    fxImages (*mExciterOnOffButton);

    // The order of the names is the order of rows 30 to 34, so a name moved here would label
    // another parameter's knob.
    static const char* const compNames[] = { "Comp Threshold", "Comp Ratio", "Comp Attack", "Comp Release", "Comp MakeUp" };
    for (int k = 0; k < 5; ++k)
        mCompSliders[(size_t) k] = createKnob (compNames[k], 30 + k);

    mReductionMeter = create<KestrinVUMeter> (true, 2, 10);
    mReductionMeter->setLedSpacing (20);
    for (int i = 0; i < 10; ++i)
        mReductionMeter->setLedImage (i, getReductionLedImage());

    // Made after the knobs and the meter, so it dims them, but before the on/off button.
    mCompHide = createCover (true);
    mCompOnOffButton = createButton ("Comp OnOff", rowCompOnOff);
    fxImages (*mCompOnOffButton);

    mReverbTypeBox = create<KestrinComboBox> (false, "Reverb type ComboBox", false, nullptr);
    // Ids start at 1, as 0 would mean no selection; room 0 is item 1.
    for (int room = 0; room < numRoomNames; ++room)
        mReverbTypeBox->addItem (roomNames[(size_t) room], room + 1);
    mParameterControls[rowRevRoom] = mReverbTypeBox;
    const int roomId = reverbRoomForValue (getParameterValue (rowRevRoom)) + 1;
    mReverbTypeBox->setSelectedId (roomId, juce::dontSendNotification);
    // Replaces the provisional picture of room 0 set in createPowerAmpSection, so the microphone
    // view starts with the selected room.
    mMicPositioner->setRoomImage (PanelPictures::room (roomId - 1));
    mReverbTypeBox->setVisible (true);

    // The mix knob is row 40, after the delay, feedback and low-pass rows 37 to 39, although it is
    // created first.
    mReverbDryWetSlider = createKnob ("Reverb Dry Wet", 40);
    mReverbDelaySlider = createKnob ("Reverb Delay", 37);
    mReverbFeedbackSlider = createKnob ("Reverb Feedback", 38);
    mReverbLowPassSlider = createKnob ("Reverb Low Pass", 39);
    mReverbHide = createCover (true);
    mReverbCustomHide = createCover (false);
    mReverbOnOffButton = createButton ("Rev OnOff", rowRevOnOff);
    fxImages (*mReverbOnOffButton);

    mOutputVolumeSlider = createKnob ("output volume", rowOutVolume);
}

//==============================================================================
void KestrinEditor::styleKnob (KestrinSlider& knob)
{
    // The style is set, and the knob repainted, only when it differs, so calling this again on a
    // styled knob costs little.
    if (knob.getSliderStyle() != juce::Slider::RotaryVerticalDrag)
    {
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.repaint();
    }

    knob.setColour (juce::Slider::thumbColourId, juce::Colours::white);
    knob.setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x7fffffff));
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    // The first two digits are the opacity: 0x66 is 102 of 255, a black at 40 percent.
    knob.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x66000000));
    knob.setColour (juce::Slider::textBoxHighlightColourId, juce::Colours::black);
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::black);
}

void KestrinEditor::bindControls()
{
    for (int row = 0; row < numRows; ++row)
    {
        auto* control = mParameterControls[(size_t) row];
        // Rows without a control are normal and are skipped.
        if (control == nullptr)
            continue;

        // The panel is the listener of many controls; this property tells a callback which row a
        // control stands for.
        control->getProperties().set ("NumParam", row);
        const auto value = getParameterValue (row);
        const auto& info = parameterInfos[(size_t) row];

        if (isKnobRow (row))
        {
            auto& knob = static_cast<KestrinSlider&> (*control);
            knob.setValueTable (getParameterValueTable (row));
            // The range has to come before the value, since a slider limits a value to the range
            // it has at that moment.
            knob.setRange (info.minimum, info.maximum, info.step);
            knob.setDefaultValue (info.defaultValue);
            // The stored value is normalised. With a minimum of -12 and a range of 24, a value of
            // 0.5 gives 0.5 * 24 - 12 = 0.
            knob.setValue ((double) value * info.range + info.minimum, juce::dontSendNotification);
            knob.setTextValueSuffix (info.unit);
            styleKnob (knob);
            mParameterValues[(size_t) row] = &knob;
            // Added after the silent setValue, so filling in the knobs does not write parameters
            // back to the processor.
            knob.addListener (this);
        }
        else if (isOnOffRow (row) || isLeverOrFxRow (row))
        {
            auto& button = static_cast<KestrinDrawableButton&> (*control);
            button.setValue (value, juce::dontSendNotification);
            // Overrides the pictures for on/off rows only; levers and effect buttons keep the ones
            // they were created with.
            if (isOnOffRow (row))
                button.setImages (PanelPictures::onOff (0), PanelPictures::onOff (1), PanelPictures::onOff (2), PanelPictures::onOff (3));
            mParameterValues[(size_t) row] = &button;
            button.addListener (this);
        }
        else if (isSwitchRow (row))
        {
            // A switch keeps the pictures and state order from createSwitch; here it gets its
            // value entry and its listener.
            auto& button = static_cast<KestrinImagesButton&> (*control);
            mParameterValues[(size_t) row] = &button;
            button.addListener (this);
        }
        else if (isComboRow (row))
        {
            // Combo boxes get no entry in mParameterValues, so code that uses that table must
            // expect null for their rows. Their items and selection are set elsewhere.
            auto& box = static_cast<juce::ComboBox&> (*control);
            box.setEditableText (false);
            box.setJustificationType (juce::Justification::centredLeft);
            box.setTextWhenNothingSelected ({});
            box.setTextWhenNoChoicesAvailable ("(no choices)");
            box.addListener (this);
        }
    }
}

void KestrinEditor::initialiseState()
{
    // The positioner works with fractions from 0 to 1, so values outside are clamped before it
    // places the microphone.
    mMicPositioner->mfDistance = juce::jlimit (0.0f, 1.0f, getParameterValue (12));
    mMicPositioner->mfCenter = juce::jlimit (0.0f, 1.0f, getParameterValue (13));
    mMicPositioner->updateMicPosition();
    // Read from the switch and not from the parameter, so this must run after bindControls has
    // given the switch its value.
    mMicPositioner->miFrontBack = mFrontBackSwitch->getValue() != 0.0 ? 1 : 0;
    mMicPositioner->updateLayout();

    setPowerAmpSectionVisible (getParameterValue (rowPwAmpOnOff) > 0.5f);

    // A cover is visible while its section is off: a value of 0 is below 0.5 and shows it, 1 hides
    // it, and 0.5 itself counts as on.
    mReverbHide->setVisible (getParameterValue (rowRevOnOff) < 0.5f);
    mEqHide->setVisible (getParameterValue (rowEqOnOff) < 0.5f);
    // Starts hidden whatever the equaliser's own switch says.
    mEqExpandedHide->setVisible (false);
    mExciterHide->setVisible (getParameterValue (rowExcOnOff) < 0.5f);
    mCompHide->setVisible (getParameterValue (rowCompOnOff) < 0.5f);

    // The loop runs over the addresses of the four members, so each pass can store its new meter.
    // The input meters start visible and the output meters hidden.
    for (auto* meter : { &mInputMeterL, &mInputMeterR, &mOutputMeterL, &mOutputMeterR })
    {
        *meter = create<KestrinVUMeter> (meter == &mInputMeterL || meter == &mInputMeterR, 0, 10);
        (*meter)->setLedSpacing (20);
        for (int i = 0; i < 10; ++i)
            (*meter)->setLedImage (i, getLedImage (i));
    }

    // Created after the other children, so a tip is drawn over the ordinary controls; only the
    // details view, which is always on top, lies above them.
    mToolTip = create<ToolTipComponent> (true);
    // Comes last, when the controls exist and hold their starting values.
    readSectionFlags();
}
