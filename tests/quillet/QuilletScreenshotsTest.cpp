// The Quillet view at each GUI scale, linked and unlinked, in a real window: the X server's
// pixels, written as PNG into <build>/test-output/quillet. It needs a screen that holds the
// largest view (CTest runs it on one of its own); on a smaller screen it is skipped.

#include "QuilletTestSupport.h"

#include "host/WindowCapture.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

TEST (QuilletScreenshots, EachScaleLinkedAndUnlinked)
{
    if (! primaryDisplayHolds (2199, 1260))
        GTEST_SKIP() << "the screen is smaller than 2199 x 1260";

    const std::pair<int, const char*> scales[] = { { 0, "0.5" }, { 1, "0.75" }, { 2, "1" } };
    int room = 0;
    const auto folder = screenshotFolder ("quillet");
    folder.createDirectory();

    for (auto [sizeIndex, scale] : scales)
        for (const auto linked : { false, true })
        {
            QuilletHarness view (sizeIndex, linked, true);

            // Each picture shows other rooms, so the set shows all eight.
            for (int strip = 0; strip < 2; ++strip)
                view.processor->setParameter (QuilletEditor::hostIndex (strip, 36), (float) (room++ % 8) / 9.0f);

            view.tick();
            const auto shot = kestrin::host::captureWhenSettled (*view.shell, 800, 8000);
            const auto name = juce::String ("quillet-") + scale + (linked ? "-linked" : "");
            SCOPED_TRACE (name);

            EXPECT_TRUE (kestrin::host::writePng (shot, folder.getChildFile (name + ".png")));
            EXPECT_EQ (shot.getBounds(), view.editor->getLocalBounds());

            // The room, the case and the rack are drawn: many colours in each third of strip A.
            const auto w = view.editor->getWidth(), h = view.editor->getHeight();
            for (int third = 0; third < 3; ++third)
                EXPECT_GT (distinctColours (shot, { 0, third * h / 3, juce::jmin (w, view.editor->mEditorWidth / 2), h / 3 }), 200);
        }
}
