#pragma once

#include "dsp/EqualizerLaneSet.h"
#include "dsp/EqualizerModule.h"
#include "dsp/ModuleLanes.h"

/** The equalisers of several lines, side by side where their blocks are steady. */
using EqualizerLanes = ModuleLanes<EqualizerModule, EqualizerLaneSet, processEqualizerLanesSse2, processEqualizerLanesAvx2>;
