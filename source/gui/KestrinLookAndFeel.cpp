/*
 * Draws the framework's widgets in a dark and amber style and supplies their fonts, sizes and text
 * labels. JUCE calls the overrides during layout and painting, and the colours come largely from
 * the component being drawn. Measuring and painting share helpers, getPopupItemFont() for menu
 * items and layoutTooltip() for tips, so the space reserved suits what is drawn.
 * drawRotarySlider() passes larger knobs to drawKnobBody() and adds the value arc around them.
 */
#include "gui/KestrinLookAndFeel.h"

#include "gui/EmbeddedTypefaces.h"
#include "gui/KestrinSlider.h"
#include "gui/KestrinSliderLabel.h"
#include "gui/ResizableEditor.h"

using namespace juce;

namespace
{
constexpr int mediumStyle = 2;
constexpr int heavyStyle = 3;
const Colour disabledColour (0x80808080);
const Colour fieldColour (0xff1c1e22);
const Colour fieldTextColour (0xffe8e4da);
const Colour fieldOutlineColour (0xff45484f);
const Colour amberColour (0xffffa020);
constexpr float tooltipMaxWidth = 400.0f;

Font embeddedFont (int style, float height)
{
    auto font = getEmbeddedTypeface (style, false);
    font.setHeight (height);
    return font;
}
}

KestrinLookAndFeel::KestrinLookAndFeel()
{
    // These are defaults: a box that sets one of these ids itself wins, because findColour() asks
    // the component before the look-and-feel.
    setColour (ComboBox::backgroundColourId, fieldColour);
    setColour (ComboBox::textColourId, fieldTextColour);
    setColour (ComboBox::outlineColourId, fieldOutlineColour);
    setColour (ComboBox::arrowColourId, amberColour);
    setColour (ComboBox::buttonColourId, Colour (0xff2a2c30));
}

void KestrinLookAndFeel::setDarkFieldColours (TextEditor& editor)
{
    // Set on the editor itself, so the colours hold there whichever look-and-feel it uses.
    editor.setColour (TextEditor::backgroundColourId, fieldColour);
    editor.setColour (TextEditor::textColourId, fieldTextColour);
    editor.setColour (TextEditor::outlineColourId, fieldOutlineColour);
    editor.setColour (TextEditor::focusedOutlineColourId, amberColour);
    editor.setColour (TextEditor::highlightColourId, amberColour.withAlpha (0.6f));
    editor.setColour (TextEditor::highlightedTextColourId, Colours::black);
    editor.setColour (CaretComponent::caretColourId, amberColour);
}

void KestrinLookAndFeel::centreSingleLineText (TextEditor& editor)
{
    // The top indent is zeroed so that it can't push the vertically centred line off the middle;
    // the left indent stays as it was.
    editor.setIndents (editor.getLeftIndent(), 0);
    editor.setJustification (Justification::centredLeft);
}

Colour KestrinLookAndFeel::createBaseColour (Colour colour, bool hasFocus, bool isMouseOver, bool isButtonDown)
{
    const auto base = colour.withMultipliedSaturation (hasFocus ? 1.3f : 0.9f);

    // Tested before hovering, since a pressed button is normally under the pointer too and would
    // otherwise get the weaker contrast of 0.1.
    if (isButtonDown)
        return base.contrasting (0.2f);

    if (isMouseOver)
        return base.contrasting (0.1f);

    return base;
}

float KestrinLookAndFeel::getTooltipFontHeight() const
{
    // While a modal component is up the height is fixed at 16. Otherwise it follows the view's
    // scale: 28 at scale 1, 42 at scale 1.5.
    return Component::getCurrentlyModalComponent() != nullptr ? 16.0f : 28.0f * getTooltipScale();
}

float KestrinLookAndFeel::getTooltipScale() const
{
    // Views of several plug-in objects share this look-and-feel and may differ in size: the
    // tip is sized for the view under the pointer, whose component it describes.
    for (auto* c = Desktop::getInstance().getMainMouseSource().getComponentUnderMouse(); c != nullptr;
         c = c->getParentComponent())
        if (auto* view = dynamic_cast<const ResizableEditor*> (c))
            return view->mfScale;

    // Reached when the pointer is over no component of this process, or over one with no
    // ResizableEditor among its parents.
    return mfScale;
}

