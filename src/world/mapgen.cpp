// mapgen: the base world built from a seed, and the stamps other set-up code shares.
#include "world/mapgen.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/game.h"
#include "model/thread_state.h"
#include "model/units.h"
#include "world/paths.h"

#include <algorithm>
#include <cmath>

namespace bm {
namespace {

// The first two shift-and-xor operations of a step, whose intermediate value some draws read;
// the step is completed before returning, so the state moves exactly as a full step.
uint32_t half_step(XorShift32& r) {
    // The last shift cannot change the low five bits, since x << 5 is zero there. Masks such as &
    // 1 and & 3 therefore read the same bits from mid as from the new state.
    uint32_t x = r.state;
    x ^= x << 13;
    x ^= x >> 17;
    const uint32_t mid = x;
    x ^= x << 5;
    r.state = x;
    return mid;
}

// n must be above zero: a negative value would become a huge unsigned bound. Callers add the low
// end themselves, so draw_i(r, 301) + 250 spans 250 to 550.
int32_t draw_i(XorShift32& r, int32_t n) { return static_cast<int32_t>(rng_below(r, static_cast<uint32_t>(n))); }

// A view over a tile vector stored row by row, index y * w + x. It holds a reference, so the
// vector must outlive it. at() checks nothing; callers test inner() or on_map() first, or work
// with coordinates whose range already guarantees a fit.
struct Grid {
    std::vector<Tile>& t;
    int32_t w;
    int32_t h;
    // Leaves out a rim two tiles deep: on a side of 64, coordinates 2 to 61 pass.
    bool inner(int32_t x, int32_t y) const { return x >= 2 && x < w - 2 && y >= 2 && y < h - 2; }
    bool on_map(int32_t x, int32_t y) const { return x >= 0 && x < w && y >= 0 && y < h; }
    Tile& at(int32_t x, int32_t y) { return t[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]; }
};

// The squared length is enough because callers just compare distances, and whole numbers keep ties
// exact.
int64_t squared_distance(TilePoint a, TilePoint b) {
    const int64_t dx = a.x - b.x;
    const int64_t dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Farthest-point sampling: of 40 candidates, the first with the greatest least distance to
// the points placed so far.
TilePoint farthest_candidate(XorShift32& r, const std::vector<TilePoint>& points, int32_t span_x, int32_t span_y,
                             int32_t offset) {
    TilePoint best{};
    // Starting below zero lets the first candidate win even when it lies on a placed point and
    // scores 0.
    int64_t best_score = -1;
    for (int i = 0; i < 40; ++i) {
        TilePoint c;
        // x and y are drawn in separate statements to fix their order. The 40 rounds run whatever
        // the scores, so a call makes the same 80 draws however many points exist.
        c.x = draw_i(r, span_x) + offset;
        c.y = draw_i(r, span_y) + offset;
        int64_t score = INT64_MAX;
        for (const TilePoint& p : points) score = std::min(score, squared_distance(c, p));
        if (score > best_score) {
            best_score = score;
            best = c;
        }
    }
    return best;
}

enum class OreGold : uint8_t { None, Gold, Silver, Ruby, Diamond, VaultGold };

// Gold of a freshly set ore tile, drawn at once.
int32_t draw_ore_gold(XorShift32& r, OreGold ore) {
    // Ranges are inclusive: Gold 250 to 550, Silver 200 to 400, Ruby 500 to 800, Diamond 1000 to
    // 1500, VaultGold 1000 to 1600. None returns without a draw, so it must not be asked for where
    // a draw is expected.
    switch (ore) {
    case OreGold::None: return 0;
    case OreGold::Gold: return draw_i(r, 301) + 250;
    case OreGold::Silver: return draw_i(r, 201) + 200;
    case OreGold::Ruby: return draw_i(r, 301) + 500;
    case OreGold::Diamond: return draw_i(r, 501) + 1000;
    case OreGold::VaultGold: return draw_i(r, 601) + 1000;
    }
    return 0;
}

// A disc with a ragged edge: each inner tile takes one draw and is set when
// (r + 0.5)^2 - u * r >= d^2.
void blob(Grid& g, XorShift32& rng, int32_t cx, int32_t cy, int32_t r, TileKind kind, OreGold ore) {
    // For r = 1 outer is 2.25 and the limit falls between 1.25 and 2.25. The centre and its four
    // neighbours are then set for certain, while a corner (squared distance 2) needs u of at most
    // 0.25. For r = 0 just the centre is set.
    const float rf = static_cast<float>(r);
    const float outer = (rf + 0.5f) * (rf + 0.5f);
    for (int32_t y = cy - r; y <= cy + r; ++y) {
        for (int32_t x = cx - r; x <= cx + r; ++x) {
            // The rim is skipped before the draw, so a blob near the edge uses fewer draws.
            // Swapping these two steps would shift everything generated afterwards for the same
            // seed.
            if (!g.inner(x, y)) continue;
            const float u = rng_real(rng);
            const int32_t dx = x - cx;
            const int32_t dy = y - cy;
            if (outer - u * rf >= static_cast<float>(dx * dx + dy * dy)) {
                Tile& t = g.at(x, y);
                t.k = kind;
                // The gold draw follows the shape draw of the same tile, and a later ore blob
                // replaces the amount of an earlier one. Rock passes None and leaves t.g alone; it
                // is laid before the ores, so it covers no ore gold.
                if (ore != OreGold::None) t.g = draw_ore_gold(rng, ore);
            }
        }
    }
}

// Gold is cleared because the tile may have been ore a moment ago, and floor must not keep that
// amount.
void make_floor(Tile& t, Side owner) {
    t.k = TileKind::Floor;
    t.o = owner;
    t.g = 0;
}

int32_t rounded_count(float v) { return round_i32(v); }

// Hero and unclaimed ground do not count, so carve_river may flood them.
bool is_master_ground(Side o) {
    return o == Side::Player || o == Side::Rival1 || o == Side::Rival2 || o == Side::Rival3;
}

using Counts = MapGenCounts;

// Counts grow with area, measured in units of 64 x 64. A 128 x 128 map has a = 4: 4 portals, 88
// rock, 64 gold, 28 silver, 12 ruby, 5 diamond (4.8 rounded) and 16 pockets.
Counts counts_for(int32_t w, int32_t h, const MapGenOptions& options) {
    const float a = static_cast<float>(w * h) / 4096.0f;
    Counts c;
    // A portal count given in the options is used as it is, including 0; the minimum of 1 applies
    // to the derived count.
    c.portals = options.portals ? *options.portals : static_cast<uint32_t>(std::max(1, rounded_count(a)));
    c.rock = rounded_count(22.0f * a);
    c.gold = rounded_count(16.0f * a);
    c.silver = rounded_count(7.0f * a);
    c.ruby = rounded_count(3.0f * a);
    c.diamond = std::max(1, rounded_count(1.2f * a));
    c.pockets = rounded_count(4.0f * a);
    return c;
}

// One generator feeds the whole attempt, so adding, removing or reordering a draw changes what a
// seed produces. Stages overwrite one another in the order rock, ores, floor pockets, vaults,
// player's base, Portals, Gate, and the later stage wins on shared tiles.
Map generate_attempt(uint32_t s, int32_t w, int32_t h, const MapGenOptions& options, const Counts& counts) {
    // A xorshift state of zero would stay zero for good, so the lowest bit is forced on. Seeds 6
    // and 7 therefore start the same sequence.
    XorShift32 rng{s | 1u};
    // The first ten results are thrown away, so that small seeds have their bits spread before
    // anything is read.
    for (int i = 0; i < 10; ++i) rng_next(rng);

    std::vector<Tile> tiles(static_cast<size_t>(w) * static_cast<size_t>(h),
                            Tile{.k = TileKind::Earth, .o = Side::None, .h = 0.0f});
    Grid g{tiles, w, h};
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            Tile& t = g.at(x, y);
            // One step is taken per tile, rim included, and its low two bits give a value from 0
            // to 3.
            t.v = static_cast<uint8_t>(half_step(rng) & 3u);
            t.h = 6.0f;
            if (!g.inner(x, y)) t.k = TileKind::Rock;
        }
    }

