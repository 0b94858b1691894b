// wilds: the world pass that turns solid earth into a wild underground of rivers, caves,
// groves and beast lairs.
#include "world/wilds.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/game.h"
#include "model/thread_state.h"
#include "model/units.h"
#include "world/mapgen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bm {
namespace {

// Cuts the wild parts of the map in a fixed order: rivers, then caves, then groves, then beast
// lairs, with each step reading the tiles the earlier ones left. A mask built between rivers and
// caves keeps the cave cutting away from owned ground, special tiles, dwarf caves, certain units
// and the Core. Groves and lairs ignore that mask and instead scan the finished floor for sites,
// from which they draw at random. Rivers and caves share one random stream, while groves and
// beasts have their own, so the order and number of draws decide the map a seed gives.
constexpr uint64_t carvable_kinds = kind_bit(TileKind::Earth) | kind_bit(TileKind::Gold) |
                                    kind_bit(TileKind::Silver) | kind_bit(TileKind::Ruby) |
                                    kind_bit(TileKind::Diamond);

// keep_out_mask puts a margin round these kinds even when no side owns them.
constexpr uint64_t special_kinds = kind_bit(TileKind::Treasury) | kind_bit(TileKind::Core) |
                                   kind_bit(TileKind::Portal) | kind_bit(TileKind::Gate) |
                                   kind_bit(TileKind::Tower) | kind_bit(TileKind::Bridge) |
                                   kind_bit(TileKind::LavaBridge) | kind_bit(TileKind::Shard) |
                                   kind_bit(TileKind::ManaSpring) | kind_bit(TileKind::RuneChest);

// Sizes are signed so that a neighbour such as x - 1 may go below zero and still be tested before
// it is turned into an index.
struct Area {
    int32_t w;
    int32_t h;
    bool on_map(int32_t x, int32_t y) const { return x >= 0 && x < w && y >= 0 && y < h; }
    // The outer ring is never built on.
    bool buildable(int32_t x, int32_t y) const { return x >= 1 && x < w - 1 && y >= 1 && y < h - 1; }
    // Tiles lie row by row: on a map 100 wide, (3, 2) is 2 * 100 + 3 = 203. A negative coordinate
    // would turn into a huge index here, so test the range first.
    size_t index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); }
};

// The size comes from map_size() and not from a Game, so it must match the map whose tiles are
// indexed with the result.
Area area_of_map() {
    const MapSize s = map_size();
    return {static_cast<int32_t>(s.w), static_cast<int32_t>(s.h)};
}

// A sky list shorter than the map, even an empty one, counts as no sky for the tiles it does not
// reach.
bool under_sky(const Map& map, size_t i) { return i < map.sky.size() && map.sky[i]; }

bool unowned_floor(const Tile& t) { return t.k == TileKind::Floor && t.o == Side::None; }

// The stored Core position is one tile left of and above its centre, hence the 1 added on both
// axes.
TilePoint core_centre(const Game& game) { return {game.map.core.x + 1, game.map.core.y + 1}; }

// The larger of the two axis distances, so a limit on it describes a square: from (0, 0) to (5,
// 12) is 12.
int32_t chebyshev(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    return std::max(std::abs(ax - bx), std::abs(ay - by));
}

// Clearing a tile twice leaves it the same, which carve_caves needs because overlapping discs list
// a tile more than once.
void clear_open(Tile& t) {
    t.k = TileKind::Floor;
    t.o = Side::None;
    t.g = 0;
    t.m = false;
    t.rf = false;
}

