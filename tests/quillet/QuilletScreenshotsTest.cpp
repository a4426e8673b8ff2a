// The Quillet view at each GUI scale, linked and unlinked, and each strip's fly case in its
// room, cabinet, cabinet info and microphone views with the hover labels shown, in a real
// window: the X server's pixels, written as PNG into <build>/test-output/quillet. It needs a
// screen that holds the largest view (CTest runs it on one of its own); on a smaller screen it
// is skipped.

#include "QuilletTestSupport.h"

#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/SubMenuComboBox.h"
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

namespace
{
/** Columns of the area holding at least one pixel that passes the test. */
template <typename Test>
std::vector<bool> columnsWith (const juce::Image& shot, juce::Rectangle<int> area, Test&& test)
{
    std::vector<bool> columns ((size_t) area.getWidth());

    for (int x = 0; x < area.getWidth(); ++x)
        columns[(size_t) x] = countPixels (shot, { area.getX() + x, area.getY(), 1, area.getHeight() }, test) > 0;

    return columns;
}

/** Separate runs of set columns. */
int runs (const std::vector<bool>& columns)
{
    int count = 0;

    for (size_t x = 0; x < columns.size(); ++x)
        count += columns[x] && (x == 0 || ! columns[x - 1]) ? 1 : 0;

    return count;
}

/** The grey type of a cabinet row's instrument and size. */
bool greyType (juce::Colour p)
{
    return p.getBrightness() > 0.35f && std::abs (p.getRed() - p.getBlue()) < 24;
}

/** The cabinet list's centre row: "Guitar" or "Bass", then the size, then the info button,
    each clear of the next. */
void expectCabinetRowApart (const juce::Image& shot, QuilletEditor& view, int strip)
{
    auto* panel = view.mFlyCaseEmptyImage[strip];
    const auto instrument = view.mFlycaseCabInstrumentLabel[strip][2]->getBounds() + panel->getPosition();
    const auto info = view.mFlycaseInfoButton[strip][2]->getBounds() + panel->getPosition();
    const auto line = instrument.withRight (info.getX() + info.getWidth() / 4).withTrimmedTop (instrument.getHeight() / 5)
                                .withTrimmedBottom (instrument.getHeight() / 5);
    const auto purple = [] (juce::Colour p) { return p.getBlue() > p.getGreen() + 40; };
    const auto button = columnsWith (shot, line, purple);
    const auto buttonStart = (int) std::distance (button.begin(), std::find (button.begin(), button.end(), true));
    ASSERT_LT (buttonStart, line.getWidth()) << "strip " << strip;

    // The type left of the button, with a free column before it.
    auto type = columnsWith (shot, line.withWidth (buttonStart), greyType);
    EXPECT_GE (runs (type), 2) << "the instrument and the size run together in strip " << strip;
    EXPECT_FALSE (type.back()) << "the size reaches the info button in strip " << strip;
}

/** The microphone list's centre row shows a microphone, not a small one lost in its picture. */
void expectMicrophoneRowShown (const juce::Image& shot, QuilletEditor& view, int strip)
{
    const auto area = view.mFlycaseMicImage[strip][2]->getBounds() + view.mFlyCaseEmptyImage[strip]->getPosition();
    const auto shown = countPixels (shot, area, [] (juce::Colour p) { return p.getBrightness() > 0.2f; });
    EXPECT_GE (shown * 12, area.getWidth() * area.getHeight()) << "strip " << strip;
}

/** The plate's "CAB" and "MIC" stand on the lines of their boxes: dark type in each box's rows
    of the plate, little between them. */
void expectPlateOnItsBoxes (const juce::Image& shot, QuilletEditor& view, int strip)
{
    const auto plate = view.mMicPlateImage[strip]->getBounds();
    const auto rowsOf = [&] (juce::Component& box) { return plate.withY (box.getY()).withHeight (box.getHeight()).reduced (plate.getWidth() / 6, 0); };
    const auto dark = [] (juce::Colour p) { return p.getBrightness() < 0.3f; };
    const auto cab = rowsOf (*view.mCabBox[strip]), mic = rowsOf (*view.mMicBox[strip]);
    const auto between = cab.withY (cab.getBottom() + 2).withBottom (mic.getY() - 2);

    for (auto [area, word] : { std::pair (cab, "CAB"), std::pair (mic, "MIC") })
        EXPECT_GE (countPixels (shot, area, dark) * 20, area.getWidth() * area.getHeight()) << word << " of strip " << strip;

    EXPECT_LE (countPixels (shot, between, dark) * 50, between.getWidth() * between.getHeight()) << "strip " << strip;
}

/** The cabinet's hover name leaves 12 reference pixels beside the cabinet arrows' plates free. */
void expectHoverNameBetweenArrows (const juce::Image& shot, QuilletEditor& view, int strip)
{
    const auto label = view.mCabHoverLabel[strip]->getBounds();
    const auto gap = juce::roundToInt (12.0f * view.mfScale);
    const auto inset = juce::roundToInt (4.0f * view.mfScale);
    const auto left = view.mArrowButtons[strip][2]->getBounds().getRight() - inset;
    const auto right = view.mArrowButtons[strip][3]->getX() + inset;
    ASSERT_GT (view.mCabHoverLabel[strip]->getText().length(), 12);

    for (const auto x : { left, right - gap })
        EXPECT_EQ (lightPixels (shot, { x, label.getY(), gap, label.getHeight() }, 0.85f), 0) << "strip " << strip << " at x " << x;
}
}

