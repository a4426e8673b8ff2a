/*
 * Gives the shared look-and-feel its button colours once and switches the framework default to it
 * and back; a reference count of one marks both the first and the last holder.
 */
#include "gui/KestrinLookAndFeelHolder.h"

KestrinLookAndFeelHolder::KestrinLookAndFeelHolder()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (mShared.getReferenceCount() == 1)
    {
        mShared->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff411385));
        mShared->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
        mShared->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    }

    if (&juce::LookAndFeel::getDefaultLookAndFeel() != &get())
        juce::LookAndFeel::setDefaultLookAndFeel (&get());
}

KestrinLookAndFeelHolder::~KestrinLookAndFeelHolder()
{
    // This holder still counts here, so the last one reads one, not zero.
    JUCE_ASSERT_MESSAGE_THREAD

    if (mShared.getReferenceCount() == 1 && &juce::LookAndFeel::getDefaultLookAndFeel() == &get())
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
