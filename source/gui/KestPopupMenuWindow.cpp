/*
 * Shows a menu as a chain of modal windows, follows mouse and keys, and reports the chosen id when
 * the top window leaves its modal state. Each level owns the next one in activeSubMenu, while
 * choices and dismissals travel up through owner to the top. There hide() ends the modal state,
 * and CompletionCallback runs the command, deletes the windows and gives the focus back. Since a
 * window can be deleted in the middle of its own method, the code checks a weak reference before
 * it goes on. windowPos is the planned place, and the real bounds may be cut smaller while
 * scrolling.
 */
#include "gui/KestPopupMenuWindow.h"

#include "gui/SubMenuComboBox.h"

namespace
{
KestPopupMenu::Window::Clock& trackingClock()
{
    static KestPopupMenu::Window::Clock clock;
    return clock;
}

// The pointers are not owned: a window adds itself at the end of its constructor and takes itself
// out first thing in its destructor.
juce::Array<KestPopupMenu::Window*>& activeWindows()
{
    static juce::Array<KestPopupMenu::Window*> windows;
    return windows;
}

// Set when the menu closes because the focus was lost, and cleared when the next menu is shown. In
// between, CompletionCallback reads it to decide whether to take the focus back.
bool menuWasHiddenBecauseOfFocusLoss = false;

// An item with a sub-menu can be opened but not chosen, and a custom component can refuse to be
// chosen by a click.
bool canBeTriggered (const KestPopupMenu::Item& item) noexcept
{
    return item.isActive && ! item.isSeparator && ! item.hasSubMenu()
        && (item.customComp == nullptr || item.customComp->triggersAutomatically());
}

/** Folder items can be opened before their sub-menu is filled. */
bool canOpenSubMenu (const KestPopupMenu::Item& item) noexcept
{
    return item.isActive && item.hasSubMenu() && (item.isFolder() || item.subMenu->getNumItems() > 0);
}

bool isAnyMouseButtonDown()
{
    // The stored modifiers are only as fresh as the last event, so the real-time state is asked as
    // well.
    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()
        || juce::ComponentPeer::getCurrentModifiersRealtime().isAnyMouseButtonDown();
}

// A sub-menu takes the look of its owner, so the whole chain looks like the top level whatever is
// set on the single menus.
juce::LookAndFeel& lookAndFeelFor (const KestPopupMenu& menu, KestPopupMenu::Window* owner)
{
    if (owner != nullptr)
        return owner->getLookAndFeel();

    if (auto* lf = menu.getLookAndFeel())
        return *lf;

    return juce::LookAndFeel::getDefaultLookAndFeel();
}
}

//==============================================================================
KestPopupMenu::ItemComponent::ItemComponent (const Item& itemToShow, int standardHeight, juce::Component& window)
    : item (itemToShow)
{
    // The row must be inside the window before it is measured, since getLookAndFeel() searches the
    // parents and would otherwise return the default one.
    window.addAndMakeVisible (this);
    int width = 80, height = 16;

    if (auto* custom = item.customComp.get())
    {
        addAndMakeVisible (custom);
        custom->getIdealSize (width, height);
    }
    else
    {
        getLookAndFeel().getIdealPopupMenuItemSize (item.text, item.isSeparator, standardHeight, width, height);
    }

    setSize (width, juce::jlimit (2, 600, height));
}

KestPopupMenu::ItemComponent::~ItemComponent()
{
    if (auto* custom = item.customComp.get())
        removeChildComponent (custom);
}

// An inactive item is never highlighted, and nothing is repainted unless the state really changes.
void KestPopupMenu::ItemComponent::setHighlighted (bool shouldBeHighlighted)
{
    shouldBeHighlighted = shouldBeHighlighted && item.isActive;

    if (isHighlighted != shouldBeHighlighted)
    {
        isHighlighted = shouldBeHighlighted;

        if (auto* custom = item.customComp.get())
            custom->setHighlighted (shouldBeHighlighted);

        repaint();
    }
}

void KestPopupMenu::ItemComponent::paint (juce::Graphics& g)
{
    if (item.customComp != nullptr)
        return;

    getLookAndFeel().drawPopupMenuItem (g, getLocalBounds(), item.isSeparator, item.isActive, isHighlighted,
                                        item.isTicked, item.hasSubMenu(), item.getMainText(),
                                        item.getRightHandText(), item.iconDrawable.get(),
                                        item.usesColour ? &item.textColour : nullptr);
}

void KestPopupMenu::ItemComponent::resized()
{
    if (auto* custom = item.customComp.get())
        custom->setBounds (getLocalBounds().reduced (2, 0));
}

//==============================================================================
void KestPopupMenu::Window::setClock (Clock clock)
{
    trackingClock() = std::move (clock);
}

// The time checks of the tracking code go through here, so a clock set with setClock controls all
// the delays. An empty clock means real time.
juce::uint32 KestPopupMenu::Window::now()
{
    const auto& clock = trackingClock();
    return clock ? clock() : juce::Time::getMillisecondCounter();
}

const juce::Array<KestPopupMenu::Window*>& KestPopupMenu::Window::getActiveWindows()
{
    return activeWindows();
}

