/*
 * Runs each check for cabinet indices 0 and 1. The first validates the stored body; the others
 * render kernels through kernelFor and compare them. Level limits are differences between bands or
 * between kernels, so a common gain change does not affect them, while onset limits are counted in
 * samples at 96 kHz.
 */
#include "dsp/BuiltInCabinetSound.h"
#include "dsp/CabinetData.h"

#include <gtest/gtest.h>

using namespace cabinet_sound;

namespace
{
class BuiltInCabinetSound : public testing::TestWithParam<int>
{
};

TEST_P (BuiltInCabinetSound, BodyPassesEveryBlockCheck)
{
    const auto* body = findBuiltInCabinetBody (getBuiltInCabinets()[static_cast<size_t> (GetParam())].name);
    // Both assertions must stop the test on failure, since the reader below receives a bare
    // pointer without a length.
    ASSERT_NE (body, nullptr);
    ASSERT_EQ (body->getSize(), static_cast<size_t> (cabinet::bodySize));
    auto terms = std::make_unique<ImpulseTermSet>();
    CabinetRunningSums sums;
    EXPECT_EQ (readCabinetBlocks (static_cast<const juce::uint8*> (body->getData()), *terms, sums), 0);
}

TEST_P (BuiltInCabinetSound, CloseDynamicHasCabinetLowEndPresenceAndSteepRollOff)
{
    const auto k = kernelFor ({ GetParam() });
    const double mids = bandDb (k, 500.0, 1500.0);
    EXPECT_GT (bandDb (k, 90.0, 250.0), bandDb (k, 20.0, 50.0) + 6.0);            // closed-box low end
    EXPECT_GT (bandDb (k, 2000.0, 4000.0), mids);                                 // presence
    EXPECT_LT (bandDb (k, 8000.0, 12000.0), bandDb (k, 1500.0, 4000.0) - 25.0);   // steep roll-off
    EXPECT_LT (bandDb (k, 14000.0, 20000.0), mids - 45.0);
    EXPECT_GT (rippleDb (k, 1500.0, 5000.0), 1.5);                                // cone breakup
}

TEST_P (BuiltInCabinetSound, CentreIsBrighterThanTheEdge)
{
    const auto centre = kernelFor ({ GetParam(), defaultBuiltInMicrophone, true, 0.0f, 1.0f });
    const auto edge = kernelFor ({ GetParam(), defaultBuiltInMicrophone, true, 0.0f, 0.0f });
    // Subtracting a low band from a high one cancels overall level, so only the tonal balance of
    // the two positions is compared.
    const auto tilt = [] (const std::vector<float>& k) { return bandDb (k, 3500.0, 6000.0) - bandDb (k, 200.0, 800.0); };
    EXPECT_GT (tilt (centre), tilt (edge) + 6.0);
}

TEST_P (BuiltInCabinetSound, BackIsDarkerAndInverted)
{
    const auto front = kernelFor ({ GetParam() });
    const auto back = kernelFor ({ GetParam(), defaultBuiltInMicrophone, false });
    const auto tilt = [] (const std::vector<float>& k) { return bandDb (k, 2000.0, 5000.0) - bandDb (k, 100.0, 400.0); };
    EXPECT_LT (tilt (back), tilt (front) - 10.0);
    // The sign is taken at the strongest lag within 200 samples, so a different arrival time at
    // the back does not hide the inversion.
    EXPECT_EQ (correlationSign (front, back), -1);
}

TEST_P (BuiltInCabinetSound, DistanceDelaysAndThinsTheSound)
{
    const auto close = kernelFor ({ GetParam(), defaultBuiltInMicrophone, true, 0.0f, 1.0f });
    const auto far = kernelFor ({ GetParam(), defaultBuiltInMicrophone, true, 1.0f, 1.0f });
    const auto half = kernelFor ({ GetParam(), defaultBuiltInMicrophone, true, 0.5f, 1.0f });
    EXPECT_GE (onset (close), 5);
    EXPECT_LT (onset (close), 40);
    // 40 samples are about 0.42 ms at 96 kHz. The half-way position is only required not to arrive
    // earlier than the close one.
    EXPECT_GT (onset (far), onset (close) + 40);
    EXPECT_GE (onset (half), onset (close));
    const auto bass = [] (const std::vector<float>& k) { return bandDb (k, 60.0, 200.0) - bandDb (k, 1000.0, 3000.0); };
    EXPECT_GT (bass (close), bass (far) + 3.0);   // proximity effect
}

TEST_P (BuiltInCabinetSound, NonLinearTermsAreSmallAndBandLimited)
{
    const Placement p { GetParam() };
    const auto x = kernelFor (p, 0);
    for (int term = 1; term < 3; ++term)
    {
        const auto k = kernelFor (p, term);
        EXPECT_LT (energyDb (k), energyDb (x) - 20.0) << term;
        // The lower limit catches a term that is missing: an all-zero kernel reads -300 dB and
        // would pass the upper limit alone.
        EXPECT_GT (energyDb (k), energyDb (x) - 60.0) << term;
        EXPECT_LT (bandDb (k, 6000.0, 12000.0), bandDb (k, 300.0, 2000.0) - 30.0) << term;
    }
}

TEST_P (BuiltInCabinetSound, MicrophonesDiffer)
{
    const auto dynamic = kernelFor ({ GetParam(), defaultBuiltInMicrophone });
    const auto ribbon = kernelFor ({ GetParam(), 2 });
    const auto tilt = [] (const std::vector<float>& k) { return bandDb (k, 3000.0, 6000.0) - bandDb (k, 300.0, 1000.0); };
    EXPECT_LT (tilt (ribbon), tilt (dynamic) - 4.0);
    for (int m = 0; m < 8; ++m)
    {
        // The default microphone is the reference, and comparing it with itself would fail.
        if (m == defaultBuiltInMicrophone)
            continue;
        // Vectors are compared exactly, so one differing sample is enough.
        EXPECT_NE (kernelFor ({ GetParam(), m }), dynamic) << m;
    }
}

// The values index getBuiltInCabinets(); a further cabinet is tested only once its index is added
// here.
INSTANTIATE_TEST_SUITE_P (BothCabinets, BuiltInCabinetSound, testing::Values (0, 1));
} // namespace
