#pragma once

/** The internal rate a chain module is prepared for: a rate outside 8 .. 192 kHz (or not a
    number) is logged and replaced by 96 kHz, so no module sizes or indexes from it. */
double checkedInternalRate (double rate, const char* moduleName);
