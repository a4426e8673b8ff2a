#pragma once

/** How the processor, the editors and the modules read the rows whose normalised value
    selects one of a few items. Every site calls these, so no two can disagree. A NaN
    reads as item 0. */

/** Row 4: power-amp model 0..7, the integer part of v x 8 (v = 1 is the last model). */
int powerAmpModelForValue (float value) noexcept;

/** Row 10: the line's cabinet number, v x 1000 rounded to the nearest integer (halves
    to even), never negative. */
int cabinetNumberForValue (float value) noexcept;

/** Row 11: microphone slot 0..7, the integer part of v x 8 (v = 1 is the last slot). */
int microphoneSlotForValue (float value) noexcept;

/** Row 36: reverb room 0..8 (8 is "Custom"), v x 9 rounded to the nearest integer
    (halves to even); k / 9 in float arithmetic reads as room k. */
int reverbRoomForValue (float value) noexcept;
