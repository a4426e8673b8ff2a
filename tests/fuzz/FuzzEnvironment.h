#pragma once

#include <juce_core/juce_core.h>

namespace kestrin::fuzz
{
/** Prepares the process for running the plug-in's code: a fresh data root in the
    temporary folder (removed at exit) and no display. */
void useTemporaryDataRoot();

/** useTemporaryDataRoot(), then starts the framework with its message manager on the
    calling thread, kept until the process ends (a fuzzer never returns from its run). */
void initialiseFuzzEnvironment();

/** The temporary data root made by useTemporaryDataRoot(). */
juce::File fuzzDataRoot();

/** Handles every message the last input posted, so nothing piles up between inputs. */
void dispatchPendingMessages();
}
