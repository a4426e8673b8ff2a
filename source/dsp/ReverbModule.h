#pragma once

#include "dsp/ChainContext.h"
#include "dsp/OnOffFade.h"
#include "foundation/ParameterBlock.h"

#include <array>
#include <cstdint>
#include <vector>

/** Room reverb of a line: six parallel damped comb filters and one all-pass, run at half the
    internal rate behind a half-band decimator and interpolator. Eight preset rooms set delay,
    feedback, damping and wet level from a table; the custom room takes the user's values. The
    dry signal passes undelayed and switching on or off fades over one block.

    The stream is converted two samples at a time; a block of odd length leaves the even half
    of its last pair done, and the next block continues with its odd half, so block lengths
    never change the sound. */
class ReverbModule
{
public:
    /** Rows of the line that the reverb reads. */
    enum Row
    {
        rowOnOff = 35,
        rowRoom = 36,
        rowDelay = 37,
        rowFeedback = 38,
        rowLowpass = 39,
        rowDryWet = 40
    };

    /** A preset room: wet level, delay, feedback and lowpass in percent. */
    struct RoomPreset
    {
        int room;
        uint8_t wet, delay, feedback, lowpass;
    };

    static constexpr int numPresetRooms = 8;
    static constexpr int customRoom = 8;
    static constexpr int numCombs = 6;

    ReverbModule (ChainContext& owner, ParameterBlock lineParameters) noexcept;

    /** Sets the room's rate to half the internal rate and recomputes the room. */
    void prepare (double internalRate);

    /** Clears the delay memory, the filter states and the rate converters. */
    void reset() noexcept;

    /** Re-reads one row of the parameter block; other rows are ignored. */
    void setParameter (int row) noexcept;

    /** Re-reads every row: switching takes no fade, the custom values are taken in any room. */
    void updateAllParameters() noexcept;

    /** Processes n samples in place on the audio thread. */
    void process (float* block, int n) noexcept;

    /** The preset of room 0..7 (a room outside is read as the nearest preset). */
    static const RoomPreset& getRoomPreset (int room) noexcept;

    int getRoom() const noexcept { return room; }
    bool isOn() const noexcept { return onOff.isOn(); }

    /** The custom room's normalised delay, feedback and lowpass values (rows 37..39). */
    float getCustomDelay() const noexcept { return customDelay; }
    float getCustomFeedback() const noexcept { return customFeedback; }
    float getCustomLowpass() const noexcept { return customLowpass; }

    /** Seconds for the slowest comb of the current room to decay by 60 dB after its input
        stops, all-pass included: the tail the reverb adds to a signal. */
    double getDecayTime() const noexcept;

    /** Stored comb lengths L0..L5 and all-pass length, in samples at half the internal rate. */
    int getCombLength (int comb) const noexcept;
    int getAllPassLength() const noexcept { return settings.allPassLength; }

private:
    friend class ReverbLanes;

    static constexpr int halfBandTaps = 12;
    static constexpr int evenRingLength = 7;
    static constexpr int pairChunk = 64;

    /** The last halfBandTaps values, newest first. They are kept twice over in a ring, so a
        push moves nothing and the taps still read as one run from the newest. */
    struct HalfBandLine
    {
        std::array<float, 2 * halfBandTaps> values {};
        int newest = 0;

        const float* taps() const noexcept { return values.data() + newest; }
    };

    /** What the room's values set; read into a local copy for each block. */
    struct RoomSettings
    {
        std::array<int, numCombs> combLengths {};
        std::array<float, numCombs> combFeedback {};
        std::array<float, numCombs> combDamping {};
        int allPassLength = 0;
        float dryGain = 0.0f, wetGain = 0.0f;
    };

    /** Everything a sample changes besides the delay memory. A block runs on a local copy,
        so stores to the block or the delay memory never make the compiler read it again. */
    struct StreamState
    {
        std::array<float, numCombs> combStates {};
        HalfBandLine decimatorLine {};
        std::array<float, evenRingLength> evenRing {};
        int evenIndex = 0;
        float decimatorSum = 0.0f;
        HalfBandLine interpolatorLine {};
        int writePosition = 0;
        bool oddSampleNext = false;
    };

    /** The comb and all-pass delay-line lengths (powers of two) at half the given internal rate. */
    static std::array<int, 2> delayLineLengths (double halfRate) noexcept;
    void updateRoom() noexcept;
    void storeCustomValue (float& custom, float value) noexcept;
    static void push (HalfBandLine& line, float newest) noexcept;
    /** The line as numPushes pushes (one or more) would leave it, the last halfBandTaps
        values pushed being oldestToNewest[0..11]. */
    static void refill (HalfBandLine& line, const float* oldestToNewest, int numPushes) noexcept;
    static float halfBandSum (const HalfBandLine& line) noexcept;
    /** The input half of an even sample: the decimator's output, the room's input. */
    float decimateEvenSample (StreamState& s, float x0, float& roomInputSum) noexcept;
    /** The output half of an even sample, once the room has taken the decimated value. */
    float interpolateEvenSample (StreamState& s, const RoomSettings& r, float x0, float roomOutput) noexcept;
    /** An odd sample; the caller then moves the write position on. */
    float processOddSample (StreamState& s, const RoomSettings& r, float x1) noexcept;
    float runRoom (std::array<float, numCombs>& combStates, int writePosition, const RoomSettings& r, float input) noexcept;
    /** The room inputs of numPairs pairs (at most pairChunk) into decimated. */
    static void decimatePairs (StreamState& s, const float* block, int numPairs, float* decimated, float& roomInputSum) noexcept;
    /** The output of numPairs pairs in place from the room outputs. */
    static void interpolatePairs (StreamState& s, const RoomSettings& r, const OnOffFade& fade, float* block,
                                  const float* ramp, const float* rooms, int numPairs) noexcept;
    bool convertersAreFinite (float roomInputSum) const noexcept;

    ChainContext& context;
    ParameterBlock parameters;
    OnOffFade onOff;
    int room = 0;
    float customDelay = 0.0f, customFeedback = 0.0f, customLowpass = 0.0f;
    float dryWet = 0.0f;

    // The delay lines are the smallest powers of two that hold the longest delays at the rate,
    // the six combs' one after another; a line's mask is its length - 1.
    std::vector<float> combMemory, allPassMemory;
    int combMask = 0, allPassMask = 0;
    RoomSettings settings {};
    StreamState state {};
    double halfRate = 0.0;

    // The lane of a ReverbLanes group that holds the delay memory and comb states instead
    // (group -1: none). A reset or prepare gives it up.
    int laneGroup = -1, lane = -1;
};