void carve_rivers(Game& game, uint32_t seed, XorShift32& rng, const Area& a) {
    const float area = static_cast<float>(a.w * a.h);
    // One river for each 10000 tiles, but at least 1 and at most 4: a 200 by 150 map gets 3.
    const int32_t count = std::clamp(round_i32(area / 10000.0f), 1, 4);
    for (int32_t k = 0; k < count; ++k) {
        const float ra = rng_real(rng);
        const float rb = rng_real(rng);
        float position = 0.0f;
        // The same draw settles both direction and placing. From 0.5 up the river is not vertical
        // and lies in a band near either end, 0.12 to 0.30 or 0.70 to 0.88; with p = 0.5 and rb =
        // 0.2 the position is 0.09 + 0.12 = 0.21. Otherwise it is vertical and lies between 0.42
        // and 0.82.
        if (ra >= 0.5f) {
            const float p = rng_real(rng);
            position = 0.18f * p + (rb < 0.5f ? 0.12f : 0.7f);
        } else {
            position = 0.42f + 0.4f * rb;
        }
        RiverSetup setup;
        setup.pos = position;
        setup.lava = rng_real(rng) < 0.4f ? 1 : 0;
        setup.width = rng_real(rng) < 0.5f ? 4 : 3;
        setup.vertical = ra < 0.5f;
        // A map of 150 by 100, exactly 15000 tiles, still gets two crossings; one tile more gives
        // three.
        setup.crossings = a.w * a.h >= 15001 ? 3u : 2u;
        // Each river gets its own seed, the first one the plain map seed. The sum is unsigned, so
        // a large seed wraps round without harm.
        const std::vector<TileIndex> bridges =
            carve_river(game.map, setup, seed + 7919u * static_cast<uint32_t>(k));
        for (TileIndex b : bridges) game.map.t[b].o = Side::None;
    }
}

// Marks the rectangle from r0 tiles before the point to r1 tiles after it, cut off at the map
// edge. Two reaches are taken so that a point that is not the middle of its object can still get
// an even margin.
void block(std::vector<uint8_t>& mask, const Area& a, int32_t cx, int32_t cy, int32_t r0, int32_t r1) {
    for (int32_t y = std::max(cy - r0, 0); y <= std::min(cy + r1, a.h - 1); ++y)
        for (int32_t x = std::max(cx - r0, 0); x <= std::min(cx + r1, a.w - 1); ++x) mask[a.index(x, y)] = 1;
}

// Cells set to 1 may be neither the start of a cave, nor dug, nor turned into ore. The mask is a
// snapshot: caches and prisoners that carve_caves adds later are not in it, so they do not hold
// back the caves that follow.
std::vector<uint8_t> keep_out_mask(const Game& game, const Area& a) {
    std::vector<uint8_t> mask(static_cast<size_t>(a.w) * static_cast<size_t>(a.h), 0);
    for (int32_t y = 0; y < a.h; ++y) {
        for (int32_t x = 0; x < a.w; ++x) {
            const Tile& t = game.map.t[a.index(x, y)];
            // A reach of 3 blocks a 7 by 7 square, so new caves cannot break straight into owned
            // or special ground.
            if (t.o != Side::None || kind_in(t.k, special_kinds)) block(mask, a, x, y, 3, 3);
        }
    }
    for (const DwarfCave& cave : game.dwarf_caves) block(mask, a, cave.at.x, cave.at.y, 7, 7);
    for (const Ent& e : game.ents) {
        if (!e.alive) continue;
        const bool wild = e.side == 2 || e.side == 3 || e.side == 4 || e.side == neutral_side;
        // A living unit gets a margin when it is chained, a hero or on one of the sides above; the
        // rest do not hold caves back.
        if (!e.chained && !e.hero && !wild) continue;
        block(mask, a, to_i32(e.x), to_i32(e.y), 4, 4);
    }
    const TilePoint core = game.map.core;
    // The Core centre is at +1, so -8 and +10 reach 9 tiles to each side of it, a 19 by 19 square.
    block(mask, a, core.x, core.y, 8, 10);
    return mask;
}

size_t count_open(const Map& map) {
    size_t n = 0;
    for (const Tile& t : map.t)
        if (!kind_in(t.k, solid_kinds)) ++n;
    return n;
}

