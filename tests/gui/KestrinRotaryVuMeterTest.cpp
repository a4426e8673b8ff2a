/*
 * Drives a needle meter through setLevel and checks which strip frame it shows, both by asking the
 * meter and by painting it and decoding a pixel. The helper builds a fresh meter for a case,
 * because a fall depends on the frame left by earlier calls. Rises are expected to land at once,
 * while falls take two frames per call.
 */
#include "gui/KestrinRotaryVuMeter.h"
#include "gui/CodedPictures.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
struct RotaryMeter
{
    RotaryMeter()
    {
        meter.setImage (kestrin::test::makeCodedStrip (20, 10, KestrinRotaryVuMeter::stripFrames));
        meter.setRange (0.1f, 1.0f);
        meter.setBounds (0, 0, 40, 20);
    }

    int paintedFrame()
    {
        // The coded strip carries the frame number in the red channel, so the pixel at the centre
        // of the 40 by 20 meter tells which frame was really drawn.
        return kestrin::test::paintToImage (meter).getPixelAt (20, 10).getRed();
    }

    KestrinRotaryVuMeter meter { "Output Vu Meter A" };
};
}

TEST (KestrinRotaryVuMeter, RisesAtOnceToTheLevelsFrame)
{
    // With the range 0.1 to 1.0, level 0.4 lies a third of the way up: 0.333 * 49 = 16.3, frame
    // 16. Levels outside the range stop at frame 0 or 49.
    struct Case { float level; int frame; };
    const std::vector<Case> cases {
        { 0.1f, 0 }, { 0.05f, 0 }, { 0.4f, 16 }, { 0.6f, 27 }, { 1.0f, 49 }, { 4.0f, 49 },
    };

    for (const auto& c : cases)
    {
        RotaryMeter m;
        m.meter.setLevel (c.level);
        EXPECT_EQ (m.meter.getShownFrame(), c.frame) << c.level;
        EXPECT_EQ (m.paintedFrame(), c.frame) << c.level;
    }
}

TEST (KestrinRotaryVuMeter, FallsTwoFramesPerCall)
{
    RotaryMeter m;
    m.meter.setLevel (1.0f);

    std::vector<int> shown;
    for (int i = 0; i < 26; ++i)
    {
        m.meter.setLevel (0.0f);
        shown.push_back (m.meter.getShownFrame());
    }

    std::vector<int> expected;
    // Odd frames 47 down to 1 make 24 calls; the last two show that the needle stops at 0 instead
    // of going negative.
    for (int f = 47; f >= 1; f -= 2)
        expected.push_back (f);
    expected.push_back (0);
    expected.push_back (0);
    EXPECT_EQ (shown, expected);
    EXPECT_EQ (m.paintedFrame(), 0);
}

TEST (KestrinRotaryVuMeter, FallOvershootsAndRecoversOnTheNextCall)
{
    RotaryMeter m;
    m.meter.setLevel (1.0f);        // 49
    m.meter.setLevel (0.927f);      // target 45: falls to 47
    EXPECT_EQ (m.meter.getShownFrame(), 47);
    m.meter.setLevel (0.927f);      // 45
    m.meter.setLevel (0.927f);      // stays
    EXPECT_EQ (m.meter.getShownFrame(), 45);
    m.meter.setLevel (0.91f);       // target 44: one fall of two
    EXPECT_EQ (m.meter.getShownFrame(), 43);
    m.meter.setLevel (0.91f);       // back up to the target
    EXPECT_EQ (m.meter.getShownFrame(), 44);
}

TEST (KestrinRotaryVuMeter, NonFiniteLevelIsSilenceAndTheClipLedStaysHidden)
{
    RotaryMeter m;
    m.meter.setClipLedImage (kestrin::test::makeSolidPicture (17, 29, juce::Colours::red));
    m.meter.setLevel (1.0f);
    m.meter.setLevel (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (m.meter.getShownFrame(), 47);
    // Infinity also counts as silence, so the needle keeps falling rather than jumping to 49.
    m.meter.setLevel (std::numeric_limits<float>::infinity());
    EXPECT_EQ (m.meter.getShownFrame(), 45);

    juce::Component* clipLed = nullptr;
    for (auto* child : m.meter.getChildren())
        if (child->getName() == "clip LED Image comp")
            clipLed = child;

    ASSERT_NE (clipLed, nullptr);
    EXPECT_FALSE (clipLed->isVisible());
}

TEST (KestrinRotaryVuMeter, WithoutAStripNothingIsDrawn)
{
    KestrinRotaryVuMeter meter ("meter");
    meter.setBounds (0, 0, 40, 20);
    meter.setRange (0.1f, 1.0f);
    meter.setLevel (1.0f);
    EXPECT_EQ (meter.getShownFrame(), 0);
    EXPECT_TRUE (kestrin::test::isBlank (kestrin::test::paintToImage (meter)));
}