bool KestPopupMenu::Window::wasHiddenBecauseOfFocusLoss() noexcept
{
    return menuWasHiddenBecauseOfFocusLoss;
}

// The order matters: the look-and-feel comes before the rows, which measure themselves with it,
// and the rows come before the layout. Only when place and size are settled does the window go
// onto the desktop.
KestPopupMenu::Window::Window (const KestPopupMenu& menu, Window* ownerWindow, const Options& opts,
                               bool alignToRectangle, bool shouldDismissOnMouseUp,
                               juce::ApplicationCommandManager** manager)
    : juce::Component ("menu"),
      owner (ownerWindow),
      options (opts),
      managerOfChosenCommand (manager),
      componentAttachedTo (opts.targetComponent),
      dismissOnMouseUp (shouldDismissOnMouseUp),
      menuCreationTime (now()),
      lastFocusedTime (menuCreationTime),
      lastScrollTime (menuCreationTime)
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setAlwaysOnTop (true);
    setLookAndFeel (&lookAndFeelFor (menu, ownerWindow));

    auto& lf = getLookAndFeel();
    setOpaque (lf.findColour (juce::PopupMenu::backgroundColourId).isOpaque());

    for (int i = 0; i < menu.items.size(); ++i)
    {
        const auto& item = *menu.items.getUnchecked (i);

        // A separator at the very end gets no row, as nothing follows it.
        if (i + 1 < menu.items.size() || ! item.isSeparator)
            itemComponents.add (new ItemComponent (item, options.standardHeight, *this));
    }

    calculateWindowPos (options.targetArea, alignToRectangle);
    // updateYPositions shifts the rows by the distance between the real and the planned top, so
    // the window has to stand at windowPos first.
    setTopLeftPosition (windowPos.getPosition());
    updateYPositions();

    if (options.visibleItemID != 0)
    {
        for (auto* child : itemComponents)
        {
            if (child->getItem().itemID == options.visibleItemID)
            {
                // The wanted position is the target's top seen from the window, so the item comes
                // to lie over the target. If that is outside the window, -1 asks only for the item
                // to be in view.
                const auto y = options.targetArea.getY() - windowPos.getY();
                ensureItemComponentIsVisible (*child, juce::isPositiveAndBelow (y, windowPos.getHeight()) ? y : -1);
                break;
            }
        }
    }

    resizeToBestWindowPos();
    // The window leaves key presses to others and takes no focus; keys reach it because it is
    // modal.
    addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses
                  | lf.getMenuWindowFlags());
    activeWindows().add (this);
    juce::Desktop::getInstance().addGlobalMouseListener (this);
    startTimer (timerIntervalMs);
}

KestPopupMenu::Window::~Window()
{
    // The window leaves the list and the listeners first, so that neither can reach it half
    // destroyed. The sub-menu's window goes before the rows, because the menu it shows belongs to
    // one of their items.
    activeWindows().removeFirstMatchingValue (this);
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    activeSubMenu.reset();
    itemComponents.clear();
}

//==============================================================================
void KestPopupMenu::Window::paint (juce::Graphics& g)
{
    if (isOpaque())
        g.fillAll (findColour (juce::PopupMenu::backgroundColourId));

    getLookAndFeel().drawPopupMenuBackground (g, getWidth(), getHeight());
}

void KestPopupMenu::Window::paintOverChildren (juce::Graphics& g)
{
    if (! canScroll())
        return;

    auto& lf = getLookAndFeel();

    if (isTopScrollZoneActive())
        lf.drawPopupMenuUpDownArrow (g, getWidth(), scrollZone, true);

    if (isBottomScrollZoneActive())
    {
        // The painter draws the arrow from the origin, so for the lower zone the origin moves
        // down.
        g.setOrigin (0, getHeight() - scrollZone);
        lf.drawPopupMenuUpDownArrow (g, getWidth(), scrollZone, false);
    }
}

//==============================================================================
void KestPopupMenu::Window::hide (const Item* chosen, bool makeInvisible)
{
    // A hidden window has already been closed; leaving here keeps a second call from ending the
    // modal state again.
    if (! isVisible())
        return;

    juce::WeakReference<juce::Component> deletionChecker (this);

    // Deeper levels go first. This deletes their rows, so an item passed in must not belong to one
    // of them; dismissMenu passes a copy for that reason.
    activeSubMenu.reset();
    currentChild = nullptr;

    // Must be stored before the modal state ends, because CompletionCallback reads it to run the
    // command. Id 0 means that nothing was chosen and is left out.
    if (chosen != nullptr && chosen->commandManager != nullptr && chosen->itemID != 0 && managerOfChosenCommand != nullptr)
        *managerOfChosenCommand = chosen->commandManager;

    exitModalState (chosen != nullptr ? chosen->itemID : 0);

    if (deletionChecker != nullptr)
    {
        exitingModalState = true;
        stopTimer();

        if (makeInvisible)
            setVisible (false);
    }
}

// Only the top level really closes, and the levels below go with it. After a choice the window
// stays visible until CompletionCallback deletes it; a plain dismissal hides it at once.
void KestPopupMenu::Window::dismissMenu (const Item* chosen)
{
    if (owner != nullptr)
    {
        owner->dismissMenu (chosen);
        return;
    }

    if (chosen != nullptr)
    {
        const auto copy (*chosen); // the chosen item is deleted with its window
        hide (&copy, false);
    }
    else
    {
        hide (nullptr, true);
    }
}

