// The cabinet panel's children, bindings and layout, in a real window.
#include "editor/PanelTestSupport.h"

#include "foundation/RowMapping.h"
#include "gui/KestrinComboBox.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinImagesButton.h"
#include "gui/KestrinSlider.h"

using kestrin::test::PanelFixture;

namespace
{
// Pairs a control's component name with the parameter row it has to carry in its NumParam
// property.
struct Binding
{
    const char* name;
    int row;
};

// Runs of like controls are given by their ends, such as EQ Gain 0 on row 20 and EQ Gain 5 on row
// 25; the total count in the test accounts for those between. Row 2 is absent because it has no
// control.
const Binding bindings[] = {
    { "input volume", 0 }, { "output volume", 1 }, { "Power Amp OnOff", 3 }, { "Power Amp Models", 4 },
    { "Power Amp volume", 5 }, { "Power Amp Presence", 6 }, { "Power Amp Depth", 7 }, { "Power Amp Pentode Switch", 8 },
    { "Miking OnOff", 9 }, { "Cab Box", 10 }, { "Mic Box", 11 }, { "Distance Slider", 12 }, { "Center Slider", 13 },
    { "FrontBack Switch", 14 }, { "Tolvane Slider", 15 }, { "Overload Slider", 16 }, { "DryWet Slider", 17 },
    { "EQ OnOff", 18 }, { "Guitar Bass EQ Switch", 19 }, { "EQ Gain 0", 20 }, { "EQ Gain 5", 25 }, { "Exciter OnOff", 26 },
    { "Exciter High", 27 }, { "Exciter Low", 28 }, { "Comp OnOff", 29 }, { "Comp Threshold", 30 }, { "Comp MakeUp", 34 },
    { "Rev OnOff", 35 }, { "Reverb type ComboBox", 36 }, { "Reverb Delay", 37 }, { "Reverb Feedback", 38 },
    { "Reverb Low Pass", 39 }, { "Reverb Dry Wet", 40 }, { "EQ Freq 0", 41 }, { "EQ Freq 5", 46 }, { "EQ OnOff 0", 47 },
    { "EQ OnOff 5", 52 }, { "Type EQ Switch LOW", 53 }, { "EQ Q 1", 54 }, { "EQ Q 4", 57 }, { "Type EQ Switch HIGH", 58 },
};

// Walks the tree below parent depth first and fills bound by row. count goes up for each control
// found, so two controls on one row share a single map entry but raise count twice.
void collect (juce::Component& parent, std::map<int, juce::String>& bound, int& count)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getProperties().contains ("NumParam"))
        {
            bound[(int) child->getProperties()["NumParam"]] = child->getName();
            ++count;
        }
        // Done for unbound children too, since a plain container can hold bound controls.
        collect (*child, bound, count);
    }
}

struct Placement
{
    const char* name;
    int x, y, w, h;
};

// Reference bounds; every value is multiplied by the scale and rounded (halves to even).
const Placement placements[] = {
    { "input volume", 129, 649, 86, 116 },       { "output volume", 1771, 649, 86, 116 },
    { "Power Amp volume", 310, 308, 68, 104 },   { "Power Amp OnOff", 315, 109, 57, 28 },
    { "Power Amp Pentode Switch", 301, 641, 31, 57 }, { "Power Amp Link", 375, 641, 31, 57 },
    { "pwAmpMenuComponent", 295, 144, 101, 101 }, { "Power Amp Models", 291, 244, 110, 22 },
    { "Cab Box", 450, 506, 162, 22 },            { "Mic Box", 450, 698, 162, 22 },
    { "mpCabMenuComponent", 462, 380, 142, 124 }, { "Header Component", 659, 174, 524, 76 },
    { "Miking OnOff", 502, 109, 57, 28 },        { "Distance Slider", 639, 670, 68, 104 },
    { "FrontBack Switch", 863, 680, 31, 57 },    { "Search Field", 450, 175, 162, 22 },
    { "clear Button", 589, 177, 19, 19 },        { "Wait Icon", 456, 210, 19, 19 },
    { "filter separation image", 444, 234, 175, 105 }, { "Eq Background Image", 1227, 84, 491, 681 },
    { "EQ OnOff", 1231, 86, 61, 34 },            { "EQ Expand", 1279, 84, 42, 37 },
    { "Guitar Bass EQ Switch", 1247, 129, 58, 36 }, { "EQ Gain 3", 1240, 472, 68, 104 },
    { "EQ Q 2", 1390, 374, 68, 104 },            { "EQ OnOff 2", 1636, 402, 57, 28 },
    { "Exciter OnOff", 1333, 85, 88, 34 },       { "Comp Release", 1449, 472, 68, 104 },
    { "Reverb type ComboBox", 1580, 180, 133, 22 }, { "Reverb Low Pass", 1613, 570, 68, 104 },
    { "Cab details background image", 658, 176, 524, 405 }, { "Cab details cab image", 890, 236, 326, 346 },
};

