/*
 * Runs several reverbs at once by keeping those with the same room shape in groups, whose delay
 * memories are interleaved for the lane kernel. For each block, process first lets unfit members
 * leave, then lets others join, runs the rest through their own process and finally runs the
 * groups. A member's comb and all-pass contents and write position live in the group, and the
 * module's own are stale until copyOut; its converter state is back in the module when a block
 * ends. Membership is recorded on both sides, and the two records have to agree.
 */
#include "dsp/ReverbLanes.h"

#include "dsp/InternalRate.h"
#include "dsp/ReverbModule.h"
#include "dsp/StateFlush.h"

#include <algorithm>
#include <cstdint>
#include <xmmintrin.h>

namespace
{
using Set = ReverbLaneSet;
constexpr int numCombs = Set::numCombs;

/** The first element of storage on a 64-byte boundary; storage holds 16 floats more than needed. */
float* alignedStart (std::vector<float>& storage) noexcept
{
    // An address 16 bytes past a boundary moves on by 48 bytes, or 12 floats. Float alignment
    // limits the move to 15 floats, within the 16 spare ones.
    const auto address = reinterpret_cast<std::uintptr_t> (storage.data());
    return storage.data() + ((64 - address % 64) % 64) / sizeof (float);
}
/** Samples [0, length) of four blocks into four adjacent lanes of the frames at to. */
void interleaveFour (const std::array<const float*, 4>& from, float* to, int length) noexcept
{
    constexpr int width = ReverbLaneSet::maxLanes;
    int k = 0;

    // After the transpose, a holds sample k of all four blocks, b sample k + 1 and so on. A length
    // of 6 takes one such step and leaves 2 samples to the loop below.
    for (; k + 4 <= length; k += 4)
    {
        __m128 a = _mm_loadu_ps (from[0] + k), b = _mm_loadu_ps (from[1] + k);
        __m128 c = _mm_loadu_ps (from[2] + k), d = _mm_loadu_ps (from[3] + k);
        _MM_TRANSPOSE4_PS (a, b, c, d);
        _mm_storeu_ps (to + k * width, a);
        _mm_storeu_ps (to + (k + 1) * width, b);
        _mm_storeu_ps (to + (k + 2) * width, c);
        _mm_storeu_ps (to + (k + 3) * width, d);
    }

    for (; k < length; ++k)
        for (size_t j = 0; j < 4; ++j)
            to[k * width + (int) j] = from[j][k];
}

/** The reverse of interleaveFour. */
void deinterleaveFour (const float* from, const std::array<float*, 4>& to, int length) noexcept
{
    constexpr int width = ReverbLaneSet::maxLanes;
    int k = 0;

    for (; k + 4 <= length; k += 4)
    {
        __m128 a = _mm_loadu_ps (from + k * width), b = _mm_loadu_ps (from + (k + 1) * width);
        __m128 c = _mm_loadu_ps (from + (k + 2) * width), d = _mm_loadu_ps (from + (k + 3) * width);
        _MM_TRANSPOSE4_PS (a, b, c, d);
        _mm_storeu_ps (to[0] + k, a);
        _mm_storeu_ps (to[1] + k, b);
        _mm_storeu_ps (to[2] + k, c);
        _mm_storeu_ps (to[3] + k, d);
    }

    for (; k < length; ++k)
        for (size_t j = 0; j < 4; ++j)
            to[j][k] = from[k * width + (int) j];
}
} // namespace

// Drops the groups and their memberships without copying lanes back. The line lengths are those
// for half the internal rate, because the rooms run on decimated samples.
void ReverbLanes::prepare (double internalRate, int maxLines)
{
    const auto [combLength, allPassLength] =
        ReverbModule::delayLineLengths (checkedInternalRate (internalRate, "ReverbLanes") / 2.0);

    groups.clear();
    // Rounds up: with 8 lanes, 9 lines need (9 + 7) / 8 = 2 groups. A negative count gives none.
    groups.resize ((size_t) ((std::max (maxLines, 0) + width - 1) / width));

    for (auto& group : groups)
    {
        group.combStorage.assign ((size_t) (numCombs * combLength * width + 16), 0.0f);
        group.allPassStorage.assign ((size_t) (allPassLength * width + 16), 0.0f);
        // Masks stand in for a modulo, which holds only for line lengths that are powers of two.
        group.set.combMask = combLength - 1;
        group.set.allPassMask = allPassLength - 1;
        group.set.combMemory = alignedStart (group.combStorage);
        group.set.allPassMemory = alignedStart (group.allPassStorage);
    }
}

