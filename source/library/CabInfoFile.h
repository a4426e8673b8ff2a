#pragma once

#include "library/CabInfo.h"

#include <juce_core/juce_core.h>

#include <memory>

/** Largest inflated size accepted for a cabinet description. */
constexpr size_t maxCabInfoDescriptionSize = 4 * 1024 * 1024;

/** Inflates a zlib stream (at most maxCabInfoDescriptionSize bytes) and parses it
    as an XML document without a document type declaration or entity
    definitions. Null, after a logged error, for anything else. */
std::unique_ptr<juce::XmlElement> parseCabInfoDescription (const void* compressed, size_t size);

/** Reads the description file that belongs to cabinetFile (same folder and
    name, extension ".mbcab" in any letter case) into record, which arrives as the caller's starting
    record. Also decodes the picture "C" beside it when the description's
    version is 2 or more. False, with record unchanged, when the file is missing
    or unreadable or holds no document. */
bool readCabInfoDescription (const juce::File& cabinetFile, CabInfo& record);

/** Copies the fields of a parsed description into record. */
void applyCabInfoDescription (const juce::XmlElement& root, const juce::File& cabinetFile, CabInfo& record);

/** "year-month-day" at local midnight in milliseconds since 1970-01-01; -1000
    for a date the calendar conversion rejects (before 1970, "0000-00-00"). */
juce::int64 cabInfoDateToMillis (const juce::String& text);

/** The library order: guitar before bass, then by size (the text before the "x",
    then the number after it), then by name ignoring case. Negative when a goes first. */
int compareCabInfo (const CabInfo& a, const CabInfo& b);
