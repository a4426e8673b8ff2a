/*
 * Keeps the current user's record in memory and stores it in a profile file, which holds XML
 * combined with a key from the machine identifier and written as hex. Reading undoes the steps of
 * writing in opposite order, so both sides must change together or existing files become
 * unreadable. initUser() opens the file and then selects its default user, while saveCurrentUser()
 * reads the file again and replaces one user's form, which keeps the others. defaultUserState
 * carries what openXfgs() found over to the next save.
 */
#include "library/UsersInfo.h"

#include "foundation/Md5.h"
#include "foundation/OutsideFile.h"
#include "foundation/PlatformFolders.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/SharedGlobals.h"
#include "foundation/TraceLog.h"
#include "foundation/Utilities.h"

namespace
{
constexpr const char* profileFileName = "UsersProfile.xfg";
constexpr const char* asideSuffix = ".unreadable";
constexpr int userType = 2;

juce::String readMachineIdentifier()
{
    // The first file with any text wins, and the computer name stands in when neither has some.
    // The profile key is made from this text, so a changed result makes an existing profile
    // unreadable.
    for (const auto* path : { "/etc/machine-id", "/var/lib/dbus/machine-id" })
    {
        juce::MemoryBlock bytes;
        readOutsideFile (juce::File (path), bytes, "Machine identifier", 4096);
        const auto identifier = textFromUtf8 (bytes.getData(), bytes.getSize()).trim();

        if (identifier.isNotEmpty())
            return identifier;
    }

    return juce::SystemStats::getComputerName();
}

/** Combines every byte with the key, cyclically; the same call undoes it. */
void scramble (juce::MemoryBlock& bytes, const juce::String& key)
{
    const auto* keyBytes = key.toRawUTF8();
    const auto keyLength = key.getNumBytesAsUTF8();

    // The key must not be empty, since its length is the divisor. With a key of 32 bytes, byte 32
    // meets key byte 0 again.
    for (size_t i = 0; i < bytes.getSize(); ++i)
        bytes[i] = static_cast<char> (bytes[i] ^ keyBytes[i % keyLength]);
}

juce::XmlElement& childOf (juce::XmlElement& parent, const char* tag)
{
    if (auto* child = parent.getChildByName (tag))
        return *child;

    return *parent.createNewChildElement (tag);
}

juce::XmlElement* findUserForm (const juce::XmlElement& usersForm, const juce::String& login)
{
    // Logins match whatever their letter case, so "USER1" finds the form of "user1" and a save
    // does not add a second one.
    for (auto* form : usersForm.getChildWithTagNameIterator ("UserForm"))
        if (form->getStringAttribute ("Login").equalsIgnoreCase (login))
            return form;

    return nullptr;
}

CabListEntry favouriteOf (const juce::XmlElement& fav)
{
    CabListEntry entry;
    entry.name = fav.getStringAttribute ("name");
    entry.type = fav.getIntAttribute ("type");

    const auto path = fav.getStringAttribute ("user_path");

    // A relative or missing path leaves entry.path at its default, because juce::File expects an
    // absolute path.
    if (juce::File::isAbsolutePath (path))
        entry.path = juce::File (path).getFullPathName();

    return entry;
}

void writeFavourites (juce::XmlElement& favList, const juce::Array<CabListEntry>& favourites)
{
    favList.deleteAllChildElements();

    for (const auto& favourite : favourites)
    {
        auto* fav = favList.createNewChildElement ("Fav");
        fav->setAttribute ("name", favourite.name);
        fav->setAttribute ("type", favourite.type);

        // Only entries with location 0 carry their path; the location itself is not written.
        if (favourite.location == 0)
            fav->setAttribute ("user_path", favourite.path);
    }
}
}

UsersInfo& UsersInfo::getInstance()
{
    static UsersInfo instance;
    return instance;
}

UsersInfo::UsersInfo() : machineIdentifier (readMachineIdentifier())
{
    reset();
}

void UsersInfo::reset()
{
    const auto folder = gUsersFolder.get();
    // The folder is looked up only here, so a later change of gUsersFolder needs another reset().
    // Without an absolute folder usersFile is the empty File, and writeProfile() then fails.
    usersFile = juce::File::isAbsolutePath (folder) ? juce::File (folder).getChildFile (profileFileName) : juce::File();
    currentUser.reset();
    defaultLogin.clear();
    defaultUserState = defaultUndecided;
}

void UsersInfo::setMachineIdentifier (const juce::String& identifier)
{
    machineIdentifier = identifier;
}

