/*
 * Checks that the user's profile with its favourites survives saving, a restart and hand-written
 * input. The tests share one process-wide UsersInfo, whose folder and machine identifier are set
 * to test values before each test. Saving writes the profile in an encoded form bound to that
 * identifier, and a reset followed by initUser or openXfgs reads it back as a new process would.
 * The last test carries favourites through a FilterThread as well, from a toggle to the file and
 * back into the rebuilt lists.
 */
#include "library/UsersInfo.h"

#include "foundation/Md5.h"
#include "support/MessagePump.h"
#include "foundation/SharedGlobals.h"
#include "foundation/TraceLog.h"
#include "foundation/Utilities.h"
#include "library/FilterThread.h"
#include "library/LibraryFixtures.h"

#include <gtest/gtest.h>

using namespace kestrin::test;

namespace
{
CabListEntry favourite (const juce::String& name, int type, const juce::String& path)
{
    CabListEntry entry;
    entry.name = name;
    entry.type = type;
    entry.location = 0;
    entry.path = path;
    return entry;
}

class UserProfileTest : public testing::Test
{
protected:
    // The folder is redirected before the reset, so that whatever is loaded afterwards comes from
    // the temporary folder. TearDown keeps the same order and thus leaves no test user in memory.
    void SetUp() override
    {
        oldUsersFolder = gUsersFolder.get();
        gUsersFolder.set (folder.get().getChildFile ("Users").getFullPathName());
        profile().setMachineIdentifier ("machine-one");
        profile().reset();
    }

    void TearDown() override
    {
        gUsersFolder.set (oldUsersFolder);
        profile().reset();
    }

    static UsersInfo& profile() { return UsersInfo::getInstance(); }

    /** Forgets everything in memory, as a new process would. */
    static void restart() { profile().reset(); }

