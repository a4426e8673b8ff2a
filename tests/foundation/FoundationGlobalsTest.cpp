/*
 * Checks the guarded string, the choice of the data root, the permission helpers, and the global
 * folders and addresses. The file tests work on real files under the temporary data root and read
 * the modes back from the system. The last tests fill process-wide globals, so
 * computeSharedFolders or setServerUrl has to run before the globals are read.
 */
#include "foundation/PlatformFolders.h"
#include "foundation/SharedGlobals.h"
#include "foundation/ScopedEnvironment.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <thread>

using kestrin::test::ScopedEnvironment;

namespace
{
mode_t modeOf (const juce::File& file)
{
    struct stat info;
    // The mask drops the file type bits, so results compare directly with values such as 0755. A
    // file that cannot be examined gives 0, which looks like a file without permissions, so
    // callers must know that it exists.
    return stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode & 07777 : 0;
}

void setMode (const juce::File& file, mode_t mode)
{
    // chmod sets exactly these bits, whatever the umask is.
    ASSERT_EQ (chmod (file.getFullPathName().toRawUTF8(), mode), 0);
}

juce::File freshFolder (const char* name)
{
    // The process id keeps test processes running side by side apart, and the search for an unused
    // name separates repeated calls within one process.
    const auto prefix = juce::String (name) + "-" + juce::String (getpid()) + "-";
    auto folder = kestrin::test::temporaryDataRoot().getNonexistentChildFile (prefix, "", false);
    folder.createDirectory();
    return folder;
}
}

TEST (GuardedString, ReadersGetCopiesThatLaterWritesLeaveAlone)
{
    GuardedString text;
    EXPECT_TRUE (text.get().isEmpty());

    const auto copy = text.set ("first").get();
    text.set ("second");

    EXPECT_EQ (copy, "first");
    EXPECT_EQ (text.get(), "second");
}

TEST (GuardedString, ConcurrentReadersOnlySeeWholeValues)
{
    // The values differ in letter and in length, so a mixture of old and new content equals
    // neither of them.
    const juce::String values[] = { juce::String::repeatedString ("a", 300), juce::String::repeatedString ("b", 500) };
    GuardedString text;
    // Set before the threads start; otherwise the reader could meet the initial empty text and
    // count it as torn.
    text.set (values[0]);
    std::atomic<bool> torn { false };

    std::thread writer ([&]
    {
        for (int i = 0; i < 20000; ++i)
            text.set (values[i % 2]);
    });
    std::thread reader ([&]
    {
        for (int i = 0; i < 20000; ++i)
        {
            const auto value = text.get();
            torn = torn || (value != values[0] && value != values[1]);
        }
    });
    writer.join();
    reader.join();

    EXPECT_FALSE (torn);
}

