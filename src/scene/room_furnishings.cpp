// room_furnishings: the loose furniture on room tiles near the camera, graves and chained units,
// and the per-frame tile marks it shares with the room animations.
#include "scene/room_furnishings.h"

#include <algorithm>
#include <array>
#include <vector>
#include <cmath>

#include "base/numeric.h"
#include "model/thread_state.h"
#include "scene/creature_beds.h"
#include "scene/immediate_shapes.h"
#include "scene/picking.h"
#include "scene/popin_headstones.h"
#include "scene/treasury_library.h"
#include "scene/workshop_dungeon.h"

namespace bm {

namespace {

// Furnishes the room tiles around the camera, choosing each tile's props from its kind, its place
// and a hash of that place, so the same tile gets the same furniture every frame. The marks
// gathered from the units come first: they say which tiles are worked at, hold a captive or carry
// a bed, and the drawing only looks them up. One entry point draws everything afresh; the other
// sorts tiles into moving ones, drawn each frame, and still ones, handed over with a key and
// rebuilt through a callback. The motion test and the key therefore have to follow every condition
// and input that the furnishing switch uses.
bool works_at_job_tile(const Ent& e) {
    switch (e.job.kind) {
        case JobKind::Train: case JobKind::Study: case JobKind::Pray: case JobKind::Forge:
            // An empty path counts as having arrived, even before the unit is flagged as working.
            return e.working || e.path.empty();
        default: return false;
    }
}

Vec3 centre_of(int32_t x, int32_t y) { return {static_cast<float>(x) + 0.5f, 0.0f, static_cast<float>(y) + 0.5f}; }

// dx and dz are offsets from the tile's middle, while y is a height of its own: m.y is not added.
void box(Gfx& gfx, Vec3 m, float dx, float y, float dz, Vec3 size, Tint4 colour) {
    draw_popin_box(gfx, {m.x + dx, y, m.z + dz}, size, colour);
}

// tile.b holds the owner's unit id + 1, the same number that keys marks.beds. A bed whose owner
// has no mark this frame draws nothing.
void draw_bed_tile(Gfx& gfx, const TileMarks& marks, const Tile& tile, Vec3 m, uint32_t h, float t) {
    const auto found = marks.beds.find(tile.b);
    if (found == marks.beds.end()) return;
    const float p = found->second.progress;
    // Written as a negation so that a NaN progress is turned away along with zero.
    if (!(p > 0.0f)) return;
    if (p >= 1.0f) {
        draw_creature_bed(gfx, found->second.kind, m, h, t);
        return;
    }
    // Grows the bed from the middle of the tile's floor. The scale has to stay alive until the
    // draw below is done, so it must remain a named local.
    const ScopedPopinScale grow(m.x, m.y, m.z, bed_popin_factor(p));
    draw_creature_bed(gfx, found->second.kind, m, h, t);
}

void draw_spring_curb(Gfx& gfx, Vec3 m, float t) {
    const Tint4 stone = tinted(90, 95, 110, t);
    box(gfx, m, 0, 0.08f, -0.38f, {0.8f, 0.16f, 0.1f}, stone);
    box(gfx, m, 0, 0.08f, 0.38f, {0.8f, 0.16f, 0.1f}, stone);
    box(gfx, m, -0.38f, 0.08f, 0, {0.1f, 0.16f, 0.8f}, stone);
    box(gfx, m, 0.38f, 0.08f, 0, {0.1f, 0.16f, 0.8f}, stone);
}

void draw_rune_chest(Gfx& gfx, Vec3 m, float t) {
    box(gfx, m, 0, 0.16f, 0, {0.5f, 0.3f, 0.34f}, tinted(92, 60, 34, t));
    box(gfx, m, 0, 0.34f, 0, {0.52f, 0.08f, 0.36f}, tinted(110, 72, 40, t));
    box(gfx, m, -0.18f, 0.2f, 0, {0.05f, 0.4f, 0.38f}, tinted(176, 112, 56, t));
    box(gfx, m, 0.18f, 0.2f, 0, {0.05f, 0.4f, 0.38f}, tinted(176, 112, 56, t));
    box(gfx, m, 0, 0.22f, 0.18f, {0.08f, 0.1f, 0.03f}, tinted(200, 170, 80, t));
}

void draw_weapon_post(Gfx& gfx, Vec3 m, uint32_t h, float t) {
    // The remainder 0, 1 or 2 becomes -0.2, 0 or 0.2, and other hash bits do the same for z,
    // giving nine places for the post.
    const float ox = static_cast<float>((h >> 4) % 3) * 0.2f - 0.2f;
    const float oz = static_cast<float>((h >> 6) % 3) * 0.2f - 0.2f;
    box(gfx, m, ox, 0.35f, oz, {0.1f, 0.7f, 0.1f}, tinted(110, 76, 44, t));
    box(gfx, m, ox + 0.12f, 0.35f, oz, {0.03f, 0.6f, 0.03f}, tinted(150, 150, 160, t));
}

void draw_guard_brazier(Gfx& gfx, Vec3 m, float t) {
    const Tint4 iron = tinted(60, 60, 66, t);
    box(gfx, m, 0.12f, 0.2f, 0, {0.04f, 0.4f, 0.04f}, iron);
    // The three legs stand on a circle of radius 0.12 at 0, 2.1 and 4.2 radians, worked out
    // beforehand: 0.12 * cos 2.1 is -0.060582.
    box(gfx, m, -0.060582f, 0.2f, 0.103585f, {0.04f, 0.4f, 0.04f}, iron);
    box(gfx, m, -0.058836f, 0.2f, -0.104589f, {0.04f, 0.4f, 0.04f}, iron);
    box(gfx, m, 0, 0.44f, 0, {0.3f, 0.08f, 0.3f}, tinted(70, 66, 70, t));
    box(gfx, m, 0.35f, 0.5f, 0, {0.03f, 1.0f, 0.03f}, tinted(90, 64, 40, t));
    box(gfx, m, 0.45f, 0.82f, 0, {0.2f, 0.28f, 0.02f}, tinted(150, 24, 30, t));
}

void draw_great_altar(Gfx& gfx, Vec3 m, float t) {
    // The base is 1.6 wide and so reaches 0.3 into the tiles on either side. That fits because
    // great altars stand three tiles apart and room_tile_in_view allows a whole tile of overhang.
    box(gfx, m, 0, 0.08f, 0, {1.6f, 0.16f, 1.2f}, tinted(36, 30, 38, t));
    box(gfx, m, 0, 0.32f, 0, {1.0f, 0.32f, 0.6f}, tinted(28, 24, 30, t));
    box(gfx, m, 0, 0.49f, 0, {0.8f, 0.02f, 0.1f}, tinted(90, 10, 20, t));
    const Tint4 wax = tinted(220, 210, 190, t);
    box(gfx, m, -0.7f, 0.25f, -0.5f, {0.06f, 0.18f, 0.06f}, wax);
    box(gfx, m, 0.7f, 0.25f, -0.5f, {0.06f, 0.18f, 0.06f}, wax);
    box(gfx, m, 0.7f, 0.25f, 0.5f, {0.06f, 0.18f, 0.06f}, wax);
    box(gfx, m, -0.7f, 0.25f, 0.5f, {0.06f, 0.18f, 0.06f}, wax);
}

void draw_empty_perch(Gfx& gfx, Vec3 m, uint32_t h, float t) {
    const float ox = static_cast<float>((h >> 4) % 3) * 0.12f - 0.12f;
    box(gfx, m, ox, 0.35f, 0, {0.06f, 0.7f, 0.06f}, tinted(96, 68, 42, t));
    box(gfx, m, ox, 0.68f, 0, {0.4f, 0.05f, 0.05f}, tinted(110, 78, 48, t));
}

// Expects (x, y) to lie on the map and does not check it; the callers' window is clipped for that.
// Whatever a case reads beyond the tile's place must also go into still_tile_key, or kept
// furniture goes stale.
void furnish_tile(Gfx& gfx, const Game& game, const TileMarks& marks, int32_t x, int32_t y, float time) {
    const Map& map = game.map;
    // Widened before multiplying, so a large map's row offset is not cut to 32 bits.
    const TileIndex i = static_cast<uint64_t>(y) * map.w + static_cast<uint64_t>(x);
    const Tile& tile = map.t[i];
    const auto kind = static_cast<uint8_t>(tile.k);
    // Relies on the room kinds lying together in the enum from Treasury to Altar. A kind inside
    // that range without a case below draws nothing.
    if (kind < static_cast<uint8_t>(TileKind::Treasury) || kind > static_cast<uint8_t>(TileKind::Altar)) return;
    const float t = room_tint(tile);
    const uint32_t h = room_tile_hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    const Vec3 m = centre_of(x, y);
    const bool even = ((x + y) & 1) == 0;
    switch (tile.k) {
        case TileKind::Treasury:
            // Both factors leave 1 when divided by 3, so this picks every third diagonal: (1, 2)
            // gives 33 and gets a chest, (2, 2) gives 40 and does not.
            if ((13 * y + 7 * x) % 3 == 0) draw_treasure_chest(gfx, m, h, t, tile.g, tile.rs);
            break;
        case TileKind::Lair:
            if (tile.b != 0) draw_bed_tile(gfx, marks, tile, m, h, t);
            break;
        case TileKind::Training:
            // Dummies stand on the even squares of a checkerboard and torture pieces on the odd
            // ones; tile_moves repeats both parities.
            if (even) draw_training_piece(gfx, m, h, t, near_marked(marks.work_tiles, i, map.w), time);
            break;
        case TileKind::Library:
            // Even rows are solid lines of bookcases; the odd rows between them get a desk where
            // the hash divides by 3.
            if ((y & 1) == 0) {
                draw_bookcase(gfx, m, h, t);
            } else if (h % 3 == 0) {
                draw_reading_desk(gfx, m, t);
            }
            break;
        case TileKind::Torture:
            if (!even) draw_torture_piece(gfx, m, h, t, near_marked(marks.torture_tiles, i, map.w), time);
            break;
        case TileKind::Temple:
            // The spacing is counted from the map's corner, not the room's: (4, 7) gets the altar,
            // and a small temple that covers no such tile has none.
            if (x % 3 == 1 && y % 3 == 1) {
                draw_temple_altar(gfx, m, t);
            } else if (even && h % 3 == 0) {
                draw_candle_stand(gfx, m, h, t);
            }
            break;
        case TileKind::Aerie:
            if (tile.b != 0) {
                draw_bed_tile(gfx, marks, tile, m, h, t);
            } else if (h % 3 == 0) {
                draw_empty_perch(gfx, m, h, t);
            }
            break;
        case TileKind::ManaSpring: draw_spring_curb(gfx, m, t); break;
        case TileKind::RuneChest: draw_rune_chest(gfx, m, t); break;
        case TileKind::Forge:
            if (even) {
                draw_anvil(gfx, m, h, t);
            } else if ((h & 3u) == 1) {
                draw_furnace(gfx, m, t);
            }
            break;
        // The bars depend on the neighbouring tiles, which is why the whole map is passed and why
        // the key looks at the four sides.
        case TileKind::Prison: draw_prison_bars(gfx, map, x, y, t); break;
        case TileKind::Graveyard:
            if ((h & 3u) == 0) draw_stone_prop(gfx, {m.x + 0.25f, 0.0f, m.z - 0.25f}, h, t, 0.6f);
            break;
        case TileKind::GuardPost:
            if ((x & 1) == 0 && (y & 1) == 0) draw_guard_brazier(gfx, m, t);
            break;
        case TileKind::Arena:
            if (h % 5 == 0) draw_weapon_post(gfx, m, h, t);
            break;
        case TileKind::Altar:
            if (x % 3 == 1 && y % 3 == 1) draw_great_altar(gfx, m, t);
            break;
        default: break;
    }
}

void draw_chain(Gfx& gfx, float vx, float vy) {
    // The post stands in the unit's own cell, midway along x and close to the low z edge, so it
    // jumps to the next cell when the unit crosses over.
    const Vec3 p{std::floor(vx) + 0.5f, 0.35f, std::floor(vy) + 0.15f};
    draw_popin_box(gfx, p, {0.08f, 0.7f, 0.08f}, Tint4{42.0f / 255.0f, 42.0f / 255.0f, 46.8f / 255.0f, 1.0f});
    for (int j = 0; j < 6; ++j) {
        const float u = static_cast<float>(j) / 6.0f;
        // The links sway to alternate sides. The sway is scaled by u, so it is nothing at the post
        // and grows towards the unit.
        const float e = (j & 1) == 0 ? 0.08f : -0.08f;
        // Height runs from 0.3 at the post towards 0.25 at the unit, plus an arch of 0.05: the
        // fourth link has u = 0.5 and sits at 0.275 + 0.05 = 0.325. The last link stops at u =
        // 5/6, short of the unit.
        const Vec3 link{p.x + u * (vx + e - p.x), 0.3f * (1.0f - u) + 0.25f * u + 0.05f * std::sin(3.14f * u),
                        p.z + u * (vy - p.z)};
        draw_popin_box(gfx, link, {0.05f, 0.05f, 0.05f}, plain(72, 72, 78));
    }
}

}  // namespace

std::optional<float> bed_progress(const Ent& e) {
    // A settled hero in captivity falls through to the test below and has no finished bed.
    if (e.settled && (!e.hero || e.captive == 0)) return 1.0f;
    if (e.job.kind != JobKind::MakeBed || !e.path.empty()) return std::nullopt;
    // The timer counts down from 4: at 4 the bed is at 0, at 1 it is at 0.75, and at 0 it is done.
    // A longer timer goes negative and is held at 0 below.
    const float p = 1.0f - 0.25f * e.timer;
    // NaN (a NaN timer) counts as not begun.
    return p > 0.0f ? std::min(p, 1.0f) : 0.0f;
}

// Has to run before either drawing function, and one frame should use one set of marks, since
// tile_moves and furnish_tile must agree on what is moving.
TileMarks collect_tile_marks(const Game& game) {
    TileMarks marks;
    const uint64_t w = game.map.w;
    for (const Ent& e : game.ents) {
        if (e.alive && works_at_job_tile(e)) marks.work_tiles.insert(e.job.target);
        if (e.alive && e.captive == 3 && w != 0) {
            const int32_t x = to_i32(e.x);
            const int32_t y = to_i32(e.y);
            // Without the check against w, a captive past the right edge would mark a tile of the
            // next row: with w = 10, (12, 1) becomes 22, which is tile (2, 2).
            if (x >= 0 && y >= 0 && static_cast<uint64_t>(x) < w) marks.torture_tiles.insert(static_cast<uint64_t>(y) * w + static_cast<uint64_t>(x));
        }
        // The id is shifted by one because 0 in tile.b means no bed. The alive flag is not asked
        // here, unlike for the other two marks.
        if (const std::optional<float> p = bed_progress(e)) marks.beds[e.id + 1] = BedMark{e.kind, *p};
    }
    return marks;
}

TileWindow tile_window(const Cam& cam, uint64_t w, uint64_t h, int32_t extra) {
    // At zoom 20 with extra 2 the radius is 22 + 2 = 24 tiles. The sums are in 64 bits so that a
    // far-off camera cannot overflow them.
    const int64_t r = static_cast<int64_t>(to_i32(1.1f * cam.zoom)) + extra;
    const int64_t cx = to_i32(cam.tx);
    const int64_t cy = to_i32(cam.tz);
    // Capped so that the results fit in int32_t. A width of 0 gives max_x = -1, which makes x0 = 0
    // and x1 = -1, an empty window.
    const int64_t max_x = static_cast<int64_t>(std::min<uint64_t>(w, 1u << 30)) - 1;
    const int64_t max_y = static_cast<int64_t>(std::min<uint64_t>(h, 1u << 30)) - 1;
    TileWindow win;
    // The low end may go one past the last tile and the high end one before the first, so a camera
    // off the map yields an empty window instead of a strip at the edge. With w = 10, cx = 100 and
    // r = 24, x0 is 10 and x1 is 9.
    win.x0 = static_cast<int32_t>(std::clamp<int64_t>(cx - r, 0, max_x + 1));
    win.x1 = static_cast<int32_t>(std::clamp<int64_t>(cx + r, -1, max_x));
    win.y0 = static_cast<int32_t>(std::clamp<int64_t>(cy - r, 0, max_y + 1));
    win.y1 = static_cast<int32_t>(std::clamp<int64_t>(cy + r, -1, max_y));
    return win;
}

bool room_tile_in_view(const Mat4* view, int32_t x, int32_t y) {
    if (view == nullptr) return true;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    return box_in_view(*view, {{fx - 1.0f, -1.0f, fy - 1.0f}, {fx + 2.0f, 3.0f, fy + 2.0f}});
}

uint32_t room_tile_hash(uint32_t x, uint32_t y) {
    // The products wrap around in unsigned arithmetic, which is well defined. Changing a constant
    // rearranges the furniture of every room.
    uint32_t h = (x * 374761393u) ^ (y * 668265263u ^ 0x47EBE5CBu);
    h ^= h >> 13;
    h *= 1274126177u;
    // Folds the high bits into the low ones, which the callers use through masks and small
    // remainders.
    h ^= h >> 16;
    return h;
}

float room_tint(const Tile& tile) { return tile.o == Side::Player ? 0.85f : 0.55f; }

bool near_marked(const std::unordered_set<TileIndex>& marks, TileIndex i, uint64_t w) {
    // The zero width must be caught before the division below.
    if (marks.empty() || w == 0) return false;
    if (marks.contains(i)) return true;
    const int64_t x = static_cast<int64_t>(i % w);
    const int64_t y = static_cast<int64_t>(i / w);
    for (int64_t dy = -1; dy <= 1; ++dy) {
        for (int64_t dx = -1; dx <= 1; ++dx) {
            const int64_t nx = x + dx;
            const int64_t ny = y + dy;
            // Without the column checks a tile at the left edge would find marks at the right end
            // of the row above.
            if (nx < 0 || ny < 0 || nx >= static_cast<int64_t>(w)) continue;
            if (marks.contains(static_cast<uint64_t>(ny) * w + static_cast<uint64_t>(nx))) return true;
        }
    }
    return false;
}

namespace {

// Whether what a room tile shows moves from frame to frame: a bed being made, a dummy a worker
// trains at, a wheel turning a captive.
bool tile_moves(const Map& map, const TileMarks& marks, int32_t x, int32_t y) {
    const TileIndex i = static_cast<uint64_t>(y) * map.w + static_cast<uint64_t>(x);
    const Tile& tile = map.t[i];
    const bool even = ((x + y) & 1) == 0;
    // Each case repeats the condition under which furnish_tile draws something that changes with
    // time; a tile wrongly called still would freeze as it looked when its chunk was built.
    switch (tile.k) {
        case TileKind::Lair:
        case TileKind::Aerie: {
            if (tile.b == 0) return false;
            const auto found = marks.beds.find(tile.b);
            // Strictly between the ends: at 0 no bed is drawn and at 1 it stands at full size, so
            // both can be kept.
            return found != marks.beds.end() && found->second.progress > 0.0f && found->second.progress < 1.0f;
        }
        case TileKind::Training: return even && near_marked(marks.work_tiles, i, map.w);
        case TileKind::Torture: return !even && near_marked(marks.torture_tiles, i, map.w);
        default: return false;
    }
}

// Everything a still room tile's furniture is built from.
uint64_t still_tile_key(const Map& map, const TileMarks& marks, int32_t x, int32_t y) {
    const TileIndex i = static_cast<uint64_t>(y) * map.w + static_cast<uint64_t>(x);
    const Tile& tile = map.t[i];
    // The place belongs in the key because the hash, the parity and the position all come from it.
    uint64_t key = static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32 | static_cast<uint32_t>(y);
    // Kind, owner and state byte each get bits of their own. The owner is there for the tint.
    mix_key(key, static_cast<uint64_t>(tile.k) | uint64_t{static_cast<uint8_t>(tile.o)} << 8 |
                     uint64_t{tile.rs} << 16);
    switch (tile.k) {
        case TileKind::Treasury: mix_key(key, static_cast<uint64_t>(static_cast<uint32_t>(tile.g))); break;
        case TileKind::Lair:
        case TileKind::Aerie: {
            mix_key(key, uint64_t{tile.b});
            const auto found = tile.b == 0 ? marks.beds.end() : marks.beds.find(tile.b);
            // Only a bed that is drawn adds its kind. Progress itself is left out, because
            // tile_moves has already taken the half-made beds, and bit 32 keeps a kind numbered 0
            // from mixing in as a plain zero.
            if (found != marks.beds.end() && found->second.progress > 0.0f)
                mix_key(key, uint64_t{1} << 32 | static_cast<uint64_t>(found->second.kind));
            break;
        }
        case TileKind::Prison: {
            // The bars stand on the sides that open onto something else.
            for (const auto& side : {std::array<int32_t, 2>{0, -1}, {1, 0}, {0, 1}, {-1, 0}}) {
                const int64_t nx = int64_t{x} + side[0], ny = int64_t{y} + side[1];
                if (nx < 0 || ny < 0 || static_cast<uint64_t>(nx) >= map.w || static_cast<uint64_t>(ny) >= map.h) {
                    // A side off the map still mixes in a value, so every side keeps its place in
                    // the sequence.
                    mix_key(key, uint64_t{0xff});
                    continue;
                }
                const Tile& n = map.t[static_cast<uint64_t>(ny) * map.w + static_cast<uint64_t>(nx)];
                mix_key(key, static_cast<uint64_t>(n.k) | uint64_t{n.rs} << 8);
            }
            break;
        }
        default: break;
    }
    return key;
}

// Must accept the same range as the test at the top of furnish_tile: a kind missing here would
// never reach the kept drawing.
bool is_room_kind(TileKind k) {
    const auto kind = static_cast<uint8_t>(k);
    return kind >= static_cast<uint8_t>(TileKind::Treasury) && kind <= static_cast<uint8_t>(TileKind::Altar);
}

void draw_grave(Gfx& gfx, const Map& map, const Grave& grave) {
    // Needs a map width other than 0, which both drawing functions check before they come to the
    // graves.
    const float fx = static_cast<float>(grave.tile % map.w);
    const float fy = static_cast<float>(grave.tile / map.w);
    draw_popin_box(gfx, {fx + 0.5f, 0.05f, fy + 0.58f}, {0.34f, 0.1f, 0.6f},
                   Tint4{49.0f / 255.0f, 36.4f / 255.0f, 28.0f / 255.0f, 1.0f});
    // The stone stands at the head of the mound, which covers z from 0.28 to 0.88 of the tile. Its
    // variety comes from the bare tile number, not from room_tile_hash.
    draw_stone_prop(gfx, {fx + 0.5f, 0.0f, fy + 0.22f}, static_cast<uint32_t>(grave.tile), 0.8f, 1.0f);
}

bool grave_in_window(const Map& map, const TileWindow& win, const Grave& grave) {
    const uint64_t x = grave.tile % map.w;
    const uint64_t y = grave.tile / map.w;
    // The row is tested while still unsigned, so a huge tile number cannot turn negative in the
    // cast.
    return y <= static_cast<uint64_t>(INT32_MAX) && win.contains(static_cast<int64_t>(x), static_cast<int64_t>(y));
}

void draw_chains(Gfx& gfx, const Game& game, const TileWindow& win) {
    for (const Ent& e : game.ents) {
        if (!e.alive || !e.chained) continue;
        // A position that is no number has no cell to draw at.
        if (!std::isfinite(e.draw_x) || !std::isfinite(e.draw_y)) continue;
        if (!win.contains(to_i32(e.draw_x), to_i32(e.draw_y))) continue;
        draw_chain(gfx, e.draw_x, e.draw_y);
    }
}

}  // namespace

void draw_room_furnishings(Gfx& gfx, const Game& game, const Cam& cam, const TileMarks& marks, float time,
                           const Mat4* view) {
    const Map& map = game.map;
    // A zero width would be divided by further down, and a tile list shorter than the map would be
    // read past its end.
    if (map.w == 0 || map.t.size() < map.w * map.h) return;
    const TileWindow win = tile_window(cam, map.w, map.h, 2);
    for (int32_t y = win.y0; y <= win.y1; ++y) {
        for (int32_t x = win.x0; x <= win.x1; ++x) {
            if (!tile_shown(map, static_cast<uint64_t>(y) * map.w + static_cast<uint64_t>(x))) continue;
            if (!room_tile_in_view(view, x, y)) continue;
            furnish_tile(gfx, game, marks, x, y, time);
        }
    }
    for (const Grave& grave : game.graves)
        if (grave_in_window(map, win, grave)) draw_grave(gfx, map, grave);
    draw_chains(gfx, game, win);
}

void draw_kept_room_furnishings(Gfx& gfx, KeptProps& kept, const KeptView& view, const Game& game, const Cam& cam,
                                const TileMarks& marks, float time) {
    const Map& map = game.map;
    if (map.w == 0 || map.t.size() < map.w * map.h) return;
    const TileWindow win = tile_window(cam, map.w, map.h, 2);
    struct Place {
        int32_t x;
        int32_t y;
    };
    // still runs parallel to items: entry k of both is the same tile, and the callback below finds
    // its tile by that k. Always push to both together.
    std::vector<Place> still, moving;
    std::vector<KeptItem> items;
    for (int32_t y = win.y0; y <= win.y1; ++y) {
        for (int32_t x = win.x0; x <= win.x1; ++x) {
            const TileIndex i = static_cast<uint64_t>(y) * map.w + static_cast<uint64_t>(x);
            if (!is_room_kind(map.t[i].k) || !tile_shown(map, i)) continue;
            if (tile_moves(map, marks, x, y)) {
                // Only moving tiles are tested against the view here. Still ones are all listed,
                // and the view goes to draw_kept_family with them.
                if (room_tile_in_view(view.view, x, y)) moving.push_back({x, y});
                continue;
            }
            still.push_back({x, y});
            items.push_back({chunk_index(static_cast<uint64_t>(x), static_cast<uint64_t>(y)),
                             still_tile_key(map, marks, x, y)});
        }
    }
    // The callback must draw into the Gfx it is given, not the outer one. The time it passes on is
    // that of the build, so anything animated has to be caught by tile_moves.
    draw_kept_family(gfx, kept, PropFamily::RoomTiles, view, items,
                     [&](Gfx& into, size_t k) { furnish_tile(into, game, marks, still[k].x, still[k].y, time); });
    for (const Place& p : moving) furnish_tile(gfx, game, marks, p.x, p.y, time);

    // The list is used again for the graves, whose indices must start from 0 to match the graves
    // vector.
    items.clear();
    // Points into game.graves, which stays unchanged for the length of this call.
    std::vector<const Grave*> graves;
    for (const Grave& grave : game.graves) {
        if (!grave_in_window(map, win, grave)) continue;
        graves.push_back(&grave);
        // The mound and stone stand by the tile's place on this map; the tile number seeds the stone.
        items.push_back({chunk_index(grave.tile % map.w, grave.tile / map.w),
                         kept_key(grave.tile % map.w, grave.tile / map.w, grave.tile)});
    }
    draw_kept_family(gfx, kept, PropFamily::Graves, view, items,
                     [&](Gfx& into, size_t k) { draw_grave(into, map, *graves[k]); });
    // Chains follow the units' drawn positions, so they are drawn anew each frame and never kept.
    draw_chains(gfx, game, win);
}

}  // namespace bm
