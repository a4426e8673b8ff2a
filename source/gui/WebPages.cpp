#include "gui/WebPages.h"

namespace WebPages
{
namespace
{
std::function<void (const juce::URL&)>& currentOpener()
{
    static std::function<void (const juce::URL&)> opener;
    return opener;
}
}

juce::URL address (Page page)
{
    const juce::URL support (KESTRIN_SUPPORT_SITE);

    switch (page)
    {
        case Page::supportTicket: return support.getChildURL ("index.php").withParameter ("a", "add");
        case Page::knowledgeBase: return support.getChildURL ("knowledgebase.php").withParameter ("category", "29");
        case Page::makerSite: return juce::URL (KESTRIN_MAKER_SITE);
        case Page::community: return juce::URL (KESTRIN_COMMUNITY_PAGE);
        case Page::news: return juce::URL (KESTRIN_NEWS_PAGE);
        case Page::listen: return juce::URL (KESTRIN_LISTEN_PAGE);
        case Page::video: return juce::URL (KESTRIN_VIDEO_PAGE);
        case Page::userManual:
            return juce::URL (KESTRIN_DOCUMENTATION_SITE "doku.php?id=kestrin_velmora:kestrin_velmora_user_s_manual");
    }

    return {};
}

juce::String supportAddress()
{
    return KESTRIN_SUPPORT_ADDRESS;
}

void open (const juce::URL& url)
{
    if (auto& opener = currentOpener())
        opener (url);
    else
        url.launchInDefaultBrowser();
}

void setOpener (std::function<void (const juce::URL&)> opener)
{
    currentOpener() = std::move (opener);
}
}