//==============================================================================
bool KestrinLookAndFeel::areScrollbarButtonsVisible()
{
    return false;
}

void KestrinLookAndFeel::drawScrollbar (Graphics& g, ScrollBar& bar, int x, int y, int width, int height,
                                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool, bool)
{
    g.fillAll (bar.findColour (ScrollBar::backgroundColourId));

    // A horizontal bar gets its background fill and nothing more.
    if (! isScrollbarVertical)
        return;

    // Bars more than 15 pixels across get a 1-pixel gap beside the slot, and the thumb sits one
    // pixel further in. A bar 16 wide has a slot of 14 and a thumb of 12.
    const auto indent = jmin (width, height) > 15 ? 1.0f : 0.0f;
    const auto thumbIndent = indent + 1.0f;
    const auto fx = (float) x, fy = (float) y, fw = (float) width, fh = (float) height;

    Path slot;
    // Lengthwise the slot covers the full height at indent 1 and overshoots by a pixel at both
    // ends at indent 0, so no gap shows there.
    slot.addRectangle (fx + indent, fy + indent - 1.0f, fw - 2.0f * indent, fh - 2.0f * indent + 2.0f);

    Path thumb;
    // With a thumb size of 0 the path stays empty, and the fills and the stroke below draw
    // nothing.
    if (thumbSize > 0)
        thumb.addRectangle (fx + thumbIndent, (float) thumbStartPosition + thumbIndent, fw - 2.0f * thumbIndent,
                            (float) thumbSize - 2.0f * thumbIndent + 2.0f);

    const auto thumbColour = bar.findColour (ScrollBar::thumbColourId);
    auto trackColour1 = thumbColour.overlaidWith (Colour (0x44000000));
    auto trackColour2 = thumbColour.overlaidWith (Colour (0x19000000));

    // The track is normally two darkened shades of the thumb colour. A track colour set on the bar
    // itself replaces both, which makes the first gradient flat.
    if (bar.isColourSpecified (ScrollBar::trackColourId))
        trackColour1 = trackColour2 = bar.findColour (ScrollBar::trackColourId);

    g.setGradientFill (ColourGradient (trackColour1, fx, 0.0f, trackColour2, fx + fw * 0.7f, 0.0f, false));
    g.fillPath (slot);
    // A second pass over the same slot darkens it from 60 % of the width to the right edge, on top
    // of the track colours.
    g.setGradientFill (ColourGradient (Colours::transparentBlack, fx + fw * 0.6f, 0.0f,
                                       Colour (0x19000000), fx + fw, 0.0f, false));
    g.fillPath (slot);

    g.setColour (thumbColour);
    g.fillPath (thumb);

    {
        // The clip keeps this shade on the right half of the thumb. The saved state must end
        // before the outline is stroked, or the left half of the outline would be missing.
        Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (x + width / 2, y, width, height);
        g.setGradientFill (ColourGradient (Colour (0x10000000), fx + fw * 0.6f, 0.0f,
                                           Colours::transparentBlack, fx + fw, 0.0f, false));
        g.fillPath (thumb);
    }

    g.setColour (Colour (0x4c000000));
    g.strokePath (thumb, PathStrokeType (0.4f));
}

