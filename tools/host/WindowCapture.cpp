/*
 * Reads a component's on-screen pixels from the X server, waits for them to stop changing and
 * saves them as PNG. captureWhenSettled alternates between running the message loop and calling
 * captureComponentPixels, comparing each capture with the one before. A failed capture is a null
 * image, which never counts as settled and which writePng refuses.
 */
#include "host/WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <memory>

namespace juce
{
// The Linux message loop's single step; MessageManager offers no public form of it
// when modal loops are disabled.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace kestrin::host
{
namespace
{
void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);

    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    while (juce::Time::getMillisecondCounter() < end);
}

struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

struct ImageDestroyer
{
    void operator() (XImage* image) const { XDestroyImage (image); }
};

/** The shift and width of a colour mask of the X image, to read one channel as 8 bits. */
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    // An empty mask would make the shift loop below endless and the division fail.
    if (mask == 0)
        return 0;

    int shift = 0;
    while ((mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }

    // Scales the field to 0 to 255: with a 5-bit mask, 31 becomes 255 and 16 becomes 131.
    const auto value = (pixel >> shift) & mask;
    return (juce::uint8) (value * 255 / mask);
}

juce::Image toImage (XImage& x)
{
    // The image is not cleared first because the loops below write each pixel.
    juce::Image image (juce::Image::RGB, x.width, x.height, false, juce::SoftwareImageType());
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < x.height; ++y)
        for (int i = 0; i < x.width; ++i)
        {
            const auto pixel = XGetPixel (&x, i, y);
            data.setPixelColour (i, y, juce::Colour (channel (pixel, x.red_mask), channel (pixel, x.green_mask),
                                                     channel (pixel, x.blue_mask)));
        }

    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Two null images are deliberately unequal, so captureWhenSettled keeps trying after failed
    // captures.
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;

    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);

    // Compares row by row over the pixel bytes alone, leaving out any padding at the end of a row.
    for (int y = 0; y < a.getHeight(); ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t) (a.getWidth() * da.pixelStride)) != 0)
            return false;

    return true;
}
}

juce::Image captureComponentPixels (juce::Component& component)
{
    auto* peer = component.getPeer();

    if (peer == nullptr || ! component.isShowing())
        return {};

    // A connection of our own: the toolkit's is private to it. Both see the same windows.
    const std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));

    if (display == nullptr)
        return {};

    // On X11 the native handle is the window's id carried in a pointer, not an address to follow.
    const auto window = (Window) reinterpret_cast<uintptr_t> (peer->getNativeHandle());
    // The area is relative to the top-level window, then scaled to physical pixels: at a factor of
    // 2, a 200 x 100 component is read as 400 x 200.
    const auto area = peer->getComponent().getLocalArea (&component, component.getLocalBounds())
                    * (float) peer->getPlatformScaleFactor();
    const std::unique_ptr<XImage, ImageDestroyer> pixels (
        XGetImage (display.get(), window, area.getX(), area.getY(), (unsigned) area.getWidth(),
                   (unsigned) area.getHeight(), AllPlanes, ZPixmap));

    if (pixels == nullptr)
        return {};

    return toImage (*pixels);
}

juce::Image captureWhenSettled (juce::Component& component, int minimumMs, int timeoutMs)
{
    // Painting happens in the message loop, so it must run before the first capture. The component
    // has to outlive all the pumping done here.
    pumpMessages (minimumMs);
    auto previous = captureComponentPixels (component);
    // The minimum wait counts towards the timeout: 400 and 8000 leave 7600 ms. If nothing is left,
    // the first capture is returned uncompared.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs - minimumMs);

    while (juce::Time::getMillisecondCounter() < end)
    {
        pumpMessages (100);
        auto next = captureComponentPixels (component);

        if (samePixels (previous, next))
            return next;

        previous = std::move (next);
    }

    return previous;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // Encoding goes to memory first, so an encoding failure leaves an existing file as it was.
    juce::MemoryOutputStream encoded;

    if (! image.isValid() || ! juce::PNGImageFormat().writeImageToStream (image, encoded))
        return false;

    return file.replaceWithData (encoded.getData(), encoded.getDataSize());
}
}
