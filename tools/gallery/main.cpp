// kestrin-gallery: shows every widget of the toolkit in a real window at each GUI scale
// and writes what the X server shows as gallery-<scale>.png into a folder.

#include "WidgetGallery.h"
#include "host/WindowCapture.h"
#include "support/X11Support.h"

#include <iostream>
#include <set>

namespace
{
/** A screenshot worth reviewing: the expected size and more than a handful of colours. */
bool looksDrawn (const juce::Image& image, int width, int height)
{
    // Checking the size first also keeps the loops below inside the image.
    if (image.getWidth() != width || image.getHeight() != height)
        return false;

    std::set<juce::uint32> colours;

    // Sampling each third pixel both ways reads about a ninth of the image.
    for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width; x += 3)
            colours.insert (image.getPixelAt (x, y).getARGB());

    // An evenly filled window yields a single colour, while the grain and gradients of the gallery
    // yield a great many.
    return colours.size() > 200;
}

int writeScreenshots (const juce::File& folder)
{
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // The scale is fixed at construction, so each pass builds a new window and destroys it at its
    // end. A failure returns 1 and keeps the pictures already written.
    for (const auto scale : { 0.5f, 0.75f, 1.0f })
    {
        kestrin::gallery::WidgetGallery gallery (scale);
        gallery.setTopLeftPosition (10, 10);
        gallery.addToDesktop (0);
        gallery.setVisible (true);

        // The exact comparison works because 0.75 has an exact binary form. Only this pass shows
        // the open value editor.
        if (scale == 0.75f)
            gallery.openValueEditor();

        const auto pixels = kestrin::host::captureWhenSettled (gallery, 600, 6000);
        const auto file = folder.getChildFile ("gallery-" + juce::String (scale, 2) + ".png");

        if (! looksDrawn (pixels, gallery.getWidth(), gallery.getHeight()))
        {
            std::cerr << "the gallery at scale " << scale << " did not show on the display\n";
            return 1;
        }

        if (! kestrin::host::writePng (pixels, file))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        std::cout << file.getFullPathName() << " " << pixels.getWidth() << " x " << pixels.getHeight() << "\n";
        gallery.removeFromDesktop();
    }

    return 0;
}
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: kestrin-gallery <output folder>\n";
        return 2;
    }

    // The X11 preparation comes before JUCE starts. The initialiser then lives until main()
    // returns, longer than the windows made in writeScreenshots().
    kestrin::test::prepareX11ForHosting();
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return writeScreenshots (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
}
