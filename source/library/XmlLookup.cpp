/*
 * Searches an element's direct children by tag name, and the text lookup builds on the element
 * lookup.
 */
#include "library/XmlLookup.h"

juce::XmlElement* xmlChildIgnoringCase (const juce::XmlElement& parent, const juce::String& name)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (name))
            return child;

    return nullptr;
}

juce::String xmlChildTextIgnoringCase (const juce::XmlElement& parent, const juce::String& name)
{
    const auto* child = xmlChildIgnoringCase (parent, name);
    // A missing child and an empty one both read as empty text.
    return child != nullptr ? child->getAllSubText() : juce::String();
}
