/*
 * Checks the shared KestrinLookAndFeel by calling its methods directly and by drawing components
 * into images whose pixels are then examined. KestrinLookAndFeelHolder makes the instance the
 * default for as long as a holder lives, so a test first creates one, or a TestWindow that carries
 * it. The scale in mfScale sets the tooltip font, unless a dialog or the view under the pointer
 * decides it, and the font sets the tooltip's size. Small helpers turn an image into one answer: a
 * flag, a rectangle or a range of columns.
 */
#include "gui/EmbeddedTypefaces.h"
#include "gui/KestrinLookAndFeelHolder.h"
#include "gui/KestrinSlider.h"
#include "gui/KestrinSliderLabel.h"
#include "gui/ResizableEditor.h"
#include "gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using kestrin::test::dispatchMessagesUntil;
using kestrin::test::dispatchPendingMessages;
using kestrin::test::TestWindow;

TEST (KestrinLookAndFeelHolder, OneSharedInstanceIsTheDefaultOnlyWhileAViewLives)
{
    auto& frameworkDefault = juce::LookAndFeel::getDefaultLookAndFeel();
    ASSERT_EQ (dynamic_cast<KestrinLookAndFeel*> (&frameworkDefault), nullptr);

    // The weak reference does not keep the instance alive and turns null when it is deleted, which
    // the checks after the scope rely on.
    juce::WeakReference<juce::LookAndFeel> first;

    {
        auto view1 = std::make_unique<KestrinLookAndFeelHolder>();
        first = &view1->get();
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &view1->get());

        // A second plug-in object's view shares it; the first view going keeps the style.
        auto view2 = std::make_unique<KestrinLookAndFeelHolder>();
        EXPECT_EQ (&view2->get(), &view1->get());

        // This slider has no style of its own, so it looks up the default and must still find the
        // shared instance once the first view is gone.
        juce::Slider plain;
        view1.reset();
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &view2->get());
        EXPECT_EQ (&plain.getLookAndFeel(), &view2->get());
        EXPECT_EQ (view2->get().findColour (juce::TextButton::buttonColourId), juce::Colour (0xff411385));
    }

    EXPECT_EQ (first.get(), nullptr) << "the last view deletes the shared instance";
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &frameworkDefault);

    // View switches neither leak nor leave a stale default.
    for (int i = 0; i < 5; ++i)
    {
        KestrinLookAndFeelHolder view;
        first = &view.get();
    }
    EXPECT_EQ (first.get(), nullptr);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &frameworkDefault);
}

TEST (KestrinLookAndFeel, ComboBoxFontFollowsTheBoxHeight)
{
    KestrinLookAndFeelHolder view;

    // The height is not simply proportional: 24 and 14 are used in full, but a box of 20 gets 18.
    for (const auto& [height, expected] : { std::pair { 20, 18.0f }, std::pair { 24, 24.0f }, std::pair { 14, 14.0f } })
    {
        juce::ComboBox box;
        box.setSize (200, height);
        EXPECT_FLOAT_EQ (view->getComboBoxFont (box).getHeight(), expected) << height;
    }
}

TEST (KestrinLookAndFeel, PopupItemSizeKeepsTheStandardHeight)
{
    KestrinLookAndFeelHolder view;
    int width = 0, height = 0;

    view->getIdealPopupMenuItemSize ("Brit 4x12", false, 20, width, height);
    auto font = view->getPopupMenuFont();
    // An item of height 20 is measured with a font of 20 / 1.3, about 15.4, so the expected width
    // has to use that height too. The item adds 50 to the text's width.
    font.setHeight (20.0f / 1.3f);
    EXPECT_EQ (height, 20);
    EXPECT_EQ (width, font.getStringWidth ("Brit 4x12") + 50);

    // A separator takes half the standard height, 10 for 20, and falls back to 10 when no standard
    // height is given.
    view->getIdealPopupMenuItemSize ({}, true, 20, width, height);
    EXPECT_EQ (width, 50);
    EXPECT_EQ (height, 10);
    view->getIdealPopupMenuItemSize ({}, true, 0, width, height);
    EXPECT_EQ (height, 10);
}

