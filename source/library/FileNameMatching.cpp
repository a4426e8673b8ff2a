/*
 * Finds and compares files by name without regard to letter case; findFiles() walks a folder and
 * keeps what hasExtension() accepts.
 */
#include "library/FileNameMatching.h"

namespace FileNameMatching
{
bool hasExtension (const juce::File& file, const juce::StringArray& extensions)
{
    const auto extension = file.getFileExtension();
    // A file without an extension never matches, even if the list holds an empty entry.
    return extension.isNotEmpty() && extensions.contains (extension, true);
}

bool samePath (const juce::String& a, const juce::String& b)
{
    return a.equalsIgnoreCase (b);
}

juce::Array<juce::File> findFiles (const juce::File& folder, const juce::StringArray& extensions, bool recursive)
{
    juce::Array<juce::File> found;

    // Hidden files are skipped and hidden folders never entered.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, recursive, "*",
                                                            juce::File::findFiles | juce::File::ignoreHiddenFiles,
                                                            juce::File::FollowSymlinks::noCycles))
        if (hasExtension (entry.getFile(), extensions))
            found.add (entry.getFile());

    return found;
}
}
