#pragma once

#include <juce_core/juce_core.h>

/** File-name comparisons that ignore letter case on every platform, as the
    cabinet folders and user impulse folders are matched. */
namespace FileNameMatching
{
/** True when the file's extension (with its dot) equals one of extensions, ignoring case. */
bool hasExtension (const juce::File& file, const juce::StringArray& extensions);

/** True when both paths name the same file, ignoring case. */
bool samePath (const juce::String& a, const juce::String& b);

/** The non-hidden files directly in folder (or, when recursive, below it, hidden
    folders left out) whose extension is one of extensions, ignoring case. A recursive search never
    follows a folder link back into a folder it has already entered. */
juce::Array<juce::File> findFiles (const juce::File& folder, const juce::StringArray& extensions, bool recursive);
}