//==============================================================================
bool KestPopupMenu::Window::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::downKey))
    {
        selectNextItem (1);
    }
    else if (key.isKeyCode (juce::KeyPress::upKey))
    {
        selectNextItem (-1);
    }
    else if (key.isKeyCode (juce::KeyPress::leftKey))
    {
        if (owner != nullptr)
        {
            juce::Component::SafePointer<Window> ownerWindow (owner);
            // The owner's highlight is noted before hide(), so that it can be set again on the
            // item from which this level was opened.
            auto* ownerHighlight = owner->getHighlightedItem();

            // hide() closes this level alone, whereas dismissMenu() would pass the request up and
            // close the whole chain.
            hide (nullptr, true);

            if (ownerWindow != nullptr)
            {
                ownerWindow->setCurrentlyHighlightedChild (ownerHighlight);
                ownerWindow->disableMouseMovesInChain();
            }
        }
        else if (auto* target = componentAttachedTo.get())
        {
            // At the top level, left has nothing to close and goes to the component the menu hangs
            // on. Right does the same when the item has no sub-menu to show.
            target->keyPressed (key);
        }
    }
    else if (key.isKeyCode (juce::KeyPress::rightKey))
    {
        disableMouseMovesInChain();

        if (showSubMenuFor (currentChild))
            activeSubMenu->selectNextItem (0);
        else if (auto* target = componentAttachedTo.get())
            target->keyPressed (key);
    }
    else if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        chooseItem (currentChild);
    }
    else if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        dismissMenu (nullptr);
    }
    else
    {
        return false;
    }

    return true;
}

// JUCE calls this when a click lands outside the modal window, which may still be inside another
// level of the menu.
void KestPopupMenu::Window::inputAttemptWhenModal()
{
    juce::WeakReference<juce::Component> deletionChecker (this);

    // Tracking comes first, since it may itself choose an item or close the menu. The check below
    // covers the case that this window is then gone.
    track();

    if (deletionChecker == nullptr || isOverAnyMenu())
        return;

    // The click reaches the deepest level; the target belongs to the top level.
    auto* topLevel = this;

    while (topLevel->owner != nullptr)
        topLevel = topLevel->owner;

    if (auto* target = topLevel->componentAttachedTo.get())
    {
        // A click on the box that opened the menu closes it after the click, so the
        // press does not open it again at once.
        if (target->reallyContains (target->getMouseXYRelative(), true))
        {
            topLevel->postCommandMessage (dismissCommandId);
            return;
        }
    }

    dismissMenu (nullptr);
}

void KestPopupMenu::Window::handleCommandMessage (int commandId)
{
    juce::Component::handleCommandMessage (commandId);

    if (commandId == dismissCommandId)
        dismissMenu (nullptr);
}

void KestPopupMenu::Window::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Turning the wheel up gives a positive deltaY and so a negative shift: a deltaY of 0.1 moves
    // the rows down by one scroll zone.
    alterChildYPos (juce::roundToInt (-10.0f * wheel.deltaY * (float) scrollZone));
    // The rows have moved under a resting pointer. This position can't match the real one, so the
    // next tracking looks up the row again.
    lastMousePos = { -1, -1 };
}

//==============================================================================
bool KestPopupMenu::Window::isStillValid()
{
    if (! isVisible() || exitingModalState)
        return false;

    // The two differ once the target component has been deleted. Sub-menu levels have no target,
    // so for them both sides are null.
    if (componentAttachedTo.get() != options.targetComponent)
    {
        dismissMenu (nullptr);
        return false;
    }

    // If the modal window belongs to another menu, this one stops tracking but stays open.
    if (auto* modal = dynamic_cast<Window*> (juce::Component::getCurrentlyModalComponent()))
        if (! treeContains (modal))
            return false;

    return true;
}

// The order counts: the hover check works with the row highlighted so far, only then is the
// highlight moved, and the button state comes last so that a release chooses the row now under the
// pointer.
void KestPopupMenu::Window::track()
{
    if (! isStillValid())
        return;

    startTimer (timerIntervalMs);

    const auto globalPos = juce::Desktop::getMousePosition();
    const auto localPos = getLocalPoint (nullptr, globalPos);
    const auto time = now();

    juce::WeakReference<juce::Component> deletionChecker (this);

    openSubMenuAfterHover (localPos, time);
    highlightItemUnderMouse (globalPos, localPos, time);

    if (deletionChecker == nullptr)
        return;

    const auto overScrollZone = scrollIfNecessary (localPos, time);
    // The old state is kept because checkButtonState sets isDown anew and recognises a release by
    // the change from down to up.
    const auto wasDown = isDown;

    // Concerns only a sub-menu that lies over its owner; it closes by itself as soon as the
    // pointer has left all levels.
    if (hideOnExit && hasBeenOver && ! isOverAnyMenu())
    {
        hide (nullptr, true);
        return;
    }

    checkButtonState (localPos, time, wasDown, overScrollZone);
}

