/*
 * Places child components by scaling reference coordinates, sizes and font heights with mfScale.
 * The specialised functions go through the same rounding and add what their component needs: a
 * font, a slider's value box or a size taken from the current image. Nothing is remembered about
 * the children here, so a view has to place them again after changing mfScale.
 */
#include "gui/ResizableEditor.h"

#include "gui/KestrinDrawableButton.h"
#include "gui/KestrinImagesButton.h"
#include "gui/KestrinSlider.h"

namespace
{
// Ties go to the even number: 5 at scale 0.5 is 2.5 and becomes 2, while 15 is 7.5 and becomes 8.
int roundScaled (float v, float scale)
{
    return juce::roundToInt (v * scale);
}

juce::Font withHeight (juce::Font font, float height)
{
    font.setHeight (height);
    return font;
}
}

int ResizableEditor::scaled (int v) const
{
    return roundScaled ((float) v, mfScale);
}

void ResizableEditor::setScaledBounds (juce::Component* c, int x, int y, int w, int h) const
{
    if (c != nullptr)
        c->setBounds (scaled (x), scaled (y), scaled (w), scaled (h));
}

void ResizableEditor::setScaledLabelBounds (juce::Label* label, int x, int y, int w, int h, int fontHeight) const
{
    if (label == nullptr)
        return;

    setScaledBounds (label, x, y, w, h);
    label->setFont (withHeight (label->getFont(), (float) fontHeight * mfScale));
}

void ResizableEditor::setScaledTextEditorBounds (juce::TextEditor* editor, int x, int y, int w, int h,
                                                 int fontHeight, int scrollBarThickness) const
{
    if (editor == nullptr)
        return;

    setScaledBounds (editor, x, y, w, h);
    // Applies the font to the text already in the editor as well as to what is typed later.
    editor->applyFontToAllText (withHeight (editor->getFont(), (float) fontHeight * mfScale));

    // A thickness of 0 or less leaves the scroll bar as it is.
    if (scrollBarThickness > 0)
        editor->setScrollBarThickness (scaled (scrollBarThickness));
}

void ResizableEditor::setScaledSliderBounds (juce::Slider* slider, int x, int y, int w, int h,
                                             int textBoxWidth, int labelY) const
{
    if (slider == nullptr)
        return;

    setScaledBounds (slider, x, y, w, h);
    // This has to precede the placement of the value box, because setting the style makes the
    // slider create its box anew and would discard an earlier position and font.
    slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, scaled (textBoxWidth), scaled (20));

    const auto boxY = scaled (labelY);
    const auto fontHeight = 22.0f * mfScale;

    // A Kestrin slider keeps the placement, because the framework re-creates and re-lays its
    // value box (new style, colour or look-and-feel, every resize).
    if (auto* kestrinSlider = dynamic_cast<KestrinSlider*> (slider))
    {
        kestrinSlider->setValueBoxPlacement (boxY, fontHeight);
        return;
    }

    if (auto* box = findSliderValueBox (*slider))
    {
        box->setTopLeftPosition (box->getX(), boxY);
        box->setFont (withHeight (box->getFont(), fontHeight));
    }
}

void ResizableEditor::setScaledDrawableButtonBounds (juce::DrawableButton* button, int x, int y, float imageFactor) const
{
    if (button == nullptr)
        return;

    if (auto* image = button->getCurrentImage())
    {
        const auto size = image->getDrawableBounds();
        // Rounding happens twice, first to whole reference pixels and then to the scaled size: a
        // width of 101 with factor 0.5 becomes 50, and at scale 0.5 the button is 25 wide.
        const auto w0 = roundScaled (size.getWidth(), imageFactor);
        const auto h0 = roundScaled (size.getHeight(), imageFactor);
        button->setBounds (scaled (x), scaled (y), scaled (w0), scaled (h0));
    }
}

void ResizableEditor::setScaledCaptionButtonBounds (KestrinDrawableButton* button, int x) const
{
    if (button == nullptr)
        return;

    setScaledDrawableButtonBounds (button, x, 700, 1.0f);

    if (auto* image = button->getCurrentImage())
    {
        const auto size = image->getDrawableBounds();
        // The label's coordinates are relative to the button, so starting at 0, 0 with the image's
        // size makes the caption cover it.
        setScaledLabelBounds (button->getCaptionLabel(), 0, 0, (int) size.getWidth(), (int) size.getHeight(), 36);
    }
}

void ResizableEditor::setScaledImagesButtonBounds (KestrinImagesButton* button, int x, int y) const
{
    if (button == nullptr)
        return;

    const auto image = button->getCurrentImage();

    // Without a valid image the button keeps its previous bounds, whereas setScaledImageBounds()
    // shrinks its component to zero size.
    if (image.isValid())
        setScaledBounds (button, x, y, image.getWidth(), image.getHeight());
}

void ResizableEditor::setScaledImageBounds (juce::Component* c, int x, int y, juce::Image image, float imageFactor) const
{
    if (c == nullptr)
        return;

    const auto w0 = image.isValid() ? roundScaled ((float) image.getWidth(), imageFactor) : 0;
    const auto h0 = image.isValid() ? roundScaled ((float) image.getHeight(), imageFactor) : 0;
    c->setBounds (scaled (x), scaled (y), scaled (w0), scaled (h0));
}
