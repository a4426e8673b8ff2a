#pragma once

#include <juce_core/juce_core.h>

/** Number of entries of every parameter value table (steps 0..127). */
constexpr int parameterValueTableSize = 128;

/** The displayed-value curve of a row edited in 128 steps, or nullptr for a row without one. */
const double* getParameterValueTable (int row);

/** Sets table (and size, when given) to the row's curve and 128, or to nullptr and 0;
    returns whether the row has a curve. */
bool getParameterValueTable (int row, const double*& table, int* size = nullptr);

/** Decimals shown for the row's displayed value: 0, 1 or 2. */
int getParameterValueDecimals (int row);

/** The step 0..127 whose table value is nearest to value (ties go to the lower step);
    -1 for a row without a table. */
int getParameterStepForValue (int row, double value);

/** Text of the row's table value at the nearest step; empty for a row without a table. */
juce::String getParameterValueText (int row, double step);

/** For the pan row: sets text to "12L", "5R" or "0" and returns true; any other row returns false
    and leaves text untouched. */
bool getPanValueText (int row, double value, juce::String& text);

/** For the pan row: negates value when the typed text ends with "L". */
void applyPanTextSign (int row, const juce::String& text, double& value);

/** A displayed number: with 0 decimals rounded half to even; with more, whole numbers without
    decimals and anything else with exactly that many decimals, halves rounded away from zero. */
juce::String formatDisplayValue (double value, int decimals);
