#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Reading a window's pixels from the X server. Self-contained (JUCE's GUI modules and
    libX11), so any tool that shows components can compile it in. */
namespace kestrin::host
{
/** What the X server shows of a component on the desktop: the pixels of its area
    of its top-level window, child windows (a plug-in's embedded editor) included.
    The component must lie wholly on the screen of a TrueColor display (24 bits).
    A null image when the component is not on screen or the display cannot be read.
    Message thread only. */
juce::Image captureComponentPixels (juce::Component&);

/** Runs the message loop for at least minimumMs, then captures every 100 ms until
    two captures in a row are equal or timeoutMs has passed; returns the last capture. */
juce::Image captureWhenSettled (juce::Component&, int minimumMs, int timeoutMs);

/** Writes the image as PNG, replacing the file; false when it cannot be written. */
bool writePng (const juce::Image&, const juce::File&);
}
