#pragma once

#include "library/CabInfo.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The room picture with the selected cabinet at its real height and a
    microphone on a stand that the user drags inside a trapezoid zone in front
    of the speaker. Distance (0 at the speaker, 1 farthest) and centre offset
    (0 on the axis, 1 at the zone's edge) are normalised. Reference canvas 524 x 408. */
class MicPositioner : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void micPositionChanged (MicPositioner*) = 0;
    };

    /** The zone in panel pixels; valid only while a cabinet with a picture height is set. */
    struct Zone
    {
        bool valid = false;
        int x0 = 0, yTop = 0, yBot = 0, height = 0, spanTop = 0, spanBot = 0;
        float extension = 0.0f;

        /** The zone's width at dy pixels below its top. */
        int spanAt (int dy) const;
    };

    MicPositioner();
    ~MicPositioner() override;

    void addListener (Listener*);

    void setCabinet (CabInfo);
    void setRoomImage (juce::Image);
    void setMicType (int type);

    void updateLayout();
    void updateMicPosition();

    const Zone& getZone() const noexcept { return zone; }
    juce::Point<int> getMicPosition() const noexcept { return { micX, micY }; }
    juce::Rectangle<int> getStandBounds() const noexcept { return standBounds; }
    const juce::AffineTransform& getHeadTransform() const noexcept { return headTransform; }
    /** Reference pixels per picture pixel of the cabinet picture. */
    float getCabinetScale() const noexcept;
    bool hitsMicrophone (juce::Point<int>) const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    float mfScale = 0.0f;
    float mfDistance = 0.0f;
    float mfCenter = 0.0f;
    int miFrontBack = 0;
    int miDragging = 0;

private:
    bool cabinetDrawable() const noexcept;
    void updateDrawingGeometry();
    void paintCabinet (juce::Graphics&) const;
    void paintStand (juce::Graphics&) const;

    juce::ListenerList<Listener> listeners;
    CabInfo cabinet;
    int miMicType = -10000;
    juce::Image roomImage, zoneOverlay, headImage, standImage;
    Zone zone;
    int micX = 0, micY = 0;
    juce::Rectangle<int> standBounds;
    juce::AffineTransform headTransform;
    int dragOffsetX = 0, dragOffsetY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MicPositioner)
};
