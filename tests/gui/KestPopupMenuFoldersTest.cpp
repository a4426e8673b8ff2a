/*
 * Builds menus from temporary folders or from lists of paths and compares their items with
 * expected ones, without opening a window. Items are flattened into plain entries and paths are
 * made relative to the temporary root, so the expectations hold wherever that folder lies. The
 * rule behind most cases is that the file item with ID k belongs to filePaths[k - 1], while
 * folders and separators have ID 0. Folder items start out empty and are filled by
 * fillFolderItem(), which the tests call directly.
 */
#include "gui/KestPopupMenu.h"
#include "gui/MenuTestSupport.h"
#include "gui/PopupParam.h"

#include <gtest/gtest.h>

namespace
{
using kestrin::test::TemporaryFolder;

/** Impulse-style files: one prefix per extension, "*.aif" files get an unknown one. */
class PrefixParam final : public PopupParam
{
public:
    // Has to match the length of the patterns array, since getFilePatterns() hands out a bare
    // pointer without a size.
    int getNumFilePatterns() override { return 3; }
    const juce::String* getFilePatterns() override { return patterns; }
    int getNumPrefixes() override { return 2; }
    juce::String getPrefix (int index) override { return index == 0 ? "[K] " : "[W] "; }
    // The comparison is case-sensitive: "Q.WAV" has the extension ".WAV" and gets "[?] ", just
    // like "m.aif". That prefix is not among the two from getPrefix(), which is how a file counts
    // as unknown.
    juce::String getPrefixForFile (const juce::String& path) override
    {
        const auto extension = juce::File (path).getFileExtension();
        return extension == ".kir" ? "[K] " : extension == ".wav" ? "[W] " : "[?] ";
    }

private:
    const juce::String patterns[3] { "*.wav", "*.kir", "*.aif" };
};

// The visible state of one menu item, so that a whole menu can be compared in a single
// expectation.
struct Entry
{
    int id;
    juce::String text;
    bool ticked;
    bool folder;

    bool operator== (const Entry& other) const
    {
        return id == other.id && text == other.text && ticked == other.ticked && folder == other.folder;
    }
};

// Lets GoogleTest print readable entries when a comparison fails. It has to stay in the namespace
// of Entry, where argument-dependent lookup finds it.
std::ostream& operator<< (std::ostream& out, const Entry& e)
{
    return out << "{" << e.id << " \"" << e.text << "\"" << (e.ticked ? " ticked" : "") << (e.folder ? " folder" : "") << "}";
}

std::vector<Entry> entries (const KestPopupMenu& menu)
{
    std::vector<Entry> result;

    for (int i = 0; i < menu.getNumItems(); ++i)
    {
        const auto* item = menu.getItem (i);
        // A separator is shown as "---" whatever its text, so its position in the menu can be
        // checked too.
        result.push_back ({ item->itemID, item->isSeparator ? "---" : item->text, item->isTicked, item->isFolder() });
    }

    return result;
}

juce::StringArray relative (const juce::StringArray& paths, const juce::File& root)
{
    juce::StringArray result;

    for (const auto& path : paths)
        result.add (juce::File (path).getRelativePathFrom (root));

    return result;
}

/** b, a10, a2 of the first preset pattern, c of the second, a sub-folder X with
    y and an upper-case extension that is left out. */
struct PresetFolder
{
    PresetFolder()
    {
        for (auto name : { "b.ksn", "a10.ksn", "a2.ksn", "c.preset", "UPPER.KSN", "notes.txt", "X/y.ksn", "X/Deep/z.ksn" })
            folder.touch (name);
    }

    juce::File file (const char* name) const { return folder.get().getChildFile (name); }

    // Both members are built before the constructor body runs, so the folder exists when the files
    // are touched.
    TemporaryFolder folder;
    PresetPopupParam param;
};

// The menu is given the address of param and uses it when it is built later, so the caller has to
// keep param alive; the tests declare it before the menu. The file lists are created first because
// the tests dereference them.
KestPopupMenu presetMenu (PopupParam& param)
{
    KestPopupMenu menu;
    menu.resetFileLists();
    menu.setPopupParam (&param);
    return menu;
}
}

