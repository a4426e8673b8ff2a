/*
 * Checks the common dialog frame through the windows built on it: the position of strips, buttons
 * and labels, their colours in a screenshot, the pages its buttons open, hiding of links, and
 * placement over the editor. Components are reached by name or by child order, so renaming or
 * reordering them in the dialog breaks these tests. The harness shows a dialog modally where
 * clicks or pixels matter; visibility and placement are tested on dialogs built directly, with no
 * window on screen.
 */
#include "gui/AboutWindow.h"
#include "gui/DialogTestSupport.h"
#include "gui/MarbelleMessageWindow.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

using namespace kestrin::test;

namespace
{
/** The five header buttons in the order logo, then the four links from left to right. */
juce::Array<juce::Component*> headerButtons (juce::Component& dialog)
{
    juce::Array<juce::Component*> buttons;

    for (auto* child : dialog.getChildren())
        if (child->getName() == "top component")
            for (auto* button : child->getChildren())
                buttons.add (button);

    return buttons;
}

juce::Component& child (juce::Component& dialog, const juce::String& name)
{
    // Direct children are searched before their children, and the search goes no deeper. For a
    // name that occurs on both levels, the outer component wins.
    for (auto* c : dialog.getChildren())
        if (c->getName() == name)
            return *c;

    for (auto* c : dialog.getChildren())
        for (auto* inner : c->getChildren())
            if (inner->getName() == name)
                return *inner;

    // Throwing names the missing component in the test output and lets callers use a reference
    // without a null check.
    throw std::runtime_error (("no child " + name).toStdString());
}

bool isVioletish (juce::Colour c)
{
    // The button colour ff411385 passes with blue 133, red 65 and green 19. Comparing channels
    // instead of exact values leaves room for shading in the drawn button.
    return c.getBlue() > c.getRed() && c.getRed() > c.getGreen() && c.getBlue() > 90;
}
}

TEST (MarbelleDialogWindowTest, StripsButtonsAndLabelsSitWhereTheLayoutPutsThem)
{
    DialogHarness harness;
    auto& dialog = harness.show (std::make_unique<AboutWindow> (juce::AudioProcessor::wrapperType_VST3));

    // The three strips fill this height exactly: 95 + 310 + 48 = 453.
    EXPECT_EQ (dialog.getLocalBounds(), juce::Rectangle<int> (0, 0, 610, 453));
    // Bounds are relative to the direct parent, so the buttons and labels are measured from their
    // strip and not from the dialog.
    const struct
    {
        const char* name;
        juce::Rectangle<int> bounds;
    } strips[] = {
        { "top component", { 0, 0, 610, 95 } },
        { "main component", { 0, 95, 610, 310 } },
        { "bottom component", { 0, 405, 610, 48 } },
        { "Create a support ticket", { 410, 12, 180, 24 } },
        { "Search the Marbelle knowledge base", { 130, 12, 260, 24 } },
        { "Need Help", { 30, 12, 80, 20 } },
        { "mVersionLabel", { 42, 31, 50, 15 } },
    };

    for (const auto& s : strips)
        EXPECT_EQ (child (dialog, s.name).getBounds(), s.bounds) << s.name;

    const juce::Rectangle<int> links[] = { { 10, 10, 300, 80 }, { 450, 30, 32, 32 }, { 490, 30, 32, 32 },
                                           { 530, 30, 32, 32 }, { 570, 30, 32, 32 } };
    const auto buttons = headerButtons (dialog);
    // Stop here on a wrong count, because the loop below indexes five buttons.
    ASSERT_EQ (buttons.size(), 5);

    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (buttons[i]->getBounds(), links[i]) << i;
        // The links must not take keyboard focus from the dialog.
        EXPECT_FALSE (buttons[i]->getWantsKeyboardFocus()) << i;
        EXPECT_EQ (buttons[i]->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor)) << i;
    }

    EXPECT_EQ (dynamic_cast<juce::Label&> (child (dialog, "Need Help")).getText(), "Need Help?");
    EXPECT_EQ (dynamic_cast<juce::Label&> (child (dialog, "mVersionLabel")).getText(), "v.4.4.4");
    auto& support = dynamic_cast<juce::TextButton&> (child (dialog, "Create a support ticket"));
    EXPECT_EQ (support.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff411385));
    EXPECT_EQ (support.findColour (juce::TextButton::textColourOffId), juce::Colours::white);
}

