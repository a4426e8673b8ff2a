// Each control of the meters and picture strips in a real window under the
// test display: the X server's pixels, written as PNG into <build>/test-output/controls.
#include "gui/BackgroundSlider.h"
#include "gui/EmbeddedImages.h"
#include "gui/KestrinAnimImage.h"
#include "gui/KestrinRotaryVuMeter.h"
#include "gui/KestrinVUMeter.h"
#include "gui/MicPositioner.h"
#include "gui/PowerAmpSlider.h"
#include "gui/CodedPictures.h"
#include "library/DefaultCabinetPicture.h"
#include "host/WindowCapture.h"
#include "support/Screenshots.h"

#include "BinaryData.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
juce::Image embedded (const char* data, int size)
{
    return getEmbeddedImage ({ data, size });
}

/** A dark rack-coloured window holding the controls at their bounds. */
class Window : public juce::Component
{
public:
    Window (int width, int height)
    {
        setSize (width, height);
    }

    void paint (juce::Graphics& g) override
    {
        // The brightest channel of this ground is 0x1f, a brightness of about 0.12, well under the
        // 0.5 limit in litPixels, so bare ground never counts as lit.
        g.fillAll (juce::Colour (0xff1b1c1f));
    }
};

/** Shows the window on the desktop, waits until its pixels settle and writes what the X server shows. */
juce::Image showAndCapture (Window& window, const juce::String& name)
{
    window.setTopLeftPosition (0, 0);
    window.addToDesktop (0);
    window.setVisible (true);
    window.repaint();

    const auto shot = kestrin::host::captureWhenSettled (window, 50, 5000);
    // Taking the window off the desktop lets the same window be shown and captured again, as the
    // microphone test does for each room.
    window.removeFromDesktop();

    const auto folder = kestrin::test::screenshotFolder ("controls");
    folder.createDirectory();
    EXPECT_TRUE (kestrin::host::writePng (shot, folder.getChildFile (name + ".png")));
    // With the shot exactly as large as the window and starting at 0, 0, the tests can use window
    // coordinates to look up pixels in it.
    EXPECT_EQ (shot.getBounds(), window.getLocalBounds()) << name;
    return shot;
}

/** Pixels brighter than the window's own ground. */
int litPixels (const juce::Image& shot, juce::Rectangle<int> area)
{
    // The area must lie inside the shot. Brightness ignores alpha and hue, so a saturated red or
    // green counts as much as white.
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (shot.getPixelAt (x, y).getBrightness() > 0.5f)
                ++count;
    return count;
}

// Both pictures and both microphone positions are the same, so the capture does not depend on
// which of the two the positioner uses.
CabInfo screenshotCabinet()
{
    CabInfo cab;
    cab.name = "Screenshot 4x12";
    cab.sizeCode = 6;
    cab.height = 360;
    cab.heightCm = 76;
    cab.offsetY = 360;
    cab.micX = 100;
    cab.micY = 250;
    cab.micXBack = 100;
    cab.micYBack = 250;
    cab.pictureF = getDefaultCabinetPicture();
    cab.pictureB = cab.pictureF;
    return cab;
}
}

TEST (ControlScreenshots, LedMeters)
{
    Window window (200, 260);
    KestrinVUMeter peak (0, 10), quillet (1, 6), reduction (2, 10);

    for (int i = 0; i < 10; ++i)
    {
        peak.setLedImage (i, getLedImage (i));
        reduction.setLedImage (i, getReductionLedImage());
    }
    for (int i = 0; i < 6; ++i)
        quillet.setLedImage (i, getQuilletLedImage (i));

    // The spacing decides where the checks below look: with the meters at y 20, LED i of the peak
    // and reduction meters starts at 20 + 20 * i, so LED 9 starts at 200.
    peak.setLedSpacing (20);
    reduction.setLedSpacing (20);
    quillet.setLedSpacing (14);

    // The meters land at x 20, 80 and 140 in the order of the loop, which is why the reduction
    // checks use x 140.
    int x = 20;
    for (auto* meter : { &peak, &quillet, &reduction })
    {
        meter->mfScale = 1.0f;
        meter->setBounds (x, 20, 30, 230);
        window.addAndMakeVisible (*meter);
        x += 60;
    }

    peak.setLevel (0.35f);        // -10 dB: LEDs 4..9
    quillet.setLevel (1.0f);      // all six
    reduction.setLevel (0.3f);    // -10 dB: LEDs 0..4

    const auto shot = showAndCapture (window, "led-meters");
    EXPECT_GT (litPixels (shot, { 20, 20 + 9 * 20, 28, 33 }), 20);   // bottom peak LED lit
    // The area is only 20 rows high although the picture has 33, because LED 1 starts at y 40 and
    // would overlap the rest.
    EXPECT_EQ (litPixels (shot, { 20, 20, 28, 20 }), 0);             // top peak LED dark
    EXPECT_GT (litPixels (shot, { 140, 20, 29, 20 }), 20);           // first reduction LED lit
    // LED 8 of the reduction meter covers y 180 to 211, so the check starts 13 rows into LED 9, at
    // 213, and takes its last 19 rows, where no other LED is drawn.
    EXPECT_EQ (litPixels (shot, { 140, 20 + 9 * 20 + 13, 29, 19 }), 0);
}