// Position and size are rounded one by one, not taken from rounded edges: at 0.75 an x of 1771
// becomes 1328.25 and gives 1328, and a width of 86 becomes 64.5 and gives 64.
juce::Rectangle<int> scaledRect (int x, int y, int w, int h, float s)
{
    return { juce::roundToInt (x * s), juce::roundToInt (y * s), juce::roundToInt (w * s), juce::roundToInt (h * s) };
}
}

TEST_F (PanelFixture, EveryBoundControlCarriesItsRowAndOnlyTheRowsOfThePanelAreBound)
{
    auto& p = openPanel();
    EXPECT_EQ (p.getName(), "Kestrin Editor");

    std::map<int, juce::String> bound;
    int count = 0;
    collect (p, bound, count);

    // Indexing the map yields an empty name for a row nobody bound, so a missing control fails
    // here with its row in the message.
    for (const auto& b : bindings)
        EXPECT_EQ (bound[b.row], b.name) << "row " << b.row;

    // Rows 0 to 67 less row 2 and the nine rows 59 to 67 leave 58. A second control on one row
    // would give 59.
    EXPECT_EQ (count, 68 - 10) << "rows 2 and 59..67 have no control";
    for (int row : { 2, 59, 63, 67 })
        EXPECT_EQ (bound.count (row), 0u) << row;
    // The panel's own lookup must agree with the component tree in both directions: a control for
    // a bound row, null for an unbound one.
    for (int row = 0; row < 68; ++row)
        EXPECT_EQ (p.getParameterControl (row) != nullptr, bound.count (row) == 1) << row;

    int arrows = 0;
    // An arrow counts only if its Arrow property equals the number counted so far, so six needs
    // the indices 0 to 5 in child order; children 0, 2, 1 would give 2.
    for (auto* child : p.getChildren())
        arrows += child->getName() == "Arrows" && (int) child->getProperties()["Arrow"] == arrows ? 1 : 0;
    EXPECT_EQ (arrows, 6);
}

TEST_F (PanelFixture, ChildrenSitAtTheirReferenceBoundsAtEachScale)
{
    for (const float s : { 0.5f, 0.75f, 1.0f })
    {
        auto& p = openPanel (s);
        for (const auto& placement : placements)
            EXPECT_EQ (find (placement.name).getBounds(), scaledRect (placement.x, placement.y, placement.w, placement.h, s))
                << placement.name << " at " << s;

        // The written numbers apply at 0.5, where 649 x 0.5 = 324.5 likewise goes to the even 324;
        // at the other scales the position is compared with itself.
        EXPECT_EQ (find ("input volume").getPosition(), s == 0.5f ? juce::Point<int> (64, 324) : find ("input volume").getPosition())
            << "129 x 0.5 rounds to the even 64";
        // coverAt takes reference coordinates, so the same numbers serve at all three scales.
        EXPECT_NE (coverAt (267, 84, 151, 682), nullptr) << "power-amp cover at " << s;
        EXPECT_NE (coverAt (1599, 363, 96, 294), nullptr) << "Custom-room cover at " << s;
        window.content.removeChildComponent (&p);
        delete &p;
    }
}