bool ReverbLanes::canRunInLanes (const ReverbModule& reverb, int numSamples) noexcept
{
    return ! reverb.onOff.isBypassed() && numSamples > 0 && ! reverb.combMemory.empty();
}

// Compares what the lanes of a group share: masks, delay lengths, the context with its ramp table,
// and which half of a pair comes next. Gains, feedback and damping are per lane and copyIn evens
// out the write positions, so those may differ.
bool ReverbLanes::fits (const Group& group, const ReverbModule& reverb) const noexcept
{
    const auto& r = reverb.settings;
    return &reverb.context == group.context && reverb.combMask == group.set.combMask && reverb.allPassMask == group.set.allPassMask
           && r.allPassLength == group.set.allPassLength
           && std::equal (r.combLengths.begin(), r.combLengths.end(), group.set.combLengths)
           && reverb.state.oddSampleNext == group.oddSampleNext;
}

// A reverb's index can outlive the group it named, for instance after prepare, so it is
// range-checked and the group has to point back at this reverb.
bool ReverbLanes::isMember (const ReverbModule& reverb) const noexcept
{
    return reverb.laneGroup >= 0 && reverb.laneGroup < (int) groups.size()
           && groups[(size_t) reverb.laneGroup].members[(size_t) reverb.lane] == &reverb;
}

int ReverbLanes::lanesInUse (const Group& group) const noexcept
{
    // Counts up to the highest occupied lane, holes included: members in lanes 0 and 5 give 6.
    int used = 0;
    for (int lane = 0; lane < width; ++lane)
        if (group.members[(size_t) lane] != nullptr)
            used = lane + 1;
    return used;
}

void ReverbLanes::freeLane (Group& group, int lane) noexcept
{
    group.members[(size_t) lane] = nullptr;
    --group.numMembers;

    // The kernel still computes a hole below the highest member; with zero feedback the old comb
    // contents are not sent round again.
    for (int k = 0; k < numCombs; ++k)
        group.set.feedback[k][lane] = group.set.damping[k][lane] = group.set.combStates[k][lane] = 0.0f;
}

void ReverbLanes::copyIn (Group& group, int lane, ReverbModule& reverb) noexcept
{
    auto& set = group.set;

    // The first member sets what the lanes share, including the write position, so its own shift
    // below is 0.
    if (group.numMembers == 0)
    {
        set.writePosition = reverb.state.writePosition;
        set.allPassLength = reverb.settings.allPassLength;
        std::copy (reverb.settings.combLengths.begin(), reverb.settings.combLengths.end(), set.combLengths);
        group.oddSampleNext = reverb.state.oddSampleNext;
        group.context = &reverb.context;
    }

    // Position q of the lane is the module's q + shift, so reads relative to the write position are the same.
    const int shift = reverb.state.writePosition - set.writePosition;
    // With the module at 10 and the group at 4, shift is 6 and group position 4 takes module
    // position 10. Masking wraps a negative shift correctly too.
    const int combLength = set.combMask + 1, allPassLength = set.allPassMask + 1;

    for (int k = 0; k < numCombs; ++k)
    {
        const float* from = reverb.combMemory.data() + (size_t) (k * combLength);
        float* to = set.combMemory + (size_t) k * (size_t) combLength * width + lane;
        for (int q = 0; q < combLength; ++q)
            to[(size_t) q * width] = from[(q + shift) & set.combMask];
        set.combStates[k][lane] = reverb.state.combStates[(size_t) k];
    }

    for (int q = 0; q < allPassLength; ++q)
        set.allPassMemory[(size_t) q * width + (size_t) lane] = reverb.allPassMemory[(size_t) ((q + shift) & set.allPassMask)];

    group.members[(size_t) lane] = &reverb;
    ++group.numMembers;
    reverb.laneGroup = (int) (&group - groups.data());
    reverb.lane = lane;
}

