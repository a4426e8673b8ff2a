#pragma once

#include "editor/UpdateCheckNotices.h"
#include "foundation/SharedGlobals.h"
#include "library/DownloadUpdateThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kestrin::test
{
/** The texts of every label of a component and its children. */
inline juce::String labelText (juce::Component& c)
{
    juce::String text;

    if (auto* label = dynamic_cast<juce::Label*> (&c))
        text << label->getText();

    for (auto* child : c.getChildren())
        text << labelText (*child);

    return text;
}

/** The process-wide update thread's result as a finished check leaves it, with the offer
    not shown yet; the thread's results are forgotten afterwards. */
struct ScopedUpdateResult
{
    explicit ScopedUpdateResult (int status, int missingCabinets = 0)
    {
        auto& updates = DownloadUpdateThread::getInstance();
        updates.mPluginUpdate.status = status;

        for (int i = 0; i < missingCabinets; ++i)
        {
            UpdateInfo package;
            package.kind = UpdateInfo::cabinetPackage;
            package.name = "Missing " + juce::String (i);
            updates.mCabUpdateList.add (package);
        }

        gbUpdateAlertShown = false;
        gbMissingCabinetsShown = false;
    }

    ~ScopedUpdateResult()
    {
        auto& updates = DownloadUpdateThread::getInstance();
        updates.mPluginUpdate.status = UpdateInfo::noneFound;
        updates.mCabUpdateList.clear();
    }
};

/** The connectivity test only counts its starts; the test sends the answers itself. */
struct ScopedFakeConnectivityTest
{
    /** The start-up test counts as run unless a test says otherwise. */
    ScopedFakeConnectivityTest()
    {
        gbStartupConnectivityTestRun = true;
        UpdateCheckNotices::setConnectivityTestStarter ([this] { ++starts; });
    }

    ~ScopedFakeConnectivityTest() { UpdateCheckNotices::setConnectivityTestStarter ({}); }

    int starts = 0;
};
}
