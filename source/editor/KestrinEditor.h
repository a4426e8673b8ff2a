/*
 * Edits one processor line at a time through a panel of child controls, each parameter identified
 * by a row number and a line instance. Data runs in two directions: user actions arrive through
 * the JUCE listener callbacks and leave as parameter writes, while the view's timer pulls the
 * processor's state back into the same controls. The two row tables and mCurrentInstance are the
 * state both directions share, so they have to agree on which control and which line a row means.
 * The helper classes serve the cabinet menu, the header strip and tooltips.
 */
#pragma once

#include "gui/MicPositioner.h"
#include "gui/PopupParam.h"
#include "gui/ResizableEditor.h"
#include "gui/SubMenuComboBox.h"
#include "library/CabListEntry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// Forward declarations are enough here because the header uses these classes only through pointers
// and references. A source file that calls their methods or converts them to juce::Component has
// to include the full definitions.
class KestrinProcess;
class FilterThread;
class KestrinSlider;
class KestrinDrawableButton;
class KestrinImagesButton;
class KestrinHideComponent;
class KestrinComboBox;
class KestrinTextLabel;
class KestrinVUMeter;
class KestrinAnimImage;
class KestrinEditorComponent;

/** The user impulse files a folder menu lists ("*.kir", "*.wav", "*.aif", "*.aiff") and
    the label prefix of each: "U: " or "NA: " for the two kinds of ".kir" file, "W: " for
    audio files. */
class UserImpulsePopupParam final : public PopupParam
{
public:
    int getNumFilePatterns() override;
    // Returns a bare pointer with no length, so getNumFilePatterns must report exactly as many
    // strings as it points at. The strings must also outlive the call, which rules out a local
    // array.
    const juce::String* getFilePatterns() override;
    int getNumPrefixes() override;
    // The index counts prefixes, not patterns: there are four patterns but three prefixes, so a
    // pattern index of 3 has no prefix of its own.
    juce::String getPrefix (int index) override;
    // Takes the whole path because the extension alone does not settle the label: a ".kir" file
    // can be either "U: " or "NA: ", while the three audio extensions share "W: ".
    juce::String getPrefixForFile (const juce::String& path) override;
};

/** The cabinet panel of the simulation view: every control of the processor's current
    line (power amp, cabinet and microphone with the positioner, equaliser, exciter,
    compressor, reverb, levels and meters), the cabinet browser's search and filters and
    the cabinet details. Reference canvas 1990 x 770. It never listens to parameters:
    updateFromProcessor brings it in line on every tick of the view's timer. */
