// The nine rooms behind the microphone positioner: each a box of walls, floor and
// ceiling ray-cast from a camera at head height, with its own materials and lights.
#include "art/ArtKit.h"
#include "art/ArtRegistry.h"

#include <array>
#include <cmath>
#include <vector>

namespace kestrin::art
{
namespace
{
// Chooses the pattern that shade() computes. A value added here without its own case there comes
// out as the flat surface colour with a bump of 1.
enum class Material
{
    plaster, woodPanels, foam, brick, concrete, planks, carpet, flagstones, stoneBlocks, curtain, darkGrid
};

// The colour serves twice: shade() varies it into a pattern, and sample() uses it unpatterned to
// tint the daylight that spills from openings.
struct Surface
{
    Material material;
    juce::Colour colour;
};

struct Light
{
    // x is measured from the middle of the room, so negative values lie to the left. The camera
    // stands at x = 0, z = 0.
    float x, y, z;          // metres; y up from the floor, z away from the camera
    juce::Colour colour;
    float power;
};

/** A lit opening in a wall (a window, a stained-glass light): u0..u1, v0..v1 on the wall, in metres. */
struct Opening
{
    // Uses the same numbers as Hit::surface for the three walls; sample() tests no opening against
    // the floor or ceiling.
    int wall;               // 0 back, 1 left, 2 right
    // u is x on the back wall and z on both side walls; v is the height above the floor.
    float u0, v0, u1, v1;
    juce::Colour colour;
    // Selects an arched top with coloured panes; otherwise the opening is a rectangle with a cross
    // of mullions.
    bool stained;
};

// The functions below fill this by position, so reordering or inserting a field means changing all
// nine of them. There is no front wall, as rays start at z = 0 and go forward.
struct Room
{
    float width, height, depth, cameraHeight;
    Surface back, sides, floor, ceiling;
    // Light added equally to the three channels, before the corner darkening in lightAt().
    float ambient;
    std::vector<Light> lights;
    std::vector<Opening> openings;
    uint32_t seed;
};

// The registrations at the end repeat these two numbers as literals, so change both together.
constexpr int roomWidth = 524, roomHeight = 405;
// A pixel that lies 300 from the centre looks 45 degrees off axis. The horizon is above the middle
// row, 202, so the picture has more room for floor than for ceiling.
constexpr float centreX = 262.0f, horizonY = 170.0f, focal = 300.0f;

// Channels may go above 1 while light is summed; renderRoom() brings them back into range at the
// end.
struct Rgb
{
    float r = 0, g = 0, b = 0;
    Rgb operator+ (Rgb o) const { return { r + o.r, g + o.g, b + o.b }; }
    Rgb operator* (float k) const { return { r * k, g * k, b * k }; }
    Rgb operator* (Rgb o) const { return { r * o.r, g * o.g, b * o.b }; }
};

Rgb toRgb (juce::Colour c)
{
    return { c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue() };
}

// Starts a new generator from the cell numbers, so the value depends on the cell and seed and not
// on the order of pixels. That is what gives a whole brick or board one tone.
float hash (int a, int b, uint32_t seed)
{
    Noise n (seed ^ (uint32_t) (a * 73856093) ^ (uint32_t) (b * 19349663));
    return n.uniform();
}

float mortar (float u, float v, float cellW, float cellH, bool offsetRows, float joint, int& cellX, int& cellY)
{
    // floor, not a plain cast, because u can be negative: a cast would merge the cells on both
    // sides of zero.
    cellY = (int) std::floor (v / cellH);
    const auto shifted = u + (offsetRows && (cellY & 1) ? cellW * 0.5f : 0.0f);
    cellX = (int) std::floor (shifted / cellW);
    const auto fu = shifted - (float) cellX * cellW, fv = v - (float) cellY * cellH;
    const auto edge = juce::jmin (fu, cellW - fu, fv, cellH - fv);
    return juce::jlimit (0.0f, 1.0f, edge / joint);
}

/** The material's colour at (u, v) metres on its surface, with a bump factor for the light. */
Rgb shade (const Surface& s, float u, float v, uint32_t seed, float& bump)
{
    auto base = toRgb (s.colour);
    const auto grain = fractalNoise (u * 6.0f, v * 6.0f, 3, seed);
    // Kept apart from the returned colour so that the caller can scale the light with it; cases
    // without relief leave it at 1.
    bump = 1.0f;
    int cx = 0, cy = 0;

    switch (s.material)
    {
        case Material::plaster:
            return base * (0.92f + 0.12f * grain);
        case Material::woodPanels:
        {
            const auto board = 0.14f;
            const auto k = (int) std::floor (u / board);
            const auto fu = u / board - (float) k;
            // Noise runs twenty times faster across the board than along it, which draws it out
            // into fibres. Adding k to the seed stops the fibres from carrying on into the next
            // board.
            const auto fibre = fractalNoise (u * 40.0f, v * 2.0f, 3, seed + (uint32_t) k);
            // The first 6 % of a board, about 8 mm, is the dark groove.
            bump = fu < 0.06f ? 0.45f : 1.0f;
            return base * (0.78f + 0.3f * hash (k, 0, seed) + 0.25f * (fibre - 0.5f));
        }
        case Material::foam:
        {
            const auto tile = 0.48f;
            const auto tu = (int) std::floor (u / tile), tv = (int) std::floor (v / tile);
            // Ridges turn by a quarter from tile to tile like a chequerboard. A tile of 0.48 holds
            // exactly four ridges of 0.12, so they end in the same phase at its edges.
            const auto vertical = ((tu + tv) & 1) == 0;
            const auto phase = (vertical ? u : v) / 0.12f;
            const auto ridge = 0.5f + 0.5f * std::sin (phase * juce::MathConstants<float>::twoPi);
            bump = 0.35f + 0.8f * ridge;
            return base * (0.9f + 0.2f * grain);
        }
        case Material::brick:
        {
            const auto m = mortar (u, v, 0.23f, 0.075f, true, 0.008f, cx, cy);
            const auto brick = base * (0.75f + 0.45f * hash (cx, cy, seed) + 0.2f * (grain - 0.5f));
            bump = 0.6f + 0.4f * m;
            // Fades from grey joint to brick: at m = 0.25 the colour is three quarters grey and
            // one quarter brick.
            return m < 1.0f ? Rgb { 0.55f, 0.52f, 0.48f } * (1.0f - m) + brick * m : brick;
        }
        case Material::concrete:
            return base * (0.8f + 0.35f * fractalNoise (u * 2.0f, v * 2.0f, 5, seed) + 0.05f * hash ((int) (u * 200), (int) (v * 200), seed));
        case Material::planks:
        {
            const auto plank = 0.16f;
            const auto k = (int) std::floor (u / plank);
            // Slides each plank by its own amount so the end joints, 1.8 m apart, don't line up
            // across the floor.
            const auto along = v + hash (k, 1, seed) * 3.0f;
            // along must not be negative, since fmod keeps the sign and a negative remainder would
            // count as seam. On a floor v is the depth z, which is above zero.
            const auto seam = std::fmod (along, 1.8f) < 0.01f || u / plank - (float) k < 0.05f;
            const auto fibre = fractalNoise (u * 30.0f, along * 1.5f, 4, seed + 7);
            bump = seam ? 0.5f : 1.0f;
            return base * (0.75f + 0.35f * hash (k, 2, seed) + 0.35f * (fibre - 0.5f));
        }
        case Material::carpet:
            return base * (0.85f + 0.2f * fractalNoise (u * 60.0f, v * 60.0f, 2, seed) + 0.1f * grain);
        case Material::flagstones:
        {
            const auto m = mortar (u, v, 0.6f, 0.45f, true, 0.02f, cx, cy);
            bump = 0.5f + 0.5f * m;
            // The joint darkens the colour here and the light through bump, so on its centre line
            // the two multiply to 0.6 * 0.5 = 0.3.
            return base * (0.7f + 0.4f * hash (cx, cy, seed) + 0.3f * (grain - 0.5f)) * (0.6f + 0.4f * m);
        }
        case Material::stoneBlocks:
        {
            const auto m = mortar (u, v, 0.7f, 0.35f, true, 0.025f, cx, cy);
            bump = 0.55f + 0.45f * m;
            return base * (0.7f + 0.35f * hash (cx, cy, seed) + 0.4f * (fractalNoise (u * 3.0f, v * 3.0f, 4, seed) - 0.5f))
                   * (0.55f + 0.45f * m);
        }
        case Material::curtain:
        {
            // The inner sine bends the phase, so the folds vary between about 0.21 and 0.43 m in
            // width instead of repeating evenly.
            const auto fold = 0.5f + 0.5f * std::sin (u * 22.0f + 1.5f * std::sin (u * 5.0f));
            bump = 0.5f + 0.6f * fold;
            return base * (0.9f + 0.1f * grain);
        }
        case Material::darkGrid:
        {
            // abs is needed because fmod of a negative number is negative and would turn the whole
            // left half into line.
            const auto fu = std::fmod (std::abs (u), 0.5f), fv = std::fmod (std::abs (v), 0.5f);
            const auto line = fu < 0.012f || fv < 0.012f;
            return line ? base * 2.2f : base * (0.9f + 0.15f * grain);
        }
    }

    return base;
}

struct Hit
{
    // Also the index into the normals in lightAt(), so the two orders must agree.
    int surface;            // 0 back, 1 left, 2 right, 3 floor, 4 ceiling
    float x, y, z;
};

// The direction is (dx, dy, 1), so t is also the depth z. The back wall is the starting answer and
// a nearer surface replaces it, so a ray always ends on something. At px = 502 on the horizon dx
// is 0.8; in a room 3.9 wide the right wall is met at 1.95 / 0.8 = 2.44, before a back wall at
// 2.95.
Hit castRay (const Room& room, float px, float py)
{
    // dy is negated because pixel rows count downwards while y counts up.
    const auto dx = (px - centreX) / focal, dy = -(py - horizonY) / focal;
    float best = room.depth;
    Hit hit { 0, dx * room.depth, room.cameraHeight + dy * room.depth, room.depth };

    const auto consider = [&] (float t, int surface)
    {
        if (t > 0.0f && t < best)
        {
            best = t;
            hit = { surface, dx * t, room.cameraHeight + dy * t, t };
        }
    };

    // The sign tests pick the one wall the ray can meet and also keep a zero from being divided
    // by.
    if (dx < 0.0f) consider (-room.width / 2.0f / dx, 1);
    if (dx > 0.0f) consider (room.width / 2.0f / dx, 2);
    if (dy < 0.0f) consider (-room.cameraHeight / dy, 3);
    if (dy > 0.0f) consider ((room.height - room.cameraHeight) / dy, 4);
    return hit;
}

// Adds ambient and the lamps, then darkens near corners. Nothing blocks a lamp, so there are no
// cast shadows.
Rgb lightAt (const Room& room, const Hit& h)
{
    // Normals point into the room, in the order of Hit::surface.
    static constexpr std::array<std::array<float, 3>, 5> normals { { { 0, 0, -1 }, { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 } } };
    const auto& n = normals[(size_t) h.surface];
    Rgb sum { room.ambient, room.ambient, room.ambient };

    for (const auto& l : room.lights)
    {
        const auto lx = l.x - h.x, ly = l.y - h.y, lz = l.z - h.z;
        const auto d2 = lx * lx + ly * ly + lz * lz;
        const auto d = std::sqrt (d2);
        const auto lambert = juce::jmax (0.0f, (lx * n[0] + ly * n[1] + lz * n[2]) / d);
        // The 1 in the divisor keeps the light finite close to a lamp. Head on at 2 m, a power of
        // 2.2 gives 2.2 / 5 = 0.44.
        sum = sum + toRgb (l.colour) * (l.power * lambert / (1.0f + d2));
    }

    // Corners and edges gather less light.
    const auto edge = [] (float distance) { return 0.55f + 0.45f * juce::jlimit (0.0f, 1.0f, distance / 0.6f); };
    // A surface is at distance zero from itself and would be darkened all over, so its own factor
    // is 1.
    const auto own = [&h, &edge] (int surface, float distance) { return h.surface == surface ? 1.0f : edge (distance); };
    // The sign of x picks the nearer side wall. The factors multiply: where back wall, side wall
    // and floor meet, 0.55 * 0.55 leaves about 0.3.
    const auto ao = own (h.x < 0.0f ? 1 : 2, room.width / 2.0f - std::abs (h.x)) * own (3, h.y) * own (4, room.height - h.y)
                    * own (0, room.depth - h.z);
    return sum * ao;
}

// Colours one ray. An opening is looked for first and returns its own glow; otherwise the material
// is lit and daylight is added.
Rgb sample (const Room& room, float px, float py)
{
    const auto h = castRay (room, px, py);
    const Surface* surface = &room.back;
    float u = h.x, v = h.y;

    switch (h.surface)
    {
        case 1: surface = &room.sides; u = h.z; break;
        // u runs backwards on the right wall, so patterns receive negative values there.
        case 2: surface = &room.sides; u = -h.z; break;
        // With u as x, boards on the floor run away from the camera.
        case 3: surface = &room.floor; u = h.x; v = h.z; break;
        case 4: surface = &room.ceiling; u = h.x; v = h.z; break;
        default: break;
    }

    for (const auto& o : room.openings)
    {
        const auto onWall = (o.wall == 0 && h.surface == 0) || (o.wall == 1 && h.surface == 1) || (o.wall == 2 && h.surface == 2);
        // Taken from the hit and not from u, whose sign is flipped on the right wall.
        const auto ou = o.wall == 0 ? h.x : h.z;

        // A stained opening ends in a half circle as wide as itself. For u from -0.9 to 0.9 and a
        // top of 5.3, the radius is 0.9 and the arch starts at 4.4.
        const auto halfWidth = (o.u1 - o.u0) / 2.0f, archBase = o.v1 - halfWidth;
        const auto du = ou - (o.u0 + halfWidth), dv = v - archBase;
        const auto inArch = ! o.stained || v < archBase || du * du + dv * dv < halfWidth * halfWidth;

        if (onWall && inArch && ou > o.u0 && ou < o.u1 && v > o.v0 && v < o.v1)
        {
            const auto frame = juce::jmin (ou - o.u0, o.u1 - ou, v - o.v0, o.v1 - v);
            const auto mullionU = std::abs (ou - (o.u0 + o.u1) / 2.0f), mullionV = std::abs (v - (o.v0 + o.v1) / 2.0f);
            if (frame < 0.04f || (! o.stained && (mullionU < 0.02f || mullionV < 0.02f)))
                return Rgb { 0.08f, 0.07f, 0.06f };

            auto glow = toRgb (o.colour);
            if (o.stained)
            {
                int cx = 0, cy = 0;
                // Mixing u and v by 0.7 turns the grid about 45 degrees, which makes diamond
                // panes. mortar() falls to 0 between them and so draws the lead black.
                const auto lead = mortar (0.7f * (ou + v) + 20.0f, 0.7f * (v - ou) + 20.0f, 0.3f, 0.3f, false, 0.02f, cx, cy);
                const std::array<Rgb, 4> glass { { { 0.9f, 0.2f, 0.15f }, { 0.2f, 0.35f, 0.95f }, { 0.95f, 0.75f, 0.2f }, { 0.2f, 0.75f, 0.35f } } };
                // 3.99 instead of 4 keeps the index at 3 even if hash() gives exactly 1. The
                // opening's own colour isn't used for the glass, just for the spill below.
                glow = glass[(size_t) (hash (cx, cy, room.seed) * 3.99f)] * (1.4f * lead);
            }
            else
            {
                // Brightest at the sill, a quarter darker at the top.
                glow = glow * (1.0f - 0.25f * (v - o.v0) / (o.v1 - o.v0));
            }
            return glow;
        }
    }

    float bump = 1.0f;
    // The seed differs per surface so that the two side walls don't show the same boards or
    // bricks. This call also sets bump, so it has to come before the next line.
    const auto material = shade (*surface, u, v, room.seed + (uint32_t) h.surface * 31u, bump);
    auto colour = material * lightAt (room, h) * bump;

    // Daylight from the openings spills onto the floor and walls nearby.
    for (const auto& o : room.openings)
    {
        // Treats the opening as a point at its centre. Its size and the direction the surface
        // faces play no part: at 1 m the factor is 0.9 / 2.5 = 0.36 for a large or small window.
        const auto ox = o.wall == 0 ? (o.u0 + o.u1) / 2.0f : (o.wall == 1 ? -room.width / 2.0f : room.width / 2.0f);
        const auto oz = o.wall == 0 ? room.depth : (o.u0 + o.u1) / 2.0f;
        const auto oy = (o.v0 + o.v1) / 2.0f;
        const auto d2 = (ox - h.x) * (ox - h.x) + (oy - h.y) * (oy - h.y) + (oz - h.z) * (oz - h.z);
        colour = colour + toRgb (o.colour) * toRgb (surface->colour) * (0.9f / (1.0f + 1.5f * d2));
    }

    return colour;
}

juce::Image renderRoom (const Room& room)
{
    auto image = makeOpaqueImage (roomWidth, roomHeight, juce::Colours::black);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < roomHeight; ++y)
        for (int x = 0; x < roomWidth; ++x)
        {
            Rgb sum;
            // Four rays per pixel, at a quarter and three quarters of it in both directions,
            // smooth the edges. Their sum is averaged before the tone curve.
            for (int sy = 0; sy < 2; ++sy)
                for (int sx = 0; sx < 2; ++sx)
                    sum = sum + sample (room, (float) x + 0.25f + 0.5f * (float) sx, (float) y + 0.25f + 0.5f * (float) sy);

            // Filmic roll-off and a vignette like a lens.
            const auto nx = ((float) x - centreX) / centreX, ny = ((float) y - roomHeight / 2.0f) / (roomHeight / 2.0f);
            const auto vignette = 1.0f - 0.35f * (nx * nx + ny * ny) * 0.5f;
            // The 1.1 lets bright values reach full white: in the centre a channel clips from
            // about 1.09 upwards, while 0.44 becomes 0.68. At the corners the vignette lowers the
            // result to 0.65.
            const auto tone = [vignette] (float c) { return juce::jlimit (0.0f, 1.0f, (1.0f - std::exp (-c * 2.2f)) * 1.1f * vignette); };
            const auto s = sum * 0.25f;
            pixels.setPixelColour (x, y, juce::Colour::fromFloatRGBA (tone (s.r), tone (s.g), tone (s.b), 1.0f));
        }

