/*
 * Advances the reverbs of one ReverbLaneSet together, one SIMD lane per reverb, and overwrites the
 * interleaved samples with the result. run loads the comb states and gains into a Rooms object,
 * steps it once per decimated sample and saves it; runPairs puts the decimator, the interpolator
 * and the mix around those steps. Histories and running sums come from the set and return to it at
 * the end of a call, so a block can be cut into several calls.
 */
#pragma once

// Several reverbs of one room at once: the half-band decimator, the combs and the all-pass,
// the interpolator and the mix. Each lane does the scalar code's operations in its order
// (ReverbModule's decimatePairs, runRoom and interpolatePairs), so it is bit-identical.
// Internal linkage only, as in PowerAmpLaneKernel.h.

#include "dsp/LaneDispatch.h"
#include "dsp/ReverbLaneSet.h"

#include <algorithm>

namespace
{
/** The kernel: numVectors vectors of lanes side by side. */
struct ReverbLaneKernel
{
    // With roomsOnly each of the numPairs items is a single frame of stride floats, otherwise it
    // is two frames, the even sample and then the odd one.
    template <typename Ops, int numVectors>
    static void run (ReverbLaneSet& set, float* interleaved, int numPairs) noexcept
    {
        using V = typename Ops::V;
        Rooms<Ops, numVectors> rooms (set);

        if (set.roomsOnly)
        {
            for (int p = 0; p < numPairs; ++p)
            {
                V samples[numVectors];
                for (int v = 0; v < numVectors; ++v)
                    samples[v] = Ops::load (interleaved + p * stride + v * Ops::width);
                rooms.step (samples, samples);
                for (int v = 0; v < numVectors; ++v)
                    Ops::store (interleaved + p * stride + v * Ops::width, samples[v]);
            }
        }
        else
        {
            runPairs<Ops, numVectors> (set, rooms, interleaved, numPairs);
        }

        rooms.save (set);
    }

private:
    using Set = ReverbLaneSet;
    static constexpr int stride = Set::maxLanes;

    /** The six combs and the all-pass of every lane, one decimated sample at a time. */
    template <typename Ops, int numVectors>
    struct Rooms
    {
        using V = typename Ops::V;

        // The states and the write position are copies for the length of a call; without save the
        // set would keep old ones while the delay memories have moved on.
        explicit Rooms (const Set& s) noexcept : set (s), writePosition (s.writePosition)
        {
            for (int k = 0; k < Set::numCombs; ++k)
                for (int v = 0; v < numVectors; ++v)
                {
                    feedback[k][v] = Ops::load (&s.feedback[k][v * Ops::width]);
                    damping[k][v] = Ops::load (&s.damping[k][v * Ops::width]);
                    states[k][v] = Ops::load (&s.combStates[k][v * Ops::width]);
                }
        }

        void step (const V* input, V* output) noexcept
        {
            const int combMask = set.combMask;
            const size_t combLineLength = (size_t) (combMask + 1) * stride;
            V combSum[numVectors];
            for (int v = 0; v < numVectors; ++v)
                combSum[v] = Ops::set (0.0f);

            float* line = set.combMemory;
            for (int k = 0; k < Set::numCombs; ++k, line += combLineLength)
            {
                // The write position falls by one per sample, so higher positions are older: with
                // combMask 7, position 1 and length 5 the read is at (1 + 5 + 1) & 7 = 7, written
                // 6 samples ago.
                const float* read = line + (size_t) ((writePosition + set.combLengths[k] + 1) & combMask) * stride;
                float* write = line + (size_t) writePosition * stride;
                for (int v = 0; v < numVectors; ++v)
                {
                    const V y = Ops::load (read + v * Ops::width);
                    const V sum = Ops::add (y, states[k][v]);
                    // The damped sum is kept as the state for the next sample, while the line gets
                    // the undamped sum times feedback, plus the input.
                    states[k][v] = Ops::mul (sum, damping[k][v]);
                    Ops::store (write + v * Ops::width, Ops::add (Ops::mul (sum, feedback[k][v]), input[v]));
                    combSum[v] = Ops::add (combSum[v], y);
                }
            }

            const V gain = Ops::set (Set::allPassGain);
            // There is no + 1 here: the all-pass delays by allPassLength samples, a comb by its
            // length plus one.
            const float* allPassRead = set.allPassMemory + (size_t) ((writePosition + set.allPassLength) & set.allPassMask) * stride;
            float* allPassWrite = set.allPassMemory + (size_t) (writePosition & set.allPassMask) * stride;
            for (int v = 0; v < numVectors; ++v)
            {
                const V a = Ops::load (allPassRead + v * Ops::width);
                const V written = Ops::add (Ops::mul (gain, a), combSum[v]);
                Ops::store (allPassWrite + v * Ops::width, written);
                // The two factors stay separate multiplications, since one merged constant could
                // round differently from the scalar code.
                output[v] = Ops::mul (Ops::mul (Ops::sub (a, Ops::mul (gain, written)), Ops::set (0.1666f)), Ops::set (2.0f));
            }

            // Wraps on the comb mask only. The all-pass masks the same position, which runs on
            // evenly across the wrap as long as its line length divides that of the combs.
            writePosition = (writePosition - 1) & combMask;
        }

