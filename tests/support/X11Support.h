#pragma once

namespace kestrin::test
{
/** Readies Xlib for hosting, once per process and before any other Xlib call:
    turns on its thread support (a plug-in runs its own message thread) and
    installs an error handler that ignores protocol errors instead of exiting.
    JUCE does both only for JUCEApplication programs. Does nothing without libX11. */
void prepareX11ForHosting();
}
