// kestrin-art: renders every registered picture into a folder and checks them.

#include "art/ArtKit.h"
#include "art/ArtRegistry.h"
#include "art/ContactSheet.h"
#include "art/KitSwatches.h"

#include <iostream>
#include <optional>
#include <set>
#include <stdexcept>

namespace
{
using kestrin::art::Picture;

// The --part option is left out here because it is meant for the child processes that runInParts
// starts, not for a user.
const char* const usage =
    "usage:\n"
    "  kestrin-art render <folder> [--expected names.txt] [--jobs N]\n"
    "  kestrin-art check <folder> [--jobs N]\n"
    "  kestrin-art swatches <file.png>\n"
    "render writes every picture as <name>.png or <name>.jpg and contact-sheet.png; with --expected it\n"
    "fails unless the registered names are exactly the lines of names.txt. check reads the pictures back\n"
    "and tests each one's size, frame count and content, and that rendering it again gives the same file.\n"
    "Both share the pictures among N processes (6 at most by default). swatches draws every helper of\n"
    "the drawing kit.\n";

// Writing, checking and building the contact sheet all find a picture's file through this
// function, so they agree on its place. The format doubles as the file extension.
juce::File fileOf (const Picture& picture, const juce::File& folder)
{
    return folder.getChildFile (juce::String (picture.name) + "." + picture.format);
}

// Used both for writing and for the comparison in checkPart, which works on encoded bytes. A
// change to the encoding, such as the JPEG quality, therefore makes existing files fail the check
// until they are rendered again.
juce::MemoryBlock encode (const Picture& picture, const juce::Image& image)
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

    return encoded.getMemoryBlock();
}

void writePicture (const Picture& picture, const juce::Image& image, const juce::File& file)
{
    const auto encoded = encode (picture, image);

    // Unchanged files keep their time stamps, so nothing that embeds them is rebuilt.
    juce::MemoryBlock existing;
    if (file.loadFileAsData (existing) && existing == encoded)
        return;

    if (! file.replaceWithData (encoded.getData(), encoded.getSize()))
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
}

/** What is wrong with a picture, or an empty text. */
std::string faultOf (const Picture& picture, const juce::Image& image)
{
    // The tests run from coarse to fine, and the later ones rely on the earlier: pixels are read
    // only once the image is valid, has the stated size and divides into whole frames.
    if (! image.isValid())
        return "no image";

    if (image.getWidth() != picture.width || image.getHeight() != picture.height)
        return "size " + std::to_string (image.getWidth()) + " x " + std::to_string (image.getHeight()) + ", not "
             + std::to_string (picture.width) + " x " + std::to_string (picture.height);

    // The height is that of the whole strip: 220 with 5 frames gives frames of 44, while 221 is
    // refused. Testing for fewer than one frame first also keeps the remainder from dividing by
    // zero.
    if (picture.frames < 1 || picture.height % picture.frames != 0)
        return "height " + std::to_string (picture.height) + " is not " + std::to_string (picture.frames) + " equal frames";

    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int frame = 0; frame < picture.frames; ++frame)
    {
        const auto area = kestrin::art::frameArea (image, picture.frames, frame);
        // The frame's first pixel is the reference for "varied": one pixel of another colour or
        // alpha anywhere in the frame is enough.
        const auto first = data.getPixelColour (area.getX(), area.getY());
        bool visible = false, varied = false;

        // The scan stops at the end of the row in which both conditions have been met, so an
        // ordinary frame costs a few rows and just a blank one is read in full.
        for (int y = area.getY(); y < area.getBottom() && ! (visible && varied); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = data.getPixelColour (x, y);
                visible = visible || c.getAlpha() > 8;
                varied = varied || c.getARGB() != first.getARGB();
            }

        // A frame counts as blank when it is nearly transparent throughout (no alpha above 8) or
        // is one flat colour. An opaque picture can only fail by the second rule.
        if (! visible || ! varied)
            return "frame " + std::to_string (frame) + " is blank";
    }

    return {};
}

