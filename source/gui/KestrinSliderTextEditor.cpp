/*
 * A text editor that ends its own modal state when a mouse button goes down elsewhere.
 */
#include "gui/KestrinSliderTextEditor.h"

KestrinSliderTextEditor::KestrinSliderTextEditor() : juce::TextEditor (juce::String(), 0)
{
}

bool KestrinSliderTextEditor::canModalEventBeSentToComponent (const juce::Component*)
{
    // Without this test a mere hover elsewhere could close the editor.
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        exitModalState (0);

    return false;
}

void KestrinSliderTextEditor::inputAttemptWhenModal()
{
    juce::ModalComponentManager::getInstance()->bringModalComponentsToFront();
}
