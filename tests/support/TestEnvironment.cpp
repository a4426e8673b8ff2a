#include "support/TestEnvironment.h"

#include <cstdlib>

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
    root = juce::File::getSpecialLocation (juce::File::tempDirectory)
               .getNonexistentChildFile ("kestrin-test-", "", false);
    root.createDirectory();
    setenv ("KESTRIN_DATA_ROOT", root.getFullPathName().toRawUTF8(), 1);
}

juce::File temporaryDataRoot()
{
    return dataRoot();
}
}
