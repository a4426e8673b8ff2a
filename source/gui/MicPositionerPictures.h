#pragma once

#include <juce_graphics/juce_graphics.h>

/** The embedded pictures of the microphone positioner and the microphone
    picture table (one entry per microphone picture type 0..3). */
namespace MicPositionerPictures
{
/** The zone overlay, 524 x 405. */
juce::Image getZoneOverlay();
/** The boom stand, 129 x 109: the boom in rows 0..62, row 63 the bare pole, then pole and base. */
juce::Image getStand();
/** The large (128 x 128) or small (60 x 60) picture of a microphone type; type 3
    has only the large one. A type outside 0..3 gives a null image. */
juce::Image getMicPicture (int type, bool large);
}
