#pragma once

#include "library/HttpFetcher.h"

#include <functional>
#include <memory>

/** Receives a download into a temporary file beside its target. The target
    is only replaced by commit(), so a failed or partial download never
    touches it; the temporary file is removed unless committed. */
class TemporaryDownload : public HttpFetcher::Receiver
{
public:
    /** accept sees the announced length first and may decline the body;
        progress gets the fraction received after each block when the length is known. */
    TemporaryDownload (const juce::File& target, std::function<bool (juce::int64)> accept, std::function<void (double)> progress);

    bool begin (juce::int64 totalLength) override;
    bool write (const void* data, size_t size) override;

    bool wasAccepted() const { return accepted; }
    bool couldNotOpen() const { return openFailed; }

    /** Received bytes divided by the announced length; 0 when the length is unknown. */
    double getFraction() const;

    /** Closes the temporary file; false when not every byte reached it. */
    bool finish();

    const juce::File& getFile() const { return temporary.getFile(); }

    /** Moves the temporary file, after finish(), over the target. */
    bool commit();

private:
    juce::TemporaryFile temporary;
    std::function<bool (juce::int64)> accept;
    std::function<void (double)> progress;
    std::unique_ptr<juce::FileOutputStream> output;
    juce::int64 total = -1;
    juce::int64 written = 0;
    bool accepted = false;
    bool openFailed = false;
    bool writeFailed = false;
};
