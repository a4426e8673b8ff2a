#pragma once

#include <juce_core/juce_core.h>

namespace kestrin::fuzz
{
/** Prepares the process for running the plug-in's code: a fresh data root in the
    temporary folder (removed at exit) and no display. */
void useTemporaryDataRoot();

/** useTemporaryDataRoot() and the shared folders below it, then starts the framework with its message manager on the
    calling thread, kept until the process ends (a fuzzer never returns from its run). */
void initialiseFuzzEnvironment();

/** The temporary data root made by useTemporaryDataRoot(). */
juce::File fuzzDataRoot();

/** Writes one input to the named file of the data root, replacing it; a file
    of the same name left by an earlier input is removed first. */
juce::File writeInputFile (const juce::String& name, const void* data, size_t size);

/** Handles every message the last input posted, so nothing piles up between inputs. */
void dispatchPendingMessages();
}
