/*
 * Combines a combo box with a custom popup menu whose entries can stand for items of the box or
 * for positions in subMenuList. showPopup() opens the menu, popupFinished() receives the result
 * and handlePopupResult() turns it into a selection. currentIndex and subMenuChoiceFlag record
 * which kind of choice is current, and the wheel and key handlers keep them in step with the
 * framework's selected id. An index of -1 sends wheel steps to subMenuList.
 */
#include "gui/SubMenuComboBox.h"

#include "gui/KestPopupMenuWindow.h"

SubMenuComboBox::SubMenuComboBox (const juce::String& name)
    : juce::ComboBox (name)
{
}

SubMenuComboBox::~SubMenuComboBox()
{
    closeMenuWindows();
}

void SubMenuComboBox::setMenu (const KestPopupMenu& newMenu)
{
    menu = newMenu;
    menu.setOwnerComboBox (this);
    // An open popup still shows the previous menu, so it is closed.
    hidePopup();
}

void SubMenuComboBox::setTopItem (const juce::String& text)
{
    topItemId = topEntryId;
    topItemText = text;
}

void SubMenuComboBox::showPopup()
{
    if (menu.getNumItems() == 0)
    {
        // Nothing to show: leave no drop-down state behind, so the next press opens again.
        juce::ComboBox::hidePopup();
        return;
    }

    popupShown = true;

    KestPopupMenu::Options options;
    options.targetArea = getScreenBounds();
    options.targetComponent = this;
    options.visibleItemID = getSelectedId();
    options.minWidth = getWidth();
    options.maxColumns = 1;
    options.standardHeight = 20;

    // forComponent() watches the box and passes null if it was deleted while the menu was open,
    // hence the test in popupFinished().
    menu.showWithOptionalCallback (options, juce::ModalCallbackFunction::forComponent (popupFinished, this), false);
}

void SubMenuComboBox::popupFinished (int result, SubMenuComboBox* box)
{
    if (box != nullptr)
        box->handlePopupResult (result);
}

void SubMenuComboBox::handlePopupResult (int result)
{
    hidePopup();

    if (result != 0)
    {
        // With the flag clear the result is an item id; with it set, results other than the top
        // item's id are positions in subMenuList counted from 1.
        if (! subMenuChoiceFlag)
        {
            currentIndex = indexOfItemId (result);
            juce::ComboBox::setSelectedId (result, juce::sendNotificationSync);
        }
        else if (result != topItemId)
        {
            // Result 3 selects subMenuList[2]. Result 0 never gets here, as it means the menu
            // closed without a choice.
            const auto k = result - 1;

            if (juce::isPositiveAndBelow (k, subMenuList.size()))
            {
                subMenuChoice = subMenuList[k];
                // The choice is stored before the synchronous notification, so listeners already
                // see the new entry.
                subMenuChoiceIndex = k;
                setSelectedId (getSubMenuChoiceId(), juce::sendNotificationSync);
            }
        }
        else
        {
            setSelectedId (result, juce::sendNotificationSync);
        }
    }

    // Cleared after the selection, so a hidePopup() call made by a listener still gets past its
    // early return.
    popupShown = false;
}

void SubMenuComboBox::hidePopup()
{
    // A drop-down opened by a direct showPopup() call leaves the framework's flag clear.
    if (! isPopupActive() && ! popupShown)
        return;

    juce::ComboBox::hidePopup();
    closeMenuWindows();
}

void SubMenuComboBox::closeMenuWindows()
{
    // This copy stays fixed while dismissing windows changes the active list. Each pointer is
    // therefore looked up in the current list before it is used, since closing one window can
    // remove others.
    const auto windows = KestPopupMenu::Window::getActiveWindows();

    for (auto i = windows.size(); --i >= 0;)
    {
        auto* window = windows[i];

        // Windows with an owner are submenus and are left to their parent; the target test spares
        // menus that belong to other components.
        if (KestPopupMenu::Window::getActiveWindows().contains (window) && window->getOwner() == nullptr
            && window->getTargetComponent() == this)
            window->dismissMenu (nullptr);
    }
}

void SubMenuComboBox::setSelectedId (int itemId, juce::NotificationType notification)
{
    currentIndex = indexOfItemId (itemId);
    juce::ComboBox::setSelectedId (itemId, notification);
}

int SubMenuComboBox::getSubMenuChoiceId()
{
    return -1;
}

void SubMenuComboBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.eventComponent != this || wheel.deltaY == 0.0f || ! isEnabled())
        return;

    const auto delta = wheel.deltaY < 0.0f ? 1 : -1;

    if (currentIndex == -1)
    {
        stepSubMenuList (delta);
        return;
    }

    const auto count = getNumItems();

    if (count == 0)
        return;

    // Adding count before the second remainder wraps negative steps: with 5 items, index 0 and
    // delta -1 give 4, and index 4 and delta 1 give 0.
    currentIndex = ((currentIndex + delta) % count + count) % count;
    subMenuChoiceFlag = false;
    juce::ComboBox::setSelectedId (getItemId (currentIndex), juce::sendNotificationAsync);
}

bool SubMenuComboBox::keyPressed (const juce::KeyPress& key)
{
    const auto before = getSelectedId();
    const auto used = juce::ComboBox::keyPressed (key);

    // The base class changes the selection on its own for keys, so the index is read back from it
    // and the submenu choice is dropped.
    if (getSelectedId() != before)
    {
        currentIndex = getSelectedItemIndex();
        subMenuChoiceFlag = false;
    }

    return used;
}

void SubMenuComboBox::stepSubMenuList (int delta)
{
    // Unlike the item list, this one does not wrap: a step beyond either end, or in an empty list,
    // changes nothing.
    const auto next = subMenuChoiceIndex + delta;

    if (! juce::isPositiveAndBelow (next, subMenuList.size()))
        return;

    subMenuChoiceIndex = next;
    subMenuChoice = subMenuList[next];
    subMenuChoiceFlag = true;
    // Id 0 may already be selected; passing through -1 makes the framework announce the step.
    juce::ComboBox::setSelectedId (-1, juce::dontSendNotification);
    juce::ComboBox::setSelectedId (0, juce::sendNotificationAsync);
}
