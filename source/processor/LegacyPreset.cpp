/*
 * Turns three old binary preset formats into one byte image of fixed-size instance blocks and
 * answers queries about single settings from it. A public reader loads the file, then its byte
 * method clears the image, sets the version and copies or converts the stored values; getValue()
 * and its relatives turn the bytes into results afterwards. The version has to be set before a
 * numbered byte is touched, because it decides the byte offset and the name length. A failed read
 * leaves the image cleared, with the reason kept apart.
 */
#include "processor/LegacyPreset.h"

#include "foundation/OutsideFile.h"
#include "foundation/ParameterDisplay.h"
#include "foundation/TraceLog.h"
#include "processor/Preset.h"

#include <limits>

namespace
{
constexpr int notSet = -1;
constexpr int impulsePathLength = 1024;
constexpr int nameBytesInFile = 10;
// Legacy numbers 1 and 2 have 120 steps, so a stored 60 comes out as 0.5.
constexpr int levelZeroDb = 60;
constexpr int levelTableOffset = 95;

constexpr size_t minimumPresetSize = 50;
// Covers the 20 header bytes, the first block of 166 and the 18 bytes before the second block's
// settings; settings past the end read as 0.
constexpr size_t minimumPqzSize = 204;
constexpr size_t ksnVersion1Size = 145;
constexpr size_t ksnVersion2Size = 1617;
constexpr int ksnHeaderSize = 10;

constexpr int modeNumber = 272;
constexpr int instanceCountNumber = 3;
constexpr int powerAmpModelNumber = 11;
constexpr int reverbLevelNumber = 300;
constexpr int reverbMixNumber = 301;

/** The number each row of the parameter table reads. The stored numbers of rows 2..20 belong to
    the row one place higher, so they are read shifted: 10..15 by the power-amp rows 3..8, 302
    (miking on/off) by row 9, 273 (microphone) by row 11, 274..280 by the miking and equaliser
    rows 12..18, 281 and 282 by rows 19 and 20. Row 2 (the Quillet mode) has no legacy number,
    283 is read by no row, and row 10 (the cabinet) is read apart. */
constexpr std::array<int, numParameterRows> legacyRowNumbers {
    1, 2, notSet,
    10, 11, 12, 13, 14, 15,
    302, notSet, 273,
    274, 275, 276, 277, 278, 279, 280,
    281, 282,
    284, 285, 286, 287, 288, 289, 290, 291, 292, 293, 294, 295, 296, 297,
    307, 304, 305, 300, 301,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0
};
}

/** Reads a byte buffer front to back; anything past its end reads as 0, so no read ever leaves
    the buffer. */
class LegacyPreset::ByteReader
{
public:
    explicit ByteReader (const std::vector<std::uint8_t>& bytes) : mBytes (bytes) {}

    int byte()
    {
        // The position moves on past the end as well, so a short buffer yields zeros for all later
        // reads.
        const auto value = mPosition < mBytes.size() ? mBytes[mPosition] : 0;
        ++mPosition;
        return value;
    }

    std::int32_t int32()
    {
        std::uint32_t value = 0;

        // Lowest byte first: 0x2c 0x01 0x00 0x00 gives 300.
        for (int shift = 0; shift < 32; shift += 8)
            value |= (std::uint32_t) byte() << shift;

        return (std::int32_t) value;
    }

    void skip (size_t count) { mPosition += count; }

private:
    const std::vector<std::uint8_t>& mBytes;
    size_t mPosition = 0;
};

//==============================================================================
LegacyPreset::LegacyPreset()
{
    clear();
}

void LegacyPreset::clear()
{
    // mReadFailure is left alone here; fail() and the successful end of a reader set it.
    mEmpty = 1;
    mData.fill (notSet);
    mData[0] = 3;
    mData[1] = 8;
    mProduct = notSet;
    mVersion = notSet;
}