//==============================================================================
void KestrinLookAndFeel::drawButtonBackground (Graphics& g, Button& button, const Colour& backgroundColour,
                                               bool isMouseOver, bool isButtonDown)
{
    const auto enabled = button.isEnabled();
    const auto focused = button.hasKeyboardFocus (true);
    // Disabled is decided first, so such a button keeps the thinnest outline even under the
    // pointer.
    const auto thickness = ! enabled ? 0.4f : (isButtonDown || isMouseOver || focused) ? 1.8f : 0.7f;
    const auto half = thickness * 0.5f;

    // A free side is inset by half the outline, which keeps the stroke inside the bounds; a joined
    // side by just 0.1, so neighbours meet. At thickness 1.8 a free button 100 wide gets a lozenge
    // of 100 - 0.9 - 0.9 = 98.2.
    const auto left = button.isConnectedOnLeft() ? 0.1f : half;
    const auto right = button.isConnectedOnRight() ? 0.1f : half;
    const auto top = button.isConnectedOnTop() ? 0.1f : half;
    const auto bottom = button.isConnectedOnBottom() ? 0.1f : half;

    const auto colour = createBaseColour (backgroundColour, focused, isMouseOver, isButtonDown)
                            .withMultipliedAlpha (enabled ? 1.0f : 0.5f);

    drawGlassLozenge (g, left, top, (float) button.getWidth() - left - right,
                      (float) button.getHeight() - top - bottom, colour, thickness, 10.0f,
                      button.isConnectedOnLeft(), button.isConnectedOnRight(),
                      button.isConnectedOnTop(), button.isConnectedOnBottom());
}

void KestrinLookAndFeel::drawToggleButton (Graphics& g, ToggleButton& button, bool isMouseOver, bool isButtonDown)
{
    if (button.hasKeyboardFocus (true))
    {
        // Toggles borrow the text editor's focus colour id, as drawComboBox() does, so one colour
        // setting serves both.
        g.setColour (button.findColour (TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, button.getWidth(), button.getHeight());
    }

    // Everything scales from the button's height: at 20 pixels the font is 15 and the tick box
    // 16.5, which puts the box 1.75 from the top.
    const auto font = embeddedFont (mediumStyle, (float) button.getHeight() * 0.75f);
    const auto tickSize = font.getHeight() * 1.1f;
    const auto enabled = button.isEnabled();

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickSize) * 0.5f, tickSize, tickSize,
                 button.getToggleState(), enabled, isMouseOver, isButtonDown);

    g.setColour (button.findColour (ToggleButton::textColourId).withMultipliedAlpha (enabled ? 1.0f : 0.5f));
    g.setFont (font);

    // The 5 covers the box's left offset of 4 plus a little air: a 16.5 box ends at 20.5 and the
    // text starts at 16 + 5 = 21.
    const auto textX = (int) tickSize + 5;
    g.drawFittedText (button.getButtonText(), textX, 0, button.getWidth() - textX - 2, button.getHeight(),
                      Justification::centredLeft, 10);
}

void KestrinLookAndFeel::drawTickBox (Graphics& g, Component&, float x, float y, float w, float h, bool ticked,
                                      bool isEnabled, bool isMouseOver, bool isButtonDown)
{
    // A tenth of the width is trimmed from all four sides, so a 20-pixel square leaves a box of 16
    // with corners of 3.2.
    const auto box = Rectangle<float> (x, y, w, h).reduced (w * 0.1f);
    const auto corner = box.getWidth() * 0.2f;

    g.setGradientFill (ColourGradient (Colour (0xff0c0d0f), 0.0f, box.getY(), Colour (0xff24262b), 0.0f, box.getBottom(), false));
    g.fillRoundedRectangle (box, corner);
    g.setColour (isMouseOver || isButtonDown ? Colour (0xff6a6d74) : Colour (0xff45484f));
    // The stroke is centred on its path, so half a pixel of inset keeps a 1-pixel outline within
    // the filled box.
    g.drawRoundedRectangle (box.reduced (0.5f), corner, 1.0f);

    if (! ticked)
        return;

    const auto tickColour = isEnabled ? Colour (0xffffa020) : disabledColour;
    const auto tick = getTickShape (1.0f);
    const auto tickArea = box.reduced (box.getWidth() * 0.18f);

    // The faint glow goes under the tick, so it has to be filled first; a disabled box shows a
    // grey tick without it.
    if (isEnabled)
    {
        g.setColour (tickColour.withAlpha (0.2f));
        g.fillRoundedRectangle (box.reduced (1.0f), corner);
    }

    g.setColour (tickColour);
    // The size asked of getTickShape() doesn't matter, as this transform fits the shape into
    // tickArea with its proportions kept.
    g.fillPath (tick, tick.getTransformToScaleToFit (tickArea, true));
}

//==============================================================================
void KestrinLookAndFeel::fillTextEditorBackground (Graphics& g, int, int, TextEditor& editor)
{
    g.fillAll (editor.findColour (TextEditor::backgroundColourId));
}

