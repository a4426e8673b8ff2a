/*
 * Places a microphone in front of a drawn cabinet and lets the user drag it. setCabinet() and
 * resized() lead to updateLayout(), which computes the zone from the cabinet record and mfScale;
 * updateMicPosition() then turns mfDistance and mfCenter into pixels, and updateDrawingGeometry()
 * derives the head transform and stand bounds for paint(). A drag runs the other way: mouseDrag()
 * clamps the pixel position, recomputes both normalised values and informs the listeners. The
 * public fields trigger nothing when written, so a caller that changes them must run the matching
 * update method.
 */
#include "gui/MicPositioner.h"

#include "gui/MicPositionerPictures.h"

namespace
{
int r (float v)
{
    return juce::roundToInt (v);
}

float toFloat (int v)
{
    return static_cast<float> (v);
}

constexpr float typeOneMaxAngle = 0.87266463f; // 50 degrees
constexpr int standTopRows = 63;

bool sameCabinet (const CabInfo& a, const CabInfo& b)
{
    return a.name == b.name && a.sizeCode == b.sizeCode && a.openBack == b.openBack && a.kind == b.kind;
}

bool sameGeometry (const CabInfo& a, const CabInfo& b)
{
    return a.height == b.height && a.heightCm == b.heightCm && a.offsetY == b.offsetY && a.micX == b.micX
           && a.micY == b.micY && a.micXBack == b.micXBack && a.micYBack == b.micYBack;
}
}

// Interpolates linearly between the two spans. At scale 1 they are 54 and 286 over a height of 88,
// so dy 44 gives 232 * 44 / 88 + 54 = 170. The height must not be 0, which zone.valid ensures for
// the callers here.
int MicPositioner::Zone::spanAt (int dy) const
{
    return r (toFloat (spanBot - spanTop) * toFloat (dy) / toFloat (height) + toFloat (spanTop));
}

MicPositioner::MicPositioner()
    : zoneOverlay (MicPositionerPictures::getZoneOverlay()),
      standImage (MicPositionerPictures::getStand())
{
    setBufferedToImage (true);
}

MicPositioner::~MicPositioner() = default;

void MicPositioner::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void MicPositioner::setCabinet (CabInfo newCabinet)
{
    // The same cabinet can come back with its record's geometry once the library has been read.
    const auto relayout = ! sameCabinet (newCabinet, cabinet) || ! sameGeometry (newCabinet, cabinet);
    // A new picture alone needs just a repaint, since the zone is computed from the record's
    // numbers.
    const auto redraw = relayout || ! (newCabinet.pictureF == cabinet.pictureF)
                        || ! (newCabinet.pictureB == cabinet.pictureB);
    cabinet = std::move (newCabinet);
    cabinet.dataBytes.reset(); // the positioner needs the geometry and pictures only

    if (relayout)
        updateLayout();

    if (redraw)
        repaint();
}

void MicPositioner::setRoomImage (juce::Image image)
{
    if (image == roomImage)
        return;

    roomImage = image;
    repaint();
}

void MicPositioner::setMicType (int type)
{
    // miMicType starts at -10000, so the first call with a type from 0 to 3 gets past this test
    // and loads its picture.
    if (type == miMicType)
        return;

    miMicType = type;
    headImage = MicPositionerPictures::getMicPicture (type, false);
    updateMicPosition();
}

float MicPositioner::getCabinetScale() const noexcept
{
    // A record without a picture height draws the picture at its own size.
    if (cabinet.height <= 0)
        return 1.0f;

    // This makes a picture of full height 1.6 reference pixels tall per centimetre: 400 rows for
    // 50 cm give 0.2, so the cabinet is drawn 80 reference pixels high.
    return 1.6f * toFloat (cabinet.heightCm) / toFloat (cabinet.height);
}

