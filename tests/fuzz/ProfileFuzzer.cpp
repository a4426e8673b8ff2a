// Reads each input as the user profile. An input that starts with "<" is taken
// as the profile's document and scrambled with the machine's key first, so the
// fuzzer reaches the document reader; any other input is the file's text.
#include "foundation/Md5.h"
#include "foundation/Utilities.h"
#include "fuzz/FuzzEnvironment.h"
#include "library/UsersInfo.h"

#include <cstddef>
#include <cstdint>

namespace
{
constexpr const char* machineIdentifier = "fuzzing machine";

/** The profile file's text for a document: every byte combined with the key, in hexadecimal. */
juce::String profileText (const std::uint8_t* data, std::size_t size)
{
    const auto digest = md5Digest (reinterpret_cast<const std::uint8_t*> (machineIdentifier), std::strlen (machineIdentifier) + 1);
    const auto key = bytesToHex (digest.data(), static_cast<int> (digest.size()));
    juce::MemoryBlock bytes (data, size);

    for (size_t i = 0; i < bytes.getSize(); ++i)
        bytes[i] = static_cast<char> (bytes[i] ^ key.toRawUTF8()[i % (size_t) key.length()]);

    return bytesToHex (bytes.getData(), static_cast<int> (bytes.getSize()));
}
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    kestrin::fuzz::initialiseFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& users = UsersInfo::getInstance();
    users.reset();
    users.setMachineIdentifier (machineIdentifier);

    const auto file = users.getUsersFile();
    file.getParentDirectory().createDirectory();

    if (size > 0 && data[0] == '<')
        file.replaceWithText (profileText (data, size));
    else
        file.replaceWithData (data, size);

    if (users.openXfgs() != UsersInfo::profileUnreadable)
    {
        users.selectUser ("fuzz@example.com");
        UserRecord user;
        users.initUser (user);
    }

    file.getParentDirectory().deleteRecursively();
    return 0;
}
