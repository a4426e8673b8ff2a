#pragma once

#include <juce_core/juce_core.h>

/** True when a file name that came from a server may be used as the name of a
    file inside a folder: not empty, not "." or "..", no path separator and no
    control character. */
bool isSafeDownloadName (const juce::String& name);

/** The child of folder named name, or juce::File() when the name is not safe
    or the child would not lie directly inside folder. */
juce::File safeDownloadFile (const juce::File& folder, const juce::String& name);
