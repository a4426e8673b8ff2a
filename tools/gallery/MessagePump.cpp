// The message pump that the window capture waits with, for a program that hosts no plug-in.

#include "host/PluginHost.h"
#include "support/MessagePump.h"

namespace kestrin::host
{
void PluginHost::pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);
    kestrin::test::dispatchMessagesUntil ([end] { return juce::Time::getMillisecondCounter() >= end; },
                                          juce::jmax (0, milliseconds) + 1000);
}
}
