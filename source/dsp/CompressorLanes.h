#pragma once

#include "dsp/CompressorLaneSet.h"
#include "dsp/CompressorModule.h"
#include "dsp/ModuleLanes.h"

/** The compressors of several lines, side by side where their blocks are steady. */
using CompressorLanes = ModuleLanes<CompressorModule, CompressorLaneSet, processCompressorLanesSse2, processCompressorLanesAvx2>;