    // A core row from outside would write past the grid; keep it where a Core fits.
    const int32_t core_row = options.core_row ? std::clamp(*options.core_row, 0, h - 3)
                                              : draw_i(rng, 9) + (h / 2 - 5);

    // The Gate's place is drawn even when no Gate is wanted. Later draws then stay in step with or
    // without it, and the point still pushes Portals and vaults away.
    const uint32_t gate_r = rng_next(rng);
    const uint32_t gate_s = rng_next(rng);
    // With h = 64 gy runs from 0 to 40, so the Gate's centre row is 11 to 51. Its column below is
    // w - 14 to w - 10, near the east edge and far from the Core.
    const int32_t gy = static_cast<int32_t>(gate_s % static_cast<uint32_t>(h - 23));
    const int32_t r5 = static_cast<int32_t>(gate_r % 5u);
    const TilePoint gate_centre{w + r5 - 14, gy + 11};

    // The Core fills columns 11 to 13 and three rows from core_row, so (12, core_row + 1) is its
    // centre.
    std::vector<TilePoint> points{{12, core_row + 1}, gate_centre};
    std::vector<TilePoint> portals;

    // The first Portal lies near the base, in columns 24 to 30, and 10 to 14 rows below core_row
    // or above it with even odds.
    const int32_t px = draw_i(rng, 7) + 24;
    const uint32_t u = rng_next(rng);
    const uint32_t v = rng_next(rng);
    // The top 24 bits divided by 2^24 give a real from 0 up to but not including 1, held exactly
    // by a float.
    const float u_real = static_cast<float>(u >> 8) * (1.0f / 16777216.0f);  // the draw read as a real
    const int32_t v5 = static_cast<int32_t>(v % 5u);
    int32_t py = u_real >= 0.5f ? core_row + v5 + 10 : core_row + v5 - 14;
    // Rows 5 to h - 9 leave room for the 7 x 7 clearing, which reaches from two rows above p.y to
    // four below.
    py = std::max(py, 5);
    py = std::min(py, h - 9);
    // The point counts for spacing even when no Portal is placed, so vaults keep away from it too.
    points.push_back({px, py});
    if (counts.portals > 0) portals.push_back({px, py});
    while (portals.size() < counts.portals) {
        // Corners fall in 6 to w - 9 and 6 to h - 9, so the clearing around a Portal stays clear
        // of the rock rim.
        const TilePoint c = farthest_candidate(rng, points, w - 14, h - 14, 6);
        points.push_back(c);
        portals.push_back(c);
    }