void KestPopupMenu::Window::openSubMenuAfterHover (juce::Point<int> localPos, juce::uint32 time)
{
    // The pointer must rest on a row for more than 100 ms. After a key press the mouse does not
    // count until it has really moved.
    if (time > timeEnteredCurrentChildComp + 100 && reallyContains (localPos, true) && currentChild != nullptr
        && ! disableMouseMoves && ! isSubMenuVisible())
        showSubMenuFor (currentChild);
}

void KestPopupMenu::Window::highlightItemUnderMouse (juce::Point<int> globalPos, juce::Point<int> localPos,
                                                    juce::uint32 time)
{
    // A resting pointer is skipped until 350 ms have passed since its last move. After that it is
    // looked at again, which ends the hold for a pointer that stopped on its way to the sub-menu.
    if (globalPos == lastMousePos && time <= lastMouseMoveTime + 350)
        return;

    isOver = reallyContains (localPos, true);

    if (isOver)
        hasBeenOver = true;

    // Moves of up to 2 pixels count as trembling and do not take control back from the keyboard.
    if (lastMousePos.getDistanceFrom (globalPos) > 2)
    {
        lastMouseMoveTime = time;

        if (disableMouseMoves && isOver)
            disableMouseMoves = false;
    }

    // While the pointer is inside a deeper level, this one keeps the row highlighted from which
    // that level was opened.
    if (disableMouseMoves || (activeSubMenu != nullptr && activeSubMenu->isOverChildren()))
        return;

    // Must be worked out before lastMousePos is overwritten, because the direction is measured
    // from the previous position.
    const auto movingTowardsSubMenu = isOver && globalPos != lastMousePos && isMovingTowardsSubMenu (globalPos);
    lastMousePos = globalPos;

    if (movingTowardsSubMenu)
        return;

    auto* under = getComponentAt (localPos);
    auto* itemUnderMouse = dynamic_cast<ItemComponent*> (under);

    // The pointer may be over a part of a custom component, so the row is searched for among its
    // parents.
    if (itemUnderMouse == nullptr && under != nullptr && under != this)
        itemUnderMouse = under->findParentComponentOfClass<ItemComponent>();

    // Nothing to do if the row is unchanged, or if the pointer is outside this window while a
    // sub-menu is showing.
    if (itemUnderMouse == currentChild.getComponent() || ! (isOver || ! isSubMenuVisible()))
        return;

    // Only another row closes the sub-menu; the empty border of the window leaves it open.
    if (isOver && itemUnderMouse != nullptr && activeSubMenu != nullptr)
        activeSubMenu.reset();

    if (! isOver)
    {
        // As long as the pointer has never been over the menu, a highlight set by key stays.
        if (! hasBeenOver)
            return;

        itemUnderMouse = nullptr;
    }

    setCurrentlyHighlightedChild (itemUnderMouse);
}

// Lets the pointer cross other rows on a slanting way to the sub-menu. The triangle runs from the
// previous position to the near edge of the sub-menu. With that edge at x 200 from y 50 to 150 and
// a previous position of (100, 60), a move to (110, 63) lies inside and holds the highlight, while
// (100, 70) lies outside.
bool KestPopupMenu::Window::isMovingTowardsSubMenu (juce::Point<int> globalPos) const
{
    // A level closed by the left arrow is hidden, not gone: it holds nothing back.
    if (! isSubMenuVisible())
        return false;

    const auto subBounds = activeSubMenu->getScreenBounds();
    auto subX = (float) subBounds.getX();
    auto from = lastMousePos;

    // The tip is set back by 2 pixels, away from the sub-menu, so that very small steps towards it
    // fall inside as well. For a sub-menu on the left the near edge is its right one.
    if (subBounds.getX() > getX())
    {
        from -= juce::Point<int> (2, 0);
    }
    else
    {
        from += juce::Point<int> (2, 0);
        subX += (float) subBounds.getWidth();
    }

    juce::Path towardsSubMenu;
    towardsSubMenu.addTriangle ((float) from.x, (float) from.y, subX, (float) subBounds.getY(), subX,
                                (float) subBounds.getBottom());
    return towardsSubMenu.contains (globalPos.toFloat());
}

bool KestPopupMenu::Window::scrollIfNecessary (juce::Point<int> localPos, juce::uint32 time)
{
    const auto inWidth = juce::isPositiveAndBelow (localPos.x, getWidth());
    const auto inHeight = juce::isPositiveAndBelow (localPos.y, getHeight());

    // With a button held down the rows also scroll while the pointer is above or below the window.
    if (canScroll() && inWidth && (inHeight || isAnyMouseButtonDown()))
    {
        int direction = 0;

        if (isTopScrollZoneActive() && localPos.y < scrollZone)
            direction = -1;
        else if (isBottomScrollZoneActive() && localPos.y > getHeight() - scrollZone)
            direction = 1;

        if (direction != 0)
        {
            if (time > lastScrollTime + 20)
            {
                // At most one step every 20 ms. The factor grows by 4 percent per step and is cut
                // to a whole number, so it is one row per step at first, two from the 18th step
                // on, since 1.04 to the power of 18 is about 2.03, and never more than four.
                scrollAcceleration = juce::jmin (4.0, scrollAcceleration * 1.04);
                int amount = 0;

                for (int i = 0; i < itemComponents.size() && amount == 0; ++i)
                    amount = ((int) scrollAcceleration) * itemComponents.getUnchecked (i)->getHeight();

                alterChildYPos (amount * direction);
                lastScrollTime = time;
            }

            // Also returned when it is too early for the next step: letting go of the button over
            // a scroll zone must not choose the row beneath the arrow.
            return true;
        }
    }

    scrollAcceleration = 1.0;
    return false;
}