// Moves the room state back and frees the lane, which has to be occupied. Converter state needs no
// copy, because runGroup leaves it in the module at the end of each block.
void ReverbLanes::copyOut (Group& group, int lane) noexcept
{
    auto& reverb = *group.members[(size_t) lane];
    const auto& set = group.set;
    const int combLength = set.combMask + 1, allPassLength = set.allPassMask + 1;

    for (int k = 0; k < numCombs; ++k)
    {
        const float* from = set.combMemory + (size_t) k * (size_t) combLength * width + lane;
        float* to = reverb.combMemory.data() + (size_t) (k * combLength);
        for (int q = 0; q < combLength; ++q)
            to[q] = from[(size_t) q * width];
        reverb.state.combStates[(size_t) k] = set.combStates[k][lane];
    }

    for (int q = 0; q < allPassLength; ++q)
        reverb.allPassMemory[(size_t) q] = set.allPassMemory[(size_t) q * width + (size_t) lane];

    // The lines were copied without a shift, so the module has to take over the group's write
    // position with them.
    reverb.state.writePosition = set.writePosition;
    reverb.laneGroup = -1;
    freeLane (group, lane);
}

// Does nothing for a reverb outside the groups. A member has to be released before it is
// destroyed, since leaveGroups reads through the stored pointers.
void ReverbLanes::release (ReverbModule& reverb) noexcept
{
    if (isMember (reverb))
        copyOut (groups[(size_t) reverb.laneGroup], reverb.lane);
}

// Rebuilds listIndex, which maps a lane to its place in the caller's arrays, and empties the lanes
// that cannot go on. A member that is not listed keeps -1 and leaves, so a count of 0 puts out all
// members.
void ReverbLanes::leaveGroups (ReverbModule* const* reverbs, int count, int numSamples) noexcept
{
    for (auto& group : groups)
        group.listIndex.fill (-1);

    for (int i = 0; i < count; ++i)
        if (isMember (*reverbs[i]))
            groups[(size_t) reverbs[i]->laneGroup].listIndex[(size_t) reverbs[i]->lane] = i;

    for (auto& group : groups)
        for (int lane = 0; lane < width; ++lane)
        {
            ReverbModule* reverb = group.members[(size_t) lane];
            if (reverb == nullptr)
                continue;

            // A reset or prepare took the lane's memory away; the module's own is the one that counts.
            if (reverb->laneGroup != (int) (&group - groups.data()) || reverb->lane != lane)
                freeLane (group, lane);
            else if (group.listIndex[(size_t) lane] < 0 || ! canRunInLanes (*reverb, numSamples) || ! fits (group, *reverb))
                copyOut (group, lane);
        }
}

ReverbLanes::Group* ReverbLanes::groupFor (ReverbModule* const* reverbs, int count, int candidate) noexcept
{
    const auto& reverb = *reverbs[candidate];

    for (auto& group : groups)
        if (group.numMembers > 0 && group.numMembers < width && fits (group, reverb))
            return &group;

    // A new group needs a second reverb that could join it.
    const auto empty = std::find_if (groups.begin(), groups.end(), [] (const Group& g) { return g.numMembers == 0; });
    if (empty == groups.end())
        return nullptr;

    // Written on trial, so that fits can compare the others with the candidate. Without a partner
    // this has no effect: numMembers is still 0, and copyIn or the next trial overwrites the
    // values.
    empty->set.allPassLength = reverb.settings.allPassLength;
    std::copy (reverb.settings.combLengths.begin(), reverb.settings.combLengths.end(), empty->set.combLengths);
    empty->oddSampleNext = reverb.state.oddSampleNext;
    empty->context = &reverb.context;

    // Looking ahead is enough, as earlier reverbs have had their own turn in joinGroups. The 1 can
    // stand for the sample count, which joinGroups has already found to be above 0.
    for (int i = candidate + 1; i < count; ++i)
        if (! isMember (*reverbs[i]) && canRunInLanes (*reverbs[i], 1) && fits (*empty, *reverbs[i]))
            return &*empty;

    return nullptr;
}

void ReverbLanes::joinGroups (ReverbModule* const* reverbs, int count, int numSamples) noexcept
{
    int joins = 0;

    // Each join copies a reverb's whole delay memory, so the limit bounds the copying per block.
    // Those left over run alone and are tried again in the next block.
    for (int i = 0; i < count && joins < maxJoinsPerBlock; ++i)
    {
        auto& reverb = *reverbs[i];
        if (isMember (reverb) || ! canRunInLanes (reverb, numSamples))
            continue;

        if (Group* group = groupFor (reverbs, count, i))
        {
            const auto freeSlot = std::find (group->members.begin(), group->members.end(), nullptr);
            copyIn (*group, (int) (freeSlot - group->members.begin()), reverb);
            // leaveGroups built the index before this reverb was a member, so its entry is added
            // here.
            group->listIndex[(size_t) reverb.lane] = i;
            ++joins;
        }
    }
}

