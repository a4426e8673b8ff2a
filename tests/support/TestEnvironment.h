#pragma once

#include <juce_core/juce_core.h>

namespace kestrin::test
{
/** Points the plug-in's data root at a fresh temporary folder for this test
    process, so no test touches the user's real folders, and the store server
    at a closed loopback port. */
void useTemporaryDataRoot();

/** The data root set by useTemporaryDataRoot(). */
juce::File temporaryDataRoot();

/** Deletes the settings file an earlier processor of this test process wrote,
    so the next processor starts from the defaults. */
void removePluginSettings();
}
