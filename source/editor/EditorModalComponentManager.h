#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The modal callback of a view's dialog: hands (window id, result) to the view's
    dispatcher modalWindowFinished when the dialog's modal state ends.

    The framework owns and deletes the callback, so the view keeps no pointer to it. The
    callback holds a safe pointer to the view and the number of the dialog it belongs to;
    it reaches the view only while the view lives and that dialog is still the view's
    current one. A deleted view, or a dialog that another one replaced, so ends its modal
    state without any effect. */
template <typename View>
class EditorModalComponentManager : public juce::ModalComponentManager::Callback
{
public:
    EditorModalComponentManager (View& view, int windowId, int dialogNumber)
        : mView (&view), mWindowId (windowId), mDialogNumber (dialogNumber)
    {
    }

    void modalStateFinished (int result) override
    {
        if (mView != nullptr && mView->getCurrentDialogNumber() == mDialogNumber)
            mView->modalWindowFinished (mWindowId, result);
    }

    int getWindowId() const noexcept { return mWindowId; }

private:
    juce::Component::SafePointer<View> mView;
    const int mWindowId;
    const int mDialogNumber;
};
