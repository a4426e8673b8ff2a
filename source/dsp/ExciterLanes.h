#pragma once

#include "dsp/ExciterLaneSet.h"
#include "dsp/ExciterModule.h"
#include "dsp/ModuleLanes.h"

/** The exciters of several lines, side by side where their blocks are steady. */
using ExciterLanes = ModuleLanes<ExciterModule, ExciterLaneSet, processExciterLanesSse2, processExciterLanesAvx2>;