int LegacyPreset::legacySteps (int number)
{
    switch (number)
    {
        case 1: case 2:
            return 120;
        case 11: case 273:
            return 8;
        case 12:
            return 30;
        case 13: case 14: case 274: case 275: case 277: case 278: case 279: case 281:
        case 290: case 291: case 294: case 295: case 296: case 300: case 301:
            return 127;
        case 284: case 285: case 286: case 287: case 288:
            return 40;
        case 293: case 297:
            return 63;
        // Switches and plain numbers have one step, so dividing by it returns the stored number.
        default:
            return 1;
    }
}

int LegacyPreset::legacyRowNumber (int row)
{
    return row >= 0 && row < numParameterRows ? legacyRowNumbers[(size_t) row] : notSet;
}

//==============================================================================
int LegacyPreset::getByte (int instance, int number) const
{
    // In version 4 the mode, number 272, sits at byte 274; in version 3 it sits at byte 272.
    const auto byteInBlock = number + numberOffset();

    if (instance < 0 || instance >= maxInstances || byteInBlock < 0 || byteInBlock >= blockSize)
        return notSet;

    return mData[(size_t) (instance * blockSize + byteInBlock)];
}

float LegacyPreset::getValue (int instance, int number) const
{
    const auto stored = number >= 0 ? getByte (instance, number) : notSet;

    // A stored byte of 128 or more has turned negative in the signed image and so counts as not
    // set too.
    if (stored < 0)
        return -1.0f;

    // Neither 63 / 127 = 0.496 nor 64 / 127 = 0.504 hits the centre, so both are taken as exactly
    // 0.5.
    if (number == reverbMixNumber && (stored == 63 || stored == 64))
        return 0.5f;

    // The stored level is offset by 95, so 95 stands for a table value of 0, whose step is then
    // normalised.
    if (number == reverbLevelNumber)
        return (float) getParameterStepForValue (rowChannelVol, stored - levelTableOffset) / 127.0f;

    return (float) stored / (float) legacySteps (number);
}

float LegacyPreset::getGlobalValue (int number) const
{
    // An unset byte is not filtered out here: it gives a negative result, which callers have to
    // range-check.
    return (float) getByte (0, number) / (float) legacySteps (number);
}

void LegacyPreset::getCabinet (int instance, int& mode, juce::String& name) const
{
    mode = getByte (instance, modeNumber);
    name = readText (instance, nameNumber + numberOffset(), nameLength());
}

bool LegacyPreset::getImpulsePath (int instance, juce::String& path) const
{
    // Below version 2 no path is read, so the answer is an empty path and false.
    path = mVersion >= 2 ? readText (instance, impulsePathByte, impulsePathLength) : juce::String();
    return path.isNotEmpty();
}

juce::String LegacyPreset::readText (int instance, int firstByte, int maxLength) const
{
    if (instance < 0 || instance >= maxInstances)
        return {};

    const auto* block = mData.data() + instance * blockSize;
    // The path would run to byte 1334, past the 1322 bytes of a block, so it is cut there and
    // cannot run into the next instance.
    const auto end = juce::jmin (blockSize, firstByte + maxLength);
    juce::String text;

    // The cast back to unsigned keeps bytes above 127 as code points 128 to 255. A byte left at -1
    // would read as a character too, which is why readPresetBytes() and readPqzInstance() zero the
    // text areas first.
    for (int i = firstByte; i < end && block[i] != 0; ++i)
        text += juce::String::charToString ((juce::juce_wchar) (std::uint8_t) block[i]);

    return text;
}

//==============================================================================
void LegacyPreset::setImageByte (int index, int value)
{
    // Only the low eight bits are kept, so 300 is stored as 44; an index outside the image is
    // dropped.
    if (index >= 0 && index < imageSize)
        mData[(size_t) index] = (std::int8_t) (std::uint8_t) (value & 0xff);
}

void LegacyPreset::setNumber (int instance, int number, int value)
{
    const auto byteInBlock = number + numberOffset();

    if (instance >= 0 && instance < maxInstances && byteInBlock >= 0 && byteInBlock < blockSize)
        setImageByte (instance * blockSize + byteInBlock, value);
}

void LegacyPreset::setNumberRange (int instance, int first, int last, int value)
{
    for (int number = first; number <= last; ++number)
        setNumber (instance, number, value);
}

