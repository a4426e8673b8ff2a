/*
 * Declares the gallery panel, a component that owns its sample widgets and lays them out for one
 * scale given at construction. The add helpers build on own(), which creates a widget, shows it
 * and stores it in mChildren. The other raw pointers and lists refer to widgets held there and are
 * what resized() works from. The strips are the exception: mStrips holds them and the viewport
 * shows them.
 */
#pragma once

#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinHideComponent.h"
#include "gui/KestrinImagesButton.h"
#include "gui/KestrinLookAndFeelHolder.h"
#include "gui/KestrinSlider.h"
#include "gui/KestrinTextLabel.h"
#include "gui/KestrinViewport.h"
#include "gui/ResizableEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace kestrin::gallery
{
/** Every widget of the toolkit on one dark panel, laid out on a reference canvas of
    referenceWidth x referenceHeight and shown at a GUI scale. */
class WidgetGallery : public juce::Component,
                      public ResizableEditor
{
public:
    /* Layout coordinates are in these units: at scale 0.5 the 1400 x 800 canvas becomes 700 x 400. */
    static constexpr int referenceWidth = 1400;
    static constexpr int referenceHeight = 800;

    explicit WidgetGallery (float scale);
    ~WidgetGallery() override;

    /** Opens the typed-value editor of the ratio knob, as a click on its value does; the
        tooltip sample shrinks to the size tooltips have while it runs. */
    void openValueEditor();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    /* A captioned knob with its unscaled position; large selects the bigger layout. Neither
       pointer owns its widget. */
    struct Knob
    {
        KestrinSlider* slider;
        juce::Label* caption;
        int x, y;
        bool large;
    };

    KestrinSlider& addKnob (const juce::String& name, int row, const juce::String& caption, int x, int y, bool large);
    KestrinDrawableButton& addOnOffButton (const juce::String& name, bool on);
    KestrinImagesButton& addThreeWaySwitch (const juce::String& name, int numStates, const juce::Array<int>& order,
                                            int state);
    juce::Label& addCaption (const juce::String& text);
    void renderBackground();

    /* The reference is taken before the move into mChildren and stays valid when the vector grows,
       because only the unique_ptr moves, not the component. */
    template <typename ComponentType, typename... Args>
    ComponentType& own (Args&&... args)
    {
        auto component = std::make_unique<ComponentType> (std::forward<Args> (args)...);
        auto& added = *component;
        addAndMakeVisible (added);
        mChildren.push_back (std::move (component));
        return added;
    }

    /* Declared before the widgets so that it is destroyed after them. */
    KestrinLookAndFeelHolder mLookAndFeel;
    std::vector<std::unique_ptr<juce::Component>> mChildren;
    std::vector<Knob> mKnobs;
    std::vector<std::pair<KestrinDrawableButton*, juce::Point<int>>> mOnOffButtons;
    std::vector<std::pair<KestrinImagesButton*, juce::Point<int>>> mSwitches;
    std::vector<std::pair<juce::Label*, juce::Rectangle<int>>> mCaptions;
    KestrinSlider* mRatioKnob = nullptr;
    std::vector<KestrinSlider*> mMiniKnobs;
    juce::Label* mMiniCaption = nullptr;
    KestrinHideComponent* mCover = nullptr;
    KestrinDrawableButton* mDownloadButton = nullptr;
    KestrinDrawableButton* mLaterButton = nullptr;
    KestrinTextLabel* mDescription = nullptr;
    juce::ComboBox* mCabBox = nullptr;
    KestrinViewport* mStripViewport = nullptr;
    /* Not owned by mStripViewport, so it must outlive the viewport. */
    std::unique_ptr<juce::Component> mStrips;
    juce::Component* mMenuSample = nullptr;
    juce::Component* mTooltipSample = nullptr;
    juce::TextButton* mCompareButton = nullptr;
    juce::ToggleButton* mDontShowToggle = nullptr;
    juce::Image mBackground;

    JUCE_DECLARE_NON_COPYABLE (WidgetGallery)
};
}
