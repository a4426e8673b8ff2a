#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The branded panel of every dialog, 610 x 453, shown as a child of the view that opens
    it: a header with the maker's wordmark and four link buttons, a body on which each
    dialog places its own components, and a footer with two help links and the version.
    Subclasses handle their own buttons and pass every other button to buttonClicked. */
class MarbelleDialogWindow : public juce::Component,
                             public juce::Button::Listener,
                             public juce::TextEditor::Listener,
                             public juce::ComboBox::Listener
{
public:
    static constexpr int width = 610;
    static constexpr int height = 453;
    static constexpr int headerHeight = 95;
    static constexpr int footerHeight = 48;

    explicit MarbelleDialogWindow (const juce::String& name);
    ~MarbelleDialogWindow() override;

    /** Called by a view once, after it has shown and centred the dialog. */
    virtual void windowShown() {}

    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override {}

    void hideHelpLinks();
    void hideSocialLinks();

protected:
    /** A label of the body: not editable, black text. */
    juce::Label& addBodyLabel (std::unique_ptr<juce::Label>& label, const juce::String& name, const juce::String& text,
                               const juce::Font& font, juce::Justification justification, juce::Rectangle<int> bounds);
    /** A read-only list of the body, one entry a line: the text font at 16, black on a light
        translucent field, no caret. */
    juce::TextEditor& addBodyList (std::unique_ptr<juce::TextEditor>& list, const juce::String& name,
                                   juce::Rectangle<int> bounds);
    /** A text button of the body listened to by the window. */
    juce::TextButton& addBodyButton (std::unique_ptr<juce::TextButton>& button, const juce::String& text,
                                     juce::Rectangle<int> bounds, bool returnKeyShortcut);

    juce::Font mTitleFont, mTextFont, mItalicFont;
    juce::Image mIconImage, mTopImage, mBottomImage, mBackgroundImage, mLogoImage;
    juce::Image mFacebookImage, mTwitterImage, mSoundCloudImage, mYouTubeImage;

    std::unique_ptr<juce::ImageComponent> mTopComponent, mMainComponent, mBottomComponent;
    std::unique_ptr<juce::ImageButton> mLogoButton, mFacebookButton, mTwitterButton, mSoundCloudButton, mYouTubeButton;
    std::unique_ptr<juce::TextButton> mSupportTicketButton, mKnowledgeBaseButton;
    std::unique_ptr<juce::Label> mNeedHelpLabel, mVersionLabel;

private:
    void addLinkButton (std::unique_ptr<juce::ImageButton>& button, const juce::Image& image, int x, int y);
    void addHelpButton (std::unique_ptr<juce::TextButton>& button, const juce::String& text, juce::Rectangle<int> bounds);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MarbelleDialogWindow)
};

/** Puts the component's centre at (cx, cy) times its parent's size. When the result does
    not lie wholly inside the user area of the display holding its top-left corner, the
    component goes to (0, 0) of its parent; with no parent space (width 0) likewise. */
void centreComponentInDisplay (juce::Component* component, float cx, float cy);

/** The same against the given user areas of the displays (screen coordinates). */
void centreComponentInDisplay (juce::Component* component, float cx, float cy,
                               const juce::Array<juce::Rectangle<int>>& userAreas);
