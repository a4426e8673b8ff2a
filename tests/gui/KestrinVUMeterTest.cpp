/*
 * Feeds gains and decibel levels to an LED column meter and checks the whole-number level it keeps
 * and the LEDs it lights. Types 0 and 1 are driven as peak meters and type 2 as a reduction meter;
 * a peak lights up from the highest index, a reduction from index 0. Deflection is immediate,
 * while the return takes one step per setLevel call, so tests of the return count calls and not
 * time.
 */
#include "gui/KestrinVUMeter.h"
#include "gui/CodedPictures.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
std::unique_ptr<KestrinVUMeter> makeMeter (int type, int numLeds)
{
    auto meter = std::make_unique<KestrinVUMeter> (type, numLeds);

    // An LED component exists once its image is set, so all images are supplied before the
    // visibility helpers are used.
    for (int i = 0; i < numLeds; ++i)
        meter->setLedImage (i, kestrin::test::makeSolidPicture (28, 33, juce::Colours::green));

    return meter;
}

juce::Component* led (KestrinVUMeter& meter, int index)
{
    // LEDs are found by component name, which keeps the lookup independent of child order.
    for (auto* child : meter.getChildren())
        if (child->getName() == "LED " + juce::String (index))
            return child;

    return nullptr;
}

std::vector<int> litLeds (KestrinVUMeter& meter, int numLeds)
{
    std::vector<int> lit;

    for (int i = 0; i < numLeds; ++i)
        if (led (meter, i)->isVisible())
            lit.push_back (i);

    return lit;
}
}

TEST (KestrinVUMeter, PeakFallsInWholeStepsAndSettlesAtSilence)
{
    auto meter = makeMeter (0, 10);
    meter->setLevel (1.0f);
    EXPECT_EQ (litLeds (*meter, 10).size(), 10u);

    std::vector<int> shown { meter->getPeakLevel() };
    for (int i = 0; i < 13; ++i)
    {
        meter->setLevel (0.0f);
        shown.push_back (meter->getPeakLevel());
    }

    // Steps are 3 dB down to -21 and 6 dB below that. The last fall goes from -39 to -45, past
    // silence, and the next call rises at once to -40 and stays there.
    const std::vector<int> expected { 0, -3, -6, -9, -12, -15, -18, -21, -27, -33, -39, -45, -40, -40 };
    EXPECT_EQ (shown, expected);
    EXPECT_TRUE (litLeds (*meter, 10).empty());
}

TEST (KestrinVUMeter, ReductionRecoversInWholeSteps)
{
    auto meter = makeMeter (2, 10);
    meter->setReductionLevel (-30);

    std::vector<int> shown { meter->getReductionLevel() };
    for (int i = 0; i < 13; ++i)
    {
        meter->setLevel (1.0f);
        shown.push_back (meter->getReductionLevel());
    }

    // Recovery runs in steps of 3 dB up to -12, then 2 dB up to 0.
    const std::vector<int> expected { -30, -27, -24, -21, -18, -15, -12, -10, -8, -6, -4, -2, 0, 0 };
    EXPECT_EQ (shown, expected);
}

TEST (KestrinVUMeter, RisesAtOnceAndDeepensAtOnce)
{
    auto peak = makeMeter (0, 10);
    peak->setLevel (0.5f); // floor (-6.02)
    EXPECT_EQ (peak->getPeakLevel(), -7);
    peak->setLevel (0.9f); // floor (-0.92)
    EXPECT_EQ (peak->getPeakLevel(), -1);

    // Peak levels round down but reductions round towards zero, so the same gain of 0.5 gives -7
    // on one meter and -6 on the other.
    auto reduction = makeMeter (2, 10);
    reduction->setLevel (0.5f); // trunc (-6.02)
    EXPECT_EQ (reduction->getReductionLevel(), -6);
    reduction->setLevel (0.01f);
    // A gain of 0.01 is -40 dB; the reduction stops at its limit of -30.
    EXPECT_EQ (reduction->getReductionLevel(), -30);
}

TEST (KestrinVUMeter, LitLedsFollowTheThresholds)
{
    struct Case { int type, numLeds, level; std::vector<int> lit; };
    const std::vector<Case> cases {
        { 0, 10, 0, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { 0, 10, -7, { 3, 4, 5, 6, 7, 8, 9 } },
        { 0, 10, -36, { 9 } },
        { 0, 10, -37, {} },
        { 1, 6, -12, { 2, 3, 4, 5 } },
        { 1, 6, -1, { 1, 2, 3, 4, 5 } },
        { 2, 10, -10, { 0, 1, 2, 3, 4 } },
        { 2, 10, -1, {} },
        { 2, 10, -30, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
    };

    for (const auto& c : cases)
    {
        // A new meter per case keeps the return steps of a previous level out of the result.
        auto meter = makeMeter (c.type, c.numLeds);
        if (c.type == 2)
            meter->setReductionLevel (c.level);
        else
            meter->setPeakLevel (c.level);

        EXPECT_EQ (litLeds (*meter, c.numLeds), c.lit) << "type " << c.type << " level " << c.level;
    }
}

TEST (KestrinVUMeter, NonFiniteGainIsShownAsSilence)
{
    const float nonFinite[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity() };

    for (auto gain : nonFinite)
    {
        auto peak = makeMeter (0, 10);
        peak->setLevel (gain);
        EXPECT_EQ (peak->getPeakLevel(), KestrinVUMeter::silentPeakLevel) << gain;
        EXPECT_TRUE (litLeds (*peak, 10).empty());

        auto reduction = makeMeter (2, 10);
        // Start from a reduction of 12 dB, so that recovery is visible as one 2 dB step.
        reduction->setReductionLevel (-12);
        reduction->setLevel (gain);
        EXPECT_EQ (reduction->getReductionLevel(), -10) << gain; // recovers towards no reduction
    }
}

TEST (KestrinVUMeter, RepeatedLevelTouchesNoLed)
{
    auto meter = makeMeter (0, 10);
    meter->setPeakLevel (-12);
    // At -12 dB this LED is dark. If the repeated call rewrote the LEDs, it would be switched off
    // again.
    led (*meter, 0)->setVisible (true); // a state the meter would never set itself
    meter->setPeakLevel (-12);
    EXPECT_TRUE (led (*meter, 0)->isVisible());
}

TEST (KestrinVUMeter, LedsOutsideTheColumnAreIgnoredAndTheColumnIsScaled)
{
    KestrinVUMeter meter (1, 6);
    meter.setLedImage (-1, kestrin::test::makeSolidPicture (17, 29, juce::Colours::red));
    meter.setLedImage (6, kestrin::test::makeSolidPicture (17, 29, juce::Colours::red));
    EXPECT_EQ (meter.getNumChildComponents(), 0);

    meter.setLedImage (3, kestrin::test::makeSolidPicture (28, 33, juce::Colours::red));
    meter.setLedSpacing (20);
    // The scale is written before the layout runs. The LED then sits at 3 * 20 * 0.75 = 45, and
    // its 28 by 33 picture becomes 21 by 24.75, rounded to 25.
    meter.mfScale = 0.75f;
    meter.setBounds (0, 0, 30, 200);
    meter.resized();
    EXPECT_EQ (led (meter, 3)->getBounds(), juce::Rectangle<int> (0, 45, 21, 25));
    EXPECT_FALSE (led (meter, 3)->isVisible()); // -40 dB lights nothing
}
