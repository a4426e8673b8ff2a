/*
 * Checks how scrolling and text display behave inside a real window: a viewport that scrolls by
 * fixed steps and hands on what it can't use, a combo box that shows text without selecting, and a
 * read-only text that scrolls. The viewport sits in a holder that records the wheel and key events
 * reaching it, which separates consumed events from forwarded ones. Several results arrive through
 * the message queue, so pending messages are dispatched before they are read.
 */
#include "gui/ComboBoxText.h"
#include "gui/KestrinTextLabel.h"
#include "gui/KestrinViewport.h"
#include "gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using kestrin::test::dispatchPendingMessages;
using kestrin::test::MouseDriver;
using kestrin::test::TestWindow;

/** Records what reaches it from the viewport inside it. */
struct StripsHolder : juce::Component
{
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel) override
    {
        // Recorded and not passed on, so the list holds exactly what the viewport let through.
        wheelDeltas.push_back (wheel.deltaY);
    }

    bool keyPressed (const juce::KeyPress&) override
    {
        ++keysReached;
        // Claiming the key ends its way up the parents, so one press counts once.
        return true;
    }

    std::vector<float> wheelDeltas;
    int keysReached = 0;
};

class StripViewport : public testing::Test
{
protected:
    void SetUp() override
    {
        holder = &window.add (std::make_unique<StripsHolder>());
        holder->setBounds (0, 0, 400, 300);
        // Adding a child doesn't transfer ownership in JUCE, so the fixture deletes the viewport
        // itself in TearDown, while the holder and the strips still exist.
        viewport = new KestrinViewport ("Mixer Viewport");
        holder->addAndMakeVisible (viewport);
        viewport->setBounds (10, 10, 300, 200);
        // 2000 pixels of content in a 200 pixel view leave plenty to scroll.
        strips.setSize (280, 2000);
        // False keeps the viewport from deleting the strips, which are a member of the fixture.
        viewport->setViewedComponent (&strips, false);
        viewport->setScrollBarsShown (true, false);
        // This point lies inside the holder but outside the viewport, so no test starts with the
        // pointer over it.
        mouse.move ({ 390, 290 });
    }

    void TearDown() override { delete viewport; }

    TestWindow window;
    MouseDriver mouse { window };
    StripsHolder* holder = nullptr;
    KestrinViewport* viewport = nullptr;
    juce::Component strips;
};

TEST_F (StripViewport, EveryWheelNotchScrollsTheSameAmount)
{
    const auto inside = mouse.at (*viewport, { 150, 100 });

    // A negative delta scrolls down. The first step is measured rather than assumed, and the
    // others are compared with it.
    mouse.wheel (inside, 0.0f, -0.5f);
    const auto firstStep = viewport->getViewPositionY();
    EXPECT_GT (firstStep, 0);

    mouse.wheel (inside, 0.0f, -0.02f);
    EXPECT_EQ (viewport->getViewPositionY(), 2 * firstStep);

    // A delta of 3.0 upwards undoes just one step, so the position returns from two steps to one.
    mouse.wheel (inside, 0.0f, 3.0f);
    EXPECT_EQ (viewport->getViewPositionY(), firstStep);
    EXPECT_TRUE (holder->wheelDeltas.empty());
}

TEST_F (StripViewport, WheelItCannotUseGoesToTheParentWithTheFixedStep)
{
    strips.setSize (280, 150); // fits: nothing to scroll
    const auto inside = mouse.at (*viewport, { 150, 100 });

    mouse.wheel (inside, 0.0f, 0.4f);
    mouse.wheel (inside, 0.6f, 0.0f);

    ASSERT_EQ (holder->wheelDeltas.size(), 2u);
    // The parent gets the fixed step of 1/14 in place of the 0.4 that came in; a sideways movement
    // arrives with no vertical part.
    EXPECT_FLOAT_EQ (holder->wheelDeltas[0], 1.0f / 14.0f);
    EXPECT_FLOAT_EQ (holder->wheelDeltas[1], 0.0f);
}

