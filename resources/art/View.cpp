// Pictures of the simulation view: its background, the preset strip's buttons, the menu and
// GUI size buttons and the mixer viewport's scroll-bar grip.

#include "ViewButtons.h"
#include "art/ArtRegistry.h"

namespace kestrin::art
{
namespace
{
using namespace view;

// Both the first fill of the background and the base tone of its brushed metal.
const juce::Colour chassis { 0xff25272b };
const juce::Colour plate { 0xff303238 };
const juce::Colour tray { 0xff141518 };
const juce::Colour engraving { 0xffb9bbc0 };

// The box runs from 560 to 1430, so its centre is 995, half of the background's width of 1990. The
// second line reuses it, moved down by 44.
void drawWordmark (juce::Graphics& g)
{
    const auto product = juce::Rectangle<float> (560.0f, 18.0f, 870.0f, 46.0f);
    drawEngravedText (g, "K E S T R I N   V E L M O R A", product, latoFont (Cut::light, 38.0f), juce::Colour (0xffdad6cc));
    drawEngravedText (g, "Marbelle Audio Engineering", product.translated (0.0f, 44.0f).withHeight (24.0f),
                      latoFont (Cut::medium, 17.0f, true), amber.withAlpha (0.9f));
}

// Coordinates are pixels of the whole background. Plate, recess and captions share the centre x =
// 172, so moving the strip means moving all of them by the same amount.
void drawPresetStrip (juce::Image& image)
{
    drawRaisedPlate (image, { 86, 76, 172, 262 }, 8.0f, plate, 0x51u);
    drawRecessedPlate (image, { 98, 234, 148, 32 }, 4.0f, tray, 0x52u);

    // Opened after the plates are drawn, so that the captions lie on top of them.
    juce::Graphics g (image);
    const auto label = latoFont (Cut::heavy, 11.0f);
    drawEngravedText (g, "A / B  COMPARE", { 96.0f, 90.0f, 152.0f, 14.0f }, label, engraving);
    drawEngravedText (g, "CONVERT", { 96.0f, 181.0f, 152.0f, 14.0f }, label, engraving);
    drawEngravedText (g, "PRESET", { 96.0f, 270.0f, 152.0f, 14.0f }, label, engraving);
}

// Plate and caption are both centred on x = 1817. The three size buttons are separate pictures 43
// wide, 129 together, against a plate of 158.
void drawMenuColumn (juce::Image& image)
{
    drawRaisedPlate (image, { 1738, 100, 158, 118 }, 8.0f, plate, 0x61u);

    juce::Graphics g (image);
    drawEngravedText (g, "GUI SIZE", { 1750.0f, 161.0f, 134.0f, 14.0f }, latoFont (Cut::heavy, 11.0f), engraving);
}

/** Captions of the cabinet panel's controls that stand on the background: the power-amp and
    miking section titles over their switches, and a caption under each knob and lever of the
    power amp, the microphone and the two levels, in the type of the effect plates' captions. */
void drawPanelCaptions (juce::Graphics& g)
{
    // Takes the centre of the control and the top of the text. The box is 120 wide whatever the
    // text, and neighbours in the bottom row can be 98 apart, so boxes overlap and a longer
    // caption could run into the next one.
    const auto caption = [&g] (const char* text, float centreX, float y, float height)
    {
        drawEngravedText (g, text, { centreX - 60.0f, y, 120.0f, 14.0f }, latoFont (Cut::heavy, height), engraving);
    };

    caption ("POWER AMP", 343.5f, 91.0f, 12.0f);
    caption ("MIKING", 530.5f, 91.0f, 12.0f);

    // small knobs are 68 wide with the knob in their top 84; the caption starts 73 down
    caption ("VOLUME", 344.0f, 381.0f, 10.5f);
    // Captions in this column are 98 apart. By the offset of 73 given above, this knob's picture
    // starts at 479 - 73 = 406.
    caption ("PRESENCE", 344.0f, 479.0f, 10.5f);
    caption ("DEPTH", 344.0f, 577.0f, 10.5f);
    caption ("CHARACTER", 316.5f, 702.0f, 10.5f);
    caption ("LINK", 390.5f, 702.0f, 10.5f);

    // the bottom row shares one baseline: microphone knobs, the front/back lever, the levels
    caption ("DISTANCE", 673.0f, 743.0f, 10.5f);
    caption ("CENTER", 771.0f, 743.0f, 10.5f);
    caption ("FRONT / BACK", 878.5f, 743.0f, 10.5f);
    caption ("TOLVANE", 973.0f, 743.0f, 10.5f);
    caption ("OVERLOAD", 1070.0f, 743.0f, 10.5f);
    caption ("DRY / WET", 1169.0f, 743.0f, 10.5f);
    // The two level captions are set larger than the others in this row but keep the same top,
    // 743.
    caption ("INPUT", 172.0f, 743.0f, 12.0f);
    caption ("OUTPUT", 1814.0f, 743.0f, 12.0f);
}

// The tray starts at 772, directly under the seam that renderBackground() draws in rows 768 to
// 771. The side panel begins 4 pixels to the right of the tray.
void drawMixerTray (juce::Image& image)
{
    drawRecessedPlate (image, { 4, 772, 1910, 244 }, 6.0f, tray, 0x71u);

    juce::Graphics g (image);
    const auto side = juce::Rectangle<float> (1918.0f, 778.0f, 66.0f, 232.0f);
    drawBevel (g, side, 6.0f, 1.5f, 0.8f, false);

    // The rotation would also apply to the screws below, so the state is saved here and restored
    // after the text.
    g.saveState();
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, side.getCentreX(), side.getCentreY()));
    // Laid out flat as 200 by 30, then turned about its centre to read upwards, covering y 794 to
    // 994. The screws sit at 792 and 996, so there is no room for a longer word.
    drawEngravedText (g, "M I X E R", juce::Rectangle<float> (200.0f, 30.0f).withCentre (side.getCentre()),
                      latoFont (Cut::heavy, 22.0f), engraving);
    g.restoreState();

