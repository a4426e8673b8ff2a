/*
 * Builds the catalogue record of a built-in cabinet from its compiled-in description.
 * makeFactoryCabInfo() looks the name up and fills the record's fields, while makeHeader() packs
 * the same model, studio and microphone data into a fixed-layout byte block.
 */
#include "library/FactoryCabInfo.h"

#include "dsp/BuiltInCabinets.h"
#include "library/CabInfoFile.h"

#include <algorithm>
#include <cstring>

namespace
{
void writeText (std::array<juce::uint8, CabInfo::headerSize>& header, int offset, int length, const char* text)
{
    // Longer text is cut at the field length and no terminator is written. Shorter text ends in
    // zeros only because makeHeader() starts from a zeroed block.
    const auto count = std::min (std::strlen (text), static_cast<size_t> (length));
    std::memcpy (header.data() + offset, text, count);
}

std::array<juce::uint8, CabInfo::headerSize> makeHeader (const BuiltInCabinet& cabinet)
{
    using namespace factory_header;
    std::array<juce::uint8, CabInfo::headerSize> header {};
    writeText (header, modelOffset, modelLength, cabinet.model);
    writeText (header, studioOffset, studioLength, factoryStudioName);

    for (int m = 0; m < static_cast<int> (cabinet.physics.microphones.size()); ++m)
    {
        const auto& microphone = cabinet.physics.microphones[static_cast<size_t> (m)];
        // Codes count from 1. The third microphone (m = 2) puts code 3 at offset 67, its type at
        // 77 and its name at 107 to 118. Eight type bytes fit before the names begin at 83.
        header[static_cast<size_t> (microphoneCodeOffset + m)] = static_cast<juce::uint8> (m + 1);
        header[static_cast<size_t> (microphoneTypeOffset + m)] = static_cast<juce::uint8> (microphone.pictureType);
        writeText (header, microphoneNameOffset + m * microphoneNameLength, microphoneNameLength, microphone.name);
    }
    return header;
}
} // namespace

CabInfo makeFactoryCabInfo (const juce::String& name)
{
    CabInfo record;
    record.name = name;

    const auto* cabinet = findBuiltInCabinet (name);
    if (cabinet == nullptr)
        return record;

    record.sizeCode = cabinet->sizeCode;
    record.openBack = false;
    record.kind = 0;
    record.header = makeHeader (*cabinet);
    record.description = cabinet->description;
    record.date = cabInfoDateToMillis (cabinet->date);
    record.infoDate = record.date;
    copyCabGeometry (record, *cabinet);
    record.studio = factoryStudioName;
    for (const auto& microphone : cabinet->physics.microphones)
        record.microphones.add (microphone.name);
    record.categories.add ("Guitar");
    return record;
}