TEST (ControlScreenshots, NeedleMeters)
{
    // Each meter is 173 wide with a gap of 10, giving a step of 183; the last 10 is the right
    // margin, 742 in all.
    Window window (4 * 183 + 10, 147);
    std::vector<std::unique_ptr<KestrinRotaryVuMeter>> meters;
    // The first and last levels are the two ends of the range set below, so the needle is shown at
    // both extremes and at two points between.
    const float levels[] { 0.1f, 0.4f, 0.7f, 1.0f };

    for (int i = 0; i < 4; ++i)
    {
        auto meter = std::make_unique<KestrinRotaryVuMeter> ("Output Vu Meter " + juce::String (i));
        meter->setImage (embedded (KestrinBinary::vu_needle_strip_png, KestrinBinary::vu_needle_strip_pngSize));
        meter->setClipLedImage (getQuilletLedImage (0));
        meter->setRange (0.1f, 1.0f);
        meter->setBounds (10 + i * 183, 10, 173, 127);
        meter->setLevel (levels[i]);
        window.addAndMakeVisible (*meter);
        meters.push_back (std::move (meter));
    }

    const auto shot = showAndCapture (window, "needle-meters");
    // The last meter has level 1.0, the top of its range, and has to show frame 49.
    EXPECT_EQ (meters.back()->getShownFrame(), 49);
    // Looks at the first meter, whose level is the lowest. More than 4000 of its 21971 pixels have
    // to be bright, so a missing or dark strip fails.
    EXPECT_GT (litPixels (shot, { 10, 10, 173, 127 }), 4000); // the lit scale
}

TEST (ControlScreenshots, PowerAmpAndStripSliders)
{
    // Three columns of 382. The height holds the amplifiers at y 10 to 306 and two rows of strip
    // sliders, at 316 and 460, each 134 high with a gap of 10.
    Window window (3 * 382 + 10, 306 + 2 * 144 + 10);
    const auto front = embedded (KestrinBinary::poweramp_front_png, KestrinBinary::poweramp_front_pngSize);
    const auto knob = embedded (KestrinBinary::poweramp_knob_strip_png, KestrinBinary::poweramp_knob_strip_pngSize);
    std::vector<std::unique_ptr<juce::Slider>> sliders;
    // One value per column, so the checks at the end can compare the same spot at different values
    // by moving 382 pixels sideways.
    const double values[] { 0.0, 15.0, 30.0 };

    for (int i = 0; i < 3; ++i)
    {
        auto amp = std::make_unique<PowerAmpSlider> ("Power Amp Slider " + juce::String (i));
        amp->setFrontImage (front);
        amp->setLedImage (embedded (KestrinBinary::poweramp_led_png, KestrinBinary::poweramp_led_pngSize));
        amp->setKnobStrip (knob);
        amp->setOverlayStrip (embedded (KestrinBinary::poweramp_overlay_strip_png, KestrinBinary::poweramp_overlay_strip_pngSize));
        amp->setBackgroundStrips (
            embedded (KestrinBinary::poweramp_background_strip_0_png, KestrinBinary::poweramp_background_strip_0_pngSize),
            embedded (KestrinBinary::poweramp_background_strip_1_png, KestrinBinary::poweramp_background_strip_1_pngSize),
            embedded (KestrinBinary::poweramp_background_strip_2_png, KestrinBinary::poweramp_background_strip_2_pngSize),
            embedded (KestrinBinary::poweramp_background_strip_3_png, KestrinBinary::poweramp_background_strip_3_pngSize),
            embedded (KestrinBinary::poweramp_background_strip_4_png, KestrinBinary::poweramp_background_strip_4_pngSize));
        amp->mfScale = 1.0f;
        amp->setBounds (10 + i * 382, 10, 372, 296);
        amp->setValue (values[i], juce::dontSendNotification);
        window.addAndMakeVisible (*amp);
        sliders.push_back (std::move (amp));

        // The same knob as a plain strip slider over the front, at two scales.
        for (int row = 0; row < 2; ++row)
        {
            auto strip = std::make_unique<BackgroundSlider> ("Strip Slider " + juce::String (i));
            strip->setBackgroundImage (front);
            strip->setFilmstrip (knob, 31);
            strip->setFilmstripPosition (139, 1);
            // Only the scale differs between the rows; the bounds stay 372 by 134, so the smaller
            // drawing has to come from mfScale and not from the component's size.
            strip->mfScale = row == 0 ? 1.0f : 0.5f;
            strip->setBounds (10 + i * 382, 316 + row * 144, 372, 134);
            strip->setValue (values[i], juce::dontSendNotification);
            window.addAndMakeVisible (*strip);
            sliders.push_back (std::move (strip));
        }
    }

    const auto shot = showAndCapture (window, "power-amp-and-strip-sliders");
    // The lamp lights only above 0, and the valves glow more with the value.
    const juce::Rectangle<int> lamp (10 + 69, 10 + 204, 20, 20);
    // Compares the lamp at value 0 with the same spot one column to the right, at value 15.
    // Comparing two counts avoids fixing how many pixels a lit lamp has.
    EXPECT_LT (litPixels (shot, lamp), litPixels (shot, lamp.translated (382, 0)));
    const juce::Rectangle<int> valves (10 + 63, 10 + 15, 246, 140);
    // Two columns to the right is value 30, so the valves are compared at the ends of the values
    // used.
    EXPECT_LT (litPixels (shot, valves), litPixels (shot, valves.translated (2 * 382, 0)));
}

