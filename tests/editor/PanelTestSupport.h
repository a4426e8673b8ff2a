#pragma once

#include "editor/KestrinEditor.h"
#include "gui/GuiTestSupport.h"
#include "gui/KestrinHideComponent.h"
#include "foundation/SettingsFile.h"
#include "library/FilterThread.h"
#include "processor/KestrinProcess.h"
#include "support/TestEnvironment.h"
#include "support/HostRecorder.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrin::test
{
/** A settings file naming an impulse folder of the test's own, written before the processor reads it. */
struct ImpulseFolderSettings
{
    ImpulseFolderSettings()
    {
        {
            KestrinProcess first;   // sets up the plug-in's folders, which name the settings file
        }
        folder.createDirectory();
        auto values = SettingsFile::defaultValues (temporaryDataRoot(), std::nullopt);
        values.userImpulseFolder = folder;
        SettingsFile::standard().save (values);
    }

    ~ImpulseFolderSettings()
    {
        removePluginSettings();
        folder.deleteRecursively();
    }

    juce::File folder = temporaryDataRoot().getChildFile ("panel-impulses");
};

/** A processor with the cabinet library read, and its cabinet panel in a real window. */
class PanelFixture : public testing::Test
{
protected:
    PanelFixture()
    {
        dispatchMessagesUntil ([] { auto l = CblListThread::getInstance(); return l != nullptr && l->getState() == 2; });
        dispatchMessagesUntil ([this] { return ! processor.getFilterThread().isFiltering() && processor.getInstanceCabEntry (0).valid; }, 5000);
        dispatchPendingMessages();
    }

    ~PanelFixture() override
    {
        processor.removeListener (&recorder);
    }

    KestrinEditor& openPanel (float scale = 1.0f)
    {
        auto owned = std::make_unique<KestrinEditor> (processor);
        owned->mfScale = scale;
        panel = &window.add (std::move (owned));
        panel->setBounds (0, 0, juce::roundToInt (1990 * scale), juce::roundToInt (770 * scale));
        window.content.setSize (panel->getWidth(), panel->getHeight());
        panel->setSimulationInterface();
        dispatchPendingMessages();
        processor.addListener (&recorder);
        return *panel;
    }

    /** The named child of the panel (any depth). */
    juce::Component& find (const juce::String& name)
    {
        auto* c = window.find (name);
        EXPECT_NE (c, nullptr) << name;
        static juce::Component none;
        return c != nullptr ? *c : none;
    }

    /** The cover lying exactly over that reference rectangle at the panel's scale, or null. */
    KestrinHideComponent* coverAt (int x, int y, int w, int h) const
    {
        const auto s = panel->mfScale;
        const juce::Rectangle<int> r (juce::roundToInt (x * s), juce::roundToInt (y * s), juce::roundToInt (w * s), juce::roundToInt (h * s));
        for (auto* child : panel->getChildren())
            if (auto* cover = dynamic_cast<KestrinHideComponent*> (child); cover != nullptr && cover->getBounds() == r)
                return cover;
        return nullptr;
    }

    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            panel->updateFromProcessor();
            dispatchPendingMessages();
        }
    }

    void setHost (int index, float value)
    {
        processor.setParameterFromHost (index, value);
        dispatchPendingMessages();
    }

    /** The last user impulse in the filtered list; an invalid entry where it holds none. */
    CabListEntry lastUserImpulseEntry()
    {
        auto lists = processor.getFilterThread().getLockedLists();
        CabListEntry entry;

        for (const auto& e : *lists.filteredEntries)
            if (! e.isCabinet)
                entry = e;

        return entry;
    }

    KestrinProcess processor;
    TestWindow window { 1990, 770 };
    MouseDriver mouse { window };
    HostRecorder recorder;
    KestrinEditor* panel = nullptr;
};
}
