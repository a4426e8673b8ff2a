/*
 * Lets a few Quillet macro rows govern the many simulation rows of a line. On entry,
 * enterQuilletMode derives each line's macros from its present simulation settings and then forces
 * other rows to fixed values; afterwards applyQuilletMacro spreads a macro change over the rows it
 * governs. Channel Vol is recalculated from Quillet Level so that power amp and contour changes
 * are offset. Host values and the applied values in mAudioParameters can differ in this mode, so
 * leaving it copies the applied ones back to the host.
 */
#include "processor/KestrinProcess.h"

#include "foundation/ParameterDisplay.h"

#include <cmath>
#include <iterator>

namespace
{
constexpr int quilletLines = 2;

constexpr int rowMikingDistance = 12;
constexpr int rowMikingCenter = 13;
constexpr int rowMikingOverload = 16;
constexpr int rowEqGain1 = 21;
constexpr int rowEqGain5 = 25;
constexpr int rowExcHighGain = 27;
constexpr int rowExcLowGain = 28;
constexpr int rowCompThreshold = 30;
constexpr int rowRevDryWet = 40;

constexpr int rowQuilletGuitarBass = 59;
constexpr int rowQuilletPowerAmp = 60;
constexpr int rowQuilletDistance = 61;
constexpr int rowQuilletTone = 62;
constexpr int rowQuilletContour = 63;
constexpr int rowQuilletHarmonics = 64;
constexpr int rowQuilletDestroy = 65;
constexpr int rowQuilletCompression = 66;

// The boundary between the two overload ranges: entry reads an overload above 25/127 as Destroy
// on, and applyQuilletOverload starts its Destroy range at this value.
constexpr float lowestOverload = 25.0f / 127.0f;
constexpr float maxMakeUp = 36.0f / 63.0f;
constexpr float harmonicsLowShare = 0.67f;
constexpr float makeUpPerCompression = 0.67f;

/** A room index from this value on is the custom room. */
constexpr float customRoom = 8.0f / 9.0f;

// The row is counted within one line; applyRows passes the line separately, so one table serves
// both lines.
struct RowValue
{
    int row;
    float value;
};

/** The simulation settings that the Quillet mode always uses. */
constexpr RowValue fixedQuilletSettings[] = {
    { rowMikingOnOff, 1.0f }, { rowChannelSolo, 0.0f }, { 6, 1.0f }, { 7, 1.0f }, { rowPwAmpCharacter, 1.0f },
    { rowMikingFrontBack, 0.0f }, { 15, 0.0f }, { rowMikingDryWet, 1.0f }, { rowEqOnOff, 1.0f }, { 41, 0.0f },
    { 20, 0.5f }, { 22, 0.5f }, { 23, 0.5f }, { 24, 0.5f }, { 48, 1.0f }, { 52, 1.0f }, { 47, 0.0f },
    { 49, 0.0f }, { 50, 0.0f }, { 51, 0.0f }, { rowExcOnOff, 1.0f }
};

// Kept apart from the first list because enterQuilletMode sets the compressor switch between the
// two.
constexpr RowValue fixedQuilletSettingsAfterCompressor[] = {
    { rowCompRelease, 107.0f / 127.0f }, { rowRevOnOff, 1.0f }
};

int roundToStep (float normalised)
{
    // A value of 0.5 gives 63.5, which the default rounding mode takes to the even 64; the limit
    // then keeps the index inside the table.
    return juce::jlimit (0, parameterValueTableSize - 1, (int) std::nearbyint (normalised * 127.0f));
}

int rounded (float value)
{
    return (int) std::nearbyint (value);
}

float onOff (bool on)
{
    return on ? 1.0f : 0.0f;
}

/** The level in dB of a normalised Channel Vol or Quillet Level value. */
double levelAt (float normalised)
{
    return getParameterValueTable (rowChannelVol)[roundToStep (normalised)];
}

/** The normalised Channel Vol value of the level step nearest to a level in dB. */
float normalisedLevel (double db)
{
    return (float) getParameterStepForValue (rowChannelVol, db) / 127.0f;
}

/** The level correction that the power-amp and contour macros bring. */
double macroLevelOffset (float powerAmp, float contour)
{
    // With power amp 0.5 and contour 0.75 this gives 3 + 2 + 1.5 = 6.5 dB. The extra 2 dB appear
    // as soon as the power amp leaves 0, and a contour of 0.5 adds nothing.
    return 6.0 * powerAmp + (powerAmp != 0.0f ? 2.0 : 0.0) + 6.0 * (contour - 0.5);
}

/** The Quillet Level that keeps a line as loud as its simulation settings made it. */
float levelFromSimulation (KestrinProcess& processor, int base)
{
    auto value = [&processor, base] (int row) { return processor.getParameter (base + row); };
    const auto level = levelAt (value (rowChannelVol))
                     + macroLevelOffset (value (rowQuilletPowerAmp), value (rowQuilletContour))
                     + (value (rowQuilletDestroy) == 1.0f ? 1.0 : 0.0)
                     + 3.0 * value (rowQuilletHarmonics);
    return normalisedLevel (level);
}

void applyRows (KestrinProcess& processor, int line, const RowValue* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        processor.applyInstanceParameter (line, rows[i].row, rows[i].value);
}

/** Threshold, ratio and attack that a compression amount stands for. */
void applyCompressorShape (KestrinProcess& processor, int line, float compression)
{
    // More compression lowers the threshold, raises the ratio and shortens the attack value. From
    // 0 to 1 the threshold row goes from 42/63 to 7/63, the ratio from 10/127 to 127/127 and the
    // attack from 57/127 to 37/127.
    processor.applyInstanceParameter (line, rowCompThreshold, (42.0f - 35.0f * compression) / 63.0f);
    processor.applyInstanceParameter (line, rowCompRatio, (117.0f * compression + 10.0f) / 127.0f);
    processor.applyInstanceParameter (line, rowCompAttack, (20.0f * (1.0f - compression) + 37.0f) / 127.0f);
}

/** The power-amp model and equaliser mode for a guitar or a bass cabinet. */
void applyCabinetKind (KestrinProcess& processor, int line, bool guitar)
{
    processor.applyInstanceParameter (line, rowPwAmpModel, guitar ? 0.625f : 0.5f);
    processor.applyInstanceParameter (line, rowEqMode, guitar ? 0.0f : 0.5f);
}
}

