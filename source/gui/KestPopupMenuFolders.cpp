/*
 * Builds menu items from folders on disk or from a ready list of paths, one level at a time.
 * buildFolderMenu and buildFileListMenu fill the top level and hang each sub-folder on it as a
 * folder item; fillFolderItem fills such an item once it is opened. Ids of file items count up
 * from 1 on every level, so id - 1 is the index of the path in the list filled alongside. Paths
 * and items must therefore be added in step, in one order.
 */
#include "gui/KestPopupMenu.h"

#include "gui/PopupParam.h"

namespace
{
// Id of the text entry above a file-list menu. That entry has no path, so it stays out of the run
// of ids that starts at 1 for the files.
constexpr int listMenuTopItemId = 5000;

// Scans one level only; deeper folders are read when their own sub-menu opens. A path that is not
// a folder gives an empty list.
juce::Array<juce::File> sortedChildren (const juce::File& folder, int whatToLookFor, const juce::String& wildcard)
{
    if (! folder.isDirectory())
        return {};

    auto children = folder.findChildFiles (whatToLookFor | juce::File::ignoreHiddenFiles, false, wildcard);
    // Natural order compares runs of digits as numbers, so "take 2" comes before "take 10".
    juce::File::NaturalFileComparator naturalOrder (false);
    children.sort (naturalOrder);
    return children;
}

juce::Array<juce::File> subFolders (const juce::File& folder)
{
    return sortedChildren (folder, juce::File::findDirectories, "*");
}

/** The folder's files for a pattern "*.ext"; the extension must match exactly
    (a file whose extension is written in other letter case is left out). */
juce::Array<juce::File> matchingFiles (const juce::File& folder, const juce::String& pattern)
{
    if (pattern.isEmpty())
        return {};

    // The dot is kept because getFileExtension() returns it too: "*.wav" gives ".wav". A pattern
    // such as "*.*" gives ".*", which no ordinary file's extension equals, so it lists nothing.
    const auto extension = pattern.fromLastOccurrenceOf (".", true, false);
    auto files = sortedChildren (folder, juce::File::findFiles, pattern);
    // The wildcard search ignores letter case on systems whose file names do, so the exact
    // comparison has to be made here.
    files.removeIf ([&] (const juce::File& file) { return file.getFileExtension() != extension; });
    return files;
}

juce::String shownName (const juce::File& file, bool withExtension)
{
    return withExtension ? file.getFileName() : file.getFileNameWithoutExtension();
}

// The label may start with a prefix and may lack the extension, so it can't be compared with a
// file name; ticks are worked out from paths instead.
juce::String labelOf (PopupParam& param, const juce::File& file, bool withExtension)
{
    return param.getPrefixForFile (file.getFullPathName()) + shownName (file, withExtension);
}

/** The current file, or a null file when the path names nothing that exists. */
juce::File presentFile (const juce::String& path)
{
    // The absolute-path test comes before the File is built, because juce::File asserts on a
    // relative path in debug builds.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};

    const juce::File file (path);
    return file.exists() ? file : juce::File();
}

bool samePath (const juce::File& a, const juce::File& b)
{
    // Without the null test two null files would count as the same path, and an entry could be
    // ticked although there is no current file.
    return a != juce::File() && a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}

// True at any depth, so every folder on the way down to the current file can be marked.
bool liesBelow (const juce::File& file, const juce::File& folder)
{
    return file != juce::File() && file.isAChildOf (folder);
}

/** The patterns of a PopupParam, in order. */
juce::StringArray patternsOf (PopupParam& param)
{
    juce::StringArray patterns;
    const auto* first = param.getFilePatterns();

    for (int i = 0; i < param.getNumFilePatterns(); ++i)
        patterns.add (first[i]);

    return patterns;
}

/** Appends a pattern's files to the lists, grouped by prefix when the param has prefixes. */
void appendFiles (PopupParam& param, const juce::Array<juce::File>& files, bool withExtension,
                  juce::StringArray& paths, juce::StringArray& names)
{
    // Without prefixes the files keep their sorted order. With prefixes there is one pass over the
    // files per prefix: sorted files a, b, c with prefixes P2, P1, P2 come out as b, a, c when P1
    // is the first prefix. A file whose prefix equals none of the param's prefixes gets no entry.
    const auto numPrefixes = param.getNumPrefixes();

    if (numPrefixes <= 0)
    {
        for (const auto& file : files)
        {
            paths.add (file.getFullPathName());
            names.add (labelOf (param, file, withExtension));
        }

        return;
    }

    for (int group = 0; group < numPrefixes; ++group)
    {
        const auto prefix = param.getPrefix (group);

        for (const auto& file : files)
        {
            if (param.getPrefixForFile (file.getFullPathName()) == prefix)
            {
                paths.add (file.getFullPathName());
                names.add (labelOf (param, file, withExtension));
            }
        }
    }
}

/** Splits a file list against its folder: sub-folders (in order of appearance)
    with the paths below each, and the paths directly inside the folder. */
struct SplitFileList
{
    struct Group
    {
        juce::File folder;
        juce::StringArray paths;
    };

