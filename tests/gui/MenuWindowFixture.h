#pragma once

#include "gui/MenuTestSupport.h"

#include <gtest/gtest.h>

namespace kestrin::test
{
/** A focused host window on the X display, real input and a stepped menu clock. */
class MenuWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (input.isAvailable()) << "XTest on the X display";
        host = std::make_unique<HostWindow> (juce::Rectangle<int> (100, 100, 500, 320));
        ASSERT_TRUE (host->takeFocus());
        parkMouse();
    }

    void TearDown() override
    {
        input.release();

        for (auto* window : KestPopupMenu::Window::getActiveWindows())
            if (window->getOwner() == nullptr)
                window->dismissMenu (nullptr);

        host.reset();
        pumpUntil ([] { return KestPopupMenu::Window::getActiveWindows().isEmpty(); });
        EXPECT_TRUE (KestPopupMenu::Window::getActiveWindows().isEmpty());
    }

    /** Somewhere in the host window, away from the boxes and menus of the tests. */
    void parkMouse() { input.moveTo ({ host->getScreenX() + host->getWidth() - 10, host->getScreenY() + host->getHeight() - 10 }); }

    template <typename Box>
    Box& addBox (std::unique_ptr<Box> box, juce::Rectangle<int> bounds = { 20, 20, 220, 24 })
    {
        auto& added = *box;
        host->addAndMakeVisible (box.release());
        added.setBounds (bounds);
        return added;
    }

    /** Moves onto the item and waits until it is highlighted. */
    bool hover (KestPopupMenu::Window& window, const juce::String& text)
    {
        auto* item = findItem (window, text);

        if (item == nullptr)
            return false;

        input.moveTo (screenCentreOf (*item));
        return pumpUntil ([&] { return window.getHighlightedItem() == item; });
    }

    /** Hovers the item past the sub-menu delay and waits for the sub-level. */
    KestPopupMenu::Window* openSubMenu (KestPopupMenu::Window& window, const juce::String& text, int level)
    {
        if (! hover (window, text))
            return nullptr;

        clock.advance (150);
        pumpUntil ([level] { return menuWindowAtLevel (level) != nullptr; }, 2000);
        return menuWindowAtLevel (level);
    }

    /** A click after the 250 ms guard of the menu. */
    void clickAfterGuard()
    {
        clock.advance (300);
        input.press();
        input.release();
    }

    XInput input;
    ManualMenuClock clock;
    std::unique_ptr<HostWindow> host;
};
}
