#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>

/** The catalogue record of one cabinet or of one user impulse file. */
struct CabInfo
{
    static constexpr int headerSize = 216;

    CabInfo() = default;
    CabInfo (const CabInfo&) = default;
    CabInfo (CabInfo&&) = default;
    CabInfo& operator= (CabInfo&&) = default;

    /** Copies through the copy constructor: the framework's block assignment
        hands memcpy a null pointer when both blocks are empty. */
    CabInfo& operator= (const CabInfo& other)
    {
        if (this != &other)
            *this = CabInfo (other);

        return *this;
    }

    juce::String name;
    int sizeCode = 0;
    bool openBack = false;
    int kind = 0;                 // 0 guitar, 1 bass, 2..5 user impulse forms
    bool dataInMemory = false;
    juce::String dataFile;
    juce::MemoryBlock dataBytes;
    std::array<juce::uint8, headerSize> header {};
    juce::Image pictureF, pictureT, pictureB;
    juce::String description;
    juce::int64 date = 0;
    int height = 0;
    int heightCm = 0;
    int offsetY = 0;
    int micX = 0, micY = 0, micXBack = 0, micYBack = 0;
    juce::StringArray microphones;
    juce::StringArray categories;
    juce::String studio;
    bool onSale = false;
    juce::int64 infoDate = 0;
    juce::Image pictureC;
};

/** Copies the picture geometry (heights, offset and microphone spots) from a record that
    names these fields as a cabinet record does. */
template <typename Source>
void copyCabGeometry (CabInfo& to, const Source& from)
{
    to.height = from.height;
    to.heightCm = from.heightCm;
    to.offsetY = from.offsetY;
    to.micX = from.micX;
    to.micY = from.micY;
    to.micXBack = from.micXBack;
    to.micYBack = from.micYBack;
}
