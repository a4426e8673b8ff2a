#pragma once

#include "editor/UpdateCheckNotices.h"
#include "foundation/AsyncEventHandler.h"
#include "gui/KestrinLookAndFeelHolder.h"
#include "gui/PopupParam.h"
#include "gui/ResizableEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>
#include <vector>

class KestrinProcess;
class MainTreatment;
class KestrinDrawableButton;
class KestrinComboBox;
class SubMenuComboBox;
class KestrinTextLabel;
class KestrinVUMeter;
class KestrinRotaryVuMeter;
class KestrinAnimImage;
class BackgroundSlider;
class PowerAmpSlider;
class UpdateDialogComponent;
class KestPopupMenu;
struct CabListEntry;
struct CabInfo;

/** The Quillet view: two strips of macro controls in a flight case in front of two room
    pictures. Strip A (0) edits line 0, strip B (1) line 1; while that pair is linked the
    view narrows to strip A. Laid out on a reference canvas of 2199 x 1260. */
class QuilletEditor : public juce::AudioProcessorEditor,
                      public juce::KeyListener,
                      public juce::ChangeListener,
                      public juce::Button::Listener,
                      public juce::ComboBox::Listener,
                      public juce::TextEditor::Listener,
                      public juce::Slider::Listener,
                      public juce::Timer,
                      public AsyncEventHandler::Listener,
                      public ResizableEditor,
                      public UpdateCheckNotices::View
{
public:
    explicit QuilletEditor (KestrinProcess& owner);
    ~QuilletEditor() override;

    void paint (juce::Graphics&) override {}
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;
    /** Sizes the view (and its shell) for a GUI scale of 0.5, 0.75 or 1.0; other scales keep the size. */
    void setEditorScale (float scale);

    /** The normalised value of a row for a strip: rows below 3 are the global parameters. */
    float getStripParameter (int strip, int row);
    /** The host index of a row for a strip. */
    static int hostIndex (int strip, int row) noexcept;

    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    bool keyStateChanged (bool, juce::Component*) override { return false; }
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void textEditorTextChanged (juce::TextEditor&) override;
    void sliderValueChanged (juce::Slider*) override;
    void timerCallback() override;
    void handleAsyncEvent (const juce::Message&) override;

    // Cabinet browser (QuilletEditorBrowser.cpp)
    /** Chooses the entry at index of the strip's combined list (filtered results, then favourites), wrapping. */
    void selectCabinetIndex (int strip, int index);
    void applyCabinetEntry (int strip, CabListEntry entry);
    void refreshCabinetState (int strip);
    void rebuildCabinetMenu (int strip);
    void filterFinished (int strip);
    /** The combined list's entry at index, or an empty entry. */
    CabListEntry combinedCabinetEntry (int index);
    /** A strip whose list index no longer names its line's cabinet (the host, a preset or the
        line's own load changed it) takes the box's item and refills its cabinet list. */
    void followCabinetBox (int strip);

    // Fly case (QuilletEditorFlyCase.cpp)
    /** 0 rack, 1 rooms, 2 cabinets, 3 cabinet info, 4 microphones; the views fade over 200 ms. */
    void setFlyCaseMode (int strip, int mode);
    void fillFlyCaseList (int strip, int mode);
    /** The strip's cabinet at its physical size on the floor line; the front picture keeps its
        bounds unless forced. */
    void showCabinetPicture (int strip, bool forceFrontBounds = false);
    void setCabinetImage (int strip, const CabInfo& record);

    // Commands (QuilletEditorCommands.cpp)
    /** The main menu behind the infos button: ids 1-3, 11, 12, the sizes 13-15 (the one in force ticked), 16. */
    juce::PopupMenu buildMainMenu() const;
    void runMainMenuChoice (int id);
    /** Whether the view at a scale fits a monitor area with a margin of 10 %. */
    bool sizeFitsMonitor (float scale, juce::Rectangle<int> monitor) const;
    /** Size index 0, 1 or 2; a size that may not fit the editor's monitor is asked about first. */
    void changeGuiSize (int sizeIndex);
    void modalWindowFinished (int windowId, int result);
    int getCurrentDialogNumber() const noexcept { return mDialogNumber; }

    // Microphone display (QuilletEditorMicrophone.cpp)
    /** The strip's microphone box from the instance's eight records, on the slot of row 11. */
    void rebuildMicBox (int strip);
    /** Rebuilds the microphone box for a named cabinet; whether it did. */
    bool refreshMicBox (int strip);
    void showMicrophone (int strip, int index);
    void showMicControls (int strip);
    /** The timer's cabinet display of a strip: brings the view up to an entry the box does not show. */
    void pullCabinetDisplay (int strip);
    /** Whether the microphone box lists the instance's microphone names, in their order. */
    bool micBoxShowsRecords (int strip) const;
    /** Places the strip's microphone picture at the size of the picture it holds. */
    void placeMicImage (int strip);
    /** Index into mMicImages of a record's picture type: below 0 is 0, above 3 is 3. */
    static int microphonePictureIndex (int type) noexcept;

    /** Gestures bracket each write unless the host executable's name contains "reaper". */
    static bool hostTakesGestures();

    static constexpr int numRows = 73;
    static constexpr int referenceWidth = 2199;
    static constexpr int referenceHeight = 1260;

private:
    template <typename ComponentType, typename... Args>
    ComponentType* make (Args&&... args);

    void buildPresetBlock();
    void buildRooms();
    void buildFlyCasePanels (int strip);
    void buildCabinetAndMicrophone (int strip);
    void buildArrows (int strip);
    void buildInputSection (int strip);
    void buildMacroSliders();
    void buildMacroSlider (BackgroundSlider*& member, const juce::String& name, const char* stem, int frames,
                           int strip, int row);
    void buildOutputSection (int strip);
    void buildSearchBlock();
    void buildBrowserRows (int strip);
    void fillRackComponents();
    void bindControls();

    void placeFlyCase (int strip);
    void placeRack (int strip);
    void placeRoomControls (int strip);
    void placeSearchBlock();
    void crossFadeRoomBackground (int strip);
    void selectRoom (int strip, int index);

    bool browserButtonClicked (juce::Button* button);
    bool flyCaseButtonClicked (juce::Button* button);
    void stepArrow (int strip, int arrow);
    int stripOfEvent (const juce::MouseEvent& e, const juce::Component* source) const;
    /** A waiting cabinet zone replaces the current one once it holds it or the pointer, or the pointer is elsewhere. */
    void updateCabinetHitArea (int strip, juce::Point<int> pointer, bool overZone);
    /** The list row (0-4) of a component of the strip's lists, or -1. */
    int listRowOf (int strip, const juce::Component* c) const;
    void fillCabinetRows (int strip);
    void showCabinetInfo (const CabListEntry& entry, int strip);
    void fadeOutComponent (juce::Component* c);
    void fadeInComponent (juce::Component* c);
    std::vector<juce::Component*> flyCaseGroup (int strip, int mode) const;
    void showMainMenu();
    void applyGuiSize (int sizeIndex);
    void convertToSimulation();
    void presetChosen();
    void savePresetClicked();
    /** The file's name without its extension in the preset box; 16 characters or more are also its tooltip. */
    void showPresetName (const juce::String& path, juce::NotificationType notification);
    void showModalWindow (std::unique_ptr<juce::Component> window, int windowId) override;
    bool isDialogInFront() const;
    /** Shows the oldest queued cabinet warning, one at a time, while no dialog shows; before
        that, a waiting update result once no warning is queued or showing. */
    void showCabinetWarning();
    void toggleFavourite (int strip, int row);
    void showSearchIcon (bool empty);

    void writeParameter (int index, float value);
    void writeSliderRow (int strip, int row, juce::Slider& slider);
    void linkClicked();
    void setPanMirror();
    void updateOutputMeterFrames();
    void setHarmonicsStrip (int strip, bool destroyed);
    void pullStripRow (int strip, int row);
    void pullSlider (juce::Slider* slider, float target);
    void updateMeters();
    void updatePresetModifiedMark();
    bool isPresetModified();
    juce::String currentPresetName() const;

public:
    // Fields, in the order of the view's description; children are owned through mOwned.
    KestrinProcess* mProcessor;
    juce::Image mUpdatePanelImage;
    KestrinDrawableButton* mInfosButton = nullptr;
    juce::SharedResourcePointer<juce::TooltipWindow> mTooltipWindow;
    int mEditorWidth = 0, mEditorHeight = 0;
    UpdateDialogComponent* mUpdatePanel = nullptr;
    juce::File mPresetFolder;
    KestrinComboBox* mPresetBox = nullptr;
    KestrinDrawableButton* mConvertButton = nullptr;
    KestrinDrawableButton* mSaveButton = nullptr;
    bool mPresetLoading = false, mPresetShownModified = false, mPresetCheckEnabled = false;
    int mTickCount = 0;
    PresetPopupParam mPresetPopupParam;
    MainTreatment* mMainTreatment = nullptr;
    KestrinLookAndFeelHolder mLookAndFeel;
    juce::Font mInfoFont, mSmallFont, mLabelFont;
    juce::ImageComponent* mRoomPicture[2][2] {};
    juce::Image mCurrentRoomImage[2];
    juce::Image mRoomImages[2][8];
    int mCabMenuCount = 0;
    std::unique_ptr<KestPopupMenu[]> mCabMenus[2];
    KestrinComboBox* mReverbTypeBox[2] {};
    juce::Label* mReverbTypeLabel[2] {};
    KestrinDrawableButton* mChangeRoomButton[2] {};
    juce::Label* mCabHoverLabel[2] {};
    juce::ImageComponent* mCabMenuImage[2][2] {};
    SubMenuComboBox* mCabBox[2] {};
    juce::Component* mCabZoneButton[2] {};
    juce::Label* mMicHoverLabel[2] {};
    juce::ImageComponent* mMicImage[2] {};
    juce::Component* mMicZoneButton[2] {};
    juce::ImageComponent* mMicPlateImage[2] {};
    juce::Image mMicImages[4];
    /** The microphone lists' rows: each picture's upper right, which holds the microphone itself. */
    juce::Image mMicRowImages[4];
    KestrinComboBox* mMicBox[2] {};
    KestrinDrawableButton* mArrowButtons[2][6] {};
    juce::ImageComponent* mPresetBlockImage = nullptr;
    juce::Label* mPresetBlockLabel = nullptr;
    juce::ImageComponent* mSearchImage = nullptr;
    KestrinDrawableButton* mCloseRackButton[2] {};
    juce::ComponentAnimator mAnimator;
    int mFlyCaseMode[2] {};
    juce::ImageComponent* mFlyCaseImage = nullptr;
    juce::ImageComponent* mFlyCaseEmptyImage[2] {};
    juce::ImageComponent* mFlyCaseInfosImage[2] {};
    juce::ImageComponent* mFlyCaseMaskImage[2] {};
    juce::Label* mInfoTitleLabel[2] {};
    juce::Label* mInfoStudioLabel[2] {};
    KestrinTextLabel* mInfoDescription[2] {};
    KestrinDrawableButton* mInfoBackButton[2] {};
    KestrinDrawableButton* mFlyCaseDownButton[2] {};
    KestrinDrawableButton* mFlyCaseUpButton[2] {};
    juce::Component* mRackComponents[2][19] {};
    PowerAmpSlider* mPowerAmpSlider[2] {};
    BackgroundSlider* mInputBoostSlider[2] {};
    BackgroundSlider* mContourSlider[2] {};
    BackgroundSlider* mToneSlider[2] {};
    BackgroundSlider* mDistanceSlider[2] {};
    BackgroundSlider* mHarmonicsSlider[2] {};
    BackgroundSlider* mCompressionSlider[2] {};
    BackgroundSlider* mMakeupSlider[2] {};
    KestrinDrawableButton* mDestroyButton[2] {};
    juce::ImageComponent* mScrewImage[2] {};
    juce::ImageComponent* mInputMeterImage[2] {};
    juce::ImageComponent* mOutputLevelImage[2] {};
    juce::ImageComponent* mOutputMeterImage[2] {};
    KestrinVUMeter* mInputMeter[2] {};
    BackgroundSlider* mOutputVolumeSlider[2] {};
    BackgroundSlider* mPanSlider[2] {};
    KestrinDrawableButton* mMuteButton[2] {};
    KestrinRotaryVuMeter* mOutputMeter[2] {};
    KestrinDrawableButton* mLinkButton = nullptr;
    juce::Component* mMicList[2][13] {};
    juce::Component* mRoomList[2][13] {};
    juce::ImageComponent* mFlycaseMicImage[2][5] {};
    juce::Label* mFlycaseMicLabel[2][5] {};
    juce::ImageComponent* mFlycaseRoomImage[2][5] {};
    juce::Label* mFlycaseRoomLabel[2][5] {};
    juce::Label* mFilterTypeLabel = nullptr;
    juce::Label* mFilterLocationLabel = nullptr;
    juce::ImageComponent* mFilterSeparationImage = nullptr;
    juce::ToggleButton* mGuitarFilter = nullptr;
    juce::ToggleButton* mBassFilter = nullptr;
    juce::ToggleButton* mComputerFilter = nullptr;
    KestrinDrawableButton* mClearButton = nullptr;
    juce::TextEditor* mSearchField = nullptr;
    juce::Label* mSearchLabel = nullptr;
    KestrinAnimImage* mWaitIcon = nullptr;
    juce::Component* mCabList[2][33] {};
    juce::ImageComponent* mFlycaseCabImage[2][5] {};
    juce::Label* mFlycaseCabLabel[2][5] {};
    juce::Label* mFlycaseCabInstrumentLabel[2][5] {};
    juce::Label* mFlycaseCabTypeLabel[2][5] {};
    KestrinDrawableButton* mFlycaseInfoButton[2][5] {};
    KestrinDrawableButton* mFlycaseFavButton[2][5] {};
    std::unique_ptr<juce::GlowEffect> mBlackGlow;
    int mCabIndex[2] {}, mCabIndexAbove[2] {}, mCabIndexBelow[2] {};
    juce::Rectangle<int> mCabHitArea[2], mCabPendingHitArea[2];
    bool mCabHitAreaPending[2] {};
    juce::Rectangle<float> mCabOpaqueBounds[2];
    float mCabPictureScale = 0.0f;
    juce::Component* mParamControls[2][numRows] {};
    std::unique_ptr<juce::Component> mCurrentWindow;
    bool mWarningShown = false;
    int mDialogNumber = 0;

    // Notices and the update check (QuilletEditorNotices.cpp)
    UpdateCheckNotices mUpdateNotices { *mProcessor, *this };
    juce::Component* getCurrentWindow() const noexcept override { return mCurrentWindow.get(); }
    bool isWarningShown() const noexcept override { return mWarningShown; }
    UpdateDialogComponent* getUpdatePanel() const noexcept override { return mUpdatePanel; }

    // Fly-case scrolling, hover feedback and the room cross-fade (QuilletEditorScrolling.cpp, QuilletEditorFlyCase.cpp)
    /** One-row scroll of a shown list over 750 ms; direction +1 moves the rows down, -1 up. */
    void scrollRoomList (int strip, int direction);
    void scrollCabinetList (int strip, int direction);
    void scrollMicList (int strip, int direction);
    void scrollList (int strip, int mode, int direction);
    std::vector<std::array<juce::Component*, 5>> listRows (int strip, int mode) const;
    void rotateListRows (int strip, int mode, int direction);
    /** The room, microphone and cabinet lists of a strip from its row arrays, then the panel's buttons. */
    void assembleFlyCaseLists (int strip);
    void placeBrowserRows (int strip, int mode);
    /** Hover feedback for the component under the pointer, at a point in the view's coordinates. */
    void updateHover (const juce::Component* under, juce::Point<int> pointer);
    /** Kind 0 the cabinet, 1 the microphone hover label. */
    void fadeHoverLabel (int kind, int strip, bool show);
    bool mHoverFadingIn[2][2] {}, mHoverFadingOut[2][2] {};   // [kind][strip]
    int mFrontRoomPicture[2] {};                              // the strip's room picture that shows
    int mScrolledList[2] {};                                  // list mode whose rows go back to their places

private:
    /** Every child the view made, in creation order; deleted last first. */
    std::vector<std::unique_ptr<juce::Component>> mOwned;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuilletEditor)
};