void MicPositioner::updateLayout()
{
    // Starting from an empty zone leaves it invalid when no usable cabinet is set, which disables
    // dragging and the microphone drawing.
    zone = {};

    if (cabinet.name.isNotEmpty() && cabinet.height > 0)
    {
        const auto s = mfScale;
        const auto yRef = toFloat (miFrontBack == 1 ? cabinet.micYBack : cabinet.micY);
        const auto k = getCabinetScale();
        // paintCabinet() puts the picture's top at 290 - offsetY * k, so the microphone reference
        // row lands at 260 - e. Subtracting e below moves the zone with the speaker: offsetY 400,
        // yRef 150 and k 0.2 give e = 20, the speaker at 240 and, at scale 1, the zone's top at
        // 268.
        const auto e = toFloat (cabinet.offsetY) * k - 30.0f - yRef * k;

        zone.extension = e;
        zone.x0 = r (356.0f * s);
        zone.yTop = r ((268.0f - e) * s) + 20;
        zone.yBot = r ((336.0f - e) * s) + 40;
        zone.height = zone.yBot - zone.yTop;
        zone.spanTop = zone.x0 - r (302.0f * s);
        zone.spanBot = zone.x0 - r (70.0f * s);
        // Later divisions by the height and the span rely on this. At scale 0 the fixed 20 and 40
        // still leave a height of 20, and the zero spans are what make the zone invalid.
        zone.valid = zone.height > 0 && zone.spanTop > 0 && zone.spanBot > 0;
    }

    updateMicPosition();
    repaint(); // the face or the zone changed, also when no microphone is drawn
}

void MicPositioner::updateMicPosition()
{
    if (zone.valid)
    {
        // The distance comes first because the span that mfCenter is a fraction of depends on dy.
        // Larger centre offsets move the microphone left from x0.
        const auto dy = r (toFloat (zone.height) * mfDistance);
        micY = zone.yTop + dy;
        micX = zone.x0 - r (toFloat (zone.spanAt (dy)) * mfCenter);
    }

    updateDrawingGeometry();
}

bool MicPositioner::cabinetDrawable() const noexcept
{
    return zone.valid && headImage.isValid();
}

void MicPositioner::updateDrawingGeometry()
{
    if (! cabinetDrawable())
        return;

    const auto s = mfScale;
    const auto d = mfDistance;
    // The size grows with distance from the speaker, from 0.8 * s at 0 to 1.2 * s at 1.
    // paintStand() repeats this formula, so both must change together.
    const auto sz = 2.0f * (0.4f + 0.2f * d) * s;
    const auto angle = miMicType == 1 ? mfCenter * typeOneMaxAngle : 0.0f;
    const auto w2 = toFloat (headImage.getWidth()) / 2.0f;
    const auto h2 = toFloat (headImage.getHeight()) / 2.0f;

    // Rotation is about the picture's own centre and precedes the scaling, so the translation by
    // w2 * sz keeps that centre on micX at every angle.
    headTransform = juce::AffineTransform::rotation (angle, w2, h2)
                        .scaled (sz)
                        .translated (toFloat (micX) - w2 * sz,
                                     toFloat (micY - r (20.0f * d) - 10) - h2 * sz * 0.55f - 10.0f);

    standBounds = { micX - r ((50.0f * d + 100.0f) * s),
                    r ((230.0f - toFloat (r (zone.extension)) + 48.0f * d) * s),
                    r (toFloat (standImage.getWidth()) * sz),
                    r (toFloat (standImage.getHeight()) * sz) };
    repaint();
}

bool MicPositioner::hitsMicrophone (juce::Point<int> p) const
{
    const auto s = mfScale;
    const auto half = r (200.0f * s);
    const auto cx = micX - r (20.0f * s);
    const auto cy = micY - r (20.0f * mfDistance) - r (20.0f * s) - 10;
    return std::abs (p.x - cx) <= half && std::abs (p.y - cy) <= half;
}

void MicPositioner::resized()
{
    updateLayout();
}

void MicPositioner::paint (juce::Graphics& g)
{
    if (mfScale == 0.0f)
        return;

    if (roomImage.isValid())
        g.drawImage (roomImage, getLocalBounds().toFloat());

    if (zoneOverlay.isValid())
        g.drawImage (zoneOverlay, getLocalBounds().toFloat());

    if (cabinet.name.isEmpty())
        return;

    paintCabinet (g);

    // The cabinet is painted before this test, so it still appears when the head picture is
    // missing or the zone is invalid.
    if (! cabinetDrawable())
        return;

    g.drawImageTransformed (headImage, headTransform);
    paintStand (g);
}