TEST (KestrinLookAndFeel, TooltipTextFollowsTheScaleExceptUnderADialog)
{
    TestWindow window;
    auto& lookAndFeel = window.lookAndFeel.get();
    lookAndFeel.mfScale = 0.5f;
    EXPECT_FLOAT_EQ (lookAndFeel.getTooltipFontHeight(), 14.0f);

    auto& dialog = window.add (std::make_unique<juce::Component>());
    dialog.setBounds (0, 0, 10, 10);
    // While a modal component is open the scale no longer counts: the height is 16, not 28 * 0.5 =
    // 14.
    dialog.enterModalState (false);
    EXPECT_FLOAT_EQ (lookAndFeel.getTooltipFontHeight(), 16.0f);
    dialog.exitModalState (0);
    dispatchPendingMessages();

    const auto area = juce::Rectangle<int> (0, 0, 1000, 800);
    const auto leftTop = lookAndFeel.getTooltipBounds ("Distance", { 100, 100 }, area);
    EXPECT_EQ (leftTop.getPosition(), juce::Point<int> (124, 106));

    // Near the far corner the tip turns to the other side of the pointer, so its right and bottom
    // edges are the fixed ones: 888 and 694. Above, it was the left and top edges, at 100 + 24 and
    // 100 + 6.
    const auto rightBottom = lookAndFeel.getTooltipBounds ("Distance", { 900, 700 }, area);
    EXPECT_EQ (rightBottom.getRight(), 900 - 12);
    EXPECT_EQ (rightBottom.getBottom(), 700 - 6);
}

TEST (KestrinLookAndFeel, SliderValueBoxIsAKestrinBoxWithTheSlidersColours)
{
    TestWindow window;
    auto& knob = window.add (std::make_unique<KestrinSlider> ("Volume instance: 1", 71));
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colours::orange);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 56, 20);

    auto* box = knob.getValueBox();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colours::orange);
    EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xffffffff));
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 14.0f);
    EXPECT_EQ (box->getFont().getTypefacePtr(), getEmbeddedTypeface (3, false).getTypefacePtr()) << "the Heavy cut";
}

/** Paints a label and reports whether the drawn text reached past its first line. */
bool drawsBelowFirstLine (const juce::String& name)
{
    juce::Label label (name, "Brit 4x12 Vintage with a very long cabinet name that goes on");
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label.setFont (juce::Font (12.0f));
    label.setJustificationType (juce::Justification::topLeft);
    label.setBorderSize (juce::BorderSize<int> (9));
    label.setSize (120, 60);

    const auto image = label.createComponentSnapshot (label.getLocalBounds(), false);
    EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (1, 2, 1, 2)) << "drawing resets the border";

    // The first line of text, 12 high, starts near the top and ends well above row 20, so a bright
    // pixel from there down belongs to a later line.
    for (int y = 20; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.3f)
                return true;

    return false;
}

TEST (KestrinLookAndFeel, CabinetLabelsAreCutOffOthersFitted)
{
    KestrinLookAndFeelHolder view;
    // The text is the same each time, so the component's name alone decides; a suffix such as A
    // still counts as a cabinet label.
    EXPECT_FALSE (drawsBelowFirstLine ("Cab Label"));
    EXPECT_FALSE (drawsBelowFirstLine ("Cab Label A"));
    EXPECT_TRUE (drawsBelowFirstLine ("Mic Label"));
}
}

namespace
{
TEST (KestrinLookAndFeel, ScrollBarsShowOnlyTheirVerticalSlot)
{
    KestrinLookAndFeelHolder view;
    const auto background = juce::Colour (0xffff0000);

    struct BarCase
    {
        bool vertical;
        int width, height;
        bool indented;
    };

    for (const auto& c : { BarCase { false, 200, 16, false }, BarCase { true, 16, 200, true }, BarCase { true, 14, 200, false } })
    {
        juce::ScrollBar bar (c.vertical);
        bar.setColour (juce::ScrollBar::backgroundColourId, background);
        bar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::blue);

        juce::Image image (juce::Image::ARGB, c.width, c.height, true);
        {
            // The Graphics object goes out of scope before the pixels are read, so that all
            // drawing has reached the image.
            juce::Graphics g (image);
            // The thumb starts at 20 and is 50 long, so it covers rows 20 to 69 of a vertical bar:
            // row 40 below hits it and row 100 shows the slot alone.
            view->drawScrollbar (g, bar, 0, 0, c.width, c.height, c.vertical, 20, 50, false, false);
        }

        if (! c.vertical)
        {
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    ASSERT_EQ (image.getPixelAt (x, y), background) << "a horizontal bar draws only its background";
            continue;
        }

        // Column 0 keeps the background only in the 16 wide bar; in the 14 wide one the slot
        // begins at the edge. Column 1 is slot in both.
        EXPECT_EQ (image.getPixelAt (0, 100) == background, c.indented) << "slot indented by one from 16 pixels: " << c.width;
        EXPECT_NE (image.getPixelAt (1, 100), background) << c.width;
        EXPECT_GT (image.getPixelAt (c.width / 2, 40).getBlue(), 128) << "the thumb";
    }
}
}

