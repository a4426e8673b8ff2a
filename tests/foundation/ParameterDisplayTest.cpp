/*
 * Checks the conversions between a parameter's row, its step and its displayed value and text. A
 * row selects a table of doubles that several rows may share, and a step indexes it; the later
 * tests go back from value to step and forward from step to text. Expected numbers are written out
 * as literals, so a changed table entry or rounding rule shows up here as a failing row. The pan
 * functions are tested apart, because they add a side letter to the number or read one from typed
 * text.
 */
#include <gtest/gtest.h>

#include "foundation/ParameterDisplay.h"

namespace
{
// One lookup from a displayed value back to its step; a step of -1 is expected where the row has
// no table.
struct StepCase
{
    int row;
    double value;
    int step;
};

// The step is a double because fractional steps are accepted and rounded before the table is read.
struct TextCase
{
    int row;
    double step;
    const char* text;
};

struct FormatCase
{
    double value;
    int decimals;
    const char* text;
};
}

TEST (ParameterDisplay, RowsShareTheirTables)
{
    const std::pair<int, int> sameTable[] = { { 33, 41 }, { 42, 45 }, { 31, 46 }, { 67, 71 }, { 54, 57 } };

    for (const auto& [a, b] : sameTable)
    {
        // Two null pointers would compare equal below, so a missing table has to fail here first.
        ASSERT_NE (getParameterValueTable (a), nullptr) << "row " << a;
        EXPECT_EQ (getParameterValueTable (a), getParameterValueTable (b)) << "rows " << a << ", " << b;
    }

    // These rows sit beside the ranges that have tables, such as 30 before 31 and 47 after 46, or
    // lie outside them, such as -1 and 73.
    for (int row : { 0, 10, 30, 34, 47, 53, 58, 72, -1, 73 })
        EXPECT_EQ (getParameterValueTable (row), nullptr) << "row " << row;
}

TEST (ParameterDisplay, SecondFormReportsTableAndSize)
{
    const double* table = nullptr;
    // Starting at -1 proves that the call writes the size itself.
    int size = -1;

    EXPECT_TRUE (getParameterValueTable (32, table, &size));
    EXPECT_EQ (table, getParameterValueTable (32));
    EXPECT_EQ (size, 128);

    // Table and size still hold the results for row 32, so a failed lookup must reset both to null
    // and 0.
    EXPECT_FALSE (getParameterValueTable (10, table, &size));
    EXPECT_EQ (table, nullptr);
    EXPECT_EQ (size, 0);

    EXPECT_TRUE (getParameterValueTable (71, table));
}

TEST (ParameterDisplay, TableEntriesAtRunBoundaries)
{
    // The steps lie where the spacing of a table changes. Row 33 counts up by 1 from 10, giving 74
    // at step 64, then continues by 2 with 76 at step 65. Row 54 is not sorted: it falls from 0.16
    // to 0.13 between steps 3 and 4.
    const std::tuple<int, int, double> cases[] = {
        { 33, 0, 10 }, { 33, 64, 74 }, { 33, 65, 76 }, { 33, 127, 500 },
        { 42, 0, 20 }, { 42, 49, 1000 }, { 42, 127, 20000 },
        { 31, 0, 1.0 }, { 31, 37, 4.7 }, { 31, 104, 11.4 }, { 31, 105, 11.7 }, { 31, 127, 20 },
        { 32, 0, 0.1 }, { 32, 32, 3.3 }, { 32, 33, 3.6 }, { 32, 47, 10 }, { 32, 48, 11 }, { 32, 69, 32 },
        { 32, 70, 34 }, { 32, 127, 200 },
        { 71, 0, -97.61 }, { 71, 90, 0 }, { 71, 127, 12 },
        { 54, 3, 0.16 }, { 54, 4, 0.13 }, { 54, 120, 3.87 }, { 54, 121, 3.81 }, { 54, 127, 4 },
    };

    for (const auto& [row, step, value] : cases)
        EXPECT_EQ (getParameterValueTable (row)[step], value) << "row " << row << " step " << step;
}

TEST (ParameterDisplay, ArithmeticRunsHoldExactDecimals)
{
    const auto* ratio = getParameterValueTable (31);
    // Dividing gives the double nearest to the decimal, as a literal does; for k = 47, step 37
    // must equal 4.7 exactly.
    for (int k = 10; k <= 114; ++k)
        EXPECT_EQ (ratio[k - 10], k / 10.0) << "step " << k - 10;

    const auto* attack = getParameterValueTable (32);
    // A table built as multiples of 0.1 would fail here, since 3 * 0.1 and 7 * 0.1 differ from 0.3
    // and 0.7 in the last bit.
    EXPECT_EQ (attack[2], 0.3);
    EXPECT_EQ (attack[6], 0.7);
}

