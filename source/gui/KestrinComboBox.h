#pragma once

#include "gui/KestPopupMenu.h"

class PopupParam;

/** The editors' combo box for a folder of files (its drop-down a folder menu in
    which sub-folders open as sub-menus) or for a plain list (a framework popup
    of its items), with type-ahead by first character and a wrapping wheel step. */
class KestrinComboBox : public juce::ComboBox
{
public:
    KestrinComboBox (const juce::String& name, bool listsFolder, PopupParam* param);
    ~KestrinComboBox() override;

    /** The folder the drop-down starts from; empty unless the path is an existing folder. */
    void setDirectory (const juce::String& path);
    const juce::String& getDirectory() const noexcept { return baseFolder; }
    void setCurrentFile (const juce::String& path) { currentFile = path; }
    const juce::String& getCurrentFile() const noexcept { return currentFile; }
    /** Lists the files of the current file's folder (or of the base folder) as items 1, 2, ... */
    void refresh();
    /** The selected item's file, or an empty string; it also becomes the current file. */
    juce::String getSelectedFile();

    bool listsFiles() const noexcept { return listsFolder; }
    const juce::StringArray& getItemPaths() const noexcept { return itemPaths; }
    KestPopupMenu& getMenu() noexcept { return menu; }
    int getWheelStep() const noexcept { return wheelStep; }

    void showPopup() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    void showFolderMenu();
    void showPlainMenu();
    void takeMenuLists();
    void closeMenuWindows();

    const bool listsFolder;
    int wheelStep = 1;
    juce::StringArray itemPaths;
    KestPopupMenu menu;
    juce::String baseFolder;
    juce::String currentFile;
    bool plainMenuShown = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinComboBox)
};

/** Steps the box by its wheel step (up for a positive delta), wrapping at both
    ends; a delta of 0 and a disabled box step nothing. Serves boxes whose ids are 1, 2, 3, ... */
void stepComboBoxByWheel (KestrinComboBox& box, float wheelDeltaY);