    std::vector<TilePoint> treasures;
    const uint32_t treasure_count = options.treasures.value_or(0);
    for (uint32_t i = 0; i < treasure_count; ++i) {
        // The corner drawn here spans 7 to w - 10, and the vault's centre is one tile further on
        // each axis. A disc of radius 4 around it covers columns 4 to w - 5 at the widest, inside
        // the rim.
        const TilePoint c = farthest_candidate(rng, points, w - 16, h - 16, 7);
        points.push_back(c);
        treasures.push_back({c.x + 1, c.y + 1});
    }

    for (int32_t i = 0; i < counts.rock; ++i) {
        // Centre and radius are drawn in separate statements because C++ leaves the order of
        // evaluating function arguments open, and the map depends on that order.
        const int32_t cx = draw_i(rng, w - 8) + 4;
        const int32_t cy = draw_i(rng, h - 8) + 4;
        const int32_t r = draw_i(rng, 3) + 1;
        blob(g, rng, cx, cy, r, TileKind::Rock, OreGold::None);
    }
    for (int32_t i = 0; i < counts.gold; ++i) {
        const int32_t cx = draw_i(rng, w - 8) + 4;
        const int32_t cy = draw_i(rng, h - 8) + 4;
        const int32_t r = 1 + static_cast<int32_t>(half_step(rng) & 1u);
        blob(g, rng, cx, cy, r, TileKind::Gold, OreGold::Gold);
    }
    for (int32_t i = 0; i < counts.silver; ++i) {
        const int32_t cx = draw_i(rng, w - 8) + 4;
        const int32_t cy = draw_i(rng, h - 8) + 4;
        const int32_t r = 1 + static_cast<int32_t>(half_step(rng) & 1u);
        blob(g, rng, cx, cy, r, TileKind::Silver, OreGold::Silver);
    }
    for (int32_t i = 0; i < counts.ruby; ++i) {
        // Rubies start a quarter of the way east, columns 16 to 59 on a width of 64, which keeps
        // the richer ore away from the Core's side. Diamonds start at a third, column 21.
        const int32_t cx = w / 4 + draw_i(rng, w - w / 4 - 4);
        const int32_t cy = draw_i(rng, h - 8) + 4;
        blob(g, rng, cx, cy, 1, TileKind::Ruby, OreGold::Ruby);
    }
    for (int32_t i = 0; i < counts.diamond; ++i) {
        const int32_t cx = w / 3 + draw_i(rng, w - w / 3 - 4);
        const int32_t cy = draw_i(rng, h - 8) + 4;
        // Radius 0 sets a single tile; radius 1 sets five to nine.
        const int32_t r = static_cast<int32_t>(half_step(rng) & 1u);
        blob(g, rng, cx, cy, r, TileKind::Diamond, OreGold::Diamond);
    }