juce::String UsersInfo::profileKey() const
{
    const auto* text = machineIdentifier.toRawUTF8();
    // The added 1 takes the text's terminating null into the digest. Leaving it out would change
    // the key, and existing profiles could no longer be read.
    const auto digest = md5Digest (reinterpret_cast<const std::uint8_t*> (text), machineIdentifier.getNumBytesAsUTF8() + 1);
    return bytesToHex (digest.data(), static_cast<int> (digest.size()));
}

std::unique_ptr<juce::XmlElement> UsersInfo::readUsersFile (const juce::String& fileText) const
{
    auto bytes = hexToBytes (fileText);
    // Two hex characters make one byte, so a text of 200 characters always gives 100 bytes here.
    bytes.setSize (static_cast<size_t> (fileText.length() / 2));
    scramble (bytes, profileKey());

    auto root = parseXmlText (bytes.getData(), bytes.getSize());

    // This also catches a profile written with another key, as its bytes do not turn back into a
    // document with this root.
    if (root == nullptr || ! root->hasTagName ("UsersInfo"))
        return nullptr;

    return root;
}

std::unique_ptr<juce::XmlElement> UsersInfo::readProfile() const
{
    juce::MemoryBlock bytes;

    if (! readOutsideFile (usersFile, bytes, "User profile", maxSmallDocumentBytes))
        return nullptr;

    return readUsersFile (textFromUtf8 (bytes.getData(), bytes.getSize()));
}

void UsersInfo::moveProfileAside() const
{
    // An aside file from an earlier time is kept, since getNonexistentSibling() picks a numbered
    // name when the plain one is taken.
    const auto aside = usersFile.getSiblingFile (usersFile.getFileName() + asideSuffix).getNonexistentSibling (false);

    if (! usersFile.moveFileTo (aside))
        traceLog ("Could not move the unreadable profile aside: %s", usersFile.getFullPathName().toRawUTF8());
}

int UsersInfo::openXfgs()
{
    // Neither a missing nor an unreadable file changes defaultUserState, so it keeps the value
    // from reset() or from an earlier call.
    if (! usersFile.existsAsFile())
    {
        traceLog ("Dod log 1");
        return noProfileFile;
    }

    const auto root = readProfile();

    if (root == nullptr)
    {
        traceLog ("openXfgs Error: File Corrupted");
        moveProfileAside();
        return profileUnreadable;
    }

    if (const auto* defaultUser = root->getChildByName ("DefaultUser"))
    {
        defaultLogin = defaultUser->getStringAttribute ("Email");
        defaultUserState = defaultPresent;
        traceLog ("Dod log 2");
        return defaultUserNamed;
    }

    defaultUserState = defaultAbsent;
    traceLog ("Dod log 3");
    return noDefaultUser;
}

// Reads the file anew and leaves currentUser alone until every check has passed, so a failed
// selection keeps the previous user. Unlike openXfgs(), it does not move an unreadable file aside.
int UsersInfo::selectUser (const juce::String& login)
{
    if (! usersFile.existsAsFile())
        return noProfileFile;

    const auto root = readProfile();

    if (root == nullptr)
    {
        traceLog ("selectUser Error: File Corrupted");
        return profileUnreadable;
    }

    const auto* usersForm = root->getChildByName ("UsersForm");
    const auto* form = usersForm != nullptr ? findUserForm (*usersForm, login) : nullptr;

    if (form == nullptr)
        return userNotFound;

    // The attributes must exist but may be empty; writeUserForm() writes both even for a user
    // without names.
    if (! form->hasAttribute ("FirstName") || ! form->hasAttribute ("LastName"))
    {
        traceLog ("selectUser Error: UserCfgError");
        return userFormIncomplete;
    }

    if (currentUser == nullptr)
        currentUser = std::make_unique<UserRecord>();

    currentUser->login = login;
    currentUser->id = form->getIntAttribute ("ID", -1);
    currentUser->firstName = form->getStringAttribute ("FirstName");
    currentUser->lastName = form->getStringAttribute ("LastName");
    currentUser->favourites.clearQuick();

    if (const auto* favList = form->getChildByName ("FavList"))
        for (const auto* fav : favList->getChildWithTagNameIterator ("Fav"))
            currentUser->favourites.add (favouriteOf (*fav));

    return userSelected;
}

