// room_animations: the living details of room tiles near the camera: floating books, braziers,
// candles and altar fires, mana pools and motes, rune plates, furnaces and sparks, bed embers.
#include "scene/room_animations.h"

#include <cmath>

#include "scene/immediate_shapes.h"
#include "scene/picking.h"

namespace bm {

namespace {

// Draws small moving details on the room tiles in a window around the camera. draw_room_animations
// drops tiles that are not shown or out of view, fills an AnimTile for each one left and hands it
// to the routine for the tile's kind. Nothing is remembered between frames: motion is computed
// from the time, the tile's phase and, in some rooms, its hash. Parity, modulo and hash tests thin
// the details out, and the caller's marks decide which libraries and forges look busy and which
// beds glow.
struct AnimTile {
    Vec3 m;
    float g = 0.0f;  // the tile's phase
    // Filled in for Library, Torture, Temple and Forge tiles; it stays 0 for the others, whose
    // routines don't read it.
    uint32_t h = 0;
    float t = 0.0f;
    // dx and dz are offsets from the tile's centre, but y is an absolute height: m.y is not added.
    Vec3 at(float dx, float y, float dz) const { return {m.x + dx, y, m.z + dz}; }
};

// Two sines of different speed keep the flicker from looking like a plain pulse. The factor stays
// within 0.7 and 1.3, so it can scale a radius without reaching 0.
float candle_flicker(float a, float t) { return 1.0f + 0.2f * std::sin(11.0f * t + a) + 0.1f * std::sin(3.0f * a + 23.0f * t); }

void candle(Gfx& gfx, Vec3 p, float f) {
    draw_sphere_3d(gfx, p, 0.035f * f, Tint4{1.0f, 0.85f, 0.4f, 1.0f});
    draw_sphere_3d(gfx, {p.x, p.y + 0.03f, p.z}, 0.06f * f, Tint4{1.0f, 0.5f, 0.1f, 0.35f});
}

void library_books(Gfx& gfx, const AnimTile& a, bool active) {
    static constexpr Tint4 colours[3] = {{0.9f, 0.3f, 0.3f, 1.0f}, {0.3f, 0.5f, 0.95f, 1.0f}, {0.4f, 0.85f, 0.4f, 1.0f}};
    // Without work nearby a single book hovers over the tile's centre, as radius 0 cancels the
    // angle. With it, three books circle 2.1 radians apart, close to a third of a turn.
    const float r = active ? 0.32f : 0.0f;
    const int count = active ? 3 : 1;
    for (int i = 0; i < count; ++i) {
        const float fi = static_cast<float>(i);
        const float ang = 2.1f * fi + 0.9f * a.t + a.g;
        const Vec3 p = a.at(r * std::cos(ang), 0.85f + 0.1f * fi + 0.06f * std::sin(1.7f * a.t + fi), r * std::sin(ang));
        draw_box_3d(gfx, p, {0.14f, 0.04f, 0.1f}, colours[i]);
        if (active) draw_sphere_3d(gfx, p, 0.09f, Tint4{0.7f, 0.6f, 1.0f, 0.2f});
    }
}

void torture_brazier(Gfx& gfx, const AnimTile& a) {
    for (int k = 0; k < 4; ++k) {
        // Steps of 1.6 radians are close to a quarter turn, so the four flames ring the centre.
        // The angle is also the phase of the flicker, which puts each flame on its own beat.
        const float ang = a.g + 1.6f * static_cast<float>(k);
        const float f = 0.7f + 0.3f * std::sin(7.0f * a.t + ang);
        draw_sphere_3d(gfx, a.at(0.1f * std::cos(ang), 0.55f + 0.03f * f, 0.1f * std::sin(ang)), 0.06f * f,
                       Tint4{1.0f, 0.35f + 0.2f * f, 0.05f, 0.95f});
    }
    draw_sphere_3d(gfx, a.at(0, 0.62f, 0), 0.16f, Tint4{1.0f, 0.4f, 0.1f, 0.25f});
}

void temple_lights(Gfx& gfx, const AnimTile& a, int32_t x, int32_t y) {
    // The middle tile of each 3 x 3 block, counted from the map's origin and not from the room's
    // corner: columns and rows 1, 4, 7 and so on.
    if (x % 3 == 1 && y % 3 == 1) {
        candle(gfx, a.at(-0.32f, 0.68f, -0.18f), candle_flicker(a.g - 0.32f, a.t));
        candle(gfx, a.at(0.32f, 0.68f, -0.18f), candle_flicker(a.g + 0.32f, a.t));
        const float f = 1.0f + 0.15f * std::sin(a.g + 5.0f * a.t);
        draw_sphere_3d(gfx, a.at(0, 0.62f, 0.15f), 0.1f * f, Tint4{1.0f, 0.45f, 0.1f, 0.9f});
        draw_sphere_3d(gfx, a.at(0, 0.66f, 0.15f), 0.2f * f, Tint4{1.0f, 0.3f, 0.05f, 0.2f});
    } else if (((x + y) & 1) == 0 && a.h % 3 == 0) {
        // The remainders 0 to 4 give offsets from -0.2 to 0.2, so 3 gives 0.1. Taking x and z from
        // different bits of the hash keeps the candles off a diagonal line.
        const float ox = static_cast<float>((a.h >> 4) % 5) * 0.1f - 0.2f;
        const float oz = static_cast<float>((a.h >> 8) % 5) * 0.1f - 0.2f;
        candle(gfx, a.at(ox, 0.52f, oz), candle_flicker(a.g, a.t));
    }
}

void altar_lights(Gfx& gfx, const AnimTile& a) {
    const float left = candle_flicker(a.g - 0.7f, a.t);
    const float right = candle_flicker(a.g + 0.7f, a.t);
    // These offsets pass the tile's own half width of 0.5, so the candles stand on neighbouring
    // tiles; the caller draws them for one tile in each 3 x 3 block.
    candle(gfx, a.at(-0.7f, 0.38f, -0.5f), left);
    candle(gfx, a.at(0.7f, 0.38f, -0.5f), right);
    candle(gfx, a.at(0.7f, 0.38f, 0.5f), right);
    candle(gfx, a.at(-0.7f, 0.38f, 0.5f), left);
    draw_box_3d(gfx, a.at(0, 0.5f, 0), {0.8f, 0.02f, 0.1f},
                Tint4{1.0f, 0.1f, 0.15f, 0.4f + 0.5f * (0.5f + 0.5f * std::sin(a.g + 1.5f * a.t))});
}

void guard_fire(Gfx& gfx, const AnimTile& a) {
    const float f = 0.8f + 0.2f * std::sin(a.g + 8.0f * a.t);
    draw_sphere_3d(gfx, a.at(0, 0.55f, 0), 0.11f * f, Tint4{1.0f, 0.55f, 0.1f, 0.95f});
    draw_sphere_3d(gfx, a.at(0, 0.6f, 0), 0.25f * f, Tint4{1.0f, 0.35f, 0.05f, 0.2f});
}

void mana_spring(Gfx& gfx, const AnimTile& a) {
    const float f = 0.8f + 0.2f * std::sin(a.g + 2.0f * a.t);
    draw_box_3d(gfx, a.at(0, 0.1f, 0), {0.66f, 0.04f, 0.66f}, Tint4{0.3f, 0.8f, 1.0f, 0.85f * f});
    for (int k = 0; k < 5; ++k) {
        // u is a mote's progress from 0 to 1, staggered by 0.2 so that the five rise in turn. The
        // radius shrinks to 0 at the top, which hides the jump back down. At u = 0.25 a mote is at
        // height 0.45 with radius 0.045.
        const float u = std::fmod(0.5f * a.t + 0.2f * static_cast<float>(k), 1.0f);
        const float ang = a.g + 1.26f * static_cast<float>(k);
        draw_sphere_3d(gfx, a.at(0.2f * std::cos(ang), 0.15f + 1.2f * u, 0.2f * std::sin(ang)), 0.06f * (1.0f - u),
                       Tint4{0.5f, 0.9f, 1.0f, 0.9f});
    }
    draw_sphere_3d(gfx, a.at(0, 0.4f, 0), 0.3f * f, Tint4{0.3f, 0.7f, 1.0f, 0.15f});
}

void rune_plate(Gfx& gfx, const AnimTile& a) {
    // f stays within 0.2 and 1, so the plate dims but doesn't go out.
    const float f = 0.6f + 0.4f * std::sin(a.g + 2.5f * a.t);
    draw_box_3d(gfx, a.at(0, 0.39f, 0), {0.14f, 0.02f, 0.14f}, Tint4{0.35f, 0.8f, 1.0f, f});
    draw_sphere_3d(gfx, a.at(0, 0.45f, 0), 0.2f, Tint4{0.3f, 0.7f, 1.0f, 0.15f * f});
}

void forge_fire(Gfx& gfx, const AnimTile& a, int32_t x, int32_t y, bool active) {
    const bool odd = ((x + y) & 1) != 0;
    // Fires stand on odd tiles and sparks fly on even ones, so a tile shows one or the other at
    // most; the hash leaves about a quarter of the odd tiles with a fire.
    if ((a.h & 3u) == 1 && odd) {
        const float f = 0.7f + 0.3f * std::sin(a.g + 9.0f * a.t);
        draw_box_3d(gfx, a.at(0, 0.2f, 0.31f), {0.28f, 0.2f * f, 0.02f}, Tint4{1.0f, 0.5f, 0.1f, 0.95f});
        draw_sphere_3d(gfx, a.at(0, 0.25f, 0.35f), 0.22f * f, Tint4{1.0f, 0.35f, 0.05f, 0.25f});
    }
    if (odd || !active) return;
    for (int k = 0; k < 5; ++k) {
        const float v = 2.2f * a.t + 0.21f * static_cast<float>(k) + 0.1f * a.g;
        const float u = v - std::trunc(v);
        const float ang = a.g + 1.3f * static_cast<float>(k);
        // The height follows a thrown arc: 0.4 at the start, about 0.44 at its peak near u = 0.22
        // and -0.1 at u = 1, by which time alpha has faded to 0.
        draw_box_3d(gfx, a.at(0.5f * u * std::cos(ang), 0.4f + 0.4f * u - 0.9f * u * u, 0.5f * u * std::sin(ang)),
                    {0.03f, 0.03f, 0.03f}, Tint4{1.0f, 0.75f, 0.3f, 1.0f - u});
    }
}

// Embers at a finished bed of `kind`: `count` of them on a ring of `radius`.
void bed_embers(Gfx& gfx, const AnimTile& a, const TileMarks& marks, uint32_t b, UnitKind kind) {
    const auto found = marks.beds.find(b);
    // A bed that is not in the marks, or is of another kind, shows nothing. Progress is compared
    // with exactly 1, so a value that merely comes close to it gives no embers.
    if (found == marks.beds.end() || found->second.kind != kind || found->second.progress != 1.0f) return;
    const bool wyrm = kind == UnitKind::Wyrm;
    const int count = wyrm ? 5 : 3;
    // Count times step is about a full turn in both cases, 5 * 1.3 = 6.5 and 3 * 2.1 = 6.3, which
    // spreads the embers evenly round the ring.
    const float step = wyrm ? 1.3f : 2.1f;
    const float speed = wyrm ? 3.0f : 4.0f;
    const float radius = wyrm ? 0.2f : 0.22f;
    const float size = wyrm ? 0.06f : 0.05f;
    const Tint4 colour = wyrm ? Tint4{1.0f, 0.5f, 0.1f, 0.9f} : Tint4{1.0f, 0.45f, 0.1f, 0.9f};
    for (int i = 0; i < count; ++i) {
        const float ang = a.g + step * static_cast<float>(i);
        const float e = 0.6f + 0.4f * std::sin(speed * a.t + ang);
        draw_sphere_3d(gfx, a.at(radius * std::cos(ang), 0.06f, radius * std::sin(ang)), size * e, colour);
    }
}

}  // namespace

void draw_room_animations(Gfx& gfx, const Game& game, const Cam& cam, const TileMarks& marks, float time,
                          const Mat4* view) {
    const Map& map = game.map;
    // A tile list shorter than w x h stops the whole pass, because map.t[i] is read below without
    // a check of its own.
    if (map.w == 0 || map.t.size() < map.w * map.h) return;
    const TileWindow win = tile_window(cam, map.w, map.h, 2);
    for (int32_t y = win.y0; y <= win.y1; ++y) {
        for (int32_t x = win.x0; x <= win.x1; ++x) {
            const TileIndex i = static_cast<uint64_t>(y) * map.w + static_cast<uint64_t>(x);
            // Without the sight test the lights would give away rooms that the player has not
            // explored.
            if (!tile_shown(map, i) || !room_tile_in_view(view, x, y)) continue;
            const Tile& tile = map.t[i];
            AnimTile a;
            a.m = {static_cast<float>(x) + 0.5f, 0.0f, static_cast<float>(y) + 0.5f};
            // Neighbours differ by 13 or 7 radians, which is about 0.43 or 0.72 past whole turns,
            // so adjacent tiles run slightly out of step.
            a.g = static_cast<float>(13 * x + 7 * y);
            a.t = time;
            switch (tile.k) {
                case TileKind::Library:
                    a.h = room_tile_hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                    if ((y & 1) == 1 && a.h % 3 == 0) library_books(gfx, a, near_marked(marks.work_tiles, i, map.w));
                    break;
                case TileKind::Torture:
                    a.h = room_tile_hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                    if (((x + y) & 1) == 1 && a.h % 3 == 2) torture_brazier(gfx, a);
                    break;
                case TileKind::Temple:
                    a.h = room_tile_hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                    temple_lights(gfx, a, x, y);
                    break;
                case TileKind::Altar:
                    if (x % 3 == 1 && y % 3 == 1) altar_lights(gfx, a);
                    break;
                case TileKind::GuardPost:
                    if ((x & 1) == 0 && (y & 1) == 0) guard_fire(gfx, a);
                    break;
                case TileKind::ManaSpring: mana_spring(gfx, a); break;
                case TileKind::RuneChest: rune_plate(gfx, a); break;
                case TileKind::Forge:
                    a.h = room_tile_hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
                    // forge_fire uses `active` on even tiles alone, so testing parity first spares
                    // the odd ones the near_marked lookup.
                    forge_fire(gfx, a, x, y, ((x + y) & 1) == 0 && near_marked(marks.work_tiles, i, map.w));
                    break;
                case TileKind::Lair:
                    if (tile.b != 0) bed_embers(gfx, a, marks, tile.b, UnitKind::Priestess);
                    break;
                case TileKind::Aerie:
                    if (tile.b != 0) bed_embers(gfx, a, marks, tile.b, UnitKind::Wyrm);
                    break;
                default: break;
            }
        }
    }
}

}  // namespace bm