void ReverbLanes::process (ReverbModule* const* reverbs, float* const* blocks, int count, int numSamples,
                           LanePath path) noexcept
{
    const bool lanes = path != LanePath::plain;
    // On the plain path a count of 0 sends the members back to their own memory, and each reverb
    // is then processed by itself below.
    leaveGroups (reverbs, lanes ? count : 0, numSamples);

    if (lanes)
        joinGroups (reverbs, count, numSamples);

    // The others first: a group's block can end with a member's reset, which takes it out.
    for (int i = 0; i < count; ++i)
        if (! isMember (*reverbs[i]))
            reverbs[i]->process (blocks[i], numSamples);

    for (auto& group : groups)
        if (group.numMembers > 0)
            runGroup (group, blocks, numSamples, path);
}

void ReverbLanes::runKernel (Group& group, int numPairs, bool roomsOnly, LanePath path) noexcept
{
    group.set.roomsOnly = roomsOnly;
    (path == LanePath::avx2 ? processReverbLanesAvx2 : processReverbLanesSse2) (group.set, interleaved.data(), numPairs,
                                                                               lanesInUse (group));
}

// Loads the histories oldest first. taps() is read from its far end for that, and the ring from
// evenIndex on: with evenIndex 5 the order is 5, 6, 0, 1, 2, 3, 4.
void ReverbLanes::convertersIn (Group& group, int lane) noexcept
{
    auto& set = group.set;
    const auto& reverb = *group.members[(size_t) lane];
    const auto& s = reverb.state;

    for (int i = 0; i < Set::oddHistory; ++i)
    {
        set.odd[i][lane] = s.decimatorLine.taps()[Set::oddHistory - 1 - i];
        set.rooms[i][lane] = s.interpolatorLine.taps()[Set::roomHistory - 1 - i];
    }
    for (int i = 0; i < Set::evenHistory; ++i)
        set.evens[i][lane] = s.evenRing[(size_t) ((s.evenIndex + i) % Set::evenHistory)];
    set.decimatorSum[lane] = s.decimatorSum;
}

void ReverbLanes::convertersOut (Group& group, int lane, int numPairs) noexcept
{
    const auto& set = group.set;
    auto& s = group.members[(size_t) lane]->state;
    std::array<float, Set::oddHistory> odd {}, rooms {};

    for (int i = 0; i < Set::oddHistory; ++i)
    {
        odd[(size_t) i] = set.odd[i][lane];
        rooms[(size_t) i] = set.rooms[i][lane];
    }
    ReverbModule::refill (s.decimatorLine, odd.data(), numPairs);
    ReverbModule::refill (s.interpolatorLine, rooms.data(), numPairs);

    // The index moves on by one slot per pair of the whole block: from 5, 10 pairs lead to 15 % 7
    // = 1, where the oldest value then goes.
    s.evenIndex = (s.evenIndex + numPairs) % Set::evenHistory;
    for (int i = 0; i < Set::evenHistory; ++i)
        s.evenRing[(size_t) ((s.evenIndex + i) % Set::evenHistory)] = set.evens[i][lane];
    s.decimatorSum = set.decimatorSum[lane];
}

void ReverbLanes::transpose (const Group& group, float* const* blocks, int offset, int length, bool intoLanes) noexcept
{
    // Lanes without a line read silence and write to a scratch block.
    for (int first = 0; first < width; first += 4)
    {
        std::array<const float*, 4> from {};
        std::array<float*, 4> to {};

        for (int j = 0; j < 4; ++j)
        {
            const int listIndex = group.members[(size_t) (first + j)] != nullptr ? group.listIndex[(size_t) (first + j)] : -1;
            // silence and sink need at least length floats; several lanes can share sink because
            // what lands there is not used.
            from[(size_t) j] = listIndex >= 0 ? blocks[listIndex] + offset : silence.data();
            to[(size_t) j] = listIndex >= 0 ? blocks[listIndex] + offset : sink.data();
        }

        if (intoLanes)
            interleaveFour (from, interleaved.data() + first, length);
        else
            deinterleaveFour (interleaved.data() + first, to, length);
    }
}

