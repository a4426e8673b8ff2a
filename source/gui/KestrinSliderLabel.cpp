/*
 * Lets the user type a value into a slider's value box. A click that is no drag goes to the owner
 * slider; showValueEditor then lays a modal text editor over the box and returns at once. Return,
 * Escape and lost focus end only the modal state, and the modal callback afterwards reads the
 * text, deletes the editor and runs the caller's callback.
 */
#include "gui/KestrinSliderLabel.h"

#include "gui/EmbeddedTypefaces.h"
#include "gui/KestrinSlider.h"
#include "gui/KestrinSliderTextEditor.h"

KestrinSliderLabel::KestrinSliderLabel (KestrinSlider* owner)
    : juce::Label (juce::String(), juce::String()), mOwnerSlider (owner)
{
    setRepaintsOnMouseActivity (true);
}

KestrinSliderLabel::~KestrinSliderLabel() = default;

void KestrinSliderLabel::setEditText (const juce::String& text)
{
    mEditText = text;
    repaint();
}

void KestrinSliderLabel::mouseUp (const juce::MouseEvent& e)
{
    if (mOwnerSlider != nullptr && ! e.mouseWasDraggedSinceMouseDown() && contains (e.getPosition())
        && ! e.mods.isRightButtonDown())
        mOwnerSlider->editValueAsText();
}

void KestrinSliderLabel::showValueEditor (std::function<void()> onClosed)
{
    if (mEditor != nullptr)
        return;

    mIsEditing = true;
    mOnClosed = std::move (onClosed);

    mEditor = std::make_unique<KestrinSliderTextEditor>();
    mEditor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xffffffff));
    mEditor->setColour (juce::TextEditor::textColourId, juce::Colour (0xff000000));
    mEditor->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff000000));
    mEditor->setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    mEditor->setBounds (getLocalBounds());

    auto editorFont = getEmbeddedTypeface (2, false);
    // The lower limit keeps the font height above zero for a box of height 0; a height of 20 gives
    // 22.
    editorFont.setHeight (juce::jlimit (0.1f, 10000.0f, (float) getHeight() * 1.1f));
    mEditor->setFont (editorFont);
    mEditor->setText (mEditText, false);
    mEditor->selectAll();

    addAndMakeVisible (*mEditor);
    mEditor->addListener (this);

    // The callback can run after the box is gone, hence the safe pointer. The last false leaves
    // deletion to mEditor.
    mEditor->enterModalState (true,
                              juce::ModalCallbackFunction::create (
                                  [safeThis = juce::Component::SafePointer<KestrinSliderLabel> (this)] (int)
                                  {
                                      if (safeThis != nullptr)
                                          safeThis->valueEditorClosed();
                                  }),
                              false);
}

void KestrinSliderLabel::closeValueEditor()
{
    // Called from inside the editor's own listener callbacks, so the editor must not be deleted
    // here; valueEditorClosed does that later.
    if (mEditor != nullptr)
        mEditor->exitModalState (0);
}

void KestrinSliderLabel::valueEditorClosed()
{
    if (mEditor == nullptr)
        return;

    setEditText (mEditor->getText());
    mEditor->removeListener (this);
    mEditor.reset();
    mIsEditing = false;

    // Moved out first, so that the callback may open the editor again and store a new one.
    if (auto onClosed = std::move (mOnClosed))
        onClosed();
}

void KestrinSliderLabel::textEditorReturnKeyPressed (juce::TextEditor&)
{
    closeValueEditor();
}

void KestrinSliderLabel::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    closeValueEditor();
}

void KestrinSliderLabel::textEditorFocusLost (juce::TextEditor&)
{
    closeValueEditor();
}
