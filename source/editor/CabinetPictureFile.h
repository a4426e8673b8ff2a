#pragma once

#include <juce_graphics/juce_graphics.h>

/** A cabinet picture file of the cabinet folder: the cabinet's name followed by one
    letter ("F", "B", "T" or "C"), no extension, PNG data. */
struct CabinetPictureFile
{
    /** Whether a regular file of that name is there. Names with path separators or ".."
        are never looked up. */
    bool found = false;
    /** The decoded picture; null when the file is missing or is not a whole, intact PNG. */
    juce::Image image;
};

/** True for an existing regular file (not a folder, pipe, device or symbolic link), which
    can be opened without blocking. */
bool isRegularFile (const juce::File& file);

CabinetPictureFile readCabinetPictureFile (const juce::File& folder, const juce::String& cabinetName, char letter);

/** True for bytes that hold a PNG signature and a chain of chunks, each with a correct
    CRC, ending in IEND: the only PNG data handed to the framework's decoder, whose error
    path crashes on truncated or corrupt files. */
bool isIntactPng (const void* data, size_t size);