TEST (MarbelleDialogWindowOwnDisplayTest, ScreenshotShowsDarkHeaderAndFooterAroundALightBody)
{
    KESTRIN_SKIP_WITHOUT_OWN_DISPLAY();
    // The harness area is made larger than the 610 by 453 dialog, so the whole of it can be
    // captured.
    DialogHarness harness (700, 560);
    auto& dialog = harness.show (std::make_unique<AboutWindow> (juce::AudioProcessor::wrapperType_VST3));
    const auto shot = captureForReview (dialog, "about");
    ASSERT_TRUE (shot.isValid());
    // The pixel positions below are dialog coordinates, so the picture must match the dialog's
    // size one to one.
    ASSERT_EQ (shot.getBounds(), dialog.getLocalBounds());

    EXPECT_LT (shot.getPixelAt (400, 15).getBrightness(), 0.3f);     // header metal beside the wordmark
    EXPECT_GT (shot.getPixelAt (20, 380).getBrightness(), 0.75f);   // body
    EXPECT_LT (shot.getPixelAt (5, 445).getBrightness(), 0.3f);      // footer
    // The button starts at 410, 12 in a footer that begins at y 405; four pixels further in avoids
    // its edge and gives 414, 421.
    EXPECT_TRUE (isVioletish (shot.getPixelAt (410 + 4, 405 + 12 + 4))) << shot.getPixelAt (414, 421).toString();
    EXPECT_TRUE (isVioletish (shot.getPixelAt (130 + 4, 405 + 12 + 4)));

    int lightTextPixels = 0;   // the wordmark is drawn light on the dark header

    // The scanned area is 210 by 40, or 8400 pixels, of which more than 400 must be bright. A
    // count tolerates differences in font rendering that single pixels would not.
    for (int y = 20; y < 60; ++y)
        for (int x = 90; x < 300; ++x)
            lightTextPixels += shot.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;

    EXPECT_GT (lightTextPixels, 400);
}

TEST (MarbelleDialogWindowTest, HelpAndLinkButtonsOpenTheirPagesAndLeaveTheDialogOpen)
{
    // The recorder is created before anything is clicked, so it is in place to collect the pages
    // requested.
    PageRecorder recorder;
    DialogHarness harness;
    auto& dialog = harness.show (std::make_unique<AboutWindow> (juce::AudioProcessor::wrapperType_VST3));
    const auto buttons = headerButtons (dialog);
    const struct
    {
        juce::Component* button;
        juce::URL page;
    } cases[] = {
        { &child (dialog, "Create a support ticket"), WebPages::address (WebPages::Page::supportTicket) },
        { &child (dialog, "Search the Marbelle knowledge base"), WebPages::address (WebPages::Page::knowledgeBase) },
        { buttons[0], WebPages::address (WebPages::Page::makerSite) },
        { buttons[1], WebPages::address (WebPages::Page::community) },
        { buttons[2], WebPages::address (WebPages::Page::news) },
        { buttons[3], WebPages::address (WebPages::Page::listen) },
        { buttons[4], WebPages::address (WebPages::Page::video) },
    };

    for (const auto& c : cases)
    {
        // Cleared before each click, so the comparison also fails if a button asks for a second
        // page.
        recorder.pages.clear();
        harness.click (*c.button);
        EXPECT_EQ (recorder.pages, juce::StringArray (c.page.toString (true)));
    }

    EXPECT_TRUE (WebPages::address (WebPages::Page::supportTicket).toString (true).endsWith ("/index.php?a=add"));
    EXPECT_TRUE (WebPages::address (WebPages::Page::knowledgeBase).toString (true).endsWith ("/knowledgebase.php?category=29"));
    // Opening a page must not end the dialog, so messages are run first to let a pending close
    // take effect.
    EXPECT_FALSE (harness.endedAfterPumping());
    EXPECT_TRUE (dialog.isCurrentlyModal());

    harness.click (child (dialog, "About Label"));   // not a button at all
    // The list still holds the page from the last case; a size of 1 means that this click added
    // nothing.
    EXPECT_EQ (recorder.pages.size(), 1);
}

