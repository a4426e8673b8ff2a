#pragma once

#include "foundation/GuardedString.h"

#include <atomic>

/** Folders and addresses shared by every plug-in object and worker thread.
    Empty until the first processor calls computeSharedFolders(). */
extern GuardedString gMakerFolder;
extern GuardedString gPluginFolder;
extern GuardedString gUsersFolder;
extern GuardedString gPluginCabinetsFolder;
extern GuardedString gSharedCabinetsFolder;
extern GuardedString gServerUrl;
extern GuardedString gModulesUrl;

/** User impulse alignment mode. */
extern std::atomic<int> giUserIrOffset;

/** The plug-in's own version numbers, set by the processor from its version text. */
extern std::atomic<int> giVersionMajor;
extern std::atomic<int> giVersionMinor;
extern std::atomic<int> giVersionRevision;

/** The update offer of the last check has been shown (editors offer it once per load). */
extern std::atomic<bool> gbUpdateAlertShown;

/** The missing-cabinet dialog has been shown (once per process). */
extern std::atomic<bool> gbMissingCabinetsShown;

/** The connectivity test has been started once for the automatic update check. */
extern std::atomic<bool> gbStartupConnectivityTestRun;

inline constexpr const char* makerFolderName = "Marbelle Audio Engineering";
inline constexpr const char* pluginFolderName = "Kestrin Velmora";
inline constexpr const char* usersFolderName = "Users";
inline constexpr const char* modulesPath = "modules/mbVovozezi/";
inline constexpr const char* defaultServerUrl = "https://store.marbelle-audio.example/";

/** Sets the folder globals from the platform data root and creates the maker
    and plug-in folders when they are missing. Returns false when a folder
    could not be created (the globals are set regardless). */
bool computeSharedFolders();

/** Sets gServerUrl and the modules address derived from it. */
void setServerUrl (const juce::String& url);