    // Gold near the base: above, below, above again.
    for (int cluster = 0; cluster < 3; ++cluster) {
        // Columns 8 to 20 overlap the base's columns 8 to 16, so these clusters lie right next to
        // it.
        const int32_t cx = draw_i(rng, 13) + 8;
        int32_t cy = 0;
        if (cluster == 1) {
            // Rows core_row + 7 to + 9 here, core_row - 9 to - 6 in the other case. With radius 1
            // both stay off the base floor, which spans core_row - 3 to core_row + 5. Centres
            // pushed off the map by an extreme core_row are harmless, as blob skips such tiles.
            cy = core_row + draw_i(rng, 3) + 7;
        } else {
            cy = core_row + static_cast<int32_t>(half_step(rng) & 3u) - 9;
        }
        blob(g, rng, cx, cy, 1, TileKind::Gold, OreGold::Gold);
    }

    for (int32_t i = 0; i < counts.pockets; ++i) {
        const int32_t cx = draw_i(rng, w - 35) + 20;
        const int32_t cy = draw_i(rng, h - 11) + 6;
        // Half sizes of 1 or 2 on each axis give pockets from 3 x 3 to 5 x 5.
        const int32_t hx = 1 + static_cast<int32_t>(half_step(rng) & 1u);
        const int32_t hy = 1 + static_cast<int32_t>(half_step(rng) & 1u);
        for (int32_t y = cy - hy; y <= cy + hy; ++y)
            for (int32_t x = cx - hx; x <= cx + hx; ++x)
                if (g.inner(x, y)) make_floor(g.at(x, y), Side::None);
    }

    for (const TilePoint& c : treasures) {
        // A vault is built from the outside in: a ragged gold disc, some of it turned into gems,
        // then a 5 x 5 floor cut out of the middle. The cut comes last, so the gold drawn for
        // those tiles is dropped.
        blob(g, rng, c.x, c.y, 4, TileKind::Gold, OreGold::VaultGold);
        for (int32_t y = c.y - 4; y <= c.y + 4; ++y) {
            for (int32_t x = c.x - 4; x <= c.x + 4; ++x) {
                if (!g.inner(x, y)) continue;
                Tile& t = g.at(x, y);
                // Gold of an earlier blob inside this square is upgraded as well; other kinds take
                // no draw.
                if (t.k != TileKind::Gold) continue;
                const float f = rng_real(rng);
                // About 8 in 100 tiles become Diamond worth 1200 to 1800 and 22 in 100 Ruby worth
                // 800 to 1200. The rest keep their 1000 to 1600.
                if (f < 0.08f) {
                    t.k = TileKind::Diamond;
                    t.g = draw_i(rng, 601) + 1200;
                } else if (f < 0.3f) {
                    t.k = TileKind::Ruby;
                    t.g = draw_i(rng, 401) + 800;
                }
            }
        }
        for (int32_t y = c.y - 2; y <= c.y + 2; ++y)
            for (int32_t x = c.x - 2; x <= c.x + 2; ++x)
                if (g.inner(x, y)) make_floor(g.at(x, y), Side::None);
    }

