/*
 * Checks how the microphone positioner turns a cabinet record into a drag zone, mouse positions
 * into distance and centre values from 0 to 1, and both into painted pictures. Plain geometry
 * tests use a bare positioner, paint tests put it on an off-screen panel, and drag tests put it in
 * a real window and feed mouse events to the window's peer. The tests write the positioner's
 * public fields directly, and such a write takes effect only with a later setCabinet(),
 * updateLayout() or updateMicPosition().
 */
#include "gui/MicPositioner.h"
#include "gui/MicPositionerPictures.h"
#include "gui/CodedPictures.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
/** A cabinet 400 picture pixels = 50 cm high (k = 0.2). */
CabInfo makeCabinet (const juce::String& name, int offsetY, int micY, int micYBack)
{
    CabInfo cab;
    cab.name = name;
    cab.height = 400;
    cab.heightCm = 50;
    cab.offsetY = offsetY;
    cab.micX = 50;
    cab.micY = micY;
    cab.micXBack = 50;
    cab.micYBack = micYBack;
    // Front and back differ in colour, so a single painted pixel tells which face is shown.
    cab.pictureF = kestrin::test::makeSolidPicture (100, 400, juce::Colours::red);
    cab.pictureB = kestrin::test::makeSolidPicture (100, 400, juce::Colours::blue);
    return cab;
}

/** e = 0: the zone 288..376 lies inside the 524 x 408 canvas at scale 1. */
CabInfo levelCabinet()
{
    // e = 300 k - 30 - 150 k = 60 - 30 - 30 = 0 with k = 0.2. The back spot is the same, so
    // turning this cabinet does not move the zone.
    return makeCabinet ("Level", 300, 150, 150);
}

struct Recorder : MicPositioner::Listener
{
    // Reads the values from the positioner during the call, which shows that they are already
    // updated when listeners hear of the change.
    void micPositionChanged (MicPositioner* p) override
    {
        ++calls;
        distance = p->mfDistance;
        center = p->mfCenter;
    }

    int calls = 0;
    // Starts outside the range 0 to 1, so a missing report cannot pass for a real value.
    float distance = -1.0f, center = -1.0f;
};

/** The positioner at scale 1 filling a 524 x 408 panel, painted off screen. */
struct PositionerOnPanel
{
    PositionerOnPanel()
    {
        panel.setSize (524, 408);
        // Set before the bounds and before a test gives the cabinet, so the first layout already
        // uses it.
        positioner.mfScale = 1.0f;
        positioner.setBounds (panel.getLocalBounds());
        panel.addAndMakeVisible (positioner);
    }

    // Declared before the positioner, so the child is destroyed first and leaves a parent that
    // still exists.
    juce::Component panel;
    MicPositioner positioner;
};

/** The positioner inside a real window, driven through the window's peer. */
struct PositionerWindow
{
    explicit PositionerWindow (float scale = 1.0f)
    {
        positioner->mfScale = scale;
        // Registered before a test can add its own listener, which the deletion test relies on.
        positioner->addListener (&recorder);
        window.setSize (juce::roundToInt (524 * scale), juce::roundToInt (408 * scale));
        window.addAndMakeVisible (*positioner);
        positioner->setBounds (window.getLocalBounds());
        // Creates the peer that send() needs.
        window.addToDesktop (0);
        window.setVisible (true);
        kestrin::test::dispatchPendingMessages();
    }

    ~PositionerWindow()
    {
        window.removeFromDesktop();
    }

    // Positions are relative to the window, and the positioner fills it from its origin, so they
    // are positioner coordinates as well. The real pointer is not involved.
    void send (juce::Point<int> p, juce::ModifierKeys mods)
    {
        // Each event gets a later time than the one before.
        time += 20;
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), mods,
                                            juce::MouseInputSource::defaultPressure,
                                            juce::MouseInputSource::defaultOrientation, time);
    }

    // Moves to the start without a button, presses, drags by way of the midpoint to the end, and
    // releases there. The move first lets the component see the pointer arrive before the press.
    void drag (juce::Point<int> from, juce::Point<int> to, int button = juce::ModifierKeys::leftButtonModifier)
    {
        send (from, {});
        send (from, button);
        send ((from + to) / 2, button);
        send (to, button);
        // Read before the release, which resets it. The null check is needed because a listener
        // may have deleted the positioner during the drag.
        dragging = positioner != nullptr ? positioner->miDragging : 0;
        send (to, {});
    }

    juce::Component window;
    // Held by pointer so that a listener can destroy it while the window lives on.
    std::unique_ptr<MicPositioner> positioner = std::make_unique<MicPositioner>();
    Recorder recorder;
    juce::int64 time = juce::Time::currentTimeMillis();
    int dragging = 0;
};
}

