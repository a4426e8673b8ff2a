// The cabinet panel in a real window at each GUI scale, with a library cabinet and with a
// user impulse: the X server's pixels, written as PNG into <build>/test-output/panel.
#include "editor/PanelTestSupport.h"

#include "host/WindowCapture.h"
#include "support/AudioFixtures.h"
#include "support/Screenshots.h"

using kestrin::test::pixelsNear;

namespace
{
/** Distinct colours with the low four bits of each channel ignored. */
int distinctColours (const juce::Image& shot, juce::Rectangle<int> area)
{
    // The mask keeps the high half of each colour byte, so 0x31 and 0x3f both count as 0x30 and
    // slight shading within such a step adds no colour.
    return kestrin::test::distinctColours (shot, area, 0xfff0f0f0u);
}

// Exactly "1" is needed; any other value leaves the screenshot tests skipped.
bool ownDisplay()
{
    // Windows of tests running beside these would lie over the panel on a shared display.
    return juce::SystemStats::getEnvironmentVariable ("KESTRIN_OWN_DISPLAY", {}) == "1";
}

// ImpulseFolderSettings stands first in the base list, so it is constructed before PanelFixture
// and destroyed after it.
class PanelScreenshots : public kestrin::test::ImpulseFolderSettings, public kestrin::test::PanelFixture
{
protected:
    void SetUp() override
    {
        if (! ownDisplay())
            GTEST_SKIP() << "needs an X display of its own, large enough for the panel (the panel_screenshots test)";
    }

    /** Shows the panel at the scale and writes what the X server shows; false when the display is too small. */
    bool capture (float scale, const juce::String& name, juce::Image& shot)
    {
        const auto display = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
        // The panel needs 1990 x 770 at full scale, 1492 x 578 at 0.75 and 995 x 385 at 0.5, so a
        // small display can still take the smaller pictures.
        if (display.getWidth() < juce::roundToInt (1990 * scale) || display.getHeight() < juce::roundToInt (770 * scale))
            return false;

        auto& p = openPanel (scale);
        p.updateFromProcessor();
        window.content.setTopLeftPosition (0, 0);
        window.content.repaint();
        shot = kestrin::host::captureWhenSettled (window.content, 100, 8000);
        const auto output = kestrin::test::screenshotFolder ("panel");
        output.createDirectory();
        // The picture is written before its size is checked, and neither check aborts, so a wrong
        // size still leaves a PNG to look at.
        EXPECT_TRUE (kestrin::host::writePng (shot, output.getChildFile (name + ".png")));
        EXPECT_EQ (shot.getBounds(), p.getLocalBounds()) << name;
        window.content.removeChildComponent (&p);
        delete &p;
        // The panel was deleted by hand, so the fixture's pointer must not keep its address.
        panel = nullptr;
        return true;
    }

    juce::Rectangle<int> scaledArea (int x, int y, int w, int h, float s) const
    {
        return { juce::roundToInt (x * s), juce::roundToInt (y * s), juce::roundToInt (w * s), juce::roundToInt (h * s) };
    }
};
}

TEST_F (PanelScreenshots, ALibraryCabinetAtEachScale)
{
    // Switches on power amp, miking, equaliser, exciter, compressor and reverb, so that no section
    // is covered for being off when its drawing is measured.
    for (int row : { 3, 9, 18, 26, 29, 35 })
        setHost (row, 1.0f);
    setHost (11, 0.25f);
    processor.prepareToPlay (48000.0, 512);   // the line's cabinet loads and names its microphones
    // The microphone's name is the sign that loading has finished; a picture taken earlier could
    // lack the cabinet.
    kestrin::test::dispatchMessagesUntil ([this] { return processor.getMicRecord (0, 0).name.isNotEmpty(); }, 5000);

    int shown = 0;
    for (const float s : { 0.5f, 0.75f, 1.0f })
    {
        juce::Image shot;
        // A scale that does not fit is passed over; the test counts as skipped only if none of the
        // three fits.
        if (! capture (s, "panel-cabinet-" + juce::String (juce::roundToInt (s * 100)), shot))
            continue;
        ++shown;
        EXPECT_GT (distinctColours (shot, scaledArea (1227, 84, 491, 681, s)), 40) << "the effect plates are drawn at " << s;
        EXPECT_GT (distinctColours (shot, scaledArea (660, 174, 524, 408, s)), 40) << "the room and cabinet at " << s;
        EXPECT_GT (distinctColours (shot, scaledArea (295, 144, 101, 101, s)), 20) << "the power-amp model at " << s;
        // This area starts 2 units inside the Search Field and ends at x 582, before the clear
        // button at 589, so neither the border nor the button is measured.
        EXPECT_EQ (pixelsNear (shot, scaledArea (452, 177, 130, 18, s), juce::Colours::white), 0)
            << "the search field is a dark field at " << s;
    }
    if (shown == 0)
        GTEST_SKIP() << "the display is too small for the panel";
}

TEST_F (PanelScreenshots, AUserImpulseAtEachScale)
{
    const auto file = folder.getChildFile ("Studio Wall.wav");
    kestrin::test::writeImpulseWav (file);
    processor.getFilterThread().requestUpdate (false);
    // Both conditions matter: the entry has to be listed and the thread has to be done, so that
    // the entry read below is not from a listing still under way.
    kestrin::test::dispatchMessagesUntil ([this] {
        return lastUserImpulseEntry().valid && ! processor.getFilterThread().isFiltering();
    });
    processor.prepareToPlay (48000.0, 512);

    const auto entry = lastUserImpulseEntry();
    ASSERT_TRUE (entry.valid);

    {
        // This panel serves just to choose the entry. The pictures come from new panels, which
        // have to get the choice back from the processor.
        auto& p = openPanel();
        p.selectCabinetEntry (entry);
        window.content.removeChildComponent (&p);
        delete &p;
        panel = nullptr;
    }

    // the audio thread installs the new impulse
    const auto playBlock = [this] {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        // The condition is never true, so messages run for the full short wait between two silent
        // blocks.
        kestrin::test::dispatchMessagesUntil ([] { return false; }, 5);
        return processor.getImpulseCurve() != nullptr;
    };
    ASSERT_TRUE (kestrin::test::dispatchMessagesUntil (playBlock, 5000));
    // 40 x 512 = 20480 more samples, about 0.43 s at 48000 Hz, after the curve first appears.
    for (int block = 0; block < 40; ++block)
        playBlock();

    int shown = 0;
    for (const float s : { 0.5f, 0.75f, 1.0f })
    {
        juce::Image shot;
        if (! capture (s, "panel-user-impulse-" + juce::String (juce::roundToInt (s * 100)), shot))
            continue;
        ++shown;
        // The number of curve pixels grows with the scale, so the limit does too: 15, 22 and 30.
        EXPECT_GT (pixelsNear (shot, scaledArea (700, 222, 400, 292, s), juce::Colour (0xffd3d3d3)), juce::roundToInt (30 * s))
            << "the grey curve of a WAV file at " << s;
        // This strip overlaps the curve's area between y 460 and 514, so the curve itself has to
        // stay above it as well.
        EXPECT_EQ (pixelsNear (shot, scaledArea (668, 460, 500, 72, s), juce::Colour (0xffd3d3d3)), 0)
            << "no warning for a file inside the user impulse folder";
    }
    if (shown == 0)
        GTEST_SKIP() << "the display is too small for the panel";
}