    // The base comes after the ores and vaults so that nothing is left standing in it.
    for (int32_t y = core_row - 3; y <= core_row + 5; ++y)
        for (int32_t x = 8; x <= 16; ++x)
            if (g.inner(x, y)) make_floor(g.at(x, y), Side::Player);
    // These writes have no bounds test: they rely on core_row being held to 0 to h - 3, which
    // keeps core_row + 2 on the grid.
    for (int32_t y = core_row; y <= core_row + 2; ++y) {
        for (int32_t x = 11; x <= 13; ++x) {
            Tile& t = g.at(x, y);
            t.k = TileKind::Core;
            t.o = Side::Player;
        }
    }

    // A 3 x 3 Portal in the middle of unclaimed floor, with two free tiles on each side. The
    // Portal tiles go in unchecked, as the ranges used when placing p already keep them on the
    // map.
    for (const TilePoint& p : portals) {
        for (int32_t y = p.y - 2; y <= p.y + 4; ++y)
            for (int32_t x = p.x - 2; x <= p.x + 4; ++x)
                if (g.inner(x, y)) make_floor(g.at(x, y), Side::None);
        for (int32_t y = p.y; y < p.y + 3; ++y) {
            for (int32_t x = p.x; x < p.x + 3; ++x) {
                Tile& t = g.at(x, y);
                t.k = TileKind::Portal;
                t.o = Side::None;
            }
        }
    }

    // Without a Gate the map reports (0, 0), a rim tile, so callers must know from the options
    // whether it means anything.
    TilePoint gate{0, 0};
    if (options.hero_gate) {
        for (int32_t y = gate_centre.y - 3; y <= gate_centre.y + 3; ++y)
            for (int32_t x = gate_centre.x - 3; x <= gate_centre.x + 3; ++x)
                if (g.inner(x, y)) make_floor(g.at(x, y), Side::Hero);
        for (int32_t y = gate_centre.y - 1; y <= gate_centre.y + 1; ++y) {
            for (int32_t x = gate_centre.x - 1; x <= gate_centre.x + 1; ++x) {
                Tile& t = g.at(x, y);
                t.k = TileKind::Gate;
                t.o = Side::Hero;
            }
        }
        // The map keeps the Gate's top-left tile, as it does for the Core and Portals;
        // generate_map adds 1 on both axes to get back to the centre. Vaults are kept by their
        // centre instead.
        gate = {gate_centre.x - 1, gate_centre.y - 1};
    }

    Map map;
    map.w = static_cast<uint64_t>(w);
    map.h = static_cast<uint64_t>(h);
    map.t = std::move(tiles);
    map.core = {11, core_row};
    map.portals = std::move(portals);
    map.gate = gate;
    map.treasures = std::move(treasures);
    return map;
}

}  // namespace

uint64_t generated_map_side(uint64_t asked) { return std::clamp(asked, map_side_min, map_side_max); }

// Sizes are clamped as in generate_map, so these are the counts a map generated with the same
// arguments uses.
MapGenCounts map_gen_counts(uint64_t w, uint64_t h, const MapGenOptions& options) {
    return counts_for(static_cast<int32_t>(generated_map_side(w)), static_cast<int32_t>(generated_map_side(h)),
                      options);
}

