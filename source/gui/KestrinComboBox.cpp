/*
 * Offers either a folder's files or a plain list, through two kinds of menu that answer
 * asynchronously. In folder mode the menu object fills lists of names and paths, takeMenuLists()
 * copies them so that item id n belongs to itemPaths[n - 1], and getSelectedFile() turns the
 * selected id back into a path. Arrow keys, typed characters and the wheel move the selection
 * without a menu.
 */
#include "gui/KestrinComboBox.h"

#include "gui/KestPopupMenuWindow.h"
#include "gui/PopupParam.h"

namespace
{
juce::File fileFromPath (const juce::String& path)
{
    // JUCE's File constructor expects an absolute path, so an empty or relative one becomes an
    // empty File.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

bool isTypeAheadKey (int code) noexcept
{
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9');
}

bool hasStepModifiers (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    return mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown();
}
}

KestrinComboBox::KestrinComboBox (const juce::String& name, bool listsFolderFiles, PopupParam* param)
    : juce::ComboBox (name),
      listsFolder (listsFolderFiles)
{
    menu.resetFileLists();
    menu.setPopupParam (param);
    menu.setShowFileExtensions (false);
}

KestrinComboBox::~KestrinComboBox()
{
    // The framework's menu outlives its target, and only one menu is open at a time.
    if (plainMenuShown)
        juce::PopupMenu::dismissAllActiveMenus();

    closeMenuWindows();
    menu.deleteFileLists();
}

void KestrinComboBox::closeMenuWindows()
{
    const auto windows = KestPopupMenu::Window::getActiveWindows();

    // Walks a copy of the list and looks each window up in the live list before dereferencing it,
    // since dismissing one may already have removed others.
    for (auto i = windows.size(); --i >= 0;)
        if (KestPopupMenu::Window::getActiveWindows().contains (windows[i]) && windows[i]->getOwner() == nullptr
            && windows[i]->getTargetComponent() == this)
            windows[i]->dismissMenu (nullptr);
}

void KestrinComboBox::setDirectory (const juce::String& path)
{
    baseFolder = fileFromPath (path).isDirectory() ? path : juce::String();
}

void KestrinComboBox::refresh()
{
    // Once getSelectedFile() has stored a file from a sub-folder, that sub-folder is listed
    // instead of the base folder.
    const auto folder = currentFile.isNotEmpty() ? fileFromPath (currentFile).getParentDirectory()
                                                 : fileFromPath (baseFolder);
    menu.fillFileLists (folder, false, {});
    takeMenuLists();
}

void KestrinComboBox::takeMenuLists()
{
    clear (juce::dontSendNotification);
    itemPaths = *menu.getFilePaths();
    const auto& names = *menu.getDisplayNames();

    // Ids start at 1 because ComboBox uses 0 for no selection: the third name gets id 3 and path
    // itemPaths[2].
    for (int i = 0; i < names.size(); ++i)
        addItem (names[i], i + 1);
}

juce::String KestrinComboBox::getSelectedFile()
{
    const auto id = getSelectedId();
    // Id 0 or an emptied path list also clears currentFile, so the next refresh() falls back to
    // the base folder.
    currentFile = id >= 1 && id <= itemPaths.size() ? itemPaths[id - 1] : juce::String();
    return currentFile;
}

void KestrinComboBox::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled() || (listsFolder && e.mods.isRightButtonDown()))
        return;

    showPopup();
}

void KestrinComboBox::showPopup()
{
    if (listsFolder)
        showFolderMenu();
    else
        showPlainMenu();
}

void KestrinComboBox::showFolderMenu()
{
    // A true result empties the box and opens no menu; items and paths go together so that they
    // stay in step.
    if (menu.buildFolderMenu (fileFromPath (baseFolder), fileFromPath (currentFile), false, {}, {}, 0))
    {
        clear (juce::dontSendNotification);
        itemPaths.clear();
        return;
    }

    KestPopupMenu::Options options;
    options.targetArea = getScreenBounds();
    options.targetComponent = this;
    options.standardHeight = 20;

    juce::Component::SafePointer<KestrinComboBox> safeThis (this);
    menu.showWithOptionalCallback (options, juce::ModalCallbackFunction::create ([safeThis] (int result)
    {
        if (safeThis == nullptr || result == 0)
            return;

        // After a choice in a folder sub-menu the lists hold that sub-folder's files.
        safeThis->takeMenuLists();
        // The lists must be taken first: a result of 3 means the third file of the folder just
        // chosen.
        safeThis->setSelectedId (result, juce::sendNotificationSync);
    }), false);
}

