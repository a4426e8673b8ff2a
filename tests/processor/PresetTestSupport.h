/*
 * Gives a test its own directory on disk for the files it needs. The constructor picks an unused
 * name and creates the directory, the write overloads fill it with text or raw bytes and hand back
 * the file, and the destructor removes it with its contents.
 */
#pragma once

#include "support/TestEnvironment.h"

#include <juce_core/juce_core.h>

namespace kestrin::test
{
/** A fresh folder below the temporary data root, deleted with the object. */
class PresetTestFolder
{
public:
    PresetTestFolder()
        : mFolder (temporaryDataRoot().getNonexistentChildFile ("presets", ""))
    {
        /* getNonexistentChildFile just finds a free name, so the directory still has to be
           created. */
        mFolder.createDirectory();
    }

    ~PresetTestFolder() { mFolder.deleteRecursively(); }

    juce::File file (const juce::String& name) const { return mFolder.getChildFile (name); }
    const juce::File& folder() const { return mFolder; }

    juce::File write (const juce::String& name, const juce::String& text) const
    {
        const auto target = file (name);
        target.replaceWithText (text);
        return target;
    }

    juce::File write (const juce::String& name, const std::vector<std::uint8_t>& bytes) const
    {
        const auto target = file (name);
        target.replaceWithData (bytes.data(), bytes.size());
        return target;
    }

private:
    juce::File mFolder;
};
}
