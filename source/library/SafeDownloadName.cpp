/*
 * Accepts a plain file name only, then checks that the resulting file's parent really is the given
 * folder.
 */
#include "library/SafeDownloadName.h"

bool isSafeDownloadName (const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;

    // 0x7f to 0x9f are DEL and the C1 control characters.
    for (auto character : name)
        if (character < 0x20 || (character >= 0x7f && character <= 0x9f) || character == '/' || character == '\\')
            return false;

    return true;
}

juce::File safeDownloadFile (const juce::File& folder, const juce::String& name)
{
    if (! isSafeDownloadName (name))
        return {};

    const auto file = folder.getChildFile (name);
    return file.getParentDirectory() == folder ? file : juce::File();
}