//==============================================================================
void KestrinProcess::setQuilletMode (bool quillet, bool force)
{
    // With force set, the conversion runs again even if the mode is already the requested one.
    if (isQuilletMode() == quillet && ! force)
        return;

    setParameter (rowQuilletMode, quillet ? 1.0f : 0.0f);
    applyQuilletMode (quillet);
    requestViewSwitch();
    // The settings file records isQuilletMode(), so the save has to follow the mode change.
    saveConfigFile();
}

void KestrinProcess::applyQuilletMode (bool quillet)
{
    if (quillet)
    {
        setNumInstances (quilletLines, false);

        for (int line = 0; line < quilletLines; ++line)
            enterQuilletMode (line);

        return;
    }

    // Only rows of kind 1 are copied, so the host then shows the values the simulation was really
    // using. Without this it would keep the values from before the macros changed them.
    for (int line = 0; line < quilletLines; ++line)
        for (int row = numGlobalRows; row < numParameterRows; ++row)
            if (parameterInfos[(size_t) row].kind == 1)
                storeHostValue (numLineRows * line + row, mAudioParameters[(size_t) line][(size_t) row].load());
}

void KestrinProcess::enterQuilletMode (int line)
{
    const int base = numLineRows * line;
    auto value = [this, base] (int row) { return getParameter (base + row); };
    auto setRow = [this, line, base] (int row, float x)
    {
        storeHostValue (base + row, x);
        applyInstanceParameter (line, row, x);
    };

    // The cabinet type becomes the Guitar/Bass value further down, so a line of type 2 is first
    // given cabinet row value 0.
    if (getLineCabinetType (line) == 2)
        applyInstanceParameter (line, rowMikingCabinet, 0.0f);

    // A provisional level; it is replaced below, once the macros it depends on are known.
    storeHostValue (base + rowQuilletLevel, value (rowChannelVol));

    // A switched-off power amp becomes macro value 0, which applyQuilletMacro turns back into the
    // switch being off.
    setRow (rowQuilletPowerAmp, value (rowPwAmpOnOff) == 0.0f ? 0.0f : value (rowPwAmpVolume));

    const auto distance = value (rowMikingDistance);
    const auto tone = 1.0f - value (rowMikingCenter);
    setRow (rowQuilletDistance, distance);
    setRow (rowQuilletTone, tone);
    setRow (rowRevDryWet, distance);

    // An equaliser that was off gives the neutral 0.5, for which macroLevelOffset adds no contour
    // correction. Otherwise gain 5 decides, and gain 1 is made to follow it.
    const auto contour = value (rowEqOnOff) == 0.0f ? 0.5f : value (rowEqGain5);
    setRow (rowQuilletContour, contour);
    applyInstanceParameter (line, rowEqGain1, contour);
    applyInstanceParameter (line, rowEqGain5, contour);

    const auto harmonics = value (rowExcOnOff) == 0.0f ? 0.0f : value (rowExcHighGain);
    setRow (rowQuilletHarmonics, harmonics);
    applyInstanceParameter (line, rowExcHighGain, harmonics);
    applyInstanceParameter (line, rowExcLowGain, harmonics * harmonicsLowShare);

    setParameter (base + rowQuilletDestroy, onOff (value (rowMikingOverload) > lowestOverload));

    // A threshold of 0.5 gives 51/63 - 0.5, about 0.31; thresholds of 51/63 or more give no
    // compression.
    const auto compression = value (rowCompOnOff) == 0.0f ? 0.0f
                                                           : juce::jmax (0.0f, 51.0f / 63.0f - value (rowCompThreshold));
    // Recorded before the row is set, so that an applyQuilletMakeUp call with this same value
    // finds no change and leaves the make-up gain alone.
    mPreviousCompression[(size_t) line] = compression;
    setRow (rowQuilletCompression, compression);
    applyCompressorShape (*this, line, compression);

    if (value (rowCompMakeUp) * 63.0f > 36.0f)
        setRow (rowCompMakeUp, maxMakeUp);

    // This must follow the power-amp, contour, harmonics and Destroy rows, because
    // levelFromSimulation reads all four.
    setRow (rowQuilletLevel, levelFromSimulation (*this, base));

    // These lists switch the equaliser and exciter on, so they come after the steps above that
    // test whether those were off.
    applyRows (*this, line, fixedQuilletSettings, std::size (fixedQuilletSettings));
    applyInstanceParameter (line, rowCompOnOff, onOff (value (rowQuilletCompression) != 0.0f));
    applyRows (*this, line, fixedQuilletSettingsAfterCompressor, std::size (fixedQuilletSettingsAfterCompressor));

    if (value (rowRevRoom) >= customRoom)
        storeHostValue (base + rowRevRoom, 0.0f);

    storeHostValue (base + rowQuilletGuitarBass, (float) getLineCabinetType (line));
    applyCabinetKind (*this, line, value (rowQuilletGuitarBass) == 0.0f);
}