void LegacyPreset::copyToImage (ByteReader& reader, int firstIndex, int count)
{
    for (int i = 0; i < count; ++i)
        setImageByte (firstIndex + i, reader.byte());
}

void LegacyPreset::clearText (int instance, int firstByte, int count)
{
    const auto end = juce::jmin (blockSize, firstByte + count);

    for (int i = firstByte; i < end; ++i)
        setImageByte (instance * blockSize + i, 0);
}

//==============================================================================
bool LegacyPreset::fail (ReadFailure failure)
{
    // Drops whatever was half read, together with product and version, so isEmpty() holds after a
    // failure.
    clear();
    mReadFailure = failure;
    return false;
}

bool LegacyPreset::readFile (const juce::String& path, BytesReader readBytes)
{
    // A juce::File expects a full path, so a relative one is refused before the object is built.
    if (! juce::File::isAbsolutePath (path))
        return fail (ReadFailure::unreadable);

    juce::MemoryBlock content;

    if (! readOutsideFile (juce::File (path), content, "Preset", Preset::maxFileBytes))
        return fail (ReadFailure::unreadable);

    const auto* first = static_cast<const std::uint8_t*> (content.getData());
    const std::vector<std::uint8_t> bytes (first, first + content.getSize());

    return (this->*readBytes) (bytes);
}

bool LegacyPreset::readPresetFile (const juce::String& path)
{
    return readFile (path, &LegacyPreset::readPresetBytes);
}

bool LegacyPreset::readPqzFile (const juce::String& path)
{
    return readFile (path, &LegacyPreset::readPqzBytes);
}

bool LegacyPreset::readKsnFile (const juce::String& path)
{
    return readFile (path, &LegacyPreset::readKsnBytes);
}

//==============================================================================
void LegacyPreset::storeConverted (int instance, IntTarget target, int value)
{
    switch (target.conversion)
    {
        case Conversion::ignored:
            break;
        case Conversion::plain:
            setNumber (instance, target.number, value);
            break;
        case Conversion::inverted:
            setNumber (instance, target.number, value == 0 ? 1 : 0);
            break;
        case Conversion::microphone:
            // A renumbering result below 0 becomes 0, since a negative byte would mean not set.
            setNumber (instance, target.number, juce::jmax (0, renumberOldMicrophone (value)));
            break;
        case Conversion::split:
            // One old number becomes a switch and a choice: 0 gives 0 and 0, 1 gives 1 and 0, 3
            // gives 1 and 2.
            setNumber (instance, target.number, value >= 1 ? 1 : value);
            setNumber (instance, target.number + 1, value >= 1 ? value - 1 : 0);
            break;
    }
}

void LegacyPreset::storeInts (ByteReader& reader, int instance, const IntTarget* targets, size_t count)
{
    // An ignored target still takes its four bytes, which keeps the following targets in step with
    // the file.
    for (size_t i = 0; i < count; ++i)
        storeConverted (instance, targets[i], reader.int32());
}

void LegacyPreset::setSingleInstanceHeader (int product)
{
    mProduct = product;
    // Comes before the setNumber() calls: version 4 switches on the two-byte offset they write
    // with.
    mVersion = 4;
    mData[0] = (std::int8_t) (std::uint8_t) (product & 0xff);
    mData[1] = 4;
    setNumber (0, 1, levelZeroDb);
    setNumber (0, 2, levelZeroDb);
    setNumber (0, instanceCountNumber, 2);
    setNumber (0, 4, 0);
}

