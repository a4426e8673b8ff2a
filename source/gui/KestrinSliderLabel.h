#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class KestrinSlider;
class KestrinSliderTextEditor;

/** The value box of a KestrinSlider. A click on it asks the slider for the typed-value editor,
    which this box runs as a modal child text editor (no nested event loop); the framework
    label's own editing is never started. */
class KestrinSliderLabel : public juce::Label
{
public:
    /** owner may be null for a framework slider that uses the plug-in's look-and-feel. */
    explicit KestrinSliderLabel (KestrinSlider* owner);
    ~KestrinSliderLabel() override;

    void setEditText (const juce::String& text);
    const juce::String& getEditText() const noexcept { return mEditText; }
    bool isEditing() const noexcept { return mIsEditing; }

    /** Shows the editor over the box with the edit text selected. Return, Escape, a lost focus
        or a press anywhere outside close it; the edit text then takes what was typed and
        onClosed runs (not when the box is deleted first). */
    void showValueEditor (std::function<void()> onClosed);

    KestrinSliderTextEditor* getValueEditor() const noexcept { return mEditor.get(); }

    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void focusGained (FocusChangeType) override {}

protected:
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

private:
    void closeValueEditor();
    void valueEditorClosed();

    juce::String mEditText;
    KestrinSlider* mOwnerSlider;
    bool mIsEditing = false;
    std::unique_ptr<KestrinSliderTextEditor> mEditor;
    std::function<void()> mOnClosed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinSliderLabel)
};