TEST (ParameterDisplay, Decimals)
{
    const std::pair<int, int> cases[] = { { 31, 1 }, { 32, 1 }, { 46, 1 }, { 71, 1 }, { 54, 2 }, { 57, 2 },
                                          { 33, 0 }, { 41, 0 }, { 45, 0 }, { 67, 0 }, { 0, 0 } };

    for (const auto& [row, decimals] : cases)
        EXPECT_EQ (getParameterValueDecimals (row), decimals) << "row " << row;
}

TEST (ParameterDisplay, StepForValue)
{
    // Values beyond the table's ends are clamped: -200 gives step 0 and 20 gives 127 in row 71. A
    // value between entries isn't matched to the nearest one in unsorted row 54, where 0.12 gives
    // step 3 (0.16) although step 4 holds 0.13.
    const StepCase cases[] = {
        { 42, 19000, 126 }, { 42, 18900, 125 }, { 42, 10, 0 }, { 42, 20000, 127 },
        { 71, -200, 0 }, { 71, 20, 127 }, { 71, 0, 90 }, { 71, 12, 127 },
        { 10, 5, -1 }, { 0, 0, -1 },
        { 54, 0.12, 3 }, { 54, 0.15, 5 }, { 54, 3.8, 119 }, { 54, 3.85, 122 },
        { 31, 4.7, 37 }, { 33, 77, 65 }, { 33, 78, 66 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getParameterStepForValue (c.row, c.value), c.step) << "row " << c.row << " value " << c.value;
}

TEST (ParameterDisplay, ValueText)
{
    // Steps are rounded and then clamped to 0..127: 4.6 reads step 5 and 4.4 reads step 4, while
    // 500 reads step 127. Rows 71 and 67 share a table but not their decimals, so step 45 shows as
    // -23.2 in one and -23 in the other.
    const TextCase cases[] = {
        { 46, 127, "20" }, { 46, 5, "1.5" }, { 54, 1, "0.04" }, { 33, 127, "500" },
        { 71, 45, "-23.2" }, { 71, 100, "3.7" }, { 71, 90, "0" }, { 71, 0, "-97.6" },
        { 54, 0, "0.01" }, { 54, 127, "4" }, { 32, 4.6, "0.6" }, { 32, 4.4, "0.5" },
        { 67, 45, "-23" }, { 67, 93, "1" }, { 42, 127, "20000" },
        { 10, 5, "" }, { 71, 500, "12" }, { 71, -3, "-97.6" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getParameterValueText (c.row, c.step), c.text) << "row " << c.row << " step " << c.step;
}

TEST (ParameterDisplay, FormatDisplayValue)
{
    // With no decimals a half goes to the even number (2.5 to 2, 3.5 to 4), but with decimals it
    // goes away from zero (0.25 to 0.3). A whole value loses its decimals, so 20.0 gives 20,
    // whereas 0.995 was not whole before rounding and gives 1.00. A negative value that rounds to
    // zero loses its sign.
    const FormatCase cases[] = {
        { 2.5, 0, "2" }, { 3.5, 0, "4" }, { -2.5, 0, "-2" }, { -0.3, 0, "0" }, { 12.7, 0, "13" },
        { 20.0, 1, "20" }, { -12.0, 1, "-12" }, { 0.25, 1, "0.3" }, { -0.25, 1, "-0.3" },
        { 1.2, 1, "1.2" }, { -23.15, 1, "-23.2" }, { 0.995, 2, "1.00" }, { 0.04, 2, "0.04" }, { -4.8, 1, "-4.8" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (formatDisplayValue (c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
}

TEST (ParameterDisplay, PanText)
{
    // The letter follows the sign of the unrounded value, so -0.3 gives 0L; exactly 0 gets no
    // letter.
    const std::pair<double, const char*> cases[] = { { -0.3, "0L" }, { -12.0, "12L" }, { -62.6, "63L" },
                                                     { 5.0, "5R" }, { 0.5, "0R" }, { 0.0, "0" } };

    for (const auto& [value, expected] : cases)
    {
        juce::String text;
        EXPECT_TRUE (getPanValueText (72, value, text));
        EXPECT_EQ (text, expected) << value;
    }

    // For a row that is not a pan the function returns false and must leave the caller's text
    // alone.
    juce::String untouched ("keep");
    EXPECT_FALSE (getPanValueText (11, -3.0, untouched));
    EXPECT_EQ (untouched, "keep");
}

TEST (ParameterDisplay, PanTextSign)
{
    const std::tuple<int, const char*, double> cases[] = { { 72, "12L", -12 }, { 72, "5R", 5 }, { 72, "5", 5 },
                                                           { 11, "12L", 12 } };

    for (const auto& [row, text, expected] : cases)
    {
        // The value goes in without a sign, so a negative result can come only from the L in the
        // text. Row 11 ignores the letter and keeps 12.
        double value = std::abs (expected);
        applyPanTextSign (row, text, value);
        EXPECT_EQ (value, expected) << "row " << row << " text " << text;
    }
}
