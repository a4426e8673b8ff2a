// The Quillet cabinet browser: the combined list, the cabinet box's menu, search, filters,
// favourites and the processor's list events.
#include "quillet/QuilletEditor.h"

#include "foundation/DefinitionTables.h"
#include "foundation/SyncEventHandler.h"
#include "gui/ComboBoxText.h"
#include "gui/KestPopupMenu.h"
#include "gui/KestrinAnimImage.h"
#include "gui/KestrinDrawableButton.h"
#include "gui/SubMenuComboBox.h"
#include "library/CblListThread.h"
#include "library/FilterThread.h"
#include "library/UsersInfo.h"
#include "processor/KestrinProcess.h"
#include "quillet/QuilletPictures.h"

namespace
{
/** The combined list of the browser: the filtered results followed by the filtered favourites. */
int combinedCount (const FilterThread::LockedLists& lists)
{
    return lists.filteredEntries->size() + lists.filteredFavourites->size();
}

// With 5 results and 3 favourites, index 6 is the second favourite, while -1 and 8 give a default
// entry. The result is a copy, so it outlives the caller's hold on the lists.
CabListEntry combinedEntry (const FilterThread::LockedLists& lists, int index)
{
    const auto n1 = lists.filteredEntries->size();

    if (juce::isPositiveAndBelow (index, n1))
        return lists.filteredEntries->getReference (index);

    if (juce::isPositiveAndBelow (index - n1, lists.filteredFavourites->size()))
        return lists.filteredFavourites->getReference (index - n1);

    return {};
}

bool isLocalCabinet (const CabListEntry& entry)
{
    return entry.isCabinet && entry.location == 0;
}

// Strips pair up as 0 with 1 and 2 with 3.
int partnerOf (int strip) noexcept
{
    return strip % 2 == 0 ? strip + 1 : strip - 1;
}
}

//==============================================================================
void QuilletEditor::selectCabinetIndex (int s, int i)
{
    // Callers may pass an index one step outside the list; it is wrapped further down. An empty
    // list changes nothing.
    auto lists = mProcessor->getFilterThread().getLockedLists();
    const auto n = combinedCount (lists);

    if (n == 0)
        return;

    // A step of one entry, also across the list's ends, moves the list by one row; the entry in force never does.
    const auto d = mCabIndex[s] - i;

    // With 10 entries, going from 0 to 9 gives d = -9, which is 1 - n and counts as one step back.
    // Going from 9 to 0 gives 9, which is n - 1 and counts as one step forward.
    if (d != 0 && (d == 1 || d == 1 - n))
        scrollCabinetList (s, 1);
    else if (d != 0 && (d == -1 || d == n - 1))
        scrollCabinetList (s, -1);

    // The scroll test above needs the raw index, so wrapping comes after it. The box is set
    // silently, since a notification would lead back here through comboBoxChanged.
    if (i >= n)
    {
        mCabBox[s]->setSelectedId (1, juce::dontSendNotification);
        i = 0;
    }
    else if (i < 0)
    {
        mCabBox[s]->setSelectedId (n, juce::dontSendNotification);
        i = n - 1;
    }

    mCabIndex[s] = i;
    const auto entry = combinedEntry (lists, i);
    // The entry is already copied, so the lists are let go before applyCabinetEntry, whose refresh
    // and menu rebuild take them again.
    lists.release();
    applyCabinetEntry (s, entry);
    fillFlyCaseList (s, 2);
}

CabListEntry QuilletEditor::combinedCabinetEntry (int index)
{
    auto lists = mProcessor->getFilterThread().getLockedLists();
    return combinedEntry (lists, index);
}

void QuilletEditor::applyCabinetEntry (int s, CabListEntry entry)
{
    mProcessor->setInstanceCabEntry (entry, s);

    // The partner receives what the processor now holds for this strip. Strips 0 and 1 belong to
    // pair 0, hence the division.
    if (mProcessor->isPairLinked (s / 2))
        mProcessor->setInstanceCabEntry (mProcessor->getInstanceCabEntry (s), partnerOf (s));

    // An impulse file stops here: it has no library index to write and no cabinet picture to
    // refresh.
    if (! entry.isCabinet)
        return;

    // Rows 10 and 59 follow the user's choice only.
    if (entry.location == 0 && (float) entry.libraryIndex * 0.001f != getStripParameter (s, 10))
    {
        // The library index is stored in thousandths, so index 42 becomes 0.042. The limit keeps
        // indices above 1000 at 1.0.
        writeParameter (hostIndex (s, 10), juce::jlimit (0.0f, 1.0f, (float) entry.libraryIndex * 0.001f));
        writeParameter (hostIndex (s, 59), entry.type == 1 ? 1.0f : 0.0f);
    }

    refreshCabinetState (s);
    // refreshCabinetState rebuilds the menu for a local cabinet alone; this call also covers
    // cabinets at other locations.
    rebuildCabinetMenu (s);
}

