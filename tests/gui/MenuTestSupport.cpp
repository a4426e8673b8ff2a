/*
 * Sends synthetic pointer, button and key events through the X server and gives the menu tests
 * what they need around them: a stepped clock, a focused host window and lookups of open menu
 * windows. An input call sends its events, waits for the server to process them, then pumps the
 * message loop so the menus react before the call returns. The menu clock moves separately from
 * these real waits, so a test steps it by hand.
 */
#include "gui/MenuTestSupport.h"

#include "support/MessagePump.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

namespace kestrin::test
{
// Holds the libraries, the display connection and the Xlib and XTest functions, which are called
// through pointers looked up at run time. The other X names used below are macros that need no
// symbol lookup.
struct XInput::Impl
{
    using OpenDisplay = Display* (*) (const char*);
    using CloseDisplay = int (*) (Display*);
    using Sync = int (*) (Display*, Bool);
    using KeysymToKeycode = KeyCode (*) (Display*, KeySym);
    using GetImage = XImage* (*) (Display*, Drawable, int, int, unsigned int, unsigned int, unsigned long, int);
    using FakeMotion = int (*) (Display*, int, int, int, unsigned long);
    using FakeButton = int (*) (Display*, unsigned int, Bool, unsigned long);
    using FakeKey = int (*) (Display*, unsigned int, Bool, unsigned long);

    Impl()
    {
        x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
        xtst = dlopen ("libXtst.so.6", RTLD_LAZY);

        // A missing library leaves display null, which isAvailable() reports.
        if (x11 == nullptr || xtst == nullptr)
            return;

        openDisplay = (OpenDisplay) dlsym (x11, "XOpenDisplay");
        closeDisplay = (CloseDisplay) dlsym (x11, "XCloseDisplay");
        sync = (Sync) dlsym (x11, "XSync");
        keysymToKeycode = (KeysymToKeycode) dlsym (x11, "XKeysymToKeycode");
        getImage = (GetImage) dlsym (x11, "XGetImage");
        fakeMotion = (FakeMotion) dlsym (xtst, "XTestFakeMotionEvent");
        fakeButton = (FakeButton) dlsym (xtst, "XTestFakeButtonEvent");
        fakeKey = (FakeKey) dlsym (xtst, "XTestFakeKeyEvent");

        // The display is opened only once the functions used for input and grabbing are found, so
        // a non-null display vouches for them too. The null name selects the display in the
        // DISPLAY variable.
        if (openDisplay != nullptr && sync != nullptr && fakeMotion != nullptr && fakeButton != nullptr
            && fakeKey != nullptr && keysymToKeycode != nullptr && getImage != nullptr)
            display = openDisplay (nullptr);
    }

    // The connection closes before libXtst is unloaded, because XCloseDisplay runs clean-up hooks
    // that live in that library.
    ~Impl()
    {
        if (display != nullptr)
            closeDisplay (display);

        if (xtst != nullptr)
            dlclose (xtst);
    }

    // XSync waits until the server has processed the requests; False keeps the queued events
    // instead of discarding them.
    void flush() { sync (display, False); }

    void* x11 = nullptr;
    void* xtst = nullptr;
    Display* display = nullptr;
    OpenDisplay openDisplay = nullptr;
    CloseDisplay closeDisplay = nullptr;
    Sync sync = nullptr;
    KeysymToKeycode keysymToKeycode = nullptr;
    GetImage getImage = nullptr;
    FakeMotion fakeMotion = nullptr;
    FakeButton fakeButton = nullptr;
    FakeKey fakeKey = nullptr;
};

XInput::XInput() : impl (std::make_unique<Impl>()) {}
XInput::~XInput() = default;

bool XInput::isAvailable() const noexcept
{
    return impl->display != nullptr;
}

void XInput::moveTo (juce::Point<int> screenPos)
{
    // Screen -1 means the screen the pointer is on, and the final 0 asks for no delay.
    impl->fakeMotion (impl->display, -1, screenPos.x, screenPos.y, 0);
    impl->flush();
    // Waits up to a second for JUCE to see the new position; a timeout is not reported to the
    // caller.
    pumpUntil ([&] { return juce::Desktop::getMousePosition() == screenPos; }, 1000);
    pumpFor (20);
}

void XInput::press (int button)
{
    impl->fakeButton (impl->display, (unsigned int) button, True, 0);
    impl->flush();
    pumpFor (30);
}

void XInput::release (int button)
{
    impl->fakeButton (impl->display, (unsigned int) button, False, 0);
    impl->flush();
    pumpFor (30);
}

// X reports a wheel notch as a press and release of a button.
void XInput::wheel (int button)
{
    press (button);
    release (button);
}

void XInput::typeKey (unsigned long keysym, bool withShift)
{
    // XTest takes keycodes, and a keycode names a physical key: "a" and "A" share one, hence the
    // separate shift flag.
    const auto shift = impl->keysymToKeycode (impl->display, 0xffe1);
    const auto code = impl->keysymToKeycode (impl->display, keysym);

    if (withShift)
        impl->fakeKey (impl->display, shift, True, 0);

    impl->fakeKey (impl->display, code, True, 0);
    impl->fakeKey (impl->display, code, False, 0);

    // Shift goes up after the key, or it would stay held for later input.
    if (withShift)
        impl->fakeKey (impl->display, shift, False, 0);

    impl->flush();
    pumpFor (30);
}

juce::Image XInput::grabScreen (juce::Rectangle<int> area)
{
    // Gives pending repaints time to reach the screen before it is read. The area must lie within
    // the screen, or XGetImage fails.
    pumpFor (100);
    auto* image = impl->getImage (impl->display, DefaultRootWindow (impl->display), area.getX(), area.getY(),
                                  (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);
    juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), true);