TEST (MarbelleDialogWindowTest, HidingHelpOrSocialLinksHidesOnlyThose)
{
    const juce::StringArray help { "Need Help", "mVersionLabel", "Create a support ticket", "Search the Marbelle knowledge base" };

    // Each pass hides one group and expects the other to stay, so the expected visibility of the
    // two groups is always opposite.
    for (const bool hideHelp : { true, false })
    {
        MarbelleDialogWindow dialog ("Plain");

        if (hideHelp)
            dialog.hideHelpLinks();
        else
            dialog.hideSocialLinks();

        // Visibility is read from each component's own flag, which is why the dialog needn't be on
        // screen.
        for (const auto& name : help)
            EXPECT_EQ (child (dialog, name).isVisible(), ! hideHelp) << name;

        const auto buttons = headerButtons (dialog);
        // The logo shares the header with the social links but isn't one of them, so it stays in
        // both passes.
        EXPECT_TRUE (buttons[0]->isVisible());

        for (int i = 1; i < 5; ++i)
            EXPECT_EQ (buttons[i]->isVisible(), hideHelp) << i;

        for (auto* strip : { "top component", "main component", "bottom component" })
            EXPECT_TRUE (child (dialog, strip).isVisible()) << strip;
    }
}

TEST (MarbelleDialogWindowTest, CentringKeepsTheDialogOnItsDisplayOrPutsItAtTheEditorsCorner)
{
    // Expected positions are relative to the editor. In the first case x is (900 - 610) / 2 = 145,
    // and moving the editor to another display doesn't change it. In the third case the centred
    // dialog would reach from x 795 to 1405, past the display's 1280, so it goes to the editor's
    // corner. In the last one it would run from 1645 to 2255, across the border at 1920.
    const struct
    {
        juce::Rectangle<int> editor;          // screen position of the parent
        std::vector<juce::Rectangle<int>> displays;
        juce::Point<int> expected;
    } cases[] = {
        { { 0, 0, 900, 700 }, { { 0, 0, 1280, 1024 } }, { 145, 124 } },
        { { 2000, 300, 900, 700 }, { { 0, 0, 1920, 1080 }, { 1920, 100, 1920, 1200 } }, { 145, 124 } },   // display away from the origin
        { { 900, 800, 400, 300 }, { { 0, 0, 1280, 1024 } }, { 0, 0 } },      // would stick out below and right
        { { 2000, 300, 900, 700 }, { { 0, 0, 1920, 1080 } }, { 0, 0 } },     // on no display
        { { 1500, 40, 900, 700 }, { { 0, 0, 1920, 1080 }, { 1920, 0, 1920, 1080 } }, { 0, 0 } },  // across two displays
    };

    for (const auto& c : cases)
    {
        juce::Component editor;
        // The editor has no parent and isn't on the desktop, so its own bounds serve as its screen
        // position.
        editor.setBounds (c.editor);
        MarbelleMessageWindow dialog ("Message", "Title");
        editor.addAndMakeVisible (dialog);
        // The displays are passed in, which keeps the results independent of the monitors on the
        // machine running the test.
        centreComponentInDisplay (&dialog, 0.5f, 0.5f, { c.displays.data(), (int) c.displays.size() });
        EXPECT_EQ (dialog.getPosition(), c.expected) << c.editor.toString();
        EXPECT_EQ (dialog.getWidth(), 610);
    }

    juce::Component empty;
    MarbelleMessageWindow dialog ("Message", "Title");
    empty.addAndMakeVisible (dialog);
    // Start away from the corner, so that the result of 0, 0 proves the dialog was moved. The
    // parent has no size here, and there is nothing to centre in.
    dialog.setTopLeftPosition (50, 60);
    centreComponentInDisplay (&dialog, 0.5f, 0.5f, juce::Array<juce::Rectangle<int>> (juce::Rectangle<int> (0, 0, 1280, 1024)));
    EXPECT_EQ (dialog.getPosition(), juce::Point<int> (0, 0));
}
