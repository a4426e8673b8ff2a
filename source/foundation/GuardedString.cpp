/*
 * Holds the lock for a whole assignment or copy, so get() never meets a half-replaced text.
 */
#include "foundation/GuardedString.h"

GuardedString& GuardedString::set (const juce::String& newValue)
{
    const std::lock_guard<std::mutex> guard (lock);
    value = newValue;
    return *this;
}

juce::String GuardedString::get() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return value;
}