TEST (FolderMenus, FolderMenuListsSubFoldersThenFilesInNaturalOrderWithTicksByPath)
{
    PresetFolder fixture;

    struct Case
    {
        const char* current;
        std::vector<Entry> expected;
        int currentItemIndex;
    };

    // Natural order puts a2 before a10. A current file ticks its own item, or the sub-folder it
    // lies in at any depth: X/Deep/z.ksn ticks X. The index counts files, not items, so a10 gives
    // 1 although it is the third item; with no direct file current it is 0.
    const Case cases[] {
        { "", { { 0, "X", false, true }, { 1, "a2", false, false }, { 2, "a10", false, false }, { 3, "b", false, false }, { 4, "c", false, false } }, 0 },
        { "a10.ksn", { { 0, "X", false, true }, { 1, "a2", false, false }, { 2, "a10", true, false }, { 3, "b", false, false }, { 4, "c", false, false } }, 1 },
        { "X/Deep/z.ksn", { { 0, "X", true, true }, { 1, "a2", false, false }, { 2, "a10", false, false }, { 3, "b", false, false }, { 4, "c", false, false } }, 0 },
    };

    for (const auto& c : cases)
    {
        auto menu = presetMenu (fixture.param);
        // The empty name stands for no current file and must become an empty File, as file ("")
        // would give the folder itself.
        const auto current = juce::String (c.current).isEmpty() ? juce::File() : fixture.file (c.current);

        // False means that the menu got entries; the test for folders without entries expects
        // true.
        EXPECT_FALSE (menu.buildFolderMenu (fixture.folder.get(), current, false, {}, {}, 0));
        EXPECT_EQ (entries (menu), c.expected) << c.current;
        EXPECT_EQ (menu.getCurrentItemIndex(), c.currentItemIndex) << c.current;
        EXPECT_EQ (relative (*menu.getFilePaths(), fixture.folder.get()),
                   juce::StringArray ({ "a2.ksn", "a10.ksn", "b.ksn", "c.preset" }));
        EXPECT_EQ (*menu.getDisplayNames(), juce::StringArray ({ "a2", "a10", "b", "c" }));
        EXPECT_EQ (menu.getItem (0)->currentFile, current.getFullPathName());
        EXPECT_TRUE (menu.getItem (0)->subMenu->getNumItems() == 0) << "folder items are filled when opened";
    }
}

// With the third argument true, the menu starts with an entry of its own and a separator. An
// existing top file takes ID 1 and leaves its usual place, which moves a2 from ID 1 to 2. A
// missing one is replaced by the text with the given ID, and the files count from 1 again.
TEST (FolderMenus, TopEntriesTakeIdOneForAFileOrTheirOwnIdForAText)
{
    PresetFolder fixture;
    auto menu = presetMenu (fixture.param);
    const auto top = fixture.file ("b.ksn");

    menu.buildFolderMenu (fixture.folder.get(), top, true, top.getFullPathName(), "Default", 77);
    EXPECT_EQ (entries (menu), (std::vector<Entry> { { 1, "b", true, false }, { 0, "---", false, false }, { 0, "X", false, true },
                                                   { 2, "a2", false, false }, { 3, "a10", false, false }, { 4, "c", false, false } }));
    EXPECT_EQ (relative (*menu.getFilePaths(), fixture.folder.get()),
               juce::StringArray ({ "b.ksn", "a2.ksn", "a10.ksn", "c.preset" }));

    // Builds into the same menu a second time: the earlier items and paths are replaced, not added
    // to.
    menu.buildFolderMenu (fixture.folder.get(), {}, true, fixture.file ("missing.ksn").getFullPathName(), "Default", 77);
    EXPECT_EQ (entries (menu).front(), (Entry { 77, "Default", false, false }));
    EXPECT_EQ (entries (menu)[3], (Entry { 1, "a2", false, false })) << "item k is still filePaths[k - 1]";
    EXPECT_EQ (relative (*menu.getFilePaths(), fixture.folder.get())[0], "a2.ksn");
}

TEST (FolderMenus, FolderWithoutEntriesGivesAnEmptyMenu)
{
    TemporaryFolder folder;
    folder.touch ("readme.txt");
    PresetPopupParam param;

    // A folder whose only file matches no pattern and a folder that does not exist are treated
    // alike.
    for (const auto& path : { folder.get(), folder.get().getChildFile ("missing") })
    {
        auto menu = presetMenu (param);
        EXPECT_TRUE (menu.buildFolderMenu (path, {}, false, {}, {}, 0));
        EXPECT_EQ (menu.getNumItems(), 0);
    }
}

