#pragma once

#include <juce_core/juce_core.h>

/** The first child element of parent whose tag name equals name without regard to case, or null. */
juce::XmlElement* xmlChildIgnoringCase (const juce::XmlElement& parent, const juce::String& name);

/** The whole text of the first such child, or an empty text. */
juce::String xmlChildTextIgnoringCase (const juce::XmlElement& parent, const juce::String& name);