namespace
{
// One equaliser state and what it should show; lowCutX is in reference units and is scaled in the
// test.
struct EqCase
{
    float mode;
    bool expanded;
    bool gain0Visible, lowCutVisible;
    int lowCutX;
};

// The expand button is enabled in Parametric mode alone, so the expanded state is tried only with
// mode 1.0. The third case still gives an x for the low cut because its position is checked even
// while it is hidden.
const EqCase eqCases[] = {
    { 0.0f, false, false, true, 1240 },   // Guitar: the low cut takes the first gain knob's place
    { 0.5f, false, false, true, 1240 },   // Bass
    { 1.0f, false, true, false, 1539 },   // Parametric, collapsed: no low cut
    { 1.0f, true, true, true, 1539 },     // Parametric, expanded: the low cut in the frequency column
};
}

TEST_F (PanelFixture, EqualiserModesPlaceTheLowCutAndTheCovers)
{
    // Rows 47 to 52 are the band switches. The product in front is zero, so band 2 is row 49, the
    // one band switched off.
    for (int band = 0; band < 6; ++band)
        setHost (70 * 0 + 47 + band, band == 2 ? 0.0f : 1.0f);
    setHost (18, 1.0f);
    // The exciter is off while equaliser, compressor and reverb are on, so of these sections it
    // alone gets its cover.
    setHost (26, 0.0f);
    setHost (29, 1.0f);
    setHost (35, 1.0f);
    setHost (36, 3.0f / 9.0f);

    for (const auto& c : eqCases)
    {
        // A new panel starts collapsed, so one click is enough to reach the expanded cases.
        auto& p = openPanel (0.75f);
        setHost (19, c.mode);
        // The panel has to take in the mode before the click, because that is what enables the
        // expand button.
        tick();
        auto& expand = dynamic_cast<KestrinDrawableButton&> (find ("EQ Expand"));
        if (c.expanded)
            mouse.click (mouse.centreOf (expand));
        tick();

        EXPECT_EQ (expand.isEnabled(), c.mode == 1.0f);
        EXPECT_EQ (find ("EQ Gain 0").isVisible(), c.gain0Visible) << c.mode;
        EXPECT_EQ (find ("EQ Freq 0").isVisible(), c.lowCutVisible) << c.mode;
        // At 0.75 the y of 178 becomes 133.5 and rounds to the even 134; x 1240 gives 930 and 1539
        // gives 1154.
        EXPECT_EQ (find ("EQ Freq 0").getPosition(), juce::Point<int> (juce::roundToInt (c.lowCutX * 0.75f), juce::roundToInt (178 * 0.75f)));
        EXPECT_EQ (find ("Exciter Low").isVisible(), ! c.expanded);
        EXPECT_EQ (find ("EQ Q 1").isVisible(), c.expanded);

        const bool parametric = c.mode == 1.0f;
        EXPECT_FALSE (coverAt (1227, 84, 94, 680)->isVisible()) << "the equaliser is on";
        EXPECT_EQ (coverAt (1332, 84, 95, 680)->isVisible(), ! c.expanded) << "exciter off, covered unless expanded";
        EXPECT_FALSE (coverAt (1438, 84, 125, 680)->isVisible());
        EXPECT_EQ (coverAt (1599, 363, 96, 294)->isVisible(), ! c.expanded) << "room 3 is not Custom";
        // Band 2 is off in all four cases, yet its cover shows in Parametric mode alone: 94 wide
        // over the collapsed column, 491 wide when expanded.
        EXPECT_EQ (coverAt (1227, 357, 94, 94)->isVisible(), parametric && ! c.expanded) << "band 2 off";
        EXPECT_EQ (coverAt (1227, 357, 491, 94)->isVisible(), parametric && c.expanded);
        EXPECT_FALSE (coverAt (1227, 259, 94, 94)->isVisible()) << "band 1 on";

        window.content.removeChildComponent (&p);
        delete &p;
    }
}

