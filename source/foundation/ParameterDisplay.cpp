/*
 * Turns parameter steps and values into displayed text, and values back into steps.
 * getParameterValueTable maps a row to one of six constant tables of 128 entries, some of them
 * shared by several rows; the step search and the step text go through it, so a row it does not
 * know has no curve in either. Decimals are chosen per row, not per table, and formatDisplayValue
 * does the final rounding. Pan has no table and is handled by its own pair of functions.
 */
#include "foundation/ParameterDisplay.h"

#include "foundation/DefinitionTables.h"
#include "foundation/TraceLog.h"

#include <cmath>
#include <initializer_list>

namespace
{
using ValueTable = std::array<double, parameterValueTableSize>;

/** Fills a value table from arithmetic runs and literal lists, in order. */
class TableBuilder
{
public:
    /** Appends first / divisor .. last / divisor, one apart in the numerator, so that each
        entry is the double nearest its exact decimal. */
    TableBuilder& run (int first, int last, double divisor)
    {
        // Both ends are included: run (10, 114, 10.0) appends 105 entries, 1.0 to 11.4.
        for (int k = first; k <= last; ++k)
            append (k / divisor);
        return *this;
    }

    TableBuilder& list (std::initializer_list<double> values)
    {
        for (auto v : values)
            append (v);
        return *this;
    }

    ValueTable build() const
    {
        // A table with too few entries would keep zeros at its end, which this catches in debug
        // builds.
        jassert (count == parameterValueTableSize);
        return table;
    }

private:
    void append (double v)
    {
        jassert (count < parameterValueTableSize);
        // jassert does nothing in release builds, so the bound is tested again to keep an overlong
        // table from writing past the array.
        if (count < parameterValueTableSize)
            table[(size_t) count++] = v;
    }