void KestPopupMenu::Window::checkButtonState (juce::Point<int> localPos, juce::uint32 time, bool wasDown,
                                             bool overScrollZone)
{
    // A button counts only once the pointer has been over the menu, so the press that opened the
    // menu elsewhere is left out.
    isDown = hasBeenOver && isAnyMouseButtonDown();

    if (! doesAnyOwnComponentHaveFocus())
    {
        // A loss of focus shorter than about 10 ms is forgiven; lastFocusedTime moves on only in
        // the last branch, while the focus is there.
        if (time > lastFocusedTime + 10)
        {
            menuWasHiddenBecauseOfFocusLoss = true;
            dismissMenu (nullptr);
        }
    }
    else if (wasDown && time > menuCreationTime + 250 && ! (isDown || overScrollZone))
    {
        if (reallyContains (localPos, true))
            chooseItem (currentChild);
        else if ((hasBeenOver || ! dismissOnMouseUp) && ! isOverAnyMenu())
            dismissMenu (nullptr);
    }
    else
    {
        lastFocusedTime = time;
    }
}

bool KestPopupMenu::Window::isMouseOverWindow()
{
    return reallyContains (getLocalPoint (nullptr, juce::Desktop::getMousePosition()), true);
}

// The question goes up to the top level and from there down through the open ones, so it covers
// the whole chain whichever level asks.
bool KestPopupMenu::Window::isOverAnyMenu()
{
    return owner != nullptr ? owner->isOverAnyMenu() : isOverChildren();
}

bool KestPopupMenu::Window::isOverChildren()
{
    return isVisible() && (isMouseOverWindow() || (activeSubMenu != nullptr && activeSubMenu->isOverChildren()));
}

// Climbs to the top level first and then walks down, so windows above and below this one are both
// found.
bool KestPopupMenu::Window::treeContains (const Window* window) const noexcept
{
    const auto* w = this;

    while (w->owner != nullptr)
        w = w->owner;

    for (; w != nullptr; w = w->activeSubMenu.get())
        if (w == window)
            return true;

    return false;
}

bool KestPopupMenu::Window::doesAnyOwnComponentHaveFocus()
{
    if (! juce::Process::isForegroundProcess())
        return false;

    if (juce::Component::getCurrentlyFocusedComponent() != nullptr)
        return true;

    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
    {
        if (juce::ComponentPeer::getPeer (i)->isFocused())
        {
            hasAnyJuceCompHadFocus = true;
            return true;
        }
    }

    // If no window of this application has yet been seen with the focus, its absence proves
    // nothing. Without this, a menu opened in such a state would close again at once.
    return ! hasAnyJuceCompHadFocus;
}

//==============================================================================
void KestPopupMenu::Window::setCurrentlyHighlightedChild (ItemComponent* child)
{
    if (currentChild != nullptr)
        currentChild->setHighlighted (false);

    currentChild = child;

    if (currentChild != nullptr)
    {
        currentChild->setHighlighted (true);
        // Restarts the hover delay, so each newly highlighted row waits its full time before its
        // sub-menu opens.
        timeEnteredCurrentChildComp = now();
    }
}

bool KestPopupMenu::Window::showSubMenuFor (ItemComponent* child)
{
    // The old window must go before anything is refilled, because fillFolderItem deletes the items
    // it is showing.
    activeSubMenu.reset();
    openedSubMenu = nullptr;
    scannedPaths.clear();
    scannedNames.clear();

    if (child == nullptr)
        return false;

    auto& item = child->getItem();
    openedSubMenu = item.subMenu.get();

    if (item.isFolder())
        fillFolderItem (item, scannedPaths, scannedNames);

    // Can be checked only after the filling, as a folder's sub-menu may be empty until then. A
    // folder with nothing to list opens no window.
    if (! item.isActive || openedSubMenu == nullptr || openedSubMenu->getNumItems() == 0)
        return false;

    // The new level is placed beside the row's bounds on screen. It gets no target component, so
    // only the top level deals with that, and the minimum width and the item to show apply to the
    // top level alone.
    auto subOptions = options;
    subOptions.targetArea = child->getScreenBounds();
    subOptions.targetComponent = nullptr;
    subOptions.minWidth = 0;
    subOptions.visibleItemID = 0;

    activeSubMenu = std::make_unique<Window> (*openedSubMenu, this, subOptions, false, dismissOnMouseUp,
                                              managerOfChosenCommand);
    activeSubMenu->setVisible (true);
    // Each new level becomes the modal one, so keys go to the deepest open level.
    activeSubMenu->enterModalState (false);
    activeSubMenu->toFront (false);
    return true;
}

