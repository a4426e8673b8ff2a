#pragma once

#include <juce_core/juce_core.h>

#include <mutex>

/** A process-wide text with its own lock; readers always get a copy. */
class GuardedString
{
public:
    GuardedString() = default;

    GuardedString (const GuardedString&) = delete;
    GuardedString& operator= (const GuardedString&) = delete;

    GuardedString& set (const juce::String& newValue);
    juce::String get() const;

private:
    juce::String value;
    mutable std::mutex lock;
};
