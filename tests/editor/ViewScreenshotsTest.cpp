// The simulation view with 2 and 20 lines at each GUI scale in a real window: the X server's
// pixels, written as PNG into <build>/test-output/editor. It needs a screen that holds the
// largest view (CTest runs it on one of its own); on a smaller screen it is skipped.

#include "EditorTestSupport.h"

#include "gui/KestrinViewport.h"
#include "host/WindowCapture.h"

#include <gtest/gtest.h>

#include <set>

using namespace kestrin::test;

namespace
{
juce::File screenshotFolder()
{
    return juce::File::getSpecialLocation (juce::File::currentExecutableFile)
        .getParentDirectory().getParentDirectory().getChildFile ("test-output").getChildFile ("editor");
}

bool screenHoldsTheLargestView()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr && display->totalArea.getWidth() >= 1990 && display->totalArea.getHeight() >= 1020;
}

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

/** Distinct colours along a row: a flat placeholder gives a handful, a drawn strip many. */
int distinctColours (const juce::Image& shot, juce::Rectangle<int> area)
{
    std::set<juce::uint32> colours;
    for (int y = area.getY(); y < area.getBottom(); y += 3)
        for (int x = area.getX(); x < area.getRight(); x += 3)
            colours.insert (shot.getPixelAt (x, y).getARGB());
    return (int) colours.size();
}
}

TEST (ViewScreenshots, TwoAndTwentyLinesAtEachScale)
{
    if (! screenHoldsTheLargestView())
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
            screenshotFolder().createDirectory();
            EXPECT_TRUE (kestrin::host::writePng (shot, screenshotFolder().getChildFile (name + ".png")));
            EXPECT_EQ (shot.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height)) << name;

            // The first strip row of the mixer is drawn, with its scroll bar from the third pair on.
            auto& viewport = *editor.view().getMixerViewport();
            const auto row = viewport.getBounds().withHeight (viewport.getHeight() / 2);
            EXPECT_GT (distinctColours (shot, row), 200) << name;
            EXPECT_EQ (viewport.getVerticalScrollBar().isVisible(), lines > 4) << name;
        }
    }
}