bool LegacyPreset::readPresetBytes (const std::vector<std::uint8_t>& bytes)
{
    using C = Conversion;
    // The order is that of the integers in the file, not of the legacy numbers. With the name the
    // layout takes 10 + 34 * 4 = 146 bytes; a shorter file that passes the size check gives 0 for
    // the rest.
    static constexpr IntTarget targets[] = {
        { 0, C::ignored }, { 0, C::ignored }, { 272, C::plain }, { 273, C::microphone },
        { 274, C::plain }, { 275, C::plain }, { 276, C::inverted }, { 278, C::plain },
        { 279, C::plain }, { 0, C::ignored }, { 290, C::plain }, { 291, C::plain },
        { 293, C::plain }, { 294, C::plain }, { 295, C::plain }, { 296, C::plain },
        { 297, C::plain }, { 298, C::plain }, { 302, C::inverted }, { 303, C::inverted },
        { 299, C::plain }, { 300, C::plain }, { 304, C::plain }, { 277, C::plain },
        { 282, C::split }, { 289, C::inverted }, { 292, C::inverted }, { 284, C::plain },
        { 285, C::plain }, { 286, C::plain }, { 287, C::plain }, { 288, C::plain },
        { 280, C::inverted }, { 281, C::plain }
    };

    clear();

    if (bytes.size() < minimumPresetSize)
        return fail (ReadFailure::unreadable);

    setSingleInstanceHeader (1);
    const auto nameByte = nameNumber + numberOffset();
    ByteReader reader (bytes);

    clearText (0, nameByte, nameLength());
    clearText (0, impulsePathByte, impulsePathLength);
    copyToImage (reader, nameByte, nameBytesInFile);
    storeInts (reader, 0, targets, std::size (targets));
    // Replaces the 304 just read from the file, so this has to follow storeInts().
    setNumberRange (0, 304, 306, 0);
    setNumber (0, 307, 1);
    setNumber (0, reverbMixNumber, 63);

    clearText (1, nameByte, nameLength());
    // The second block's settings are unset, so they load as row defaults. The 63 for number 301
    // has to come after this range, which covers that number.
    setNumberRange (1, modeNumber, 306, notSet);
    setNumber (1, 307, 0);
    setNumber (1, reverbMixNumber, 63);
    clearText (1, impulsePathByte, impulsePathLength);

    mEmpty = 0;
    mReadFailure = ReadFailure::none;
    return true;
}

void LegacyPreset::readPqzInstance (ByteReader& reader, int instance)
{
    using C = Conversion;
    static constexpr IntTarget targets[] = {
        { 272, C::plain }, { 273, C::microphone }, { 274, C::plain }, { 275, C::plain },
        { 276, C::inverted }, { 277, C::plain }, { 278, C::plain }, { 279, C::plain },
        { 282, C::split }, { 284, C::plain }, { 285, C::plain }, { 286, C::plain },
        { 287, C::plain }, { 288, C::plain }, { 289, C::inverted }, { 290, C::plain },
        { 291, C::plain }, { 292, C::inverted }, { 293, C::plain }, { 294, C::plain },
        { 295, C::plain }, { 296, C::plain }, { 297, C::plain }, { 299, C::plain },
        { 300, C::plain }, { 301, C::plain }, { 302, C::inverted }, { 303, C::inverted },
        { 304, C::plain }, { 10, C::inverted }, { 11, C::plain }, { 12, C::plain },
        { 13, C::plain }, { 14, C::plain }, { 15, C::plain }, { 280, C::inverted },
        { 281, C::plain }
    };

    // An index into the whole image, unlike the in-block byte that clearText() takes.
    const auto nameByte = instance * blockSize + nameNumber + numberOffset();
    clearText (instance, nameNumber + numberOffset(), nameLength());
    copyToImage (reader, nameByte, nameBytesInFile);
    reader.skip (2 * sizeof (std::int32_t));

    setNumber (instance, 305, 0);
    setNumber (instance, 306, 0);
    setNumber (instance, 307, 1);
    clearText (instance, impulsePathByte, impulsePathLength);
    storeInts (reader, instance, targets, std::size (targets));
}

bool LegacyPreset::readPqzBytes (const std::vector<std::uint8_t>& bytes)
{
    clear();

    if (bytes.size() < minimumPqzSize)
        return fail (ReadFailure::unreadable);

    ByteReader reader (bytes);
    const auto product = reader.int32();
    reader.skip (2 * sizeof (std::int32_t));
    const auto numberZero = reader.int32();
    reader.skip (sizeof (std::int32_t));

    setSingleInstanceHeader (product);
    // Number 0 lies at byte 2 in version 4, so the product in byte 0 stays intact.
    setNumber (0, 0, numberZero);

    for (int instance = 0; instance < 2; ++instance)
        readPqzInstance (reader, instance);

    mEmpty = 0;
    mReadFailure = ReadFailure::none;
    return true;
}

