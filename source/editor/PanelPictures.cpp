/*
 * Maps panel states and indices to images embedded in the binary. The two macros turn a resource's
 * stem into its data and size, the indexed functions list such entries in tables, and pick()
 * clamps the index and hands the chosen entry to getEmbeddedImage(). The remaining functions ask
 * for one fixed picture or choose between two by a bool. The order of a table is its contract with
 * the callers, since the index carries the whole meaning.
 */
#include "editor/PanelPictures.h"

#include "gui/EmbeddedImages.h"

#include "BinaryData.h"

#include <array>

namespace
{
// The stem is pasted into two symbol names: KESTRIN_PANEL_JPG (room_0) gives room_0_jpg and
// room_0_jpgSize. It must be written literally, as an index variable cannot be pasted in; hence
// the tables spelled out below.
#define KESTRIN_PANEL_PNG(stem) EmbeddedImage { KestrinBinary::stem##_png, KestrinBinary::stem##_pngSize }
#define KESTRIN_PANEL_JPG(stem) EmbeddedImage { KestrinBinary::stem##_jpg, KestrinBinary::stem##_jpgSize }

// The limit follows the table's length N: with 8 pictures, index -1 gives entry 0 and index 12
// gives entry 7. N must be at least 1, or the upper limit would fall to -1.
template <size_t N>
juce::Image pick (const std::array<EmbeddedImage, N>& pictures, int index)
{
    return getEmbeddedImage (pictures[(size_t) juce::jlimit (0, (int) N - 1, index)]);
}
}