int UsersInfo::initUser (UserRecord& user)
{
    if (currentUser != nullptr)
    {
        // A user already in memory is copied without touching the file, so favourites that were
        // set but not yet saved are included.
        user = *currentUser;
        return userCopied;
    }

    if (openXfgs() != defaultUserNamed)
    {
        traceLog ("No default user");
        return noUserToInit;
    }

    const auto selected = selectUser (defaultLogin);
    traceLog ("User init %i", selected);

    if (selected == userSelected)
    {
        user = *currentUser;
        return defaultUserLoaded;
    }

    // userNotFound gets a code of its own here, to say that the file names a default user it has
    // no form for; other failures pass through.
    return selected == userNotFound ? defaultUserUnknown : selected;
}

int UsersInfo::saveCurrentUser (const juce::String& login, const juce::String& firstName, const juce::String& lastName)
{
    std::unique_ptr<juce::XmlElement> root;

    if (usersFile.existsAsFile())
    {
        traceLog ("Reading existing user file");
        root = readProfile();

        // Moving the file away first keeps its content, since the write below puts a new profile
        // under the same name.
        if (root == nullptr)
            moveProfileAside();
    }

    if (root == nullptr)
        root = std::make_unique<juce::XmlElement> ("UsersInfo");

    updateDefaultUser (*root, login);
    writeUserForm (*root, login, firstName, lastName);

    if (! writeProfile (*root))
    {
        traceLog ("saveCurrentUser Error: eFileWriteError");
        return profileWriteFailed;
    }

    return profileSaved;
}

void UsersInfo::updateDefaultUser (juce::XmlElement& root, const juce::String& login)
{
    traceLog ("Save default user %i", defaultUserState);
    auto* defaultUser = root.getChildByName ("DefaultUser");

    if (defaultUser == nullptr)
        traceLog ("No existing default user");

    if (defaultUserState == defaultAbsent)
    {
        // removeChildElement() ignores a null child, so a root without the element needs no test.
        root.removeChildElement (defaultUser, true);
        return;
    }

    // In the undecided state an existing element is updated below, but none is created.
    if (defaultUserState == defaultPresent && defaultUser == nullptr)
        defaultUser = root.createNewChildElement ("DefaultUser");

    if (defaultUser != nullptr)
    {
        defaultUser->setAttribute ("Email", login);
        defaultUser->removeAttribute ("Password");
    }
}

void UsersInfo::writeUserForm (juce::XmlElement& root, const juce::String& login, const juce::String& firstName, const juce::String& lastName) const
{
    auto& usersForm = childOf (root, "UsersForm");
    auto* form = findUserForm (usersForm, login);

    if (form == nullptr)
    {
        // The number is the count of children before the new one is added: with two forms present,
        // IDs 0 and 1, the third gets 2.
        const auto id = usersForm.getNumChildElements();
        form = usersForm.createNewChildElement ("UserForm");
        form->setAttribute ("ID", id);
    }

    form->setAttribute ("Login", login);
    form->setAttribute ("FirstName", firstName);
    form->setAttribute ("LastName", lastName);
    // The favourites are those of currentUser whichever login was passed, and the stored list is
    // emptied when there is no current user.
    writeFavourites (childOf (*form, "FavList"), currentUser != nullptr ? currentUser->favourites : juce::Array<CabListEntry>());
}

bool UsersInfo::writeProfile (const juce::XmlElement& root) const
{
    if (usersFile == juce::File() || ! createFolderForOwner (usersFile.getParentDirectory()))
        return false;

    const auto text = root.toString();
    // The block holds the UTF-8 text without a terminating null; readUsersFile() therefore passes
    // the size on to the parser.
    juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    scramble (bytes, profileKey());
    return replaceFileContent (usersFile, bytesToHex (bytes.getData(), static_cast<int> (bytes.getSize())));
}

bool UsersInfo::setFavourites (const juce::Array<CabListEntry>& favourites)
{
    if (currentUser == nullptr)
        return false;

    currentUser->favourites = favourites;
    return true;
}

int UsersInfo::saveFavourites (const juce::Array<CabListEntry>& favourites)
{
    if (currentUser == nullptr)
    {
        UserRecord loaded;
        // The copy in loaded is not used; the call is made because selectUser() fills currentUser
        // along the way.
        initUser (loaded);
    }

    // Still no user means that the file is missing or unreadable, or that it names no usable
    // default user. A new record is made, and defaultPresent lets updateDefaultUser() create the
    // element, so that a later initUser() finds this login.
    if (currentUser == nullptr)
    {
        currentUser = std::make_unique<UserRecord>();
        currentUser->login = defaultLogin.isNotEmpty() ? defaultLogin : juce::SystemStats::getLogonName();
        defaultUserState = defaultPresent;
    }

    setFavourites (favourites);
    return saveCurrentUser (*currentUser);
}
