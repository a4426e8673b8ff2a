/*
 * Holds the table of built-in cabinets and makes their impulse data on demand. A name leads to a
 * table entry, and the entry's place in the table selects its body, which is synthesised from the
 * entry's physics on first use and kept until the program ends. The reference impulse is cut from
 * the first cabinet's body and also kept.
 */
#include "dsp/BuiltInCabinets.h"

#include "dsp/CabinetData.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace
{
// Both cabinets below use this set, so a change here affects both bodies.
constexpr std::array<MicrophoneModel, 8> microphoneSet { {
    { "Large Cond",  1, 35.0,  16000.0, 5.0,  { 5000.0, 2.5, 0.6 }, { 200.0, 1.0, 1.0 } },
    { "Small Cond",  1, 60.0,  20000.0, 3.0,  { 8000.0, 1.5, 0.7 }, { 300.0, 0.0, 1.0 } },
    { "Ribbon",      2, 25.0,  3800.0,  10.0, { 2500.0, -1.0, 1.0 }, { 150.0, 1.5, 1.0 } },
    { "Broad Dyn",   0, 70.0,  8000.0,  9.0,  { 2500.0, 2.0, 0.8 }, { 250.0, 1.5, 0.8 } },
    { "Omni Meas",   3, 15.0,  22000.0, 0.0,  { 3000.0, 0.0, 1.0 }, { 200.0, 0.0, 1.0 } },
    { "Classic Dyn", 0, 130.0, 12000.0, 8.0,  { 4500.0, 4.5, 0.6 }, { 800.0, 1.0, 1.2 } },
    { "Supercard",   0, 100.0, 10000.0, 7.0,  { 3500.0, 5.0, 0.5 }, { 400.0, -1.5, 1.0 } },
    { "Tube Cond",   1, 30.0,  9000.0,  6.0,  { 3000.0, 1.0, 0.8 }, { 120.0, 2.0, 1.0 } },
} };

// The order matters: an entry's place is its index in the body cache, and entry 0 supplies the
// reference impulse.
const std::array<BuiltInCabinet, numBuiltInCabinets> builtInCabinets { {
    { "Marbelle 4x12 Closed", 6, "MB412C",
      "Closed-back 4x12 with four 12-inch ceramic speakers: tight low end, firm mids "
      "and a bright presence rise. Measured in the studio's live room.",
      "2012-05-14", 76, 76, 12, 118, 96, 118, 96,
      { 95.0, 1.1, { { { 180.0, 2.5, 0.4 }, { 420.0, -2.5, 0.35 }, { 950.0, 1.5, 0.3 } } },
        { 2600.0, 5.0, 0.55 }, 5600.0, 3400.0, 7, 4.0, 104.0, 80.0, 160.0, 0.45, 1100.0, 0x4b3c1d27u,
        microphoneSet } },
    { "Marbelle 2x12 Closed", 5, "MB212C",
      "Closed-back 2x12 with two 12-inch speakers: a little less bass than the 4x12, "
      "a more forward upper midrange.",
      "2012-05-16", 52, 52, 20, 84, 70, 84, 70,
      { 115.0, 1.0, { { { 210.0, 2.0, 0.4 }, { 520.0, -2.0, 0.35 }, { 1200.0, 1.8, 0.3 } } },
        { 3000.0, 4.5, 0.5 }, 6000.0, 3700.0, 6, 3.5, 104.0, 72.0, 140.0, 0.4, 1300.0, 0x2a7e9153u,
        microphoneSet } },
} };

// Each cabinet has its own flag, so threads asking for the same body wait for the one making it,
// while other cabinets are not held up. If synthesis throws, the flag stays unset and the next
// call tries again.
const juce::MemoryBlock& bodyOf (size_t index)
{
    static std::array<std::once_flag, numBuiltInCabinets> made;
    static std::array<juce::MemoryBlock, numBuiltInCabinets> bodies;
    std::call_once (made[index], [index] { bodies[index] = synthesiseCabinetBody (builtInCabinets[index].physics); });
    return bodies[index];
}

std::array<float, referenceImpulseLength> makeReferenceImpulse()
{
    const auto* body = static_cast<const juce::uint8*> (bodyOf (0).getData());
    auto terms = std::make_unique<ImpulseTermSet>();
    CabinetRunningSums sums;
    readCabinetBlocks (body, *terms, sums);
    const auto& close = (*terms)[0].measured[static_cast<size_t> (cabinet::slotIndex (defaultBuiltInMicrophone, 1, 3))];

    // Magnitudes are compared so that a negative peak counts as well; the iterator still gives the
    // signed sample.
    const auto peakAt = std::max_element (close.begin(), close.end(),
                                          [] (float a, float b) { return std::abs (a) < std::abs (b); });
    const auto peakIndex = static_cast<int> (std::distance (close.begin(), peakAt));
    // Up to 11 samples before the peak are kept: a peak at 40 starts the cut at 29, and one at 5
    // starts it at 0.
    const int start = std::max (0, peakIndex - 11);
    // Dividing by the signed peak makes it come out at +0.9965: a peak of -0.5 gives a scale of
    // -1.993, which turns the whole impulse over.
    const float scale = 0.9965f / *peakAt;

    std::array<float, referenceImpulseLength> reference {};
    // The second condition stops at the end of the source block; the samples not reached stay
    // zero.
    for (int j = 0; j < referenceImpulseLength && start + j < cabinet::blockSamples; ++j)
        reference[static_cast<size_t> (j)] = close[static_cast<size_t> (start + j)] * scale;
    return reference;
}
} // namespace

const std::array<BuiltInCabinet, numBuiltInCabinets>& getBuiltInCabinets()
{
    return builtInCabinets;
}

const BuiltInCabinet* findBuiltInCabinet (const juce::String& name)
{
    for (const auto& entry : builtInCabinets)
        if (name == entry.name)
            return &entry;
    return nullptr;
}

const juce::MemoryBlock* findBuiltInCabinetBody (const juce::String& name)
{
    const auto* entry = findBuiltInCabinet (name);
    if (entry == nullptr)
        return nullptr;
    // The entry points into the table, so the pointer difference is its index, 1 for the second
    // cabinet. The first call for a cabinet does the synthesis.
    return &bodyOf (static_cast<size_t> (entry - builtInCabinets.data()));
}

const std::array<float, referenceImpulseLength>& getReferenceImpulse()
{
    // Made once, on the first call, even if several threads arrive together; this also makes the
    // first cabinet's body if it does not exist yet.
    static const auto reference = makeReferenceImpulse();
    return reference;
}