// Checks the zone's edges, then its two extreme corners. Turning to the back moves the deep
// cabinet's zone down by (400 - 200) k = 40, from 338 to 378, and leaves its x values alone.
TEST (MicPositioner, ZoneFollowsTheCabinetTheFaceAndTheScale)
{
    struct Case { float scale; int frontBack; int x0, yTop, yBot, height, spanTop, spanBot; };
    // Front e = 100 k - 30 - 200 k = -50; back e = 100 k - 30 - 400 k = -90.
    const std::vector<Case> cases {
        { 1.0f, 0, 356, 338, 426, 88, 54, 286 },
        { 0.75f, 0, 267, 258, 330, 72, 41, 215 },
        { 0.5f, 0, 178, 179, 233, 54, 27, 143 },
        { 1.0f, 1, 356, 378, 466, 88, 54, 286 },
    };

    for (const auto& c : cases)
    {
        MicPositioner positioner;
        positioner.mfScale = c.scale;
        positioner.miFrontBack = c.frontBack;
        // Comes after scale and face, since the layout is worked out in this call.
        positioner.setCabinet (makeCabinet ("Deep", 100, 200, 400));

        const auto& zone = positioner.getZone();
        ASSERT_TRUE (zone.valid);
        EXPECT_EQ (zone.x0, c.x0) << c.scale;
        EXPECT_EQ (zone.yTop, c.yTop) << c.scale;
        EXPECT_EQ (zone.yBot, c.yBot) << c.scale;
        EXPECT_EQ (zone.height, c.height) << c.scale;
        EXPECT_EQ (zone.spanTop, c.spanTop) << c.scale;
        EXPECT_EQ (zone.spanBot, c.spanBot) << c.scale;

        positioner.mfDistance = 0.0f;
        positioner.mfCenter = 0.0f;
        positioner.updateMicPosition();
        EXPECT_EQ (positioner.getMicPosition(), juce::Point<int> (c.x0, c.yTop));

        // The far corner lies the bottom span left of x0: at scale 1 on the front it is (356 -
        // 286, 426) = (70, 426).
        positioner.mfDistance = 1.0f;
        positioner.mfCenter = 1.0f;
        positioner.updateMicPosition();
        EXPECT_EQ (positioner.getMicPosition(), juce::Point<int> (c.x0 - c.spanBot, c.yBot));
    }
}

TEST (MicPositioner, TheSameCabinetAgainCausesNoLayout)
{
    MicPositioner positioner;
    positioner.mfScale = 1.0f;
    positioner.setCabinet (levelCabinet());
    ASSERT_EQ (positioner.getZone().x0, 356);

    // The changed scale acts as a probe: a new layout would move x0 to 178, so 356 shows that none
    // took place.
    positioner.mfScale = 0.5f;
    positioner.setCabinet (levelCabinet());
    EXPECT_EQ (positioner.getZone().x0, 356);

    // One differing field is enough to count as another cabinet, and the pending scale then takes
    // effect: 356 x 0.5 = 178.
    auto open = levelCabinet();
    open.openBack = true;
    positioner.setCabinet (open);
    EXPECT_EQ (positioner.getZone().x0, 178);
}

