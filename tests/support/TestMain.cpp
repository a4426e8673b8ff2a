/*
 * Runs the tests between setting up and deleting the temporary data root, with the environment and
 * Xlib prepared before JUCE starts.
 */
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "support/TestEnvironment.h"
#include "support/X11Support.h"

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    kestrin::test::useTemporaryDataRoot();
    kestrin::test::prepareX11ForHosting();
    juce::ScopedJuceInitialiser_GUI juce;
    const auto result = RUN_ALL_TESTS();
    kestrin::test::temporaryDataRoot().deleteRecursively();
    return result;
}
