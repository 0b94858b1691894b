// dwarves: the world pass that hides dwarf caves, with their hoards and guards, in the earth.
#include "world/dwarves.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/game.h"
#include "model/thread_state.h"
#include "model/units.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bm {
namespace {

// Kinds left out of this mask, such as Earth, Gold and Floor, may be overwritten by a cave.
constexpr uint64_t forbidden_kinds =
    kind_bit(TileKind::Water) | kind_bit(TileKind::Lava) | kind_bit(TileKind::Treasury) |
    kind_bit(TileKind::Core) | kind_bit(TileKind::Portal) | kind_bit(TileKind::Gate) |
    kind_bit(TileKind::Tower) | kind_bit(TileKind::Bridge) | kind_bit(TileKind::LavaBridge) |
    kind_bit(TileKind::Shard) | kind_bit(TileKind::ManaSpring) | kind_bit(TileKind::RuneChest);

constexpr float two_pi = 6.2831855f;

struct HoardSlot {
    int32_t dx;
    int32_t dy;
};
// Offsets from the cave centre, corners first and then the middles of the sides, all on the rim of
// the 5 x 5 floor. fill_hoard takes them in this order; the eight entries match the upper clamp on
// slots in dwarf_cave_strength, so raise both together.
constexpr HoardSlot hoard_slots[8] = {{-2, -2}, {2, -2}, {-2, 2}, {2, 2}, {0, -2}, {0, 2}, {-2, 0}, {2, 0}};

int64_t squared_distance(int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    const int64_t dx = ax - bx;
    const int64_t dy = ay - by;
    return dx * dx + dy * dy;
}

// Core, gate, portal and rival positions are stored as corners, so one is added to reach the
// centre; treasures and caves are taken as they are. Listing dwarf_caves keeps a new cave away
// from those placed earlier in the same pass.
std::vector<TilePoint> avoid_points(const Game& game) {
    const Map& map = game.map;
    std::vector<TilePoint> points;
    points.push_back({map.core.x + 1, map.core.y + 1});
    points.push_back({map.gate.x + 1, map.gate.y + 1});
    for (const TilePoint& p : map.portals) points.push_back({p.x + 1, p.y + 1});
    for (const TilePoint& p : map.treasures) points.push_back(p);
    for (const Rival& r : game.rivals) points.push_back({r.core.x + 1, r.core.y + 1});
    for (const DwarfCave& c : game.dwarf_caves) points.push_back(c.at);
    return points;
}

// The 13 x 13 block must be unowned and free of forbidden kinds; a block that leaves the map
// (possible only on maps smaller than generation makes) is refused as well.
bool ground_free(const Map& map, int32_t w, int32_t h, int32_t x, int32_t y) {
    // The reach of 6 is one more than the 5 that carve_room overwrites, which leaves a ring of
    // checked ground around the room.
    for (int32_t ty = y - 6; ty <= y + 6; ++ty) {
        for (int32_t tx = x - 6; tx <= x + 6; ++tx) {
            if (tx < 1 || tx >= w - 1 || ty < 1 || ty >= h - 1) return false;
            const Tile& t = map.t[static_cast<size_t>(ty) * static_cast<size_t>(w) + static_cast<size_t>(tx)];
            if (t.o != Side::None || kind_in(t.k, forbidden_kinds)) return false;
        }
    }
    return true;
}

// Tests a square, not a circle: a living unit counts when it is less than 8 tiles away on both
// axes.
bool unit_near(const Game& game, int32_t x, int32_t y) {
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    for (const Ent& e : game.ents)
        if (e.alive && std::fabs(e.x - fx) < 8.0f && std::fabs(e.y - fy) < 8.0f) return true;
    return false;
}

// The score is the squared distance to the nearest avoided point; -1 means that no site was found.
struct Site {
    TilePoint at;
    int64_t score = -1;
};

// Tries 200 random spots and keeps the one farthest from its nearest avoided point; on a tie the
// earlier one stays.
Site find_site(const Game& game, XorShift32& rng, int32_t w, int32_t h) {
    const std::vector<TilePoint> avoid = avoid_points(game);
    const TilePoint core{game.map.core.x + 1, game.map.core.y + 1};
    Site best;
    for (int i = 0; i < 200; ++i) {
        // A width of 100 gives columns 9 to 90, nine tiles clear of either edge. Below 20 there is
        // no range to draw from, so 9 is used.
        const int32_t x = w >= 20 ? static_cast<int32_t>(rng_below(rng, static_cast<uint32_t>(w - 18))) + 9 : 9;
        const int32_t y = h >= 20 ? static_cast<int32_t>(rng_below(rng, static_cast<uint32_t>(h - 18))) + 9 : 9;
        // Squared limits avoid a root: 400 keeps 20 tiles to the Core, and 196 below keeps 14 to
        // the avoided points. An offset of (10, 9) gives 181 and is refused, (10, 10) gives 200
        // and passes.
        if (squared_distance(x, y, core.x, core.y) < 400) continue;
        if (!ground_free(game.map, w, h, x, y)) continue;
        int64_t r = INT64_MAX;
        for (const TilePoint& p : avoid) r = std::min(r, squared_distance(x, y, p.x, p.y));
        if (r < 196) continue;
        if (unit_near(game, x, y)) continue;
        if (r > best.score) best = {{x, y}, r};
    }
    return best;
}

// Rewrites the 11 x 11 block without bounds checks, so the centre must have passed ground_free.
// The owner is left alone because that check already required unowned tiles.
void carve_room(Map& map, XorShift32& rng, int32_t w, int32_t x, int32_t y) {
    for (int32_t dy = -5; dy <= 5; ++dy) {
        for (int32_t dx = -5; dx <= 5; ++dx) {
            Tile& t = map.t[static_cast<size_t>(y + dy) * static_cast<size_t>(w) + static_cast<size_t>(x + dx)];
            t.h = 6.0f;
            t.m = false;
            t.rf = false;
            t.g = 0;
            if (std::abs(dx) <= 2 && std::abs(dy) <= 2) {
                t.k = TileKind::Floor;
                continue;
            }
            t.k = TileKind::Earth;
            // Rounds off the corners: offset (5, 1) is about 5.1 away and may hold ore, (5, 2) is
            // about 5.4 and stays Earth.
            if (std::sqrt(static_cast<float>(dx * dx + dy * dy)) > 5.2f) continue;
            if (rng_real(rng) >= 0.7f) continue;
            // Both values are drawn before the kind is chosen, so the branches use the random
            // sequence alike. The bands give 8% Diamond, 20% Ruby, 17% Silver and 55% Gold; v then
            // sets the amount, 1200 to 1800 for Diamond.
            const float p = rng_real(rng);
            const uint32_t v = rng_next(rng);
            if (p < 0.08f) {
                t.k = TileKind::Diamond;
                t.g = static_cast<int32_t>(v % 601u + 1200u);
            } else if (p < 0.28f) {
                t.k = TileKind::Ruby;
                t.g = static_cast<int32_t>(v % 401u + 800u);
            } else if (p < 0.45f) {
                t.k = TileKind::Silver;
                t.g = static_cast<int32_t>(v % 301u + 500u);
            } else {
                t.k = TileKind::Gold;
                t.g = static_cast<int32_t>(v % 601u + 800u);
            }
        }
    }
}

// Deals the hoard out in lots of 500, the last tile taking the rest: 2100 over five slots gives
// four times 500 and then 100.
void fill_hoard(Map& map, XorShift32& rng, int32_t w, int32_t x, int32_t y, const DwarfCaveStrength& strength) {
    int32_t total = strength.hoard;
    for (int32_t i = 0; i < strength.slots; ++i) {
        const HoardSlot s = hoard_slots[i];
        Tile& t = map.t[static_cast<size_t>(y + s.dy) * static_cast<size_t>(w) + static_cast<size_t>(x + s.dx)];
        t.k = TileKind::Treasury;
        t.g = std::min(std::max(total, 0), 500);
        const float f = rng_real(rng);
        // One draw picks the value: 3 in 12% of cases, 2 in 23%, 1 in 20% and 0 in 45%.
        t.rs = f < 0.12f ? 3 : f < 0.35f ? 2 : f < 0.55f ? 1 : 0;
        total -= 500;
    }
}

// Spaces the guards evenly on a circle of 1.2 tiles around the middle of the centre tile, inside
// the ring of hoard tiles. The cave's middle becomes their home.
void place_dwarves(Game& game, int32_t x, int32_t y, int32_t count, uint32_t level) {
    const float hx = static_cast<float>(x) + 0.5f;
    const float hy = static_cast<float>(y) + 0.5f;
    for (int32_t i = 0; i < count; ++i) {
        const float angle = static_cast<float>(i) / static_cast<float>(count) * two_pi;
        spawn_unit(game, UnitKind::Dwarf, false, level, hx + 1.2f * std::cos(angle), hy + 1.2f * std::sin(angle));
        // Relies on spawn_unit having put the new unit last in the list.
        Ent& e = game.ents.back();
        e.side = neutral_side;
        e.home = MapPoint{hx, hy};
        e.happy = 1.0f;
    }
}

}  // namespace