    TemporaryFolder folder;
    juce::String oldUsersFolder;
};

TEST_F (UserProfileTest, NoProfileMeansNoDefaultUser)
{
    UserRecord user;
    EXPECT_EQ (profile().initUser (user), UsersInfo::noUserToInit);
    EXPECT_TRUE (getTraceLogText().contains ("Dod log 1"));
}

TEST_F (UserProfileTest, FavouritesRoundTripWithNonAsciiNames)
{
    // The literal is split after \xb8 because a hex escape takes as many hex digits as follow, and
    // the "de" would otherwise become part of it.
    const auto userPath = folder.get().getChildFile (juce::CharPointer_UTF8 ("Impulses/R\xc3\xb8""de Kl\xc3\xa4nge.wav")).getFullPathName();
    const juce::Array<CabListEntry> favourites { favourite (juce::CharPointer_UTF8 ("Caf\xc3\xa9 4x12 \xe2\x80\x94 \xe6\x97\xa5"), 0, {}),
                                                 favourite ("Bass & <Co>", 1, {}),
                                                 favourite ("R\xc3\xb8""de.wav", 2, userPath) };

    // No user exists yet. Saving creates one and makes it the default, which is why initUser can
    // load it after the restart.
    ASSERT_EQ (profile().saveFavourites (favourites), UsersInfo::profileSaved);

    const auto stored = profile().getUsersFile().loadFileAsString();
    EXPECT_FALSE (stored.contains ("Bass"));
    // The file holds nothing but hex digits, so neither names nor XML tags can be read in it
    // directly.
    EXPECT_TRUE (stored.containsOnly ("0123456789abcdef"));

    restart();
    UserRecord user;
    ASSERT_EQ (profile().initUser (user), UsersInfo::defaultUserLoaded);
    ASSERT_EQ (user.favourites.size(), favourites.size());

    for (int i = 0; i < favourites.size(); ++i)
    {
        EXPECT_EQ (user.favourites[i].name, favourites[i].name);
        EXPECT_EQ (user.favourites[i].type, favourites[i].type);
        EXPECT_EQ (user.favourites[i].path, favourites[i].path);
        // A loaded favourite is not yet matched to a cabinet, so it must not be marked valid.
        EXPECT_FALSE (user.favourites[i].valid);
    }
}

TEST_F (UserProfileTest, ProfileOfAnotherMachineIsMovedAside)
{
    ASSERT_EQ (profile().saveFavourites ({ favourite ("Box", 0, {}) }), UsersInfo::profileSaved);
    const auto file = profile().getUsersFile();
    const auto content = file.loadFileAsString();

    // The identifier is part of the key, so the same file can no longer be decoded. It has to be
    // moved aside with its content intact, and not overwritten, because it may still be readable
    // under the old identifier.
    profile().setMachineIdentifier ("machine-two");
    restart();
    EXPECT_EQ (profile().openXfgs(), UsersInfo::profileUnreadable);
    EXPECT_FALSE (file.exists());

    const auto aside = file.getSiblingFile ("UsersProfile.xfg.unreadable");
    EXPECT_EQ (aside.loadFileAsString(), content);

    profile().setMachineIdentifier ("machine-one");
}

TEST_F (UserProfileTest, LoginMatchesWithoutCase)
{
    profile().saveFavourites ({});
    // The save above had no current user and therefore created one; its login is the base for the
    // two variants below.
    const auto login = profile().getCurrentUser()->login;
    ASSERT_EQ (profile().saveCurrentUser (login.toUpperCase() + "x", "New", "User"), UsersInfo::profileSaved);
    // Differs from the login above in case only, so it has to rename that user and not add a
    // third. The file then holds two: the one created first and this one.
    ASSERT_EQ (profile().saveCurrentUser (login.toLowerCase() + "X", "Renamed", "User"), UsersInfo::profileSaved);

    restart();
    profile().openXfgs();
    EXPECT_EQ (profile().selectUser (login.toUpperCase() + "X"), UsersInfo::userSelected);
    EXPECT_EQ (profile().getCurrentUser()->firstName, "Renamed");

    const auto root = profile().readUsersFile (profile().getUsersFile().loadFileAsString());
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getChildByName ("UsersForm")->getNumChildElements(), 2);
    EXPECT_EQ (profile().selectUser ("nobody"), UsersInfo::userNotFound);
}

/** Writes a profile the way the format describes it: the document's UTF-8
    bytes combined with the MD5 text of the machine identifier, as hex digits. */
void writeProfile (const juce::File& file, const juce::String& machineIdentifier, const juce::String& xml)
{
    // The + 1 includes the terminating zero of the identifier in the digest; without it the key
    // would differ and the profile could not be read.
    const auto digest = md5Digest (reinterpret_cast<const std::uint8_t*> (machineIdentifier.toRawUTF8()), machineIdentifier.getNumBytesAsUTF8() + 1);
    const auto key = bytesToHex (digest.data(), static_cast<int> (digest.size()));
    juce::MemoryBlock bytes (xml.toRawUTF8(), xml.getNumBytesAsUTF8());

    // The 16 digest bytes give 32 hex digits, and these characters themselves, not their values,
    // are the repeating key. With the key digit "0", the first "<" becomes 0x3c ^ 0x30 = 0x0c and
    // is stored as "0c".
    for (size_t i = 0; i < bytes.getSize(); ++i)
        bytes[i] = static_cast<char> (bytes[i] ^ key[static_cast<int> (i % 32)]);

    file.getParentDirectory().createDirectory();
    file.replaceWithText (bytesToHex (bytes.getData(), static_cast<int> (bytes.getSize())));
}

