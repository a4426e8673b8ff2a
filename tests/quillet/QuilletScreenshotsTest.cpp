// The Quillet view at each GUI scale, linked and unlinked, in a real window: the X server's
// pixels, written as PNG into <build>/test-output/quillet. It needs a screen that holds the
// largest view (CTest runs it on one of its own); on a smaller screen it is skipped.

#include "QuilletTestSupport.h"

#include "gui/KestrinDrawableButton.h"
#include "host/WindowCapture.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
/** Horizontal extent, in the view, of the opaque pixels of the picture's rows from top to
    bottom, as the picture component shows them. */
juce::Range<int> opaqueColumns (const juce::ImageComponent& picture, int top, int bottom)
{
    const auto image = picture.getImage();
    int left = image.getWidth(), right = -1;

    for (int y = top; y < juce::jmin (bottom, image.getHeight()); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 64)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x + 1);
            }

    const auto factor = (float) picture.getWidth() / (float) image.getWidth();
    return { picture.getX() + juce::roundToInt ((float) left * factor), picture.getX() + juce::roundToInt ((float) right * factor) };
}

/** Pixels of the captions' warm light type: the knob caps and the meter's chrome that
    could cover a caption are bluish, the panels dark. */
int warmLightPixels (const juce::Image& shot, juce::Rectangle<int> area)
{
    return countPixels (shot, area, [] (juce::Colour p) { return p.getBrightness() > 0.4f && p.getRed() >= p.getBlue() + 8; });
}

/** The captions of strip A's rack drawn on its pictures where no control covers them
    (reference pixels of the view); strip B's are 356 to the right. */
struct Caption
{
    const char* text;
    juce::Rectangle<float> area;
};

const Caption rackCaptions[] {
    { "COMPRESSOR", { 775.0f, 799.0f, 100.0f, 24.0f } },
    { "MAX of the compressor", { 976.0f, 872.0f, 24.0f, 10.0f } },
    { "MAKE-UP", { 1012.0f, 776.0f, 46.0f, 10.0f } },
    { "HARMONICS", { 775.0f, 685.0f, 100.0f, 24.0f } },
    { "PAN", { 822.0f, 1007.0f, 24.0f, 11.0f } },
    { "L of the pan", { 789.0f, 1082.0f, 10.0f, 10.0f } },
    { "R of the pan", { 868.0f, 1082.0f, 10.0f, 10.0f } },
    { "LEVEL", { 816.0f, 1181.0f, 36.0f, 11.0f } },
};

/** Every caption shows in its light type, and each cabinet's arrows stand beside the
    cabinet, each microphone between its arrows, at any scale. */
void expectNothingCovered (const juce::Image& shot, QuilletEditor& view, bool linked)
{
    const auto scale = view.mfScale;

    for (int strip = 0; strip < (linked ? 1 : 2); ++strip)
    {
        for (const auto& caption : rackCaptions)
        {
            const auto area = (caption.area.translated (356.0f * (float) strip, 0.0f) * scale).toNearestInt();
            EXPECT_GE (warmLightPixels (shot, area) * 10, area.getWidth() * area.getHeight()) << caption.text << " of strip " << strip;
        }

        // The arrows' dark plates leave 4 reference pixels of their pictures clear at each side.
        const auto plate = [&] (int arrow)
        {
            return view.mArrowButtons[strip][arrow]->getBounds().reduced (juce::roundToInt (4.0f * scale), 0);
        };
        const auto cabinet = opaqueColumns (*view.mCabMenuImage[strip][0], 0, 1 << 16);
        EXPECT_GE (cabinet.getStart(), plate (2).getRight()) << "strip " << strip;
        EXPECT_LE (cabinet.getEnd(), plate (3).getX()) << "strip " << strip;

        // The microphone itself is the picture's upper part (its stand reaches further down).
        const auto microphone = opaqueColumns (*view.mMicImage[strip], 0, 120);
        EXPECT_GE (microphone.getStart(), plate (4).getRight()) << "strip " << strip;
        EXPECT_LE (microphone.getEnd(), plate (5).getX()) << "strip " << strip;
    }
}
}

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

            expectNothingCovered (shot, *view.editor, linked);
        }
}
