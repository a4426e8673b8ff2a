#pragma once

#include "editor/EditorModalComponentManager.h"
#include "editor/UpdateCheckNotices.h"
#include "foundation/AsyncEventHandler.h"
#include "gui/KestrinLookAndFeelHolder.h"
#include "gui/PopupParam.h"
#include "gui/ResizableEditor.h"
#include "processor/ImpulseUpdatedListener.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class KestrinProcess;
class MainTreatment;
class KestrinComboBox;
class KestrinEditor;
class UpdateDialogComponent;
class KestrinDrawableButton;
class KestrinMixerEditor;
class KestrinViewport;

/** The full editor of the plug-in, view 0 of the editor shell: the preset strip, the menu
    and GUI size buttons and, under the cabinet panel's area, the mixer in its viewport, on
    one background picture of 1990 x 1020 reference pixels. It shows one dialog at a time. */
class SimulationInterface : public juce::AudioProcessorEditor,
                            public juce::KeyListener,
                            public juce::Button::Listener,
                            public juce::ComboBox::Listener,
                            public ResizableEditor,
                            public juce::Timer,
                            public AsyncEventHandler::Listener,
                            public ImpulseUpdatedListener,
                            public UpdateCheckNotices::View
{
public:
    using ModalCallback = EditorModalComponentManager<SimulationInterface>;

    /** Reference heights of the cabinet panel and of the mixer area under it. */
    static constexpr int panelReferenceHeight = 770;
    static constexpr int mixerAreaReferenceHeight = 250;

    explicit SimulationInterface (KestrinProcess&);
    ~SimulationInterface() override;

    void setGuiScale (float scale);
    void updateGuiSizeButtons();

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    bool keyStateChanged (bool, juce::Component*) override { return false; }
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void timerCallback() override;
    void handleAsyncEvent (const juce::Message&) override;
    void impulseUpdated (int line) override;

    /** The lines of the processor changed in number: the mixer follows and selects line 0. */
    void onInstanceCountChanged();
    /** Once the cabinet library was read: the panel shows the current cabinet and its menu. */
    void onLibraryReady();

    /** The impulse alignment choice of the main menu: 14, 15 or 16. */
    void setIrAlignment (int menuItemId);

    //==============================================================================
    // The dialog slot
    /** Shows a dialog in the view's one slot, modal with a callback carrying windowId;
        the dialog shown before is deleted (its late result is ignored). */
    void showModalWindow (std::unique_ptr<juce::Component> dialog, int windowId) override;
    /** Shows the About (9), hotkeys (10) or Quillet-conversion (14) dialog; false, showing
        nothing, while the view's dialog is the front-most modal component. */
    bool showWindow (int windowType);
    /** The dispatcher: acts on a dialog's result by its window id; -1 does nothing. */
    void modalWindowFinished (int windowId, int result);
    /** Counts the dialogs shown; a callback acts only for the dialog it was made for. */
    int getCurrentDialogNumber() const noexcept { return mDialogNumber; }
    juce::Component* getCurrentWindow() const noexcept override { return mCurrentWindow.get(); }
    bool isWarningShown() const noexcept override { return mWarningShown; }

    KestrinEditor* getCabinetPanel() const noexcept { return mCabinetPanel.get(); }
    UpdateDialogComponent* getUpdatePanel() const noexcept override { return mUpdateDialog.get(); }
    KestrinMixerEditor* getMixer() const noexcept { return mMixer.get(); }
    KestrinViewport* getMixerViewport() const noexcept { return mMixerViewport.get(); }
    int getScaledWidth() const noexcept { return mScaledWidth; }
    int getScaledHeight() const noexcept { return mScaledHeight; }
    int getPanelHeight() const noexcept { return mPanelHeight; }
    int getMixerAreaHeight() const noexcept { return mMixerAreaHeight; }

private:
    void createPresetStrip();
    void createMenuButtons();
    void createMixer();
    bool isLibraryRead() const;
    void snapMixerToRows();
    void hideCurrentWindow();
    bool isDialogVisible() const;
    void showCabinetWarning();
    void convertToQuillet();

    // Commands (SimulationInterfaceCommands.cpp)
    void showMainMenu();
    void mainMenuChosen (int itemId);
    void changeGuiSize (int sizeIndex);
    void applyGuiSize (int sizeIndex, float scale);
    void choosePresetFolder();
    void savePresetAs();
    void compareClicked();
    void stepCompareLongPress();
    void loadSelectedPreset();
    void showPresetName (const juce::String& name);

    KestrinProcess* mProcessor;
    MainTreatment* mMainTreatment;
    KestrinLookAndFeelHolder mLookAndFeel;
    juce::SharedResourcePointer<juce::TooltipWindow> mTooltipWindow;
    juce::Image mBackgroundImage;
    int mScaledWidth = 0, mScaledHeight = 0;
    int mPanelHeight = 0, mMixerAreaHeight = 0;

    std::unique_ptr<KestrinEditor> mCabinetPanel;
    std::unique_ptr<KestrinMixerEditor> mMixer;
    std::unique_ptr<KestrinViewport> mMixerViewport;
    std::unique_ptr<KestrinDrawableButton> mCompareButton;
    juce::String mPresetFolder;
    PresetPopupParam mPresetPopupParam;
    std::unique_ptr<KestrinComboBox> mPresetBox;
    std::unique_ptr<KestrinDrawableButton> mSaveButton;
    std::unique_ptr<KestrinDrawableButton> mConvertButton;
    std::unique_ptr<KestrinDrawableButton> mInfosButton;
    std::array<std::unique_ptr<KestrinDrawableButton>, 3> mSizeButtons;
    std::unique_ptr<UpdateDialogComponent> mUpdateDialog;
    juce::Image mUpdateDialogImage;

    std::unique_ptr<juce::Component> mCurrentWindow;
    std::unique_ptr<juce::Component> mSizeQuestion;
    int mDialogNumber = 0;

    bool mCompareOn = false;
    bool mCompareLongPress = false;
    int mCompareBlinkElapsed = 0, mCompareBlinkLast = 0;
    bool mPresetLoading = false;
    bool mPresetShownModified = false;
    bool mPresetCheckEnabled = false;
    UpdateCheckNotices mUpdateNotices { *mProcessor, *this };
    int mTickCount = 0;
    bool mLibraryShown = false;
    bool mWarningShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SimulationInterface)
};
