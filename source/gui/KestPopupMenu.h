#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class PopupParam;
class SubMenuComboBox;

/** The plug-in's own popup menu: items with ids, sub-menus, separators, ticks,
    icons and right-hand texts, plus folder items whose sub-menus are filled
    from disk (or from a handed-down file list) only when they are opened.

    A menu and every copy and folder sub-menu made from it share one pair of
    file lists (full paths and shown texts), so the combo box that shows the
    menu can turn a chosen item id k back into the file filePaths[k - 1].

    Shown only asynchronously (showWithOptionalCallback with a callback); its
    windows and tracking live in KestPopupMenuWindow. */
class KestPopupMenu
{
public:
    using FileList = std::shared_ptr<juce::StringArray>;

    /** Base of custom item components. */
    class CustomComponent : public juce::Component,
                            public juce::SingleThreadedReferenceCountedObject
    {
    public:
        explicit CustomComponent (bool isTriggeredAutomatically = true) : triggeredAutomatically (isTriggeredAutomatically) {}

        virtual void getIdealSize (int& width, int& height) = 0;
        bool triggersAutomatically() const noexcept { return triggeredAutomatically; }

        void setHighlighted (bool shouldBeHighlighted);
        bool isItemHighlighted() const noexcept { return highlighted; }

    private:
        bool triggeredAutomatically;
        bool highlighted = false;
    };

    struct Item
    {
        Item();
        Item (const Item&);
        Item& operator= (const Item&);
        ~Item();

        /** Text before the first "<end>" marker (the whole text without one). */
        juce::String getMainText() const;
        /** Text after the first "<end>" marker, trimmed; empty without one. */
        juce::String getRightHandText() const;

        bool isFolder() const noexcept { return folderPath.isNotEmpty() && subMenu != nullptr; }
        bool hasSubMenu() const noexcept { return subMenu != nullptr; }

        int itemID = 0;
        juce::String text;
        juce::StringArray fileList;
        juce::String folderPath;
        juce::String currentFile;
        PopupParam* popupParam = nullptr;
        bool usesFileList = false;
        juce::Colour textColour { 0xff000000 };
        bool isActive = true;
        bool isSeparator = false;
        bool isTicked = false;
        bool usesColour = false;
        std::unique_ptr<juce::Drawable> iconDrawable;
        juce::ReferenceCountedObjectPtr<CustomComponent> customComp;
        std::unique_ptr<KestPopupMenu> subMenu;
        juce::ApplicationCommandManager* commandManager = nullptr;
    };

    struct Options
    {
        /** All zero except the target area's position, which is the mouse position. */
        Options();

        juce::Rectangle<int> targetArea;
        juce::Component* targetComponent = nullptr;
        int visibleItemID = 0;
        int minWidth = 0;
        int maxColumns = 0;
        int standardHeight = 0;
    };

    class Window;
    class ItemComponent;
    class CompletionCallback;

    /** The system's marker between an item's main text and its right-hand text. */
    static constexpr const char* rightTextMarker = "<end>";

    KestPopupMenu();
    KestPopupMenu (const KestPopupMenu&);
    KestPopupMenu& operator= (const KestPopupMenu&);
    ~KestPopupMenu();

    //==============================================================================
    void addItem (int itemId, const juce::String& text, bool isActive = true, bool isTicked = false);
    void addItem (int itemId, const juce::String& text, bool isActive, bool isTicked, const juce::Image& icon);
    void addSubMenu (const juce::String& text, const KestPopupMenu& subMenu, bool isActive = true,
                     juce::Drawable* icon = nullptr, bool isTicked = false);
    void addSubMenu (const juce::String& text, const KestPopupMenu& subMenu, bool isActive,
                     const juce::Image& icon, bool isTicked = false);
    /** Adds nothing to an empty menu or after another separator. */
    void addSeparator();
    /** Appends a folder item whose sub-menu is filled when it is opened. */
    void addDirectorySubMenu (const juce::String& name, KestPopupMenu& subMenu, const juce::String& folderPath,
                              PopupParam* param, const juce::String& currentFile, bool isTicked,
                              const juce::StringArray& fileList);

