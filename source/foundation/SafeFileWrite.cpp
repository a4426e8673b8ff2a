/*
 * Writes new content to a temporary file and moves it over the target only after the stream
 * reported no failure and the size matches.
 */
#include "foundation/SafeFileWrite.h"

bool replaceFileContent (const juce::File& target, const void* data, size_t size)
{
    juce::TemporaryFile temporary (target);
    const auto& written = temporary.getFile();

    {
        // The inner scope closes the stream before the size is read and the file moved.
        juce::FileOutputStream out (written);

        if (! out.openedOk() || ! out.write (data, size))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return written.getSize() == static_cast<juce::int64> (size) && temporary.overwriteTargetFileWithTemporary();
}

bool replaceFileContent (const juce::File& target, const juce::String& text)
{
    return replaceFileContent (target, text.toRawUTF8(), text.getNumBytesAsUTF8());
}
