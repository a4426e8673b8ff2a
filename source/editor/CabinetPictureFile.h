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

CabinetPictureFile readCabinetPictureFile (const juce::File& folder, const juce::String& cabinetName, char letter);
