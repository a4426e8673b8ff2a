#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The maker's web pages the interface links to; the host parts are build settings. */
namespace WebPages
{
enum class Page
{
    supportTicket,
    knowledgeBase,
    makerSite,
    community,
    news,
    listen,
    video,
    userManual
};

juce::URL address (Page page);

/** The maker's support mail address. */
juce::String supportAddress();

/** Opens a page in the system's default browser, or hands it to the opener
    set by setOpener. Message thread only. */
void open (const juce::URL& url);

/** Replaces the browser (tests record the pages); an empty function restores it. */
void setOpener (std::function<void (const juce::URL&)> opener);
}