// Gives about 6 percent Ruby, 24 percent Silver and 70 percent Gold. Both numbers are drawn before
// the kind is chosen, so each seam takes the same share of the stream. For v = 1000 a Ruby gets
// 1000 % 401 + 500 = 698, within its range of 500 to 900.
void seam_ore(Tile& t, XorShift32& rng) {
    const float g = rng_real(rng);
    const uint32_t v = rng_next(rng);
    if (g < 0.06f) {
        t.k = TileKind::Ruby;
        t.g = static_cast<int32_t>(v % 401u + 500u);
    } else if (g < 0.3f) {
        t.k = TileKind::Silver;
        t.g = static_cast<int32_t>(v % 301u + 300u);
    } else {
        t.k = TileKind::Gold;
        t.g = static_cast<int32_t>(v % 501u + 400u);
    }
    t.h = 6.0f;
}

// Neighbours need only be non-solid, not Floor. Since each pool tile must pass, a pool does not
// touch the cave wall.
bool pool_fits(const Map& map, const Area& a, int32_t x, int32_t y) {
    if (!unowned_floor(map.t[a.index(x, y)])) return false;
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            if (!a.on_map(x + dx, y + dy)) return false;
            if (kind_in(map.t[a.index(x + dx, y + dy)].k, solid_kinds)) return false;
        }
    }
    return true;
}

// One roll picks what the cave holds: below 0.35 a pool, below 0.47 a cache, below 0.53 a
// prisoner, otherwise nothing. The centre is a mean of the dug tiles and may itself lie on rock,
// so each choice tests the tiles it changes and may place less, or nothing.
void fill_cave_centre(Game& game, XorShift32& rng, const Area& a, size_t length, int32_t mx, int32_t my) {
    const float roll = rng_real(rng);
    // A cave with fewer than 31 entries skips the pool, and its low rolls fall through to the
    // cache: a roll of 0.2 there gives a cache, not water.
    if (length >= 31 && roll < 0.35f) {
        const TileKind liquid = rng_real(rng) < 0.4f ? TileKind::Lava : TileKind::Water;
        for (int32_t y = my - 1; y <= my + 1; ++y)
            for (int32_t x = mx - 1; x <= mx + 1; ++x)
                if (a.buildable(x, y) && pool_fits(game.map, a, x, y)) game.map.t[a.index(x, y)].k = liquid;
        return;
    }
    if (roll < 0.47f) {
        // The two tiles are tested one by one, so a cache may be two tiles, one or none.
        for (int32_t x = mx; x <= mx + 1; ++x) {
            if (!a.buildable(x, my)) continue;
            Tile& t = game.map.t[a.index(x, my)];
            if (!unowned_floor(t)) continue;
            t.k = TileKind::Treasury;
            t.g = static_cast<int32_t>(rng_below(rng, 251) + 200u);
            t.rs = rng_real(rng) < 0.3f ? 2 : 0;
        }
        return;
    }
    if (roll < 0.53f) {
        if (!a.on_map(mx, my) || !unowned_floor(game.map.t[a.index(mx, my)])) return;
        constexpr UnitKind kinds[5] = {UnitKind::Spider, UnitKind::Kobold, UnitKind::Ogre, UnitKind::Bat,
                                       UnitKind::Mage};
        const UnitKind kind = kinds[rng_below(rng, 5)];
        const uint32_t level = rng_below(rng, 3) + 2;
        spawn_unit(game, kind, false, level, static_cast<float>(mx) + 0.5f, static_cast<float>(my) + 0.5f);
        // This relies on spawn_unit having put the new unit at the end of ents.
        game.ents.back().chained = true;
    }
}

