#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestrin::test
{
/** The first descendant of parent (depth first) with that component name, or null. */
inline juce::Component* findComponentNamed (const juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getName() == name)
            return child;

        if (auto* found = findComponentNamed (*child, name))
            return found;
    }

    return nullptr;
}
}
