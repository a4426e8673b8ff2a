/*
 * Checks how ResizableEditor turns reference coordinates into bounds, fonts and image sizes at the
 * scale in mfScale. Each test sets mfScale first, then calls the setScaled functions with unscaled
 * numbers and reads the result from the child component. Placements and knob shapes come from
 * parameter tables. The knob test also provokes changes that can replace the slider's value box.
 */
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinImagesButton.h"
#include "gui/KestrinSlider.h"
#include "gui/KestrinSliderLabel.h"
#include "gui/ResizableEditor.h"
#include "gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using kestrin::test::TestWindow;

// Reads the thickness from the viewport that the TextEditor keeps as a direct child. Without one
// the result is -1, which no test expects.
int scrollBarThickness (juce::TextEditor& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
            return viewport->getScrollBarThickness();

    return -1;
}

struct Placement
{
    float scale;
    juce::Rectangle<int> reference;
    juce::Rectangle<int> expected;
};

class ScaledPlacement : public testing::TestWithParam<Placement>
{
};

TEST_P (ScaledPlacement, RoundsEachReferenceValueHalvesToEven)
{
    const auto& p = GetParam();
    ResizableEditor editor;
    editor.mfScale = p.scale;

    juce::Component child;
    editor.setScaledBounds (&child, p.reference.getX(), p.reference.getY(), p.reference.getWidth(),
                            p.reference.getHeight());
    EXPECT_EQ (child.getBounds(), p.expected);
}

// At 0.5 an x of 5 gives 2.5 and ends at 2, while 7 gives 3.5 and ends at 4: exact halves go to
// the even neighbour. Sizes are rounded on their own: with x 70 and width 116 at 0.75 the width is
// 87, although rounding the right edge of 139.5 to 140 would leave 88.
INSTANTIATE_TEST_SUITE_P (Scales, ScaledPlacement,
                          testing::Values (Placement { 1.0f, { 5, 3, 68, 104 }, { 5, 3, 68, 104 } },
                                           Placement { 0.5f, { 5, 3, 68, 104 }, { 2, 2, 34, 52 } },
                                           Placement { 0.5f, { 7, 1, 13, 9 }, { 4, 0, 6, 4 } },
                                           Placement { 0.75f, { 5, 3, 68, 104 }, { 4, 2, 51, 78 } },
                                           Placement { 0.75f, { 70, 86, 116, 1990 }, { 52, 64, 87, 1492 } },
                                           Placement { 0.75f, { 2, 6, 10, 14 }, { 2, 4, 8, 10 } }));

TEST (ResizableEditor, LabelAndTextEditorFontsAreScaledWithoutRounding)
{
    ResizableEditor editor;
    editor.mfScale = 0.75f;

    juce::Label label;
    editor.setScaledLabelBounds (&label, 10, 20, 100, 30, 22);
    EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (8, 15, 75, 22));
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 16.5f);

    juce::TextEditor text;
    // Set beforehand so that the next call, whose last argument is 0, can be seen to leave the
    // thickness alone.
    text.setScrollBarThickness (7);
    text.setText ("existing text");
    editor.setScaledTextEditorBounds (&text, 0, 0, 200, 100, 15, 0);
    EXPECT_EQ (scrollBarThickness (text), 7);
    EXPECT_FLOAT_EQ (text.getFont().getHeight(), 11.25f);

    editor.setScaledTextEditorBounds (&text, 0, 0, 200, 100, 15, 18);
    EXPECT_EQ (scrollBarThickness (text), 14);

    // 20 x 0.00001 would be 0.0002, so this shows the lower bound of 0.1 on the font height.
    editor.mfScale = 0.00001f;
    editor.setScaledLabelBounds (&label, 0, 0, 10, 10, 20);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 0.1f);
}

TEST (ResizableEditor, NullChildrenAndMissingImagesLeaveEverythingAsItWas)
{
    ResizableEditor editor;
    editor.mfScale = 0.5f;

    editor.setScaledBounds (nullptr, 1, 2, 3, 4);
    editor.setScaledLabelBounds (nullptr, 1, 2, 3, 4, 5);
    editor.setScaledTextEditorBounds (nullptr, 1, 2, 3, 4, 5, 6);
    editor.setScaledSliderBounds (nullptr, 1, 2, 3, 4, 5, 6);
    editor.setScaledDrawableButtonBounds (nullptr, 1, 2, 1.0f);
    editor.setScaledCaptionButtonBounds (nullptr, 1);
    editor.setScaledImagesButtonBounds (nullptr, 1, 2);
    editor.setScaledImageBounds (nullptr, 1, 2, {}, 1.0f);

    // A button without images has no size to scale, so its old bounds stay, position included.
    KestrinDrawableButton drawable ("Drawable");
    drawable.setBounds (3, 4, 5, 6);
    editor.setScaledDrawableButtonBounds (&drawable, 100, 100, 1.0f);
    EXPECT_EQ (drawable.getBounds(), juce::Rectangle<int> (3, 4, 5, 6));

    KestrinImagesButton images;
    images.setBounds (3, 4, 5, 6);
    images.setValue (7, juce::dontSendNotification);
    editor.setScaledImagesButtonBounds (&images, 100, 100);
    EXPECT_EQ (images.getBounds(), juce::Rectangle<int> (3, 4, 5, 6));

    // Unlike the buttons, a plain component given an empty image still moves, to 10 x 0.5 and 20 x
    // 0.5, and its size becomes zero.
    juce::Component picture;
    editor.setScaledImageBounds (&picture, 10, 20, {}, 1.0f);
    EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (5, 10, 0, 0));
}

