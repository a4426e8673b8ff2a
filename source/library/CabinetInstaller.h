#pragma once

#include <juce_core/juce_core.h>

/** What the update thread needs of the cabinet library. */
class CabinetInstaller
{
public:
    virtual ~CabinetInstaller() = default;

    /** Message thread: full paths of the descriptions whose data file is missing. */
    virtual juce::StringArray getMissingCabinets() = 0;

    /** Update thread: turns a downloaded and verified package, already in
        place in the cabinet folder, into the files the library reads. */
    virtual bool unpackPackage (juce::File& package) = 0;

    /** Message thread: starts a read of the cabinets that have arrived. */
    virtual void readLibraryAgain() = 0;
};

/** The installer backed by the process-wide cabinet-list thread. */
CabinetInstaller& libraryCabinetInstaller();