TEST (QuilletScreenshots, FlyCaseViewsAtEachScale)
{
    if (! primaryDisplayHolds (2199, 1260))
        GTEST_SKIP() << "the screen is smaller than 2199 x 1260";

    const std::pair<float, const char*> scales[] = { { 0.5f, "0.5" }, { 0.75f, "0.75" }, { 1.0f, "1" } };
    const std::pair<int, const char*> modes[] = { { 1, "rooms" }, { 2, "cabinets" }, { 3, "info" }, { 4, "microphones" } };
    const auto folder = screenshotFolder ("quillet");
    folder.createDirectory();

    QuilletHarness view (0, false, true);
    auto& e = *view.editor;
    settleFilter (*view.processor);

    // Each strip on a cabinet of its own, another room and another microphone.
    for (int strip = 0; strip < 2; ++strip)
    {
        view.processor->setParameter (QuilletEditor::hostIndex (strip, 36), (float) (1 + 4 * strip) / 9.0f);
        view.processor->setParameterFromHost (QuilletEditor::hostIndex (strip, 11), (float) (2 + 3 * strip) / 8.0f);
    }

    // Strip B's line plays its cabinet once it is chosen again.
    for (const auto& [strip, index] : { std::pair (0, 0), std::pair (1, 0), std::pair (1, 1) })
        e.selectCabinetIndex (strip, index);


    view.tick();
    ASSERT_GT (e.mMicBox[0]->getNumItems(), 0);

    for (auto [scale, scaleName] : scales)
    {
        e.setEditorScale (scale);

        for (auto [mode, modeName] : modes)
        {
            for (int strip = 0; strip < 2; ++strip)
            {
                // The cabinet info opens from the centre row's info button.
                if (mode == 3)
                {
                    e.buttonClicked (e.mFlycaseInfoButton[strip][2]);
                }
                else
                {
                    e.fillFlyCaseList (strip, mode);
                    e.setFlyCaseMode (strip, mode);
                }

                e.fadeHoverLabel (0, strip, true);
                e.fadeHoverLabel (1, strip, true);
            }

            // The window is drawn again whole, and the first capture at a new size waits longer:
            // on a loaded machine parts of a resized window can wait for their paint.
            ASSERT_TRUE (dispatchMessagesUntil ([&] { return ! e.mAnimator.isAnimating(); }, 5000));
            view.shell->repaint();
            const auto shot = kestrin::host::captureWhenSettled (*view.shell, mode == modes[0].first ? 800 : 50, 6000);
            const auto name = juce::String ("quillet-flycase-") + modeName + "-" + scaleName;
            SCOPED_TRACE (name);
            EXPECT_TRUE (kestrin::host::writePng (shot, folder.getChildFile (name + ".png")));
            ASSERT_EQ (shot.getBounds(), e.getLocalBounds());

            for (int strip = 0; strip < 2; ++strip)
            {
                if (mode == 2)
                    expectCabinetRowApart (shot, e, strip);
                else if (mode == 4)
                    expectMicrophoneRowShown (shot, e, strip);

                if (mode == 1)
                {
                    expectPlateOnItsBoxes (shot, e, strip);
                    expectHoverNameBetweenArrows (shot, e, strip);
                }
            }
        }

        for (int strip = 0; strip < 2; ++strip)
            e.setFlyCaseMode (strip, 0);

        ASSERT_TRUE (dispatchMessagesUntil ([&] { return ! e.mAnimator.isAnimating(); }, 5000));
    }
}
