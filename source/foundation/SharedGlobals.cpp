/*
 * Holds the storage for process-wide folder paths, addresses, version numbers and shown-once
 * flags. computeSharedFolders derives the folder paths from one platform root, and setServerUrl
 * sets the two addresses together.
 */
#include "foundation/SharedGlobals.h"

#include "foundation/DefinitionTables.h"
#include "foundation/PlatformFolders.h"

GuardedString gMakerFolder;
std::atomic<bool> gbUpdateAlertShown { false };
std::atomic<bool> gbMissingCabinetsShown { false };
std::atomic<bool> gbStartupConnectivityTestRun { false };
GuardedString gPluginFolder;
GuardedString gUsersFolder;
GuardedString gPluginCabinetsFolder;
GuardedString gSharedCabinetsFolder;
GuardedString gServerUrl;
GuardedString gModulesUrl;

std::atomic<int> giUserIrOffset { 1 };

std::atomic<int> giVersionMajor { 0 };
std::atomic<int> giVersionMinor { 0 };
std::atomic<int> giVersionRevision { 0 };

bool computeSharedFolders()
{
    const auto maker = platformDataRoot().getChildFile (makerFolderName);
    const auto plugin = maker.getChildFile (pluginFolderName);

    gMakerFolder.set (maker.getFullPathName());
    gPluginFolder.set (plugin.getFullPathName());
    gUsersFolder.set (maker.getChildFile (usersFolderName).getFullPathName());
    gPluginCabinetsFolder.set (maker.getChildFile (pluginCabinetsFolderName).getFullPathName());
    gSharedCabinetsFolder.set (maker.getChildFile (sharedCabinetsFolderName).getFullPathName());

    // The && stops at the first failure, so the plug-in folder is not tried when its parent, the
    // maker folder, could not be created. The users and cabinets folders only get their paths
    // here.
    return createFolderForOwner (maker) && createFolderForOwner (plugin);
}

void setServerUrl (const juce::String& url)
{
    gServerUrl.set (url);
    // Plain concatenation: modulesPath has no leading slash, so url must end with one, as
    // defaultServerUrl does.
    gModulesUrl.set (url + modulesPath);
}
