#pragma once

#include "foundation/OutsideFile.h"

#include <juce_core/juce_core.h>

/** The bytes of a hexadecimal text, one per pair of characters (a last single
    character makes a byte of its own). Characters other than 0-9, a-f and A-F
    are skipped within a pair; a pair without digits gives 0. */
juce::MemoryBlock hexToBytes (const juce::String& text);

/** Two lower-case hexadecimal digits per byte; empty when count <= 0. */
juce::String bytesToHex (const void* bytes, int count);

/** MD5 of the low 8 bits of each character of the text, as 32 lower-case hex digits. */
juce::String md5HexOfText (const juce::String& text);

/** True when a "major.minor.revision" text names a later version than the
    plug-in's own (giVersionMajor, giVersionMinor, giVersionRevision). */
bool isNewerVersion (const juce::String& version);

/** (major * 256 + minor) * 256 + revision. */
constexpr int packVersion (int major, int minor, int revision)
{
    return (major * 256 + minor) * 256 + revision;
}

/** 2 with SSE2, 1 with SSE only, 0 without SSE; read from the processor once. */
int getSseLevel();

/** Replaces the decimal, hexadecimal and HTML 4.01 named character references
    of a UTF-8 text with their characters. References that name nothing valid
    stay as they are; see the implementation for incomplete ones. */
juce::String decodeCharacterReferences (const juce::String& text);

/** The text of size bytes of UTF-8 that came from outside (a file, a state, a
    download); empty when they are not valid UTF-8, so no later read runs past them. */
juce::String textFromUtf8 (const void* data, size_t size);

/** Parses an XML document read from outside; null when the bytes are not valid
    UTF-8 (JUCE's parser can loop or read past invalid sequences) or not XML. */
std::unique_ptr<juce::XmlElement> parseXmlText (const void* data, size_t size);

/** parseXmlText of a file read through readOutsideFile (regular files of at most maxBytes only). */
std::unique_ptr<juce::XmlElement> parseXmlFile (const juce::File& file, const char* what, juce::int64 maxBytes,
                                                OutsideLinks links = OutsideLinks::follow);
