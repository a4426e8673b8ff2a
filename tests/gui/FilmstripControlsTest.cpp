/*
 * Paints sliders and an animation into images and reads pixels back to see which filmstrip frame
 * was drawn. The coded strips make that possible: red holds the frame number, green the strip's
 * tag and blue is 200. A slider test sets a value without notification, compares the frame getters
 * with the expected numbers and then looks for the same numbers in the painted picture. The
 * fixtures set bounds and scale, so every probed pixel position depends on the coordinates given
 * there.
 */
#include "gui/BackgroundSlider.h"
#include "gui/KestrinAnimImage.h"
#include "gui/PowerAmpSlider.h"
#include "gui/CodedPictures.h"

#include <gtest/gtest.h>

#include <vector>

using kestrin::test::makeCodedStrip;
using kestrin::test::paintToImage;

namespace
{
// Green values of the two strips. They must differ, or a painted pixel could not tell which strip
// it came from.
constexpr juce::uint8 mainTag = 1, secondTag = 2;

/** Main strip 10 x 10 frames at (40, 0), second strip at (0, 0). */
struct StripSlider
{
    StripSlider (int mainFrames, int secondFrames, bool reversed)
    {
        slider.setFilmstrip (makeCodedStrip (10, 10, mainFrames, mainTag), mainFrames);
        // With secondFrames 0 no second strip is loaded, and getSecondFrame() is then expected to
        // return -1.
        if (secondFrames > 0)
            slider.setSecondFilmstrip (makeCodedStrip (20, 10, secondFrames, secondTag), secondFrames, reversed);
        slider.setFilmstripPosition (40, 0);
        slider.setSecondFilmstripPosition (0, 0);
        // At scale 1 the main frame covers x 40 to 49 and the second x 0 to 19, both y 0 to 9, so
        // the probes at (45, 5) and (10, 5) each hit one strip alone.
        slider.setBounds (0, 0, 60, 20);
        slider.mfScale = 1.0f;
    }

    BackgroundSlider slider { "Distance Slider A" };
};
}

TEST (BackgroundSlider, FilmstripSetsTheRangeAndTheFrameFollowsTheValue)
{
    StripSlider s (45, 45, true);
    EXPECT_EQ (s.slider.getMinimum(), 0.0);
    EXPECT_EQ (s.slider.getMaximum(), 44.0);
    EXPECT_EQ (s.slider.getInterval(), 1.0);
    // The length is the last frame index, one less than the 45 frames loaded.
    EXPECT_EQ (s.slider.getRangeLength(), 44);

    struct Case { double value; int main, second; };
    // Reversed, the second frame is 44 minus the main one: value 1 gives 1 and 43, and at 22 both
    // meet.
    const std::vector<Case> cases { { 0, 0, 44 }, { 1, 1, 43 }, { 22, 22, 22 }, { 43, 43, 1 }, { 44, 44, 0 } };

    for (const auto& c : cases)
    {
        s.slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (s.slider.getMainFrame(), c.main) << c.value;
        EXPECT_EQ (s.slider.getSecondFrame(), c.second) << c.value;

        const auto painted = paintToImage (s.slider);
        EXPECT_EQ (painted.getPixelAt (45, 5), juce::Colour (static_cast<juce::uint8> (c.main), mainTag, 200)) << c.value;
        EXPECT_EQ (painted.getPixelAt (10, 5), juce::Colour (static_cast<juce::uint8> (c.second), secondTag, 200)) << c.value;
    }
}

TEST (BackgroundSlider, NotReversedSecondStripRunsWithTheValue)
{
    StripSlider s (41, 41, false);
    s.slider.setValue (0.0, juce::dontSendNotification);
    EXPECT_EQ (s.slider.getSecondFrame(), 0);
    s.slider.setValue (40.0, juce::dontSendNotification);
    EXPECT_EQ (s.slider.getSecondFrame(), 40);
}

