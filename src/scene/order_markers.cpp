// order_markers: every mark drawn afresh each frame; orders show on unexplored tiles too.
#include "scene/order_markers.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/numeric.h"
#include "model/thread_state.h"
#include "scene/chunk_mesh.h"

namespace bm {

namespace {

// Draws the rally flag, guard shields, attack swords and debug command markers directly each
// frame, keeping no mesh between frames. draw_order_markers is the entry: it draws the marks for
// orders first and goes on to the command markers only when they are switched on. Order marks are
// given as tile indices, which tile_place splits into a whole column and row; each drawing routine
// then adds its own offset within the tile. Command markers carry their own position. The time
// argument drives sway, bobbing and glint, while the fading of command markers follows the game
// tick.
struct TileCentre {
    float col = 0.0f;
    float row = 0.0f;
};

// Splits a row-major index by the current map width: at width 64, index 130 gives column 2, row 2.
// A width of 0 would divide by zero, so it returns false, leaves out untouched and the caller
// draws nothing. The row is not checked against the map height.
bool tile_place(TileIndex i, TileCentre& out) {
    const uint64_t w = map_size().w;
    if (w == 0) return false;
    out.col = static_cast<float>(i % w);
    out.row = static_cast<float>(i / w);
    return true;
}

Tint4 bytes_tint(uint8_t r, uint8_t g, uint8_t b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}

MeshVertex pennant_vertex(Vec3 p, Color c) { return {p, {0.0f, 0.0f}, {c.r, c.g, c.b, c.a}, {0.0f, 1.0f, 0.0f, 0.0f}}; }

// One triangle in a mesh that lives for this call only, with a flat colour and an upward normal at
// each corner.
void draw_pennant(Gfx& gfx, Vec3 a, Vec3 b, Vec3 c, Color colour) {
    MeshData mesh;
    mesh.vertices = {pennant_vertex(a, colour), pennant_vertex(b, colour), pennant_vertex(c, colour)};
    mesh.indices = {0, 1, 2};
    gfx.draw_mesh(mesh);
}

void draw_rally_flag(Gfx& gfx, TileIndex tile, float t) {
    TileCentre at;
    if (!tile_place(tile, at)) return;
    const float x = at.col + 0.4f;
    const float z = at.row + 0.5f;
    draw_box_3d(gfx, {x, 0.7f, z}, {0.05f, 1.4f, 0.05f}, bytes_tint(200, 200, 200));
    // The edge at the pole spans heights 1.0 to 1.38, just under the pole's top, and stays still.
    // Only the tip moves, between 1.14 and 1.30.
    draw_pennant(gfx, {x, 1.38f, z}, {x + 0.6f, 1.22f + 0.08f * std::sin(6.0f * t), z + 0.1f}, {x, 1.0f, z},
                 {210, 40, 40, 255});
}

// Offsets from the shield's centre, running from one top corner along the top edge, down to the
// point at (0, -0.3) and back up the other side.
constexpr std::array<Vec2, 7> shield_outline = {
    {{-0.26f, 0.24f}, {0.26f, 0.24f}, {0.26f, 0.02f}, {0.18f, -0.16f}, {0.0f, -0.3f}, {-0.18f, -0.16f}, {-0.26f, 0.02f}}};
// The outline scaled by 0.8 and raised by 0.01, which leaves a gold rim: 0.26 becomes 0.208, and
// the point goes from -0.3 to -0.23. Change the two tables together.
constexpr std::array<Vec2, 7> shield_field = {{{-0.208f, 0.202f},
                                               {0.208f, 0.202f},
                                               {0.208f, 0.026f},
                                               {0.144f, -0.118f},
                                               {0.0f, -0.23f},
                                               {-0.144f, -0.118f},
                                               {-0.208f, 0.026f}}};
// The foot at -0.2 is 0.03 wide to each side, where the field still reaches about 0.039, so the
// cross stays inside the blue.
constexpr std::array<Vec2, 4> cross_upright = {{{-0.03f, 0.18f}, {0.03f, 0.18f}, {0.03f, -0.2f}, {-0.03f, -0.2f}}};
constexpr std::array<Vec2, 4> cross_bar = {{{-0.16f, 0.06f}, {0.16f, 0.06f}, {0.16f, 0.0f}, {-0.16f, 0.0f}}};

void draw_guard_mark(Gfx& gfx, TileIndex tile, float t) {
    TileCentre at;
    if (!tile_place(tile, at)) return;
    const float x = at.col + 0.5f;
    const float z = at.row + 0.5f;
    draw_box_3d(gfx, {x, 0.45f, z}, {0.05f, 0.9f, 0.05f}, bytes_tint(120, 90, 60));
    // Bobs between 0.92 and 0.98. The tile index shifts the phase, so marks on neighbouring tiles
    // do not move in step.
    const float h = 0.95f + 0.03f * std::sin(static_cast<float>(tile) + 2.0f * t);
    const uint32_t gold = pack_colour(230, 190, 70, 255);
    const uint32_t blue = pack_colour(50, 80, 170, 255);
    // Two sets of four layers facing opposite ways, so the shield shows from both sides.
    const Vec3 axes[2] = {{0.7071f, 0.0f, -0.7071f}, {-0.7071f, 0.0f, 0.7071f}};
    for (int side = 0; side < 2; ++side) {
        // Added to both x and z, 0.007071 moves the second set by 0.01 along the diagonal.
        const float base = side == 0 ? 0.0f : 0.007071f;
        const Vec3 axis = axes[side];
        auto layer = [&](float d, std::span<const Vec2> points, uint32_t colour) {
            draw_ground_polygon(gfx, {x + base + d, h, z + base + d}, axis, points, points.size(), colour);
        };
        layer(0.0f, shield_outline, gold);
        // Each step of 0.0028284 on x and z is 0.004 along the diagonal, which keeps the gold, the
        // blue and the cross out of one another's plane.
        layer(0.0028284f, shield_field, blue);
        layer(0.0056568f, cross_upright, gold);
        // Shares the upright's offset; both are the same opaque gold, so it does not matter which
        // one shows where they cross.
        layer(0.0056568f, cross_bar, gold);
    }
}

void draw_attack_mark(Gfx& gfx, TileIndex tile, float t) {
    TileCentre at;
    if (!tile_place(tile, at)) return;
    const float x = at.col + 0.5f;
    const float z = at.row + 0.5f;
    // Swings between -40 and 40, so the blade runs from (160, 160, 175) to (240, 240, 255), with
    // the phase again taken from the tile.
    const int32_t n = to_i32(40.0f * std::sin(static_cast<float>(tile) + 3.0f * t));
    const Color blade = sword_blade_colour(n);
    // The boxes stack upwards into a sword standing on its blade: the blade up to 0.8, then the
    // crossguard, the red grip and the gold pommel.
    draw_box_3d(gfx, {x, 0.4f, z}, {0.07f, 0.8f, 0.02f}, bytes_tint(blade.r, blade.g, blade.b));
    draw_box_3d(gfx, {x, 0.82f, z}, {0.34f, 0.05f, 0.06f}, bytes_tint(150, 120, 50));
    draw_box_3d(gfx, {x, 0.98f, z}, {0.05f, 0.26f, 0.05f}, bytes_tint(170, 30, 30));
    draw_box_3d(gfx, {x, 1.13f, z}, {0.08f, 0.06f, 0.08f}, bytes_tint(230, 190, 70));
}

void draw_command_marker(Gfx& gfx, const DebugMarker& m, uint64_t now, float t) {
    const float a = marker_alpha(m, now);
    // An expired marker has alpha 0 and is skipped before anything is drawn.
    if (!(a > 0.0f)) return;
    Tint4 pole = marker_side_colour(m.side);
    pole.a = a;
    draw_box_3d(gfx, {m.x - 0.04f, 0.65f, m.y}, {0.035f, 1.3f, 0.035f}, pole);
    Color flag = marker_code_colour(m.code);
    // The pole takes the fade as a float and the flag as a byte; both come from the same a, so
    // they fade together.
    flag.a = colour_byte(std::min(a, 1.0f));
    draw_pennant(gfx, {m.x - 0.04f, 1.28f, m.y}, {m.x + 0.44f, 1.14f + 0.07f * std::sin(6.0f * t), m.y + 0.08f},
                 {m.x - 0.04f, 0.92f, m.y}, flag);
}

}  // namespace

float marker_alpha(const DebugMarker& marker, uint64_t now) {
    // The comparison comes first because the unsigned difference would wrap to a huge value once
    // now has passed expires.
    const uint64_t ticks_left = marker.expires > now ? marker.expires - now : 0;
    const double seconds = static_cast<double>(ticks_left) * 0.02;
    if (!(seconds > 0.0)) return 0.0f;
    // Tested after the expiry check, so a pinned marker stays fully opaque but still vanishes when
    // its time is up.
    if (marker.pinned != 0) return 1.0f;
    // At 0.02 seconds a tick, 100 ticks or more give full alpha and 50 ticks give 0.5. Below 18
    // ticks it holds at 0.18, so the marker stays faintly visible until it expires.
    return std::max(std::min(0.5f * static_cast<float>(seconds), 1.0f), 0.18f);
}

// Sides above 4 share one pale grey. The alpha here is a placeholder that draw_command_marker
// replaces with the fade.
Tint4 marker_side_colour(uint8_t side) {
    switch (side) {
        case 0: return {1.0f, 0.85f, 0.45f, 1.0f};
        case 1: return {0.85f, 0.55f, 0.25f, 1.0f};
        case 2: return {0.35f, 0.95f, 0.4f, 1.0f};
        case 3: return {0.4f, 0.6f, 1.0f, 1.0f};
        case 4: return {0.85f, 0.75f, 0.3f, 1.0f};
        default: return {0.82f, 0.84f, 0.88f, 1.0f};
    }
}

Color marker_code_colour(uint8_t code) {
    static constexpr std::array<Color, 18> table = {{{114, 242, 140, 255},
                                                     {89, 216, 255, 255},
                                                     {242, 198, 56, 255},
                                                     {178, 122, 61, 255},
                                                     {198, 214, 234, 255},
                                                     {188, 107, 242, 255},
                                                     {255, 147, 45, 255},
                                                     {107, 224, 249, 255},
                                                     {249, 239, 89, 255},
                                                     {122, 244, 168, 255},
                                                     {242, 91, 61, 255},
                                                     {224, 45, 45, 255},
                                                     {183, 193, 209, 255},
                                                     {183, 193, 209, 255},
                                                     {255, 117, 61, 255},
                                                     {239, 45, 51, 255},
                                                     {249, 209, 56, 255},
                                                     {147, 163, 198, 255}}};
    // Codes from 18 up fall through to the same red as entry 11, so an unknown code still gets a
    // visible flag.
    if (code < table.size()) return table[code];
    return {224, 45, 45, 255};
}

Color sword_blade_colour(int32_t n) {
    // Clamped as int before the narrowing, since a sum above 255 would wrap to a dark value. Blue
    // runs 15 higher than red and green for a cold tint until it saturates at n = 40.
    const uint8_t a = static_cast<uint8_t>(std::clamp(n + 200, 0, 255));
    const uint8_t b = static_cast<uint8_t>(std::clamp(n + 215, 0, 255));
    return {a, a, b, 255};
}

void draw_order_markers(Gfx& gfx, const Game& game, float time) {
    if (game.flag) draw_rally_flag(gfx, *game.flag, time);
    for (TileIndex i : game.guard_marks) draw_guard_mark(gfx, i, time);
    for (TileIndex i : game.attack_marks) draw_attack_mark(gfx, i, time);
    // Hides the command markers only; the flag and the guard and attack marks above are drawn
    // regardless.
    if (!game.show_markers) return;
    // Expired entries remain in the list, since game is read-only here; they simply draw nothing.
    for (const DebugMarker& m : game.debug_markers) draw_command_marker(gfx, m, game.tick, time);
}

}  // namespace bm
