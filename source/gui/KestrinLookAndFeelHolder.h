#pragma once

#include "gui/KestrinLookAndFeel.h"

/** Held by every view: the process's one KestrinLookAndFeel, the framework's default
    look-and-feel while at least one holder lives. The last holder to go restores the
    framework's own default before the shared instance is deleted. Message thread only. */
class KestrinLookAndFeelHolder
{
public:
    KestrinLookAndFeelHolder();
    ~KestrinLookAndFeelHolder();

    KestrinLookAndFeel& get() const noexcept { return *mShared; }
    KestrinLookAndFeel* operator->() const noexcept { return &get(); }

private:
    juce::SharedResourcePointer<KestrinLookAndFeel> mShared;

    JUCE_DECLARE_NON_COPYABLE (KestrinLookAndFeelHolder)
};