// Digs caves until a quarter of the map is open or 400 attempts are used. Ground that was open
// before, such as an earlier clearing, counts towards the quarter.
void carve_caves(Game& game, XorShift32& rng, const Area& a, const std::vector<uint8_t>& keep) {
    const float target = 0.25f * static_cast<float>(a.w * a.h);
    std::vector<std::pair<int32_t, int32_t>> listed;
    // Only a cave's own tiles change from solid to open, so the count is kept up to date rather
    // than recounted before every attempt.
    size_t open = count_open(game.map);
    for (int attempts = 0;;) {
        if (static_cast<float>(open) >= target || attempts >= 400) return;
        // On a map 100 wide this gives 4 to 95. Narrow maps use 4 outright, which keeps the bound
        // of rng_below above zero; on a tiny map 4 may lie outside, so on_map is asked below.
        int32_t cx = a.w >= 10 ? static_cast<int32_t>(rng_below(rng, static_cast<uint32_t>(a.w - 8))) + 4 : 4;
        int32_t cy = a.h >= 10 ? static_cast<int32_t>(rng_below(rng, static_cast<uint32_t>(a.h - 8))) + 4 : 4;
        // Counted before any refusal, so a map with no room left still ends the loop.
        ++attempts;
        if (!a.on_map(cx, cy) || keep[a.index(cx, cy)]) continue;

        listed.clear();
        const uint32_t discs = (rng_next(rng) & 3u) + 2u;
        for (uint32_t d = 0; d < discs; ++d) {
            const int32_t r = static_cast<int32_t>(rng_next(rng) & 3u);
            const int32_t big_r = r + 2;
            const float limit = static_cast<float>(big_r) + 0.3f;
            for (int32_t y = cy - big_r; y <= cy + big_r; ++y) {
                for (int32_t x = cx - big_r; x <= cx + big_r; ++x) {
                    // Leaves three tiles at the map edge undug. It also catches centres that have
                    // wandered off the map, and must come before the index is taken.
                    if (x < 3 || x >= a.w - 3 || y < 3 || y >= a.h - 3) continue;
                    // Drawn before the distance, mask and kind tests. Moving it below them would
                    // change the number of draws, and so everything later in this stream.
                    const float f = rng_real(rng);
                    const int32_t dx = x - cx;
                    const int32_t dy = y - cy;
                    const float dist = std::sqrt(static_cast<float>(dx * dx + dy * dy));
                    // The random cut makes the rim ragged. With big_r = 2 the limit is 2.3 and the
                    // cut lies between 1.4 and 2.3, so a tile at distance 1 is inside and one at
                    // distance 2 needs f of at most about 0.33.
                    if (dist > limit - 0.9f * f) continue;
                    if (keep[a.index(x, y)]) continue;
                    if (!kind_in(game.map.t[a.index(x, y)].k, carvable_kinds)) continue;
                    listed.emplace_back(x, y);
                }
            }
            // The next disc starts within big_r of this one on each axis: for r = 1 the span is 7
            // and the shift runs from -3 to 3.
            const uint32_t span = static_cast<uint32_t>(2 * r + 5);
            cx += static_cast<int32_t>(rng_below(rng, span)) - r - 2;
            cy += static_cast<int32_t>(rng_below(rng, span)) - r - 2;
        }
        // Nothing has been changed yet, so a cave that is too small leaves no trace but its draws.
        // Tiles listed twice count twice here.
        if (listed.size() < 6) continue;

        for (const auto& [x, y] : listed) {
            Tile& t = game.map.t[a.index(x, y)];
            // Tested before clearing, so a tile listed twice raises the count once.
            if (kind_in(t.k, solid_kinds)) ++open;
            clear_open(t);
        }

        int64_t sum_x = 0;
        int64_t sum_y = 0;
        // A second pass, run once the whole cave is open, so that ore goes into walls that remain
        // and not into tiles about to be dug.
        for (const auto& [x, y] : listed) {
            sum_x += x;
            sum_y += y;
            for (const StepDir d : orthogonal_dirs) {
                const int32_t x2 = x + d.dx;
                const int32_t y2 = y + d.dy;
                if (!a.on_map(x2, y2) || keep[a.index(x2, y2)]) continue;
                Tile& t = game.map.t[a.index(x2, y2)];
                // Ore placed earlier is no longer Earth and is not rolled again.
                if (t.k != TileKind::Earth) continue;
                if (rng_real(rng) < 0.07f) seam_ore(t, rng);
            }
        }
        // At least 6 because of the test above, so the divisions are sound.
        const int64_t len = static_cast<int64_t>(listed.size());
        fill_cave_centre(game, rng, a, listed.size(), static_cast<int32_t>(sum_x / len),
                         static_cast<int32_t>(sum_y / len));
    }
}

