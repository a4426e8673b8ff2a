#pragma once

#include "foundation/GuardedString.h"
#include "library/CabInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <memory>

/** Path texts of user impulse references. Stored references may come from either
    operating system, so both '/' and '\' count as separators, and every text
    from a project or preset is treated as outside input. */
namespace impulse_paths
{
/** Files above this size are never opened as impulses. */
constexpr juce::int64 maxImpulseFileBytes = 64 * 1024 * 1024;

/** The text after the last separator. */
juce::String fileNameOf (const juce::String& path);

/** The text from the last dot when it follows the last separator, else empty. */
juce::String extensionOf (const juce::String& path);

/** The file name without its extension; a leading dot is kept (".hidden"). */
juce::String nameOf (const juce::String& path);

/** True for an absolute path, native or with a drive letter ("C:\..."). */
bool isAbsoluteReference (const juce::String& path);

/** True when one of the path's parts is "..". */
bool climbsOut (const juce::String& path);

/** A relative name that stays inside the folder it is joined to: not absolute
    and never "..". Refusals are logged. */
bool isSafeRelativeName (const juce::String& name);

/** A native absolute path that names a regular file (no folder, FIFO or device)
    with an impulse extension (any letter case) and a size of 1 byte up to
    maxImpulseFileBytes. */
bool isImpulseFile (const juce::String& path);

/** Byte 12 of a ".kir" file (its form byte), or -1 when the file is not a
    regular file or its first 13 bytes cannot be read. Never blocks. */
int readKirFormByte (const juce::String& path);

/** The source kind of an impulse file from its extension in lower case: ".kir" by
    its form byte (2 spectrum, 3 sample), ".wav" 4, ".aif" and ".aiff" 5; -1 for an
    unreadable ".kir" file or any other extension. */
int kindOfImpulseFile (const juce::String& path);

/** The user impulse record of a file of the given kind. */
CabInfo makeUserImpulse (const juce::String& path, int kind);
} // namespace impulse_paths

/** The user impulse folder and each line's own impulse list. A line's cabinet
    number n selects library cabinet n below the library size L and entry n - L
    of the line's list from L on. Message thread only, except getFolder(). */
class UserImpulseFolder
{
public:
    static constexpr int numLines = 20;

    UserImpulseFolder() = default;
    UserImpulseFolder (const UserImpulseFolder&) = delete;
    UserImpulseFolder& operator= (const UserImpulseFolder&) = delete;

    /** A copy of the folder path; any thread. */
    juce::String getFolder() const { return mFolderPath.get(); }

    /** Replaces the folder path; nothing else (callers save, rescan and inform the filter thread). */
    void setFolder (const juce::String& path) { mFolderPath.set (path); }

    const juce::Array<CabInfo>& getList (int line) const;
    int getNumImpulses (int line) const { return getList (line).size(); }

    /** Empties every line's list. */
    void clearLists();

    /** Replaces a line's list (a line out of range is left alone). */
    void setList (int line, const juce::Array<CabInfo>& list);

    /** Appends the impulse file at path to the line's list, unless the list
        already holds it (ignoring case) or the file is not a usable impulse file.
        Returns the position of the file's entry in the list, or -1. */
    int addUserImpulse (int line, const juce::String& path);

    /** Adds the file and returns its cabinet number for the line, or -1. When
        linkedPartner is a line (>= 0), its list becomes a copy of the line's. */
    int loadImpulseFile (const juce::String& path, int line, int linkedPartner, const juce::Array<CabInfo>& library);

    /** Finds the cabinet number of a library cabinet (bare name or ".vlm" file) or
        of a user impulse file (appended to the line's list when found elsewhere).
        number is 0 when nothing is found. */
    bool findCabinetByName (int line, const juce::String& text, const juce::Array<CabInfo>& library, int& number);

    /** The path itself when it names a usable impulse file, else a file of the same
        name found below the folder (in the folders named by the path's last parts),
        else the path unchanged. */
    juce::String findUserImpulseFile (const juce::String& path) const;

    /** Rebuilds the lists of lines 0 .. currentFiles.size() - 1, given the file each
        plays: each lists the impulse files of one folder, led by its current file
        when that lies outside the user impulse folder. Returns, per line, the
        position of its current file in its new list (its cabinet number becomes L
        plus that position), or -1 when the list does not hold it. */
    juce::Array<int> scan (const juce::StringArray& currentFiles);

private:
    juce::Array<CabInfo>& listOf (int line);
    int scanLine (int line, const juce::String& currentFile, std::map<juce::String, juce::Array<CabInfo>>& listings);

    GuardedString mFolderPath;
    std::array<juce::Array<CabInfo>, numLines> mLists;
};

/** The path of a saved cabinet (".vlm" in the cabinet folders) or user impulse
    name (folder + name + each impulse extension, the first usable file); empty
    when the name is refused or no user impulse file is there. */
juce::String findCabinetFile (bool isUserImpulse, juce::String name, juce::String folder);

/** Shows the folder chooser starting in currentFolder; onChosen gets the chosen
    folder's path (not called when cancelled). Keep the returned chooser alive
    until it has finished. */
std::unique_ptr<juce::FileChooser> chooseUserImpulseFolder (const juce::String& currentFolder,
                                                           std::function<void (const juce::String&)> onChosen);