void KestrinLookAndFeel::drawTextEditorOutline (Graphics& g, int width, int height, TextEditor& editor)
{
    // A read-only or disabled editor keeps the ordinary outline even with focus, since it takes no
    // typing.
    const auto focused = editor.isEnabled() && editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    g.setColour (editor.findColour (focused ? TextEditor::focusedOutlineColourId : TextEditor::outlineColourId));
    g.drawRect (0, 0, width, height);
}

//==============================================================================
Font KestrinLookAndFeel::getPopupItemFont (float areaHeight)
{
    auto font = getPopupMenuFont();

    // Caps the font so that the row is at least 1.3 times as high: a 20-pixel row allows about
    // 15.4. A height of 0 or less means no cap.
    if (areaHeight > 0.0f && font.getHeight() > areaHeight / 1.3f)
        font.setHeight (areaHeight / 1.3f);

    return font;
}

void KestrinLookAndFeel::drawPopupMenuItem (Graphics& g, const Rectangle<int>& area, bool isSeparator, bool isActive,
                                            bool isHighlighted, bool isTicked, bool hasSubMenu, const String& text,
                                            const String& shortcutKeyText, const Drawable* icon,
                                            const Colour* textColourToUse)
{
    if (isSeparator)
    {
        // Two 1-pixel lines, dark above light, look like an engraved groove. In an area 10 high, 4
        // rows are skipped and the lines take the next two.
        auto r = area.reduced (5, 0);
        r.removeFromTop (r.getHeight() / 2 - 1);

        g.setColour (Colour (0x33000000));
        g.fillRect (r.removeFromTop (1));
        g.setColour (Colour (0x66ffffff));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto r = area.reduced (1);
    auto textColour = textColourToUse != nullptr ? *textColourToUse : findColour (PopupMenu::textColourId);

    // The highlight colour also replaces a text colour passed in by the caller; the dimming of
    // inactive items is applied afterwards to whichever was chosen.
    if (isHighlighted)
    {
        g.setColour (findColour (PopupMenu::highlightedBackgroundColourId));
        g.fillRect (r);
        textColour = findColour (PopupMenu::highlightedTextColourId);
    }

    g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.3f));

    // Takes the full area height, not that of the reduced r, so that a row of standard height gets
    // the font its width was measured with.
    const auto font = getPopupItemFont ((float) area.getHeight());
    g.setFont (font);

    // The column is reserved whether or not there is an icon, which keeps the texts aligned. A
    // 20-pixel row leaves r 18 high and the column 22 wide; a very narrow row caps it.
    const auto iconWidth = jmin (r.getWidth(), (r.getHeight() * 5) / 4);
    const auto iconArea = r.withWidth (iconWidth).reduced (3).toFloat();

    // An icon takes the tick's place, so a ticked item with an icon shows no tick.
    if (icon != nullptr)
        icon->drawWithin (g, iconArea, RectanglePlacement::centred | RectanglePlacement::onlyReduceInSize, 1.0f);
    else if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea, true));
    }

    auto textArea = r.withTrimmedLeft (iconWidth);

    if (hasSubMenu)
    {
        const auto arrowH = 0.6f * font.getAscent();
        // removeFromRight() also shortens textArea, so a long text can't run under the arrow.
        const auto x = (float) textArea.removeFromRight ((int) arrowH).getX();
        const auto halfH = (float) textArea.getCentreY();

        Path arrow;
        arrow.addTriangle (x, halfH - arrowH * 0.5f, x, halfH + arrowH * 0.5f, x + arrowH * 0.6f, halfH);
        g.fillPath (arrow);
    }

    // The text stands beside the icon column and ends 3 pixels inside the item, icon or not.
    textArea.removeFromRight (3);

    g.drawFittedText (text, textArea, Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut uses a copy at three quarters of the height, because the full-size font has
        // already served the item's text.
        auto shortcutFont = font;
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);
        g.setFont (shortcutFont);
        g.drawText (shortcutKeyText, textArea, Justification::centredRight, true);
    }
}