TEST_F (UserProfileTest, HandWrittenProfiles)
{
    struct Case
    {
        const char* xml;
        int initResult;
    };

    // In order: a default user with no form, a form without LastName, no default user, a wrong
    // root element and a complete profile. "Half" and "AMY" also need the login to match without
    // case. The complete profile has to stay last, because the checks after the loop read the user
    // it leaves behind.
    const Case cases[] = {
        { "<UsersInfo><DefaultUser Email=\"ghost\"/><UsersForm><UserForm Login=\"someone\" FirstName=\"\" LastName=\"\"/></UsersForm></UsersInfo>", UsersInfo::defaultUserUnknown },
        { "<UsersInfo><DefaultUser Email=\"Half\"/><UsersForm><UserForm Login=\"half\" FirstName=\"H\"/></UsersForm></UsersInfo>", UsersInfo::userFormIncomplete },
        { "<UsersInfo><UsersForm/></UsersInfo>", UsersInfo::noUserToInit },
        { "<Other><DefaultUser Email=\"x\"/></Other>", UsersInfo::noUserToInit },
        { "<UsersInfo><DefaultUser Email=\"AMY\"/><UsersForm><UserForm ID=\"4\" Login=\"amy\" FirstName=\"A\" LastName=\"B\">"
          "<FavList><Fav name=\"Box\" type=\"1\"/></FavList></UserForm></UsersForm></UsersInfo>", UsersInfo::defaultUserLoaded },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        // Drops the profile of the previous case; otherwise the user in memory could answer in
        // place of the new file.
        restart();
        writeProfile (profile().getUsersFile(), "machine-one", c.xml);

        UserRecord user;
        EXPECT_EQ (profile().initUser (user), c.initResult);
    }

    const auto* amy = profile().getCurrentUser();
    ASSERT_NE (amy, nullptr);
    EXPECT_EQ (amy->id, 4);
    EXPECT_EQ (amy->favourites[0].name, "Box");
    EXPECT_EQ (amy->favourites[0].type, 1);
}

/** Favourites toggled in one filter thread come back in the next process's lists. */
TEST_F (UserProfileTest, FavouritesPersistThroughTheFilterThread)
{
    class ReadyOwner : public FilterThread::Owner
    {
    public:
        bool isCabinetLibraryReady() const override { return true; }
    };

    class Counter : public FilterThread::Listener
    {
    public:
        void filterThreadFinished (FilterThread*) override { ++passes; }
        std::atomic<int> passes { 0 };
    };

    CabInfo box;
    box.name = juce::CharPointer_UTF8 ("B\xc3\xb6x");
    box.kind = 1;
    // Runs one rebuild with the given profile favourites, toggles the first entry and returns the
    // resulting favourites. The owner and the counter are declared before the thread, so they are
    // destroyed after it and stay valid while it runs.
    const auto runPass = [&box] (const juce::Array<CabListEntry>& profileFavourites) {
        ReadyOwner owner;
        Counter counter;
        FilterThread thread (owner);
        thread.addListener (&counter);
        thread.setLocalCabinets ({ box });
        *thread.getLockedLists().profileFavourites = profileFavourites;
        // Started after the cabinets and favourites are set, so the first pass already sees them.
        thread.startThread();
        thread.requestUpdate (false);
        // An ASSERT would not compile here, as it returns without a value and the lambda returns a
        // list.
        EXPECT_TRUE (dispatchMessagesUntil ([&counter] { return counter.passes == 1; }));

        thread.toggleFavourite ((*thread.getLockedLists().allEntries)[0]);
        const auto lists = thread.getLockedLists();
        return *lists.favouriteEntries;
    };

    // Without profile favourites the toggle adds the box, which gives the one entry that is saved.
    const auto firstFavourites = runPass ({});
    ASSERT_EQ (firstFavourites.size(), 1);
    ASSERT_EQ (profile().saveFavourites (firstFavourites), UsersInfo::profileSaved);

    restart();
    UserRecord user;
    ASSERT_EQ (profile().initUser (user), UsersInfo::defaultUserLoaded);
    const auto secondFavourites = runPass (user.favourites);

    // The restored favourite was found by the rebuild, so the toggle removed it.
    EXPECT_TRUE (secondFavourites.isEmpty());
}
}
