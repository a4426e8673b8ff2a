/*
 * Builds the cabinet popup menu from the filter thread's lists and turns a picked position back
 * into a cabinet entry. Filtered entries and favourites share one run of ids, and that numbering
 * ties the menu, the sub menu choice and the arrow buttons to the same lists. Cabinets are grouped
 * by type and size, user impulses come from a folder menu, and levels holding a single sub menu
 * are collapsed. Text prefixes for impulse files are worked out from the extension and, for one
 * format, from the file's first bytes.
 */
#include "editor/KestrinEditor.h"

#include "foundation/OutsideFile.h"
#include "gui/ComboBoxText.h"
#include "library/FilterThread.h"
#include "processor/KestrinProcess.h"

namespace
{
const juce::String userImpulsePatterns[] { "*.kir", "*.wav", "*.aif", "*.aiff" };
const juce::String userImpulsePrefixes[] { "U: ", "W: ", "NA: " };
}

//==============================================================================
int UserImpulsePopupParam::getNumFilePatterns() { return 4; }
const juce::String* UserImpulsePopupParam::getFilePatterns() { return userImpulsePatterns; }
int UserImpulsePopupParam::getNumPrefixes() { return 3; }

juce::String UserImpulsePopupParam::getPrefix (int index)
{
    return juce::isPositiveAndBelow (index, 3) ? userImpulsePrefixes[index] : juce::String();
}

juce::String UserImpulsePopupParam::getPrefixForFile (const juce::String& path)
{
    const juce::File file (path);
    const auto extension = file.getFileExtension();

    if (extension == ".kir")
    {
        // a file too short for its header (or unreadable) reads as a plain user impulse
        const auto stream = openOutsideFile (file, "User impulse");
        juce::uint8 header[14] {};
        if (stream == nullptr || stream->read (header, 14) != 14)
            return userImpulsePrefixes[0];
        // The first byte decides before byte 12 is looked at: a first byte of 2 gives "NA: "
        // whatever follows, while 1 with a non-zero byte 12 gives "W: ".
        if (header[0] > 1)
            return userImpulsePrefixes[2];
        return header[12] != 0 ? userImpulsePrefixes[1] : userImpulsePrefixes[0];
    }

    if (extension == ".wav" || extension == ".aif" || extension == ".aiff")
        return userImpulsePrefixes[1];

    return {};
}

//==============================================================================
KestrinEditor::CabMenuComboBox::CabMenuComboBox (const juce::String& name, KestrinEditor* owner)
    : SubMenuComboBox (name), mOwner (owner)
{
}

// Finds the chosen path in the filtered entries, ignoring case, and returns its position plus one,
// the same id buildCabinetMenu hands out. A path that is not in the filtered list gives -1.
int KestrinEditor::CabMenuComboBox::getSubMenuChoiceId()
{
    auto lists = mOwner->getFilterThread().getLockedLists();
    const auto& entries = *lists.filteredEntries;

    for (int i = 0; i < entries.size(); ++i)
        if (entries.getReference (i).path.equalsIgnoreCase (getSubMenuChoice()))
            return i + 1;

    return -1;
}