// Splits the block into an odd sample that completes the last block's pair, whole pairs, and a
// lone even sample. With n = 4 and oddSampleNext set, these are sample 0, samples 1 and 2, and
// sample 3, after which oddSampleNext is set again.
void ReverbLanes::runGroup (Group& group, float* const* blocks, int n, LanePath path) noexcept
{
    auto& set = group.set;
    // Relies on a valid listIndex for each member, which leaveGroups and joinGroups have set up
    // for this block.
    const auto forEachMember = [&] (auto&& step)
    {
        for (int lane = 0; lane < width; ++lane)
            if (ReverbModule* reverb = group.members[(size_t) lane])
                step (*reverb, lane, blocks[group.listIndex[(size_t) lane]]);
    };

    const float* ramp = group.context->getRampTable();

    forEachMember ([&] (ReverbModule& reverb, int lane, float*)
    {
        // Read afresh for each block, so a member can change its gains without joining again.
        for (int k = 0; k < numCombs; ++k)
        {
            set.feedback[k][lane] = reverb.settings.combFeedback[(size_t) k];
            set.damping[k][lane] = reverb.settings.combDamping[(size_t) k];
            flushRunningState (set.combStates[k][lane]);
        }
        set.dryGain[lane] = reverb.settings.dryGain;
        set.wetGain[lane] = reverb.settings.wetGain;
        set.fadeOn[lane] = reverb.onOff.isOn() ? 1.0f : 0.0f;
        set.fadePending[lane] = reverb.onOff.isFading() ? 1.0f : 0.0f;
        set.roomInputSum[lane] = 0.0f;
    });

    int i = 0;

    if (group.oddSampleNext)
    {
        // This sample uses the module's own converter state, so it has to come before
        // convertersIn.
        forEachMember ([&] (ReverbModule& reverb, int, float* block)
        {
            block[0] = reverb.onOff.mix (block[0], reverb.processOddSample (reverb.state, reverb.settings, block[0]), ramp[0]);
        });
        // The step held back when the even half of this pair ran, taken once for all lanes.
        set.writePosition = (set.writePosition - 1) & set.combMask;
        group.oddSampleNext = false;
        i = 1;
    }

    if (const int numPairs = (n - i) / 2; numPairs > 0)
    {
        forEachMember ([&] (ReverbModule&, int lane, float*) { convertersIn (group, lane); });

        // A chunk must not exceed Set::maxPairs. The set carries the histories from chunk to
        // chunk, so the converter state is moved only once before and once after the loop.
        for (int done = 0; done < numPairs; done += chunkLength)
        {
            const int pairs = std::min (numPairs - done, chunkLength);
            const int offset = i + 2 * done;
            transpose (group, blocks, offset, 2 * pairs, true);
            // The ramp is indexed by sample, not by pair, so it starts at the same offset as the
            // blocks.
            set.ramp = ramp + offset;
            runKernel (group, pairs, false, path);
            transpose (group, blocks, offset, 2 * pairs, false);
        }

        // The module's state has to be current again before the lone even sample below uses it.
        forEachMember ([&] (ReverbModule&, int lane, float*) { convertersOut (group, lane, numPairs); });
        i += 2 * numPairs;
    }

    if (i < n)
    {
        // The room takes the even half; the write position moves on with the odd half of the next block.
        interleaved.fill (0.0f);
        // The rooms-only kernel does not touch roomInputSum, so the sum is handed to the module's
        // decimator here.
        forEachMember ([&] (ReverbModule& reverb, int lane, float* block)
        {
            interleaved[(size_t) lane] = reverb.decimateEvenSample (reverb.state, block[i], set.roomInputSum[lane]);
        });

        runKernel (group, 1, true, path);
        // Undoes the kernel's step, across the wrap too: 0 went to combMask and returns to 0. A
        // member that leaves between the two halves thus takes along the position from before the
        // step.
        set.writePosition = (set.writePosition + 1) & set.combMask;

        forEachMember ([&] (ReverbModule& reverb, int lane, float* block)
        {
            const float x0 = block[i];
            block[i] = reverb.onOff.mix (x0, reverb.interpolateEvenSample (reverb.state, reverb.settings, x0, interleaved[(size_t) lane]), ramp[i]);
        });
        group.oddSampleNext = true;
    }

    forEachMember ([&] (ReverbModule& reverb, int lane, float*)
    {
        // fits compares this flag in the next block, and a reverb that leaves its group goes on
        // with the right half of the pair.
        reverb.state.oddSampleNext = group.oddSampleNext;

        // As in the module's process: a non-finite input starts the room again (the lane is given up).
        if (! reverb.convertersAreFinite (set.roomInputSum[lane]))
            reverb.reset();

        // Comes last, since the fade flags and mixes above read the on/off state of this block.
        reverb.onOff.endBlock();
    });
}
