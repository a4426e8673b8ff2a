/*
 * Answers requests for a download server address from three addresses that are read on first use
 * and then kept. A request calls load(), which tries the configuration file first and the web
 * service list second, and hands the "servers" element it finds to takeAddresses(). Documents are
 * read without the lock, which covers just the storing and returning of addresses. The atomic
 * loaded flag ends the reading once all three addresses are non-empty.
 */
#include "library/StoreServers.h"

#include "foundation/PlatformFolders.h"
#include "foundation/SharedGlobals.h"
#include "foundation/TraceLog.h"
#include "foundation/Utilities.h"
#include "library/XmlLookup.h"

#include <cstdlib>

namespace
{
std::atomic<StoreServers*> instance { nullptr };

constexpr const char* serviceListScript = "api.php";

/** The text of the first child of servers whose "type" is exactly type; false when there is none. */
bool findServer (const juce::XmlElement& servers, const char* type, juce::String& address)
{
    for (auto* child : servers.getChildIterator())
    {
        if (child->getStringAttribute ("type") == type)
        {
            address = child->getAllSubText().trim();
            return true;
        }
    }

    return false;
}
}

juce::String defaultStoreServer()
{
    const char* value = std::getenv (storeServerVariable);
    const juce::String address = value != nullptr && *value != 0 ? juce::String (juce::CharPointer_UTF8 (value)) : juce::String (defaultServerUrl);
    return address.endsWithChar ('/') ? address : address + "/";
}

StoreServers::StoreServers (juce::File config, juce::String server, HttpFetcher::Limits requestLimits)
    : configFile (std::move (config)), storeServer (std::move (server)), limits (requestLimits)
{
}

void StoreServers::create()
{
    // A pointer obtained from getInstance() earlier ends here, because the instance it names is
    // deleted after the exchange.
    delete instance.exchange (new StoreServers (defaultConfigFile(), defaultStoreServer()));
}

void StoreServers::destroy()
{
    delete instance.exchange (nullptr);
}

StoreServers* StoreServers::getInstance()
{
    return instance.load();
}

juce::File StoreServers::defaultConfigFile()
{
    return currentModuleFile().getSiblingFile (configFileName);
}

void StoreServers::load()
{
    if (loaded.load())
        return;

    auto document = readConfigFile();
    auto* servers = document != nullptr ? xmlChildIgnoringCase (*document, "servers") : nullptr;

    if (document != nullptr)
        traceLog ("   Custom Store server configuration used");

    // A configuration file that parses but has no "servers" child comes here too. Assigning
    // document frees that first tree, into which nothing points by then.
    if (servers == nullptr)
    {
        document = requestServiceList();
        servers = document != nullptr ? xmlChildIgnoringCase (*document, "servers") : nullptr;
    }

    if (servers != nullptr)
        takeAddresses (*servers);
}

juce::String StoreServers::getLicenseCabinetServer()
{
    load();
    const std::lock_guard<std::mutex> guard (lock);
    return addresses.licenseCabinet;
}

std::unique_ptr<juce::XmlElement> StoreServers::readConfigFile() const
{
    if (! configFile.existsAsFile())
        return {};

    return parseXmlFile (configFile, "Server list", maxSmallDocumentBytes);
}

std::unique_ptr<juce::XmlElement> StoreServers::requestServiceList() const
{
    const auto url = juce::URL (storeServer + modulesPath + serviceListScript).withParameter ("opt", "services");
    juce::String text;
    // The result is not looked at: whatever text arrived goes to the parser, and load() takes a
    // null document as no list.
    HttpFetcher (limits).getText (url, text);
    return parseXmlText (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void StoreServers::takeAddresses (const juce::XmlElement& servers)
{
    Addresses found;

    // One missing type leaves the stored addresses as they were; found keeps a half-read set out
    // of them.
    if (! findServer (servers, "cabinet-info", found.cabinetInfo) || ! findServer (servers, "license-cabinet", found.licenseCabinet)
        || ! findServer (servers, "preview-cabinet", found.previewCabinet))
        return;

    const std::lock_guard<std::mutex> guard (lock);
    addresses = found;
    // A present but empty entry is stored yet keeps loaded false, so the next request reads again.
    loaded = found.cabinetInfo.isNotEmpty() && found.licenseCabinet.isNotEmpty() && found.previewCabinet.isNotEmpty();
}
