#pragma once

#include "support/TestEnvironment.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace kestrin::test
{
/** A fresh folder below this test process's own data root, removed at the end.
    The root is the process's own, so parallel test processes never share a folder. */
class TemporaryFolder
{
public:
    TemporaryFolder()
        : folder (temporaryDataRoot().getNonexistentChildFile ("folder", ""))
    {
        folder.createDirectory();
    }

    ~TemporaryFolder() { folder.deleteRecursively(); }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    juce::File operator/ (const juce::String& name) const { return folder.getChildFile (name); }
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    const juce::File& get() const noexcept { return folder; }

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

    /** Creates an empty file (and its folders) at the relative path. */
    juce::File touch (const juce::String& relativePath) const
    {
        auto file = folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        file.create();
        return file;
    }

private:
    juce::File folder;
};
}