    ValueTable table {};
    int count = 0;
};

// Comp Release (ms), EQ Freq 0 (Hz)
const ValueTable releaseTable = TableBuilder()
    .run (10, 74, 1.0)
    .list ({ 76, 79, 82, 85, 89, 92, 96, 99, 103, 107, 111, 115, 120, 124, 128, 132, 137, 142, 147,
             152, 157, 162, 168, 173, 179, 184, 190, 196, 202, 209, 215, 222, 228, 235, 242, 249, 256,
             264, 271, 279, 287, 295, 303, 311, 320, 328, 337, 346, 355, 364, 374, 383, 393, 403, 413,
             423, 434, 444, 455, 466, 477, 489, 500 })
    .build();

// EQ Freq 1..4 (Hz)
const ValueTable frequencyTable = TableBuilder()
    .list ({ 20, 26, 34, 42, 50, 57, 65, 75, 84, 94, 103, 114, 125, 137, 148, 160, 173, 185, 200, 215,
             230, 245, 260, 275, 290, 310, 330, 350, 370, 390, 410, 430, 450, 475, 500, 530, 555, 580,
             610, 640, 670, 700, 735, 765, 800, 835, 870, 910, 950, 1000, 1040, 1080, 1130, 1180, 1220,
             1270, 1320, 1380, 1430, 1500, 1560, 1620, 1690, 1750, 1830, 1920, 2000, 2090, 2180, 2260,
             2350, 2450, 2530, 2640, 2720, 2830, 2950, 3080, 3200, 3300, 3420, 3550, 3700, 3850, 4000,
             4150, 4300, 4500, 4650, 4800, 5000, 5200, 5450, 5650, 5850, 6050, 6300, 6550, 6800, 7050,
             7300, 7600, 7850, 8150, 8450, 8800, 9150, 9450, 9800, 10150, 10600, 11000, 11450, 11800,
             12250, 12650, 13150, 13750, 14250, 14750, 15300, 15850, 16400, 17000, 17800, 18500, 19300,
             20000 })
    .build();

// Comp Ratio (:1), EQ Freq 5 (kHz)
const ValueTable ratioTable = TableBuilder()
    .run (10, 114, 10.0)
    .list ({ 11.7, 12, 12.4, 12.7, 13, 13.3, 13.7, 14, 14.4, 14.7, 15.1, 15.5, 15.9, 16.2, 16.6, 17,
             17.4, 17.8, 18.3, 18.7, 19.1, 19.6, 20 })
    .build();

// Comp Attack (ms)
const ValueTable attackTable = TableBuilder()
    .run (1, 33, 10.0)
    .list ({ 3.6, 3.9, 4.3, 4.7, 5, 5.5, 5.9, 6.3, 6.8, 7.3, 7.9, 8.4, 9, 9.6, 10 })
    .run (11, 32, 1.0)
    .list ({ 34, 35, 37, 38, 40, 41, 43, 45, 46, 48, 50, 52, 54, 56, 58, 60, 62, 64, 67, 69, 71, 74,
             76, 79, 81, 84, 86, 89, 92, 95, 98, 101, 104, 107, 110, 113, 116, 120, 123, 126, 130, 134,
             137, 141, 145, 149, 152, 156, 160, 165, 169, 173, 177, 182, 186, 191, 195, 200 })
    .build();

// Quillet Level, Channel Vol (dB); 0 dB at step 90
const ValueTable levelTable = TableBuilder()
    .list ({ -97.61, -92.65, -88.28, -84.37, -80.83, -77.6, -74.62, -71.87, -69.31, -66.91, -64.66,
             -62.54, -60.53, -58.63, -56.82, -55.09, -53.44, -51.86, -50.34, -48.88, -47.48, -46.13,
             -44.83, -43.57, -42.35, -41.17, -40.03, -38.92, -37.85, -36.8, -35.78, -34.79, -33.83,
             -32.89, -31.97, -31.08, -30.2, -29.35, -28.52, -27.7, -26.9, -26.12, -25.35, -24.6, -23.87,
             -23.15, -22.44, -21.75, -21.06, -20.4, -19.74, -19.09, -18.46, -17.83, -17.22, -16.62,
             -16.02, -15.44, -14.86, -14.29, -13.74, -13.19, -12.64, -12.11, -11.58, -11.06, -10.55,
             -10.05, -9.55, -9.06, -8.57, -8.09, -7.62, -7.15, -6.69, -6.23, -5.78, -5.34, -4.9, -4.47,
             -4.04, -3.61, -3.19, -2.78, -2.37, -1.96, -1.56, -1.16, -0.77, -0.38, 0, 0.38, 0.76, 1.13,
             1.5, 1.87, 2.23, 2.59, 2.95, 3.3, 3.65, 3.99, 4.33, 4.67, 5.01, 5.34, 5.67, 6, 6.32, 6.65,
             6.96, 7.28, 7.59, 7.9, 8.21, 8.52, 8.82, 9.12, 9.42, 9.72, 10.01, 10.3, 10.59, 10.88, 11.16,
             11.44, 11.72, 12 })
    .build();

// EQ Q 1..4; steps 3 and 120 are out of order and kept as they are
const ValueTable qTable = TableBuilder()
    .list ({ 0.01, 0.04, 0.07, 0.16, 0.13, 0.16, 0.19, 0.22, 0.26, 0.29, 0.32, 0.35, 0.38, 0.41, 0.44,
             0.48, 0.51, 0.54, 0.57, 0.6, 0.63, 0.66, 0.7, 0.73, 0.76, 0.79, 0.82, 0.85, 0.88, 0.92,
             0.95, 0.98, 1.01, 1.04, 1.07, 1.1, 1.14, 1.17, 1.2, 1.23, 1.26, 1.29, 1.32, 1.36, 1.39,
             1.42, 1.45, 1.48, 1.51, 1.54, 1.58, 1.61, 1.64, 1.67, 1.7, 1.73, 1.76, 1.8, 1.84, 1.86,
             1.89, 1.92, 1.95, 1.98, 2.02, 2.05, 2.08, 2.11, 2.14, 2.17, 2.2, 2.24, 2.27, 2.3, 2.33,
             2.36, 2.39, 2.42, 2.46, 2.49, 2.52, 2.55, 2.58, 2.61, 2.64, 2.68, 2.71, 2.74, 2.77, 2.8,
             2.83, 2.86, 2.9, 2.93, 2.96, 2.99, 3.02, 3.05, 3.08, 3.12, 3.15, 3.18, 3.21, 3.24, 3.27,
             3.3, 3.34, 3.37, 3.4, 3.43, 3.46, 3.49, 3.52, 3.56, 3.59, 3.62, 3.65, 3.68, 3.71, 3.74,
             3.87, 3.81, 3.84, 3.87, 3.9, 3.93, 3.96, 4 })
    .build();

constexpr int lastStep = parameterValueTableSize - 1;

// value must already be whole, as the cast cuts off any fraction. Going through an integer also
// drops the sign of a negative zero: -0.38 rounded to -0 reads 0.
juce::String wholeNumberText (double value)
{
    return juce::String ((juce::int64) value);
}
}

const double* getParameterValueTable (int row)
{
    // The pointers refer to file-level constants, so callers must not free them; the valid indices
    // are 0..127.
    switch (row)
    {
        case rowCompRelease:
        case rowEqFreq0:
            return releaseTable.data();
        case rowEqFreq0 + 1:
        case rowEqFreq0 + 2:
        case rowEqFreq0 + 3:
        case rowEqFreq0 + 4:
            return frequencyTable.data();
        case rowCompRatio:
        // This frequency row is in kHz and shares the ratio numbers, 1 to 20, while the four rows
        // before it are in Hz.
        case rowEqFreq0 + 5:
            return ratioTable.data();
        case rowCompAttack:
            return attackTable.data();
        case rowQuilletLevel:
        case rowChannelVol:
            return levelTable.data();
        case rowEqLowType + 1:
        case rowEqLowType + 2:
        case rowEqLowType + 3:
        case rowEqLowType + 4:
            return qTable.data();
        default:
            return nullptr;
    }
}

