#pragma once

#include "library/CabInfo.h"

/** Header block offsets of the built-in cabinets' texts and microphone bytes. */
namespace factory_header
{
constexpr int modelOffset = 0;
constexpr int modelLength = 32;
constexpr int studioOffset = 32;
constexpr int studioLength = 32;
constexpr int microphoneCodeOffset = 65;
constexpr int microphoneTypeOffset = 75;
constexpr int microphoneNameOffset = 83;
constexpr int microphoneNameLength = 12;
} // namespace factory_header

/** Studio text of the built-in cabinets. */
constexpr const char* factoryStudioName = "Marbelle Live Room";

/** The catalogue record of the built-in cabinet of that name (guitar, closed back,
    header block, texts, date and geometry; no pictures); a default record with
    only the name for any other name. */
CabInfo makeFactoryCabInfo (const juce::String& name);