// At distance 70 the hoard is 2900, which rounds up to 6 slots, with 5 dwarves of level 4. The
// hoard stops growing at 125 tiles and the level at 150.
DwarfCaveStrength dwarf_cave_strength(float distance) {
    DwarfCaveStrength s;
    s.hoard = to_i32(std::min(distance * 20.0f + 1500.0f, 4000.0f));
    s.slots = std::clamp((s.hoard + 499) / 500, 1, 8);
    s.dwarves = 4 + (distance > 60.0f ? 1 : 0) + (distance > 100.0f ? 1 : 0);
    s.level = static_cast<uint32_t>(std::min(to_i32(distance / 30.0f) + 2, 7));
    return s;
}

void generate_dwarf_caves(Game& game, uint32_t seed) {
    const MapSize size = map_size();
    const int32_t w = static_cast<int32_t>(size.w);
    const int32_t h = static_cast<int32_t>(size.h);
    // Clearing the low bit and then XORing with an odd constant makes the state odd, hence never
    // zero, a state xorshift cannot leave.
    XorShift32 rng{((seed * 0x9e3779b9u) & ~1u) ^ 0x5bd1e995u};
    for (int i = 0; i < 8; ++i) rng_next(rng);

    // A 64 x 64 map gives one draw and 128 x 128 gives two, up to four. Each draw adds a cave with
    // even chance, and at least one is wanted.
    const float k = std::ceil(std::sqrt(static_cast<float>(w * h) / 4096.0f));
    const int32_t draws = std::max(std::min(to_i32(k), 4), 1);
    int32_t wanted = 0;
    for (int32_t i = 0; i < draws; ++i)
        if (rng_real(rng) < 0.5f) ++wanted;
    wanted = std::max(wanted, 1);

    for (int32_t cave = 0; cave < wanted; ++cave) {
        const Site site = find_site(game, rng, w, h);
        // A failed search skips just this cave; the next one searches again with fresh draws.
        if (site.score < 0) continue;
        const int32_t x = site.at.x;
        const int32_t y = site.at.y;
        carve_room(game.map, rng, w, x, y);

        const float dx = static_cast<float>(x - (game.map.core.x + 1));
        const float dy = static_cast<float>(y - (game.map.core.y + 1));
        const float distance = std::sqrt(dx * dx + dy * dy);
        const DwarfCaveStrength strength = dwarf_cave_strength(distance);
        // Must follow carve_room, which would turn the Treasury tiles back into Floor.
        fill_hoard(game.map, rng, w, x, y, strength);
        // The centre is not a hoard slot, so the chest replaces plain floor and no gold is lost.
        if (rng_real(rng) < 0.3f)
            game.map.t[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)].k = TileKind::RuneChest;

        place_dwarves(game, x, y, strength.dwarves, strength.level);
        // Recorded before the next round, so that find_site keeps its distance from this cave.
        game.dwarf_caves.push_back(DwarfCave{.at = site.at, .base = strength.level});
    }
}

}  // namespace bm
