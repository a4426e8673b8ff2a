/*
 * Drives two kinds of button and a covering panel inside a TestWindow with a simulated mouse, and
 * checks the values they hold and the colours they paint. Solid one-colour pictures let a single
 * pixel at a button's centre tell which picture is showing. The picture, click-order and cover
 * tests are parameterised: a struct holds one row, an empty fixture class carries it, and the
 * table after the test supplies the rows.
 */
#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinHideComponent.h"
#include "gui/KestrinImagesButton.h"
#include "gui/GuiTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using kestrin::test::centreColour;
using kestrin::test::dispatchPendingMessages;
using kestrin::test::MouseDriver;
using kestrin::test::solidImage;
using kestrin::test::TestWindow;

const auto offColour = juce::Colour (0xffd02020);
const auto onColour = juce::Colour (0xff20c040);

struct ToggleCase
{
    bool clickingToggles;
    // centre colour: off, off while pressed, on, on while pressed
    juce::uint32 off, offPressed, on, onPressed;
};

class DrawableButtonPictures : public testing::TestWithParam<ToggleCase>
{
};

TEST_P (DrawableButtonPictures, TwoPicturesFollowTheToggleOrThePress)
{
    const auto& c = GetParam();
    TestWindow window;
    MouseDriver mouse (window);
    auto& button = window.add (std::make_unique<KestrinDrawableButton> ("Power Switch"));
    button.setClickingTogglesState (c.clickingToggles);
    button.setImages (solidImage (offColour), solidImage (onColour));
    button.setBounds (20, 20, 40, 30);

    EXPECT_EQ (centreColour (button).getARGB(), c.off);

    mouse.down (mouse.centreOf (button));
    EXPECT_EQ (centreColour (button).getARGB(), c.offPressed);
    mouse.up (mouse.centreOf (button));

    // The release above was a click, which has already turned a toggling button on. Setting 1
    // brings both modes to the same state before the last two checks.
    button.setValue (1.0, juce::dontSendNotification);
    EXPECT_EQ (centreColour (button).getARGB(), c.on);

    mouse.move ({ 300, 300 });
    mouse.down (mouse.centreOf (button));
    EXPECT_EQ (centreColour (button).getARGB(), c.onPressed);
    mouse.up ({ 300, 300 });
}

// In the first row the value alone picks the colour: red, red, green, green. In the second, green
// shows only for a press while the button is off.
INSTANTIATE_TEST_SUITE_P (Modes, DrawableButtonPictures,
                          testing::Values (ToggleCase { true, offColour.getARGB(), offColour.getARGB(),
                                                        onColour.getARGB(), onColour.getARGB() },
                                           // Without toggling there are no "on" pictures: an "on" state
                                           // shows the first picture, also while pressed.
                                           ToggleCase { false, offColour.getARGB(), onColour.getARGB(),
                                                        offColour.getARGB(), offColour.getARGB() }));

TEST (KestrinDrawableButton, ClickTogglesItsValueAndAnyNonZeroValueIsOn)
{
    TestWindow window;
    MouseDriver mouse (window);
    auto& button = window.add (std::make_unique<KestrinDrawableButton> ("Eq Switch"));
    button.setImages (solidImage (offColour), solidImage (onColour));
    button.setBounds (20, 20, 40, 30);

    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    mouse.click (mouse.centreOf (button));
    EXPECT_EQ (button.getValue(), 1.0);
    EXPECT_EQ (clicks, 1);

    // Starting from 0 again, 0.4 is stored as 1.0: the value reads back as on or off, not as the
    // number given.
    button.setValue (0.0, juce::dontSendNotification);
    button.setValue (0.4, juce::dontSendNotification);
    EXPECT_EQ (button.getValue(), 1.0);
    // The synchronous notification runs onClick before setValue returns, so clicks goes from 1 to
    // 2. The two silent calls above left it alone.
    button.setValue (0.0, juce::sendNotificationSync);
    EXPECT_EQ (button.getValue(), 0.0);
    EXPECT_EQ (clicks, 2);

    button.setCaptionLabel ("Caption", "Download");
    auto* caption = button.getCaptionLabel();
    ASSERT_NE (caption, nullptr);
    EXPECT_EQ (caption->getParentComponent(), &button);
    EXPECT_TRUE (caption->isVisible());
    EXPECT_TRUE (caption->isAlwaysOnTop());
    EXPECT_EQ (caption->getJustificationType(), juce::Justification::centred);

    // The caption is stretched over the whole button, so the click lands on it and reaches the
    // button only if the caption does not take mouse clicks.
    caption->setBounds (button.getLocalBounds());
    mouse.click (mouse.centreOf (button));
    EXPECT_EQ (button.getValue(), 1.0) << "the caption lets the click through";
}

/** Clicks the button as the user does and returns the states it visits. */
std::vector<int> clickThrough (KestrinImagesButton& button, MouseDriver& mouse, int clicks)
{
    // The state before the first click is included, so the result has clicks + 1 entries.
    std::vector<int> states { (int) button.getValue() };

    for (int i = 0; i < clicks; ++i)
    {
        mouse.click (mouse.centreOf (button));
        states.push_back ((int) button.getValue());
    }

    return states;
}

struct OrderCase
{
    int numStates;
    std::vector<int> order;
    int start;
    std::vector<int> visited;
};

class ImagesButtonOrder : public testing::TestWithParam<OrderCase>
{
};

