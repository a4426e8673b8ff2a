/*
 * Builds the frame that the dialogs share: header, body and footer strips, each an image component
 * that parents the controls placed on it. The constructor loads pictures and fonts, then makes the
 * strips, then the buttons and labels, and each step needs the one before. Subclasses fill the
 * body through the addBody helpers, own what these create, and pass clicks that are not theirs to
 * buttonClicked, which opens the matching web page. The free functions at the end place a
 * component within its parent and fall back to the parent's origin when the result would not fit
 * on a display.
 */
#include "gui/MarbelleDialogWindow.h"

#include "BinaryData.h"
#include "foundation/TraceLog.h"
#include "gui/EmbeddedImages.h"
#include "gui/EmbeddedTypefaces.h"
#include "gui/WebPages.h"

namespace
{
const juce::Colour helpButtonColour { 0xff411385 };
}

MarbelleDialogWindow::MarbelleDialogWindow (const juce::String& name)
    : juce::Component (name)
{
    traceLog (1, "MarbelleDialogWindow :: MarbelleDialogWindow");

    // Pictures and fonts come first because the window width, the strips, the buttons and the
    // labels below are made from them.
    mIconImage = getEmbeddedImage ({ KestrinBinary::dialog_icon_png, KestrinBinary::dialog_icon_pngSize });
    mTopImage = getEmbeddedImage ({ KestrinBinary::dialog_header_png, KestrinBinary::dialog_header_pngSize });
    mBottomImage = getEmbeddedImage ({ KestrinBinary::dialog_footer_png, KestrinBinary::dialog_footer_pngSize });
    mBackgroundImage = getEmbeddedImage ({ KestrinBinary::dialog_body_jpg, KestrinBinary::dialog_body_jpgSize });
    mLogoImage = getEmbeddedImage ({ KestrinBinary::dialog_logo_png, KestrinBinary::dialog_logo_pngSize });
    mFacebookImage = getEmbeddedImage ({ KestrinBinary::dialog_link_community_png, KestrinBinary::dialog_link_community_pngSize });
    mTwitterImage = getEmbeddedImage ({ KestrinBinary::dialog_link_news_png, KestrinBinary::dialog_link_news_pngSize });
    mSoundCloudImage = getEmbeddedImage ({ KestrinBinary::dialog_link_listen_png, KestrinBinary::dialog_link_listen_pngSize });
    mYouTubeImage = getEmbeddedImage ({ KestrinBinary::dialog_link_video_png, KestrinBinary::dialog_link_video_pngSize });

    mTitleFont = getEmbeddedTypeface (3, false).withHeight (23.0f);
    mTextFont = getEmbeddedTypeface (2, false).withHeight (18.0f);
    mItalicFont = getEmbeddedItalicTypeface (2).withHeight (18.0f);

    // The window takes its width from the header picture while the strips use the constant width,
    // so the two must agree when that picture is replaced.
    setSize (mTopImage.getWidth(), height);

    mTopComponent = std::make_unique<juce::ImageComponent> ("top component");
    mTopComponent->setImage (mTopImage, juce::RectanglePlacement::centred);
    mTopComponent->setBounds (0, 0, width, headerHeight);
    addAndMakeVisible (*mTopComponent);

    mBottomComponent = std::make_unique<juce::ImageComponent> ("bottom component");
    mBottomComponent->setImage (mBottomImage, juce::RectanglePlacement::centred);
    mBottomComponent->setBounds (0, height - footerHeight, width, footerHeight);
    addAndMakeVisible (*mBottomComponent);

    mMainComponent = std::make_unique<juce::ImageComponent> ("main component");
    // The body fills what header and footer leave: 453 - 95 - 48 = 310 high, from y 95. The same
    // rectangle cuts the background picture, which is therefore laid out in coordinates of the
    // whole window.
    const juce::Rectangle<int> bodyArea (0, headerHeight, width, height - headerHeight - footerHeight);
    mMainComponent->setImage (mBackgroundImage.getClippedImage (bodyArea), juce::RectanglePlacement::centred);
    mMainComponent->setBounds (bodyArea);
    addAndMakeVisible (*mMainComponent);

    // Positions are relative to the header strip, not to the window; the two match here because
    // the strip sits at (0, 0).
    addLinkButton (mLogoButton, mLogoImage, 10, 10);
    addLinkButton (mFacebookButton, mFacebookImage, 450, 30);
    addLinkButton (mTwitterButton, mTwitterImage, 490, 30);
    addLinkButton (mSoundCloudButton, mSoundCloudImage, 530, 30);
    addLinkButton (mYouTubeButton, mYouTubeImage, 570, 30);

    // These positions are relative to the footer strip, so y 12 lies at 453 - 48 + 12 = 417 in the
    // window.
    addHelpButton (mSupportTicketButton, "Create a support ticket", { 410, 12, 180, 24 });
    addHelpButton (mKnowledgeBaseButton, "Search the Marbelle knowledge base", { 130, 12, 260, 24 });

    mNeedHelpLabel = std::make_unique<juce::Label> ("Need Help", "Need Help?");
    mNeedHelpLabel->setFont (mItalicFont);
    mNeedHelpLabel->setEditable (false);
    mNeedHelpLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    mNeedHelpLabel->setBounds (30, 12, 80, 20);
    mBottomComponent->addAndMakeVisible (*mNeedHelpLabel);

    mVersionLabel = std::make_unique<juce::Label> ("mVersionLabel", juce::String ("v.") + KESTRIN_VERSION_TEXT);
    mVersionLabel->setFont (mTextFont.withHeight (12.0f));
    mVersionLabel->setJustificationType (juce::Justification::topLeft);
    mVersionLabel->setEditable (false);
    mVersionLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    mVersionLabel->setBounds (42, 31, 50, 15);
    mBottomComponent->addAndMakeVisible (*mVersionLabel);

    // The window itself takes the focus when it goes modal and no button ever does, so
    // Return reaches only the button whose shortcut it is.
    setVisible (true);
    setWantsKeyboardFocus (true);
}

