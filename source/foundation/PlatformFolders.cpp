#include "foundation/PlatformFolders.h"

#include <cstdlib>
#include <dlfcn.h>
#include <sys/stat.h>

namespace
{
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

    if (lstat (path, &info) != 0 || S_ISLNK (info.st_mode))
        return false;

    const auto wanted = (info.st_mode | add) & ~remove & 07777;
    return wanted == (info.st_mode & 07777) || chmod (path, wanted) == 0;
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

    if (recursive && file.isDirectory())
        for (const auto& entry : juce::RangedDirectoryIterator (file, true, "*", juce::File::findFilesAndDirectories))
            ok = changeMode (entry.getFile(), S_IWUSR, 0) && ok;

    return ok;
}

bool createFolderForOwner (const juce::File& folder)
{
    if (folder.isDirectory())
        return true;

    const auto parent = folder.getParentDirectory();

    if (parent == folder || ! createFolderForOwner (parent) || ! folder.createDirectory())
        return false;

    changeMode (folder, 0, S_IWOTH);
    return folder.isDirectory();
}