TEST (ControlScreenshots, WaitAnimation)
{
    Window window (3 * 74 + 10, 84);
    std::vector<std::unique_ptr<KestrinAnimImage>> icons;

    for (int i = 0; i < 3; ++i)
    {
        auto icon = std::make_unique<KestrinAnimImage> ("Wait Icon");
        icon->setImage (embedded (KestrinBinary::wait_strip_png, KestrinBinary::wait_strip_pngSize));
        // The timer callback is called directly, 0, 10 and 20 times, so the three icons stand at
        // chosen points of the animation without waiting for a running timer.
        for (int tick = 0; tick < i * 10; ++tick)
            icon->timerCallback();
        icon->setBounds (10 + i * 74, 10, 64, 64);
        window.addAndMakeVisible (*icon);
        icons.push_back (std::move (icon));
    }

    const auto shot = showAndCapture (window, "wait-animation");
    // Checks the first icon, which has had no tick by hand, so the picture must show something
    // from the start.
    EXPECT_GT (litPixels (shot, { 10, 10, 64, 64 }), 100);
}

TEST (ControlScreenshots, MicrophonePositionerInEveryRoom)
{
    const std::vector<std::pair<const char*, int>> rooms {
        { KestrinBinary::room_0_jpg, KestrinBinary::room_0_jpgSize }, { KestrinBinary::room_1_jpg, KestrinBinary::room_1_jpgSize },
        { KestrinBinary::room_2_jpg, KestrinBinary::room_2_jpgSize }, { KestrinBinary::room_3_jpg, KestrinBinary::room_3_jpgSize },
        { KestrinBinary::room_4_jpg, KestrinBinary::room_4_jpgSize }, { KestrinBinary::room_5_jpg, KestrinBinary::room_5_jpgSize },
        { KestrinBinary::room_6_jpg, KestrinBinary::room_6_jpgSize }, { KestrinBinary::room_7_jpg, KestrinBinary::room_7_jpgSize },
        { KestrinBinary::room_8_jpg, KestrinBinary::room_8_jpgSize },
    };

    for (size_t i = 0; i < rooms.size(); ++i)
    {
        // The last room is drawn at half scale, in a window of 262 by 204, so scaled drawing is
        // covered as well.
        const auto scale = i == 8 ? 0.5f : 1.0f;
        Window window (juce::roundToInt (524 * scale), juce::roundToInt (408 * scale));
        MicPositioner positioner;
        positioner.setRoomImage (embedded (rooms[i].first, rooms[i].second));
        positioner.mfScale = scale;
        positioner.setBounds (window.getLocalBounds());
        window.addAndMakeVisible (positioner);
        // This capture, taken before a cabinet is set, is the baseline for finding the pixels that
        // the microphone changes.
        const auto roomOnly = showAndCapture (window, "positioner-room-" + juce::String ((int) i) + "-empty");

        positioner.setCabinet (screenshotCabinet());
        // The remainders vary type, distance and centre from room to room: room 0 has type 0,
        // distance 0 and centre 0.5, while room 4 has type 0 again but distance 0.5 and centre 1.
        positioner.setMicType ((int) i % 4);
        positioner.mfDistance = (float) (i % 3) / 2.0f;
        positioner.mfCenter = (float) ((i + 1) % 3) / 2.0f;
        // Distance and centre are plain fields, so writing them moves nothing by itself; the
        // position has to be updated before the capture and before getMicPosition is read.
        positioner.updateMicPosition();
        const auto shot = showAndCapture (window, "positioner-room-" + juce::String ((int) i));

        const auto mic = positioner.getMicPosition();
        // The positioner fills the window, so its coordinates are also the shot's. The box is
        // clipped to keep the pixel reads inside: a microphone at 100, 30 gives rows -20 to 19, of
        // which 0 to 19 remain.
        const auto head = juce::Rectangle<int> (mic.x - 20, mic.y - 50, 40, 40).getIntersection (window.getLocalBounds());
        int changed = 0;
        for (int y = head.getY(); y < head.getBottom(); ++y)
            for (int x = head.getX(); x < head.getRight(); ++x)
                if (shot.getPixelAt (x, y) != roomOnly.getPixelAt (x, y))
                    ++changed;
        // The limit follows the clipped box: 40 by 40 needs more than 400 changed pixels, 40 by 20
        // more than 200. A box wholly outside the window fails too, as 0 is not greater than 0.
        EXPECT_GT (changed, head.getWidth() * head.getHeight() / 4) << "room " << i;
    }
}