namespace
{
/** Rows and columns of the tooltip's dark text pixels, inside its one-pixel outline. */
juce::Rectangle<int> textExtent (const juce::Image& tip)
{
    // Stays empty if no dark pixel is found, which the caller asserts against before using its
    // edges.
    juce::Rectangle<int> extent;

    for (int y = 1; y < tip.getHeight() - 1; ++y)
        for (int x = 1; x < tip.getWidth() - 1; ++x)
            if (tip.getPixelAt (x, y).getBrightness() < 0.5f)
                extent = extent.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : extent.getUnion ({ x, y, 1, 1 });

    return extent;
}

TEST (KestrinLookAndFeel, TooltipTextStandsInsideItsWindowFromTheTopLeft)
{
    TestWindow window;
    const char* texts[] = {
        "Moves the microphone along the grille, gjpqy",
        "Moves the microphone along the grille, a little at a time to the edge of the cone",
        "A longer tip wraps onto a second line once it passes the widest line the window allows, so it is read at a glance",
        "Sets the distance of the microphone from the grille cloth of the cabinet in centimetres or in inches",
    };

    for (const auto scale : { 0.5f, 0.75f, 1.0f })
    {
        for (const auto* text : texts)
        {
            // The scale is written before the tip is built, because the window is sized from the
            // font height it gives.
            window.lookAndFeel->mfScale = scale;
            juce::TooltipWindow tip (nullptr, 0);
            tip.displayTip ({ 300, 200 }, text);
            ASSERT_TRUE (dispatchMessagesUntil ([&] { return tip.isShowing(); })) << text;

            const auto shot = tip.createComponentSnapshot (tip.getLocalBounds(), false);
            EXPECT_EQ (shot.getPixelAt (tip.getWidth() / 2, 1), juce::Colour (0xfff5f5f5)) << text;

            const auto extent = textExtent (shot);
            ASSERT_FALSE (extent.isEmpty()) << text;
            const auto where = juce::String (scale) + ": " + text;
            EXPECT_LE (extent.getX(), 8) << where;
            EXPECT_GE (extent.getY(), 2) << where;
            EXPECT_LE (extent.getY(), 5) << "the text starts at the top: " << where;
            // The extent's right and bottom edges are one past the last dark pixel, so 3 means
            // three clear rows or columns, the outline included.
            EXPECT_GE (tip.getHeight() - extent.getBottom(), 3) << "the descenders keep the bottom margin: " << where;
            EXPECT_GE (tip.getWidth() - extent.getRight(), 3) << "the lines are those the window was sized for: " << where;
        }
    }
}
}