void KestrinComboBox::showPlainMenu()
{
    juce::PopupMenu popup;
    const auto selected = getSelectedItemIndex();

    for (int i = 0; i < getNumItems(); ++i)
        popup.addItem (i + 1, getItemText (i), true, i == selected);

    juce::Component::SafePointer<KestrinComboBox> safeThis (this);
    // Stays true until the callback runs, whatever its result, so the destructor knows whether a
    // framework menu may still be open.
    plainMenuShown = true;
    popup.showMenuAsync (juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withDeletionCheck (*this)
                             .withTargetScreenArea (getScreenBounds())
                             .withStandardItemHeight (20),
                         [safeThis] (int result)
                         {
                             if (safeThis == nullptr)
                                 return;

                             safeThis->plainMenuShown = false;

                             // Menu ids are index + 1, so a dismissed menu (0) becomes -1 and
                             // fails the check, as does an item the list has since lost.
                             if (juce::isPositiveAndBelow (result - 1, safeThis->getNumItems()))
                                 safeThis->setSelectedItemIndex (result - 1, juce::sendNotificationSync);
                         });
}

bool KestrinComboBox::keyPressed (const juce::KeyPress& key)
{
    const auto code = key.getKeyCode();

    if (isTypeAheadKey (code))
    {
        // Strips single characters, not a word: "shift + A" leaves "A". The match below is
        // case-sensitive.
        const auto search = key.getTextDescription().removeCharacters ("shift +");

        for (int i = 0; i < getNumItems(); ++i)
        {
            if (getItemText (i).startsWith (search))
            {
                // Relies on ids running 1, 2, 3 in item order.
                setSelectedId (i + 1, juce::sendNotificationAsync);
                break;
            }
        }

        return true;
    }

    // Tested after type-ahead, so a shifted letter still searches while shifted arrows and Return
    // are left to other handlers.
    if (hasStepModifiers (key))
        return false;

    const auto step = [this] (int delta)
    {
        // Passes over disabled items and stops at the ends without wrapping. With nothing selected
        // the index is -1, so a step down starts at item 0 and a step up does nothing.
        for (auto i = getSelectedItemIndex() + delta; juce::isPositiveAndBelow (i, getNumItems()); i += delta)
        {
            if (isItemEnabled (getItemId (i)))
            {
                setSelectedItemIndex (i, juce::sendNotificationAsync);
                break;
            }
        }
    };

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::leftKey)
    {
        step (-1);
        return true;
    }

    if (code == juce::KeyPress::downKey || code == juce::KeyPress::rightKey)
    {
        step (1);
        return true;
    }

    if (code == juce::KeyPress::returnKey)
    {
        if (! isPopupActive())
            showPopup();

        return true;
    }

    return false;
}

void KestrinComboBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A wheel turn over the text label arrives twice: from the listener the base class puts on the
    // label, and forwarded to this box as parent. Accepting just the latter avoids a double step.
    if (e.eventComponent == this)
        stepComboBoxByWheel (*this, wheel.deltaY);
}

void stepComboBoxByWheel (KestrinComboBox& box, float wheelDeltaY)
{
    if (wheelDeltaY == 0.0f || ! box.isEnabled())
        return;

    auto shown = box.getText();

    // The shown text may carry a leading "*" that the item lacks, so "*Lead" is looked up as
    // "Lead".
    if (shown.startsWith ("*"))
        shown = shown.fromFirstOccurrenceOf ("*", false, false);

    int position = 0;

    for (int i = 0; i < box.getNumItems() && position == 0; ++i)
        if (box.getItemText (i) == shown)
            position = i + 1;

    if (position == 0)
        return;

    position += wheelDeltaY > 0.0f ? -box.getWheelStep() : box.getWheelStep();

    const auto count = box.getNumItems();
    const auto last = box.isItemEnabled (count) ? count : count - 1;

    // With 5 enabled items and a step of 1, going down from 5 gives 6 and wraps to 1; going up
    // from 1 gives 0 and wraps to 5 + 0. If the last item is disabled, the wrap happens at 4.
    if (position > last)
        position = 1;
    else if (position <= 0)
        position = last + position;

    if (box.indexOfItemId (position) >= 0 && box.isItemEnabled (position))
        box.setSelectedId (position, juce::sendNotificationAsync);
}
