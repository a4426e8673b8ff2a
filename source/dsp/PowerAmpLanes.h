#pragma once

#include "dsp/ModuleLanes.h"
#include "dsp/PowerAmpLaneSet.h"
#include "dsp/PowerAmpModule.h"

/** The power amps of several lines, side by side where their blocks are steady. */
using PowerAmpLanes = ModuleLanes<PowerAmpModule, PowerAmpLaneSet, processPowerAmpLanesSse2, processPowerAmpLanesAvx2>;
