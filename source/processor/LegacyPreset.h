#pragma once

#include <juce_core/juce_core.h>

#include "foundation/DefinitionTables.h"

#include <array>
#include <cstdint>
#include <vector>

/** A preset of an earlier generation (".preset", ".pqz" and binary ".ksn" files) as a byte image:
    20 instance blocks in which every setting sits at a fixed legacy number. A stored byte below 0
    means "not set". Numbers sit at byte n of a block in format versions up to 3 and at byte n + 2
    from version 4 on (those blocks start with two header bytes). */
class LegacyPreset
{
public:
    static constexpr int blockSize = 1322;
    static constexpr int imageSize = blockSize * maxInstances + 10;
    static constexpr int nameNumber = 16;
    static constexpr int impulsePathByte = 310;

    LegacyPreset();

    /** Empty again: every data byte not set, the header bytes 3 and 8, product and version -1. */
    void clear();

    /** Each reader clears the record and fills it from a file (or from its bytes); true on
        success. After a failure getReadFailure() tells whether it is to be reported. */
    bool readPresetFile (const juce::String& path);
    bool readPqzFile (const juce::String& path);
    bool readKsnFile (const juce::String& path);
    bool readPresetBytes (const std::vector<std::uint8_t>& bytes);
    bool readPqzBytes (const std::vector<std::uint8_t>& bytes);
    bool readKsnBytes (const std::vector<std::uint8_t>& bytes);
    enum class ReadFailure { none, unreadable, unsupported };
    ReadFailure getReadFailure() const noexcept { return mReadFailure; }

    /** The setting of a legacy number in an instance's block, normalised by its step count;
        -1 when not set or when the number lies outside the block. */
    float getValue (int instance, int number) const;
    /** The raw byte of a number in block 0 divided by its step count. */
    float getGlobalValue (int number) const;
    /** The simulation mode (0 cabinet, 1 user impulse) and the cabinet name of an instance. */
    void getCabinet (int instance, int& mode, juce::String& name) const;
    /** The user impulse path of an instance; true when it is not empty. */
    bool getImpulsePath (int instance, juce::String& path) const;

    bool isEmpty() const noexcept { return mEmpty != 0; }
    int getProduct() const noexcept { return mProduct; }
    int getVersion() const noexcept { return mVersion; }

    /** The stored byte of a number in an instance's block; -1 outside the block. */
    int getByte (int instance, int number) const;

    /** Steps of a legacy number's scale. */
    static int legacySteps (int number);
    /** The legacy number that a row of the parameter table reads; -1 for none. */
    static int legacyRowNumber (int row);

private:
    enum class Conversion { plain, ignored, inverted, microphone, split };
    struct IntTarget { int number; Conversion conversion; };
    class ByteReader;

    using BytesReader = bool (LegacyPreset::*) (const std::vector<std::uint8_t>&);
    bool readFile (const juce::String& path, BytesReader readBytes);
    bool fail (ReadFailure failure);
    void readKsnVersion1 (const std::vector<std::uint8_t>& bytes);
    void readKsnVersion2 (const std::vector<std::uint8_t>& bytes);
    bool readKsnVersion3 (const std::vector<std::uint8_t>& bytes);
    void readKsnVersion1Block (ByteReader& reader, int instance);
    void readPqzInstance (ByteReader& reader, int instance);
    void storeInts (ByteReader& reader, int instance, const IntTarget* targets, size_t count);
    void storeConverted (int instance, IntTarget target, int value);
    void convertPowerAmpModel();
    void setSingleInstanceHeader (int product);

    int numberOffset() const noexcept { return mVersion >= 4 ? 2 : 0; }
    int nameLength() const noexcept { return mVersion >= 2 ? 256 : 32; }
    void setNumber (int instance, int number, int value);
    void setImageByte (int index, int value);
    void setNumberRange (int instance, int first, int last, int value);
    void copyToImage (ByteReader& reader, int firstIndex, int count);
    void clearText (int instance, int firstByte, int count);
    juce::String readText (int instance, int firstByte, int maxLength) const;

    std::array<std::int8_t, imageSize> mData {};
    std::uint8_t mEmpty = 1;
    int mProduct = -1;
    int mVersion = -1;
    ReadFailure mReadFailure = ReadFailure::none;
};
