#pragma once

#include <juce_core/juce_core.h>

/** The folder that holds the maker's data: $KESTRIN_DATA_ROOT when set, else
    $XDG_DATA_HOME, else ~/.local/share. */
juce::File platformDataRoot();

/** The shared object that contains this code (the executable when it is linked in statically). */
juce::File currentModuleFile();

/** Adds the owner's write permission to a file or folder (and, when recursive,
    to everything below a folder). Never grants write access to anyone else.
    Returns false when any permission could not be changed. */
bool makeWritableForOwner (const juce::File& file, bool recursive);

/** Creates a folder and its missing parents, never writable by others.
    Returns true when the folder exists afterwards. */
bool createFolderForOwner (const juce::File& folder);
