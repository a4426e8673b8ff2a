#pragma once

#include <juce_core/juce_core.h>

/** One software update or one cabinet package offered by the update service. */
struct UpdateInfo
{
    enum Kind
    {
        softwareUpdate = 0,
        cabinetPackage = 1
    };

    enum Status
    {
        noneFound = 0,
        available = 1,
        downloading = 2,
        downloaded = 3
    };

    int kind = softwareUpdate;
    juce::URL url;
    juce::File downloadFile;
    juce::String changeLog;
    juce::String name;
    juce::String version;
    int size = -1;
    int checksumA = 0;
    int checksumB = 0;
    juce::String md5;
    int status = noneFound;
};
