#pragma once

#include "gui/KestPopupMenu.h"
#include "gui/KestrinLookAndFeelHolder.h"
#include "support/ComponentSearch.h"
#include "support/MessagePump.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kestrin::test
{
/** A real top-level window on the X server holding the components under test, with the
    plug-in's look-and-feel as the default while it lives. */
class TestWindow
{
public:
    explicit TestWindow (int width = 600, int height = 400)
    {
        content.setName ("Test Window");
        content.setOpaque (true);
        content.setSize (width, height);
        content.addToDesktop (0);
        content.setVisible (true);
        dispatchMessagesUntil ([this] { return content.isShowing(); });
        dispatchPendingMessages();
    }

    ~TestWindow()
    {
        content.deleteAllChildren();
        content.removeFromDesktop();
    }

    template <typename ComponentType>
    ComponentType& add (std::unique_ptr<ComponentType> component)
    {
        auto* raw = component.release();
        content.addAndMakeVisible (raw);
        return *raw;
    }

    juce::ComponentPeer& peer() { return *content.getPeer(); }

    /** The component of that name anywhere in the window. */
    juce::Component* find (const juce::String& name) { return findComponentNamed (content, name); }

    KestrinLookAndFeelHolder lookAndFeel;

    struct Content : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    } content;
};

/** Mouse input through the window's peer, as the X server's events arrive: positions are in
    the window, each call moves the event clock on so that clicks never merge by accident. */
class MouseDriver
{
public:
    explicit MouseDriver (TestWindow& w) : window (w) {}

    void move (juce::Point<int> p, juce::ModifierKeys keys = {}) { send (p, keys); }

    /** The pointer moves there first, as the X server reports it, then the button goes down. */
    void down (juce::Point<int> p, juce::ModifierKeys keys = {})
    {
        send (p, keys.withoutMouseButtons());
        send (p, keys.withFlags (juce::ModifierKeys::leftButtonModifier));
    }

    void up (juce::Point<int> p, juce::ModifierKeys keys = {}) { send (p, keys.withoutMouseButtons()); }

    void click (juce::Point<int> p, juce::ModifierKeys keys = {})
    {
        down (p, keys);
        up (p, keys);
        time += 1000;
    }

    /** Two presses close together in time and place. */
    void doubleClick (juce::Point<int> p)
    {
        down (p);
        up (p);
        down (p);
        up (p);
        time += 1000;
    }

    void wheel (juce::Point<int> p, float deltaX, float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaX = deltaX;
        details.deltaY = deltaY;
        window.peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), nextTime(),
                                        details);
        dispatchPendingMessages();
    }

    /** A position inside a component, in window coordinates. */
    juce::Point<int> at (juce::Component& c, juce::Point<int> local) const
    {
        return window.content.getLocalPoint (&c, local);
    }

    juce::Point<int> centreOf (juce::Component& c) const { return at (c, c.getLocalBounds().getCentre()); }

private:
    juce::int64 nextTime() { return time += 20; }

    void send (juce::Point<int> p, juce::ModifierKeys mods)
    {
        juce::ModifierKeys::currentModifiers = mods;
        window.peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), mods,
                                        juce::MouseInputSource::defaultPressure,
                                        juce::MouseInputSource::defaultOrientation, nextTime());
        dispatchPendingMessages();
    }

    TestWindow& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

/** The colour at the centre of what the component draws. */
inline juce::Colour centreColour (juce::Component& c)
{
    const auto snapshot = c.createComponentSnapshot (c.getLocalBounds(), false);
    return snapshot.getPixelAt (snapshot.getWidth() / 2, snapshot.getHeight() / 2);
}

inline juce::Image solidImage (juce::Colour colour, int width = 40, int height = 30)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    return image;
}

/** The texts of the menu's items, separators left out. */
inline juce::StringArray itemTexts (const KestPopupMenu& menu)
{
    juce::StringArray texts;

    for (int i = 0; i < menu.getNumItems(); ++i)
        if (! menu.getItem (i)->isSeparator)
            texts.add (menu.getItem (i)->text);

    return texts;
}
}