// Searches one full round for a row that can be chosen or opened, and changes nothing if there is
// none. With a highlight, up and down start at its neighbour and direction 0 at the row itself;
// without one, up starts at the last row and down at the first.
void KestPopupMenu::Window::selectNextItem (int direction)
{
    disableMouseMovesInChain();

    const auto count = itemComponents.size();

    if (count == 0)
        return;

    auto index = itemComponents.indexOf (currentChild.getComponent());
    const auto searchFromNext = direction != 0 && index >= 0;

    if (index < 0)
        index = direction < 0 ? count - 1 : 0;

    for (int step = 0; step < count; ++step)
    {
        const auto offset = searchFromNext ? (step + 1) * direction : step * (direction < 0 ? -1 : 1);
        // The double remainder wraps in both directions. With 4 rows, down from row 3 gives 4 % 4
        // = 0, and up from row 0 gives (-1 + 4) % 4 = 3.
        auto* candidate = itemComponents.getUnchecked (((index + offset) % count + count) % count);

        if (canBeTriggered (candidate->getItem()) || canOpenSubMenu (candidate->getItem()))
        {
            setCurrentlyHighlightedChild (candidate);
            return;
        }
    }
}

// The levels above are included, as otherwise a pointer resting over one of them could move its
// highlight and close this level.
void KestPopupMenu::Window::disableMouseMovesInChain()
{
    for (auto* w = this; w != nullptr; w = w->owner)
        w->disableMouseMoves = true;
}

void KestPopupMenu::Window::chooseItem (ItemComponent* child)
{
    if (child == nullptr || ! canBeTriggered (child->getItem()))
        return;

    // Comes before dismissMenu, which deletes this window and with it the lists of the levels
    // above.
    handOverFileList();
    dismissMenu (&child->getItem());
}

// An id means something only together with the list of its own level. The list is therefore handed
// to the chosen level's menu and its combo box, which can then look up id - 1 in the right one.
void KestPopupMenu::Window::handOverFileList()
{
    if (owner == nullptr)
    {
        // A choice on the top level belongs to the box's own list, so the mark from an earlier
        // sub-menu choice is taken away.
        if (auto* box = dynamic_cast<SubMenuComboBox*> (componentAttachedTo.get()))
            box->setIsSubMenuChoice (false);

        return;
    }

    auto* subMenu = owner->openedSubMenu;

    if (subMenu == nullptr)
        return;

    auto* box = subMenu->getOwnerComboBox();

    // No scanned paths means that the sub-menu was not filled from a folder when it opened. Then
    // its own list is used, if it has one.
    if (owner->scannedPaths.isEmpty())
    {
        if (box == nullptr)
            return;

        if (subMenu->filePaths != nullptr)
        {
            box->setIsSubMenuChoice (true);
            box->setSubMenuList (*subMenu->filePaths);
        }
        else
        {
            box->setIsSubMenuChoice (false);
        }

        return;
    }

    // Paths and names are both replaced, so the menu's lists describe the level in which the
    // choice was made.
    if (subMenu->filePaths != nullptr)
        *subMenu->filePaths = owner->scannedPaths;

    if (subMenu->displayNames != nullptr)
        *subMenu->displayNames = owner->scannedNames;

    if (box != nullptr)
    {
        box->setIsSubMenuChoice (true);
        box->setSubMenuList (owner->scannedPaths);
    }
}

//==============================================================================
juce::Rectangle<int> KestPopupMenu::Window::getDisplayArea (juce::Point<int> point, bool userArea) const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForPoint (point);

    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    if (display != nullptr)
        return userArea ? display->userArea : display->totalArea;

    // No display known (a headless session): lay the menu out on a plain screen
    // that holds the target.
    return juce::Rectangle<int> (0, 0, 1280, 1024).getUnion (options.targetArea.expanded (1));
}

void KestPopupMenu::Window::calculateWindowPos (juce::Rectangle<int> target, bool alignToRectangle)
{
    const auto area = getDisplayArea (target.getCentre(), false);
    // Leaves 24 pixels of the screen free, so even a menu that has to scroll does not reach from
    // edge to edge.
    const auto maxMenuHeight = area.getHeight() - 24;

    int x = 0, y = 0, width = 0, height = 0;
    layoutMenuItems (area.getWidth() - 24, maxMenuHeight, width, height);

    if (alignToRectangle)
    {
        x = target.getX();
        const auto spaceUnder = area.getBottom() - target.getBottom();
        const auto spaceOver = target.getY() - area.getY();
        // Below the target if the menu fits there with 30 pixels to spare or if there is at least
        // as much room as above. With 280 below and 700 above, a height of 200 goes below and a
        // height of 260 goes above.
        y = (height < spaceUnder - 30 || spaceUnder >= spaceOver) ? target.getBottom() : target.getY() - height;
    }
    else
    {
        auto towardsRight = target.getCentreX() < area.getCentreX();

        if (owner != nullptr)
        {
            // From the third level on, the chain keeps the side it has taken as long as there is
            // room, so the levels do not jump back over each other.
            if (owner->owner != nullptr)
            {
                const auto ownerGoingRight = owner->getX() + owner->getWidth() / 2
                                           > owner->owner->getX() + owner->owner->getWidth() / 2;

                if (ownerGoingRight && target.getRight() + width < area.getRight() - 4)
                    towardsRight = true;
                else if (! ownerGoingRight && target.getX() > width + 4)
                    towardsRight = false;
            }
            else if (target.getRight() + width < area.getRight() - 32)
            {
                towardsRight = true;
            }
        }

        const auto biggestSpace = juce::jmax (area.getRight() - target.getRight(), target.getX() - area.getX()) - 32;

        // Neither side is wide enough, so the rows are laid out again more narrowly. One column
        // may cover up to a third of the target; with several columns the menu is kept beside it.
        // The roomier side wins.
        if (biggestSpace < width)
        {
            layoutMenuItems (biggestSpace + target.getWidth() / 3, maxMenuHeight, width, height);

            if (numColumns > 1)
                layoutMenuItems (biggestSpace - 4, maxMenuHeight, width, height);

            towardsRight = (area.getRight() - target.getRight()) >= (target.getX() - area.getX());
        }

        x = towardsRight ? juce::jmin (area.getRight() - width - 4, target.getRight())
                         : juce::jmax (area.getX() + 4, target.getX() - width);
        y = target.getCentreY() > area.getCentreY() ? juce::jmax (area.getY(), target.getBottom() - height)
                                                    : target.getY();
    }

    // The outer limit wins if the menu is larger than the screen, so its left and top edges stay
    // in view.
    x = juce::jmax (area.getX() + 1, juce::jmin (area.getRight() - (width + 6), x));
    y = juce::jmax (area.getY() + 1, juce::jmin (area.getBottom() - (height + 6), y));

    windowPos.setBounds (x, y, width, height);
    hideOnExit = owner != nullptr && owner->windowPos.intersects (windowPos.reduced (4));
}

