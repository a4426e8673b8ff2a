// Reads each input as "StoreConfig.xml" and, when it names no servers, as the
// store server's service list, answered by a server on 127.0.0.1.
#include "fuzz/FuzzEnvironment.h"
#include "library/LoopbackHttpServer.h"
#include "library/StoreServers.h"

#include <cstddef>
#include <cstdint>

namespace
{
kestrin::test::LoopbackHttpServer* server = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kestrin::fuzz::initialiseFuzzEnvironment();
    server = new kestrin::test::LoopbackHttpServer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    kestrin::test::LoopbackHttpServer::Answer answer;
    answer.body = juce::MemoryBlock (data, size);
    server->answer ("/modules/mbVovozezi/api.php?opt=services", answer);

    HttpFetcher::Limits limits;
    limits.readTimeoutMs = 2000;
    StoreServers servers (kestrin::fuzz::writeInputFile (StoreServers::configFileName, data, size), server->base(), limits);
    servers.getLicenseCabinetServer();
    return 0;
}