    void clear();
    void deleteAllItems();
    void addCopiesOfItems (const KestPopupMenu& other);

    //==============================================================================
    // Folder builders (KestPopupMenuFolders.cpp). All need the file lists; the
    // first and the last need a popupParam.

    /** Fills the menu from the folder; true when the menu got no entry at all. */
    bool buildFolderMenu (const juce::File& folder, const juce::File& currentFile, bool withTopEntry,
                          const juce::String& topFile, const juce::String& topText, int topItemId);
    /** Fills the menu from a list of files below the folder: item 5000 with topText,
        a separator, the sub-folders, then the direct files as ids 1, 2, ... */
    void buildFileListMenu (const juce::File& folder, const juce::StringArray& fileList,
                            const juce::String& currentFile, const juce::String& topText);
    /** Fills only the two file lists with the folder's matching files. */
    void fillFileLists (const juce::File& folder, bool withTopFile, const juce::String& topFile);

    /** Fills the sub-menu of a folder item before it is shown. Read mode lists the
        files it added (paths and texts) in scannedPaths/scannedNames; list mode lists
        the direct files with their shown names there. */
    static void fillFolderItem (Item& folderItem, juce::StringArray& scannedPaths, juce::StringArray& scannedNames);

    //==============================================================================
    /** Deletes this menu's hold on both lists and makes two new empty ones. */
    void resetFileLists();
    /** Drops both lists (they live on while a copy still shares them). */
    void deleteFileLists();
    const FileList& getFilePaths() const noexcept { return filePaths; }
    const FileList& getDisplayNames() const noexcept { return displayNames; }
    void setFileLists (FileList paths, FileList names);

    //==============================================================================
    int getNumItems() const noexcept { return items.size(); }
    const Item* getItem (int index) const noexcept { return items[index]; }
    Item* getItem (int index) noexcept { return items[index]; }
    /** Items that are not separators. */
    int getNumRealItems() const noexcept;
    /** The first item that is not a separator, or nullptr. */
    const Item* getFirstRealItem() const noexcept;

    void setLookAndFeel (juce::LookAndFeel* newLookAndFeel) noexcept { lookAndFeel = newLookAndFeel; }
    juce::LookAndFeel* getLookAndFeel() const noexcept { return lookAndFeel.get(); }
    void setPopupParam (PopupParam* param) noexcept { popupParam = param; }
    PopupParam* getPopupParam() const noexcept { return popupParam; }
    void setShowFileExtensions (bool show) noexcept { showFileExtensions = show; }
    bool getShowFileExtensions() const noexcept { return showFileExtensions; }
    /** Sets the owner box of this menu and of all its sub-menus. */
    void setOwnerComboBox (SubMenuComboBox* box);
    SubMenuComboBox* getOwnerComboBox() const noexcept;
    bool getUsesFileList() const noexcept { return usesFileList; }
    int getCurrentItemIndex() const noexcept { return currentItemIndex; }

    //==============================================================================
    /** Shows the menu. Only the asynchronous form exists: the result reaches the
        callback (which the menu owns from here on) once the menu closes; a menu
        without items shows nothing. Always returns 0. */
    int showWithOptionalCallback (const Options& options, juce::ModalComponentManager::Callback* userCallback,
                                  bool canBeModal);

private:
    void addFolderItemsFor (const juce::File& folder, const juce::String& currentPath, PopupParam* param,
                            const juce::StringArray& fileList);
    void addFileListEntries (const juce::File& folder, const juce::StringArray& fileList,
                             const juce::String& currentPath, PopupParam* param,
                             juce::StringArray& directPaths, juce::StringArray& directNames);

    juce::OwnedArray<Item> items;
    juce::WeakReference<juce::LookAndFeel> lookAndFeel;
    FileList filePaths;
    FileList displayNames;
    int currentItemIndex = 0;
    PopupParam* popupParam = nullptr;
    bool showFileExtensions = false;
    juce::Component::SafePointer<juce::Component> ownerComboBox;
    bool usesFileList = false;

    friend class Window;
};