namespace PanelPictures
{
juce::Image powerAmpModel (int model)
{
    // Built at the first call and kept for later ones. The position in the list is the model
    // number, so a new model goes at the end.
    static const std::array<EmbeddedImage, 8> pictures { KESTRIN_PANEL_PNG (panel_poweramp_model_0), KESTRIN_PANEL_PNG (panel_poweramp_model_1),
                                                         KESTRIN_PANEL_PNG (panel_poweramp_model_2), KESTRIN_PANEL_PNG (panel_poweramp_model_3),
                                                         KESTRIN_PANEL_PNG (panel_poweramp_model_4), KESTRIN_PANEL_PNG (panel_poweramp_model_5),
                                                         KESTRIN_PANEL_PNG (panel_poweramp_model_6), KESTRIN_PANEL_PNG (panel_poweramp_model_7) };
    return pick (pictures, model);
}

juce::Image room (int room)
{
    // Room 9 would clamp to room_8, not to the user's room, which has its own function below.
    static const std::array<EmbeddedImage, 9> pictures { KESTRIN_PANEL_JPG (room_0), KESTRIN_PANEL_JPG (room_1), KESTRIN_PANEL_JPG (room_2),
                                                         KESTRIN_PANEL_JPG (room_3), KESTRIN_PANEL_JPG (room_4), KESTRIN_PANEL_JPG (room_5),
                                                         KESTRIN_PANEL_JPG (room_6), KESTRIN_PANEL_JPG (room_7), KESTRIN_PANEL_JPG (room_8) };
    return pick (pictures, room);
}

juce::Image userRoom() { return getEmbeddedImage (KESTRIN_PANEL_JPG (panel_room_user)); }
juce::Image userImpulse() { return getEmbeddedImage (KESTRIN_PANEL_PNG (panel_user_impulse)); }
juce::Image lever (bool leverA) { return leverA ? getEmbeddedImage (KESTRIN_PANEL_PNG (panel_lever_a)) : getEmbeddedImage (KESTRIN_PANEL_PNG (panel_lever_b)); }
juce::Image arrow (bool right) { return right ? getEmbeddedImage (KESTRIN_PANEL_PNG (panel_arrow_right)) : getEmbeddedImage (KESTRIN_PANEL_PNG (panel_arrow_left)); }
juce::Image header() { return getEmbeddedImage (KESTRIN_PANEL_PNG (panel_header)); }
juce::Image detailsBackground() { return getEmbeddedImage (KESTRIN_PANEL_JPG (panel_details_background)); }
juce::Image infoBack() { return getEmbeddedImage (KESTRIN_PANEL_PNG (panel_info_back)); }
juce::Image filterSeparator() { return getEmbeddedImage (KESTRIN_PANEL_PNG (panel_filter_separator)); }
juce::Image magnifier() { return getEmbeddedImage (KESTRIN_PANEL_PNG (panel_magnifier)); }
juce::Image cross() { return getEmbeddedImage (KESTRIN_PANEL_PNG (panel_cross)); }
juce::Image eqExpanded() { return getEmbeddedImage (KESTRIN_PANEL_PNG (panel_eq_expanded)); }
juce::Image waitStrip() { return getEmbeddedImage (KESTRIN_PANEL_PNG (wait_strip)); }

juce::Image eqBackground (int mode)
{
    static const std::array<EmbeddedImage, 3> pictures { KESTRIN_PANEL_PNG (panel_eq_guitar), KESTRIN_PANEL_PNG (panel_eq_bass),
                                                         KESTRIN_PANEL_PNG (panel_eq_parametric) };
    return pick (pictures, mode);
}

juce::Image switchPosition (int position)
{
    // The resource names count from 1 and the positions from 0: position 0 shows
    // eq_switch_position1.
    static const std::array<EmbeddedImage, 3> pictures { KESTRIN_PANEL_PNG (eq_switch_position1), KESTRIN_PANEL_PNG (eq_switch_position2),
                                                         KESTRIN_PANEL_PNG (eq_switch_position3) };
    return pick (pictures, position);
}

juce::Image onOff (int index)
{
    // The index is the on state plus 2 while pressed, so on and pressed is 1 + 2 = 3. The three
    // tables after this one keep the same order.
    static const std::array<EmbeddedImage, 4> pictures { KESTRIN_PANEL_PNG (panel_onoff_off), KESTRIN_PANEL_PNG (panel_onoff_on),
                                                         KESTRIN_PANEL_PNG (panel_onoff_off_down), KESTRIN_PANEL_PNG (panel_onoff_on_down) };
    return pick (pictures, index);
}

juce::Image eqOnOff (int index)
{
    static const std::array<EmbeddedImage, 4> pictures { KESTRIN_PANEL_PNG (panel_eq_onoff_off), KESTRIN_PANEL_PNG (panel_eq_onoff_on),
                                                         KESTRIN_PANEL_PNG (panel_eq_onoff_off_down), KESTRIN_PANEL_PNG (panel_eq_onoff_on_down) };
    return pick (pictures, index);
}

juce::Image eqExpand (int index)
{
    static const std::array<EmbeddedImage, 4> pictures { KESTRIN_PANEL_PNG (panel_eq_expand_off), KESTRIN_PANEL_PNG (panel_eq_expand_on),
                                                         KESTRIN_PANEL_PNG (panel_eq_expand_off_down), KESTRIN_PANEL_PNG (panel_eq_expand_on_down) };
    return pick (pictures, index);
}

juce::Image fxOnOff (int index)
{
    static const std::array<EmbeddedImage, 4> pictures { KESTRIN_PANEL_PNG (fx_onoff_off), KESTRIN_PANEL_PNG (fx_onoff_on),
                                                         KESTRIN_PANEL_PNG (fx_onoff_off_down), KESTRIN_PANEL_PNG (fx_onoff_on_down) };
    return pick (pictures, index);
}

juce::Image info (int index)
{
    // There is no on state here, so the index is the mouse state alone.
    static const std::array<EmbeddedImage, 3> pictures { KESTRIN_PANEL_PNG (panel_info), KESTRIN_PANEL_PNG (panel_info_over),
                                                         KESTRIN_PANEL_PNG (panel_info_down) };
    return pick (pictures, index);
}

juce::Image favourite (int index)
{
    // Three mouse states per favourite state: the index is 3 for a favourite plus 0, 1 or 2, so a
    // pressed favourite is 3 + 2 = 5.
    static const std::array<EmbeddedImage, 6> pictures { KESTRIN_PANEL_PNG (panel_fav_off), KESTRIN_PANEL_PNG (panel_fav_off_over),
                                                         KESTRIN_PANEL_PNG (panel_fav_off_down), KESTRIN_PANEL_PNG (panel_fav_on),
                                                         KESTRIN_PANEL_PNG (panel_fav_on_over), KESTRIN_PANEL_PNG (panel_fav_on_down) };
    return pick (pictures, index);
}
}
