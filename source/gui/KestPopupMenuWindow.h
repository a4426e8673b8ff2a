#pragma once

#include "gui/KestPopupMenu.h"

#include <functional>

/** One item of an open menu window, holding its own copy of the item. */
class KestPopupMenu::ItemComponent : public juce::Component
{
public:
    /** Joins the window at once, so its size comes from the window's look-and-feel. */
    ItemComponent (const Item& item, int standardHeight, juce::Component& window);
    ~ItemComponent() override;

    const Item& getItem() const noexcept { return item; }
    Item& getItem() noexcept { return item; }
    bool isItemHighlighted() const noexcept { return isHighlighted; }
    void setHighlighted (bool shouldBeHighlighted);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    Item item;
    bool isHighlighted = false;

    JUCE_DECLARE_NON_COPYABLE (ItemComponent)
};

/** The desktop window of one open menu level, with the mouse and key tracking. */
class KestPopupMenu::Window : public juce::Component,
                              private juce::Timer
{
public:
    /** Milliseconds of the clock the tracking reads (the system counter unless replaced). */
    using Clock = std::function<juce::uint32()>;
    /** Replaces the tracking clock; an empty function restores the system counter. */
    static void setClock (Clock clock);
    static juce::uint32 now();

    static constexpr int itemBorder = 2;
    static constexpr int scrollZone = 24;
    static constexpr int timerIntervalMs = 50;
    static constexpr int dismissCommandId = 0x6287345f;

    Window (const KestPopupMenu& menu, Window* owner, const Options& options, bool alignToRectangle,
            bool dismissOnMouseUp, juce::ApplicationCommandManager** managerOfChosenCommand);
    ~Window() override;

    /** Every open menu window of the process, newest last. */
    static const juce::Array<Window*>& getActiveWindows();
    /** True when the menu was last closed because the application lost the focus. */
    static bool wasHiddenBecauseOfFocusLoss() noexcept;

    /** Hides this level (and its sub-level) and leaves its modal state with the item's id. */
    void hide (const Item* chosen, bool makeInvisible);
    /** Ends the whole chain: the top-level window leaves its modal state. */
    void dismissMenu (const Item* chosen);

    Window* getOwner() const noexcept { return owner; }
    Window* getActiveSubMenu() const noexcept { return activeSubMenu.get(); }
    juce::Component* getTargetComponent() const noexcept { return componentAttachedTo.get(); }
    int getNumItemComponents() const noexcept { return itemComponents.size(); }
    ItemComponent* getItemComponent (int index) const noexcept { return itemComponents[index]; }
    ItemComponent* getHighlightedItem() const noexcept { return currentChild.getComponent(); }
    bool canScroll() const noexcept { return childYOffset != 0 || needsToScroll; }
    int getChildYOffset() const noexcept { return childYOffset; }
    const juce::StringArray& getScannedPaths() const noexcept { return scannedPaths; }

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void inputAttemptWhenModal() override;
    void handleCommandMessage (int commandId) override;
    void mouseMove (const juce::MouseEvent&) override { track(); }
    void mouseDown (const juce::MouseEvent&) override { track(); }
    void mouseDrag (const juce::MouseEvent&) override { track(); }
    void mouseUp (const juce::MouseEvent&) override { track(); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    void timerCallback() override { track(); }

    // Tracking
    void track();
    bool isStillValid();
    void openSubMenuAfterHover (juce::Point<int> localPos, juce::uint32 time);
    void highlightItemUnderMouse (juce::Point<int> globalPos, juce::Point<int> localPos, juce::uint32 time);
    bool isMovingTowardsSubMenu (juce::Point<int> globalPos) const;
    bool scrollIfNecessary (juce::Point<int> localPos, juce::uint32 time);
    void checkButtonState (juce::Point<int> localPos, juce::uint32 time, bool wasDown, bool overScrollZone);
    bool isMouseOverWindow();
    bool isOverAnyMenu();
    bool isOverChildren();
    bool treeContains (const Window* window) const noexcept;
    bool doesAnyOwnComponentHaveFocus();

    // Items
    void setCurrentlyHighlightedChild (ItemComponent* child);
    bool showSubMenuFor (ItemComponent* child);
    bool isSubMenuVisible() const noexcept { return activeSubMenu != nullptr && activeSubMenu->isVisible(); }
    void selectNextItem (int direction);
    void disableMouseMovesInChain();
    void chooseItem (ItemComponent* child);
    void handOverFileList();

    // Layout
    juce::Rectangle<int> getDisplayArea (juce::Point<int> point, bool userArea) const;
    void calculateWindowPos (juce::Rectangle<int> target, bool alignToRectangle);
    void layoutMenuItems (int maxWidth, int maxHeight, int& width, int& height);
    int workOutBestSize (int maxWidth);
    void ensureItemComponentIsVisible (const ItemComponent& item, int wantedY);
    void resizeToBestWindowPos();
    void alterChildYPos (int delta);
    int updateYPositions();
    bool isTopScrollZoneActive() const noexcept { return canScroll() && childYOffset > 0; }
    bool isBottomScrollZoneActive() const noexcept
    {
        return canScroll() && childYOffset < contentHeight - windowPos.getHeight();
    }

    Window* owner;
    Options options;
    juce::OwnedArray<ItemComponent> itemComponents;
    juce::Component::SafePointer<ItemComponent> currentChild;
    std::unique_ptr<Window> activeSubMenu;
    juce::ApplicationCommandManager** managerOfChosenCommand;
    juce::WeakReference<juce::Component> componentAttachedTo;
    juce::Rectangle<int> windowPos;
    juce::Point<int> lastMousePos { -1, -1 };
    bool isOver = false, hasBeenOver = false, isDown = false, needsToScroll = false;
    bool dismissOnMouseUp, hideOnExit = false, disableMouseMoves = false, hasAnyJuceCompHadFocus = false;
    bool exitingModalState = false;
    int numColumns = 0, contentHeight = 0, childYOffset = 0;
    juce::Array<int> columnWidths;
    juce::uint32 menuCreationTime, lastFocusedTime, lastScrollTime;
    juce::uint32 lastMouseMoveTime = 0, timeEnteredCurrentChildComp = 0;
    double scrollAcceleration = 1.0;
    juce::StringArray scannedPaths, scannedNames;
    KestPopupMenu* openedSubMenu = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Window)
};

/** Deletes the top-level window once the menu's modal state has ended, invokes a
    chosen command and gives the focus back. */
class KestPopupMenu::CompletionCallback : public juce::ModalComponentManager::Callback
{
public:
    CompletionCallback();
    void modalStateFinished (int result) override;

    juce::ApplicationCommandManager* managerOfChosenCommand = nullptr;
    std::unique_ptr<juce::Component> window;

private:
    juce::Component::SafePointer<juce::Component> prevFocused, prevTopLevel;
};