    std::vector<Group> groups;
    juce::StringArray directPaths;
};

// For the folder /m and the paths /m/a/1, /m/a/b/2, /m/c/3 and /m/4 the groups are a with the
// first two paths and c with the third, while /m/4 is direct. Only neighbours are joined: a path
// below a that came after those of c would open another group for a. Relative paths and paths
// outside the folder are dropped.
SplitFileList splitFileList (const juce::File& folder, const juce::StringArray& fileList)
{
    SplitFileList split;
    juce::String previousParent, previousComponent;

    for (const auto& path : fileList)
    {
        if (! juce::File::isAbsolutePath (path))
            continue;

        const juce::File file (path);

        // This test must come before isAChildOf(), which is true for direct files as well and
        // would put them into a group.
        if (file.getParentDirectory().getFullPathName().equalsIgnoreCase (folder.getFullPathName()))
        {
            split.directPaths.add (path);
            continue;
        }

        if (! file.isAChildOf (folder))
            continue;

        const auto parent = file.getParentDirectory().getFullPathName();

        // The relative path is worked out only when the parent folder changes. The test for no
        // groups makes sure that back() below has a group to add to.
        if (split.groups.empty() || ! parent.equalsIgnoreCase (previousParent))
        {
            previousParent = parent;
            // The first component names the group: "a/b/2" gives "a", the same group as for "a/1".
            const auto component = file.getRelativePathFrom (folder)
                                       .upToFirstOccurrenceOf (juce::File::getSeparatorString(), false, false);

            if (split.groups.empty() || component != previousComponent)
            {
                previousComponent = component;
                split.groups.push_back ({ folder.getChildFile (component), {} });
            }
        }

        split.groups.back().paths.add (path);
    }

    return split;
}
}

//==============================================================================
void KestPopupMenu::addFolderItemsFor (const juce::File& folder, const juce::String& currentPath,
                                       PopupParam* param, const juce::StringArray& fileList)
{
    const auto current = presentFile (currentPath);

    for (const auto& subFolder : subFolders (folder))
    {
        KestPopupMenu subMenu;
        // The setting has to be handed down, since fillFolderItem later reads it from the sub-menu
        // when it makes the labels.
        subMenu.showFileExtensions = showFileExtensions;
        addDirectorySubMenu (subFolder.getFileName(), subMenu, subFolder.getFullPathName(), param,
                             current != juce::File() ? currentPath : juce::String(),
                             liesBelow (current, subFolder), fileList);
    }
}

// Returns true when there is nothing to show, which includes the case that the lists or the param
// are not set. Both lists are emptied and filled anew, and stay in use afterwards to turn a chosen
// id into a path.
bool KestPopupMenu::buildFolderMenu (const juce::File& folder, const juce::File& currentFile, bool withTopEntry,
                                     const juce::String& topFile, const juce::String& topText, int topItemId)
{
    jassert (filePaths != nullptr && displayNames != nullptr && popupParam != nullptr);

    if (filePaths == nullptr || displayNames == nullptr || popupParam == nullptr)
        return true;

    const auto current = currentFile.exists() ? currentFile : juce::File();

    usesFileList = false;
    deleteAllItems();
    filePaths->clear();
    displayNames->clear();

    const auto top = presentFile (topFile);
    const auto topIsFile = withTopEntry && top.existsAsFile();

    if (withTopEntry)
    {
        // An existing top file takes index 0 in both lists and id 1. A top text goes into
        // displayNames only, so from then on the names run one entry ahead of the paths.
        if (topIsFile)
        {
            displayNames->add (labelOf (*popupParam, top, showFileExtensions));
            filePaths->add (top.getFullPathName());
            addItem (1, displayNames->getReference (0), true, samePath (current, top));
        }
        else
        {
            displayNames->add (topText);
            addItem (topItemId, topText, true, false);
        }

        addSeparator();
    }

    for (const auto& subFolder : subFolders (folder))
    {
        KestPopupMenu subMenu;
        subMenu.showFileExtensions = showFileExtensions;
        addDirectorySubMenu (subFolder.getFileName(), subMenu, subFolder.getFullPathName(), popupParam,
                             current.getFullPathName(), liesBelow (current, subFolder), {});
    }

    for (const auto& pattern : patternsOf (*popupParam))
    {
        auto files = matchingFiles (folder, pattern);
        // The top file already has its entry above the separator and must not turn up a second
        // time among the folder's files.
        files.removeIf ([&] (const juce::File& file) { return file.getFullPathName().equalsIgnoreCase (topFile); });
        appendFiles (*popupParam, files, showFileExtensions, *filePaths, *displayNames);
    }

    // Item k stands for filePaths[k - 1]; a top text entry has its own id and no path.
    // The tick follows the path, so prefixed or extension-showing labels tick too.
    currentItemIndex = 0;

    // The top entry was added above, so the loop starts after it. If the top file is the current
    // one, no later entry is ticked and currentItemIndex stays 0, which is its index.
    for (int entry = withTopEntry ? 1 : 0; entry < displayNames->size(); ++entry)
    {
        // With a top text the names are [text, a, b] and the paths [a, b]: entry 1 gets id 1, and
        // paths[0] is a. With a top file both lists are [top, a, b]: entry 1 gets id 2, and
        // paths[1] is a.
        const auto id = withTopEntry && ! topIsFile ? entry : entry + 1;
        const auto ticked = samePath (current, juce::File (filePaths->getReference (id - 1)));
        addItem (id, displayNames->getReference (entry), true, ticked);

        if (ticked)
            currentItemIndex = id - 1;
    }

    return items.isEmpty();
}