TEST (MicPositioner, TheSameCabinetWithOtherGeometryOrPicturesIsLaidOutAndRedrawn)
{
    // The panel gives a cabinet by its name alone until the library has read its record.
    struct Case { const char* what; void (*before) (CabInfo&); };
    // Each function spoils one part of the complete record; the name stays the same throughout.
    const std::vector<Case> cases {
        { "no picture height yet", [] (CabInfo& c) { c.height = 0; c.heightCm = 0; } },
        { "other offset", [] (CabInfo& c) { c.offsetY = 100; } },
        { "other front spot", [] (CabInfo& c) { c.micY = 260; } },
    };

    // The reference gets the complete record at once. A positioner that got the spoiled one first
    // must end up with the same zone.
    MicPositioner expected;
    expected.mfScale = 1.0f;
    expected.setCabinet (levelCabinet());

    for (const auto& c : cases)
    {
        MicPositioner positioner;
        positioner.mfScale = 1.0f;
        auto first = levelCabinet();
        c.before (first);
        positioner.setCabinet (first);
        positioner.setCabinet (levelCabinet());

        const auto& zone = positioner.getZone();
        EXPECT_TRUE (zone.valid) << c.what;
        EXPECT_EQ (zone.yTop, expected.getZone().yTop) << c.what;
        EXPECT_EQ (zone.yBot, expected.getZone().yBot) << c.what;
        EXPECT_EQ (zone.extension, expected.getZone().extension) << c.what;
    }

    // A new picture of the same cabinet reaches the screen through the positioner's buffer.
    PositionerOnPanel shown;
    auto& panel = shown.panel;
    auto& positioner = shown.positioner;
    positioner.setCabinet (levelCabinet());
    // At 0.2 the picture is 20 wide, from x 346 to 366, so this pixel lies inside it.
    EXPECT_EQ (kestrin::test::paintToImage (panel).getPixelAt (350, 240), juce::Colours::red); // cabinet at (346, 230)

    auto repainted = levelCabinet();
    // Only the picture differs here; a comparison of name and geometry alone would leave the old
    // red on screen.
    repainted.pictureF = kestrin::test::makeSolidPicture (100, 400, juce::Colours::yellow);
    positioner.setCabinet (repainted);
    EXPECT_EQ (kestrin::test::paintToImage (panel).getPixelAt (350, 240), juce::Colours::yellow);
}

// Distance is the depth below yTop divided by the zone height. Centre is the way left of x0
// divided by the span at that depth, which widens from 54 at the top to 286 at the bottom. Targets
// outside the zone are clamped, depth first: { 0, 332 } has depth 44, so distance 0.5 and span
// 170, and 356 to the left is cut to centre 1.
TEST (MicPositioner, DraggingInsideAndBeyondTheZoneReportsNormalisedValues)
{
    // Zone at scale 1: x0 356, yTop 288, yBot 376, H 88, spans 54 .. 286.
    struct Case { juce::Point<int> to; float distance, center; };
    const std::vector<Case> cases {
        { { 300, 350 }, 62.0f / 88.0f, 56.0f / 217.0f }, // span at dy 62: r(232 x 62 / 88 + 54) = 217
        { { 356, 288 }, 0.0f, 0.0f },
        { { 2000, -2000 }, 0.0f, 0.0f },
        { { -2000, 2000 }, 1.0f, 1.0f },
        { { -2000, -2000 }, 0.0f, 1.0f },
        { { 2000, 2000 }, 1.0f, 0.0f },
        { { 0, 332 }, 0.5f, 1.0f },
    };

    for (const auto& c : cases)
    {
        PositionerWindow w;
        w.positioner->setCabinet (levelCabinet());
        w.positioner->mfDistance = 0.5f;
        w.positioner->mfCenter = 0.5f;
        w.positioner->updateMicPosition();
        // Depth 44 gives y = 332 and span 54 + 116 = 170, so half of it puts x at 356 - 85 = 271.
        const auto mic = w.positioner->getMicPosition();
        ASSERT_EQ (mic, juce::Point<int> (271, 332));

        // Starts exactly on the microphone, so no grab offset enters the result.
        w.drag (mic, c.to);
        EXPECT_EQ (w.dragging, 1);
        EXPECT_EQ (w.positioner->miDragging, 0);
        // The midpoint and the end of the drag each report.
        EXPECT_GE (w.recorder.calls, 2);
        // Compared without a tolerance, which is why the table gives quotients and not rounded
        // decimals.
        EXPECT_EQ (w.recorder.distance, c.distance) << c.to.toString();
        EXPECT_EQ (w.recorder.center, c.center) << c.to.toString();
        EXPECT_EQ (w.positioner->mfDistance, c.distance);
    }
}

