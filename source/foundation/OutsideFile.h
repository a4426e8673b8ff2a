#pragma once

#include <juce_core/juce_core.h>

/** The largest settings file, user profile or server list read (1 MiB). */
constexpr juce::int64 maxSmallDocumentBytes = 1 << 20;

/** Whether a file read from outside may be reached through a symbolic link as
    its last path component. Files the plug-in keeps in its own folders refuse
    links; files the user points at (impulses, presets) may be links. */
enum class OutsideLinks
{
    follow,
    refuse
};

/** Opens a file that came from outside for reading, without ever blocking: the
    file is opened non-blocking and kept only when it is a regular file, so a
    FIFO, a device or a socket named like one of the plug-in's files is never
    read. Returns null when the file cannot be opened; a file that exists but is
    not a regular file (or is a refused link) is logged with what. The stream
    reads and seeks like a FileInputStream. */
std::unique_ptr<juce::InputStream> openOutsideFile (const juce::File& file, const char* what,
                                                    OutsideLinks links = OutsideLinks::follow);

/** Reads the whole of such a file into content (replacing it). Returns false
    with a logged error when the file is not a regular file, is larger than
    maxBytes or cannot be read; a missing file is not logged. */
bool readOutsideFile (const juce::File& file, juce::MemoryBlock& content, const char* what,
                      juce::int64 maxBytes, OutsideLinks links = OutsideLinks::follow);