void KestrinLookAndFeel::getIdealPopupMenuItemSize (const String& text, bool isSeparator, int standardMenuItemHeight,
                                                    int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // Separators take half a standard row, 10 pixels for a height of 20, and also 10 when no
        // standard height is given.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 10;
        return;
    }

    const auto font = getPopupItemFont ((float) standardMenuItemHeight);
    idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight : roundToInt (font.getHeight() * 1.3f);
    // The allowance covers the icon column, margins and sub-menu arrow. At a height of 20 it is 50
    // pixels, of which drawPopupMenuItem() uses 22 for the icon column.
    idealWidth = font.getStringWidth (text) + (idealHeight + 5) * 2;
}

//==============================================================================
void KestrinLookAndFeel::drawComboBox (Graphics& g, int width, int height, bool isButtonDown, int buttonX,
                                       int buttonY, int buttonW, int buttonH, ComboBox& box)
{
    const auto enabled = box.isEnabled();
    const auto focused = box.hasKeyboardFocus (true);
    const auto field = Rectangle<float> ((float) width, (float) height);
    // The corner radius grows with the box up to 3 pixels, which it reaches at a height of 20.
    const auto corner = jmin (3.0f, (float) height * 0.15f);

    // recessed field: darker at the top where the panel's edge shades it, a lit lower lip
    const auto base = box.findColour (ComboBox::backgroundColourId);
    g.setGradientFill (ColourGradient (base.darker (0.6f), 0.0f, 0.0f, base.brighter (0.15f), 0.0f, (float) height, false));
    g.fillRoundedRectangle (field, corner);
    // The shadow is a second fill over the same shape, fading out after at most 6 pixels, or
    // sooner in a box less than about 17 high.
    g.setGradientFill (ColourGradient (Colours::black.withAlpha (0.5f), 0.0f, 0.0f,
                                       Colours::transparentBlack, 0.0f, jmin (6.0f, (float) height * 0.35f), false));
    g.fillRoundedRectangle (field, corner);
    g.setColour (enabled && focused ? box.findColour (TextEditor::focusedOutlineColourId)
                                    : box.findColour (ComboBox::outlineColourId));
    g.drawRoundedRectangle (field.reduced (0.5f), corner, 1.0f);
    g.setColour (Colours::black.withAlpha (0.7f));
    // Both edge lines stop one corner radius short of the sides, so they don't stick out past the
    // rounded corners.
    g.drawHorizontalLine (1, corner, (float) width - corner);
    g.setColour (Colours::white.withAlpha (0.18f));
    g.drawHorizontalLine (height - 1, corner, (float) width - corner);

    // the arrow's well, set off from the text by a groove
    const auto well = Rectangle<int> (buttonX, buttonY, buttonW, buttonH).toFloat().reduced (1.0f, 2.0f);
    g.setColour (Colours::black.withAlpha (0.6f));
    g.drawVerticalLine (buttonX, well.getY(), well.getBottom());
    g.setColour (Colours::white.withAlpha (0.07f));
    g.drawVerticalLine (buttonX + 1, well.getY(), well.getBottom());

    if (isButtonDown)
    {
        g.setColour (Colours::black.withAlpha (0.3f));
        // The well begins at buttonX + 1; trimming one more pixel keeps the pressed shade off both
        // groove lines.
        g.fillRect (well.withTrimmedLeft (1.0f));
    }

    const auto arrowColour = enabled ? box.findColour (ComboBox::arrowColourId) : disabledColour;
    // Limited by both width and height so that the arrow fits a narrow or a low well. A button of
    // 15 by 20 has a well of 13 by 16 and an arrow size of 6.4.
    const auto size = jmin (well.getWidth() * 0.5f, well.getHeight() * 0.4f);
    const auto cx = well.getCentreX() + 0.5f, cy = well.getCentreY();

    Path arrow;
    arrow.addTriangle (cx - size * 0.5f, cy - size * 0.3f, cx + size * 0.5f, cy - size * 0.3f, cx, cy + size * 0.35f);

    // The halo is stroked first, so the solid arrow then covers its inner half.
    if (enabled)
    {
        g.setColour (arrowColour.withAlpha (0.25f));
        g.strokePath (arrow, PathStrokeType (size * 0.3f, PathStrokeType::curved, PathStrokeType::rounded));
    }

    g.setColour (arrowColour);
    g.fillPath (arrow);
}