void QuilletEditor::refreshCabinetState (int s)
{
    {
        // The inner block gives the lists back before rebuildCabinetMenu asks for them again. The
        // count covers the filtered results without the favourites.
        auto lists = mProcessor->getFilterThread().getLockedLists();
        mSearchLabel->setText (juce::String (lists.filteredEntries->size()) + " available items", juce::dontSendNotification);
    }

    const auto entry = mProcessor->getInstanceCabEntry (s);

    if (entry.valid && isLocalCabinet (entry))
    {
        showCabinetPicture (s, false);
        refreshMicBox (s);
        rebuildCabinetMenu (s);
        showMicControls (s);
    }
}

// Builds the box's flat item list and its nested menu from the same ids. An id is the entry's
// position in the combined list plus 1, and comboBoxChanged, filterFinished and followCabinetBox
// all subtract 1 to get the index back. Changing the numbering or the order of the two lists would
// select the wrong cabinet.
void QuilletEditor::rebuildCabinetMenu (int s)
{
    auto& filter = mProcessor->getFilterThread();
    const auto current = mProcessor->getInstanceCabEntry (s);

    // While the filter runs the old menu stays in place; filterFinished leads back here for a
    // local cabinet.
    if (filter.isFiltering() || ! current.valid)
        return;

    auto lists = filter.getLockedLists();
    const auto& sizes = *lists.sizeTexts;

    if (sizes.isEmpty())
        return;

    auto* box = mCabBox[s];
    // Silent, because losing the selection would otherwise reach comboBoxChanged as a choice.
    box->clear (juce::dontSendNotification);

    // There is one menu per type and size. The arrays are members that outlast this call, so they
    // are reallocated when the number of sizes changes and otherwise just emptied.
    if (mCabMenuCount != sizes.size())
    {
        for (auto& menus : mCabMenus)
            menus.reset (new KestPopupMenu[(size_t) sizes.size()]);

        mCabMenuCount = sizes.size();
    }

    for (auto& menus : mCabMenus)
        for (int k = 0; k < mCabMenuCount; ++k)
            menus[(size_t) k].clear();

    int id = 1, tickedId = 0;

    for (const auto& entry : *lists.filteredEntries)
    {
        if (isLocalCabinet (entry) && (entry.type == 0 || entry.type == 1))
        {
            // A cabinet can appear among the results and the favourites under one name. The
            // favourite flag of the current entry keeps the tick off this copy when the favourite
            // was chosen.
            const auto ticked = ! current.favourite && entry.name == current.name && entry.type == current.type
                                && entry.location == current.location;

            if (ticked)
                tickedId = id;

            // An entry whose size index is out of range gets no place in the nested menu but still
            // joins the box's flat list.
            if (juce::isPositiveAndBelow (entry.sizeIndex, mCabMenuCount))
                mCabMenus[entry.type][(size_t) entry.sizeIndex].addItem (id, entry.name, true, ticked);

            if (entry.name.isNotEmpty())
                box->addItem (entry.name, id);
        }

        // The id also advances past entries that were not added. If the second of three results is
        // skipped, the others get 1 and 3, and the first favourite gets 4.
        ++id;
    }

    KestPopupMenu root, favourites;
    const juce::ToggleButton* toggles[] = { mGuitarFilter, mBassFilter };

    for (int type = 0; type < 2; ++type)
    {
        KestPopupMenu typeMenu;

        for (int k = 0; k < mCabMenuCount; ++k)
        {
            auto& sizeMenu = mCabMenus[type][(size_t) k];
            sizeMenu.setOwnerComboBox (box);

            if (sizeMenu.getNumRealItems() > 0)
                typeMenu.addSubMenu (sizes[k], sizeMenu, true, nullptr,
                                     ! current.favourite && current.type == type && current.sizeIndex == k);
        }

        // A type switched off by its filter button, or one left without cabinets, gets no submenu.
        if (! toggles[type]->getToggleState() || typeMenu.getNumRealItems() == 0)
            continue;

        const auto ticked = current.type == type && ! current.favourite;
        // A lone size submenu takes the place of its type menu, which saves the user a level with
        // a single choice.
        const auto* only = typeMenu.getNumRealItems() == 1 ? typeMenu.getFirstRealItem() : nullptr;
        root.addSubMenu (cabTypeNames[(size_t) type], only != nullptr && only->subMenu != nullptr ? *only->subMenu : typeMenu,
                         true, nullptr, ticked);
    }

    for (const auto& entry : *lists.filteredFavourites)
    {
        const auto ticked = entry.name == current.name && entry.favourite;

        if (ticked)
            tickedId = id;

        if (entry.name.isNotEmpty())
            box->addItem (entry.name, id);

        favourites.addItem (id, entry.name, true, ticked);
        ++id;
    }

    if (favourites.getNumRealItems() > 0)
        root.addSubMenu ("Favorites", favourites, true, nullptr, current.favourite);

    // The same shortcut at the top: if one branch is left, its contents become the whole menu.
    const auto* only = root.getNumRealItems() == 1 ? root.getFirstRealItem() : nullptr;
    const KestPopupMenu menu (only != nullptr && only->subMenu != nullptr ? *only->subMenu : root);
    box->setMenu (menu);
    box->getMenu().setOwnerComboBox (box);
    box->hidePopup();

    if (current.name.isEmpty())
        setTextWithoutSelection (*box, "Impulse not found!");
    else if (tickedId >= 1 && box->getItemText (tickedId - 1) == current.name)
        box->setSelectedId (tickedId, juce::dontSendNotification);
    else
        setTextWithoutSelection (*box, current.name);

    // Names of 13 characters or more get a tooltip with the full text; a shorter name clears the
    // one left by the previous cabinet.
    box->setTooltip (current.name.length() >= 13 ? current.name : juce::String());
}