bool getParameterValueTable (int row, const double*& table, int* size)
{
    // The one-argument overload does the lookup, so both forms agree on which rows have a curve.
    table = getParameterValueTable (row);

    if (size != nullptr)
        *size = table != nullptr ? parameterValueTableSize : 0;

    return table != nullptr;
}

int getParameterValueDecimals (int row)
{
    // Rows that share a table can show it differently: step 91 of the level table, 0.38, reads 0.4
    // for rowChannelVol but 0 for rowQuilletLevel.
    switch (row)
    {
        case rowCompRatio:
        case rowCompAttack:
        case rowEqFreq0 + 5:
        case rowChannelVol:
            return 1;
        case rowEqLowType + 1:
        case rowEqLowType + 2:
        case rowEqLowType + 3:
        case rowEqLowType + 4:
            return 2;
        default:
            return 0;
    }
}

int getParameterStepForValue (int row, double value)
{
    const auto* t = getParameterValueTable (row);

    if (t == nullptr)
        return -1;

    // Values outside the curve go to its end steps, as no bracketing pair would hold them. A NaN
    // fails both tests, matches no pair and ends as step 0.
    if (value < t[0])
        return 0;

    if (value >= t[lastStep])
        return lastStep;

    // The tables are not strictly ascending everywhere, so every bracketing pair is looked at
    // and the last one decides.
    int step = 0;

    // In the Q table 0.16 stands at steps 3 and 5: the pair 2, 3 sets step 3, then the pair 4, 5
    // sets step 5, which the pair 5, 6 keeps. The strict comparison sends a tie down: 75 in the
    // release table, midway between 74 and 76, gives step 64, the entry 74.
    for (int i = 0; i < lastStep; ++i)
        if (t[i] <= value && value <= t[i + 1])
            step = (value - t[i] > t[i + 1] - value) ? i + 1 : i;

    return step;
}

juce::String getParameterValueText (int row, double step)
{
    const auto* t = getParameterValueTable (row);

    if (t == nullptr)
    {
        traceLog (2, "getParameterValueText: row %d has no value table", row);
        return {};
    }

    // Adding 0.5 before the cast rounds to the nearest step, halves up, so 63.5 reads step 64; the
    // clamp then holds the index inside the table.
    const auto index = juce::jlimit (0, lastStep, (int) (step + 0.5));
    return formatDisplayValue (t[index], getParameterValueDecimals (row));
}

bool getPanValueText (int row, double value, juce::String& text)
{
    if (row != rowChannelPan)
        return false;

    // The side letter replaces the minus sign, so the magnitude is what gets rounded: -12.4 gives
    // 12L and 12.4 gives 12R.
    if (value < 0.0)
        text = wholeNumberText (std::rint (-value)) + "L";
    else if (value > 0.0)
        text = wholeNumberText (std::rint (value)) + "R";
    else
        text = "0";

    return true;
}

void applyPanTextSign (int row, const juce::String& text, double& value)
{
    // value is expected to be the number in front of the letter: 12L arrives as 12 and leaves as
    // -12. The test is case-sensitive, and without a final L the value stays as it is.
    if (row == rowChannelPan && text.endsWith ("L"))
        value = -value;
}

juce::String formatDisplayValue (double value, int decimals)
{
    // NaN and infinity have no integer form, and casting them to int64 further down would be
    // undefined.
    if (! std::isfinite (value))
        return juce::String (value);

    // rint follows the current rounding mode, by default halves to even: 2.5 gives 2 and 3.5 gives
    // 4.
    if (decimals <= 0)
        return wholeNumberText (std::rint (value));

    // A whole number skips the fraction even when decimals are asked for: 12.0 with one decimal
    // reads 12.
    if (value == std::floor (value))
        return wholeNumberText (value);

    juce::int64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;

    // The number is scaled and rounded as a whole so that a carry reaches the integer part: 9.96
    // with one decimal becomes 100 and reads 10.0. The padding keeps leading zeros of the
    // fraction: 1.04 with two decimals becomes 104, whose remainder 4 must read 04, or the text
    // would be 1.4.
    const auto digits = (juce::int64) (std::abs (value) * (double) scale + 0.5);
    const auto fraction = juce::String (digits % scale).paddedLeft ('0', decimals);

    // The sign is written separately because the integer part of -0.38 is 0 and would lose it;
    // with one decimal the text is -0.4.
    return (value < 0.0 ? "-" : "") + juce::String (digits / scale) + "." + fraction;
}
