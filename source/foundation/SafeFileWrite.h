#pragma once

#include <juce_core/juce_core.h>

/** Replaces a file's content so that it can never be lost: the data goes to a
    temporary file beside the target, which replaces the target only when every
    byte reached the disk. Returns false, leaving the target as it was, on any
    failure (including a write cut short, which the framework's streams do not
    report). */
bool replaceFileContent (const juce::File& target, const void* data, size_t size);

/** The same for a text, written as UTF-8. */
bool replaceFileContent (const juce::File& target, const juce::String& text);
