/*
 * Gives a fuzzing process a private data folder and a running JUCE message manager. The folder's
 * name holds the process id, so runs side by side stay apart, and initialiseFuzzEnvironment()
 * makes it before the shared folders are computed. Inputs are then written below it.
 */
#include "fuzz/FuzzEnvironment.h"

#include "foundation/SharedGlobals.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

namespace juce
{
// The Linux message loop's single-step dispatch.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace kestrin::fuzz
{
namespace
{
juce::File& dataRoot()
{
    static juce::File root;
    return root;
}

// Never deleted: a fuzzer leaves its run by ending the process.
juce::ScopedJuceInitialiser_GUI* framework = nullptr;

void removeDataRoot()
{
    dataRoot().deleteRecursively();
}
}

void useTemporaryDataRoot()
{
    // Notices would open windows that nobody closes.
    unsetenv ("DISPLAY");

    auto& root = dataRoot();
    root = juce::File::getSpecialLocation (juce::File::tempDirectory)
               .getChildFile ("kestrin-fuzz-" + juce::String (getpid()));
    root.createDirectory();
    setenv ("KESTRIN_DATA_ROOT", root.getFullPathName().toRawUTF8(), 1);
    // Registered after dataRoot() has built its static File, so the handler runs before that File
    // is destroyed.
    std::atexit (removeDataRoot);
}

void initialiseFuzzEnvironment()
{
    useTemporaryDataRoot();
    computeSharedFolders();
    framework = new juce::ScopedJuceInitialiser_GUI();
}

juce::File fuzzDataRoot()
{
    return dataRoot();
}

juce::File writeInputFile (const juce::String& name, const void* data, size_t size)
{
    const auto file = dataRoot().getChildFile (name);
    file.deleteFile();
    file.replaceWithData (data, size);
    return file;
}

void dispatchPendingMessages()
{
    // With true the call returns false on an empty queue instead of waiting.
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
}