// The frame is the value's share of the range times the last frame index, rounded. With 108
// frames, 63 of 126 is 0.5 * 107 = 53.5 and gives 54; with 121 frames, 0.2 of 24 is 120 / 120 = 1.
TEST (BackgroundSlider, RangesOtherThanTheFrameCountReachTheLastFrameAtTheMaximum)
{
    struct Case { int frames; double minimum, maximum, interval, value; int frame; };
    const std::vector<Case> cases {
        { 121, 0.0, 24.0, 0.2, 0.0, 0 },    // the input boost
        { 121, 0.0, 24.0, 0.2, 0.2, 1 },
        { 121, 0.0, 24.0, 0.2, 12.0, 60 },
        { 121, 0.0, 24.0, 0.2, 23.8, 119 },
        { 121, 0.0, 24.0, 0.2, 24.0, 120 },
        { 108, 0.0, 95.0, 1.0, 0.0, 0 },    // output volume
        { 108, 0.0, 95.0, 1.0, 95.0, 107 },
        { 108, 0.0, 126.0, 1.0, 63.0, 54 }, // pan centre
        { 108, 0.0, 126.0, 1.0, 126.0, 107 },
        { 37, 0.0, 36.0, 1.0, 36.0, 36 },   // make-up
    };

    for (const auto& c : cases)
    {
        StripSlider s (c.frames, 0, false);
        // Must follow the loading of the strip in the fixture, because setFilmstrip() sets the
        // range to 0 up to the last frame.
        s.slider.setRange (c.minimum, c.maximum, c.interval);
        s.slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (s.slider.getMainFrame(), c.frame) << c.frames << " frames at " << c.value;
        EXPECT_EQ (s.slider.getSecondFrame(), -1);
        EXPECT_EQ (paintToImage (s.slider).getPixelAt (45, 5).getRed(), c.frame) << c.frames << " frames at " << c.value;
    }
}

TEST (BackgroundSlider, DrawsAtItsScaleAndNothingAtScaleZero)
{
    StripSlider s (45, 45, false);
    // At scale 0.5 this picture covers 60 x 20 of a 120 x 40 component, which leaves (70, 30)
    // inside the component but unpainted.
    s.slider.setBackgroundImage (kestrin::test::makeSolidPicture (120, 40, juce::Colours::white));
    // Both strips show frame 7 here, as the second is not reversed, so only green tells them
    // apart.
    s.slider.setValue (7.0, juce::dontSendNotification);
    s.slider.setBounds (0, 0, 120, 40);

    s.slider.mfScale = 0.0f;
    EXPECT_TRUE (kestrin::test::isBlank (paintToImage (s.slider)));

    s.slider.mfScale = 0.5f;
    const auto painted = paintToImage (s.slider);
    EXPECT_EQ (painted.getPixelAt (22, 2).getRed(), 7);          // main frame at r(40 s) = 20, width r(10 s) = 5
    EXPECT_EQ (painted.getPixelAt (22, 2).getGreen(), mainTag);
    EXPECT_EQ (painted.getPixelAt (2, 2).getGreen(), secondTag);  // second frame 10 x 5
    EXPECT_EQ (painted.getPixelAt (40, 10), juce::Colours::white); // background inside 60 x 20
    EXPECT_EQ (painted.getPixelAt (70, 30).getAlpha(), 0);         // background ends at r(120 s)
}

namespace
{
struct PowerAmp
{
    PowerAmp()
    {
        slider.setFrontImage (kestrin::test::makeSolidPicture (372, 134, juce::Colours::darkgrey));
        slider.setLedImage (kestrin::test::makeSolidPicture (20, 10, juce::Colours::orange));
        // Knob, overlay and background carry tags 3, 4 and 5. Overlay and background frames have
        // the same size, so the tag is what shows which of them lies on top.
        slider.setKnobStrip (makeCodedStrip (100, 100, PowerAmpSlider::knobFrames, 3));
        slider.setOverlayStrip (makeCodedStrip (246, 183, PowerAmpSlider::overlayFrames, 4));
        const auto background = makeCodedStrip (246, 183, PowerAmpSlider::backgroundFrames, 5);
        // All five arguments get the same strip, so these tests do not depend on which background
        // is drawn.
        slider.setBackgroundStrips (background, background, background, background, background);
        slider.setBounds (0, 0, 372, 296);
        slider.mfScale = 1.0f;
    }

