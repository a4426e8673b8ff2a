/*
 * Overrides an environment variable in the constructor and puts the earlier state back in the
 * destructor, including the case where it was not set.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace kestrin::test
{
/** Sets or clears an environment variable for the lifetime of the object. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* variableName, const char* value) : name (variableName)
    {
        /* Copied, because setenv may invalidate the pointer that getenv returned. */
        if (const char* old = std::getenv (name))
            previous = old;

        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    ~ScopedEnvironment()
    {
        if (previous)
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

private:
    /* Not copied: the string must outlive this object. */
    const char* name;
    std::optional<std::string> previous;
};
}
