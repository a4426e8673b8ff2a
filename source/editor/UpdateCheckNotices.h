#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class KestrinProcess;
class UpdateDialogComponent;

/** The software-update check of a view and its notices, the same in both views: the user's
    "Check for updates", the connectivity test's answer (event 3), the update thread's result
    (event 8), the automatic check once the cabinet library was read, and the dialogs these
    show in the view's one dialog slot.

    The update thread's result is never dropped: while the slot is busy (cabinet warnings
    queued or showing, another dialog showing, or a modal component other than the update
    panel that says it contacts the server) it waits, and the view's timer shows it once the slot is free. */
class UpdateCheckNotices
{
public:
    /** What the check needs of its view: the dialog slot and the update panel. */
    class View
    {
    public:
        virtual ~View() = default;
        /** Shows a dialog in the view's slot, modal with a callback carrying windowId. */
        virtual void showModalWindow (std::unique_ptr<juce::Component> dialog, int windowId) = 0;
        virtual juce::Component* getCurrentWindow() const noexcept = 0;
        /** A cabinet warning of the view's timer is showing. */
        virtual bool isWarningShown() const noexcept = 0;
        virtual UpdateDialogComponent* getUpdatePanel() const noexcept = 0;
    };

    /** The window ids of the dialogs shown here. */
    static constexpr int noInternetWindow = 6;
    static constexpr int connectionErrorWindow = 7;
    static constexpr int missingCabinetsWindow = 9;

    UpdateCheckNotices (KestrinProcess& processor, View& view) : mProcessor (processor), mView (view) {}

    /** "Check for updates": the connectivity test starts and the panel says it contacts the server. */
    void startUserCheck();
    /** The cabinet library was read: when online the automatic check starts; otherwise the
        process's one start-up connectivity test runs, only while update alerts are on. */
    void libraryRead();
    /** Event 3: 0 no Internet connection, 1 server not reachable, 2 reachable. An answer that
        no check of this view awaits does nothing, except that the start-up test's reachable
        answer starts the automatic check. */
    void connectionChecked (int answer);
    /** Event 8: the offer, the missing cabinets or, after the user's check, "No Update Available". */
    void updateCheckFinished();
    /** Shows a waiting result of the update thread once the dialog slot is free. */
    void showPendingResult();
    /** The part of a view's dispatcher for the dialogs shown here (the slot already hidden). */
    void windowFinished (int windowId, int result);

    bool isResultPending() const noexcept { return mResultPending; }
    /** The processor's cabinet library has been read (result 13 or 50). */
    bool isLibraryRead() const;

    /** Replaces the start of the process-wide connectivity test (tests answer it themselves);
        an empty function restores the real test. */
    static void setConnectivityTestStarter (std::function<void()> starter);

    /** -1 nothing awaited, 0 the user's update check. */
    int mConnectionPurpose = -1;
    /** A connectivity test started by this view has not answered yet. */
    bool mConnectionCheckPending = false;
    /** The user's check is under way, so it ends with an answer even when nothing is new. */
    bool mUserUpdateCheck = false;

private:
    static void startConnectivityTest();
    void startAutomaticCheck();
    bool isSlotBusy() const;
    void closeUpdatePanel();

    KestrinProcess& mProcessor;
    View& mView;
    bool mResultPending = false;

    JUCE_DECLARE_NON_COPYABLE (UpdateCheckNotices)
};