//==============================================================================
void KestrinProcess::applyQuilletMacro (int line, int row, float value)
{
    switch (row)
    {
        case rowQuilletGuitarBass:
            // Values up to 0.5 round to 0 and mean guitar.
            applyCabinetKind (*this, line, rounded (value) == 0);
            break;
        case rowQuilletPowerAmp:
            applyInstanceParameter (line, rowPwAmpOnOff, onOff (value != 0.0f));
            applyInstanceParameter (line, rowPwAmpVolume, value);
            applyQuilletLevel (line);
            break;
        case rowQuilletDistance:
            // Microphone distance and reverb mix move together, and the reverb is switched on so
            // that its mix can take effect.
            applyInstanceParameter (line, rowMikingDistance, value);
            applyInstanceParameter (line, rowRevOnOff, 1.0f);
            applyInstanceParameter (line, rowRevDryWet, value);
            break;
        case rowQuilletTone:
            applyInstanceParameter (line, rowMikingCenter, 1.0f - value);
            break;
        case rowQuilletContour:
            applyInstanceParameter (line, rowEqGain1, value);
            applyInstanceParameter (line, rowEqGain5, value);
            applyQuilletLevel (line);
            break;
        case rowQuilletHarmonics:
            applyInstanceParameter (line, rowExcOnOff, 1.0f);
            applyInstanceParameter (line, rowExcHighGain, value);
            applyInstanceParameter (line, rowExcLowGain, value * harmonicsLowShare);
            applyQuilletOverload (line, getHostValue (rowQuilletDestroy), getHostValue (rowQuilletHarmonics));
            break;
        case rowQuilletDestroy:
            applyQuilletOverload (line, value, getHostValue (rowQuilletHarmonics));
            break;
        case rowQuilletCompression:
            applyInstanceParameter (line, rowCompOnOff, onOff (value != 0.0f));
            applyCompressorShape (*this, line, value);
            applyQuilletMakeUp (line, value);
            break;
        case rowQuilletLevel:
            applyQuilletLevel (line);
            break;
        default:
            break;
    }
}