TEST (MicPositioner, OnlyALeftPressOnTheMicrophoneDrags)
{
    PositionerWindow w (1.0f);
    w.positioner->setCabinet (levelCabinet());
    w.positioner->updateMicPosition(); // d = c = 0: mic at (356, 288), hit square centred on (336, 258), half side 200
    // The square reaches from 336 - 200 = 136 and 258 - 200 = 58 to 536 and 458, edges included;
    // the two points after this one are a single pixel outside.
    EXPECT_TRUE (w.positioner->hitsMicrophone ({ 136, 58 }));
    EXPECT_FALSE (w.positioner->hitsMicrophone ({ 135, 58 }));
    EXPECT_FALSE (w.positioner->hitsMicrophone ({ 336, 459 }));

    w.send ({ 136, 58 }, {});
    EXPECT_EQ (w.positioner->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    w.send ({ 135, 58 }, {});
    EXPECT_EQ (w.positioner->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // Starts on the microphone, so the button is the only reason to refuse the drag.
    w.drag (w.positioner->getMicPosition(), { 10, 10 }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (w.dragging, 0);
    EXPECT_EQ (w.recorder.calls, 0);

    w.positioner->mfScale = 0.25f; // half side r(50)
    // Needed because writing the scale does not move the zone or the microphone.
    w.positioner->updateLayout();
    const auto mic = w.positioner->getMicPosition();
    // A press 80 to the left would hit the square of half side 200 used at scale 1, but misses the
    // one of 50.
    w.drag (mic + juce::Point<int> (-80, 0), { 10, 10 });
    EXPECT_EQ (w.dragging, 0);
    EXPECT_EQ (w.recorder.calls, 0);
}

TEST (MicPositioner, WithoutAZoneTheDragIsRefused)
{
    // Has everything but a picture height, unlike the empty record tested beside it.
    auto flat = levelCabinet();
    flat.height = 0;
    const std::vector<CabInfo> cabinets { CabInfo {}, flat };

    for (const auto& cabinet : cabinets)
    {
        PositionerWindow w;
        w.positioner->setCabinet (cabinet);
        EXPECT_FALSE (w.positioner->getZone().valid);

        w.drag ({ 300, 330 }, { 100, 380 });
        // Pressing right on the reported microphone position must not start a drag either, so the
        // refusal does not come from a missed hit.
        w.drag (w.positioner->getMicPosition(), { 100, 380 });
        EXPECT_EQ (w.dragging, 0);
        EXPECT_EQ (w.recorder.calls, 0);
        // A division by the height of an absent zone could leave NaN here, which would then spread
        // to later positions.
        EXPECT_FALSE (std::isnan (w.positioner->mfDistance));
        EXPECT_FALSE (std::isnan (w.positioner->mfCenter));
    }
}

TEST (MicPositioner, PaintsTheRoomAndACabinetWithoutPictureHeightAtItsOwnSize)
{
    MicPositioner positioner;
    positioner.setBounds (0, 0, 524, 408);
    positioner.setRoomImage (kestrin::test::makeSolidPicture (524, 405, juce::Colours::green));
    EXPECT_TRUE (kestrin::test::isBlank (kestrin::test::paintToImage (positioner))); // scale 0

    positioner.mfScale = 1.0f;
    auto cabinet = levelCabinet();
    // Without a picture height no ratio to centimetres can be formed, and the cabinet scale is
    // expected to be 1.
    cabinet.height = 0;
    cabinet.offsetY = 0;
    cabinet.pictureF = kestrin::test::makeSolidPicture (100, 50, juce::Colours::red);
    positioner.setCabinet (cabinet);
    EXPECT_EQ (positioner.getCabinetScale(), 1.0f);

    const auto painted = kestrin::test::paintToImage (positioner);
    EXPECT_EQ (painted.getPixelAt (20, 20), juce::Colours::green);
    // The 100 x 50 picture covers x 306 to 405 and y 290 to 339. This pixel and the next lie one
    // inside opposite corners; the last lies past both far edges and shows the room.
    EXPECT_EQ (painted.getPixelAt (307, 291), juce::Colours::red);  // at (356 - 50, 290)
    EXPECT_EQ (painted.getPixelAt (404, 338), juce::Colours::red);
    EXPECT_EQ (painted.getPixelAt (407, 341), juce::Colours::green);
}

TEST (MicPositioner, TurningTheCabinetRedrawsItsFaceWithOrWithoutAMicrophone)
{
    // -10000 stands for no microphone. The cabinet has to be redrawn in that state too, with or
    // without a zone.
    struct Case { const char* what; int height; int micType; juce::Point<int> inCabinet; };
    const std::vector<Case> cases {
        { "no zone, no microphone", 0, -10000, { 310, 300 } }, // own size at (306, 290)
        { "zone, no microphone yet", 400, -10000, { 350, 240 } },
        { "zone and microphone", 400, 0, { 350, 240 } },
    };

    for (const auto& c : cases)
    {
        PositionerOnPanel shown;
        auto& panel = shown.panel;
        auto& positioner = shown.positioner;

        auto cabinet = levelCabinet();
        cabinet.height = c.height;
        positioner.setCabinet (cabinet);
        positioner.setMicType (c.micType);
        // Painting the front first fills the buffer, so a turn that failed to refresh it would
        // still show red below.
        EXPECT_EQ (kestrin::test::paintToImage (panel).getPixelAt (c.inCabinet.x, c.inCabinet.y), juce::Colours::red) << c.what;

        positioner.miFrontBack = 1;
        // Setting the face is not enough; this call applies it.
        positioner.updateLayout();
        EXPECT_EQ (kestrin::test::paintToImage (panel).getPixelAt (c.inCabinet.x, c.inCabinet.y), juce::Colours::blue) << c.what;
    }
}

TEST (MicPositioner, AListenerThatDeletesThePositionerEndsTheCallbacks)
{
    struct Deleter : MicPositioner::Listener
    {
        // Destroys the positioner while it is still calling its listeners.
        void micPositionChanged (MicPositioner*) override { owner.reset(); }
        std::unique_ptr<MicPositioner>& owner;
        explicit Deleter (std::unique_ptr<MicPositioner>& o) : owner (o) {}
    };

    PositionerWindow w;
    Deleter deleter (w.positioner);
    w.positioner->addListener (&deleter); // registered last, called first
    // A null listener must not disturb the calls either.
    w.positioner->addListener (nullptr);
    w.positioner->setCabinet (levelCabinet());
    w.positioner->updateMicPosition();

    // The positioner goes during this drag, and the remaining events reach the bare window. The
    // recorder, next in turn, must not be called with a dead pointer.
    w.drag (w.positioner->getMicPosition(), { 300, 350 });
    EXPECT_EQ (w.positioner, nullptr);
    EXPECT_EQ (w.recorder.calls, 0);
}

TEST (MicPositioner, OnlyTheSecondMicrophoneTypeTurnsWithTheCentre)
{
    struct Case { int type; bool turns; };
    const std::vector<Case> cases { { 0, false }, { 1, true }, { 2, false }, { 3, false } };

    for (const auto& c : cases)
    {
        MicPositioner positioner;
        positioner.mfScale = 1.0f;
        // Half distance makes the stand scale exactly 1, so its expected size needs no rounding.
        positioner.mfDistance = 0.5f;
        positioner.mfCenter = 1.0f;
        positioner.setCabinet (levelCabinet());
        positioner.setMicType (c.type);

        // The head's top edge runs along x unless it is turned; 50 degrees at c = 1.
        const auto& t = positioner.getHeadTransform();
        // 50 degrees in radians: 50 x pi / 180 = 0.87266463.
        const auto expected = c.turns ? 0.87266463f : 0.0f;
        EXPECT_NEAR (std::atan2 (t.mat10, t.mat00), expected, 1.0e-5f) << c.type;

        // sz = 2 (0.4 + 0.2 d) s = 1.0 at d = 0.5: the 129 x 109 stand is drawn at its own size,
        // r((50 d + 100) s) = 125 left of the microphone.
        EXPECT_EQ (positioner.getStandBounds(),
                   juce::Rectangle<int> (positioner.getMicPosition().x - 125, 230 + 24, 129, 109)) << c.type;
    }
}

TEST (MicPositioner, TheMicrophoneTableGivesEveryTypeItsPictures)
{
    for (int type = 0; type < 4; ++type)
    {
        EXPECT_EQ (MicPositionerPictures::getMicPicture (type, true).getBounds(), juce::Rectangle<int> (128, 128)) << type;
        // With false, the first three types have a 60 wide picture, while type 3 keeps the full
        // 128.
        EXPECT_EQ (MicPositionerPictures::getMicPicture (type, false).getWidth(), type == 3 ? 128 : 60) << type;
    }
    // Types outside 0 to 3 give an invalid image, both just past the end and at the value for no
    // microphone.
    EXPECT_FALSE (MicPositionerPictures::getMicPicture (4, false).isValid());
    EXPECT_FALSE (MicPositionerPictures::getMicPicture (-10000, false).isValid());
    EXPECT_EQ (MicPositionerPictures::getStand().getBounds(), juce::Rectangle<int> (129, 109));
    EXPECT_EQ (MicPositionerPictures::getZoneOverlay().getBounds(), juce::Rectangle<int> (524, 405));
}
