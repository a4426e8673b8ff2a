/*
 * Declares the constant tables that describe the parameters, the power amp models and the cabinet
 * and room names, together with their sizes and the numbers of the rows that code uses by name.
 * The size constants are part of the array types, so adding a row to a table means raising its
 * constant too.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** One row of the parameter table. */
struct ParameterInfo
{
    int index;
    juce::String name;
    int kind;                 // 2: both modes, 1: simulation mode only, 0: Quillet mode only
    float normalisedDefault;
    double defaultValue;
    double minimum;
    double maximum;
    double range;
    double step;
    juce::String unit;
};

/** Preset identifier of one row of the parameter table. */
struct ParameterIdInfo
{
    int index;
    juce::String identifier;
    int steps;
};

struct PowerAmpModel
{
    int id;
    int partnerId;
    juce::String name;
    float valuesA[6];
    int toneType;
    float valuesB[6];
};

// The global rows and the line rows add up to this: 3 + 70 = 73. Only the line rows are repeated
// per instance in numHostParameters.
constexpr int numParameterRows = 73;
constexpr int numGlobalRows = 3;
constexpr int numLineRows = 70;
constexpr int maxInstances = 20;
constexpr int numHostParameters = numGlobalRows + numLineRows * maxInstances;   // 1403
constexpr int numPowerAmpModels = 8;
constexpr int numCabSizeNames = 30;
constexpr int numRoomNames = 9;

/** Row numbers of the parameter table that code refers to by name. */
enum ParameterRow
{
    // The values are indexes, so a row inserted in the table shifts every later number here. Some
    // rows have no name, such as 6 and 7; the highest, 72, equals numParameterRows - 1.
    rowInVolume = 0,
    rowOutVolume = 1,
    rowQuilletMode = 2,
    rowPwAmpOnOff = 3,
    rowPwAmpModel = 4,
    rowPwAmpVolume = 5,
    rowPwAmpCharacter = 8,
    rowMikingOnOff = 9,
    rowMikingCabinet = 10,
    rowMikingMicrophone = 11,
    rowMikingFrontBack = 14,
    rowMikingDryWet = 17,
    rowEqOnOff = 18,
    rowEqMode = 19,
    rowExcOnOff = 26,
    rowCompOnOff = 29,
    rowCompRatio = 31,
    rowCompAttack = 32,
    rowCompRelease = 33,
    rowCompMakeUp = 34,
    rowRevOnOff = 35,
    rowRevRoom = 36,
    rowEqFreq0 = 41,
    rowEqBandOn0 = 47,
    rowEqLowType = 53,
    rowEqHighType = 58,
    rowQuilletLevel = 67,
    rowChannelOnOff = 68,
    rowChannelMute = 69,
    rowChannelSolo = 70,
    rowChannelVol = 71,
    rowChannelPan = 72
};

// Tables holding juce::String are filled by constructors at start-up, so the initialiser of a
// static object in another source file cannot rely on them.
extern const std::array<ParameterInfo, numParameterRows> parameterInfos;
extern const std::array<ParameterIdInfo, numParameterRows> parameterIds;
extern const std::array<PowerAmpModel, numPowerAmpModels> powerAmpModels;
extern const std::array<juce::String, numCabSizeNames> cabSizeNames;
extern const std::array<juce::String, numRoomNames> roomNames;
extern const std::array<juce::String, 2> cabLocationNames;
extern const std::array<juce::String, 3> cabTypeNames;

extern const char* const logFileName;
extern const char* const cabinetDataExtension;
extern const char* const pluginCabinetsFolderName;
extern const char* const sharedCabinetsFolderName;
extern const char* const cabinetDescriptionExtension;

/** The largest cabinet data file and cabinet package read (a data file is about 1.1 MB). */
constexpr juce::int64 maxCabinetDataFileBytes = 16 << 20;
// The shift is done in int before widening: 256 << 20 is 268435456 and fits, but 2048 << 20 would
// not.
constexpr juce::int64 maxCabinetPackageBytes = 256 << 20;
extern const char* const noValueText;
