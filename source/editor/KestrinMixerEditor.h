#pragma once

#include "gui/ResizableEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class KestrinProcess;
class SimulationInterface;
class KestrinDrawableButton;
class KestrinSlider;
class KestrinHideComponent;
class KestrinEditorComponent;

/** The mixer of the simulation view: a strip per line, lines 2k and 2k + 1 side by side as
    pair k in a row of 120 reference pixels. A strip shows the line's cabinet and microphone
    on its display, its on/off, mute and solo buttons, volume and pan knobs and the switches
    of its six stages; each pair has Add, Remove and Link buttons. Clicking a strip makes its
    line the processor's current line. Every value lives in the processor; the view's timer
    brings the strips in line with it. */
class KestrinMixerEditor : public juce::Component,
                           public juce::Slider::Listener,
                           public juce::Button::Listener,
                           public ResizableEditor,
                           public juce::KeyListener
{
public:
    static constexpr int maxLines = 20;
    static constexpr int maxPairs = maxLines / 2;
    static constexpr int numStages = 6;
    static constexpr int marqueeWidth = 10;

    KestrinMixerEditor (KestrinProcess&, SimulationInterface*);
    ~KestrinMixerEditor() override;

    void addLine (int line);
    void removeLine (int line);
    void setLineCount (int count);
    bool addPair();
    bool removeLastPair();
    void updateMixerSize();
    void updateLineLabels (int line);
    void updateFromProcessor();

    /** Makes the selected line the processor's current line and scrolls it into view. */
    void commitSelectedLine();
    void selectLineOfComponent (juce::Component*);
    /** One host parameter write, bracketed by a gesture unless the host is exempt. */
    void setParameterValue (int index, float newValue);

    static int getStageParameterIndex (int stage, int line);

    int getSelectedLine() const noexcept { return mSelectedLine; }
    int getNumLines() const noexcept { return mNumLines; }
    int getNumPairs() const noexcept { return mNumPairs; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    bool keyPressed (const juce::KeyPress&, juce::Component*) override;
    bool keyStateChanged (bool, juce::Component*) override { return false; }

private:
    template <typename T>
    using PerLine = std::array<std::unique_ptr<T>, maxLines>;
    template <typename T>
    using PerPair = std::array<std::unique_ptr<T>, maxPairs>;

    void addPairButtons (int pair);
    void addChannelButton (PerLine<KestrinDrawableButton>& buttons, int line, int row, const juce::String& prefix,
                           const std::array<juce::Image, 4>& pictures);
    void addKnob (PerLine<KestrinSlider>& knobs, int line, int row, const juce::String& prefix);
    void styleLabel (juce::Label*);
    void styleKnob (KestrinSlider*);
    void layOutLine (int line);
    void paintLine (juce::Graphics&, int line);

    void refreshLabels (int line);
    bool clearLabelsOfMissingCabinet (int line);
    void refreshControls (int line);
    void setCabinetName (int line, const juce::String& name);
    juce::String marqueeStep (int line, const juce::String& name);
    juce::String microphoneText (int line) const;

    void insertPairAfter (int pair);
    void removePair (int pair);
    void freshPairSettings (int pair);
    bool moveSelection (const juce::KeyPress&);
    float value (int index) const;

    KestrinProcess* mProcessor;
    PerLine<juce::Component> mSelectAreas;
    PerLine<juce::Label> mCabLabels, mMicLabels;
    PerPair<KestrinDrawableButton> mLinkButtons, mAddButtons, mRemoveButtons;
    PerLine<KestrinDrawableButton> mOnOffButtons, mMuteButtons, mSoloButtons;
    std::array<PerLine<KestrinDrawableButton>, numStages> mStageButtons;
    PerLine<KestrinSlider> mVolumeSliders, mPanSliders;
    PerLine<KestrinHideComponent> mPanCovers;
    std::array<std::array<KestrinEditorComponent*, maxLines>, 5> mChannelControls {};
    int mSelectedLine = 0;
    int mNumLines = 0;
    int mNumPairs = 0;
    juce::Typeface::Ptr mTypeface;
    SimulationInterface* mSimulationInterface;
    int mMarqueeDelay = 0;
    int mMarqueePosition = 0;
    std::array<bool, maxLines> mMarqueeActive {};
    juce::String mMarqueeName;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinMixerEditor)
};
