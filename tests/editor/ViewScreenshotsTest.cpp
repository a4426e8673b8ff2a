// The simulation view with 2 and 20 lines at each GUI scale in a real window: the X server's
// pixels, written as PNG into <build>/test-output/editor. It needs a screen that holds the
// largest view (CTest runs it on one of its own); on a smaller screen it is skipped.

#include "EditorTestSupport.h"

#include "gui/KestrinViewport.h"
#include "host/WindowCapture.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
/** Audio through the processor until every line's impulse is ready and its display shows
    the cabinet's name. */
void playUntilTheLinesShowTheirCabinets (EditorHarness& editor, int lines)
{
    auto& processor = *editor.processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    dispatchMessagesUntil ([&]
    {
        buffer.clear();
        processor.processBlock (buffer, midi);

        for (int line = 0; line < lines; ++line)
            if (editor.find<juce::Label> ("Cab Label instance: " + juce::String (line)).getText().isEmpty())
                return false;

        return true;
    }, 5000);
}
}

TEST (ViewScreenshots, TwoAndTwentyLinesAtEachScale)
{
    if (! primaryDisplayHolds (1990, 1020))
        GTEST_SKIP() << "the screen is smaller than 1990 x 1020";

    struct Case
    {
        int sizeIndex;
        const char* scale;
        int width, height;
    };

    for (const auto& c : { Case { 0, "0.5", 995, 510 }, Case { 1, "0.75", 1492, 765 }, Case { 2, "1", 1990, 1020 } })
    {
        for (int lines : { 2, 20 })
        {
            EditorHarness editor (c.sizeIndex, lines);
            playUntilTheLinesShowTheirCabinets (editor, lines);
            editor.window.setTopLeftPosition (0, 0);
            const auto shot = kestrin::host::captureWhenSettled (*editor.shell, 200, 5000);
            const auto name = "view_" + juce::String (lines) + "_lines_" + c.scale;

            ASSERT_TRUE (shot.isValid()) << name;
            const auto folder = screenshotFolder ("editor");
            folder.createDirectory();
            EXPECT_TRUE (kestrin::host::writePng (shot, folder.getChildFile (name + ".png")));
            EXPECT_EQ (shot.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height)) << name;

            // The first strip row of the mixer is drawn, with its scroll bar from the third pair on.
            auto& viewport = *editor.view().getMixerViewport();
            const auto row = viewport.getBounds().withHeight (viewport.getHeight() / 2);
            EXPECT_GT (distinctColours (shot, row), 200) << name;
            EXPECT_EQ (viewport.getVerticalScrollBar().isVisible(), lines > 4) << name;

            // The captions under the level and microphone knobs: light type on the dark metal.
            const auto scale = (float) c.width / 1990.0f;
            for (const auto& [caption, centreX] : { std::pair { "INPUT", 172 }, std::pair { "DISTANCE", 673 },
                                                    std::pair { "DRY / WET", 1169 }, std::pair { "OUTPUT", 1814 } })
            {
                const auto strip = (juce::Rectangle<float> ((float) centreX - 30.0f, 744.0f, 60.0f, 12.0f) * scale).toNearestInt();
                EXPECT_GT (lightPixels (shot, strip, 0.4f), 20) << name << " " << caption;
            }
        }
    }
}
