/*
 * Builds one page image from a table of labelled drawing samples and returns it. Each table entry
 * pairs a caption with a function that is handed the whole page and the square it may draw in;
 * makeKitSwatches walks the table, works out that square from the entry's position, calls the
 * function and then writes the caption above it. The helper functions at the top serve entries
 * that need several drawing calls. Nothing clips an entry to its square, so each one has to keep
 * inside the area it is given.
 */
#include "art/KitSwatches.h"

#include "art/ArtKit.h"

#include <functional>

namespace kestrin::art
{
namespace
{
constexpr int tile = 240;
constexpr int caption = 30;
constexpr int gap = 20;

// A new entry in the table needs no other change, because the page size and the positions follow
// from the number of entries.
struct Swatch
{
    const char* name;
    std::function<void (juce::Image&, juce::Rectangle<int>)> draw;
};

// The margin of 20 on each side leaves a 200 by 200 knob in a 240 tile.
void knob (juce::Image& image, juce::Rectangle<int> area, const KnobStyle& style, float angle)
{
    juce::Graphics g (image);
    drawLitKnob (g, area.toFloat().reduced (20.0f), angle, style, 7u);
}

void panelWithScrews (juce::Image& image, juce::Rectangle<int> area)
{
    // The metal is written to the image before a Graphics is opened on it, so the bevel, screws
    // and text lie on top.
    fillBrushedMetal (image, area, juce::Colour (0xff8d9096), 3u);
    juce::Graphics g (image);
    drawBevel (g, area.toFloat(), 6.0f, 3.0f);
    const auto inner = area.toFloat().reduced (22.0f);
    drawScrew (g, inner.getTopLeft(), 8.0f, 0.4f);
    drawScrew (g, inner.getTopRight(), 8.0f, 1.9f);
    drawScrew (g, inner.getBottomLeft(), 8.0f, 2.6f);
    drawScrew (g, inner.getBottomRight(), 8.0f, 0.9f);
    drawEngravedText (g, "INPUT", inner.reduced (10.0f), latoFont (Cut::bold, 26.0f), juce::Colour (0xff2a2c30));
}

void ledRow (juce::Image& image, juce::Rectangle<int> area)
{
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xff17181b));
    g.fillRect (area);
    const juce::Colour colours[] = { juce::Colour (0xffff2a14), juce::Colour (0xffff8a0a), juce::Colour (0xffffd81a), juce::Colour (0xff3cf03a) };

    for (int i = 0; i < 4; ++i)
    {
        // The columns start at 18, 72, 126 and 180 and are 30 wide, so the last one ends at 210 of
        // the tile's 240. A fifth colour would start at 234 and run over the edge.
        const auto column = area.toFloat().withTrimmedLeft ((float) (18 + 54 * i)).withWidth (30.0f);
        // The upper row is drawn at level 1 and the lower row, 100 pixels further down, at level 0
        // with the same colours, so each column shows a lit and unlit pair.
        drawLed (g, column.withY ((float) area.getY() + 40.0f).withHeight (36.0f), 5.0f, colours[i], 1.0f, 9);
        drawLed (g, column.withY ((float) area.getY() + 140.0f).withHeight (36.0f), 5.0f, colours[i], 0.0f, 9);
    }
}

void shadowedPlate (juce::Image& image, juce::Rectangle<int> area)
{
    fillAnodised (image, area, juce::Colour (0xff2c2f36), 4u);
    juce::Graphics g (image);
    juce::Path plate;
    plate.addRoundedRectangle (area.toFloat().reduced (50.0f), 10.0f);
    // The shadow has to come before the plate is filled, otherwise it would darken the plate
    // itself.
    drawSoftShadow (g, plate, 14, { 5, 8 }, 0.8f);
    g.setColour (juce::Colour (0xffc9ccd1));
    g.fillPath (plate);
    drawBevel (g, area.toFloat().reduced (50.0f), 10.0f, 4.0f);
}
}

