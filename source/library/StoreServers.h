#pragma once

#include "library/HttpFetcher.h"

#include <atomic>
#include <memory>
#include <mutex>

/** Name of the environment variable that replaces the built-in store server
    address (tests point it at a server of their own on 127.0.0.1). */
inline constexpr const char* storeServerVariable = "KESTRIN_STORE_SERVER";

/** The store server the service list is asked from: $KESTRIN_STORE_SERVER when
    set and not empty, else the built-in address; always ends with "/". */
juce::String defaultStoreServer();

/** The process-wide list of the maker's download servers, read lazily from
    "StoreConfig.xml" beside the module or, failing that, from the service list
    of the store server's web API. Until a read finds all three addresses,
    every request for an address reads again. Callable from any thread; no
    lock is held across the service-list request. */
class StoreServers
{
public:
    static constexpr const char* configFileName = "StoreConfig.xml";

    StoreServers (juce::File configFile, juce::String storeServer, HttpFetcher::Limits limits = {});

    StoreServers (const StoreServers&) = delete;
    StoreServers& operator= (const StoreServers&) = delete;

    /** Makes the process-wide instance (configuration beside the module, default store server). */
    static void create();
    static void destroy();

    /** The process-wide instance, or null outside create() ... destroy(). */
    static StoreServers* getInstance();

    /** "StoreConfig.xml" in the folder of the plug-in's module file. */
    static juce::File defaultConfigFile();

    /** Fills the three addresses unless they are all known already. */
    void load();

    bool isLoaded() const { return loaded.load(); }

    /** Loads first; the base address for cabinet package downloads (empty while unknown). */
    juce::String getLicenseCabinetServer();

private:
    struct Addresses
    {
        juce::String cabinetInfo;
        juce::String licenseCabinet;
        juce::String previewCabinet;
    };

    std::unique_ptr<juce::XmlElement> readConfigFile() const;
    std::unique_ptr<juce::XmlElement> requestServiceList() const;
    void takeAddresses (const juce::XmlElement& servers);

    const juce::File configFile;
    const juce::String storeServer;
    const HttpFetcher::Limits limits;
    std::atomic<bool> loaded { false };
    Addresses addresses;
    mutable std::mutex lock;
};