        void save (Set& s) const noexcept
        {
            s.writePosition = writePosition;
            for (int k = 0; k < Set::numCombs; ++k)
                for (int v = 0; v < numVectors; ++v)
                    Ops::store (&s.combStates[k][v * Ops::width], states[k][v]);
        }

        const Set& set;
        int writePosition;
        V feedback[Set::numCombs][numVectors], damping[Set::numCombs][numVectors], states[Set::numCombs][numVectors];
    };

    /** sum over k of (history[11 - k] + history[k]) c_k, added in the scalar order. */
    template <typename Ops>
    static typename Ops::V halfBandSum (const float* history) noexcept
    {
        // history points at twelve consecutive frames, oldest first. The taps are symmetric, so
        // each serves two frames: k = 0 the outermost (11 and 0), k = 5 the innermost (6 and 5).
        auto sum = Ops::set (0.0f);
        for (int k = 0; k < 6; ++k)
        {
            const auto pair = Ops::add (Ops::load (history + (11 - k) * stride), Ops::load (history + k * stride));
            sum = Ops::add (sum, Ops::mul (pair, Ops::set (Set::halfBandOddTaps[k])));
        }
        return sum;
    }

    /** The module's fade mix: processed unless the block fades. */
    template <typename Ops>
    static typename Ops::V fade (typename Ops::V dry, typename Ops::V processed, float ramp, typename Ops::V on,
                                 typename Ops::V pending) noexcept
    {
        // At ramp 0.25 a fade towards the reverb gives 0.25 processed + 0.75 dry, and a fade away
        // from it 0.75 processed + 0.25 dry.
        const auto r = Ops::set (ramp), oneMinusR = Ops::set (1.0f - ramp);
        const auto mixed = Ops::add (Ops::mul (Ops::select (on, r, oneMinusR), processed), Ops::mul (Ops::select (on, oneMinusR, r), dry));
        return Ops::select (pending, mixed, processed);
    }