// Blank lines and space around names are dropped, and repeated lines count once. A file that
// cannot be read gives an empty set, so the comparison then reports the registered pictures as not
// being in the list.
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
        // Both directions are listed in one message: with a and c registered but a and b expected,
        // it names c as not in the list and b as not registered.
        for (const auto& name : registered)
            if (expected.count (name) == 0)
                text += "\n  not in the build's list: " + name;
        for (const auto& name : expected)
            if (registered.count (name) == 0)
                text += "\n  not registered: " + name;
        throw std::runtime_error (text);
    }
}

// The test comes before the caller writes anything, so a faulty rendering does not replace a file
// already on disk.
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
/** One share of the pictures: those at positions index, index + count, ... */
struct Part
{
    int index = 0, count = 1;
};

std::vector<const Picture*> picturesOf (Part part)
{
    std::vector<const Picture*> pictures;
    const auto& all = kestrin::art::allPictures();

    // With 7 pictures, part 1 of 3 takes positions 1 and 4. The step must be at least 1 or the
    // loop would not end; parseOptions ensures that by accepting only an index below the count.
    for (auto i = (size_t) part.index; i < all.size(); i += (size_t) part.count)
        pictures.push_back (&all[i]);

    return pictures;
}

/** Runs "<command> <folder> --part i/n" for every part in child processes of this
    program (the toolkit's renderer is not shared between threads); returns how many failed. */
int runInParts (const juce::String& command, const juce::File& folder, int jobs)
{
    // There are never more children than pictures: 4 pictures with 6 jobs give parts 0/4 to 3/4.
    // With no pictures nothing is started and the result is 0.
    const auto parts = juce::jmin (jobs, (int) kestrin::art::allPictures().size());
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
    std::vector<std::unique_ptr<juce::ChildProcess>> children;

    for (int i = 0; i < parts; ++i)
    {
        children.push_back (std::make_unique<juce::ChildProcess>());
        // The --part option makes a child do its share itself instead of starting further
        // children. The full path means the child finds the same folder whatever its working
        // directory is.
        const juce::StringArray arguments { self, command, folder.getFullPathName(), "--part",
                                            juce::String (i) + "/" + juce::String (parts) };

        if (! children.back()->start (arguments))
            throw std::runtime_error ("cannot start " + self.toStdString());
    }

    int failed = 0;

    // This loop is separate from the one above so that all children are running before the first
    // wait. Their output is passed on one child at a time, which keeps the messages of different
    // parts from mixing.
    for (auto& child : children)
    {
        std::cerr << child->readAllProcessOutput();

        if (child->getExitCode() != 0)
            ++failed;
    }

    return failed;
}

// The first faulty picture throws and ends this part, leaving the rest of its share unwritten.
// Parts do not overlap in the pictures they take, so they need no locking between processes.
int renderPart (const juce::File& folder, Part part)
{
    for (const auto* picture : picturesOf (part))
        writePicture (*picture, renderChecked (*picture), fileOf (*picture, folder));

    return 0;
}

// Unlike renderPart this goes on after a fault, so one run reports the faults of the whole share.
// A missing or unreadable file shows up as "no image".
int checkPart (const juce::File& folder, Part part)
{
    int faults = 0;

    for (const auto* picture : picturesOf (part))
    {
        const auto file = fileOf (*picture, folder);
        const auto image = juce::ImageFileFormat::loadFrom (file);
        auto fault = faultOf (*picture, image);

        // Rendering again must give the same file: no unseeded noise, no stray memory.
        juce::MemoryBlock written;
        // The comparison is of encoded bytes, not of decoded pixels, so it also holds for JPEG,
        // where decoding does not give back what was rendered. It is skipped once a fault is
        // known.
        if (fault.empty() && (! file.loadFileAsData (written) || written != encode (*picture, picture->render())))
            fault = "a second rendering differs from the file";

        if (! fault.empty())
        {
            std::cerr << file.getFullPathName() << ": " << fault << '\n';
            ++faults;
        }
    }

    return faults == 0 ? 0 : 1;
}

