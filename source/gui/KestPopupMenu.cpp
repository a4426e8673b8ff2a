/*
 * Builds, copies and empties the tree of menu items, without showing it. A menu owns its items and
 * an item owns its sub-menu, so a copy duplicates the whole tree; the file lists stay shared
 * through shared pointers. A folder sub-menu takes the lists and the owner box from its parent
 * when it is added, so the parent must have them by then.
 */
#include "gui/KestPopupMenu.h"

#include "gui/SubMenuComboBox.h"

//==============================================================================
void KestPopupMenu::CustomComponent::setHighlighted (bool shouldBeHighlighted)
{
    // Repaints on a real change alone, so repeated calls with the same state cost nothing.
    if (highlighted != shouldBeHighlighted)
    {
        highlighted = shouldBeHighlighted;
        repaint();
    }
}

//==============================================================================
KestPopupMenu::Item::Item() = default;
KestPopupMenu::Item::~Item() = default;

// The icon and the sub-menu are duplicated, the latter with all its levels. The custom component
// is shared by reference count, and popupParam and commandManager are plain pointers that must
// outlive the copies.
KestPopupMenu::Item::Item (const Item& other)
    : itemID (other.itemID),
      text (other.text),
      fileList (other.fileList),
      folderPath (other.folderPath),
      currentFile (other.currentFile),
      popupParam (other.popupParam),
      usesFileList (other.usesFileList),
      textColour (other.textColour),
      isActive (other.isActive),
      isSeparator (other.isSeparator),
      isTicked (other.isTicked),
      usesColour (other.usesColour),
      iconDrawable (other.iconDrawable != nullptr ? other.iconDrawable->createCopy() : nullptr),
      customComp (other.customComp),
      subMenu (other.subMenu != nullptr ? std::make_unique<KestPopupMenu> (*other.subMenu) : nullptr),
      commandManager (other.commandManager)
{
}

KestPopupMenu::Item& KestPopupMenu::Item::operator= (const Item& other)
{
    if (this != &other)
    {
        // The full copy is made before a member changes, so other may even lie inside this item's
        // own sub-menu, which is destroyed further down.
        Item copy (other);
        itemID = copy.itemID;
        text = copy.text;
        fileList = copy.fileList;
        folderPath = copy.folderPath;
        currentFile = copy.currentFile;
        popupParam = copy.popupParam;
        usesFileList = copy.usesFileList;
        textColour = copy.textColour;
        isActive = copy.isActive;
        isSeparator = copy.isSeparator;
        isTicked = copy.isTicked;
        usesColour = copy.usesColour;
        iconDrawable = std::move (copy.iconDrawable);
        customComp = copy.customComp;
        subMenu = std::move (copy.subMenu);
        commandManager = copy.commandManager;
    }

    return *this;
}

juce::String KestPopupMenu::Item::getMainText() const
{
    const auto marker = text.indexOf (rightTextMarker);
    return marker < 0 ? text : text.substring (0, marker);
}

juce::String KestPopupMenu::Item::getRightHandText() const
{
    const auto marker = text.indexOf (rightTextMarker);
    // For "Open<end> Ctrl+O" the marker is at 4 and five characters long, so the right-hand text
    // starts at 9 and is trimmed to "Ctrl+O". The main text "Open" is cut at 4 and not trimmed.
    return marker < 0 ? juce::String() : text.substring (marker + (int) strlen (rightTextMarker)).trim();
}

//==============================================================================
KestPopupMenu::Options::Options()
    : targetArea (juce::Desktop::getMousePosition(), juce::Desktop::getMousePosition())
{
}

//==============================================================================
KestPopupMenu::KestPopupMenu() = default;

// The new menu points to the same two file lists, so paths added through one menu show up in the
// other. currentItemIndex is not taken over and starts at 0.
KestPopupMenu::KestPopupMenu (const KestPopupMenu& other)
    : lookAndFeel (other.lookAndFeel),
      filePaths (other.filePaths),
      displayNames (other.displayNames),
      popupParam (other.popupParam),
      showFileExtensions (other.showFileExtensions),
      ownerComboBox (other.ownerComboBox),
      usesFileList (other.usesFileList)
{
    addCopiesOfItems (other);
}

KestPopupMenu& KestPopupMenu::operator= (const KestPopupMenu& other)
{
    // Without this test, self-assignment would delete the items before they could be copied.
    if (this != &other)
    {
        deleteAllItems();
        lookAndFeel = other.lookAndFeel;
        filePaths = other.filePaths;
        displayNames = other.displayNames;
        popupParam = other.popupParam;
        showFileExtensions = other.showFileExtensions;
        ownerComboBox = other.ownerComboBox;
        usesFileList = other.usesFileList;
        addCopiesOfItems (other);
    }

    return *this;
}

KestPopupMenu::~KestPopupMenu()
{
    deleteAllItems();
}

//==============================================================================
void KestPopupMenu::addItem (int itemId, const juce::String& text, bool, bool isTicked)
{
    auto* item = items.add (new Item());
    item->itemID = itemId;
    item->text = text;
    item->isTicked = isTicked;
}

