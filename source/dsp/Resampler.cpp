/*
 * Converts a whole buffer from one rate to another through a libresample handle. setup fixes the
 * ratio and the lengths; each process call then opens a new handle, feeds the input in chunks into
 * a separate output buffer and copies that back at the end, so a stopped call leaves data as it
 * was.
 */
#include "dsp/Resampler.h"

#include "foundation/TraceLog.h"

#include <libresample.h>

#include <algorithm>

namespace
{
constexpr int chunkLength = 65536;   // input samples per call, between stop checks
}

Resampler::~Resampler()
{
    close();
}

void Resampler::close() noexcept
{
    if (handle != nullptr)
        resample_close (handle);
    handle = nullptr;
}

bool Resampler::reopen()
{
    close();
    handle = resample_open (1, factor, factor);
    if (handle == nullptr)
        traceLog ("Resampler: the converter for factor %f cannot be opened", factor);
    return handle != nullptr;
}

bool Resampler::setup (int inRate, int outRate, int inLength, int outLength)
{
    close();
    // The lengths stay 0 until the converter is open, so process refuses to run after a failed
    // setup.
    inputLength = 0;
    outputLength = 0;

    if (inRate <= 0 || outRate <= 0 || inLength <= 0 || outLength <= 0)
    {
        traceLog ("Resampler: refused setup %d Hz -> %d Hz, %d -> %d samples", inRate, outRate, inLength, outLength);
        return false;
    }

    factor = static_cast<double> (outRate) / static_cast<double> (inRate);
    if (! reopen())
        return false;

    inputLength = inLength;
    outputLength = outLength;
    output.assign (static_cast<size_t> (outLength), 0.0f);
    return true;
}

// data has to hold the longer of the two lengths, since the output is written back over the input.
bool Resampler::process (float* data, const StopCheck& shouldStop)
{
    if (handle == nullptr || inputLength == 0)
        return false;

    // libresample has no reset: a fresh handle starts from a cleared history.
    if (! reopen())
        return false;

    std::fill (output.begin(), output.end(), 0.0f);
    int consumed = 0;
    int produced = 0;

    while (produced < outputLength)
    {
        if (shouldStop && shouldStop())
            return false;

        const int available = std::min (chunkLength, inputLength - consumed);
        // If each chunk is used in full, 100000 samples go in as 65536 with last = 0 and 34464
        // with last = 1.
        const int last = consumed + available >= inputLength ? 1 : 0;
        int used = 0;
        const int made = resample_process (handle, factor, data + consumed, available, last, &used,
                                           output.data() + produced, outputLength - produced);
        if (made < 0)
        {
            traceLog ("Resampler: conversion failed after %d samples", produced);
            break;
        }

        consumed += used;
        produced += made;
        // Without progress on either side the loop would not end; the rest of output keeps its
        // zeros.
        if (made == 0 && used == 0)
            break;
    }

    std::copy (output.begin(), output.end(), data);
    return true;
}