    addGrain (image, image.getBounds(), 0.02f, room.seed);
    return image;
}

// These stand above the registrations because objects at file scope are built in order; the
// colours are then ready before a registration exists.
const juce::Colour warm { 0xffffc890 }, tungsten { 0xffffb070 }, cool { 0xffc8dcff }, candle { 0xffff9a40 };

// The third lamp hangs just in front of the camera and lifts the back wall, which faces it.
Room studioA()
{
    return { 3.9f, 2.8f, 2.95f, 1.2f,
             { Material::woodPanels, juce::Colour (0xff8a5a32) }, { Material::woodPanels, juce::Colour (0xff7a4e2c) },
             { Material::planks, juce::Colour (0xff9a6a3e) }, { Material::plaster, juce::Colour (0xff6a6058) },
             0.12f, { { -1.0f, 2.6f, 1.8f, warm, 2.2f }, { 1.2f, 2.6f, 2.2f, warm, 2.0f }, { 0.0f, 1.6f, 0.3f, warm, 0.8f } }, {}, 101 };
}

Room studioB()
{
    return { 3.9f, 2.7f, 2.95f, 1.2f,
             { Material::foam, juce::Colour (0xff3c4a5c) }, { Material::foam, juce::Colour (0xff34404e) },
             { Material::carpet, juce::Colour (0xff4a4a50) }, { Material::plaster, juce::Colour (0xff30343a) },
             0.14f, { { -0.8f, 2.5f, 2.0f, cool, 2.0f }, { 1.0f, 2.5f, 1.5f, cool, 1.8f }, { 0.0f, 1.5f, 0.2f, warm, 0.6f } }, {}, 202 };
}

// A single lamp 0.2 m under the ceiling: the spot above it gets 3.2 / 1.04, the floor below it
// just 3.2 / 5.4, and little ambient fills the rest.
Room basement()
{
    return { 3.6f, 2.3f, 2.95f, 1.2f,
             { Material::concrete, juce::Colour (0xff8a8680) }, { Material::brick, juce::Colour (0xff7a5a48) },
             { Material::concrete, juce::Colour (0xff6a6662) }, { Material::concrete, juce::Colour (0xff5a5650) },
             0.06f, { { 0.3f, 2.1f, 1.7f, tungsten, 3.2f } }, {}, 303 };
}

Room loft()
{
    return { 4.4f, 3.4f, 3.3f, 1.25f,
             { Material::brick, juce::Colour (0xff9a5a40) }, { Material::brick, juce::Colour (0xff8a5240) },
             { Material::planks, juce::Colour (0xff7a5a3a) }, { Material::plaster, juce::Colour (0xff8a8680) },
             0.14f, { { 0.8f, 3.2f, 2.0f, warm, 1.4f } },
             { { 1, 2.5f, 0.9f, 3.1f, 2.9f, juce::Colour (0xffe0ecff), false }, { 0, 1.0f, 1.0f, 1.9f, 2.9f, juce::Colour (0xffe0ecff), false } }, 404 };
}

// Larger rooms need stronger lamps because of the distance: 4 m below one of these the floor
// receives 4 / 17 = 0.24.
Room hallA()
{
    return { 7.0f, 4.2f, 5.8f, 1.3f,
             { Material::woodPanels, juce::Colour (0xffa06a3a) }, { Material::woodPanels, juce::Colour (0xff8a5a32) },
             { Material::planks, juce::Colour (0xffb07a48) }, { Material::plaster, juce::Colour (0xffa09888) },
             0.14f, { { -2.0f, 4.0f, 3.0f, warm, 4.0f }, { 2.0f, 4.0f, 3.0f, warm, 4.0f }, { 0.0f, 4.0f, 5.0f, warm, 4.0f } }, {}, 505 };
}

Room hallB()
{
    return { 7.5f, 4.6f, 6.2f, 1.3f,
             { Material::curtain, juce::Colour (0xff7a1418) }, { Material::woodPanels, juce::Colour (0xff5a3a24) },
             { Material::planks, juce::Colour (0xff6a4a30) }, { Material::plaster, juce::Colour (0xff3a302a) },
             0.08f, { { 0.0f, 4.3f, 4.4f, warm, 3.4f }, { -2.5f, 3.0f, 1.5f, warm, 1.2f }, { 2.5f, 3.0f, 1.5f, warm, 1.2f } }, {}, 606 };
}

// The lowest ambient of the nine, with two candles 0.3 m from the back wall, so the light pools
// there and drops away quickly.
Room crypt()
{
    return { 4.2f, 3.0f, 3.6f, 1.2f,
             { Material::stoneBlocks, juce::Colour (0xff7a7060) }, { Material::stoneBlocks, juce::Colour (0xff6a6052) },
             { Material::flagstones, juce::Colour (0xff5a544a) }, { Material::stoneBlocks, juce::Colour (0xff4a4438) },
             0.03f, { { -1.4f, 1.1f, 3.3f, candle, 1.6f }, { 1.5f, 1.1f, 3.3f, candle, 1.6f }, { 0.0f, 2.2f, 1.0f, candle, 0.9f } }, {}, 707 };
}

// At the back wall the top of the picture looks at about 1.3 + 7.5 * 0.567 = 5.55 m, so a window
// ending at 5.3 just fits and the ceiling at 9 m stays out of view.
Room cathedral()
{
    return { 8.0f, 9.0f, 7.5f, 1.3f,
             { Material::stoneBlocks, juce::Colour (0xffb0a890) }, { Material::stoneBlocks, juce::Colour (0xffa09880) },
             { Material::flagstones, juce::Colour (0xff8a8272) }, { Material::stoneBlocks, juce::Colour (0xff807868) },
             0.10f, { { 0.0f, 6.0f, 4.0f, cool, 6.0f }, { -3.0f, 2.5f, 2.0f, warm, 2.0f } },
             { { 0, -0.9f, 2.2f, 0.9f, 5.3f, juce::Colour (0xffffffff), true } }, 808 };
}

Room custom()
{
    return { 4.0f, 2.8f, 2.95f, 1.2f,
             { Material::darkGrid, juce::Colour (0xff2a2e34) }, { Material::darkGrid, juce::Colour (0xff262a30) },
             { Material::darkGrid, juce::Colour (0xff303438) }, { Material::plaster, juce::Colour (0xff1e2024) },
             0.10f, { { 0.0f, 2.6f, 1.8f, cool, 2.4f }, { 0.0f, 1.4f, 0.2f, cool, 0.5f } }, {}, 909 };
}

// The lambda puts off building and rendering the room until it is called.
const Registration room0 { { "room_0", 524, 405, 1, "jpg", [] { return renderRoom (studioA()); } } };
const Registration room1 { { "room_1", 524, 405, 1, "jpg", [] { return renderRoom (studioB()); } } };
const Registration room2 { { "room_2", 524, 405, 1, "jpg", [] { return renderRoom (basement()); } } };
const Registration room3 { { "room_3", 524, 405, 1, "jpg", [] { return renderRoom (loft()); } } };
const Registration room4 { { "room_4", 524, 405, 1, "jpg", [] { return renderRoom (hallA()); } } };
const Registration room5 { { "room_5", 524, 405, 1, "jpg", [] { return renderRoom (hallB()); } } };
const Registration room6 { { "room_6", 524, 405, 1, "jpg", [] { return renderRoom (crypt()); } } };
const Registration room7 { { "room_7", 524, 405, 1, "jpg", [] { return renderRoom (cathedral()); } } };
const Registration room8 { { "room_8", 524, 405, 1, "jpg", [] { return renderRoom (custom()); } } };
}
}