    drawScrew (g, { side.getCentreX(), side.getY() + 14.0f }, 5.0f, 0.3f);
    drawScrew (g, { side.getCentreX(), side.getBottom() - 14.0f }, 5.0f, 1.1f);
}

// Works from the bottom layer up: metal, shading, seam, text and screws, then the plates, then
// grain over everything. Plates drawn earlier would be darkened by the gradient.
juce::Image renderBackground()
{
    auto image = makeOpaqueImage (1990, 1020, chassis);
    fillBrushedMetal (image, image.getBounds(), chassis, 0x4b1du);

    {
        // The inner block ends this context before the functions below draw on the same image
        // through contexts of their own.
        juce::Graphics g (image);
        // Runs straight down, from a slight lightening at the top to a clear darkening at row
        // 1020.
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.06f), 0.0f, 0.0f,
                                                 juce::Colours::black.withAlpha (0.35f), 0.0f, 1020.0f, false));
        g.fillAll();
        // Three dark rows with one light row beneath look like a groove between the panel and the
        // mixer.
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.fillRect (0, 768, 1990, 3);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillRect (0, 771, 1990, 1);
        drawWordmark (g);
        drawPanelCaptions (g);

        // The screws keep 14 pixels from the left, right and top edges, and from the seam: 768 -
        // 14 = 754.
        for (auto p : { juce::Point<float> (14.0f, 14.0f), juce::Point<float> (1976.0f, 14.0f),
                        juce::Point<float> (14.0f, 754.0f), juce::Point<float> (1976.0f, 754.0f) })
            drawScrew (g, p, 6.0f, p.x * 0.002f);
    }

    drawPresetStrip (image);
    drawMenuColumn (image);
    drawMixerTray (image);
    addGrain (image, image.getBounds(), 0.012f, 0x4b1eu);
    return image;
}

// A function per style lets the pictures of one button share its text, colour and sizes, so its
// states can't drift apart. The second value is true for the compare and size buttons, which have
// separate on and off pictures.
ButtonStyle compareStyle() { return { "COMPARE", true, amber, 11.0f, 4.0f, 0x101u }; }
ButtonStyle saveStyle() { return { "SAVE", false, amber, 12.0f, 4.0f, 0x102u }; }
ButtonStyle convertStyle() { return { "QUILLET MODE", false, amber, 10.5f, 4.0f, 0x103u }; }
ButtonStyle infosStyle() { return { "MENU", false, amber, 12.0f, 4.0f, 0x104u }; }
// i must be 0 to 2, as it indexes the three letters. The last value becomes 0x110, 0x111 or 0x112,
// different for each size.
ButtonStyle sizeStyle (int i) { return { juce::String::charToString ("SML"[i]), true, amber, 12.0f, 3.0f, 0x110u + (uint32_t) i }; }

