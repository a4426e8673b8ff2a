/*
 * Types the Return key through the X server and reports whether JUCE saw both the press and the
 * release, waiting up to three seconds for each.
 */
#include "gui/DialogTestSupport.h"

namespace
{
bool returnKeyIsDown()
{
    return juce::KeyPress::isKeyCurrentlyDown (juce::KeyPress::returnKey);
}
}

// Xlib defines KeyPress as a macro, so it comes after every use of juce::KeyPress.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace kestrin::test
{
bool typeReturnKey()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    const auto code = XKeysymToKeycode (display, XK_Return);
    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XSync (display, False);
    const bool down = dispatchMessagesUntil (returnKeyIsDown, 3000);
    // Sent even when the press was never seen, so the key isn't left held down for later tests.
    XTestFakeKeyEvent (display, code, False, CurrentTime);
    XSync (display, False);
    const bool up = dispatchMessagesUntil ([] { return ! returnKeyIsDown(); }, 3000);
    XCloseDisplay (display);
    dispatchPendingMessages();
    return down && up;
}
}
