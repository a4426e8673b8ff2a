/*
 * Draws rendered pictures onto one sheet of captioned cells, in the order given. A first pass
 * places the cells in rows and so finds the sheet's height; a second draws captions and frames
 * into the stored areas. Both passes work out the shown frames and the frame height in the same
 * way, so a change to one must be made in the other.
 */
#include "art/ContactSheet.h"

#include "art/ArtKit.h"

namespace kestrin::art
{
namespace
{
constexpr int sheetWidth = 1800;
constexpr int margin = 24;
constexpr int captionHeight = 34;
constexpr int maxCellHeight = 420;
constexpr int maxCellWidth = 820;
constexpr float maxEnlargement = 4.0f;

/** The frames a cell shows: all of a still picture, or three frames of a strip. */
std::vector<int> shownFrames (const Picture& picture)
{
    if (picture.frames <= 1)
        return { 0 };
    if (picture.frames == 2)
        return { 0, 1 };
    // First, middle and last frame: a strip of 64 gives 0, 32 and 63.
    return { 0, picture.frames / 2, picture.frames - 1 };
}

struct Cell
{
    // Not owned: points into the vector passed to makeContactSheet, which outlives the cells.
    const RenderedPicture* rendered;
    juce::Rectangle<int> area; // picture area, caption above it
    float scale;
};

juce::String captionOf (const Picture& p)
{
    auto text = juce::String (p.name) + "  " + juce::String (p.width) + " x " + juce::String (p.height);
    if (p.frames > 1)
        text << "  (" << p.frames << " frames of " << p.height / p.frames << ")";
    return text;
}

void drawChequer (juce::Graphics& g, juce::Rectangle<int> area)
{
    g.saveState();
    // The last squares overrun an area whose sides are not multiples of 8; the clip cuts them off.
    g.reduceClipRegion (area);
    for (int y = area.getY(); y < area.getBottom(); y += 8)
        for (int x = area.getX(); x < area.getRight(); x += 8)
        {
            g.setColour (((x - area.getX() + y - area.getY()) / 8) % 2 == 0 ? juce::Colour (0xff26272b) : juce::Colour (0xff1e1f22));
            g.fillRect (x, y, 8, 8);
        }
    g.restoreState();
}
}

juce::Image makeContactSheet (const std::vector<RenderedPicture>& pictures)
{
    // Lay the cells out in rows, left to right.
    std::vector<Cell> cells;
    int x = margin, y = margin, rowHeight = 0;

    for (const auto& rendered : pictures)
    {
        const auto& p = *rendered.picture;
        const auto frames = shownFrames (p);
        const auto frameHeight = p.height / juce::jmax (1, p.frames);
        // Frames stand side by side with 8 pixel gaps: three frames 64 wide need 208.
        const auto naturalWidth = (int) frames.size() * p.width + ((int) frames.size() - 1) * 8;
        // Small pictures are shown enlarged too (up to four times), beside their real size.
        const auto scale = juce::jmin (maxEnlargement, (float) maxCellHeight / (float) frameHeight, (float) maxCellWidth / (float) naturalWidth);
        // An enlarged picture also needs room for its real-size copy and a 16 pixel gap. A still
        // of 100 x 50 gets scale 4, so 400 + 116 = 516. The minimum of 260 leaves space for the
        // caption.
        const auto width = juce::jmax (260, juce::roundToInt ((float) naturalWidth * scale) + (scale > 1.0f ? naturalWidth + 16 : 0));
        const auto height = juce::roundToInt ((float) frameHeight * scale) + captionHeight;

        // The first cell of a row never wraps, so no empty row can arise.
        if (x + width > sheetWidth - margin && x > margin)
        {
            x = margin;
            y += rowHeight + margin;
            rowHeight = 0;
        }

        cells.push_back ({ &rendered, { x, y + captionHeight, width, height - captionHeight }, scale });
        x += width + margin;
        rowHeight = juce::jmax (rowHeight, height);
    }

    // rowHeight adds the last row, which no wrap has added to y. With no pictures the sheet is
    // just two margins, 48 pixels, high.
    auto sheet = makeOpaqueImage (sheetWidth, y + rowHeight + margin, juce::Colour (0xff2b2c30));
    juce::Graphics g (sheet);

    for (const auto& cell : cells)
    {
        const auto& p = *cell.rendered->picture;
        g.setColour (juce::Colour (0xffe8e8ea));
        g.setFont (latoFont (Cut::bold, 15.0f));
        g.drawText (captionOf (p), cell.area.withY (cell.area.getY() - captionHeight).withHeight (captionHeight - 6),
                    juce::Justification::bottomLeft, true);

        const auto frameHeight = p.height / juce::jmax (1, p.frames);
        const auto frames = shownFrames (p);
        auto left = (float) cell.area.getX();

        // Advances the shared left edge, so a second call continues to the right of the first.
        auto drawFrames = [&] (float scale) {
            for (const auto frame : frames)
            {
                const auto target = juce::Rectangle<float> (left, (float) cell.area.getY(), (float) p.width * scale,
                                                            (float) frameHeight * scale);
                drawChequer (g, target.getSmallestIntegerContainer());
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                g.drawImage (cell.rendered->image.getClippedImage ({ 0, frame * frameHeight, p.width, frameHeight }), target);
                left += target.getWidth() + 8.0f;
            }
        };

        if (cell.scale > 1.0f)
        {
            drawFrames (1.0f);
            // With the 8 pixels already added after the last frame, this makes the 16 allowed for
            // in the cell's width.
            left += 8.0f;
        }

        drawFrames (cell.scale);
    }

    return sheet;
}
}
