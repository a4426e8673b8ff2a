#pragma once

#include "dsp/LanePath.h"
#include "dsp/ReverbLaneSet.h"

#include <array>
#include <vector>

class ChainContext;
class ReverbModule;

/** Runs the room reverbs of several lines through one block: reverbs of the same room (same
    comb and all-pass lengths, same delay-line size, same half-sample phase, same ramp) side by
    side in SIMD lanes of a group, converters, rooms and mix; the others one by one through
    their own process. Each line's output is bit for bit the one its module alone gives.

    A reverb in a group keeps its delay memory and comb states in the group's lane-interleaved
    memory for as long as it stays there: it joins with its memory copied in (turned so that
    its write position becomes the group's) and leaves with it copied back, whenever it stops
    matching its group, is switched off or is missing from a block. A reset or prepare of the
    module gives its lane up without a copy. At most maxJoinsPerBlock reverbs join in a block.

    Audio thread only, except prepare; allocates nothing outside prepare. A module in a group
    is processed only through this object, and is handed to release before it is destroyed. */
class ReverbLanes
{
public:
    /** Makes the groups' memories for maxLines reverbs prepared at internalRate; every lane is free. */
    void prepare (double internalRate, int maxLines);

    /** Processes blocks[i] (numSamples samples) in place through reverbs[i], for count reverbs. */
    void process (ReverbModule* const* reverbs, float* const* blocks, int count, int numSamples, LanePath path) noexcept;

    /** Takes the reverb out of its group, its state back into its own memory. */
    void release (ReverbModule& reverb) noexcept;

    static constexpr int maxJoinsPerBlock = 2;

private:
    static constexpr int width = ReverbLaneSet::maxLanes;
    static constexpr int chunkLength = ReverbLaneSet::maxPairs;

    struct Group
    {
        ReverbLaneSet set {};
        std::vector<float> combStorage, allPassStorage;
        std::array<ReverbModule*, width> members {};
        std::array<int, width> listIndex {};
        const ChainContext* context = nullptr;   // the members' (one ramp for all)
        int numMembers = 0;
        bool oddSampleNext = false;
    };

    bool fits (const Group& group, const ReverbModule& reverb) const noexcept;
    static bool canRunInLanes (const ReverbModule& reverb, int numSamples) noexcept;
    bool isMember (const ReverbModule& reverb) const noexcept;
    void leaveGroups (ReverbModule* const* reverbs, int count, int numSamples) noexcept;
    void joinGroups (ReverbModule* const* reverbs, int count, int numSamples) noexcept;
    Group* groupFor (ReverbModule* const* reverbs, int count, int candidate) noexcept;
    void copyIn (Group& group, int lane, ReverbModule& reverb) noexcept;
    void copyOut (Group& group, int lane) noexcept;
    void freeLane (Group& group, int lane) noexcept;
    void runGroup (Group& group, float* const* blocks, int numSamples, LanePath path) noexcept;
    void runKernel (Group& group, int numPairs, bool roomsOnly, LanePath path) noexcept;
    /** The converters' histories of the lane's module into the set, and back after numPairs pairs. */
    static void convertersIn (Group& group, int lane) noexcept;
    static void convertersOut (Group& group, int lane, int numPairs) noexcept;
    int lanesInUse (const Group& group) const noexcept;
    /** Samples [offset, offset + length) of the members' blocks into the interleaved frames or back. */
    void transpose (const Group& group, float* const* blocks, int offset, int length, bool intoLanes) noexcept;

    std::vector<Group> groups;
    alignas (64) std::array<float, 2 * chunkLength * width> interleaved {};
    std::array<float, 2 * chunkLength> silence {}, sink {};
};
