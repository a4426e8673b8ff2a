#pragma once

#include "gui/KestPopupMenuPainter.h"
#include "gui/KestPopupMenuWindow.h"
#include "support/TemporaryFolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestrin::test
{
/** Input sent through the X server (XTest), so the menus see real pointer,
    button and key events and the real pointer position. */
class XInput
{
public:
    XInput();
    ~XInput();

    bool isAvailable() const noexcept;
    void moveTo (juce::Point<int> screenPos);
    void press (int button = 1);
    void release (int button = 1);
    /** Presses and releases the key with this X keysym, with shift held when asked. */
    void typeKey (unsigned long keysym, bool withShift = false);
    /** One wheel notch: button 4 up, 5 down, 6 and 7 sideways. */
    void wheel (int button);
    /** The screen's pixels in the area, as the X server shows them. */
    juce::Image grabScreen (juce::Rectangle<int> area);

    static constexpr unsigned long escapeKey = 0xff1b, returnKey = 0xff0d, upKey = 0xff52, downKey = 0xff54,
                                   leftKey = 0xff51, rightKey = 0xff53;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

/** A replacement for the menus' tracking clock, stepped by the test. */
class ManualMenuClock
{
public:
    ManualMenuClock();
    ~ManualMenuClock();
    void advance (juce::uint32 ms) noexcept { time += ms; }
    juce::uint32 now() const noexcept { return time; }

private:
    juce::uint32 time = 100000;
};

/** A top-level window on the X display holding the component under test, with the keyboard focus. */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Rectangle<int> screenBounds);
    ~HostWindow() override;
    void paint (juce::Graphics&) override;
    /** Brings the window to the front with the focus and waits until the server gave it. */
    bool takeFocus();

    KestPopupMenuPainter painter;
};

/** The newest open menu window (any level), or null. */
KestPopupMenu::Window* newestMenuWindow();
/** The open menu window of the given level (0 = top), or null. */
KestPopupMenu::Window* menuWindowAtLevel (int level);
/** The item component of a window whose item text starts with the text. */
KestPopupMenu::ItemComponent* findItem (KestPopupMenu::Window& window, const juce::String& text);
juce::Point<int> screenCentreOf (juce::Component& component);

/** Pumps the message loop for the time given (real milliseconds), so that the
    windows' timers and queued X events run while the menu clock stands still. */
void pumpFor (int ms);
bool pumpUntil (const std::function<bool()>& done, int timeoutMs = 5000);

/** Collects the results the menu hands to its callback. */
struct MenuResults
{
    juce::ModalComponentManager::Callback* callback();
    juce::Array<int> results;
};
}
