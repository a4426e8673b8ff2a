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
    setenv ("KESTRIN_DATA_ROOT", root.getFullPathName().toRawUTF8(), 1);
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