class KestrinEditor : public juce::Component,
                      public juce::Slider::Listener,
                      public juce::Button::Listener,
                      public juce::ComboBox::Listener,
                      public MicPositioner::Listener,
                      public juce::TextEditor::Listener,
                      public ResizableEditor
{
public:
    // Length of both row tables, so valid rows run from 0 to 67.
    static constexpr int numRows = 68;
    // Positions in the layout are relative to this canvas. Its proportions are about 2.58 to 1, so
    // a panel 995 wide matches it at half scale when it is 385 high.
    static constexpr int referenceWidth = 1990, referenceHeight = 770;

    /** The cabinet box: its folder choices map back to the owner's filtered list. */
    class CabMenuComboBox : public SubMenuComboBox
    {
    public:
        CabMenuComboBox (const juce::String& name, KestrinEditor* owner);
        int getSubMenuChoiceId() override;

    private:
        // A plain back pointer that owns nothing; the editor must outlive any call that reaches it
        // through this box.
        KestrinEditor* mOwner;
    };

    /** The strip behind the cabinet name: the header picture stretched over it. */
    class HeaderComponent : public juce::Component
    {
    public:
        HeaderComponent();
        void paint (juce::Graphics&) override;

    private:
        // juce::Image is a reference-counted handle, so keeping it here holds the pixels in memory
        // between repaints.
        juce::Image mImage;
    };

    /** Carries a tooltip over an area that the panel paints itself. */
    class ToolTipComponent : public juce::Component,
                             public juce::SettableTooltipClient
    {
    };

    // The processor comes in as a reference, so it cannot be null, but mProcessor keeps it as a
    // pointer without owning it. The processor therefore has to outlive the panel.
    explicit KestrinEditor (KestrinProcess& processor);
    ~KestrinEditor() override;

    /** Stores the parent (the simulation view); the view calls it right after adding the panel. */
    void setSimulationInterface();
    // Null until setSimulationInterface has run, so code reached during construction cannot rely
    // on it.
    juce::Component* getSimulationInterface() const noexcept { return mSimulationInterface; }

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    // JUCE calls these listener methods for programmatic changes too, unless the setter is told
    // not to notify. Code that copies processor values into controls must suppress that
    // notification, or a refresh would come back here as if the user had made the edit.
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void micPositionChanged (MicPositioner*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    // Deliberately empty: textEditorTextChanged already runs on each edit of the text, so Return
    // has nothing left to trigger.
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}

    //==============================================================================
    // Layout (KestrinEditorLayout.cpp)
    void updateEqBackground();
    void updateEqExpanded();
    void updateSectionCovers();
    /** Places what the cabinet kind decides (name labels, microphone cover, warning tooltip);
        run after every change of the line's cabinet and by every refresh, never by paint. */
    void updateCabinetOverlay();

    // Cabinet menu (KestrinEditorCabinetMenu.cpp)
    void buildCabinetMenu();
    void selectCabinetByIndex (int index);

    // Current cabinet, favourites, microphones (KestrinEditorCabinet.cpp)
    void selectCabinetEntry (CabListEntry entry);
    void updateCabinetDisplay();
    void refreshCabinetMenus();
    bool updateCurrentCabinet();
    void updateMicPositionerCabinet();
    void buildMicrophoneMenu();
    void showMicrophone (int slot);
    bool updateMicrophoneMenu();
    void setMicrophoneControlsVisible (bool visible);
    void setCabinetDetailsVisible (bool visible);
    void toggleFavourite();

    // Writes (KestrinEditorCallbacks.cpp)
    void setParameterValue (int row, float value, int instance);
    float getParameterValue (int row) const;
    KestrinHideComponent* getHideComponent (int row) const;
    /** True when the host executable's file name contains "reaper" in any case: no gestures. */
    static bool hostSuppressesGestures();

    // Refresh (KestrinEditorRefresh.cpp)
    void updateFromProcessor();
    void setMetersVisible (bool show);

    //==============================================================================
    int getCurrentInstance() const noexcept { return mCurrentInstance; }
    int getSelectedListIndex() const noexcept { return mSelectedListIndex; }
    // The pending flag is a plain bool without a lock or atomic, so both accessors belong on the
    // message thread.
    bool isCabinetRefreshPending() const noexcept { return mCabinetRefreshPending; }
    void setCabinetRefreshPending (bool pending) noexcept { mCabinetRefreshPending = pending; }
    // The result can be null, since table entries start out null and stay so until a control is
    // bound to the row.
    juce::Component* getParameterControl (int row) const;
    CabMenuComboBox* getCabBox() const noexcept { return mCabBox; }
    // Dereferences the pointer without a check, so it may be called only once the filter thread
    // object exists.
    FilterThread& getFilterThread() const noexcept { return *mFilterThread; }

private:
    // Forwards its remaining arguments to build a control of the requested type. The template body
    // is not in this header, so it can be instantiated only in a source file that also sees its
    // definition.
    template <typename ComponentType, typename... Args>
    ComponentType* create (bool visible, Args&&... args);
    KestrinSlider* createKnob (const juce::String& name, int row);
    KestrinDrawableButton* createButton (const juce::String& name, int row);
    KestrinHideComponent* createCover (bool visible);
    KestrinImagesButton* createSwitch (const juce::String& name, int row, int numStates,
                                       const juce::Array<int>& order, int initialState);
    juce::Label* createLabel (const juce::String& name, const juce::String& text, const juce::Font& font,
                              juce::Colour colour, juce::Justification justification, bool visible);
    juce::ToggleButton* createFilterToggle (const juce::String& name, bool on);
    void createPowerAmpSection();
    void createDetailsView();
    void createBrowser();
    void createMicrophoneSection();
    void createEqualiser();
    void createEffectsAndOutput();
    void bindControls();
    void styleKnob (KestrinSlider&);
    void initialiseState();

    void placeKnob (juce::Slider*, int x, int y, bool big);
    void placeButton (juce::DrawableButton*, int x, int y);
    void placeCabinetLabels (bool userImpulse);
    void paintImpulseCurve (juce::Graphics&, const CabListEntry&);
    void placeMikingCover (const CabListEntry&);
    bool isInsideUserImpulseFolder (const CabListEntry&) const;
    static bool isKirFile (const juce::String& path);
    juce::Rectangle<int> scaledArea (int x, int y, int w, int h) const;

    void setPowerAmpSectionVisible (bool on);
    void updatePresenceCover();
    void showPowerAmpModel (int model);
    void setRoom (int room);
    void filterTail();
    /** A begin and end gesture on host parameter 0 without a value: the host saves the state again. */
    void markStateChanged();
    void stepComboBox (KestrinComboBox& box, int delta);
    void writeRowSwitch (juce::Button&, int row);
    void readSectionFlags();
    int partnerInstance() const noexcept { return mCurrentInstance % 2 == 0 ? mCurrentInstance + 1 : mCurrentInstance - 1; }
    int hostIndex (int row, int instance) const noexcept;
    // Returns an entry by value; assigning to its fields changes the caller's copy, not the stored
    // list.
    CabListEntry currentEntry() const;
    bool lineHasImpulse() const;
    void setCabinetTooltips (const juce::String& name, bool withLabel);

    void refreshRow (int row, float value);
    void refreshCabinetStep();
    void refreshMeters();

    //==============================================================================
    std::unique_ptr<KestPopupMenu> mPopupMenu;
    // A unique_ptr to an array does not know its own length, so mNumSubMenus must be updated
    // together with the allocation. Members are destroyed in reverse order, which frees these
    // menus before mPopupMenu.
    std::array<std::unique_ptr<KestPopupMenu[]>, 2> mSubMenus;
    int mNumSubMenus = 0;
    KestrinProcess* mProcessor;

    // Power amp, levels and cabinet choice
    KestrinSlider* mInputVolumeSlider = nullptr;
    KestrinComboBox* mPowerAmpModelBox = nullptr;
    juce::ImageComponent* mPowerAmpImage = nullptr;
    KestrinSlider* mPowerAmpVolumeSlider = nullptr;
    KestrinSlider* mPowerAmpPresenceSlider = nullptr;
    KestrinSlider* mPowerAmpDepthSlider = nullptr;
    KestrinDrawableButton* mPowerAmpCharacterSwitch = nullptr;
    KestrinDrawableButton* mPowerAmpLinkButton = nullptr;
    KestrinHideComponent* mPowerAmpHide = nullptr;
    KestrinHideComponent* mPresenceHide = nullptr;
    KestrinDrawableButton* mPowerAmpOnOffButton = nullptr;
    MicPositioner* mMicPositioner = nullptr;
    CabMenuComboBox* mCabBox = nullptr;
    KestrinComboBox* mMicBox = nullptr;
    juce::ImageComponent* mMicImage = nullptr;
    std::array<KestrinDrawableButton*, 6> mArrowButtons {};
    juce::ImageComponent* mRoomImage = nullptr;
    HeaderComponent* mHeader = nullptr;
    juce::Label* mCabNameLabel = nullptr;
    juce::Label* mCabTypeSizeLabel = nullptr;
    KestrinDrawableButton* mInfoButton = nullptr;
    KestrinDrawableButton* mFavouriteButton = nullptr;

    // Cabinet details
    juce::ImageComponent* mCabDetailsBackground = nullptr;
    juce::ImageComponent* mCabDetailsImage = nullptr;
    KestrinDrawableButton* mInfoBackButton = nullptr;
    KestrinTextLabel* mCabDescription = nullptr;
    juce::Label* mPreviewTitle = nullptr;
    juce::Label* mStudioNameLabel = nullptr;

    // Cabinet browser
    juce::ImageComponent* mFilterSeparatorImage = nullptr;
    juce::Label* mFilterTypeLabel = nullptr;
    juce::Label* mFilterLocationLabel = nullptr;
    juce::TextEditor* mSearchField = nullptr;
    juce::Label* mSearchLabel = nullptr;
    KestrinDrawableButton* mClearSearchButton = nullptr;
    KestrinAnimImage* mWaitIcon = nullptr;
    juce::ToggleButton* mGuitarFilter = nullptr;
    juce::ToggleButton* mBassFilter = nullptr;
    juce::ToggleButton* mUserFilter = nullptr;
    juce::ToggleButton* mComputerFilter = nullptr;
    juce::ImageComponent* mCabMenuImage = nullptr;

    // Microphone
    KestrinSlider* mDistanceSlider = nullptr;
    KestrinSlider* mCenterSlider = nullptr;
    KestrinSlider* mTolvaneSlider = nullptr;
    KestrinSlider* mOverloadSlider = nullptr;
    KestrinSlider* mDryWetSlider = nullptr;
    KestrinDrawableButton* mFrontBackSwitch = nullptr;
    KestrinHideComponent* mMikingHide = nullptr;
    KestrinDrawableButton* mMikingOnOffButton = nullptr;

    // Equaliser
    juce::ImageComponent* mEqBackgroundImage = nullptr;
    juce::ImageComponent* mEqExpandedImage = nullptr;
    // Gain and frequency have six sliders each but Q has only four, so a loop over the bands
    // cannot index mEqQSliders with the band number: indices 4 and 5 are out of range there.
    std::array<KestrinSlider*, 6> mEqGainSliders {};
    KestrinImagesButton* mEqModeSwitch = nullptr;
    KestrinImagesButton* mLowTypeSwitch = nullptr;
    KestrinImagesButton* mHighTypeSwitch = nullptr;
    std::array<KestrinSlider*, 6> mEqFreqSliders {};
    std::array<KestrinSlider*, 4> mEqQSliders {};
    KestrinHideComponent* mEqHide = nullptr;
    KestrinHideComponent* mEqExpandedHide = nullptr;
    KestrinDrawableButton* mEqOnOffButton = nullptr;
    KestrinDrawableButton* mEqExpandButton = nullptr;
    // Two covers per band, held in separate arrays with the same index, so a change to one band's
    // state has to reach both.
    std::array<KestrinHideComponent*, 6> mEqBandHides {}, mEqBandExpandedHides {};
    std::array<KestrinDrawableButton*, 6> mEqBandOnButtons {};

    // Exciter, compressor, reverb and output
    KestrinSlider* mExciterLowSlider = nullptr;
    KestrinSlider* mExciterHighSlider = nullptr;
    KestrinHideComponent* mExciterHide = nullptr;
    KestrinDrawableButton* mExciterOnOffButton = nullptr;
    std::array<KestrinSlider*, 5> mCompSliders {};
    KestrinVUMeter* mReductionMeter = nullptr;
    KestrinHideComponent* mCompHide = nullptr;
    KestrinDrawableButton* mCompOnOffButton = nullptr;
    KestrinComboBox* mReverbTypeBox = nullptr;
    KestrinSlider* mReverbDryWetSlider = nullptr;
    KestrinSlider* mReverbDelaySlider = nullptr;
    KestrinSlider* mReverbFeedbackSlider = nullptr;
    KestrinSlider* mReverbLowPassSlider = nullptr;
    KestrinHideComponent* mReverbHide = nullptr;
    KestrinHideComponent* mReverbCustomHide = nullptr;
    KestrinDrawableButton* mReverbOnOffButton = nullptr;
    KestrinSlider* mOutputVolumeSlider = nullptr;
    KestrinVUMeter* mInputMeterL = nullptr;
    KestrinVUMeter* mInputMeterR = nullptr;
    KestrinVUMeter* mOutputMeterL = nullptr;
    KestrinVUMeter* mOutputMeterR = nullptr;
    // The tooltip window looks for a tooltip client on the component under the mouse, so this one
    // has to be visible, lie over the painted area and accept mouse hits for its text to appear.
    ToolTipComponent* mToolTip = nullptr;

    // The entries are not the same as their positions: in mLowTypeStateOrder position 0 holds 3
    // and position 2 holds 0, while mHighTypeStateOrder holds 4 at position 2. A position must not
    // be used in place of the number stored there.
    juce::Array<int> mEqModeStateOrder { 0, 1, 2 }, mLowTypeStateOrder { 3, 2, 0 }, mHighTypeStateOrder { 1, 2, 4 };
    int mEqGain0Y = 0, mEqGain0X = 0, mEqFreq0X = 0;
    // Both tables use the same row index, and the braces set the entries to null at first, so a
    // lookup has to allow for a row without a control.
    std::array<juce::Component*, numRows> mParameterControls {};
    std::array<KestrinEditorComponent*, numRows> mParameterValues {};
    bool mLoadingCabinet = false;
    int mCurrentInstance = 0;
    const int* mImpulseCurve = nullptr;
    UserImpulsePopupParam mUserImpulseParam;
    juce::Component* mSimulationInterface = nullptr;
    bool mCabinetRefreshPending = false;
    FilterThread* mFilterThread = nullptr;
    // Starts at -1, which is no valid list position, so it must be checked before it is used as an
    // index.
    int mSelectedListIndex = -1;
    bool mEqOn = false, mExciterOn = false, mCompOn = false, mReverbOn = false;
    std::array<bool, 6> mEqBandOn {};
    juce::Font mHeavyFont, mMediumFont;

    // Forbids copying, since a copy would hold the same raw control pointers, and in debug builds
    // reports panels still alive at shutdown.
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinEditor)
};
