#pragma once

#include <juce_graphics/juce_graphics.h>

/** The cabinet panel's embedded pictures, decoded once. Indices outside their range are
    clamped into it. */
namespace PanelPictures
{
juce::Image powerAmpModel (int model);   // 140 x 140, models 0..7
juce::Image room (int room);             // 524 x 405, rooms 0..8
juce::Image userRoom();                  // 522 x 408
juce::Image userImpulse();               // browser picture of a user impulse file
juce::Image lever (bool leverA);         // 31 x 57
juce::Image arrow (bool right);          // 15 x 17
juce::Image header();                    // 524 x 108
juce::Image detailsBackground();         // 524 x 405
juce::Image infoBack();                  // 30 x 30
juce::Image filterSeparator();           // 175 x 105
juce::Image magnifier();                 // 30 x 24
juce::Image cross();                     // 19 x 19
juce::Image eqBackground (int mode);     // 491 x 681: 0 Guitar, 1 Bass, 2 Parametric
juce::Image eqExpanded();                // 491 x 681
juce::Image waitStrip();                 // 64 x 1984, 31 frames
/** The three-position switch picture, position 0..2 (58 x 36). */
juce::Image switchPosition (int position);
/** Buttons by state: index 0 off, 1 on, 2 off pressed, 3 on pressed. */
juce::Image onOff (int index);           // 57 x 28
juce::Image eqOnOff (int index);         // 61 x 34
juce::Image eqExpand (int index);        // 42 x 37
juce::Image fxOnOff (int index);         // 88 x 34
/** 0 normal, 1 over, 2 down. */
juce::Image info (int index);            // 45 x 44
/** 0..2 normal/over/down when not a favourite, 3..5 when a favourite. */
juce::Image favourite (int index);       // 41 x 40
}