Map generate_map(uint32_t seed, uint64_t w_in, uint64_t h_in, const MapGenOptions& options) {
    const uint64_t w64 = generated_map_side(w_in);
    const uint64_t h64 = generated_map_side(h_in);
    // Set before any map is built: the path search below is handed tiles without a width, and the
    // stamps take their size from map_size().
    set_map_size(w64, h64);
    const int32_t w = static_cast<int32_t>(w64);
    const int32_t h = static_cast<int32_t>(h64);
    const Counts counts = counts_for(w, h, options);

    // The first attempt uses the seed itself. Without a Gate there is nothing to test and that
    // attempt is returned.
    uint32_t s = seed;
    for (;;) {
        Map map = generate_attempt(s, w, h, options, counts);
        if (!options.hero_gate) return map;
        const TileIndex gate_centre =
            static_cast<TileIndex>(map.gate.y + 1) * w64 + static_cast<TileIndex>(map.gate.x + 1);
        if (find_dig_path_to_core(map.t, gate_centre)) return map;
        // Unsigned arithmetic wraps, so the chain of retry seeds is fixed by the first seed. The
        // sizes and counts stay the same between attempts.
        s = (s * 0x2C9277B5u + 0xAC564B05u) | 1u;
    }
}

// Works in river coordinates: i runs along the river and o across it, and offset[i] is the middle
// line at i. Water is laid first and the crossings after, since a crossing recognises the river by
// its liquid tiles.
std::vector<TileIndex> carve_river(Map& map, const RiverSetup& setup, uint32_t seed) {
    const int32_t w = static_cast<int32_t>(map.w);
    const int32_t h = static_cast<int32_t>(map.h);
    const int32_t length = setup.vertical ? h : w;
    const int32_t across = setup.vertical ? w : h;

    XorShift32 rng{seed | 1u};
    // Two sine waves shape the course: a slow one at full amplitude and a quicker one at 40
    // percent of it. On 64 tiles across, amplitude is 3.84, so the line strays at most about 5.4
    // tiles from c0 before rounding.
    const float f1 = 0.05f + 0.06f * rng_real(rng);
    const float f2 = 0.13f + 0.08f * rng_real(rng);
    const float p1 = 6.0f * rng_real(rng);
    const float p2 = 6.0f * rng_real(rng);
    const float amplitude = std::min(0.06f * static_cast<float>(across), 6.0f);
    const int32_t c0 = to_i32(setup.pos * static_cast<float>(across));

    std::vector<int32_t> offset(static_cast<size_t>(std::max(length, 0)));
    for (int32_t i = 0; i < length; ++i) {
        const float fi = static_cast<float>(i);
        const float wobble = std::sin(f2 * fi + p2) * amplitude * 0.4f;
        const float main = std::sin(f1 * fi + p1) * amplitude + static_cast<float>(c0);
        offset[static_cast<size_t>(i)] = round_i32(wobble + main);
    }

    // Gives null for a tile off the map. Both loops that write through it check their bounds
    // beforehand and so use the result directly.
    auto tile_of = [&](int32_t i, int32_t o) -> Tile* {
        const int32_t x = setup.vertical ? o : i;
        const int32_t y = setup.vertical ? i : o;
        if (x < 0 || x >= w || y < 0 || y >= h) return nullptr;
        return &map.t[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
    };
    const TileKind liquid = setup.lava == 1 ? TileKind::Lava : TileKind::Water;

    if (length >= 3 && setup.width >= 1) {
        for (int32_t i = 1; i <= length - 2; ++i) {
            for (int32_t k = 0; k < setup.width; ++k) {
                // Width 3 around offset 30 covers 29 to 31; an even width has its extra tile on
                // the low side, so 4 covers 28 to 31.
                const int32_t o = offset[static_cast<size_t>(i)] - setup.width / 2 + k;
                // The outermost ring of the map stays dry, though the second rock ring can be
                // flooded.
                if (o <= 0 || o >= across - 1) continue;
                Tile& t = *tile_of(i, o);
                // No master's ground is flooded: a rival's base drowned would leave it no room
                // to summon or build.
                if (is_master_ground(t.o) || t.k == TileKind::Core || t.k == TileKind::Portal ||
                    t.k == TileKind::Gate)
                    continue;
                // Owner, gold and dig mark go with the old ground, so no worker is left with a
                // mark on liquid.
                t.k = liquid;
                t.o = Side::None;
                t.g = 0;
                t.m = false;
                t.rf = false;
            }
        }
    }

    std::vector<TileIndex> bridges;
    const TileKind bridge = setup.lava == 1 ? TileKind::LavaBridge : TileKind::Bridge;
    for (uint32_t b = 0; b < setup.crossings; ++b) {
        // Crossings sit in the middle of equal shares of the length, three tiles in from each end.
        // With length 66 and two crossings they come at i = 18 and i = 48. With none the loop does
        // not run, so nothing is divided by zero.
        const float at = (static_cast<float>(b) + 0.5f) / static_cast<float>(setup.crossings) *
                         static_cast<float>(length - 6);
        const int32_t i = to_i32(at) + 3;
        // A crossing outside the river's run (a map narrower than a river) has no bank to join.
        if (i < 0 || i >= length) continue;
        // j runs one tile past the river on both sides, so the banks are opened along with the
        // bridge. For width 3 and offset 30 that is 28 to 32.
        for (int32_t j = -1; j <= setup.width; ++j) {
            const int32_t o = offset[static_cast<size_t>(i)] - setup.width / 2 + j;
            const int32_t x = setup.vertical ? o : i;
            const int32_t y = setup.vertical ? i : o;
            if (x <= 0 || x >= w - 1 || y <= 0 || y >= h - 1) continue;
            Tile& t = *tile_of(i, o);
            switch (t.k) {
            case TileKind::Water:
            case TileKind::Lava:
                // Liquid of either kind takes the bridge kind of this river, owned by the heroes.
                // These tiles alone enter the returned list; opened banks do not.
                t.k = bridge;
                t.o = Side::Hero;
                bridges.push_back(static_cast<TileIndex>(y) * map.w + static_cast<TileIndex>(x));
                break;
            case TileKind::Rock:
                // The rock rim of the map stays.
                if (x < 2 || x >= w - 2 || y < 2 || y >= h - 2) break;
                [[fallthrough]];
            case TileKind::Earth:
            case TileKind::Gold:
            case TileKind::Silver:
            case TileKind::Ruby:
            case TileKind::Diamond:
            case TileKind::Steel:
                // Solid ground on a bank becomes unclaimed floor and its gold is lost.
                t.k = TileKind::Floor;
                t.o = Side::None;
                t.g = 0;
                break;
            default: break;
            }
        }
        // A bank of rock would leave the crossing ending against it: the rock beyond is opened
        // too, as far as it reaches, inside the rock rim of the map.
        for (const int32_t out : {-1, 1}) {
            // Starts one tile beyond the bank already handled: with width 3 and offset 30, at 27
            // going down and 33 going up. The walk stops at the first tile that is not Rock, even
            // if that one is Earth.
            int32_t o = offset[static_cast<size_t>(i)] - setup.width / 2 + (out < 0 ? -1 : setup.width) + out;
            for (;; o += out) {
                const int32_t x = setup.vertical ? o : i;
                const int32_t y = setup.vertical ? i : o;
                if (x < 2 || x >= w - 2 || y < 2 || y >= h - 2) break;
                Tile& t = *tile_of(i, o);
                if (t.k != TileKind::Rock) break;
                t.k = TileKind::Floor;
                t.o = Side::None;
                t.g = 0;
            }
        }
    }
    return bridges;
}

// Takes the grid size from map_size(), so that must match the vector passed in; at() would index
// wrongly otherwise.
void stamp_core_area(std::vector<Tile>& tiles, SideIndex side, int32_t x, int32_t y) {
    const MapSize size = map_size();
    Grid g{tiles, static_cast<int32_t>(size.w), static_cast<int32_t>(size.h)};
    const Side owner = owner_of_side(side);
    for (int32_t ty = y - 3; ty <= y + 5; ++ty) {
        for (int32_t tx = x - 3; tx <= x + 5; ++tx) {
            if (!g.inner(tx, ty)) continue;
            Tile& t = g.at(tx, ty);
            // The floor spares a Core, Portal or Gate already there, so a base may be stamped
            // beside one. The Core itself, set below, replaces whatever its 3 x 3 tiles hold.
            if (t.k == TileKind::Core || t.k == TileKind::Portal || t.k == TileKind::Gate) continue;
            t.k = TileKind::Floor;
            t.o = owner;
            t.g = 0;
            t.m = false;
            t.rf = false;
        }
    }
    for (int32_t ty = y; ty < y + 3; ++ty) {
        for (int32_t tx = x; tx < x + 3; ++tx) {
            // A Core position from a document may lie off the grid; only its tiles on the map are set.
            if (!g.on_map(tx, ty)) continue;
            Tile& t = g.at(tx, ty);
            t.k = TileKind::Core;
            t.o = owner;
        }
    }
}

std::optional<TilePoint> core_portal_corner(int32_t x, int32_t y) {
    const MapSize size = map_size();
    // 64-bit sums keep x + 9 from overflowing for extreme positions. On a 64 x 64 map the accepted
    // range is x from -4 to 52 and y from 2 to 58.
    const int64_t w = static_cast<int64_t>(size.w);
    const int64_t h = static_cast<int64_t>(size.h);
    // The left edge is held to the inner area too, so a position from a document cannot reach
    // past the grid's west side.
    if (y < 2 || int64_t{x} + 9 >= w - 2 || int64_t{y} + 3 >= h - 2 || int64_t{x} + 6 < 2) return std::nullopt;
    return TilePoint{x + 6, y};
}

void stamp_portal(Game& game, SideIndex side, int32_t x, int32_t y) {
    // This test is also the bounds check for the unchecked writes below, so it has to come first.
    if (!core_portal_corner(x, y)) return;
    const MapSize size = map_size();
    const int32_t w = static_cast<int32_t>(size.w);
    const int32_t h = static_cast<int32_t>(size.h);
    Grid g{game.map.t, w, h};
    const Side owner = owner_of_side(side);
    for (int32_t ty = y; ty < y + 3; ++ty) {
        for (int32_t tx = x + 6; tx < x + 9; ++tx) {
            Tile& t = g.at(tx, ty);
            // Core and Gate tiles win over the Portal, which is then listed with fewer than nine
            // tiles of its own.
            if (t.k == TileKind::Core || t.k == TileKind::Gate) continue;
            t.k = TileKind::Portal;
            t.o = owner;
            t.g = 0;
            t.m = false;
            t.rf = false;
        }
    }
    const TilePoint p{x + 6, y};
    // The corner is listed once, so stamping the same Portal again does not add a duplicate.
    if (std::find(game.map.portals.begin(), game.map.portals.end(), p) == game.map.portals.end())
        game.map.portals.push_back(p);
}

void spawn_treasure_guards(Game& game) {
    // Iterates over a copy, as spawn_unit is given the whole game to change.
    const std::vector<TilePoint> treasures = game.map.treasures;
    for (size_t i = 0; i < treasures.size(); ++i) {
        const float cx = static_cast<float>(treasures[i].x) + 0.5f;
        const float cy = static_cast<float>(treasures[i].y) + 0.5f;
        // Vaults at even positions in the list get a Priest as fourth guard, those at odd
        // positions a second Knight.
        const UnitKind kinds[4] = {UnitKind::Knight, UnitKind::Archer, UnitKind::Dwarf,
                                   i % 2 == 0 ? UnitKind::Priest : UnitKind::Knight};
        // The guards stand in a row 0.6 apart through the centre: for a vault at x = 20 they are
        // at 19.6, 20.2, 20.8 and 21.4, well inside the 5 x 5 floor.
        const float dxs[4] = {-0.9f, -0.3f, 0.3f, 0.9f};
        for (int k = 0; k < 4; ++k) {
            spawn_unit(game, kinds[k], true, 2, cx + dxs[k], cy);
            // Relies on spawn_unit adding the new unit at the end of ents. The reference must not
            // be kept past this round, since the next spawn may move the vector's contents.
            Ent& e = game.ents.back();
            e.guard = true;
            // The four share the vault's centre as home, not the spot where each was placed.
            e.home = MapPoint{cx, cy};
        }
    }
}

}  // namespace bm