int render (const juce::File& folder, const juce::File& expected, int jobs)
{
    // The names are compared before the folder is created or any picture drawn, so a wrong list
    // costs no rendering and leaves the disk alone.
    if (expected != juce::File())
        checkExpectedNames (expected);

    if (! folder.createDirectory())
        throw std::runtime_error ("cannot create " + folder.getFullPathName().toStdString());

    if (runInParts ("render", folder, jobs) != 0)
        throw std::runtime_error ("some pictures could not be rendered");

    std::vector<kestrin::art::RenderedPicture> rendered;
    // The pictures were drawn in child processes, so their images are read back from the files for
    // the contact sheet.
    for (const auto& picture : kestrin::art::allPictures())
        rendered.push_back ({ &picture, juce::ImageFileFormat::loadFrom (fileOf (picture, folder)) });

    // This entry only supplies a name and format to writePicture. Its zero size and empty render
    // function are harmless because it does not go through renderChecked.
    const Picture sheet { "contact-sheet", 0, 0, 1, "png", {} };
    writePicture (sheet, kestrin::art::makeContactSheet (rendered), folder.getChildFile ("contact-sheet.png"));
    std::cout << "kestrin-art: " << rendered.size() << " pictures in " << folder.getFullPathName() << '\n';
    return 0;
}

int check (const juce::File& folder, int jobs)
{
    const auto failedParts = runInParts ("check", folder, jobs);
    std::cout << "kestrin-art: " << kestrin::art::allPictures().size() << " pictures checked"
              << (failedParts == 0 ? ", all good\n" : ", faults above\n");
    return failedParts == 0 ? 0 : 1;
}

struct Options
{
    juce::String command;
    juce::File folder, expected;
    // The default follows the processor count within 1 to 6, so 4 processors give 4 jobs and 16
    // give 6. An explicit --jobs may go higher.
    int jobs = juce::jlimit (1, 6, juce::SystemStats::getNumCpus());
    std::optional<Part> part;
};

// An absolute path comes through unchanged; a relative one is taken from the working directory.
juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// An empty result means the command line is wrong and makes main print the usage. The command word
// itself is not tested here but in run.
std::optional<Options> parseOptions (const juce::StringArray& args)
{
    // Arguments come in pairs, first command and folder, then option and value. An odd count means
    // a value is missing, and this test is what makes reading args[i + 1] below valid.
    if (args.size() < 2 || args.size() % 2 != 0)
        return {};

    Options options;
    options.command = args[0];
    options.folder = fileArgument (args[1]);

    for (int i = 2; i < args.size(); i += 2)
    {
        const auto& value = args[i + 1];

        if (args[i] == "--expected" && options.command == "render")
            options.expected = fileArgument (value);
        else if (args[i] == "--jobs" && value.containsOnly ("0123456789") && value.getIntValue() > 0)
            options.jobs = value.getIntValue();
        else if (args[i] == "--part" && value.matchesWildcard ("*/*", false))
        {
            const Part part { value.upToFirstOccurrenceOf ("/", false, false).getIntValue(),
                              value.fromFirstOccurrenceOf ("/", false, false).getIntValue() };
            // "2/4" is accepted, while "4/4" and "1/0" are refused.
            if (! juce::isPositiveAndBelow (part.index, part.count))
                return {};
            options.part = part;
        }
        else
            return {};
    }

    return options;
}

// The result is the process exit code: 0 for success, 1 for faults found by the check, and 2 for a
// command line that cannot be used.
int run (const Options& options)
{
    if (options.command == "swatches" && ! options.part)
    {
        // For this command the second argument names the PNG file itself, although it is kept in
        // the folder field.
        writePicture ({ "swatches", 0, 0, 1, "png", {} }, kestrin::art::makeKitSwatches(), options.folder);
        return 0;
    }

    if (options.command == "render")
        return options.part ? renderPart (options.folder, *options.part) : render (options.folder, options.expected, options.jobs);

    if (options.command == "check")
        return options.part ? checkPart (options.folder, *options.part) : check (options.folder, options.jobs);

    std::cerr << usage;
    return 2;
}
}

int main (int argc, char** argv)
{
    juce::StringArray args;
    // The arguments are read as UTF-8 so that folder names with other than ASCII letters survive.
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    const auto options = parseOptions (args);

    if (! options)
    {
        std::cerr << usage;
        return 2;
    }

    try
    {
        return run (*options);
    }
    catch (const std::exception& e)
    {
        // Failures in rendering, writing or starting children arrive here as exceptions and become
        // exit code 1, which is also how a child tells its parent that its part failed.
        std::cerr << "kestrin-art: error: " << e.what() << '\n';
        return 1;
    }
}