TEST_P (ImagesButtonOrder, ClicksVisitTheStatesInOrder)
{
    const auto& c = GetParam();
    TestWindow window;
    MouseDriver mouse (window);
    auto& button = window.add (std::make_unique<KestrinImagesButton>());
    button.setNumberOfStates (c.numStates);
    button.setStateOrder (juce::Array<int> (c.order.data(), (int) c.order.size()));
    button.setBounds (30, 30, 40, 30);
    // This call has to be silent: a notifying one would move the button one state further, as
    // NotifyingSetValueEndsOneStateLater shows.
    button.setValue (c.start, juce::dontSendNotification);

    EXPECT_EQ (clickThrough (button, mouse, (int) c.visited.size() - 1), c.visited);
}

// With three states and no order, 2 is followed by 0. With the order 3, 2, 0 the button wraps from
// 0 to 3, and from the unlisted state 1 it goes to the first entry, 3. An order with one entry
// stays where it is.
INSTANTIATE_TEST_SUITE_P (Orders, ImagesButtonOrder,
                          testing::Values (OrderCase { 4, {}, 0, { 0, 1, 2, 3, 0 } },
                                           OrderCase { 3, {}, 2, { 2, 0, 1 } },
                                           OrderCase { 4, { 3, 2, 0 }, 3, { 3, 2, 0, 3 } },
                                           OrderCase { 4, { 3, 2, 0 }, 1, { 3, 2, 0 } }, // 1 is not in the order
                                           OrderCase { 4, { 1 }, 1, { 1, 1 } }));

TEST (KestrinImagesButton, PicturesOfTheCurrentStateShowAtOnce)
{
    TestWindow window;
    MouseDriver mouse (window);
    auto& button = window.add (std::make_unique<KestrinImagesButton>());
    // Pictures set while the count is 0 do not survive the change to 2, so the count has to be set
    // before the pictures.
    button.setNumberOfStates (0);
    button.setStateImages (0, solidImage (offColour), solidImage (offColour), solidImage (offColour));
    button.setStateImages (1, solidImage (onColour), solidImage (onColour), solidImage (onColour));
    button.setNumberOfStates (2);
    button.setBounds (30, 30, 40, 30);

    EXPECT_EQ (button.getCurrentImage().isValid(), false) << "refilled with empty entries";

    button.setStateImages (0, solidImage (offColour), {}, {});
    button.setStateImages (1, solidImage (onColour), {}, {});
    EXPECT_EQ (centreColour (button), offColour);

    button.setStateImages (1, solidImage (juce::Colours::blue), {}, {});
    EXPECT_EQ (centreColour (button), offColour) << "another state's pictures change nothing visible";

    button.setStateImages (0, solidImage (juce::Colours::yellow), {}, {});
    EXPECT_EQ (centreColour (button), juce::Colours::yellow);

    mouse.click (mouse.centreOf (button));
    EXPECT_EQ (button.getValue(), 1.0);
    mouse.move ({ 300, 300 });
    EXPECT_EQ (centreColour (button), juce::Colours::blue);

    // State 5 lies beyond the two that exist; the button then has an invalid image, not that of
    // the last state.
    button.setValue (5.0, juce::dontSendNotification);
    EXPECT_FALSE (button.getCurrentImage().isValid());
}

TEST (KestrinImagesButton, NotifyingSetValueEndsOneStateLater)
{
    TestWindow window;
    auto& button = window.add (std::make_unique<KestrinImagesButton>());
    button.setBounds (30, 30, 40, 30);
    int heard = -1;
    button.onClick = [&] { heard = (int) button.getValue(); };

    // The notification acts like a click: 1 is set, the button steps on to 2, and the handler
    // already reads 2.
    button.setValue (1.0, juce::sendNotificationAsync);
    kestrin::test::dispatchMessagesUntil ([&] { return heard >= 0; }, 2000);
    EXPECT_EQ (heard, 2);
    EXPECT_EQ (button.getValue(), 2.0);
}

struct HideCase
{
    juce::uint32 colour;
    // A negative alpha keeps the colour's own: 0x40 is 64 of 255, and over white that leaves 255 -
    // 64 = 191. An alpha from 0 to 1 replaces it, so 0.5 gives about 128 and 1.0 gives 0.
    float alpha;
    juce::uint8 expectedGrey;
};

class HidePanel : public testing::TestWithParam<HideCase>
{
};

TEST_P (HidePanel, FillsWithTheColourAtItsOpacityAndTakesTheClicks)
{
    const auto& c = GetParam();
    TestWindow window;
    MouseDriver mouse (window);

    auto& below = window.add (std::make_unique<KestrinDrawableButton> ("Below"));
    below.setImages (solidImage (juce::Colours::white), solidImage (juce::Colours::white));
    below.setBounds (20, 20, 40, 30);

    // Added after the button, so it lies on top. Its area from (10, 10) to (70, 60) encloses the
    // button completely.
    auto& cover = window.add (std::make_unique<KestrinHideComponent> (juce::Colour (c.colour), c.alpha));
    cover.setBounds (10, 10, 60, 50);

    const auto snapshot = window.content.createComponentSnapshot ({ 30, 30, 1, 1 }, true);
    EXPECT_NEAR (snapshot.getPixelAt (0, 0).getRed(), c.expectedGrey, 2);

    mouse.click ({ 40, 35 });
    EXPECT_EQ (below.getValue(), 0.0);

    cover.setVisible (false);
    mouse.click ({ 40, 35 });
    EXPECT_EQ (below.getValue(), 1.0);
}

// white below, black cover
INSTANTIATE_TEST_SUITE_P (Opacities, HidePanel,
                          testing::Values (HideCase { 0xff000000, 0.5f, 128 }, HideCase { 0x40000000, -1.0f, 191 },
                                           HideCase { 0x40000000, 1.0f, 0 }));
}