TEST_F (PanelFixture, TheCustomRoomUncoversTheReverbKnobs)
{
    setHost (35, 1.0f);
    auto& p = openPanel();
    // Room 8 is Custom and is reached from both 8/9 and 1.0; 7/9 is room 7, the last one that
    // keeps the knobs covered.
    for (const auto& [value, covered] : std::vector<std::pair<float, bool>> { { 1.0f, false }, { 8.0f / 9.0f, false }, { 7.0f / 9.0f, true }, { 0.0f, true } })
    {
        setHost (36, value);
        tick();
        EXPECT_EQ (coverAt (1599, 363, 96, 294)->isVisible(), covered) << value;
        // A JUCE combo box uses id 0 for no selection, so item ids start at 1, hence room + 1.
        EXPECT_EQ (dynamic_cast<juce::ComboBox&> (find ("Reverb type ComboBox")).getSelectedId(), reverbRoomForValue (value) + 1);
    }
    juce::ignoreUnused (p);
}

TEST_F (PanelFixture, PowerAmpCoversFollowTheSwitchAndTheModel)
{
    struct Case { float on, model; bool sectionCovered, presenceCovered; };
    // The first case pairs the switched-off section with model 0.5, so the section cover is seen
    // without the Presence one; 0.375 is the model that covers Presence.
    const Case cases[] = { { 0.0f, 0.5f, true, false }, { 1.0f, 0.375f, false, true }, { 1.0f, 0.5f, false, false }, { 1.0f, 1.0f, false, false } };

    auto& p = openPanel();
    for (const auto& c : cases)
    {
        // Both rows are set before a single tick, so one refresh has to settle both covers.
        setHost (3, c.on);
        setHost (4, c.model);
        tick();
        EXPECT_EQ (coverAt (267, 84, 151, 682)->isVisible(), c.sectionCovered);
        EXPECT_EQ (coverAt (295, 391, 96, 96)->isVisible(), c.presenceCovered) << c.model;
        EXPECT_EQ (find ("pwAmpMenuComponent").isVisible(), ! c.sectionCovered);
        EXPECT_EQ (find ("Power Amp Models").isVisible(), ! c.sectionCovered);
        EXPECT_EQ (dynamic_cast<juce::ComboBox&> (find ("Power Amp Models")).getSelectedId(), powerAmpModelForValue (c.model) + 1);
    }
    juce::ignoreUnused (p);
}

TEST (RowMapping, ItemsAtTheEndsAndOnTheGrid)
{
    struct Case { float value; int model, cabinet, microphone, room; };
    // Cabinets round to the nearest number, 0.4999 giving 500, while models change at the boundary
    // itself: 3 just below 0.5 and 4 at it. Above 1.0 models, microphones and rooms stay at their
    // last item, but the cabinet runs on to 2000. Negative and NaN values give 0.
    const Case cases[] = {
        { 0.0f, 0, 0, 0, 0 },
        { 1.0f, 7, 1000, 7, 8 },
        { 0.5f, 4, 500, 4, 4 },
        { 0.4999f, 3, 500, 3, 4 },
        { 7.0f / 9.0f, 6, 778, 6, 7 },
        { -0.1f, 0, 0, 0, 0 },
        { 2.0f, 7, 2000, 7, 8 },
        { std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (powerAmpModelForValue (c.value), c.model) << c.value;
        EXPECT_EQ (cabinetNumberForValue (c.value), c.cabinet) << c.value;
        EXPECT_EQ (microphoneSlotForValue (c.value), c.microphone) << c.value;
        EXPECT_EQ (reverbRoomForValue (c.value), c.room) << c.value;
    }
    // Ninths such as 1/9 are inexact as floats; the mapping must still not slip to the room below.
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ (reverbRoomForValue ((float) k / 9.0f), k);
    // Steps of 37 run from 0 to 999, as 27 x 37 = 999, so both ends are tried.
    for (int i = 0; i < 1000; i += 37)
        EXPECT_EQ (cabinetNumberForValue ((float) i * 0.001f), i);
}
