#pragma once

#include "gui/GuiTestSupport.h"
#include "gui/MarbelleDialogWindow.h"
#include "gui/WebPages.h"
#include "host/WindowCapture.h"

#include <gtest/gtest.h>

#include <optional>

namespace kestrin::test
{
/** True in the run of the tests named "*OwnDisplay*" on an X display of their own (the
    CTest dialogs_on_own_display). Their checks of the X server's pixels and of real keys
    would be disturbed by the windows and focus of tests running beside them. */
inline bool hasOwnDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("KESTRIN_OWN_DISPLAY", {}) == "1";
}

#define KESTRIN_SKIP_WITHOUT_OWN_DISPLAY()                                            \
    if (! kestrin::test::hasOwnDisplay())                                             \
    GTEST_SKIP() << "runs on an X display of its own (CTest dialogs_on_own_display)"

/** A real stroke of the Return key through the X server (XTest), so the framework sees the
    key held down, as its button shortcuts require; false when the server did not deliver it. */
bool typeReturnKey();

/** On a display of its own: the X server's pixels of a component once they settle, also
    written for review as <build>/test-output/dialogs/<name>.png. Otherwise, or when the
    display cannot be read, a null image. */
inline juce::Image captureForReview (juce::Component& component, const juce::String& name)
{
    if (! hasOwnDisplay())
        return {};

    const auto shot = kestrin::host::captureWhenSettled (component, 200, 3000);
    const auto tmp = juce::SystemStats::getEnvironmentVariable ("KESTRIN_TEST_TMP", {});
    const auto root = tmp.isNotEmpty() ? juce::File (tmp).getParentDirectory() : juce::File::getCurrentWorkingDirectory();
    const auto folder = root.getChildFile ("test-output/dialogs");

    if (shot.isValid() && folder.createDirectory())
        kestrin::host::writePng (shot, folder.getChildFile (name + ".png"));

    return shot;
}

/** Records the pages the interface asks to open, in place of the browser. */
class PageRecorder
{
public:
    PageRecorder()
    {
        WebPages::setOpener ([this] (const juce::URL& url) { pages.add (url.toString (true)); });
    }
    ~PageRecorder() { WebPages::setOpener ({}); }

    juce::StringArray pages;
};

/** A dialog shown as the views show it: a child of a real window, centred, modal with a
    callback that keeps the result. */
class DialogHarness
{
public:
    explicit DialogHarness (int width = 900, int height = 700) : window (width, height), mouse (window) {}

    template <typename Dialog>
    Dialog& show (std::unique_ptr<Dialog> dialog)
    {
        auto& shown = window.add (std::move (dialog));
        centreComponentInDisplay (&shown, 0.5f, 0.5f);
        shown.windowShown();
        // The callback may come after the harness is gone (a dialog deleted while modal).
        shown.enterModalState (true, juce::ModalCallbackFunction::create ([kept = results] (int r) { *kept = r; }), false);
        dispatchPendingMessages();
        return shown;
    }

    juce::Button& button (const juce::String& name)
    {
        auto* found = dynamic_cast<juce::Button*> (window.find (name));

        if (found == nullptr)
            throw std::runtime_error (("no button " + name).toStdString());

        return *found;
    }

    void click (juce::Component& c) { mouse.click (mouse.centreOf (c)); }
    void click (const juce::String& name) { click (button (name)); }

    /** Waits for the modal callback. */
    std::optional<int> waitForResult (int timeoutMs = 3000)
    {
        dispatchMessagesUntil ([this] { return results->has_value(); }, timeoutMs);
        return *results;
    }

    /** Lets queued callbacks run and tells whether the dialog has ended meanwhile. */
    bool endedAfterPumping()
    {
        dispatchMessagesUntil ([this] { return results->has_value(); }, 200);
        return results->has_value();
    }

    TestWindow window;
    MouseDriver mouse;
    std::shared_ptr<std::optional<int>> results = std::make_shared<std::optional<int>>();
};
}
