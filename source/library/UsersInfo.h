#pragma once

#include "library/CabListEntry.h"

#include <memory>

/** One user of the profile and the favourites kept for them. */
struct UserRecord
{
    int id = -1;
    juce::String firstName;
    juce::String lastName;
    juce::String login;
    juce::Array<CabListEntry> favourites;
};

/** The process-wide user profile: UsersProfile.xfg in the users folder, an XML
    document scrambled with a key of this machine. Message thread only. */
class UsersInfo
{
public:
    enum Result
    {
        userCopied = 0,
        noDefaultUser = 1,
        noProfileFile = 2,
        profileUnreadable = 3,
        defaultUserNamed = 4,
        defaultUserLoaded = 5,
        defaultUserUnknown = 6,
        userSelected = 8,
        userNotFound = 9,
        userFormIncomplete = 10,
        noUserToInit = 12,
        profileSaved = 13,
        profileWriteFailed = 14
    };

    enum DefaultUserState
    {
        defaultUndecided = 0,
        defaultAbsent = 1,
        defaultPresent = 2
    };

    static UsersInfo& getInstance();

    /** Takes the users folder again and forgets the current user. */
    void reset();

    /** Replaces the machine identifier the profile key is made from
        (by default /etc/machine-id). */
    void setMachineIdentifier (const juce::String& identifier);

    /** The profile document of a scrambled text, or null when it does not decode. */
    std::unique_ptr<juce::XmlElement> readUsersFile (const juce::String& fileText) const;

    int openXfgs();
    int selectUser (const juce::String& login);
    int initUser (UserRecord& user);
    int saveCurrentUser (const juce::String& login, const juce::String& firstName, const juce::String& lastName);
    int saveCurrentUser (const UserRecord& user) { return saveCurrentUser (user.login, user.firstName, user.lastName); }

    /** Gives the current user a copy of favourites; false (nothing changed) without a current user. */
    bool setFavourites (const juce::Array<CabListEntry>& favourites);

    /** Stores the favourites under the current user, first loading the default
        user and, when the profile names none, making the machine's logon name
        the default user. Returns the result of the save. */
    int saveFavourites (const juce::Array<CabListEntry>& favourites);

    const UserRecord* getCurrentUser() const { return currentUser.get(); }
    int getDefaultUserState() const { return defaultUserState; }
    juce::File getUsersFile() const { return usersFile; }

private:
    UsersInfo();

    juce::String profileKey() const;
    std::unique_ptr<juce::XmlElement> readProfile() const;
    void moveProfileAside() const;
    void updateDefaultUser (juce::XmlElement& root, const juce::String& login);
    void writeUserForm (juce::XmlElement& root, const juce::String& login, const juce::String& firstName, const juce::String& lastName) const;
    bool writeProfile (const juce::XmlElement& root) const;

    std::unique_ptr<UserRecord> currentUser;
    juce::File usersFile;
    juce::String defaultLogin;
    juce::String machineIdentifier;
    int defaultUserState = defaultUndecided;
};