void KestPopupMenu::addItem (int itemId, const juce::String& text, bool isActive, bool isTicked,
                             const juce::Image& icon)
{
    addItem (itemId, text, isActive, isTicked);

    // An invalid image leaves the item without a drawable, so a null iconDrawable means no icon.
    if (icon.isValid())
    {
        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (icon);
        items.getLast()->iconDrawable = std::move (drawable);
    }
}

void KestPopupMenu::addSubMenu (const juce::String& text, const KestPopupMenu& subMenu, bool,
                                juce::Drawable* icon, bool isTicked)
{
    auto* item = items.add (new Item());
    item->text = text;
    item->isTicked = isTicked;
    // The item gets its own copy of the icon and the caller keeps the original. The image overload
    // relies on this when it passes a drawable that dies on return.
    item->iconDrawable = icon != nullptr ? icon->createCopy() : nullptr;
    // The sub-menu is copied as it is now; items added to the caller's object afterwards do not
    // reach this menu.
    item->subMenu = std::make_unique<KestPopupMenu> (subMenu);
}

void KestPopupMenu::addSubMenu (const juce::String& text, const KestPopupMenu& subMenu, bool isActive,
                                const juce::Image& icon, bool isTicked)
{
    std::unique_ptr<juce::DrawableImage> drawable;

    if (icon.isValid())
    {
        drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (icon);
    }

    addSubMenu (text, subMenu, isActive, drawable.get(), isTicked);
}

void KestPopupMenu::addSeparator()
{
    // Prevents a leading or doubled separator, but one added last stays at the end.
    if (items.isEmpty() || items.getLast()->isSeparator)
        return;

    auto* item = items.add (new Item());
    item->isSeparator = true;
    item->textColour = juce::Colour();
}

void KestPopupMenu::addDirectorySubMenu (const juce::String& name, KestPopupMenu& subMenu,
                                         const juce::String& folderPath, PopupParam* param,
                                         const juce::String& currentFile, bool isTicked,
                                         const juce::StringArray& fileList)
{
    // These must be set before addSubMenu, which copies the sub-menu. They are written to the
    // caller's object, so it shares the lists afterwards too.
    subMenu.filePaths = filePaths;
    subMenu.displayNames = displayNames;
    subMenu.ownerComboBox = ownerComboBox;
    subMenu.usesFileList = usesFileList;

    addSubMenu (name, subMenu, true, nullptr, isTicked);

    // This is the item addSubMenu has just appended. A non-empty folderPath makes isFolder() true;
    // with an empty one it remains an ordinary sub-menu.
    auto* item = items.getLast();
    item->folderPath = folderPath;
    item->popupParam = param;
    item->currentFile = currentFile;
    item->fileList = fileList;
    item->usesFileList = usesFileList;
}

int KestPopupMenu::getNumRealItems() const noexcept
{
    int count = 0;

    // A sub-menu counts as one item, whatever it contains.
    for (const auto* item : items)
        if (! item->isSeparator)
            ++count;

    return count;
}

const KestPopupMenu::Item* KestPopupMenu::getFirstRealItem() const noexcept
{
    for (const auto* item : items)
        if (! item->isSeparator)
            return item;

    return nullptr;
}

void KestPopupMenu::clear()
{
    deleteAllItems();
    items.clear();
}

void KestPopupMenu::deleteAllItems()
{
    // Removing from the end avoids shifting the remaining items. OwnedArray deletes each removed
    // item, and its sub-menu goes with it.
    for (auto i = items.size(); --i >= 0;)
        items.remove (i);
}

void KestPopupMenu::addCopiesOfItems (const KestPopupMenu& other)
{
    for (auto* item : other.items)
        items.add (new Item (*item));
}

//==============================================================================
void KestPopupMenu::resetFileLists()
{
    // New lists replace the pointers rather than emptying the old lists. Copies and sub-menus made
    // earlier keep the old pair, so call this before making those that are to share the new one.
    filePaths = std::make_shared<juce::StringArray>();
    displayNames = std::make_shared<juce::StringArray>();
}

void KestPopupMenu::deleteFileLists()
{
    // Both getters return null pointers after this, until lists are set again.
    filePaths.reset();
    displayNames.reset();
}

void KestPopupMenu::setFileLists (FileList paths, FileList names)
{
    filePaths = std::move (paths);
    displayNames = std::move (names);
}

void KestPopupMenu::setOwnerComboBox (SubMenuComboBox* box)
{
    ownerComboBox = box;

    // Reaches the sub-menus present now, at all depths. A folder sub-menu added later takes the
    // box from its parent, whereas one added through addSubMenu keeps its own.
    for (auto* item : items)
        if (item->subMenu != nullptr)
            item->subMenu->setOwnerComboBox (box);
}

SubMenuComboBox* KestPopupMenu::getOwnerComboBox() const noexcept
{
    // The safe pointer turns null when the box is deleted, and the cast then gives nullptr, so
    // callers must check the result.
    return dynamic_cast<SubMenuComboBox*> (ownerComboBox.getComponent());
}