TEST (FoundationPlatform, DataRootFollowsTheEnvironmentInOrder)
{
    const auto home = freshFolder ("home");
    const ScopedEnvironment homeVariable ("HOME", home.getFullPathName().toRawUTF8());

    struct Case
    {
        const char* kestrinRoot;
        const char* xdgDataHome;
        juce::File expected;
    };
    // An absolute KESTRIN_DATA_ROOT wins, then XDG_DATA_HOME, then .local/share under HOME. An
    // empty or relative KESTRIN_DATA_ROOT is passed over as if it were unset, which a null pointer
    // stands for here.
    const Case cases[] = {
        { "/tmp/kestrin-root", "/tmp/xdg-data", juce::File ("/tmp/kestrin-root") },
        { nullptr, "/tmp/xdg-data", juce::File ("/tmp/xdg-data") },
        { "", "/tmp/xdg-data", juce::File ("/tmp/xdg-data") },
        { "relative/root", nullptr, home.getChildFile (".local/share") },
        { nullptr, nullptr, home.getChildFile (".local/share") },
    };

    for (const auto& c : cases)
    {
        const ScopedEnvironment root ("KESTRIN_DATA_ROOT", c.kestrinRoot);
        const ScopedEnvironment xdg ("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ (platformDataRoot(), c.expected) << (c.kestrinRoot ? c.kestrinRoot : "(unset)");
    }
}

TEST (FoundationPlatform, ModuleFileIsTheBinaryHoldingTheCode)
{
    // The unit tests link the plug-in code statically, so the module is the executable.
    EXPECT_EQ (currentModuleFile(), juce::File::getSpecialLocation (juce::File::currentExecutableFile));
}

TEST (FoundationPlatform, MakeWritableForOwnerAddsOnlyTheOwnersWriteBit)
{
    const auto folder = freshFolder ("readonly");
    const auto sub = folder.getChildFile ("sub");
    const auto file = sub.getChildFile ("file.txt");
    sub.createDirectory();
    file.replaceWithText ("x");
    setMode (file, 0444);
    setMode (sub, 0555);
    setMode (folder, 0555);

    EXPECT_TRUE (makeWritableForOwner (folder, false));
    // Adding the owner's write bit turns 0555 into 0755. With false as the second argument the
    // call stops at the folder itself, so sub keeps 0555.
    EXPECT_EQ (modeOf (folder), 0755u);
    EXPECT_EQ (modeOf (sub), 0555u);

    EXPECT_TRUE (makeWritableForOwner (folder, true));
    EXPECT_EQ (modeOf (sub), 0755u);
    // 0444 becomes 0644: group and others gain nothing, and the file does not become executable.
    EXPECT_EQ (modeOf (file), 0644u);

    EXPECT_FALSE (makeWritableForOwner (folder.getChildFile ("missing"), true));
}

TEST (FoundationPlatform, CreatedFoldersAreNeverWorldWritable)
{
    // A usual mask such as 022 would strip the world-write bit by itself and hide a wrong mode, so
    // the mask is cleared. It applies to the whole process and is put back before the first
    // assertion can leave the test.
    const auto previousMask = umask (0);
    const auto top = freshFolder ("created").getChildFile ("a");
    const auto folder = top.getChildFile ("b/c");
    const auto created = createFolderForOwner (folder);
    umask (previousMask);

    ASSERT_TRUE (created);
    // Checks the intermediate folders too, since createFolderForOwner had to make a and b on the
    // way to c.
    for (const auto& level : { top, top.getChildFile ("b"), folder })
        EXPECT_EQ (modeOf (level) & S_IWOTH, 0u) << level.getFullPathName();
}

TEST (FoundationGlobals, FoldersComeFromTheDataRoot)
{
    ASSERT_TRUE (computeSharedFolders());

    const auto maker = kestrin::test::temporaryDataRoot().getChildFile ("Marbelle Audio Engineering");
    const struct
    {
        // A reference to the global itself, so the loop reads the value that computeSharedFolders
        // stored.
        const GuardedString& global;
        juce::File expected;
    } cases[] = {
        { gMakerFolder, maker },
        { gPluginFolder, maker.getChildFile ("Kestrin Velmora") },
        { gUsersFolder, maker.getChildFile ("Users") },
        { gPluginCabinetsFolder, maker.getChildFile ("Vlm Cabinets") },
        { gSharedCabinetsFolder, maker.getChildFile ("Cabinets") },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.global.get(), c.expected.getFullPathName());
        EXPECT_FALSE (c.global.get().endsWith ("/"));
    }

    EXPECT_TRUE (maker.isDirectory());
    EXPECT_TRUE (maker.getChildFile ("Kestrin Velmora").isDirectory());
}

TEST (FoundationGlobals, ModulesAddressFollowsTheServer)
{
    setServerUrl ("http://127.0.0.1:8080/");
    EXPECT_EQ (gServerUrl.get(), "http://127.0.0.1:8080/");
    // The modules path is appended directly to the server address, which already ends in a slash.
    EXPECT_EQ (gModulesUrl.get(), "http://127.0.0.1:8080/modules/mbVovozezi/");
}