Font KestrinLookAndFeel::getComboBoxFont (ComboBox& box)
{
    // A box exactly 20 high gets an 18-pixel font; at other heights the font is as high as the
    // box.
    return embeddedFont (mediumStyle, box.getHeight() == 20 ? 18.0f : (float) box.getHeight());
}

Label* KestrinLookAndFeel::createComboBoxTextBox (ComboBox&)
{
    // The combo box takes ownership of the returned label.
    auto* label = new Label (String(), String());
    // Pins the label to this object instead of whatever its parents use. JUCE asserts in debug
    // builds if a look-and-feel is deleted while still set on a component, so the boxes must go
    // first.
    label->setLookAndFeel (this);
    label->setMinimumHorizontalScale (0.9f);
    return label;
}

void KestrinLookAndFeel::positionComboBoxText (ComboBox& box, Label& label)
{
    // ComboBox passes the label's right edge to drawComboBox() as buttonX, so this width also
    // places the arrow. In a box of 100 by 20 the label runs from 2 to 85 and leaves 15 pixels for
    // the button.
    label.setBounds (2, 1, box.getWidth() - box.getHeight() + 3, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

//==============================================================================
void KestrinLookAndFeel::drawLabel (Graphics& g, Label& label)
{
    g.fillAll (label.findColour (Label::backgroundColourId));

    const auto enabled = label.isEnabled();

    // During editing the label's own text editor shows the text; drawing it here as well would put
    // it behind the editor.
    if (label.isBeingEdited())
    {
        if (enabled)
        {
            g.setColour (label.findColour (Label::outlineColourId));
            g.drawRect (label.getLocalBounds());
        }
        return;
    }

    // Replaces any border the label had, and must come before textArea, which is computed from it.
    label.setBorderSize (BorderSize<int> (1, 2, 1, 2));

    const auto alpha = enabled ? 1.0f : 0.5f;
    const auto font = getLabelFont (label);
    const auto textArea = label.getBorderSize().subtractedFrom (label.getLocalBounds());

    g.setColour (label.findColour (Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (font);

    // Labels with this name prefix keep their letter width and are cut off at the edge without an
    // ellipsis. Others are squeezed down to their minimum scale and may wrap: a label 40 high with
    // a 16-pixel font gets 2 lines.
    if (label.getName().startsWith ("Cab Label"))
        g.drawText (label.getText(), textArea, label.getJustificationType(), false);
    else
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(),
                          jmax (1, (int) ((float) label.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());

    g.setColour (label.findColour (Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (label.getLocalBounds());
}

//==============================================================================
void KestrinLookAndFeel::drawKnobBody (Graphics& g, Point<float> centre, float radius, float angle, bool enabled)
{
    const auto body = Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

    // soft shadow below and to the right, as from a light above the panel
    const auto shadowCentre = centre.translated (radius * 0.08f, radius * 0.22f);
    // The radial fade ends at 1.3 radii, exactly where the ellipse widened by 0.3 radii ends, so
    // the shadow has no hard edge.
    g.setGradientFill (ColourGradient (Colours::black.withAlpha (0.75f), shadowCentre, Colours::transparentBlack,
                                       shadowCentre.translated (radius * 1.3f, 0.0f), true));
    g.fillEllipse (body.withCentre (shadowCentre).expanded (radius * 0.3f));

    // dark skirt, lit from the top edge
    g.setGradientFill (ColourGradient (Colour (0xff4a4d54), body.getCentreX(), body.getY(),
                                       Colour (0xff0c0d0f), body.getCentreX(), body.getBottom(), false));
    g.fillEllipse (body);
    g.setColour (Colours::black.withAlpha (0.8f));
    g.drawEllipse (body.reduced (0.5f), 1.0f);

    // brushed metal cap with a specular highlight at the upper left
    const auto cap = body.reduced (radius * 0.3f);
    ColourGradient metal (Colour (0xffd6d9de), cap.getX(), cap.getY(), Colour (0xff6e737b), cap.getRight(), cap.getBottom(), false);
    metal.addColour (0.45, Colour (0xffa4a8af));
    g.setGradientFill (metal);
    g.fillEllipse (cap);
    // A radial highlight over the same cap ellipse; its centre lies about a third of the way in
    // from the left and top.
    g.setGradientFill (ColourGradient (Colours::white.withAlpha (0.55f), cap.getX() + cap.getWidth() * 0.32f,
                                       cap.getY() + cap.getHeight() * 0.28f, Colours::transparentWhite,
                                       cap.getX() + cap.getWidth() * 0.75f, cap.getY() + cap.getHeight() * 0.7f, true));
    g.fillEllipse (cap);
    g.setColour (Colours::black.withAlpha (0.45f));
    g.drawEllipse (cap, 1.0f);

    // pointer from the cap's edge out across the skirt
    Path pointer;
    // Modelled pointing straight up about the origin. It starts at 0.35 of the radius, inside the
    // cap's edge at 0.7, and ends at 0.92, short of the skirt's edge; the minimum of 1.5 keeps it
    // visible on small knobs.
    pointer.addLineSegment (Line<float> (0.0f, -radius * 0.35f, 0.0f, -radius * 0.92f), jmax (1.5f, radius * 0.11f));
    // Rotation has to come before the move, or the pointer would swing about the component's
    // origin instead of the knob's centre.
    const auto toCentre = AffineTransform::rotation (angle).translated (centre);
    g.setColour (enabled ? Colour (0xffffb040) : disabledColour);
    g.fillPath (pointer, toCentre);
}

//==============================================================================
void KestrinLookAndFeel::drawRotarySlider (Graphics& g, int x, int y, int width, int height, float position,
                                           float rotaryStartAngle, float rotaryEndAngle, Slider& slider)
{
    // Half the shorter side less a 2-pixel margin: a slider of 60 by 80 gets a radius of 28.
    const auto radius = (float) (jmin (width / 2, height / 2) - 2);
    const auto centreX = (float) x + (float) width * 0.5f;
    const auto centreY = (float) y + (float) height * 0.5f;
    // Maps position 0 to 1 linearly onto the arc. From 1.2 pi to 2.8 pi, position 0.5 gives 2 pi,
    // which points straight up.
    const auto angle = rotaryStartAngle + position * (rotaryEndAngle - rotaryStartAngle);
    const auto enabled = slider.isEnabled();
    const auto mouseOver = enabled && slider.isMouseOverOrDragging();
    const auto fill = slider.findColour (Slider::rotarySliderFillColourId);
    const auto toCentre = AffineTransform::rotation (angle).translated (centreX, centreY);

    const auto fillColour = enabled ? fill.withAlpha (mouseOver ? 1.0f : 0.7f) : disabledColour;

    // The full knob needs a shorter side of at least 30 pixels, which gives a radius of 13;
    // anything smaller gets the simple ring below.
    if (radius > 12.0f)
    {
        const auto rx = centreX - radius, ry = centreY - radius, rw = radius * 2.0f;

        // The body takes 0.8 of the radius and leaves the outer tenth to the arcs. Its shadow
        // spreads under that ring, so the arcs are drawn afterwards.
        drawKnobBody (g, { centreX, centreY }, radius * 0.8f, angle, enabled);

        Path filledArc;
        filledArc.addPieSegment (rx, ry, rw, rw, rotaryStartAngle, angle, 0.9f);
        g.setColour (fillColour);
        g.fillPath (filledArc);

        Path outlineArc;
        // Outlines the whole travel from start to end angle, whatever the value, around the part
        // filled so far.
        outlineArc.addPieSegment (rx, ry, rw, rw, rotaryStartAngle, rotaryEndAngle, 0.9f);
        outlineArc.closeSubPath();
        g.setColour (enabled ? slider.findColour (Slider::rotarySliderOutlineColourId) : disabledColour);
        g.strokePath (outlineArc, PathStrokeType (! enabled ? 0.3f : mouseOver ? 2.0f : 1.2f));
        return;
    }

    const auto w = radius * 2.0f;
    Path knob;
    knob.addEllipse (-0.4f * w, -0.4f * w, 0.8f * w, 0.8f * w);
    // Turns the filled circle into a ring by replacing the path with its own stroke. At a radius
    // of 10 the ring has radius 8 and thickness 2, and the pointer added next is 4 thick.
    PathStrokeType (w * 0.1f).createStrokedPath (knob, knob);
    knob.addLineSegment (Line<float> (0.0f, 0.0f, 0.0f, -radius), w * 0.2f);

    g.setColour (fillColour);
    g.fillPath (knob, toCentre);
}

Label* KestrinLookAndFeel::createSliderTextBox (Slider& slider)
{
    // The cast gives null for a slider that isn't a KestrinSlider, and the label is then
    // constructed with that null. The slider takes ownership of the label.
    auto* box = new KestrinSliderLabel (dynamic_cast<KestrinSlider*> (&slider));

    box->setJustificationType (Justification::centred);
    box->setFont (embeddedFont (heavyStyle, 14.0f));

    box->setColour (Label::textColourId, slider.findColour (Slider::textBoxTextColourId));
    // In the LinearBar style the text lies on top of the bar, which an opaque background would
    // hide.
    box->setColour (Label::backgroundColourId,
                    slider.getSliderStyle() == Slider::LinearBar ? Colours::transparentBlack
                                                                  : slider.findColour (Slider::textBoxBackgroundColourId));
    box->setColour (Label::outlineColourId, slider.findColour (Slider::textBoxOutlineColourId));
    box->setColour (TextEditor::outlineColourId, slider.findColour (Slider::textBoxOutlineColourId));
    box->setColour (TextEditor::highlightColourId, Colour (0xffffffff));
    box->setColour (TextEditor::highlightedTextColourId, Colour (0xff000000));
    box->setColour (TextEditor::focusedOutlineColourId, Colour (0xff000000));
    box->setColour (TextEditor::backgroundColourId, Colour (0xffffffff));

    return box;
}

//==============================================================================
TextLayout KestrinLookAndFeel::layoutTooltip (const String& text, Colour colour) const
{
    AttributedString s;
    s.setJustification (Justification::left);
    s.append (text, embeddedFont (mediumStyle, getTooltipFontHeight()), colour);

    TextLayout layout;
    // The limit of 400 doesn't scale with the font, so a larger view gets more lines rather than a
    // wider tip.
    layout.createLayoutWithBalancedLineLengths (s, tooltipMaxWidth);
    return layout;
}

Rectangle<int> KestrinLookAndFeel::getTooltipBounds (const String& tipText, Point<int> screenPos,
                                                     Rectangle<int> parentArea)
{
    // Colour has no effect on the measured size, so any will do here.
    const auto layout = layoutTooltip (tipText, Colours::black);
    // The padding matches drawTooltip(), which starts the text at 5, 2: that leaves 9 pixels on
    // the right and 4 below.
    const auto w = (int) (layout.getWidth() + 14.0f);
    const auto h = (int) (layout.getHeight() + 6.0f);

    // Places the tip on the side facing the middle of the area, where there is more room. With an
    // area from 0 to 1200, a pointer at 1000 and a tip 200 wide, x is 1000 - 212 = 788.
    const auto x = screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24;
    const auto y = screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6;

    // Shifts a tip that would stick out back inside, and shrinks one that is larger than the area.
    return Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void KestrinLookAndFeel::drawTooltip (Graphics& g, const String& text, int width, int height)
{
    // Written to the look-and-feel at each paint, so it replaces a tooltip background set earlier
    // on this object.
    setColour (TooltipWindow::backgroundColourId, Colour (0xfff5f5f5));
    g.fillAll (findColour (TooltipWindow::backgroundColourId));

    g.setColour (findColour (TooltipWindow::outlineColourId));
    g.drawRect (0, 0, width, height);

    // The lines the window was sized for: wrapped again at the window's width, a line could take
    // one more word and run past the right edge.
    const auto layout = layoutTooltip (text, findColour (TooltipWindow::textColourId));
    layout.draw (g, Rectangle<float> (5.0f, 2.0f, (float) width - 5.0f, (float) height));
}