MarbelleDialogWindow::~MarbelleDialogWindow()
{
    traceLog (1, "MarbelleDialogWindow :: ~MarbelleDialogWindow");
    // Deleting a strip only detaches its children; the buttons and labels belong to their own
    // pointers and go afterwards. The members of a subclass are already destroyed at this point,
    // while the body was still there for them to detach from.
    mBottomComponent.reset();
    mTopComponent.reset();
    mMainComponent.reset();
}

// Needs mTopComponent, so it can run only after the header strip is made.
void MarbelleDialogWindow::addLinkButton (std::unique_ptr<juce::ImageButton>& button, const juce::Image& image, int x, int y)
{
    button = std::make_unique<juce::ImageButton>();
    // The first true sizes the button to its picture, which is why only a position is set
    // afterwards. The same picture with clear overlays serves all three states, so the pointer
    // cursor is the only sign of hovering.
    button->setImages (true, false, true, image, 1.0f, juce::Colours::transparentBlack, image, 1.0f,
                       juce::Colours::transparentBlack, image, 1.0f, juce::Colours::transparentBlack);
    button->setTopLeftPosition (x, y);
    button->setWantsKeyboardFocus (false);
    button->setMouseClickGrabsKeyboardFocus (false);
    button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button->addListener (this);
    mTopComponent->addAndMakeVisible (*button);
}

// Needs mBottomComponent. Unlike a link button, a text button has no picture to take its size
// from, so the caller gives full bounds.
void MarbelleDialogWindow::addHelpButton (std::unique_ptr<juce::TextButton>& button, const juce::String& text,
                                          juce::Rectangle<int> bounds)
{
    button = std::make_unique<juce::TextButton> (text);
    button->setColour (juce::TextButton::buttonColourId, helpButtonColour);
    button->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
    button->setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    button->setWantsKeyboardFocus (false);
    button->setBounds (bounds);
    button->addListener (this);
    mBottomComponent->addAndMakeVisible (*button);
}

// The caller's pointer owns the label and the body only refers to it, so the returned reference
// lasts until that pointer is reset or reassigned. Bounds count from the body's top-left corner: y
// 23 is 118 in the window.
juce::Label& MarbelleDialogWindow::addBodyLabel (std::unique_ptr<juce::Label>& label, const juce::String& name,
                                                 const juce::String& text, const juce::Font& font,
                                                 juce::Justification justification, juce::Rectangle<int> bounds)
{
    label = std::make_unique<juce::Label> (name, text);
    label->setFont (font);
    label->setJustificationType (justification);
    label->setEditable (false);
    label->setColour (juce::Label::textColourId, juce::Colours::black);
    label->setBounds (bounds);
    mMainComponent->addAndMakeVisible (*label);
    return *label;
}

