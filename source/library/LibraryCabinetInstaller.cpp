/*
 * Implements CabinetInstaller by passing each call on to CblListThread, and hands out one shared
 * installer; without a CblListThread instance, no cabinets are reported missing and a reread does
 * nothing.
 */
#include "library/CabinetInstaller.h"

#include "library/CblListThread.h"

namespace
{
class LibraryCabinetInstaller : public CabinetInstaller
{
public:
    juce::StringArray getMissingCabinets() override
    {
        const auto library = CblListThread::getInstance();
        return library != nullptr ? library->getMissingCabinets() : juce::StringArray();
    }

    bool unpackPackage (juce::File& package) override
    {
        bool md5Ok = false;
        return CblListThread::unpackCabPackage (package, md5Ok, {}, CblListThread::PackageSource::libraryFile);
    }

    void readLibraryAgain() override
    {
        if (const auto library = CblListThread::getInstance())
            library->startReading ({}, true);
    }
};
}

CabinetInstaller& libraryCabinetInstaller()
{
    // Created on the first call, once even if threads arrive together.
    static LibraryCabinetInstaller installer;
    return installer;
}
