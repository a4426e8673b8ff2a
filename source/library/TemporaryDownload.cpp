/*
 * Streams a download into a hidden temporary file and counts the bytes handed over. begin() must
 * succeed before write(), which uses the stream begin() opened; finish() then closes the file and
 * checks it, and commit() replaces the target.
 */
#include "library/TemporaryDownload.h"

namespace
{
constexpr size_t blockSize = 32768;
}

TemporaryDownload::TemporaryDownload (const juce::File& target, std::function<bool (juce::int64)> acceptLength,
                                      std::function<void (double)> progressCallback)
    : temporary (target, juce::TemporaryFile::useHiddenFile), accept (std::move (acceptLength)), progress (std::move (progressCallback))
{
}

bool TemporaryDownload::begin (juce::int64 totalLength)
{
    total = totalLength;
    accepted = accept (totalLength);

    if (! accepted)
        return false;

    output = std::make_unique<juce::FileOutputStream> (temporary.getFile(), blockSize);
    openFailed = ! output->openedOk();
    return ! openFailed;
}

bool TemporaryDownload::write (const void* data, size_t size)
{
    writeFailed = ! output->write (data, size);
    written += static_cast<juce::int64> (size);

    if (total > 0)
        progress (getFraction());

    return ! writeFailed;
}

double TemporaryDownload::getFraction() const
{
    return total > 0 ? static_cast<double> (written) / static_cast<double> (total) : 0.0;
}

bool TemporaryDownload::finish()
{
    // No stream exists when begin() was not called or the length was declined.
    if (output == nullptr)
        return false;

    output->flush();
    const bool ok = output->getStatus().wasOk() && ! writeFailed;
    output.reset();
    // written also counts the bytes of a block that failed, so a short file shows up as a size
    // mismatch.
    return ok && temporary.getFile().getSize() == written;
}

bool TemporaryDownload::commit()
{
    output.reset();
    return temporary.overwriteTargetFileWithTemporary();
}