//==============================================================================
void LegacyPreset::convertPowerAmpModel()
{
    const auto stored = getByte (0, powerAmpModelNumber);

    for (const auto& model : powerAmpModels)
    {
        // A stored partner number is replaced by the matching id. The first match ends the search,
        // so the new id is not converted a second time; a number without a match stays as it is.
        if (model.partnerId == stored)
        {
            setNumber (0, powerAmpModelNumber, model.id);
            return;
        }
    }
}

void LegacyPreset::readKsnVersion1Block (ByteReader& reader, int instance)
{
    const auto start = instance * blockSize;
    // Version 1 has no offset, so byte and number are the same: bytes 10 to 15 take the power-amp
    // numbers, 16 to 47 the name, and the settings start at 272.
    setImageByte (start, reader.byte());
    copyToImage (reader, start + 10, 6);
    copyToImage (reader, start + nameNumber, 32);
    copyToImage (reader, start + modeNumber, blockSize - modeNumber);
}

void LegacyPreset::readKsnVersion1 (const std::vector<std::uint8_t>& bytes)
{
    ByteReader reader (bytes);
    reader.skip (2);
    readKsnVersion1Block (reader, 0);
    // The two global levels are taken from numbers 299 and 300 of the first block, so that block
    // has to be read before.
    setNumber (0, 1, getByte (0, 299));
    setNumber (0, 2, getByte (0, reverbLevelNumber));
    readKsnVersion1Block (reader, 1);
}

void LegacyPreset::readKsnVersion2 (const std::vector<std::uint8_t>& bytes)
{
    ByteReader reader (bytes);
    reader.skip (2);
    setImageByte (0, reader.byte());
    copyToImage (reader, 10, 1605);
}

bool LegacyPreset::readKsnVersion3 (const std::vector<std::uint8_t>& bytes)
{
    ByteReader reader (bytes);
    copyToImage (reader, 0, ksnHeaderSize);
    const auto count = getByte (0, instanceCountNumber);

    if (count < 0)
    {
        traceLog ("LegacyPreset : negative instance count %d refused", count);
        return false;
    }

    // The ten header bytes are part of block 0, hence the subtraction: two instances copy 2 * 1322
    // - 10 = 2634 more bytes. A count of 0 gives -10 and copies nothing, and a count above the
    // maximum is cut to it.
    copyToImage (reader, ksnHeaderSize, juce::jmin (count, maxInstances) * blockSize - ksnHeaderSize);
    return true;
}

bool LegacyPreset::readKsnBytes (const std::vector<std::uint8_t>& bytes)
{
    clear();

    if (bytes.size() < 2)
        return fail (ReadFailure::unreadable);

    mProduct = bytes[0];
    mVersion = bytes[1];
    // Versions 1 and 2 have a fixed length; version 3 only needs its header, and blocks cut short
    // read as 0.
    const auto sizeFits = mVersion == 1 ? bytes.size() == ksnVersion1Size
                        : mVersion == 2 ? bytes.size() == ksnVersion2Size
                                        : bytes.size() >= (size_t) ksnHeaderSize;

    // Tested before the size, so a file of another version is reported as unsupported and not as
    // unreadable, whatever its length.
    if (mVersion < 1 || mVersion > 3)
        return fail (ReadFailure::unsupported);

    if (! sizeFits)
        return fail (ReadFailure::unreadable);

    if (mVersion == 1)
        readKsnVersion1 (bytes);
    else if (mVersion == 2)
        readKsnVersion2 (bytes);
    else if (! readKsnVersion3 (bytes))
        return fail (ReadFailure::unreadable);

    if (mVersion < 3)
        convertPowerAmpModel();

    mEmpty = 0;
    mReadFailure = ReadFailure::none;
    return true;
}