TEST (FolderMenus, OpeningAFolderItemReadsItsFolderAndListsWhatItShowed)
{
    PresetFolder fixture;
    auto menu = presetMenu (fixture.param);
    const auto current = fixture.file ("X/y.ksn");
    menu.buildFolderMenu (fixture.folder.get(), current, false, {}, {}, 0);

    auto folderItem = *menu.getItem (0);
    juce::StringArray paths, names;
    // Fills the copied item's sub-menu from X and puts the paths shown there into the two local
    // lists. IDs start at 1 again in each folder, so y has ID 1 in relation to paths, not to the
    // lists of the parent menu.
    KestPopupMenu::fillFolderItem (folderItem, paths, names);

    EXPECT_EQ (entries (*folderItem.subMenu), (std::vector<Entry> { { 0, "Deep", false, true }, { 1, "y", true, false } }));
    EXPECT_EQ (relative (paths, fixture.folder.get()), juce::StringArray ("X/y.ksn"));
    EXPECT_EQ (names, juce::StringArray ("y"));
    EXPECT_EQ (relative (*menu.getFilePaths(), fixture.folder.get()).size(), 4) << "the shared lists wait for a choice";
}

TEST (FolderMenus, FileListMenuGroupsSubFoldersAndNumbersDirectFiles)
{
    const TemporaryFolder folder;
    const auto root = folder.get();
    // These are path strings only; none of the files is created. The menu still lists them, but
    // list[3] gets no tick because it does not exist.
    const juce::StringArray list { root.getChildFile ("a.kir").getFullPathName(), root.getChildFile ("S/b.wav").getFullPathName(),
                                   root.getChildFile ("S/T/c.wav").getFullPathName(), root.getChildFile ("d.kir").getFullPathName() };
    PrefixParam param;
    auto menu = presetMenu (param);

    menu.buildFileListMenu (root, list, list[3], "Select directory...");
    EXPECT_TRUE (menu.getUsesFileList());
    EXPECT_EQ (entries (menu), (std::vector<Entry> { { 5000, "Select directory...", false, false }, { 0, "---", false, false },
                                                   { 0, "S", false, true }, { 1, "a", false, false }, { 2, "d", false, false } }))
        << "the current file counts only when it exists";
    EXPECT_EQ (relative (*menu.getFilePaths(), root), juce::StringArray ({ "a.kir", "d.kir" }));
    // In a menu built from a list, the display names hold just the top text, unlike in a folder
    // menu, where they run parallel to the paths.
    EXPECT_EQ (*menu.getDisplayNames(), juce::StringArray ("Select directory..."));

    auto folderItem = *menu.getItem (2);
    // A folder item carries every path below it, nested ones included. Filling it then splits them
    // one level further, into folder T and the direct file b.
    EXPECT_EQ (relative (folderItem.fileList, root), juce::StringArray ({ "S/b.wav", "S/T/c.wav" }));
    juce::StringArray paths, names;
    KestPopupMenu::fillFolderItem (folderItem, paths, names);
    EXPECT_EQ (entries (*folderItem.subMenu), (std::vector<Entry> { { 0, "T", false, true }, { 1, "b", false, false } }));
    EXPECT_EQ (relative (paths, root), juce::StringArray ("S/b.wav"));
    EXPECT_EQ (relative (*menu.getFilePaths(), root), juce::StringArray ({ "a.kir", "d.kir" }));
}

TEST (FolderMenus, FillFileListsGroupsByPrefixAndLeavesOutUnknownPrefixes)
{
    const TemporaryFolder folder;

    for (auto name : { "b.wav", "a.wav", "z.kir", "m.aif", "Q.WAV" })
        folder.touch (name);

    PrefixParam param;
    auto menu = presetMenu (param);
    // The top path comes first even though top.kir is never created. The rest follows the order of
    // the patterns, "*.wav" before "*.kir", not that of getPrefix(), which names "[K] " first. The
    // file m.aif matches a pattern but is dropped for its unknown prefix.
    menu.fillFileLists (folder.get(), true, folder.get().getChildFile ("top.kir").getFullPathName());

    EXPECT_EQ (*menu.getDisplayNames(), juce::StringArray ({ "[K] top", "[W] a", "[W] b", "[K] z" }));
    EXPECT_EQ (relative (*menu.getFilePaths(), folder.get()), juce::StringArray ({ "top.kir", "a.wav", "b.wav", "z.kir" }));

    auto presets = presetMenu (param);
    presets.fillFileLists (folder.get().getChildFile ("missing"), false, {});
    // A missing folder leaves the lists empty but present, so dereferencing them remains valid.
    EXPECT_TRUE (presets.getFilePaths()->isEmpty());
}