    if (image == nullptr)
        return picture;

    // Sets the alpha byte, which the X pixel need not carry: 0x002a2c30 becomes the opaque
    // 0xff2a2c30.
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            picture.setPixelAt (x, y, juce::Colour ((juce::uint32) XGetPixel (image, x, y) | 0xff000000u));

    XDestroyImage (image);
    return picture;
}

//==============================================================================
ManualMenuClock::ManualMenuClock()
{
    // The lambda reads this object, so the destructor has to replace it before the object goes.
    KestPopupMenu::Window::setClock ([this] { return time; });
}

ManualMenuClock::~ManualMenuClock()
{
    KestPopupMenu::Window::setClock ({});
}

//==============================================================================
HostWindow::HostWindow (juce::Rectangle<int> screenBounds)
    : juce::Component ("Host")
{
    setLookAndFeel (&painter);
    setOpaque (true);
    setWantsKeyboardFocus (true);
    setBounds (screenBounds);
    addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    setVisible (true);
}

HostWindow::~HostWindow()
{
    // The host owns its children. They go first, while the painter they inherit still exists; the
    // look and feel is then cleared before the painter member is destroyed.
    deleteAllChildren();
    setLookAndFeel (nullptr);
}

void HostWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff2a2c30));
}

bool HostWindow::takeFocus()
{
    // The first window of a process may not be viewable yet when it is brought to the front.
    const auto focused = pumpUntil ([this]
    {
        // Asked again on each poll until the focus arrives.
        if (getPeer() == nullptr || ! getPeer()->isFocused())
            toFront (true);

        return getPeer() != nullptr && getPeer()->isFocused() && juce::Process::isForegroundProcess();
    });

    // The server's focus-in event may still be queued: once handled it moves the
    // keyboard focus to this window, which must happen before a test focuses a child.
    pumpFor (150);
    return focused && hasKeyboardFocus (true);
}

//==============================================================================
KestPopupMenu::Window* newestMenuWindow()
{
    return KestPopupMenu::Window::getActiveWindows().getLast();
}

// Starts at visible windows without an owner and follows the active sub-menu link level times, so
// level 2 follows two links. A chain that is too short or ends in a hidden window moves the search
// to the next root.
KestPopupMenu::Window* menuWindowAtLevel (int level)
{
    for (auto* window : KestPopupMenu::Window::getActiveWindows())
    {
        if (window->getOwner() != nullptr || ! window->isVisible())
            continue;

        auto* w = window;

        for (int i = 0; i < level && w != nullptr; ++i)
            w = w->getActiveSubMenu();

        if (w != nullptr && w->isVisible())
            return w;
    }

    return nullptr;
}

// The first match in item order wins, so "Open" also finds "Open recent" if that comes first.
KestPopupMenu::ItemComponent* findItem (KestPopupMenu::Window& window, const juce::String& text)
{
    for (int i = 0; i < window.getNumItemComponents(); ++i)
        if (window.getItemComponent (i)->getItem().text.startsWith (text))
            return window.getItemComponent (i);

    return nullptr;
}

juce::Point<int> screenCentreOf (juce::Component& component)
{
    return component.getScreenBounds().getCentre();
}

void pumpFor (int ms)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    // The timeout lies a second past the end time, so the condition normally ends the wait.
    dispatchMessagesUntil ([end] { return juce::Time::getMillisecondCounter() >= end; }, ms + 1000);
}

bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    return dispatchMessagesUntil (done, timeoutMs);
}

//==============================================================================
juce::ModalComponentManager::Callback* MenuResults::callback()
{
    // The callback writes into this object, which must therefore outlive the menu.
    return juce::ModalCallbackFunction::create ([this] (int result) { results.add (result); });
}
}