TEST_F (StripViewport, PageKeysGoToAVisibleVerticalBarOnly)
{
    struct KeyCase
    {
        int key;
        int expectedY;
    };

    const auto pageDown = viewport->getVerticalScrollBar().getCurrentRangeSize();
    // Both values are read before scrolling starts. With 2000 pixels of content and a 200 pixel
    // page, the last position is 1800.
    const auto bottom = (int) viewport->getVerticalScrollBar().getMaximumRangeLimit() - (int) pageDown;

    // The keys act one after another on the same view: 200, 1800, 1600 and back to 0.
    for (const auto& c : { KeyCase { juce::KeyPress::pageDownKey, (int) pageDown }, KeyCase { juce::KeyPress::endKey, bottom },
                           KeyCase { juce::KeyPress::pageUpKey, bottom - (int) pageDown },
                           KeyCase { juce::KeyPress::homeKey, 0 } })
    {
        EXPECT_TRUE (viewport->keyPressed (juce::KeyPress (c.key)));
        // The scroll bar tells the viewport about its new range asynchronously, so the view moves
        // once messages have run.
        dispatchPendingMessages();
        EXPECT_EQ (viewport->getViewPositionY(), c.expectedY) << c.key;
    }

    EXPECT_FALSE (viewport->keyPressed (juce::KeyPress (juce::KeyPress::downKey)));

    // With the bar hidden the key is not consumed, so it reaches the parent.
    strips.setSize (280, 150);
    dispatchPendingMessages();
    ASSERT_FALSE (viewport->getVerticalScrollBar().isVisible());
    viewport->setWantsKeyboardFocus (true);
    viewport->grabKeyboardFocus();

    // A window may not be given keyboard focus on some displays. With focus, the key travels the
    // real route through the peer to the holder; without it, just the return value can be checked.
    if (viewport->hasKeyboardFocus (false))
    {
        window.peer().handleKeyPress (juce::KeyPress (juce::KeyPress::pageDownKey));
        EXPECT_EQ (holder->keysReached, 1);
    }
    else
    {
        EXPECT_FALSE (viewport->keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey)));
    }
}

TEST (ComboBoxText, ShowsTextWithoutSelectingOrNotifying)
{
    TestWindow window;
    auto& box = window.add (std::make_unique<juce::ComboBox> ("Cab Box"));
    box.setBounds (10, 10, 200, 24);
    box.addItem ("Brit 4x12", 1);
    box.addItem ("Open Back 2x12", 2);
    // Selected silently and before the callback is attached, so a later count above 0 would come
    // from the text calls.
    box.setSelectedId (1, juce::dontSendNotification);

    int changes = 0;
    box.onChange = [&] { ++changes; };

    setTextWithoutSelection (box, "Brit 4x12");
    EXPECT_EQ (box.getSelectedId(), 1);

    setTextWithoutSelection (box, "MyImpulse.wav");
    dispatchPendingMessages();
    EXPECT_EQ (box.getText(), "MyImpulse.wav");
    // JUCE reports an id only while the shown text equals the selected item's text. The foreign
    // text therefore reads as 0, and the id comes back as soon as the item's text is shown again.
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (changes, 0);

    setTextWithoutSelection (box, "Brit 4x12");
    dispatchPendingMessages();
    EXPECT_EQ (box.getSelectedId(), 1) << "the selection itself never changed";
    EXPECT_EQ (changes, 0);
}

TEST (KestrinTextLabel, ReadsLikeALabelScrollsAndNeverSelects)
{
    TestWindow window;
    MouseDriver mouse (window);
    auto& label = window.add (std::make_unique<KestrinTextLabel> ("Cab Description"));
    label.setBounds (10, 10, 200, 60);
    label.setText ("A short text.");
    dispatchPendingMessages();

    juce::ScrollBar* bar = nullptr;
    // The scroll bar belongs to the viewport inside the text editor, which has no direct accessor
    // for it, so it is looked up among the children by type.
    for (auto* child : label.getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
            bar = &viewport->getVerticalScrollBar();

    ASSERT_NE (bar, nullptr);
    // The short text fits in 60 pixels, so the bar must be absent before the long text makes it
    // appear.
    EXPECT_FALSE (bar->isVisible());
    EXPECT_TRUE (label.isReadOnly());
    EXPECT_FALSE (label.isCaretVisible());

    juce::String longText;
    for (int i = 0; i < 40; ++i)
        longText << "A cabinet description line that wraps. ";
    label.setText (longText);
    dispatchPendingMessages();
    EXPECT_TRUE (bar->isVisible());
    EXPECT_EQ (bar->findColour (juce::ScrollBar::backgroundColourId), juce::Colour (0xff262626));
    EXPECT_EQ (bar->findColour (juce::ScrollBar::thumbColourId), juce::Colour (0xff808080));

    const auto start = mouse.at (label, { 5, 10 });
    mouse.down (start);
    // A drag across text with the left button held would select it in an ordinary text editor.
    mouse.move (start.translated (150, 30), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    mouse.up (start.translated (150, 30));
    EXPECT_TRUE (label.getHighlightedRegion().isEmpty());
}
}