// Adds columns while the rows are too tall, the total is at most half the allowed width and the
// column limit is not reached. With 1000 by 600 allowed and one column 200 wide and 1500 high, two
// columns give 750 and three give 500, where it stops.
void KestPopupMenu::Window::layoutMenuItems (int maxWidth, int maxHeight, int& width, int& height)
{
    numColumns = 1;
    contentHeight = 0;
    const auto maxColumns = options.maxColumns > 0 ? options.maxColumns : 7;

    for (;;)
    {
        const auto totalWidth = workOutBestSize (maxWidth);

        if (totalWidth > maxWidth)
        {
            // The last column was one too many. It is taken back, and the sizes are measured
            // again, as they still describe the wider layout.
            numColumns = juce::jmax (1, numColumns - 1);
            workOutBestSize (maxWidth);
            break;
        }

        if (totalWidth > maxWidth / 2 || contentHeight < maxHeight || numColumns >= maxColumns)
            break;

        ++numColumns;
    }

    height = juce::jmin (contentHeight, maxHeight);
    needsToScroll = contentHeight > height;
    width = updateYPositions();
}

int KestPopupMenu::Window::workOutBestSize (int maxWidth)
{
    contentHeight = 0;
    columnWidths.clearQuick();
    int childNum = 0;
    // Rounded up, so only later columns can be short: 10 rows in 3 columns give 4, 4 and 2.
    const auto perColumn = (itemComponents.size() + numColumns - 1) / numColumns;

    for (int column = 0; column < numColumns; ++column)
    {
        int columnWidth = options.standardHeight, columnHeight = 0;
        const auto numChildren = juce::jmin (itemComponents.size() - childNum, perColumn);

        for (int i = 0; i < numChildren; ++i)
        {
            const auto* child = itemComponents.getUnchecked (childNum + i);
            columnWidth = juce::jmax (columnWidth, child->getWidth());
            columnHeight += child->getHeight();
        }

        columnWidths.add (juce::jmin (maxWidth / juce::jmax (1, numColumns - 2), columnWidth + itemBorder * 2));
        contentHeight = juce::jmax (contentHeight, columnHeight + itemBorder * 2);
        childNum += numChildren;
    }

    auto totalWidth = 0;

    for (auto w : columnWidths)
        totalWidth += w;

    // A menu narrower than the minimum spreads that width evenly over its columns.
    if (totalWidth < options.minWidth)
    {
        totalWidth = options.minWidth;

        for (auto& w : columnWidths)
            w = totalWidth / numColumns;
    }

    return totalWidth;
}

void KestPopupMenu::Window::ensureItemComponentIsVisible (const ItemComponent& item, int wantedY)
{
    // A window this low is mostly scroll zones and has no useful room to move an item in.
    if (windowPos.getHeight() <= scrollZone * 4)
        return;

    const auto currentY = item.getY();

    if (! (wantedY > 0 || currentY < 0 || item.getBottom() > windowPos.getHeight()))
        return;

    // Without a wanted position the item moves only as far as it takes to lie clear of both scroll
    // zones.
    if (wantedY < 0)
        wantedY = juce::jlimit (scrollZone, juce::jmax (scrollZone, windowPos.getHeight() - (scrollZone + item.getHeight())),
                                currentY);

    const auto area = getDisplayArea (windowPos.getPosition(), true);
    auto deltaY = wantedY - currentY;

    windowPos.setSize (juce::jmin (windowPos.getWidth(), area.getWidth()),
                       juce::jmin (windowPos.getHeight(), area.getHeight()));

    // The window moves first, as far as the screen allows, and the rows scroll by the rest. For a
    // shift of -100 with the window 40 below the top, it moves up by 40 and childYOffset grows by
    // 60.
    const auto newY = juce::jlimit (area.getY(), area.getBottom() - windowPos.getHeight(), windowPos.getY() + deltaY);
    deltaY -= newY - windowPos.getY();

    childYOffset -= deltaY;
    windowPos.setPosition (windowPos.getX(), newY);
    updateYPositions();
}