// Picks 15, 16 or 17 from the tile's position alone, giving an uneven rim without using the random
// stream. An offset of (3, 2), squared 13, is inside; (4, 0), squared 16, is inside for 16 or 17;
// (3, 3), squared 18, is outside.
uint32_t grove_radius_sq(int32_t column, int32_t row) {
    uint32_t hash = (static_cast<uint32_t>(column) * 0x9e3779b1u) ^ (static_cast<uint32_t>(row) * 0x85ebca77u);
    hash = (hash ^ (hash >> 15)) * 0x85ebca77u;
    return (hash >> 7) % 3u + 15u;
}

bool unit_on_tile(const Game& game, TileIndex index) {
    for (const Ent& e : game.ents)
        if (e.alive && tile_at(e.x, e.y) == index) return true;
    return false;
}

void plant_groves(Game& game, const Area& a, XorShift32& rng) {
    const std::vector<TileIndex> sites = next_wild_site(game);
    if (sites.empty()) return;
    const size_t n = static_cast<size_t>(a.w) * static_cast<size_t>(a.h);
    // A 100 by 100 map wants 10000 / 2200 = 4 groves. The range is 2 to 6.
    const size_t wanted = std::clamp<size_t>(n / 2200, 2, 6);

    std::vector<TilePoint> accepted;
    // The same site can be drawn twice, but then its distance to itself is 0 and it is refused.
    // The 200 draws bound the search when the sites lie too close together, and fewer groves are
    // planted.
    for (int draw = 0; draw < 200 && accepted.size() < wanted; ++draw) {
        const TileIndex site = sites[rng_next(rng) % sites.size()];
        const TilePoint p = tile_xy(site);
        bool far = true;
        for (const TilePoint& q : accepted)
            if (chebyshev(p.x, p.y, q.x, q.y) < 12) far = false;
        if (far) accepted.push_back(p);
    }

    // The Grove ground of a site is laid first, because the mushrooms below are placed on Grove
    // tiles alone. Groves reach 4 tiles and stand at least 12 apart, so they do not overlap.
    for (const TilePoint& site : accepted) {
        for (int32_t y = site.y - 4; y <= site.y + 4; ++y) {
            for (int32_t x = site.x - 4; x <= site.x + 4; ++x) {
                const int32_t dx = x - site.x;
                const int32_t dy = y - site.y;
                if (static_cast<uint32_t>(dx * dx + dy * dy) > grove_radius_sq(x, y)) continue;
                if (!a.buildable(x, y)) continue;
                const size_t i = a.index(x, y);
                if (under_sky(game.map, i)) continue;
                Tile& t = game.map.t[i];
                if (t.k != TileKind::Grove && !unowned_floor(t)) continue;
                t.k = TileKind::Grove;
                t.o = Side::None;
            }
        }
        for (int32_t j = -1; j <= 1; ++j) {
            for (int32_t i = -1; i <= 1; ++i) {
                // Nine candidates at offsets -2, 0 and 2 leave a free tile between neighbouring
                // mushrooms.
                const int32_t x = site.x + 2 * i;
                const int32_t y = site.y + 2 * j;
                if (!a.buildable(x, y)) continue;
                const size_t index = a.index(x, y);
                if (game.map.t[index].k != TileKind::Grove || !is_wood_spot(game.map.t, x, y)) continue;
                if (unit_on_tile(game, index)) continue;
                const float f = rng_real(rng);
                // About four in ten get a growth value and join the growing list below; the others
                // stay at 0 and are not listed.
                const float growth = f >= 0.6f ? rng_real(rng) : 0.0f;
                Tile& t = game.map.t[index];
                t.k = TileKind::Mushroom;
                t.o = Side::None;
                t.h = 4.0f;
                t.m = false;
                t.f = std::min(growth, 1.0f);
                t.rs = 1;
                std::vector<TileIndex>& growing = game.woodwork.growing;
                if (growth > 0.0f && std::find(growing.begin(), growing.end(), index) == growing.end())
                    growing.push_back(index);
            }
        }
    }
}