void QuilletEditor::filterFinished (int s)
{
    {
        const auto name = mProcessor->getInstanceCabEntry (s).name;
        auto lists = mProcessor->getFilterThread().getLockedLists();

        // The stored entry may carry indices from before the lists changed, so it is replaced by
        // the first entry of the same name. Without a match it stays as it is.
        for (const auto& entry : *lists.allEntries)
        {
            if (entry.name == name)
            {
                // A copy is needed because the reference points into the list released on the next
                // line. The break then leaves the loop before it touches that list again.
                const auto fresh = entry;
                lists.release();
                mProcessor->setInstanceCabEntry (fresh, s);
                break;
            }
        }
    }

    mCabBox[s]->hidePopup();
    refreshCabinetState (s);
    // Has to follow refreshCabinetState, which selects the current cabinet's item when it rebuilds
    // the menu.
    mCabIndex[s] = mCabBox[s]->getSelectedId() - 1;
    fillFlyCaseList (s, 2);
    fillFlyCaseList (s, 4);
    mWaitIcon->setVisible (false);
}

void QuilletEditor::followCabinetBox (int s)
{
    // The comparison goes by name, so an index that still leads to the strip's cabinet is kept and
    // the list is not refilled.
    if (combinedCabinetEntry (mCabIndex[s]).name == mProcessor->getInstanceCabEntry (s).name)
        return;

    mCabIndex[s] = mCabBox[s]->getSelectedId() - 1;
    fillFlyCaseList (s, 2);
}

//==============================================================================
void QuilletEditor::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor != mSearchField)
        return;

    auto& filter = mProcessor->getFilterThread();
    filter.setSearchText (editor.getText());
    filter.requestUpdate (true);
    showSearchIcon (editor.isEmpty());
}

void QuilletEditor::showSearchIcon (bool empty)
{
    const auto icon = quilletPictures::get (empty ? "quillet_magnifier" : "quillet_clear");
    mClearButton->setImages (icon, icon);
}

// Returns whether the button belongs to the browser. The filter buttons store their state first
// and then request an update, so the new run works with it.
bool QuilletEditor::browserButtonClicked (juce::Button* button)
{
    auto& filter = mProcessor->getFilterThread();

    if (button == mClearButton)
    {
        showSearchIcon (true);
        mSearchField->clear();
        mSearchField->repaint();
        // The icon and the filter's text are reset directly instead of relying on a text callback
        // from the cleared field.
        filter.setSearchText ({});
        filter.requestUpdate (true);
        return true;
    }

    if (button == mGuitarFilter || button == mBassFilter)
    {
        // Types 0 and 1 are the same numbers that rebuildCabinetMenu uses to pair its filter
        // buttons with the menus.
        filter.setTypeFilter (button == mGuitarFilter ? 0 : 1, button->getToggleState());
        filter.requestUpdate (true);
        return true;
    }

    if (button == mComputerFilter)
    {
        // Location 0 is the one isLocalCabinet tests for.
        filter.setLocationFilter (0, button->getToggleState());
        filter.requestUpdate (true);
        return true;
    }

    for (int s = 0; s < 2; ++s)
        for (int row = 1; row <= 3; ++row)
            if (button == mFlycaseFavButton[s][row])
            {
                toggleFavourite (s, row);
                return true;
            }

    return false;
}

void QuilletEditor::toggleFavourite (int s, int row)
{
    auto* button = mFlycaseFavButton[s][row];
    // The button has already toggled, so the tooltip names what the next click will do.
    button->setTooltip (button->getToggleState() ? "Remove from favorites" : "Add to favorites");

    auto& filter = mProcessor->getFilterThread();
    auto lists = filter.getLockedLists();

    // The entries rows 1 and 3 show, also around the list's ends while the strip's cabinet is not in it.
    const auto entry = row == 2 ? mProcessor->getInstanceCabEntry (s)
                                : combinedEntry (lists, row == 1 ? mCabIndexAbove[s] : mCabIndexBelow[s]);

    // An index outside the combined list gives an entry that is not valid, and then nothing is
    // saved.
    if (! entry.valid)
        return;

    filter.isEntryAvailable (entry);
    UsersInfo::getInstance().saveFavourites (*lists.favouriteEntries);
    // The lists are given back before the listeners run, so a listener that reads them does not
    // meet this hold.
    lists.release();
    SyncEventHandler::callListeners();
}