// Returns an empty list with the same ownership as addBodyLabel; the caller puts the text in. A
// text editor applies its font to text added later, so the font is set here, before there is any.
juce::TextEditor& MarbelleDialogWindow::addBodyList (std::unique_ptr<juce::TextEditor>& list, const juce::String& name,
                                                     juce::Rectangle<int> bounds)
{
    list = std::make_unique<juce::TextEditor> (name);
    list->setMultiLine (true, true);
    list->setReadOnly (true);
    list->setCaretVisible (false);
    // withHeight returns a copy, so mTextFont stays at 18 for the other components.
    list->setFont (mTextFont.withHeight (16.0f));
    list->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    list->setColour (juce::TextEditor::backgroundColourId, juce::Colours::white.withAlpha (0.55f));
    list->setColour (juce::TextEditor::outlineColourId, juce::Colours::black.withAlpha (0.35f));
    list->setBounds (bounds);
    mMainComponent->addAndMakeVisible (*list);
    return *list;
}

// Clicks arrive in the virtual buttonClicked, where the subclass must compare the button with its
// own pointer before passing it on.
juce::TextButton& MarbelleDialogWindow::addBodyButton (std::unique_ptr<juce::TextButton>& button, const juce::String& text,
                                                       juce::Rectangle<int> bounds, bool returnKeyShortcut)
{
    button = std::make_unique<juce::TextButton> (text);
    button->setBounds (bounds);
    button->setWantsKeyboardFocus (false);
    button->addListener (this);

    // A button listens for its shortcuts on its top-level component, so Return works although the
    // button refuses the focus.
    if (returnKeyShortcut)
        button->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));

    mMainComponent->addAndMakeVisible (*button);
    return *button;
}

// Handles the header and footer links only. A button that is not in the table matches no entry and
// does nothing.
void MarbelleDialogWindow::buttonClicked (juce::Button* button)
{
    using WebPages::Page;
    const std::pair<juce::Button*, Page> links[] = {
        { mSupportTicketButton.get(), Page::supportTicket },
        { mKnowledgeBaseButton.get(), Page::knowledgeBase },
        { mLogoButton.get(), Page::makerSite },
        { mFacebookButton.get(), Page::community },
        { mTwitterButton.get(), Page::news },
        { mSoundCloudButton.get(), Page::listen },
        { mYouTubeButton.get(), Page::video },
    };

    // The null test keeps a null button from matching an entry whose pointer is empty.
    for (const auto& [linkButton, page] : links)
        if (button != nullptr && button == linkButton)
            WebPages::open (WebPages::address (page));
}

// Hides the footer controls, the version included, but keeps the objects, so the table in
// buttonClicked stays valid.
void MarbelleDialogWindow::hideHelpLinks()
{
    const std::initializer_list<juce::Component*> help { mNeedHelpLabel.get(), mVersionLabel.get(), mSupportTicketButton.get(),
                                                         mKnowledgeBaseButton.get() };

    for (auto* c : help)
        c->setVisible (false);
}

// The logo is not in this list and remains a working link.
void MarbelleDialogWindow::hideSocialLinks()
{
    for (auto* c : { mFacebookButton.get(), mTwitterButton.get(), mSoundCloudButton.get(), mYouTubeButton.get() })
        c->setVisible (false);
}

// Reads the displays afresh on each call, so a changed screen layout counts, and leaves the
// decision to the overload below.
void centreComponentInDisplay (juce::Component* component, float cx, float cy)
{
    juce::Array<juce::Rectangle<int>> userAreas;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        userAreas.add (display.userArea);

    centreComponentInDisplay (component, cx, cy, userAreas);
}

void centreComponentInDisplay (juce::Component* component, float cx, float cy,
                               const juce::Array<juce::Rectangle<int>>& userAreas)
{
    if (component == nullptr)
        return;

    // In a parent 1000 wide, cx 0.5 puts a component 610 wide at x = 500 - 305 = 195.
    component->setCentreRelative (cx, cy);
    const auto atOrigin = [component] { component->setBounds (0, 0, component->getWidth(), component->getHeight()); };

    // A parent without width gives no meaningful centre, so the screen test is skipped.
    if (auto* parent = component->getParentComponent(); parent != nullptr && parent->getWidth() <= 0)
        return atOrigin();

    // The user areas are in screen coordinates, so the bounds must be converted from the parent's
    // before they are compared.
    const auto screenBounds = component->getScreenBounds();

    // The first area that holds the top-left corner decides alone. With an area from 0 to 1920, a
    // component at x 1500 and 610 wide ends at 2110 and goes to the origin, even if a second
    // display would show the rest.
    for (const auto& area : userAreas)
        if (area.contains (screenBounds.getTopLeft()))
        {
            if (! area.contains (screenBounds))
                atOrigin();

            return;
        }

    // Reached when no area holds the corner, also when the list is empty.
    atOrigin();
}
