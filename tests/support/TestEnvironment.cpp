/*
 * Holds one folder path for the whole process in a function-local static; useTemporaryDataRoot()
 * must run first, since the other functions read the path it picks.
 */
#include "support/TestEnvironment.h"

#include <cstdlib>
#include <unistd.h>

namespace kestrin::test
{
static juce::File& dataRoot()
{
    static juce::File root;
    return root;
}

void useTemporaryDataRoot()
{
    auto& root = dataRoot();
    const auto name = "kestrin-test-" + juce::String (getpid()) + "-" + juce::String::toHexString (juce::Random().nextInt64());
    root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
    root.createDirectory();
    // Replaces an inherited value, so a data root set in the shell has no effect, whereas the
    // store server below keeps one.
    setenv ("KESTRIN_DATA_ROOT", root.getFullPathName().toRawUTF8(), 1);

    // No test ever reaches a real store server; tests that need one start it on loopback.
    setenv ("KESTRIN_STORE_SERVER", "http://127.0.0.1:1/", 0);
}

juce::File temporaryDataRoot()
{
    return dataRoot();
}

void removePluginSettings()
{
    dataRoot().getChildFile ("Marbelle Audio Engineering/Kestrin Velmora/Kestrin Velmora.cfg").deleteFile();
}
}