// Here popupParam may be null; it is only handed on to the sub-menus. The names of the direct
// files go to a local list, so displayNames holds just the top text.
void KestPopupMenu::buildFileListMenu (const juce::File& folder, const juce::StringArray& fileList,
                                       const juce::String& currentFile, const juce::String& topText)
{
    jassert (filePaths != nullptr && displayNames != nullptr);

    if (filePaths == nullptr || displayNames == nullptr)
        return;

    deleteAllItems();
    usesFileList = true;
    filePaths->clear();
    displayNames->clear();

    displayNames->add (topText);
    addItem (listMenuTopItemId, topText, true, false);
    addSeparator();

    juce::StringArray directNames;
    addFileListEntries (folder, fileList, currentFile, popupParam, *filePaths, directNames);
}

// Fills the two lists without touching the menu's items.
void KestPopupMenu::fillFileLists (const juce::File& folder, bool withTopFile, const juce::String& topFile)
{
    jassert (filePaths != nullptr && displayNames != nullptr && popupParam != nullptr);

    if (filePaths == nullptr || displayNames == nullptr || popupParam == nullptr)
        return;

    filePaths->clear();
    displayNames->clear();

    if (withTopFile)
    {
        // A relative top path gives a null file with an empty name. Its entry is added all the
        // same, so index 0 stays reserved for the top file in both lists.
        const juce::File top (juce::File::isAbsolutePath (topFile) ? juce::File (topFile) : juce::File());
        displayNames->add (labelOf (*popupParam, top, showFileExtensions));
        filePaths->add (topFile);
    }

    if (folder.getFullPathName().isEmpty() || ! folder.exists())
        return;

    for (const auto& pattern : patternsOf (*popupParam))
        appendFiles (*popupParam, matchingFiles (folder, pattern), showFileExtensions, *filePaths, *displayNames);
}

// The two output lists are appended to, not cleared. Callers pass an empty directPaths, as
// otherwise id - 1 would not be the index of the path.
void KestPopupMenu::addFileListEntries (const juce::File& folder, const juce::StringArray& fileList,
                                        const juce::String& currentPath, PopupParam* param,
                                        juce::StringArray& directPaths,
                                        juce::StringArray& directNames)
{
    const auto current = presentFile (currentPath);
    const auto split = splitFileList (folder, fileList);

    for (const auto& group : split.groups)
    {
        KestPopupMenu groupMenu;
        groupMenu.showFileExtensions = showFileExtensions;
        // Each sub-menu gets only the paths of its own group; when it opens, they are split again
        // one level further down.
        addDirectorySubMenu (group.folder.getFileName(), groupMenu, group.folder.getFullPathName(), param,
                             current != juce::File() ? currentPath : juce::String(),
                             liesBelow (current, group.folder), group.paths);
    }

    int id = 1;

    for (const auto& path : split.directPaths)
    {
        const juce::File file (path);
        const auto name = shownName (file, showFileExtensions);
        addItem (id++, name, true, samePath (current, file));
        directPaths.add (path);
        directNames.add (name);
    }
}

// Runs at each opening of the sub-menu and replaces its items, so a scanned folder shows what is
// on disk at that moment.
void KestPopupMenu::fillFolderItem (Item& folderItem, juce::StringArray& scannedPaths, juce::StringArray& scannedNames)
{
    if (! folderItem.isFolder())
        return;

    auto& subMenu = *folderItem.subMenu;
    const juce::File folder (folderItem.folderPath);
    const auto current = presentFile (folderItem.currentFile);

    subMenu.deleteAllItems();
    scannedPaths.clear();
    scannedNames.clear();

    if (! folderItem.usesFileList)
    {
        subMenu.addFolderItemsFor (folder, folderItem.currentFile, folderItem.popupParam, folderItem.fileList);

        // Without a param there are no patterns, so only the sub-folders are listed.
        if (folderItem.popupParam == nullptr)
            return;

        // The ids run on across the patterns: if the first one finds three files, the second
        // starts at id 4, whose path is scannedPaths[3].
        int id = 1;

        for (const auto& pattern : patternsOf (*folderItem.popupParam))
        {
            for (const auto& file : matchingFiles (folder, pattern))
            {
                const auto label = labelOf (*folderItem.popupParam, file, subMenu.showFileExtensions);
                subMenu.addItem (id++, label, true, samePath (current, file));
                scannedPaths.add (file.getFullPathName());
                scannedNames.add (label);
            }
        }

        return;
    }

    subMenu.addFileListEntries (folder, folderItem.fileList, folderItem.currentFile, folderItem.popupParam,
                                scannedPaths, scannedNames);
}