    PowerAmpSlider slider { "Power Amp Slider A" };
};
}

TEST (PowerAmpSlider, KnobOverlayAndLedFollowTheValue)
{
    PowerAmp p;
    EXPECT_EQ (p.slider.getNumFrames(), 31);
    EXPECT_EQ (p.slider.getMaximum(), 30.0);

    struct Case { double value; int knob, overlay; bool led; };
    // The knob frame equals the value; the overlay frame is half of it rounded up, so 15 gives 8
    // and both 29 and 30 give 15. The LED is off only at 0.
    const std::vector<Case> cases { { 0, 0, 0, false }, { 1, 1, 1, true }, { 15, 15, 8, true }, { 29, 29, 15, true }, { 30, 30, 15, true } };

    for (const auto& c : cases)
    {
        p.slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_EQ (p.slider.getKnobFrame(), c.knob) << c.value;
        EXPECT_EQ (p.slider.getOverlayFrame(), c.overlay) << c.value;
        EXPECT_EQ (p.slider.isLedShown(), c.led) << c.value;

        const auto painted = paintToImage (p.slider);
        EXPECT_EQ (painted.getPixelAt (189, 213), juce::Colour (static_cast<juce::uint8> (c.knob), 3, 200)) << c.value;
        EXPECT_EQ (painted.getPixelAt (180, 100), juce::Colour (static_cast<juce::uint8> (c.overlay), 4, 200)) << c.value;
        // With the LED off, the front picture's dark grey has to show at the same spot.
        EXPECT_EQ (painted.getPixelAt (45, 178), c.led ? juce::Colours::orange : juce::Colours::darkgrey) << c.value;
    }
}

TEST (PowerAmpSlider, NothingIsDrawnAtScaleZeroAndEverythingScales)
{
    PowerAmp p;
    // The maximum lights the LED and moves knob and overlay off frame 0, so each probe below has a
    // distinct value to find.
    p.slider.setValue (30.0, juce::dontSendNotification);
    p.slider.mfScale = 0.0f;
    EXPECT_TRUE (kestrin::test::isBlank (paintToImage (p.slider)));

    p.slider.mfScale = 0.5f;
    const auto painted = paintToImage (p.slider);
    EXPECT_EQ (painted.getPixelAt (95, 106).getRed(), 30);  // knob at (70, 82), 50 x 50
    EXPECT_EQ (painted.getPixelAt (90, 50).getRed(), 15);   // overlay at (32, 8), 123 x 92
    EXPECT_EQ (painted.getPixelAt (22, 89), juce::Colours::orange); // LED at (20, 87)
    EXPECT_EQ (painted.getPixelAt (190, 140).getAlpha(), 0);  // front ends at 186 x 148
}

TEST (KestrinAnimImage, StepsThroughItsFramesAndWraps)
{
    KestrinAnimImage wait ("Wait Icon");
    wait.setImage (makeCodedStrip (64, 64, KestrinAnimImage::stripFrames));
    wait.setBounds (0, 0, 32, 32);
    // Loading the strip starts no timer, so the frame moves only through the direct
    // timerCallback() calls below and the result does not depend on elapsed time.
    EXPECT_FALSE (wait.isTimerRunning());

    std::vector<int> painted { paintToImage (wait).getPixelAt (16, 16).getRed() };
    // One picture before the first tick plus one per tick makes stripFrames + 1 entries; the last
    // has to be frame 0 again.
    for (int tick = 0; tick < KestrinAnimImage::stripFrames; ++tick)
    {
        wait.timerCallback();
        painted.push_back (paintToImage (wait).getPixelAt (16, 16).getRed());
    }

    std::vector<int> expected;
    for (int f = 0; f < KestrinAnimImage::stripFrames; ++f)
        expected.push_back (f);
    expected.push_back (0);
    EXPECT_EQ (painted, expected);
    EXPECT_EQ (wait.getCurrentFrame(), 0);
}