// A 150 by 120 map wants 2 lairs and makes at most 12 draws. If none are wanted, the loop does not
// run.
void place_beasts(Game& game, const Area& a, XorShift32& rng) {
    const std::vector<TileIndex> sites = next_beast_site(game);
    if (sites.empty()) return;
    const int32_t wanted = to_i32(static_cast<float>(a.w * a.h) / 9000.0f);
    const int32_t attempts = 6 * wanted;
    std::vector<TilePoint> lairs;
    for (int32_t k = 0; k < attempts && static_cast<int32_t>(lairs.size()) < wanted; ++k) {
        const TilePoint p = tile_xy(sites[rng_next(rng) % sites.size()]);
        bool far = true;
        // Lairs are spaced by the sum of both axis distances, unlike the groves: (0, 0) and (12,
        // 8) are just far enough apart at 20.
        for (const TilePoint& q : lairs)
            if (std::abs(p.x - q.x) + std::abs(p.y - q.y) < 20) far = false;
        if (!far) continue;
        lairs.push_back(p);
        const UnitKind kind = rng_real(rng) < 0.5f ? UnitKind::CaveBear : UnitKind::Beetle;
        const uint32_t number = (rng_next(rng) & 1u) + 1u;
        const float hx = static_cast<float>(p.x) + 0.5f;
        const float hy = static_cast<float>(p.y) + 0.5f;
        for (uint32_t m = 0; m < number; ++m) {
            const uint32_t level = rng_below(rng, 3) + 2;
            // A second beast stands 0.6 to the right, in the next tile: for p.x = 10 they are at
            // 10.5 and 11.1. next_beast_site has checked that all neighbours are walkable.
            spawn_unit(game, kind, false, level, hx + 0.6f * static_cast<float>(m), hy);
            // Fetched afresh after each spawn, since adding to ents may move its elements. Both
            // beasts of a lair share one home.
            Ent& e = game.ents.back();
            e.side = neutral_side;
            e.home = MapPoint{hx, hy};
            e.settled = true;
        }
    }
}

}  // namespace

// Stops at the first failing tile. The map test must come first, as the index is valid only after
// it.
bool wood_row_clear(const Game& game, int32_t x, int32_t y, int32_t dy) {
    const Area a = area_of_map();
    const int32_t row = y + dy;
    for (int32_t cx = x - 2; cx <= x + 2; ++cx) {
        if (!a.on_map(cx, row)) return true;
        const size_t i = a.index(cx, row);
        if (under_sky(game.map, i)) return true;
        const Tile& t = game.map.t[i];
        if (t.k != TileKind::Grove && !unowned_floor(t)) return true;
    }
    return false;
}

std::vector<TileIndex> next_wild_site(const Game& game) {
    const Area a = area_of_map();
    const TilePoint c = core_centre(game);
    std::vector<TileIndex> sites;
    for (int32_t y = 0; y < a.h; ++y) {
        for (int32_t x = 0; x < a.w; ++x) {
            // With the centre at x = 50 on the same row, x = 62 is still skipped and x = 63 is the
            // first to be tried.
            if (chebyshev(x, y, c.x, c.y) <= 12) continue;
            bool ok = true;
            // Ends at the first row that fails. Patches that cross the map edge are refused by the
            // row test, so no border is needed in the loops.
            for (int32_t dy = -2; dy <= 2 && ok; ++dy) ok = !wood_row_clear(game, x, y, dy);
            if (ok) sites.push_back(a.index(x, y));
        }
    }
    return sites;
}

