/*
 * Finds the data root and the running module's file, and creates folders or makes them writable
 * for their owner. Permission changes go through changeMode for a single path and through
 * makeTreeWritable for what lies below a folder; the walk works relative to open descriptors
 * instead of building paths.
 */
#include "foundation/PlatformFolders.h"

#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Unset, empty and relative values all give an empty File, which platformDataRoot takes as not
// set.
juce::File folderFromEnvironment (const char* name)
{
    const char* value = std::getenv (name);

    if (value == nullptr || *value == 0 || ! juce::File::isAbsolutePath (value))
        return {};

    return juce::File (value);
}

bool changeMode (const juce::File& file, mode_t add, mode_t remove)
{
    struct stat info;
    const auto path = file.getFullPathName().toRawUTF8();

    // chmod follows links, so a link is turned down here before its target could be changed.
    if (lstat (path, &info) != 0 || S_ISLNK (info.st_mode))
        return false;

    // chmod is called only when a bit changes, because it can fail for a file owned by someone
    // else even if the mode is already right. Adding 0200 to 0444 wants 0644.
    const auto wanted = (info.st_mode | add) & ~remove & 07777;
    return wanted == (info.st_mode & 07777) || chmod (path, wanted) == 0;
}

/** Deeper folders than this are left as they are (each level holds a descriptor). */
constexpr int maxWalkDepth = 64;

/** Adds the owner's write bit to every entry of the open folder and, depth
    first, below its subfolders. Entries are examined without following links
    and subfolders are opened with O_NOFOLLOW, so the walk never leaves the
    folder's own tree, which is finite. Closes the descriptor. */
bool makeTreeWritable (int folder, int depth)
{
    // On success listing owns the descriptor and closedir closes it; on failure it must be closed
    // here.
    DIR* listing = ::fdopendir (folder);

    if (listing == nullptr)
    {
        ::close (folder);
        return false;
    }

    auto ok = true;

    while (const auto* entry = ::readdir (listing))
    {
        const char* name = entry->d_name;

        // Entering .. would climb out of the tree, and . would visit the same folder again.
        if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
            continue;

        struct stat info;

        if (::fstatat (folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        {
            ok = false;
            continue;
        }

        if (! S_ISREG (info.st_mode) && ! S_ISDIR (info.st_mode))
            continue;

        const auto wanted = (info.st_mode | S_IWUSR) & 07777;

        if (wanted != (info.st_mode & 07777) && ::fchmodat (folder, name, wanted, 0) != 0)
            ok = false;

        if (! S_ISDIR (info.st_mode))
            continue;

        const int below = ::openat (folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);

        // The recursive call stands left of && so that an earlier failure does not keep the
        // remaining folders from being handled.
        if (below < 0)
            ok = false;
        else if (depth < maxWalkDepth)
            ok = makeTreeWritable (below, depth + 1) && ok;
        else
            ::close (below);
    }

    ::closedir (listing);
    return ok;
}
}

juce::File platformDataRoot()
{
    for (auto* name : { "KESTRIN_DATA_ROOT", "XDG_DATA_HOME" })
    {
        const auto folder = folderFromEnvironment (name);

        if (folder != juce::File())
            return folder;
    }

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
}

juce::File currentModuleFile()
{
    Dl_info info {};

    // dladdr may report a relative name, which depends on the working directory, so only an
    // absolute one is used.
    if (dladdr (reinterpret_cast<const void*> (&currentModuleFile), &info) != 0
        && info.dli_fname != nullptr && juce::File::isAbsolutePath (info.dli_fname))
        return juce::File (info.dli_fname);

    return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
}

bool makeWritableForOwner (const juce::File& file, bool recursive)
{
    if (! file.exists())
        return false;

    auto ok = changeMode (file, S_IWUSR, 0);

    if (! recursive)
        return ok;

    const int folder = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // O_DIRECTORY makes open fail for a plain file, where the result of the single change stands;
    // a folder that cannot be opened counts as a failure.
    return folder < 0 ? ok && ! file.isDirectory() : makeTreeWritable (folder, 1) && ok;
}

bool createFolderForOwner (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;

    const auto parent = folder.getParentDirectory();

    // The root is its own parent, which ends the recursion; parents are made before their
    // children.
    if (parent == folder || ! createFolderForOwner (parent) || ! folder.createDirectory())
        return false;

    // Only a folder created here loses the write bit for others; one that already existed was
    // returned above unchanged.
    changeMode (folder, 0, S_IWOTH);
    return folder.isDirectory();
}