TEST (ResizableEditor, PictureSizesAreRoundedAfterTheFactorAndAgainAfterTheScale)
{
    ResizableEditor editor;
    editor.mfScale = 0.75f;

    // 45 x 0.7 = 31.5 -> 32, then 32 x 0.75 = 24; 31 x 0.7 = 21.7 -> 22, then 16.5 -> 16
    juce::Component picture;
    editor.setScaledImageBounds (&picture, 10, 10, kestrin::test::solidImage (juce::Colours::red, 45, 31), 0.7f);
    EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (8, 8, 24, 16));

    KestrinDrawableButton button ("Update Button");
    button.setImages (kestrin::test::solidImage (juce::Colours::red, 300, 90),
                      kestrin::test::solidImage (juce::Colours::green, 300, 90));
    button.setCaptionLabel ("Update Caption", "Download");
    // Only x is passed: 201 x 0.75 = 150.75 gives 151. The top of 525 is 700 x 0.75, a reference
    // row that the editor supplies itself. The height of 67.5 goes to the even 68, and the caption
    // covers the whole button.
    editor.setScaledCaptionButtonBounds (&button, 201);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (151, 525, 225, 68));
    ASSERT_NE (button.getCaptionLabel(), nullptr);
    EXPECT_EQ (button.getCaptionLabel()->getBounds(), juce::Rectangle<int> (0, 0, 225, 68));
    EXPECT_FLOAT_EQ (button.getCaptionLabel()->getFont().getHeight(), 27.0f);

    KestrinImagesButton images;
    images.setNumberOfStates (2);
    images.setStateImages (0, kestrin::test::solidImage (juce::Colours::red, 61, 30), {}, {});
    editor.setScaledImagesButtonBounds (&images, 9, 11);
    EXPECT_EQ (images.getBounds(), juce::Rectangle<int> (7, 8, 46, 22));
}

struct SliderShape
{
    float scale;
    int w, h, textBoxWidth, labelY;
    juce::Rectangle<int> expectedBox;
};

class ScaledSlider : public testing::TestWithParam<SliderShape>
{
};

TEST_P (ScaledSlider, ValueBoxKeepsItsPlaceFontAndVisibilityThroughEveryRecreation)
{
    const auto& shape = GetParam();
    TestWindow window;
    auto& slider = window.add (std::make_unique<KestrinSlider> ("Distance Slider", 15));
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);

    ResizableEditor editor;
    editor.mfScale = 1.0f;
    // A first layout at scale 1 means the second call starts from a placed slider, so at the
    // smaller scales a result built on the current bounds could be told from one built on the
    // reference values.
    editor.setScaledSliderBounds (&slider, 40, 40, shape.w, shape.h, shape.textBoxWidth, shape.labelY);

    // Re-scale in place, as a view's size command does.
    editor.mfScale = shape.scale;
    editor.setScaledSliderBounds (&slider, 40, 40, shape.w, shape.h, shape.textBoxWidth, shape.labelY);

    // Fetches the box anew on each call, as the steps below can replace it and leave an older
    // pointer dangling. A failed ASSERT_NE leaves just this lambda, which must return void for it,
    // and the test goes on.
    auto check = [&] (const char* after)
    {
        auto* box = slider.getValueBox();
        ASSERT_NE (box, nullptr) << after;
        EXPECT_EQ (box->getBounds(), shape.expectedBox) << after;
        EXPECT_FLOAT_EQ (box->getFont().getHeight(), 22.0f * shape.scale) << after;
        EXPECT_FALSE (box->isVisible()) << after;
    };

    check ("re-scale");

    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::orange);
    check ("colour change");

    slider.setBounds (slider.getBounds().translated (3, 3));
    check ("move");

    slider.sendLookAndFeelChange();
    check ("look-and-feel change");

    // Shown first, then a colour change to rebuild the box: the new one has to take over the
    // visible state and not fall back to hidden.
    slider.setValueBoxShown (true);
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::white);
    EXPECT_TRUE (slider.getValueBox()->isVisible()) << "a timed display survives a re-creation";
}

// The box is centred, with half pixels dropped: at 0.5 the 86 wide knob is 43 and its 72 wide box
// 36, so x is 7 / 2 = 3. The box height is 20 x scale in each row.
INSTANTIATE_TEST_SUITE_P (Knobs, ScaledSlider,
                          testing::Values (SliderShape { 1.0f, 68, 104, 56, 70, { 6, 70, 56, 20 } },
                                           SliderShape { 0.75f, 68, 104, 56, 70, { 4, 52, 42, 15 } },
                                           SliderShape { 0.5f, 68, 104, 56, 70, { 3, 35, 28, 10 } },
                                           SliderShape { 0.5f, 86, 116, 72, 84, { 3, 42, 36, 10 } },
                                           SliderShape { 0.75f, 86, 116, 72, 84, { 5, 63, 54, 15 } }));

TEST (ResizableEditor, FrameworkSliderValueBoxIsPlacedOnce)
{
    TestWindow window;
    auto& slider = window.add (std::make_unique<juce::Slider> ("Plain Slider"));
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);

    ResizableEditor editor;
    editor.mfScale = 0.5f;
    // A plain juce::Slider gets the same row, height and font rules: 70, 20 and 22, halved.
    editor.setScaledSliderBounds (&slider, 0, 0, 68, 104, 56, 70);

    auto* box = findSliderValueBox (slider);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getY(), 35);
    EXPECT_EQ (box->getHeight(), 10);
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 11.0f);
}
}