//==============================================================================
void KestrinEditor::buildCabinetMenu()
{
    // The early returns down to the size check come before the box is cleared, so the previous
    // menu stays in place while a filter run is going on or no sizes are known.
    if (mFilterThread->isFiltering())
        return;

    const auto current = currentEntry();
    if (! current.valid || mCabBox == nullptr)
        return;

    auto lists = mFilterThread->getLockedLists();
    const auto& sizes = *lists.sizeTexts;
    if (sizes.isEmpty())
        return;

    const int numSizes = sizes.size();
    mCabBox->clear (juce::dontSendNotification);
    std::array<KestPopupMenu, 3> typeMenus;
    KestPopupMenu mainMenu, favouritesMenu;

    if (mNumSubMenus != numSizes)
    {
        for (auto& menus : mSubMenus)
            menus.reset (new KestPopupMenu[(size_t) numSizes]);
        mNumSubMenus = numSizes;
    }
    for (auto& menus : mSubMenus)
        for (int s = 0; s < mNumSubMenus; ++s)
            menus[(size_t) s].clear();

    // filtered entries: ids 1..N1
    int id = 1, selectedId = 0;
    for (const auto& entry : *lists.filteredEntries)
    {
        if (! entry.isCabinet)
        {
            const auto label = juce::File (entry.path).getFileName();
            if (label.isNotEmpty())
                mCabBox->addItem (label, id);
        }
        else
        {
            // A current favourite is ticked in the favourites menu instead, so nothing matches
            // here while the current entry is one.
            const bool selected = ! current.favourite && entry.name == current.name && entry.type == current.type
                                  && entry.location == current.location;
            if (selected)
                selectedId = id;

            if (entry.name.isNotEmpty())
            {
                mCabBox->addItem (entry.name, id);
                if ((entry.type == 0 || entry.type == 1) && juce::isPositiveAndBelow (entry.sizeIndex, mNumSubMenus))
                    mSubMenus[(size_t) entry.type][(size_t) entry.sizeIndex].addItem (id, entry.name, true, selected);
            }
        }
        // The id advances even for entries that were not added, which keeps id - 1 equal to the
        // position in filteredEntries. With the second entry nameless, the third still has id 3.
        ++id;
    }

    for (int type = 0; type < 2; ++type)
        for (int s = 0; s < mNumSubMenus; ++s)
        {
            auto& sizeMenu = mSubMenus[(size_t) type][(size_t) s];
            sizeMenu.setOwnerComboBox (mCabBox);
            if (sizeMenu.getNumRealItems() > 0)
                typeMenus[(size_t) type].addSubMenu (sizes[s], sizeMenu, true, nullptr,
                                                     ! current.favourite && current.sizeIndex == s && current.type == type);
        }

    // the user impulse folder
    const juce::File folder (mProcessor->mUserImpulseFolder.getFolder());
    if (mPopupMenu == nullptr)
    {
        mPopupMenu = std::make_unique<KestPopupMenu>();
        mPopupMenu->resetFileLists();
        mPopupMenu->setOwnerComboBox (mCabBox);
        mPopupMenu->setPopupParam (&mUserImpulseParam);
        mPopupMenu->setShowFileExtensions (true);
    }
    // If a filter run has started since the first check, the folder menu from the last build is
    // used unchanged.
    if (! mFilterThread->isFiltering())
    {
        mPopupMenu->resetFileLists();
        mPopupMenu->fillFileLists (folder, false, {});
        mCabBox->setTopItem ({});
        mPopupMenu->clear();
        mPopupMenu->buildFileListMenu (folder, *lists.filteredImpulsePaths, current.path, "Select directory...");
    }

    if (mComputerFilter->getToggleState() && mPopupMenu->getNumRealItems() > 0)
        typeMenus[2].addSubMenu ("Computer", *mPopupMenu, true, nullptr, ! current.favourite && current.type == 2 && current.location == 0);

    static const char* const typeLabels[] = { "Guitar", "Bass", "User" };
    const juce::ToggleButton* toggles[] = { mGuitarFilter, mBassFilter, mUserFilter };
    for (int type = 0; type < 3; ++type)
    {
        auto& typeMenu = typeMenus[(size_t) type];
        typeMenu.setOwnerComboBox (mCabBox);
        const int count = typeMenu.getNumRealItems();
        if (! toggles[type]->getToggleState() || count == 0)
            continue;

        const bool ticked = type == current.type && ! current.favourite;
        // A type with a single sub menu opens it directly: if Guitar holds one size, its cabinets
        // appear without the size level in between.
        const auto* only = count == 1 ? typeMenu.getFirstRealItem() : nullptr;
        if (only != nullptr && only->subMenu != nullptr)
            mainMenu.addSubMenu (typeLabels[type], *only->subMenu, true, nullptr, ticked);
        else
            mainMenu.addSubMenu (typeLabels[type], typeMenu, true, nullptr, ticked);
    }

    // favourites: ids continue after the filtered entries
    for (const auto& entry : *lists.filteredFavourites)
    {
        const bool selected = entry.name == current.name && current.favourite;
        if (selected)
            selectedId = id;
        if (entry.name.isNotEmpty())
            mCabBox->addItem (entry.name, id);
        favouritesMenu.addItem (id, entry.name, true, selected);
        // With 10 filtered entries the first favourite gets id 11, which selectCabinetByIndex
        // receives as index 10 and maps to favourite 0.
        ++id;
    }
    if (favouritesMenu.getNumRealItems() > 0)
        mainMenu.addSubMenu ("Favorites", favouritesMenu, true, nullptr, current.favourite);

    // The same collapsing one level up: with just one group left, its sub menu becomes the whole
    // menu.
    const auto* only = mainMenu.getNumRealItems() == 1 ? mainMenu.getFirstRealItem() : nullptr;
    if (only != nullptr && only->subMenu != nullptr)
    {
        const KestPopupMenu popup (*only->subMenu);
        mCabBox->setMenu (popup);
    }
    else
    {
        mCabBox->setMenu (mainMenu);
    }

    // getItemText takes a position while selectedId is an id, and skipped entries make the two
    // drift apart. The name is therefore compared before the id is selected; on a mismatch the box
    // shows the name as plain text.
    if (current.name.isEmpty())
        setTextWithoutSelection (*mCabBox, "Impulse not found!");
    else if (selectedId >= 1 && mCabBox->getItemText (selectedId - 1) == current.name)
        mCabBox->setSelectedId (selectedId, juce::dontSendNotification);
    else
        setTextWithoutSelection (*mCabBox, current.name);
}

void KestrinEditor::selectCabinetByIndex (int index)
{
    auto lists = mFilterThread->getLockedLists();
    const int n1 = lists.filteredEntries->size(), n0 = lists.filteredFavourites->size();
    const int total = n1 + n0;
    if (total == 0)
        return;

    // Stepping past either end wraps round: with 13 entries, index 13 becomes 0 and -1 becomes 12.
    if (index >= total)
        index = 0;
    else if (index < 0)
        index = total - 1;
    mSelectedListIndex = index;

    // The entry is copied out of the list, so what selectCabinetEntry works with does not depend
    // on the list staying unchanged.
    const auto entry = index < n1 ? lists.filteredEntries->getReference (index) : lists.filteredFavourites->getReference (index - n1);
    selectCabinetEntry (entry);
}
