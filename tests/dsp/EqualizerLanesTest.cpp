/*
 * Checks that the equaliser lanes give the same samples as equaliser modules run one by one, on
 * the SSE2 path and on the AVX2 path. The cases cover the three modes, steady settings, and rows
 * that change while the signal runs. Each starts from a list of row and value pairs built by
 * eqRows, to which withRows can add further rows such as the band switches.
 */
#include "dsp/EqualizerLanes.h"
#include "dsp/LaneTestSupport.h"

namespace
{
constexpr int rowGain0 = 20;
constexpr int rowFreq0 = 41;
constexpr int rowBandOn0 = 47;
constexpr float guitar = 0.0f, bass = 0.5f, parametric = 1.0f;

std::vector<std::pair<int, float>> eqRows (bool on, float mode, std::vector<float> gains)
{
    // Band gains occupy consecutive rows from rowGain0, so six gains fill rows 20 to 25. A gain of
    // 0.5 is 0 dB, with boosts above it and cuts below.
    std::vector<std::pair<int, float>> rows { { rowEqOnOff, on ? 1.0f : 0.0f }, { rowEqMode, mode } };
    for (size_t band = 0; band < gains.size(); ++band)
        rows.push_back ({ rowGain0 + (int) band, gains[band] });
    return rows;
}

std::vector<std::pair<int, float>> withRows (std::vector<std::pair<int, float>> rows, std::vector<std::pair<int, float>> more)
{
    // Appends without looking for duplicates: a row that is already in the list will then be there
    // twice, with the added value last.
    rows.insert (rows.end(), more.begin(), more.end());
    return rows;
}

// A gain or frequency change cross-fades the band's filter over one block; switching a band or
// the equaliser fades too.
const std::vector<LaneCase> eqCases = {
    { "guitar, boosts", eqRows (true, guitar, { 0.5f, 0.8f, 0.3f, 0.9f, 0.6f, 0.2f }), {}, 0.5f },
    { "bass, cuts", eqRows (true, bass, { 0.2f, 0.1f, 0.4f, 0.3f, 0.5f, 0.7f }), {}, 0.8f },
    { "parametric, two bands off", withRows (eqRows (true, parametric, { 0.7f, 0.6f, 0.4f, 0.8f, 0.3f, 0.5f }),
                                             { { rowBandOn0 + 1, 0.0f }, { rowBandOn0 + 4, 0.0f } }), {}, 0.6f },
    { "off all along", eqRows (false, guitar, { 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f }), {}, 0.4f },
    { "switched on", eqRows (false, bass, { 0.6f, 0.7f, 0.8f, 0.6f, 0.7f, 0.8f }), { { 12, rowEqOnOff, 1.0f } }, 0.7f },
    { "switched off", eqRows (true, guitar, { 0.3f, 0.8f, 0.5f, 0.5f, 0.9f, 0.1f }), { { 30, rowEqOnOff, 0.0f } }, 0.9f },
    { "gain changes", eqRows (true, guitar, { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }),
      { { 9, rowGain0 + 2, 0.9f }, { 10, rowGain0 + 3, 0.1f }, { 55, rowGain0, 0.8f } }, 0.6f },
    { "band off and on", withRows (eqRows (true, parametric, { 0.8f, 0.2f, 0.7f, 0.3f, 0.6f, 0.4f }), {}),
      { { 20, rowBandOn0 + 2, 0.0f }, { 50, rowBandOn0 + 2, 1.0f }, { 51, rowFreq0 + 3, 0.7f } }, 0.5f },
    { "mode change", eqRows (true, guitar, { 0.6f, 0.4f, 0.6f, 0.4f, 0.6f, 0.4f }), { { 70, rowEqMode, bass } }, 0.3f },
};
}

using EqualizerLanesPath = LanePathTest;

TEST_P (EqualizerLanesPath, EveryLaneIsBitIdenticalToItsModuleRunAlone)
{
    // No tolerance is passed, unlike for the compressor lanes, as the results have to agree bit
    // for bit.
    expectLanesMatchModulesAlone<EqualizerModule, EqualizerLanes> (eqCases, GetParam(), 96000.0, 120);
}

INSTANTIATE_TEST_SUITE_P (Paths, EqualizerLanesPath, testing::Values (LanePath::sse2, LanePath::avx2), lanePathName);