juce::Image makeKitSwatches()
{
    const Swatch swatches[] = {
        { "fillBrushedMetal", [] (auto& im, auto a) { fillBrushedMetal (im, a, juce::Colour (0xffa4a7ad), 1u); } },
        { "fillBrushedMetal vertical, dark", [] (auto& im, auto a) { fillBrushedMetal (im, a, juce::Colour (0xff3a3c41), 2u, false); } },
        { "fillAnodised", [] (auto& im, auto a) { fillAnodised (im, a, juce::Colour (0xff1d2a44), 3u); } },
        { "fillGrilleCloth", [] (auto& im, auto a) { fillGrilleCloth (im, a, juce::Colour (0xff3b3226), 4u); } },
        { "fillGrilleCloth, fine silver", [] (auto& im, auto a) { fillGrilleCloth (im, a, juce::Colour (0xff9a968c), 5u, 2.0f); } },
        { "fillWood", [] (auto& im, auto a) { fillWood (im, a, juce::Colour (0xff8a5a32), 6u); } },
        { "fillVinyl", [] (auto& im, auto a) { fillVinyl (im, a, juce::Colour (0xff26262a), 7u); } },
        { "fillVinyl, cream", [] (auto& im, auto a) { fillVinyl (im, a, juce::Colour (0xffd8cba8), 8u); } },
        { "bevel, screws, engraved text", panelWithScrews },
        { "drawSoftShadow + drawBevel", shadowedPlate },
        { "drawLed lit / unlit", ledRow },
        { "drawLitKnob", [] (auto& im, auto a) { knob (im, a, {}, -2.3f); } },
        { "drawLitKnob, silver skirt", [] (auto& im, auto a) {
              KnobStyle style;
              style.body = juce::Colour (0xff8e9297);
              style.cap = juce::Colour (0xff2a2b2f);
              style.pointer = juce::Colour (0xffff7a1a);
              // Zero knurls, together with the three colours, sets this knob apart from the
              // default style of the entry before it.
              style.knurls = 0;
              knob (im, a, style, 0.8f); } },
        { "renderFilmstrip: 5 knob frames", [] (auto& im, auto a) {
              const auto strip = renderFilmstrip (44, 44, 5, [] (juce::Graphics& g, juce::Rectangle<float> frame, float position) {
                  drawLitKnob (g, frame, juce::jmap (position, -2.4f, 2.4f), {}, 11u);
              });
              juce::Graphics g (im);
              // The strip is a single column of 44 by 44 frames, so frame i is read from y = 44 *
              // i. The copies are laid out side by side 46 apart: the last starts at 8 + 184 = 192
              // and ends at 236, within the tile.
              for (int i = 0; i < 5; ++i)
                  g.drawImage (strip, a.getX() + 8 + 46 * i, a.getY() + 98, 44, 44, 0, 44 * i, 44, 44);
          } },
        { "latoFont cuts", [] (auto& im, auto a) {
              juce::Graphics g (im);
              const Cut cuts[] = { Cut::light, Cut::book, Cut::medium, Cut::heavy, Cut::bold, Cut::black };
              const char* names[] = { "Light", "Book", "Medium", "Heavy", "Bold", "Black" };
              g.setColour (juce::Colours::white);
              for (int i = 0; i < 6; ++i)
              {
                  // Odd entries pass true as the third argument, so the six rows also exercise
                  // both values of that flag.
                  g.setFont (latoFont (cuts[i], 24.0f, i % 2 == 1));
                  g.drawText (names[i], a.withTrimmedTop (10 + 36 * i).withHeight (36).reduced (12, 0), juce::Justification::left);
              } } },
    };

    constexpr int columns = 5;
    const auto count = (int) std::size (swatches);
    // Rounds up, so a partly filled last row still gets its space: 15 entries give 3 rows, 16
    // would give 4.
    const auto rows = (count + columns - 1) / columns;
    auto page = makeOpaqueImage (gap + columns * (tile + gap), gap + rows * (tile + caption + gap), juce::Colour (0xff2b2c30));

    for (int i = 0; i < count; ++i)
    {
        // Entry 7 falls in column 2 of row 1, which puts its tile at x = 20 + 2 * 260 = 540 and y
        // = 20 + 30 + 290 = 340; its caption takes up the 30 pixels above that.
        const juce::Rectangle<int> area (gap + (i % columns) * (tile + gap), gap + caption + (i / columns) * (tile + caption + gap), tile, tile);
        // The entry opens its own Graphics on the page, so the one for the caption is opened only
        // after it has returned.
        swatches[i].draw (page, area);
        juce::Graphics g (page);
        g.setColour (juce::Colour (0xffe8e8ea));
        g.setFont (latoFont (Cut::bold, 15.0f));
        g.drawText (swatches[i].name, area.withY (area.getY() - caption).withHeight (caption - 6), juce::Justification::bottomLeft);
    }

    return page;
}
}
