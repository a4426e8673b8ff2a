/*
 * Compares the parameter, power amp and name tables with values written out by hand here, so that
 * an unintended edit of a table fails a test. Selected rows are checked field by field, while
 * loops over whole tables check relations: a row's index against its position, a normalised
 * default against default, minimum and range, and the pairing of power amp models. The tests only
 * read the tables and share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "foundation/DefinitionTables.h"

namespace
{
struct RowCase
{
    int row;
    const char* name;
    int kind;
    float normalisedDefault;
    double defaultValue, minimum, maximum, range, step;
    const char* unit;
    const char* identifier;
    int steps;
};

// Range and steps are stored rather than derived, so each row lists them. Row 0 is regular: (0 +
// 12) / 24 = 0.5 and 24 / 0.2 = 120 steps. Rows 10 and 11 have a range one above maximum -
// minimum, and row 64 has 127 steps over a range of 44.
const RowCase rowCases[] = {
    { 0, "InVolume", 2, 0.5f, 0, -12, 12, 24, 0.2, "dB", "KSN_GLOBAL_LEVEL_IN", 120 },
    { 2, "Quillet Mode", 2, 1.0f, 1, 0, 1, 1, 1, "", "KSN_MODE_JEU", 1 },
    { 10, "Miking Cabinet", 2, 0.0f, 1, 0, 999, 1000, 0.001, "index", "", 1 },
    { 11, "Miking Microphone", 2, 0.625f, 5, 0, 7, 8, 1, "index", "KSN_MIC", 8 },
    { 19, "EQ Mode", 1, 0.0f, 0, 0, 1, 1, 1, "", "KSN_EQ_MODE", 3 },
    { 30, "Comp Threshold", 1, 0.8095238f, -12, -63, 0, 63, 1, "dB", "KSN_COMP_THRESHOLD", 63 },
    { 31, "Comp Ratio", 1, 0.03937008f, 5, 0, 127, 127, 1, ":1", "KSN_COMP_RATIO", 127 },
    { 46, "EQ Freq 5", 1, 0.3937008f, 50, 0, 127, 127, 1, "kHz", "KSN_EQ_FREQ5", 127 },
    { 59, "Quillet guitar bass", 0, 0.0f, 0, 0, 1, 1, 1, "bool", "KSN_QUILLET_GUITARBASS", 1 },
    { 64, "Quillet Harmonics", 0, 0.0f, 0, 0, 44, 44, 1, "", "KSN_QUILLET_HARMONICS", 127 },
    { 67, "Quillet Level", 0, 0.7086614f, 90, -95, 0, 95, 1, "dB", "KSN_QUILLET_LEVEL", 127 },
    { 71, "Channel Vol", 2, 0.7086614f, 90, 0, 127, 127, 1, "dB", "KSN_LEVEL_OUT_L", 127 },
    { 72, "Channel Pan", 2, 0.0f, -63, -63, 63, 126, 1, "", "KSN_LEVEL_OUT_R_BAL", 127 },
};
}

TEST (DefinitionTables, SelectedRowsHoldEveryFieldAsTabled)
{
    for (const auto& c : rowCases)
    {
        // The expectations below do not name the row, so the trace adds it to their failure
        // messages.
        SCOPED_TRACE (c.row);
        const auto& info = parameterInfos[(size_t) c.row];
        const auto& id = parameterIds[(size_t) c.row];

        EXPECT_EQ (info.name, c.name);
        EXPECT_EQ (info.kind, c.kind);
        // Allows a few units in the last place, so the rounded decimals listed above are enough.
        EXPECT_FLOAT_EQ (info.normalisedDefault, c.normalisedDefault);
        EXPECT_DOUBLE_EQ (info.defaultValue, c.defaultValue);
        EXPECT_DOUBLE_EQ (info.minimum, c.minimum);
        EXPECT_DOUBLE_EQ (info.maximum, c.maximum);
        EXPECT_DOUBLE_EQ (info.range, c.range);
        EXPECT_DOUBLE_EQ (info.step, c.step);
        EXPECT_EQ (info.unit, c.unit);
        EXPECT_EQ (id.identifier, c.identifier);
        EXPECT_EQ (id.steps, c.steps);
    }
}

TEST (DefinitionTables, RowNumbersMatchPositions)
{
    for (int row = 0; row < numParameterRows; ++row)
    {
        // Both tables are addressed by position, so a row inserted in only one of them would pair
        // parameters with the wrong identifiers.
        EXPECT_EQ (parameterInfos[(size_t) row].index, row);
        EXPECT_EQ (parameterIds[(size_t) row].index, row);
    }
}

TEST (DefinitionTables, FractionDefaultsAreTheNearestFloats)
{
    // Whole numbers this small are exact as floats, so each quotient is the float nearest to its
    // fraction. The comparison has no tolerance: a table value typed with too few digits fails.
    const std::pair<int, float> cases[] = { { 11, 5.0f / 8.0f }, { 30, 51.0f / 63.0f }, { 41, 40.0f / 127.0f },
                                            { 54, 45.0f / 127.0f }, { 67, 90.0f / 127.0f }, { 71, 90.0f / 127.0f } };

    for (const auto& [row, expected] : cases)
        EXPECT_EQ (parameterInfos[(size_t) row].normalisedDefault, expected) << "row " << row;
}

TEST (DefinitionTables, NormalisedDefaultFollowsDefaultExceptRows10And67)
{
    for (const auto& info : parameterInfos)
    {
        SCOPED_TRACE (info.index);
        // Row 11 gives (5 - 0) / 8 = 0.625, as stored. Row 10 would give 1 / 1000 but holds 0, and
        // row 67 gives (90 + 95) / 95 = 1.95, which lies outside 0 to 1.
        const auto formula = (info.defaultValue - info.minimum) / info.range;

        if (info.index == rowMikingCabinet)
            EXPECT_EQ (info.normalisedDefault, 0.0f);
        else if (info.index == rowQuilletLevel)
            EXPECT_GT (formula, 1.0);
        else
            EXPECT_NEAR (info.normalisedDefault, formula, 1.0e-6);
    }
}

TEST (DefinitionTables, QuilletLevelDefaultReadsAboutMinus27Point7Db)
{
    const auto& info = parameterInfos[rowQuilletLevel];
    // The level comes from the normalised value, not from the default of 90: -95 + 0.7086614 * 95
    // = -27.68.
    const auto db = info.minimum + info.normalisedDefault * (info.maximum - info.minimum);
    EXPECT_NEAR (db, -27.68, 0.01);
}

TEST (DefinitionTables, ChannelPanSpansFullLeftToFullRight)
{
    const auto& info = parameterInfos[rowChannelPan];
    EXPECT_DOUBLE_EQ (info.minimum + 0.0 * (info.maximum - info.minimum), -63.0);
    EXPECT_DOUBLE_EQ (info.minimum + 1.0 * (info.maximum - info.minimum), 63.0);
}

TEST (DefinitionTables, IrregularIdentifiers)
{
    const std::pair<int, const char*> cases[] = {
        { 21, "KSN_EQ_F0" }, { 22, "KSN_EQ_F1" }, { 23, "KSN_EQ_F2" }, { 24, "KSN_EQ_F3" }, { 25, "KSN_EQ_F4" },
        { 41, "KSN_LOWCUT_FREQ" }, { 47, "KSN_LOWCUT_BYPASS" }, { 71, "KSN_LEVEL_OUT_L" }, { 72, "KSN_LEVEL_OUT_R_BAL" },
    };

    for (const auto& [row, identifier] : cases)
        EXPECT_EQ (parameterIds[(size_t) row].identifier, identifier) << "row " << row;
}

TEST (DefinitionTables, PowerAmpModelsPairUpAndHoldTheirValues)
{
    for (const auto& model : powerAmpModels)
    {
        // The exclusive or flips the lowest bit, so neighbours pair up: 4 ^ 1 = 5 and 5 ^ 1 = 4.
        // The next line follows the partner id back to the model it came from.
        EXPECT_EQ (model.partnerId, model.id ^ 1);
        EXPECT_EQ (powerAmpModels[(size_t) model.partnerId].partnerId, model.id);
    }

    const auto& pp6l6 = powerAmpModels[4];
    EXPECT_EQ (pp6l6.name, "PP 6L6");
    EXPECT_EQ (pp6l6.valuesA[0], 0.7f);
    EXPECT_EQ (pp6l6.valuesA[5], 0.3f);
    EXPECT_EQ (pp6l6.valuesB[3], 1.76f);
    EXPECT_EQ (pp6l6.valuesB[5], 4.5f);

    const auto& seKt88 = powerAmpModels[3];
    EXPECT_EQ (seKt88.name, "SE KT88");
    EXPECT_EQ (seKt88.toneType, 4);
    EXPECT_EQ (seKt88.valuesB[2], 0.75f);

    EXPECT_EQ (powerAmpModels[1].valuesA[0], 0.95f);
    EXPECT_EQ (powerAmpModels[1].valuesB[3], 1.41f);
    EXPECT_EQ (powerAmpModels[6].toneType, 2);
    EXPECT_EQ (powerAmpModels[7].valuesB[5], 3.5f);
}

TEST (DefinitionTables, NameTables)
{
    // Spaces are part of the names and must match; they do not pad to one width, as "4x6 " and
    // "1x6" show.
    const std::pair<int, const char*> sizes[] = { { 0, "2x10" }, { 8, "ERR " }, { 10, "MIX " }, { 11, "4x6 " },
                                                  { 15, "1x6" }, { 24, "10x10" }, { 29, " -- " } };
    for (const auto& [code, text] : sizes)
        EXPECT_EQ (cabSizeNames[(size_t) code], text) << "size code " << code;

    EXPECT_EQ (roomNames[0], "Studio A");
    EXPECT_EQ (roomNames[7], "Cathedral");
    EXPECT_EQ (roomNames[8], "Custom");
    EXPECT_EQ (cabLocationNames[1], "Exchange");
    EXPECT_EQ (cabTypeNames[2], "User");
}

TEST (DefinitionTables, FileNames)
{
    EXPECT_STREQ (logFileName, "VlmLogFile.txt");
    EXPECT_STREQ (cabinetDataExtension, ".vlm");
    EXPECT_STREQ (pluginCabinetsFolderName, "Vlm Cabinets");
    EXPECT_STREQ (sharedCabinetsFolderName, "Cabinets");
    EXPECT_STREQ (cabinetDescriptionExtension, ".mbcab");
    EXPECT_STREQ (noValueText, " -- ");
}
