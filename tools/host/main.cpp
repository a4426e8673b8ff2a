// kestrin-host: lists a VST3 bundle's parameters, renders audio through it, or shows its
// editor and writes a screenshot.

#include "host/AudioFiles.h"
#include "host/DemoSignal.h"
#include "host/PluginHost.h"
#include "host/Renderer.h"
#include "host/WindowCapture.h"
#include "support/X11Support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <vector>

namespace
{
using kestrin::host::PluginHost;

constexpr double defaultRate = 48000.0;
constexpr int defaultBlockSize = 512;

const char* const usage =
    "usage:\n"
    "  kestrin-host params <bundle>\n"
    "  kestrin-host render <bundle> [--in in.wav] --out out.wav [--rate 48000] [--block 512] [--mono]\n"
    "                      [--set INDEX=VALUE]... [--state-in file] [--state-out file]\n"
    "  kestrin-host editor <bundle> --scale 0.5|0.75|1 [--quillet] --screenshot out.png\n"
    "VALUE is a normalised parameter value from 0 to 1. Without --in, a 4 second plucked-string\n"
    "phrase is rendered. The output is a 24-bit stereo WAV, aligned to the input, rendered offline.\n"
    "editor opens the plug-in's editor at the GUI scale (in the Quillet mode with --quillet) in a\n"
    "window on the X display, waits until it has settled and writes the window's pixels as PNG.\n";

/** A mistake in the command line: reported with the usage text. */
struct UsageError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

/** A failure while running a command. */
struct CommandError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// One --set option. The value is already known to lie in 0 to 1, but the index is not checked
// until a plug-in is loaded.
struct ParameterSetting
{
    int index;
    float value;
};

// A default-constructed File means that the option was not given. rateGiven tells an explicit
// --rate 48000 from the default, which matters when an input file has another rate.
struct RenderOptions
{
    juce::File bundle, input, output, stateIn, stateOut;
    double rate = defaultRate;
    bool rateGiven = false;
    int blockSize = defaultBlockSize;
    bool mono = false;
    std::vector<ParameterSetting> settings;
};

// Relative paths are taken from the working directory; an absolute path is used unchanged.
juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// The whole trimmed text must be consumed by strtod: "48000" passes, while "48k" stops at the k
// and is refused. Empty text needs its own test, because there the end pointer equals the start
// and would look like a full match.
double parseNumber (const juce::String& text, const juce::String& what)
{
    const auto raw = text.trim().toStdString();
    char* end = nullptr;
    const auto number = std::strtod (raw.c_str(), &end);

    if (raw.empty() || end != raw.c_str() + raw.size())
        throw UsageError ((what + " is not a number: \"" + text + "\"").toStdString());

    return number;
}

// Accepts any notation with a whole value, so "512.0" gives 512 and "5e2" gives 500, but "512.5"
// is refused. The bound keeps the cast within the range of int. Negative numbers pass, so callers
// check the sign themselves.
int parseInteger (const juce::String& text, const juce::String& what)
{
    const auto number = parseNumber (text, what);

    if (number != std::floor (number) || std::abs (number) > 1.0e9)
        throw UsageError ((what + " is not a whole number: \"" + text + "\"").toStdString());

    return (int) number;
}

// Splits at the first equals sign: "3=0.25" gives index 3 and value 0.25. "1=2=3" fails because
// "2=3" is not a number, and "=0.5" fails on its empty index.
ParameterSetting parseSetting (const juce::String& text)
{
    if (! text.containsChar ('='))
        throw UsageError (("--set needs INDEX=VALUE, not \"" + text + "\"").toStdString());

    const auto value = (float) parseNumber (text.fromFirstOccurrenceOf ("=", false, false), "--set value");

    if (value < 0.0f || value > 1.0f)
        throw UsageError (("--set value must be from 0 to 1: \"" + text + "\"").toStdString());

    return { parseInteger (text.upToFirstOccurrenceOf ("=", false, false), "--set index"), value };
}

// Expects the command in args[0] and the bundle in args[1], which run has made sure of. Options
// may come in any order; a repeated one replaces the earlier value, except --set, which
// accumulates.
RenderOptions parseRenderOptions (const juce::StringArray& args)
{
    RenderOptions options;
    options.bundle = fileArgument (args[1]);

    for (int i = 2; i < args.size(); ++i)
    {
        const auto& option = args[i];

        if (option == "--mono")
        {
            options.mono = true;
            continue;
        }

        if (i + 1 >= args.size())
            throw UsageError ((option + " needs a value").toStdString());

        // Advances the loop index as well, so the value is not read as the next option.
        const auto& argument = args[++i];

        if (option == "--in")               options.input = fileArgument (argument);
        else if (option == "--out")         options.output = fileArgument (argument);
        else if (option == "--state-in")    options.stateIn = fileArgument (argument);
        else if (option == "--state-out")   options.stateOut = fileArgument (argument);
        else if (option == "--set")         options.settings.push_back (parseSetting (argument));
        else if (option == "--block")       options.blockSize = parseInteger (argument, "--block");
        else if (option == "--rate")
        {
            options.rate = parseNumber (argument, "--rate");
            options.rateGiven = true;
        }
        else
            throw UsageError (("unknown option " + option).toStdString());
    }

    // Checked after the loop, when all options have been seen, and before any plug-in is loaded.
    if (options.output == juce::File())
        throw UsageError ("render needs --out");

    if (options.rate <= 0.0 || options.blockSize <= 0)
        throw UsageError ("--rate and --block must be positive");

    return options;
}

// Turns a null host and its message into a CommandError, so the commands can use the result
// without a null check. The host comes back prepared.
std::unique_ptr<PluginHost> loadPlugin (const juce::File& bundle, double rate, int blockSize, int numInputs)
{
    juce::String error;
    auto host = PluginHost::load (bundle, rate, blockSize, numInputs, error);

    if (host == nullptr)
        throw CommandError (error.toStdString());

    return host;
}

struct EditorOptions
{
    juce::File bundle, screenshot;
    // -1 means not given, as 0 is a valid index (scale 0.5).
    int guiSizeIndex = -1;
    bool quillet = false;
};

EditorOptions parseEditorOptions (const juce::StringArray& args)
{
    EditorOptions options;
    options.bundle = fileArgument (args[1]);

    for (int i = 2; i < args.size(); ++i)
    {
        const auto& option = args[i];

        if (option == "--quillet")
        {
            options.quillet = true;
            continue;
        }

        if (i + 1 >= args.size())
            throw UsageError ((option + " needs a value").toStdString());

        const auto& argument = args[++i];

        if (option == "--screenshot")
            options.screenshot = fileArgument (argument);
        else if (option == "--scale")
        {
            static constexpr double scales[] = { 0.5, 0.75, 1.0 };
            const auto scale = parseNumber (argument, "--scale");
            // Exact comparison works here: 0.5, 0.75 and 1 have exact binary forms, so "0.750"
            // matches as well.
            const auto* found = std::find (std::begin (scales), std::end (scales), scale);

            if (found == std::end (scales))
                throw UsageError (("--scale must be 0.5, 0.75 or 1, not \"" + argument + "\"").toStdString());

            options.guiSizeIndex = (int) (found - std::begin (scales));
        }
        else
            throw UsageError (("unknown option " + option).toStdString());
    }

    if (options.screenshot == juce::File() || options.guiSizeIndex < 0)
        throw UsageError ("editor needs --scale and --screenshot");

    return options;
}

//==============================================================================
int listParameters (const juce::File& bundle)
{
    // Listing processes no audio, so the default rate, block size and stereo input merely satisfy
    // load.
    auto host = loadPlugin (bundle, defaultRate, defaultBlockSize, 2);
    std::cout << "index\tname\tdefault\ttext\tsteps\n";

    // The default is printed as a normalised number, but the text column describes the parameter's
    // current value.
    for (int i = 0; i < host->numParameters(); ++i)
        std::cout << i << '\t' << host->parameterName (i) << '\t'
                  << juce::String (host->defaultValue (i), 6) << '\t' << host->text (i) << '\t'
                  << host->numSteps (i) << '\n';

    return 0;
}

/** The signal to render, at its own rate: the input file or the demo phrase. */
juce::AudioBuffer<float> loadInput (RenderOptions& options)
{
    const auto channels = options.mono ? 1 : 2;

    // The phrase is made at the requested rate, so the rate needs no adjusting on this path.
    if (options.input == juce::File())
        return kestrin::host::makeDemoSignal (options.rate, channels);

    juce::AudioBuffer<float> signal;
    double fileRate = 0.0;
    juce::String error;

    if (! kestrin::host::readAudioFile (options.input, signal, fileRate, error))
        throw CommandError (error.toStdString());

    // Nothing is resampled. A file at 44100 Hz with --rate 48000 is an error, while without --rate
    // the render simply runs at 44100.
    if (options.rateGiven && fileRate != options.rate)
        throw CommandError ((options.input.getFileName() + " is at " + juce::String (fileRate)
                             + " Hz, not the requested " + juce::String (options.rate) + " Hz").toStdString());

    // Written back so that render loads the plug-in and writes the output at the file's rate. The
    // file's channels stay as they are; renderSignal adapts them.
    options.rate = fileRate;
    return signal;
}

// Reports an unreadable file and unsuitable contents as separate errors; the host itself judges
// the contents.
void restoreState (PluginHost& host, const juce::File& file)
{
    juce::MemoryBlock state;

    if (! file.loadFileAsData (state))
        throw CommandError (("cannot read the state file " + file.getFullPathName()).toStdString());

    if (! host.restoreState (state))
        throw CommandError ((file.getFullPathName() + " is not a saved plug-in state").toStdString());
}

void saveState (PluginHost& host, const juce::File& file)
{
    const auto state = host.saveState();

    if (! file.replaceWithData (state.getData(), state.getSize()))
        throw CommandError (("cannot write the state file " + file.getFullPathName()).toStdString());
}

// Applies the settings in command-line order, so the last one for an index wins.
void applySettings (PluginHost& host, const std::vector<ParameterSetting>& settings)
{
    for (const auto& setting : settings)
    {
        // PluginHost::setValue silently ignores an unknown index, so a mistyped one has to be
        // caught here.
        if (setting.index < 0 || setting.index >= host.numParameters())
            throw CommandError (("parameter index " + juce::String (setting.index) + " is out of range 0 to "
                                 + juce::String (host.numParameters() - 1)).toStdString());

        host.setValue (setting.index, setting.value);
    }
}

// Takes the options by value because loadInput may change the rate in them.
int render (RenderOptions options)
{
    // The input comes first: its rate decides how the plug-in is prepared.
    const auto input = loadInput (options);
    auto host = loadPlugin (options.bundle, options.rate, options.blockSize, options.mono ? 1 : 2);
    host->setOffline (true);   // a render is a bounce: the same input and state give the same file

    // The state goes in before the settings, so --set overrides single values of a restored state.
    // The other order would let the state overwrite them.
    if (options.stateIn != juce::File())
        restoreState (*host, options.stateIn);

    applySettings (*host, options.settings);
    const auto output = kestrin::host::renderSignal (*host, input);
    juce::String error;

    if (! kestrin::host::writeWav24 (options.output, output, options.rate, error))
        throw CommandError (error.toStdString());

    // Saved after the audio has run, so the state holds the settings and whatever processing
    // changed.
    if (options.stateOut != juce::File())
        saveState (*host, options.stateOut);

    // Measured on the float samples before their conversion to 24 bits, so a peak above full scale
    // shows as a positive level. A peak of 0.5 prints as about -6.02 dBFS.
    const auto peak = kestrin::host::peakLevel (output);
    std::cout << "output: " << options.output.getFullPathName() << '\n'
              << "peak: " << juce::String (peak, 6) << " (" << juce::String (juce::Decibels::gainToDecibels (peak), 2)
              << " dBFS)\n";
    return 0;
}

// The order matters: the environment variable must be set before the plug-in is made, and the mode
// before the editor opens. An exception on the way still closes the editor through the host's
// destructor.
int showEditor (const EditorOptions& options)
{
    // A position in the plug-in's parameter list, so it has to follow any reordering of the
    // parameters there.
    constexpr int quilletModeIndex = 2;
    constexpr int settleMinimumMs = 400;    // the processor swaps the view in after 100 ms
    constexpr int settleTimeoutMs = 8000;

    // The processor reads its GUI size from here when it is made (0, 1, 2 for 0.5, 0.75, 1).
    setenv ("KESTRIN_GUI_SIZE", juce::String (options.guiSizeIndex).toRawUTF8(), 1);
    auto host = loadPlugin (options.bundle, defaultRate, defaultBlockSize, 2);

    // The mode is set either way: a new plug-in object starts in the Quillet mode.
    host->setValue (quilletModeIndex, options.quillet ? 1.0f : 0.0f);
    juce::AudioBuffer<float> silence (2, host->blockSize());
    silence.clear();
    // One silent block carries the mode change to the audio processor before the editor is
    // created.
    host->process (silence);

    if (! host->openEditor())
        throw CommandError ("the editor cannot be shown (is DISPLAY set?)");

    const auto pixels = kestrin::host::captureWhenSettled (*host->editor(), settleMinimumMs, settleTimeoutMs);
    // The captured image has its own memory and outlives the window. Closing comes before the
    // checks, so the window is gone whether or not they throw.
    host->closeEditor();

    // Even after the full timeout the last capture can be null, so this is where a failed reading
    // surfaces.
    if (! pixels.isValid())
        throw CommandError ("the editor's window cannot be read from the X display (is it on screen?)");

    if (! kestrin::host::writePng (pixels, options.screenshot))
        throw CommandError (("cannot write " + options.screenshot.getFullPathName()).toStdString());

    std::cout << "screenshot: " << options.screenshot.getFullPathName() << " (" << pixels.getWidth() << " x "
              << pixels.getHeight() << ")\n";
    return 0;
}

// Picks the command and returns its exit code. "params" with extra arguments matches no branch and
// ends at the final error, whereas the other two commands leave unknown options to their parsers.
int run (const juce::StringArray& args)
{
    if (args.size() < 2)
        throw UsageError ("missing command or bundle");

    if (args[0] == "params" && args.size() == 2)
        return listParameters (fileArgument (args[1]));

    if (args[0] == "render")
        return render (parseRenderOptions (args));

    if (args[0] == "editor")
        return showEditor (parseEditorOptions (args));

    throw UsageError (("unknown command or extra arguments: " + args.joinIntoString (" ")).toStdString());
}
}

int main (int argc, char** argv)
{
    // Runs before JUCE is initialised; keep it ahead of the line below.
    kestrin::test::prepareX11ForHosting();
    // Lives outside the try block, so hosts and windows created inside run are destroyed before
    // JUCE shuts down, also when an exception ends the command.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::StringArray args;

    // Skips the program name and reads the arguments as UTF-8, which keeps non-ASCII paths intact.
    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    // The exit code is 0 for success, 1 for a failed command and 2 for a command-line mistake, so
    // scripts can tell them apart.
    try
    {
        return run (args);
    }
    catch (const UsageError& e)
    {
        std::cerr << "kestrin-host: " << e.what() << "\n\n" << usage;
        return 2;
    }
    catch (const CommandError& e)
    {
        std::cerr << "kestrin-host: error: " << e.what() << '\n';
        return 1;
    }
}
