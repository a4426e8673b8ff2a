#pragma once

#include "gui/KestPopupMenu.h"

/** A combo box whose drop-down is a KestPopupMenu with sub-menus and folder
    sub-menus. A file chosen from a folder sub-menu is not one of the box's
    items: the box keeps its path and the list it came from and selects the id
    that getSubMenuChoiceId names for it. */
class SubMenuComboBox : public juce::ComboBox
{
public:
    static constexpr int topEntryId = 5000;

    explicit SubMenuComboBox (const juce::String& name);
    ~SubMenuComboBox() override;

    /** The drop-down becomes a copy of the menu (items copied, lists shared) owned by this box. */
    void setMenu (const KestPopupMenu& newMenu);
    KestPopupMenu& getMenu() noexcept { return menu; }
    void setTopItem (const juce::String& text);
    int getTopItemId() const noexcept { return topItemId; }
    const juce::String& getTopItemText() const noexcept { return topItemText; }

    void showPopup() override;
    /** Closes the drop-down (no result) when it is open. */
    void hidePopup();
    bool isPopupShown() const noexcept { return popupShown; }

    void setSelectedId (int itemId, juce::NotificationType notification = juce::sendNotificationAsync);

    /** Called by the menu window when a file of a folder sub-menu is chosen. */
    void setSubMenuList (const juce::StringArray& paths) { subMenuList = paths; }
    void setIsSubMenuChoice (bool fromSubMenu) noexcept { subMenuChoiceFlag = fromSubMenu; }

    /** The item id to select after a folder choice; -1 (none) here. */
    virtual int getSubMenuChoiceId();

    bool isSubMenuChoice() const noexcept { return subMenuChoiceFlag; }
    const juce::String& getSubMenuChoice() const noexcept { return subMenuChoice; }
    int getSubMenuChoiceIndex() const noexcept { return subMenuChoiceIndex; }
    const juce::StringArray& getSubMenuList() const noexcept { return subMenuList; }

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    /** The framework's keys; an item they select becomes the one the wheel steps from. */
    bool keyPressed (const juce::KeyPress&) override;

private:
    static void popupFinished (int result, SubMenuComboBox* box);
    void handlePopupResult (int result);
    void stepSubMenuList (int delta);
    void closeMenuWindows();

    bool subMenuChoiceFlag = false;
    juce::StringArray subMenuList;
    juce::String subMenuChoice;
    int subMenuChoiceIndex = -1;
    KestPopupMenu menu;
    int topItemId = 0;
    juce::String topItemText;
    int currentIndex = -1;
    bool popupShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SubMenuComboBox)
};