namespace
{
/** The columns of an item's light text pixels, drawn by the look-and-feel on black. */
juce::Range<int> itemTextColumns (KestrinLookAndFeel& lookAndFeel, const juce::Drawable* icon, bool hasSubMenu)
{
    const auto area = juce::Rectangle<int> (0, 0, 300, 24);
    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    const auto white = juce::Colours::white;

    {
        juce::Graphics g (image);
        lookAndFeel.drawPopupMenuItem (g, area, false, true, false, false, hasSubMenu, "Open", "Ctrl+O", icon, &white);
    }

    juce::Range<int> columns;
    // Integer division makes this 27 + 1, so columns 0 to 27 are skipped. They have to be, since a
    // red icon has full HSB brightness and would pass for light text.
    const auto iconColumns = juce::Range<int> (0, (22 * 5) / 4 + 1);

    for (int x = 0; x < area.getWidth(); ++x)
        for (int y = 0; y < area.getHeight(); ++y)
            if (! iconColumns.contains (x) && image.getPixelAt (x, y).getBrightness() > 0.6f)
                columns = columns.isEmpty() ? juce::Range<int> (x, x + 1) : columns.getUnionWith (x);

    return columns;
}

TEST (KestrinLookAndFeel, PopupItemTextAndShortcutStayInTheItemBesideTheIconColumn)
{
    KestrinLookAndFeelHolder view;
    juce::DrawableImage icon;
    icon.setImage (kestrin::test::solidImage (juce::Colours::red, 16, 16));

    // An item with no icon and no sub-menu is the reference. The icon column stays free even
    // there, so the text must start at the same column in all variants.
    const auto plain = itemTextColumns (view.get(), nullptr, false);
    ASSERT_FALSE (plain.isEmpty());
    EXPECT_GT (plain.getEnd(), 280) << "the shortcut stands at the item's right";

    for (const auto& [withIcon, hasSubMenu] : { std::pair { true, false }, std::pair { true, true }, std::pair { false, true } })
    {
        const auto columns = itemTextColumns (view.get(), withIcon ? &icon : nullptr, hasSubMenu);
        EXPECT_NEAR (columns.getStart(), plain.getStart(), 1) << "text beside the icon column, icon " << withIcon;
        EXPECT_GT (columns.getEnd(), 260) << "the shortcut is drawn inside the item, icon " << withIcon;
        EXPECT_LE (columns.getEnd(), 299) << withIcon;
    }
}
}

namespace
{
/** A view laid out at its own scale, holding a control with a tip. */
struct ScaledView : juce::Component, ResizableEditor
{
    explicit ScaledView (float scale)
    {
        // The scale comes first because setScaledBounds lays the knob out with it.
        mfScale = scale;
        knob.setTooltip ("Distance of the microphone from the grille");
        addAndMakeVisible (knob);
        setScaledBounds (&knob, 20, 20, 68, 104);
    }

    juce::Slider knob { "Distance Slider" };
};

TEST (KestrinLookAndFeel, TooltipIsSizedForTheViewUnderThePointer)
{
    TestWindow large, small;
    // Moved aside so that the two views do not overlap and the pointer is over one of them at a
    // time.
    small.content.setTopLeftPosition (700, 0);
    auto& largeView = large.add (std::make_unique<ScaledView> (1.0f));
    auto& smallView = small.add (std::make_unique<ScaledView> (0.5f));
    largeView.setBounds (0, 0, 300, 300);
    smallView.setBounds (0, 0, 300, 300);

    // A third view, opened last, wrote its scale into the shared look-and-feel.
    auto& lookAndFeel = large.lookAndFeel.get();
    lookAndFeel.mfScale = 0.75f;

    kestrin::test::MouseDriver onLarge (large), onSmall (small);
    // The position and area are fixed and both knobs have the same tip, so a difference in height
    // can come only from the scale.
    const auto tipHeight = [&lookAndFeel] (const juce::String& text)
    { return lookAndFeel.getTooltipBounds (text, { 300, 200 }, { 0, 0, 1000, 800 }).getHeight(); };

    onLarge.move (onLarge.centreOf (largeView.knob));
    // The font is 28 times the scale of the view under the pointer: 28 for 1.0, 14 for 0.5. The
    // 0.75 written above is ignored while a view is found.
    EXPECT_FLOAT_EQ (lookAndFeel.getTooltipFontHeight(), 28.0f);
    const auto largeTip = tipHeight (largeView.knob.getTooltip());

    onSmall.move (onSmall.centreOf (smallView.knob));
    EXPECT_FLOAT_EQ (lookAndFeel.getTooltipFontHeight(), 14.0f);
    EXPECT_LT (tipHeight (smallView.knob.getTooltip()), largeTip);

    // The point is in the small window but outside its 300 by 300 view, so 0.75 applies: 28 * 0.75
    // = 21.
    onSmall.move ({ 500, 350 });
    EXPECT_FLOAT_EQ (lookAndFeel.getTooltipFontHeight(), 21.0f) << "outside every view: the written scale";
}
}