// Cuts off empty space instead of showing it, and leaves windowPos as it is. With an offset of -30
// the top moves down by 30. With an offset of 150, rows of 400 and a height of 300, only 250 are
// filled, so the height shrinks by 50.
void KestPopupMenu::Window::resizeToBestWindowPos()
{
    auto r = windowPos;

    if (childYOffset < 0)
    {
        r = r.withTop (r.getY() - childYOffset);
    }
    else if (childYOffset > 0)
    {
        const auto spaceAtBottom = r.getHeight() - (contentHeight - childYOffset);

        if (spaceAtBottom > 0)
            r.setSize (r.getWidth(), r.getHeight() - spaceAtBottom);
    }

    setBounds (r);
    updateYPositions();
}

void KestPopupMenu::Window::alterChildYPos (int delta)
{
    if (canScroll())
    {
        // The rows stop at the first one and, at the other end, 2 pixels past the last.
        childYOffset = juce::jlimit (0, juce::jmax (0, contentHeight - windowPos.getHeight() + 2), childYOffset + delta);
        updateYPositions();
    }
    else
    {
        childYOffset = 0;
    }

    resizeToBestWindowPos();
    repaint();
}

int KestPopupMenu::Window::updateYPositions()
{
    const auto perColumn = numColumns > 0 ? (itemComponents.size() + numColumns - 1) / numColumns : 0;
    // Takes off the distance between the real and the planned top, so the rows stay in place on
    // screen when resizeToBestWindowPos cuts the top. This is why it has to run again after each
    // change of the bounds.
    const auto top = itemBorder - (childYOffset + (getY() - windowPos.getY()));
    int x = 0, column = 0, y = top, inColumn = 0;

    for (auto* child : itemComponents)
    {
        const auto width = columnWidths[column];
        child->setBounds (x, y, width, child->getHeight());
        y += child->getHeight();

        // The last column takes all the remaining rows, so the index into columnWidths stays
        // valid.
        if (++inColumn == perColumn && column + 1 < columnWidths.size())
        {
            x += width;
            y = top;
            inColumn = 0;
            ++column;
        }
    }

    auto total = 0;

    for (auto w : columnWidths)
        total += w;

    return total;
}

//==============================================================================
KestPopupMenu::CompletionCallback::CompletionCallback()
    : prevFocused (juce::Component::getCurrentlyFocusedComponent()),
      prevTopLevel (prevFocused != nullptr ? prevFocused->getTopLevelComponent() : nullptr)
{
}

// Runs after the modal state has ended, with the chosen id or 0. The focus it gives back was noted
// when the callback was made, before the menu appeared.
void KestPopupMenu::CompletionCallback::modalStateFinished (int result)
{
    if (managerOfChosenCommand != nullptr && result != 0)
    {
        juce::ApplicationCommandTarget::InvocationInfo info (result);
        info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
        // The id serves as the command's id. The command is sent asynchronously, so it runs only
        // after the menu is gone.
        managerOfChosenCommand->invoke (info, true);
    }

    // Deletes the top window and with it all deeper levels.
    window.reset();

    // The user has gone elsewhere, so bringing the old window to the front would take the focus
    // away again.
    if (menuWasHiddenBecauseOfFocusLoss)
        return;

    if (prevTopLevel != nullptr && prevTopLevel->isShowing())
        prevTopLevel->toFront (true);

    if (prevFocused != nullptr && prevFocused->isShowing() && ! prevFocused->hasKeyboardFocus (true))
        prevFocused->grabKeyboardFocus();
}

//==============================================================================
int KestPopupMenu::showWithOptionalCallback (const Options& options,
                                             juce::ModalComponentManager::Callback* userCallback, bool)
{
    // Takes the callback over at once, so it is deleted without being called when an empty menu
    // returns early.
    std::unique_ptr<juce::ModalComponentManager::Callback> userCallbackDeleter (userCallback);
    auto completion = std::make_unique<CompletionCallback>();
    menuWasHiddenBecauseOfFocusLoss = false;

    if (items.isEmpty())
        return 0;

    // An empty target area is only a point, and the menu is then placed beside it instead of above
    // or below.
    const auto aligned = options.targetArea.getWidth() > 0 && options.targetArea.getHeight() > 0;
    auto window = std::make_unique<Window> (*this, nullptr, options, aligned, isAnyMouseButtonDown(),
                                            &completion->managerOfChosenCommand);
    auto* shown = window.get();
    completion->window = std::move (window);

    shown->setVisible (true);
    // The window must not delete itself when dismissed, because the completion object owns it.
    // That object goes to the modal manager in the next step and lives until the modal state has
    // ended.
    shown->enterModalState (false, userCallbackDeleter.release(), false);
    juce::ModalComponentManager::getInstance()->attachCallback (shown, completion.release());
    shown->toFront (false);
    // The menu does not block: the choice arrives later through the callback, and the returned 0
    // says nothing about it.
    return 0;
}