void MicPositioner::paintCabinet (juce::Graphics& g) const
{
    if (miFrontBack != 0 && miFrontBack != 1)
        return;

    const auto& picture = miFrontBack == 0 ? cabinet.pictureF : cabinet.pictureB;

    if (! picture.isValid())
        return;

    const auto s = mfScale;
    const auto k = getCabinetScale();
    const auto refX = toFloat (miFrontBack == 0 ? cabinet.micX : cabinet.micXBack);

    // Column refX of the picture lands on reference x 356, the same axis updateLayout() uses for
    // zone.x0.
    g.drawImage (picture,
                 r ((356.0f - refX * k) * s), r ((290.0f - toFloat (cabinet.offsetY) * k) * s),
                 r (toFloat (picture.getWidth()) * s * k), r (toFloat (picture.getHeight()) * s * k),
                 0, 0, picture.getWidth(), picture.getHeight());
}

void MicPositioner::paintStand (juce::Graphics& g) const
{
    if (! standImage.isValid())
        return;

    const auto s = mfScale;
    const auto sz = 2.0f * (0.4f + 0.2f * mfDistance) * s;
    const auto e = zone.extension;
    const auto& b = standBounds;
    const auto w = standImage.getWidth();
    const auto rows = standImage.getHeight();

    // The stand is drawn in three slices so that its pole can grow without distorting boom or
    // base: the top 63 rows, then row 63 stretched to the extension, then the rows from 64 on.
    g.drawImage (standImage, b.getX(), b.getY(), b.getWidth(), r (toFloat (standTopRows) * sz),
                 0, 0, w, standTopRows);

    if (e > 0.0f)
        g.drawImage (standImage, b.getX(), b.getY() + r (toFloat (standTopRows) * sz), b.getWidth(), r (e * s),
                     0, standTopRows, w, 1);

    // The extension shifts this slice down without entering its height: with 109 rows and sz 1 it
    // is 109 - 64 = 45 pixels. A negative extension skips the pole slice and moves this one up.
    g.drawImage (standImage, b.getX(), b.getY() + r (e * s + toFloat (standTopRows) * sz), b.getWidth(),
                 b.getHeight() - r (toFloat (standTopRows + 1) * sz),
                 0, standTopRows + 1, w, rows - standTopRows - 1);
}

void MicPositioner::mouseMove (const juce::MouseEvent& event)
{
    const auto over = zone.valid && hitsMicrophone (event.getPosition());
    setMouseCursor (over ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void MicPositioner::mouseDown (const juce::MouseEvent& event)
{
    if (! event.mods.isLeftButtonDown())
        return;

    // Keeping the offset between pointer and microphone stops the microphone from jumping to the
    // pointer when the drag begins.
    dragOffsetX = micX - event.x;
    dragOffsetY = micY - event.y;

    // Without a zone there is nothing to drag in.
    if (zone.valid && hitsMicrophone (event.getPosition()))
        miDragging = 1;
}

void MicPositioner::mouseDrag (const juce::MouseEvent& event)
{
    if (miDragging != 1 || ! zone.valid)
        return;

    // The vertical position is clamped first because it decides how wide the zone is for the
    // horizontal clamp. With height 88, dy 44 and span 170, a microphone 85 pixels left of x0
    // yields distance 0.5 and centre 0.5.
    micY = juce::jlimit (zone.yTop, zone.yBot, event.y + dragOffsetY);
    const auto dy = micY - zone.yTop;
    const auto span = zone.spanAt (dy);
    micX = juce::jlimit (zone.x0 - span, zone.x0, event.x + dragOffsetX);

    mfDistance = toFloat (dy) / toFloat (zone.height);
    mfCenter = span > 0 ? toFloat (zone.x0 - micX) / toFloat (span) : 0.0f;

    // A listener may delete this component during the callback. The checker stops the remaining
    // calls, and members must not be touched afterwards until it has been asked.
    const juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (Listener& l) { l.micPositionChanged (this); });

    if (! checker.shouldBailOut())
        updateDrawingGeometry();
}

void MicPositioner::mouseUp (const juce::MouseEvent&)
{
    miDragging = 0;
}