void KestrinProcess::applyQuilletOverload (int line, float destroy, float harmonics)
{
    // With harmonics at 0.5, Destroy on gives 51/127 + 25/127 = 76/127, and Destroy off gives
    // 12.5/127. The on range ends at exactly 1.0.
    const auto overload = rounded (destroy) == 1 ? harmonics * 102.0f / 127.0f + lowestOverload
                                                         : harmonics * lowestOverload;
    applyInstanceParameter (line, rowMikingOverload, overload);
}

void KestrinProcess::applyQuilletMakeUp (int line, float compression)
{
    if (line >= quilletLines)
        return;

    auto& previous = mPreviousCompression[(size_t) line];

    // While restoring, only the reference is updated; otherwise a restored compression would shift
    // the make-up gain as if the user had turned the macro.
    if (isRestoring())
    {
        previous = compression;
        return;
    }

    const auto change = compression - previous;

    // Changes below about 0.057 are skipped without updating the reference, so small moves add up.
    // Two moves of 0.03 give 1.05 and then 2.1, and the second raises the make-up by 0.06 * 0.67,
    // about 0.04.
    if (std::abs (change) * 35.0f < 2.0f)
        return;

    const auto makeUp = change * makeUpPerCompression + mAudioParameters[(size_t) line][rowCompMakeUp].load();
    applyParameter (numLineRows * line + rowCompMakeUp, juce::jlimit (0.0f, maxMakeUp, makeUp));
    previous = compression;
}

void KestrinProcess::applyQuilletLevel (int line)
{
    const int base = numLineRows * line;
    const auto offset = macroLevelOffset (getHostValue (base + rowQuilletPowerAmp), getHostValue (base + rowQuilletContour));
    // The offset is subtracted here and added in levelFromSimulation, so a higher power amp or
    // contour lowers Channel Vol. With an offset of 6.5 dB, a Quillet Level of -10 dB asks for the
    // step nearest -16.5 dB.
    const auto level = levelAt (getHostValue (base + rowQuilletLevel)) - offset;
    setParameter (base + rowChannelVol, normalisedLevel (level));
}
