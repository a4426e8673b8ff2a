// kestrin-art: renders every registered picture into a folder and checks them.

#include "art/ArtKit.h"
#include "art/ArtRegistry.h"
#include "art/ContactSheet.h"

#include <iostream>
#include <set>
#include <stdexcept>

namespace
{
using kestrin::art::Picture;

const char* const usage =
    "usage:\n"
    "  kestrin-art render <folder> [--expected names.txt]\n"
    "  kestrin-art check <folder>\n"
    "render writes every picture as <name>.png or <name>.jpg and contact-sheet.png; with --expected it\n"
    "fails unless the registered names are exactly the lines of names.txt. check reads the pictures back\n"
    "and tests each one's size, frame count and content.\n";

juce::File fileOf (const Picture& picture, const juce::File& folder)
{
    return folder.getChildFile (juce::String (picture.name) + "." + picture.format);
}

void writePicture (const Picture& picture, const juce::Image& image, const juce::File& file)
{
    std::unique_ptr<juce::ImageFileFormat> format;

    if (picture.format == "png")
        format = std::make_unique<juce::PNGImageFormat>();
    else if (picture.format == "jpg")
    {
        auto jpeg = std::make_unique<juce::JPEGImageFormat>();
        jpeg->setQuality (0.92f);
        format = std::move (jpeg);
    }
    else
        throw std::runtime_error (picture.name + ": unknown format " + picture.format);

    juce::MemoryOutputStream encoded;
    if (! format->writeImageToStream (image, encoded))
        throw std::runtime_error (picture.name + ": cannot encode");

    // Unchanged files keep their time stamps, so nothing that embeds them is rebuilt.
    juce::MemoryBlock existing;
    if (file.loadFileAsData (existing) && existing == encoded.getMemoryBlock())
        return;

    if (! file.replaceWithData (encoded.getData(), encoded.getDataSize()))
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
}

/** What is wrong with a picture, or an empty text. */
std::string faultOf (const Picture& picture, const juce::Image& image)
{
    if (! image.isValid())
        return "no image";

    if (image.getWidth() != picture.width || image.getHeight() != picture.height)
        return "size " + std::to_string (image.getWidth()) + " x " + std::to_string (image.getHeight()) + ", not "
             + std::to_string (picture.width) + " x " + std::to_string (picture.height);

    if (picture.frames < 1 || picture.height % picture.frames != 0)
        return "height " + std::to_string (picture.height) + " is not " + std::to_string (picture.frames) + " equal frames";

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int frame = 0; frame < picture.frames; ++frame)
    {
        const auto area = kestrin::art::frameArea (image, picture.frames, frame);
        const auto first = data.getPixelColour (area.getX(), area.getY());
        bool visible = false, varied = false;

        for (int y = area.getY(); y < area.getBottom() && ! (visible && varied); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = data.getPixelColour (x, y);
                visible = visible || c.getAlpha() > 8;
                varied = varied || c.getARGB() != first.getARGB();
            }

        if (! visible || ! varied)
            return "frame " + std::to_string (frame) + " is blank";
    }

    return {};
}

std::set<std::string> readNames (const juce::File& file)
{
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    lines.removeEmptyStrings();

    std::set<std::string> names;
    for (const auto& line : lines)
        names.insert (line.trim().toStdString());

    return names;
}

void checkExpectedNames (const juce::File& file)
{
    const auto expected = readNames (file);
    std::set<std::string> registered;

    for (const auto& picture : kestrin::art::allPictures())
        if (! registered.insert (picture.name).second)
            throw std::runtime_error ("the picture name " + picture.name + " is registered twice");

    if (registered != expected)
    {
        std::string text = "the registered pictures differ from the build's list " + file.getFullPathName().toStdString()
                         + " (write each picture's name, width, height, frames and format as literals):";
        for (const auto& name : registered)
            if (expected.count (name) == 0)
                text += "\n  not in the build's list: " + name;
        for (const auto& name : expected)
            if (registered.count (name) == 0)
                text += "\n  not registered: " + name;
        throw std::runtime_error (text);
    }
}

juce::Image renderChecked (const Picture& picture)
{
    auto image = picture.render();

    if (const auto fault = faultOf (picture, image); ! fault.empty())
        throw std::runtime_error (picture.name + ": " + fault);

    return image;
}
}

namespace
{
int render (const juce::File& folder, const juce::File& expected)
{
    if (expected != juce::File())
        checkExpectedNames (expected);

    if (! folder.createDirectory())
        throw std::runtime_error ("cannot create " + folder.getFullPathName().toStdString());

    std::vector<kestrin::art::RenderedPicture> rendered;

    for (const auto& picture : kestrin::art::allPictures())
    {
        auto image = renderChecked (picture);
        writePicture (picture, image, fileOf (picture, folder));
        rendered.push_back ({ &picture, std::move (image) });
    }

    const Picture sheet { "contact-sheet", 0, 0, 1, "png", {} };
    writePicture (sheet, kestrin::art::makeContactSheet (rendered), folder.getChildFile ("contact-sheet.png"));
    std::cout << "kestrin-art: " << rendered.size() << " pictures in " << folder.getFullPathName() << '\n';
    return 0;
}

int check (const juce::File& folder)
{
    int faults = 0;

    for (const auto& picture : kestrin::art::allPictures())
    {
        const auto file = fileOf (picture, folder);
        const auto image = juce::ImageFileFormat::loadFrom (file);
        const auto fault = faultOf (picture, image);

        if (! fault.empty())
        {
            std::cerr << file.getFullPathName() << ": " << fault << '\n';
            ++faults;
        }
    }

    std::cout << "kestrin-art: " << kestrin::art::allPictures().size() << " pictures checked, " << faults << " faulty\n";
    return faults == 0 ? 0 : 1;
}
}

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    try
    {
        const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]);

        if (args.size() == 2 && args[0] == "check")
            return check (folder);

        if (args[0] == "render" && (args.size() == 2 || (args.size() == 4 && args[2] == "--expected")))
            return render (folder, args.size() == 4 ? juce::File::getCurrentWorkingDirectory().getChildFile (args[3])
                                                    : juce::File());

        std::cerr << usage;
        return 2;
    }
    catch (const std::exception& e)
    {
        std::cerr << "kestrin-art: error: " << e.what() << '\n';
        return 1;
    }
}