/** The 30 x 30 grip of the mixer's scroll bar: a knurled square thumb. */
juce::Image renderScrollGrip()
{
    // Starts from an ordinary button without text, so the grip gets the same body as the others.
    auto image = renderButton (30, 30, { "", false, amber, 10.0f, 5.0f, 0x120u }, false, false);
    juce::Graphics g (image);

    for (int i = 0; i < 3; ++i)
    {
        // Grooves start at rows 10, 14 and 18, each a dark line with a light one under it.
        // Together they fill rows 10 to 19, the middle of the 30.
        const auto y = 10.0f + (float) i * 4.0f;
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.drawHorizontalLine ((int) y, 8.0f, 22.0f);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.drawHorizontalLine ((int) y + 1, 8.0f, 22.0f);
    }

    return image;
}

// The size repeats the one in renderBackground(), so change them together. The picture is opaque
// and can be a jpg; the buttons use png, which can hold transparency.
const Registration background { { "view_background", 1990, 1020, 1, "jpg", [] { return renderBackground(); } } };

// The last two arguments are on and pressed, in that order, and the four pictures cover their
// combinations. The width and height appear twice in an entry and have to match.
const Registration compareOff { { "view_compare_off", 109, 33, 1, "png", [] { return renderButton (109, 33, compareStyle(), false, false); } } };
const Registration compareOn { { "view_compare_on", 109, 33, 1, "png", [] { return renderButton (109, 33, compareStyle(), true, false); } } };
const Registration compareOffDown { { "view_compare_off_down", 109, 33, 1, "png", [] { return renderButton (109, 33, compareStyle(), false, true); } } };
const Registration compareOnDown { { "view_compare_on_down", 109, 33, 1, "png", [] { return renderButton (109, 33, compareStyle(), true, true); } } };

const Registration saveNormal { { "view_save", 109, 32, 1, "png", [] { return renderButton (109, 32, saveStyle(), false, false); } } };
// A button without an on state has two pictures, and the pressed one passes true for both flags,
// unlike the compare button pressed while off.
const Registration saveDown { { "view_save_down", 109, 32, 1, "png", [] { return renderButton (109, 32, saveStyle(), true, true); } } };

const Registration convertNormal { { "view_convert", 124, 26, 1, "png", [] { return renderButton (124, 26, convertStyle(), false, false); } } };
const Registration convertDown { { "view_convert_down", 124, 26, 1, "png", [] { return renderButton (124, 26, convertStyle(), true, true); } } };

const Registration infosNormal { { "view_infos", 123, 31, 1, "png", [] { return renderButton (123, 31, infosStyle(), false, false); } } };
const Registration infosDown { { "view_infos_down", 123, 31, 1, "png", [] { return renderButton (123, 31, infosStyle(), true, true); } } };

// Four states for each of three sizes. The digit in the name and the argument of sizeStyle() must
// be the same, or a button would show another size's letter.
const Registration size0Off { { "view_size0_off", 43, 29, 1, "png", [] { return renderButton (43, 29, sizeStyle (0), false, false); } } };
const Registration size0On { { "view_size0_on", 43, 29, 1, "png", [] { return renderButton (43, 29, sizeStyle (0), true, false); } } };
const Registration size0OffDown { { "view_size0_off_down", 43, 29, 1, "png", [] { return renderButton (43, 29, sizeStyle (0), false, true); } } };
const Registration size0OnDown { { "view_size0_on_down", 43, 29, 1, "png", [] { return renderButton (43, 29, sizeStyle (0), true, true); } } };
const Registration size1Off { { "view_size1_off", 43, 29, 1, "png", [] { return renderButton (43, 29, sizeStyle (1), false, false); } } };
const Registration size1On { { "view_size1_on", 43, 29, 1, "png", [] { return renderButton (43, 29, sizeStyle (1), true, false); } } };
const Registration size1OffDown { { "view_size1_off_down", 43, 29, 1, "png", [] { return renderButton (43, 29, sizeStyle (1), false, true); } } };
const Registration size1OnDown { { "view_size1_on_down", 43, 29, 1, "png", [] { return renderButton (43, 29, sizeStyle (1), true, true); } } };
const Registration size2Off { { "view_size2_off", 43, 29, 1, "png", [] { return renderButton (43, 29, sizeStyle (2), false, false); } } };
const Registration size2On { { "view_size2_on", 43, 29, 1, "png", [] { return renderButton (43, 29, sizeStyle (2), true, false); } } };
const Registration size2OffDown { { "view_size2_off_down", 43, 29, 1, "png", [] { return renderButton (43, 29, sizeStyle (2), false, true); } } };
const Registration size2OnDown { { "view_size2_on_down", 43, 29, 1, "png", [] { return renderButton (43, 29, sizeStyle (2), true, true); } } };

// One picture serves the grip; there is no pressed version.
const Registration scrollGrip { { "view_scrollbar", 30, 30, 1, "png", [] { return renderScrollGrip(); } } };
}
}