std::vector<TileIndex> next_beast_site(const Game& game) {
    const Area a = area_of_map();
    // Beasts keep away from every master's Core: a lair beside one would kill its workers.
    std::vector<TilePoint> cores{core_centre(game)};
    // The same shift to the centre as in core_centre. A Core listed twice does no harm, as one
    // near match is enough to refuse a tile.
    for (const MasterState& m : game.masters) cores.push_back({m.core.x + 1, m.core.y + 1});
    std::vector<TileIndex> sites;
    for (int32_t y = 0; y < a.h; ++y) {
        for (int32_t x = 0; x < a.w; ++x) {
            const size_t i = a.index(x, y);
            if (!unowned_floor(game.map.t[i]) || under_sky(game.map, i)) continue;
            if (std::any_of(cores.begin(), cores.end(), [&](TilePoint c) { return chebyshev(x, y, c.x, c.y) < 19; }))
                continue;
            bool ok = true;
            for (int32_t dy = -1; dy <= 1 && ok; ++dy)
                for (int32_t dx = -1; dx <= 1 && ok; ++dx)
                    if ((dx != 0 || dy != 0) && !walkable_at(game.map.t, x + dx, y + dy)) ok = false;
            // Measured as the sum of both axis distances, so the refused area round a dwarf cave
            // is a diamond.
            for (const DwarfCave& cave : game.dwarf_caves)
                if (ok && std::abs(x - cave.at.x) + std::abs(y - cave.at.y) < 12) ok = false;
            if (ok) sites.push_back(i);
        }
    }
    return sites;
}

void generate_wilds(Game& game, uint32_t seed, bool rivers) {
    const Area a = area_of_map();
    // Clearing the lowest bit and then mixing in an odd constant makes the state odd, so no seed
    // can give zero, from which a xorshift generator would never leave. The two streams below do
    // the same.
    XorShift32 main_rng{((seed * 739982445u) & ~1u) ^ 0x297a2d39u};
    for (int i = 0; i < 6; ++i) rng_next(main_rng);
    // Separate streams keep a change in the number of cave draws from shifting the draws for
    // groves and beasts, though their sites may still change.
    XorShift32 grove_rng{((seed * 0x9e3779b9u) & ~1u) ^ 0x6d2b79f5u};
    XorShift32 beast_rng{((seed * 0x85ebca6bu) & ~1u) ^ 0x27d4eb2fu};

    // Leaving out the rivers also leaves more of main_rng unread, so the same seed then gives
    // different caves.
    if (rivers) carve_rivers(game, seed, main_rng, a);
    // Taken after the rivers so that their bridges get a margin, and before the caves, which must
    // obey it.
    const std::vector<uint8_t> keep = keep_out_mask(game, a);
    carve_caves(game, main_rng, a, keep);
    plant_groves(game, a, grove_rng);
    place_beasts(game, a, beast_rng);
}

// The tiles are passed in but the size still comes from map_size(), so the span must cover the
// whole current map.
bool is_wood_spot(std::span<const Tile> tiles, int32_t x, int32_t y) {
    const Area a = area_of_map();
    if (!a.on_map(x, y)) return false;
    const Tile& t = tiles[a.index(x, y)];
    if (t.k != TileKind::Grove && !unowned_floor(t)) return false;
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            if (dx == 0 && dy == 0) continue;
            if (!a.on_map(x + dx, y + dy)) return false;
            const TileKind k = tiles[a.index(x + dx, y + dy)].k;
            if (!is_open_kind(k) || k == TileKind::Bridge || k == TileKind::LavaBridge) return false;
        }
    }
    return true;
}

}  // namespace bm
