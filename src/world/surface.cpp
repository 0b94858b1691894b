// surface: the world pass that opens the east of the map to the sky as surface land.
#include "world/surface.h"

#include "base/numeric.h"
#include "model/game.h"
#include "model/room_counts.h"
#include "model/thread_state.h"
#include "model/units.h"
#include "world/job_search.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bm {
namespace {

// Mixes the bits of `h` and folds the product's two 16-bit halves together, giving a value from 0
// to 1, both ends possible. It keeps no state, so equal inputs give equal land on every run; all
// the noise below is built on it.
float hash_value(uint32_t h) {
    const uint32_t m = (h ^ (h >> 13)) * 0x4bf19f61u;
    return static_cast<float>((m >> 16) ^ (m & 0xffffu)) / 65535.0f;
}

// Eases a fraction from 0 to 1 with no slope at either end, so that neighbouring noise cells join
// without a visible crease.
float smoothstep(float t) { return t * t * (3.0f - 2.0f * t); }

float mix(float a, float b, float s) { return (1.0f - s) * a + s * b; }

// Smooth 1-D value at a whole position p >= 0 with cell size z over lattice values L(n).
template <typename Lattice>
float smooth_1d(int32_t p, int32_t z, Lattice lattice) {
    // Needs `p` at or above 0: a negative remainder would push the blend outside its cell. With z
    // = 6, p = 7 falls in cell 1 at fraction 1/6, which eases to about 0.07, so the result stays
    // close to L(1).
    const int32_t cell = p / z;
    const float s = smoothstep(static_cast<float>(p % z) / static_cast<float>(z));
    return mix(lattice(static_cast<uint32_t>(cell)), lattice(static_cast<uint32_t>(cell + 1)), s);
}

// Smooth 2-D value at whole (x, y) >= 0 with square cells of size z over lattice values L(i, j).
template <typename Lattice>
float smooth_2d(int32_t x, int32_t y, int32_t z, Lattice lattice) {
    const uint32_t i = static_cast<uint32_t>(x / z);
    const uint32_t j = static_cast<uint32_t>(y / z);
    const float sx = smoothstep(static_cast<float>(x % z) / static_cast<float>(z));
    const float sy = smoothstep(static_cast<float>(y % z) / static_cast<float>(z));
    const float top = mix(lattice(i, j), lattice(i + 1, j), sx);
    const float bottom = mix(lattice(i, j + 1), lattice(i + 1, j + 1), sx);
    return (1.0f - sy) * top + sy * bottom;
}

// One salt for each use of the hash, so that the same lattice index gives unrelated values for the
// boundary, the paths, the forest and the rocks.
struct Salts {
    uint32_t boundary;
    uint32_t paths;
    uint32_t forest;
    uint32_t rock;
    uint32_t base;
};

Salts salts_for(uint32_t seed) {
    return {(seed ^ 0x51u) * 0x85ebca77u, (seed ^ 0x77u) * 0x85ebca77u, (seed ^ 0xf0u) * 0x85ebca77u,
            (seed ^ 0x0bu) * 0x85ebca77u, seed * 0x85ebca77u};
}

// Spreads the rows evenly over the height less 16, shifts each by up to 4 either way and adds 8,
// which holds them off the top and bottom edges. With h = 80 and count = 2 the unshifted rows are
// 24 and 56. On maps lower than 16 a row can come out negative, so the tunnel pass checks the
// range again. Two openings may share a row.
std::vector<int32_t> opening_rows(const Salts& salt, uint32_t count, int32_t h) {
    std::vector<int32_t> rows;
    auto lattice = [&](uint32_t n) {
        const uint32_t l = (n * 0x165667b1u) ^ salt.base;
        return (hash_value(l ^ 0x27d4eb2fu) + hash_value(l ^ 0x4fa9d65eu)) / 2.0f;
    };
    for (uint32_t i = 0; i < count; ++i) {
        const float at = (static_cast<float>(i) + 0.5f) / static_cast<float>(count) * static_cast<float>(h - 16);
        const int32_t base = to_i32(at);
        const float wobble = smooth_1d(static_cast<int32_t>(i), 2, lattice);
        rows.push_back(base + to_i32((wobble - 0.5f) * 8.0f) + 8);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The last wall column of row `y`: at most 3 columns from `f`, drifting over cells of 6 rows so
// that adjacent rows stay close.
int32_t boundary(const Salts& salt, int32_t f, int32_t y) {
    const float b = smooth_1d(y, 6, [&](uint32_t n) { return hash_value((n * 0x27d4eb2fu) ^ salt.boundary); });
    return f + to_i32((b - 0.5f) * 6.0f);
}

// Tiles the pass must not overwrite: the two-tile rim of the map, all owned ground, and the listed
// kinds even when unowned.
bool kept(const Tile& t, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) return true;
    if (t.o != Side::None) return true;
    switch (t.k) {
    case TileKind::Core:
    case TileKind::Portal:
    case TileKind::Gate:
    case TileKind::Tower:
    case TileKind::Water:
    case TileKind::Lava:
    case TileKind::Bridge:
    case TileKind::LavaBridge:
    case TileKind::Shard:
    case TileKind::ManaSpring:
    case TileKind::RuneChest:
    case TileKind::Door: return true;
    default: return false;
    }
}

// Narrower than "not walkable": a tunnel leaves other closed kinds, such as Water or Steel, as
// they are and carries on beyond them.
bool diggable_by_tunnel(TileKind k) {
    return k == TileKind::Rock || k == TileKind::Earth || k == TileKind::Gold || k == TileKind::Silver ||
           k == TileKind::Ruby || k == TileKind::Diamond;
}

// Resets what the old ground left on the tile but not its kind, which the caller must set next.
void clear_tile(Tile& t) {
    t.o = Side::None;
    t.g = 0;
    t.h = 0.0f;
    t.m = false;
    t.rf = false;
}

// Units whose ground the pass closed step to the centre of the first walkable neighbour
// (N, E, S, W, then the diagonals), as a tile that turns impassable under a unit does in play.
// Generation makes no draws here; a unit with no walkable neighbour is taken off the map
// quietly, since nothing of the match has happened yet that a death could pay or report.
void move_units_off_closed_ground(Game& game, const std::vector<uint8_t>& changed) {
    for (Ent& e : game.ents) {
        if (!e.alive || e.held || is_flyer(e.kind)) continue;
        const TileIndex i = tile_at(e.x, e.y);
        // Both tests matter: a unit already on closed ground that the pass did not change stays
        // where it is.
        if (!changed[i] || is_walkable_tile(game.map.t[i])) continue;
        const TilePoint p = tile_xy(i);
        bool moved = false;
        for (size_t d = 0; d < step_dirs.size() && !moved; ++d) {
            const int32_t x = p.x + step_dirs[d].dx;
            const int32_t y = p.y + step_dirs[d].dy;
            if (!walkable_at(game.map.t, x, y)) continue;
            e.x = static_cast<float>(x) + 0.5f;
            e.y = static_cast<float>(y) + 0.5f;
            // The old path started from the tile the unit has just left.
            e.path.clear();
            moved = true;
        }
        if (!moved) e.alive = false;
    }
}

}  // namespace

// Works in passes whose order matters: wall and land row by row, then the clearing around hero
// ground, then the tunnels, and only then the units and the values derived from tiles. `changed`
// gathers the tiles whose kind differs, for the unit step.
void generate_surface(Game& game, uint32_t seed, uint32_t count, float fraction) {
    const MapSize size = map_size();
    const int32_t w = static_cast<int32_t>(size.w);
    const int32_t h = static_cast<int32_t>(size.h);
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
    Map& map = game.map;
    if (map.sky.size() != n) map.sky.assign(n, false);

    const Salts salt = salts_for(seed);
    const int32_t f = to_i32(fraction * static_cast<float>(w));
    // At most an opening a row: a campaign file's mission may ask for a height of billions,
    // and its map is built at most 256 rows high.
    count = std::min(count, static_cast<uint32_t>(std::max(h, 0)));
    const std::vector<int32_t> openings = opening_rows(salt, count, h);

    float r[4];
    constexpr uint32_t keys[4] = {0x8905cb0du, 0xd17ef05au, 0x9f53acbcu, 0xc72897ebu};
    for (int k = 0; k < 4; ++k) r[k] = hash_value(salt.base ^ keys[k]);
    // The two path centres lie at 0.15 to 0.35 and 0.65 to 0.85 of the height. They share one
    // wiggle of up to 7 rows, so they run parallel and never meet.
    const float p0 = 0.25f + 0.2f * ((r[2] + r[3]) / 2.0f - 0.5f);
    const float p1 = 0.75f + 0.2f * ((r[0] + r[1] + r[2] + r[3]) / 4.0f - 0.5f);
    std::vector<float> wiggle(static_cast<size_t>(w));
    for (int32_t x = 0; x < w; ++x) {
        const float q = smooth_1d(x, 9, [&](uint32_t m) { return hash_value((m * 0x165667b1u) ^ salt.paths); });
        wiggle[static_cast<size_t>(x)] = (q - 0.5f) * 14.0f;
    }
    const float path0 = p0 * static_cast<float>(h);
    const float path1 = p1 * static_cast<float>(h);

    auto rock_lattice = [&](uint32_t i, uint32_t j) {
        return hash_value(((i * 0x165667b1u) ^ salt.rock) ^ (j * 0x27d4eb2fu));
    };
    auto forest_lattice = [&](uint32_t i, uint32_t j) {
        return hash_value(((i * 0x165667b1u) ^ salt.forest) ^ (j * 0x27d4eb2fu));
    };

    std::vector<uint8_t> changed(n, 0);
    // The wall column of each row, kept because the tunnels start from it after the land is done.
    std::vector<int32_t> edge(static_cast<size_t>(h));
    for (int32_t y = 0; y < h; ++y) {
        const int32_t e = boundary(salt, f, y);
        edge[static_cast<size_t>(y)] = e;
        bool opening = false;
        // An opening is three rows high: its own row and one on each side.
        for (int32_t row : openings)
            if (std::abs(row - y) <= 1) opening = true;
        const float fy = static_cast<float>(y);
        for (int32_t x = std::max(e - 1, 0); x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            Tile& t = map.t[i];
            const TileKind before = t.k;
            // Columns e - 1 and e form the wall, Floor at an opening and Rock elsewhere;
            // everything east of `e` is land. Kept tiles stay even within the wall.
            if (x <= e) {
                if (!kept(t, x, y, w, h)) {
                    t.k = opening ? TileKind::Floor : TileKind::Rock;
                    t.o = Side::None;
                    t.g = 0;
                    t.m = false;
                    t.rf = false;
                }
                changed[i] = t.k != before;
                continue;
            }
            // Set before the `kept` test, so that a Core, Gate or owned room east of the wall is
            // under the sky too.
            map.sky[i] = true;
            // These conversions come before `kept` and apply to owned and rim tiles as well. Lava
            // and Obsidian turned to Water are then preserved by that test instead of being
            // replaced with land.
            if (t.k == TileKind::Lava || t.k == TileKind::Obsidian) t.k = TileKind::Water;
            if (t.k == TileKind::LavaBridge) t.k = TileKind::Bridge;
            if (t.k == TileKind::Drawbridge) t.rs = static_cast<uint8_t>(t.rs & ~rs_over_lava_bit);
            if (!kept(t, x, y, w, h)) {
                clear_tile(t);
                const float q = wiggle[static_cast<size_t>(x)];
                // Tested first, so that neither rock nor forest can block a path. The band is 2 or
                // 3 rows wide: a centre at 20.0 takes rows 19 to 21, one at 20.5 only 20 and 21.
                if (std::fabs(fy - (path0 + q)) < 1.2f || std::fabs(fy - (path1 + q)) < 1.2f) {
                    t.k = TileKind::Floor;
                } else if (smooth_2d(x, y, 4, rock_lattice) > 0.86f) {
                    t.k = TileKind::Rock;
                } else if (smooth_2d(x, y, 5, forest_lattice) > 0.52f) {
                    // Leaves every third diagonal of the forest open. At y = 5, x = 4 gives 93,
                    // which divides by 3 and stays Floor; x = 5 gives 100 and grows a Tree.
                    if ((13 * y + 7 * x) % 3 == 0) {
                        t.k = TileKind::Floor;
                    } else {
                        t.k = TileKind::Tree;
                        t.h = 6.0f;
                    }
                } else {
                    t.k = TileKind::Floor;
                }
            }
            changed[i] = t.k != before;
        }
    }

    // Clear trees and rocks around the heroes' ground under the sky.
    std::vector<uint8_t> clearing(n, 0);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            if (!map.sky[i] || map.t[i].o != Side::Hero) continue;
            // Marks the 7 x 7 square around each hero tile, cut off at the two-tile rim.
            for (int32_t ty = std::max(y - 3, 2); ty <= std::min(y + 3, h - 3); ++ty)
                for (int32_t tx = std::max(x - 3, 2); tx <= std::min(x + 3, w - 3); ++tx)
                    clearing[static_cast<size_t>(ty) * static_cast<size_t>(w) + static_cast<size_t>(tx)] = 1;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (!clearing[i] || !map.sky[i]) continue;
        Tile& t = map.t[i];
        // Only unowned trees and rocks go; water and buildings inside a marked square remain.
        if (t.o != Side::None || (t.k != TileKind::Tree && t.k != TileKind::Rock)) continue;
        t.k = TileKind::Floor;
        t.h = 0.0f;
        changed[i] = 1;
    }

    for (int32_t row : openings) {
        if (row < 0 || row >= h) continue;
        // Columns e and e - 1 were opened with the wall, so digging starts at e - 2: column 38 for
        // a wall ending at 40. The tunnel is one row high and stops at the first walkable tile or
        // at column 3.
        for (int32_t x = edge[static_cast<size_t>(row)] - 2; x >= 3; --x) {
            const size_t i = static_cast<size_t>(row) * static_cast<size_t>(w) + static_cast<size_t>(x);
            Tile& t = map.t[i];
            if (is_walkable_tile(t)) break;
            if (!diggable_by_tunnel(t.k)) continue;
            t.k = TileKind::Floor;
            t.o = Side::None;
            t.g = 0;
            changed[i] = 1;
        }
    }

    // Runs after the last tile write, since a tile closed by one pass may have been opened by a
    // later one. The recounts follow for the same reason: they must see the finished map.
    move_units_off_closed_ground(game, changed);
    recount_rooms(game);
    refresh_torches(game);
}

}  // namespace bm
