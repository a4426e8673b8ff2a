// The Quillet strips' cabinet pictures: drawn at the cabinet's physical size standing on the
// floor line, with a hit zone from the picture's opaque pixels.
#include "quillet/QuilletEditor.h"

#include "editor/CabinetPictureFile.h"
#include "foundation/SharedGlobals.h"
#include "gui/KestrinTextLabel.h"
#include "library/CabInfo.h"
#include "library/CabListEntry.h"
#include "library/CblListThread.h"
#include "processor/KestrinProcess.h"
#include "quillet/QuilletPictures.h"

namespace
{
constexpr int floorLine = 860;
constexpr int pictureCentre[] { 444, 1830 };

/** The library's record for an entry: the one at its library index when it carries the
    entry's name, else the first of that name. */
CabInfo findRecord (const CabListEntry& entry)
{
    CabInfo record;
    const auto library = CblListThread::getInstance();

    if (library == nullptr || library->getState() != 2)
        return record;

    const auto& records = library->getLibrary();

    if (juce::isPositiveAndBelow (entry.libraryIndex, records.size()) && records.getReference (entry.libraryIndex).name == entry.name)
        return records.getReference (entry.libraryIndex);

    for (const auto& candidate : records)
        if (candidate.name == entry.name)
            return candidate;

    return record;
}

/** The cabinet folder's picture of one side, else the view's default picture of that side. */
juce::Image sidePicture (const juce::String& name, char letter, const char* fallback)
{
    if (name.isNotEmpty())
    {
        auto file = readCabinetPictureFile (juce::File (gPluginCabinetsFolder.get()), name, letter);

        if (file.image.isValid())
            return file.image;
    }

    return quilletPictures::get (fallback);
}

juce::Rectangle<float> opaqueBounds (const juce::Image& picture)
{
    const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::readOnly);
    int left = picture.getWidth(), top = picture.getHeight(), right = -1, bottom = -1;

    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    if (right < 0)
        return {};

    return { (float) left, (float) top, (float) (right - left), (float) (bottom - top) };
}
}

//==============================================================================
void QuilletEditor::showCabinetPicture (int s, bool forceFrontBounds)
{
    const auto entry = mProcessor->getInstanceCabEntry (s);
    auto record = entry.isCabinet ? findRecord (entry) : CabInfo();

    if (record.name.isEmpty())
        record.name = entry.name;

    // A missing picture or a height of 0 (no scale to take) gives the default geometry.
    if (! record.pictureF.isValid() || ! record.pictureB.isValid() || ! record.pictureT.isValid()
        || record.height <= 0 || record.heightCm <= 0)
    {
        record.height = 208;
        record.heightCm = 76;
        record.offsetY = 265;
        record.micX = 120;
        record.micY = 200;
        record.micXBack = 220;
        record.micYBack = 200;
        record.pictureF = sidePicture (record.name, 'F', "quillet_cab_front");
        record.pictureB = sidePicture (record.name, 'B', "quillet_cab_back");
        record.pictureT = sidePicture (record.name, 'T', "quillet_cab_top");
    }

    const auto f = (float) record.heightCm / (float) record.height * 3.0f;
    mCabPictureScale = f;
    const auto& front = record.pictureF;
    const auto y = juce::roundToInt ((float) floorLine - (float) record.offsetY * f);
    const auto x = juce::roundToInt ((float) pictureCentre[s] - (float) front.getWidth() / 2.0f * f);
    const auto w = juce::roundToInt ((float) front.getWidth() * f);
    const auto h = juce::roundToInt ((float) front.getHeight() * f);

    auto* shown = mCabMenuImage[s][0];
    auto* back = mCabMenuImage[s][1];
    setScaledBounds (back, x, y, w, h);

    if (shown->getBounds().isEmpty() || forceFrontBounds)
        setScaledBounds (shown, x, y, w, h);

    setCabinetImage (s, record);
}

void QuilletEditor::setCabinetImage (int s, const CabInfo& record)
{
    if (mfScale == 0.0f)
        return;

    mCabHoverLabel[s]->setText (record.name, juce::dontSendNotification);

    auto* shown = mCabMenuImage[s][0];
    auto* back = mCabMenuImage[s][1];
    mAnimator.cancelAnimation (shown, false);
    mAnimator.cancelAnimation (back, false);
    back->setImage (record.pictureF);

    mCabOpaqueBounds[s] = opaqueBounds (record.pictureF);
    const auto zone = (mCabOpaqueBounds[s] * (mCabPictureScale * mfScale)).translated ((float) back->getX(), (float) back->getY())
                          .toNearestInt();

    // A zone that would shrink under the pointer waits until the hover code takes it.
    if (mCabHitArea[s].isEmpty() || zone.contains (mCabHitArea[s]))
    {
        mCabHitArea[s] = zone;
        mCabHitAreaPending[s] = false;
    }
    else
    {
        mCabPendingHitArea[s] = zone;
        mCabHitAreaPending[s] = true;
    }

    back->setVisible (true);
    shown->setVisible (false);
    std::swap (mCabMenuImage[s][0], mCabMenuImage[s][1]);
}