    // Histories and new pairs lie in one straight array, so the filter windows need no wrapping.
    // More than Set::maxPairs pairs would run past the local arrays.
    template <typename Ops, int numVectors>
    static void runPairs (Set& set, Rooms<Ops, numVectors>& rooms, float* interleaved, int numPairs) noexcept
    {
        using V = typename Ops::V;

        // odd[i] and roomOut[i] hold pair i - 12, evens[i] pair i - 7; the older values come from the set.
        alignas (64) float odd[(Set::oddHistory + Set::maxPairs) * stride];
        alignas (64) float evens[(Set::evenHistory + Set::maxPairs) * stride];
        alignas (64) float roomOut[(Set::roomHistory + Set::maxPairs) * stride];
        std::copy (&set.odd[0][0], &set.odd[0][0] + Set::oddHistory * stride, odd);
        std::copy (&set.evens[0][0], &set.evens[0][0] + Set::evenHistory * stride, evens);
        std::copy (&set.rooms[0][0], &set.rooms[0][0] + Set::roomHistory * stride, roomOut);

        V dry[numVectors], wet[numVectors], halfWet[numVectors], on[numVectors], pending[numVectors];
        V decimatorSum[numVectors], inputSum[numVectors];
        const V zero = Ops::set (0.0f), half = Ops::set (0.5f);
        for (int v = 0; v < numVectors; ++v)
        {
            dry[v] = Ops::load (&set.dryGain[v * Ops::width]);
            wet[v] = Ops::load (&set.wetGain[v * Ops::width]);
            // The filter's centre tap of 0.5, folded into the wet gain for the even outputs.
            halfWet[v] = Ops::mul (half, wet[v]);
            on[v] = Ops::greater (Ops::load (&set.fadeOn[v * Ops::width]), zero);
            pending[v] = Ops::greater (Ops::load (&set.fadePending[v * Ops::width]), zero);
            decimatorSum[v] = Ops::load (&set.decimatorSum[v * Ops::width]);
            inputSum[v] = Ops::load (&set.roomInputSum[v * Ops::width]);
        }

        for (int p = 0; p < numPairs; ++p)
        {
            float* frame = interleaved + 2 * p * stride;
            V x0[numVectors], x1[numVectors], decimated[numVectors], room[numVectors];

            for (int v = 0; v < numVectors; ++v)
            {
                const int lanes = v * Ops::width;
                x0[v] = Ops::load (frame + lanes);
                x1[v] = Ops::load (frame + stride + lanes);
                Ops::store (evens + (Set::evenHistory + p) * stride + lanes, x0[v]);
                Ops::store (odd + (Set::oddHistory + p) * stride + lanes, x1[v]);
                // evens[p + 1] is the even sample of pair p - 6, and decimatorSum covers the odd
                // samples of pairs p - 12 to p - 1, so the even sample sits in the middle of them.
                decimated[v] = Ops::add (Ops::mul (half, Ops::load (evens + (p + 1) * stride + lanes)), decimatorSum[v]);
                // A NaN or infinity does not leave this sum again, so the caller can test a whole
                // block once at its end.
                inputSum[v] = Ops::add (inputSum[v], decimated[v]);
            }

            rooms.step (decimated, room);

            for (int v = 0; v < numVectors; ++v)
            {
                const int lanes = v * Ops::width;
                Ops::store (roomOut + (Set::roomHistory + p) * stride + lanes, room[v]);
                // Computed after its use above: this sum over pairs p - 11 to p belongs to the
                // next pair, which is why the set carries it between calls.
                decimatorSum[v] = halfBandSum<Ops> (odd + (p + 1) * stride + lanes);

                // roomOut[p + 6] is the room output of pair p - 6. The odd output needs the value
                // halfway between pairs p - 6 and p - 5, hence the filter over pairs p - 11 to p.
                const V even = Ops::add (Ops::mul (x0[v], dry[v]), Ops::mul (halfWet[v], Ops::load (roomOut + (p + 6) * stride + lanes)));
                const V oddOut = Ops::add (Ops::mul (x1[v], dry[v]), Ops::mul (wet[v], halfBandSum<Ops> (roomOut + (p + 1) * stride + lanes)));
                Ops::store (frame + lanes, fade<Ops> (x0[v], even, set.ramp[2 * p], on[v], pending[v]));
                Ops::store (frame + stride + lanes, fade<Ops> (x1[v], oddOut, set.ramp[2 * p + 1], on[v], pending[v]));
            }
        }

        for (int v = 0; v < numVectors; ++v)
        {
            Ops::store (&set.decimatorSum[v * Ops::width], decimatorSum[v]);
            Ops::store (&set.roomInputSum[v * Ops::width], inputSum[v]);
        }

        // Works for calls shorter than the history too: after 3 pairs, frames 3 to 14 are kept,
        // nine old ones and three new.
        std::copy (odd + numPairs * stride, odd + (numPairs + Set::oddHistory) * stride, &set.odd[0][0]);
        std::copy (evens + numPairs * stride, evens + (numPairs + Set::evenHistory) * stride, &set.evens[0][0]);
        std::copy (roomOut + numPairs * stride, roomOut + (numPairs + Set::roomHistory) * stride, &set.rooms[0][0]);
    }
};
} // namespace
