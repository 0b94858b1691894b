// events: the random world events of a free game: earthquakes, lava overflows, floods and gold veins.
#include "rules/events.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/master_swap.h"
#include "rules/commands.h"
#include "rules/deaths.h"
#include "rules/waves.h"
#include "rules/weather.h"
#include "world/masters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace bm {
namespace {

// Stops at the first living Worker of the side that is not a hero. post_event_direction asks it
// per master when the news goes by imps, so a master whose workers are all dead is passed over.
bool has_imp(const Game& game, SideIndex side) {
    return std::any_of(game.ents.begin(), game.ents.end(), [side](const Ent& e) {
        return e.alive && !e.hero && e.side == side && e.kind == UnitKind::Worker;
    });
}

// Floor owned by Side::Hero or by nobody does not count as a master's, so neither draws a vein or
// a quake near it.
bool is_master_owner(Side o) {
    return o == Side::Player || o == Side::Rival1 || o == Side::Rival2 || o == Side::Rival3;
}

// The direct walk over up to 2r + 1 rows, used by the one-at-a-time finders. It must give the same
// answer as the overload that reads the sums, or next_vein_site and collect_vein_sites would
// disagree.
bool master_floor_near(const Map& map, int32_t r, int32_t x, int32_t y) {
    for (int32_t dy = -r; dy <= r; ++dy) {
        if (master_floor_in_row(r, map, x, y, dy)) return true;
    }
    return false;
}

// The number of masters' walkable tiles in every rectangle from the map's corner, so that whether
// a square around a tile holds one takes four lookups instead of a walk over the square. An
// event's site search builds it once; the table is kept per thread with its room.
struct MasterFloorSums {
    int64_t w = 0;
    int64_t h = 0;
    std::vector<uint32_t> sum;  // (w + 1) x (h + 1); sum[y * (w + 1) + x] counts the tiles left of x above y
};

// One table per thread: the next master_floor_sums call on the same thread overwrites what an
// earlier reference shows.
MasterFloorSums& kept_floor_sums() {
    thread_local MasterFloorSums sums;
    return sums;
}

// Built row by row: `row` counts the matching tiles so far in this row, and the entry above adds
// all earlier rows. On a map 4 wide with matches in columns 1 and 2 of row 0, the table's second
// row reads 0, 0, 1, 2, 2.
const MasterFloorSums& master_floor_sums(const Map& map) {
    MasterFloorSums& sums = kept_floor_sums();
    sums.w = static_cast<int64_t>(map.w);
    sums.h = static_cast<int64_t>(map.h);
    const size_t stride = static_cast<size_t>(sums.w) + 1;
    // Zeroing also wipes the last map's counts. The top row and left column stay zero, which lets
    // a square touching the map's edge be looked up like any other.
    sums.sum.assign(stride * (static_cast<size_t>(sums.h) + 1), 0);
    for (int64_t y = 0; y < sums.h; ++y) {
        uint32_t row = 0;
        for (int64_t x = 0; x < sums.w; ++x) {
            const size_t i = static_cast<size_t>(y * sums.w + x);
            if (i < map.t.size() && is_master_owner(map.t[i].o) && is_walkable_tile(map.t[i])) ++row;
            const size_t at = static_cast<size_t>(y + 1) * stride + static_cast<size_t>(x + 1);
            sums.sum[at] = sums.sum[at - stride] + row;
        }
    }
    return sums;
}

// master_floor_near read from the sums: the square clipped to the map, as the rows skip tiles off it.
bool master_floor_near(const MasterFloorSums& sums, int32_t r, int32_t x, int32_t y) {
    // The bounds are half-open: x1 and y1 lie one past the last tile. With r = 5, x = 2 and a wide
    // enough map, x0 is 0 and x1 is 8, covering columns 0 to 7.
    const int64_t x0 = std::max<int64_t>(static_cast<int64_t>(x) - r, 0);
    const int64_t y0 = std::max<int64_t>(static_cast<int64_t>(y) - r, 0);
    const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(x) + r + 1, sums.w);
    const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(y) + r + 1, sums.h);
    if (x0 >= x1 || y0 >= y1) return false;
    const int64_t stride = sums.w + 1;
    const auto at = [&](int64_t cx, int64_t cy) { return sums.sum[static_cast<size_t>(cy * stride + cx)]; };
    // The strips left of and above the square both contain the corner block, so it is added back
    // once. The unsigned steps may wrap midway without harm: 9 - 6 - 5 + 3 still ends at 1.
    return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0) > 0;
}

// Diagonal neighbours do not count. The column is checked as well as the row, since a step past
// the right edge would otherwise index the first tile of the next row.
bool beside_kind(const Map& map, int32_t x, int32_t y, TileKind kind) {
    const int64_t w = static_cast<int64_t>(map.w), h = static_cast<int64_t>(map.h);
    for (const StepDir d : orthogonal_dirs) {
        const int64_t nx = x + d.dx, ny = y + d.dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        if (map.t[static_cast<size_t>(ny * w + nx)].k == kind) return true;
    }
    return false;
}

// `near(r, x, y)` tells whether a master's walkable tile lies within r of (x, y).
template <typename Near>
bool is_vein_site(const Map& map, TileIndex i, const Near& near) {
    const Tile& t = map.t[i];
    // The cheap tile tests come first, so the search for nearby land is made just for Earth that
    // could become a vein.
    if (t.k != TileKind::Earth || t.rf) return false;
    const TilePoint p = tile_xy(i);
    return near(5, p.x, p.y);
}

template <typename Near>
bool is_quake_site(const Map& map, TileIndex i, const Near& near) {
    const Tile& t = map.t[i];
    if (t.k != TileKind::Floor || t.o != Side::None || open_to_sky(map, i)) return false;
    const TilePoint p = tile_xy(i);
    const int64_t w = static_cast<int64_t>(map.w), h = static_cast<int64_t>(map.h);
    // On a map 40 wide this leaves columns 3 to 36. It also comes before the costlier `near` test.
    if (p.x < 3 || p.y < 3 || p.x >= w - 3 || p.y >= h - 3) return false;
    return near(6, p.x, p.y);
}

// Unlike veins and quakes, a spill asks for no master's land nearby, so it can happen far from
// everyone. Water, unlike lava, may also spread under the open sky.
bool is_spill_site(const Map& map, TileIndex i, TileKind liquid) {
    const Tile& t = map.t[i];
    if (t.k != TileKind::Floor || t.o != Side::None) return false;
    if (liquid == TileKind::Lava && open_to_sky(map, i)) return false;
    const TilePoint p = tile_xy(i);
    return beside_kind(map, p.x, p.y, liquid);
}

// Every tile passing `is_site(map, i, near)`, in index order, with `near` read from the sums.
template <typename IsSite>
void collect_sites_near_masters(const Map& map, std::vector<TileIndex>& out, const IsSite& is_site) {
    // The table is built once for the whole pass and holds good because the sites are merely
    // gathered here; changing tiles inside the loop would make it stale.
    const MasterFloorSums& sums = master_floor_sums(map);
    const auto near = [&](int32_t r, int32_t x, int32_t y) { return master_floor_near(sums, r, x, y); };
    for (TileIndex i = 0; i < map.t.size(); ++i)
        if (is_site(map, i, near)) out.push_back(i);
}

// An event's sites, in a list kept per thread: the event reads it to the end before the next
// event's search fills it again.
std::vector<TileIndex>& kept_sites() {
    thread_local std::vector<TileIndex> sites;
    return sites;
}

std::vector<TileIndex>& site_list() {
    std::vector<TileIndex>& sites = kept_sites();
    // Clearing keeps the capacity, so refilling up to the reserved size allocates nothing. An
    // event that fails must be done with its list before event_gold_vein takes the same one.
    sites.clear();
    return sites;
}

template <typename Next>
const std::vector<TileIndex>& all_sites(const Next& next) {
    std::vector<TileIndex>& sites = site_list();
    // `next` must return a tile at or after the one it is given, or this loop would not end.
    // Asking past the last tile yields nothing and stops it.
    for (std::optional<TileIndex> s = next(0); s; s = next(*s + 1)) sites.push_back(*s);
    return sites;
}

// Widened to signed 64 bits before subtracting, so the order of the two tiles does not matter: (3,
// 4) and (5, 1) are 2 + 3 = 5 apart.
int64_t manhattan(TileIndex a, TileIndex b) {
    const TilePoint p = tile_xy(a), q = tile_xy(b);
    return std::abs(static_cast<int64_t>(p.x) - q.x) + std::abs(static_cast<int64_t>(p.y) - q.y);
}

bool unit_stands_on(const Game& game, TileIndex tile) {
    for (const Ent& e : game.ents) {
        if (e.alive && tile_at(e.x, e.y) == tile) return true;
    }
    return false;
}

// True when the quake changed a tile; fewer than 4 sites or no change leave it to the vein.
bool earthquake(Game& game) {
    std::vector<TileIndex>& sites = site_list();
    collect_quake_sites(game.map, sites);
    if (sites.size() < 4) return false;
    const TileIndex centre = sites[rng_next(game.rng) % sites.size()];
    bool changed = false;
    for (TileIndex s : sites) {
        if (manhattan(s, centre) > 3) continue;
        // Drawn before looking for a unit, so the number of draws depends on the sites near the
        // centre and not on who stands there. A draw of 0.20 spares the tile; 0.60 fills it unless
        // a living unit is on it.
        const float r = rng_real(game.rng);
        if (r < 0.35f || unit_stands_on(game, s)) continue;
        Tile& t = game.map.t[s];
        t.k = TileKind::Earth;
        t.h = 6.0f;
        t.m = false;
        changed = true;
    }
    // Without a change no quake is announced; the false return lets events_step turn to the vein,
    // which posts its own news.
    if (changed) post_event_direction(game, "msg.event_quake", centre);
    return changed;
}

}  // namespace

bool master_floor_in_row(int32_t r, const Map& map, int32_t x, int32_t y, int32_t dy) {
    const int64_t w = static_cast<int64_t>(map.w), h = static_cast<int64_t>(map.h);
    const int64_t row = static_cast<int64_t>(y) + dy;
    if (row < 0 || row >= h) return false;
    for (int64_t cx = static_cast<int64_t>(x) - r; cx <= static_cast<int64_t>(x) + r; ++cx) {
        if (cx < 0 || cx >= w) continue;
        const Tile& t = map.t[static_cast<size_t>(row * w + cx)];
        if (is_master_owner(t.o) && is_walkable_tile(t)) return true;
    }
    return false;
}

// Reads the map directly on each call, with no table to go stale if tiles change between calls.
std::optional<TileIndex> next_vein_site(const Map& map, TileIndex from) {
    const auto near = [&](int32_t r, int32_t x, int32_t y) { return master_floor_near(map, r, x, y); };
    for (TileIndex i = from; i < map.t.size(); ++i) {
        if (is_vein_site(map, i, near)) return i;
    }
    return std::nullopt;
}

std::optional<TileIndex> next_quake_site(const Map& map, TileIndex from) {
    const auto near = [&](int32_t r, int32_t x, int32_t y) { return master_floor_near(map, r, x, y); };
    for (TileIndex i = from; i < map.t.size(); ++i) {
        if (is_quake_site(map, i, near)) return i;
    }
    return std::nullopt;
}

void collect_vein_sites(const Map& map, std::vector<TileIndex>& out) {
    collect_sites_near_masters(map, out, [](const Map& m, TileIndex i, const auto& near) {
        return is_vein_site(m, i, near);
    });
}

void collect_quake_sites(const Map& map, std::vector<TileIndex>& out) {
    collect_sites_near_masters(map, out, [](const Map& m, TileIndex i, const auto& near) {
        return is_quake_site(m, i, near);
    });
}

std::optional<TileIndex> next_spill_site(const Map& map, TileIndex from, TileKind liquid) {
    for (TileIndex i = from; i < map.t.size(); ++i) {
        if (is_spill_site(map, i, liquid)) return i;
    }
    return std::nullopt;
}

void event_gold_vein(Game& game) {
    std::vector<TileIndex>& sites = site_list();
    collect_vein_sites(game.map, sites);
    // With no site the event passes silently, even when it was the fallback for another one; the
    // timer has already been set again.
    if (sites.empty()) return;
    const TileIndex centre = sites[rng_next(game.rng) % sites.size()];
    for (TileIndex s : sites) {
        // A diamond of at most 13 tiles (1 + 4 + 8), of which just the listed sites turn;
        // reinforced Earth inside it stays as it is.
        if (manhattan(s, centre) > 2) continue;
        game.map.t[s].k = TileKind::Gold;
        game.map.t[s].g = 900;
    }
    // The vein is the imps' news: a master without one hears nothing of it.
    post_event_direction(game, "msg.event_vein", centre, EventHeard::ByImps);
}

bool event_lava_or_flood(Game& game, TileKind liquid) {
    // The whole list is gathered before any tile turns liquid, so freshly flooded tiles do not
    // serve as banks for further ones in the same event.
    const std::vector<TileIndex>& sites =
        all_sites([&](TileIndex from) { return next_spill_site(game.map, from, liquid); });
    if (sites.empty()) return false;
    const TileIndex centre = sites[rng_next(game.rng) % sites.size()];
    uint32_t changed = 0;
    for (TileIndex s : sites) {
        // Sites come in index order, so with 12 in reach the 8 lowest tile numbers turn. The
        // centre is itself in reach, so at least one tile changes.
        if (changed >= 8) break;
        if (manhattan(s, centre) > 4) continue;
        game.map.t[s].k = liquid;
        clear_units_from_tile(game, s);
        ++changed;
    }
    post_event_direction(game, liquid == TileKind::Lava ? "msg.event_lava" : "msg.event_flood", centre);
    return true;
}

void post_event_direction(Game& game, std::string_view key, TileIndex tile, EventHeard heard) {
    const TilePoint p = tile_xy(tile);
    // Worked out once, before any switch of master, so all who are told get the same direction,
    // seen from the core of the master acting on entry.
    const MessageArg where{"@", entry_direction(game.map.core, p)};

    const SideIndex first = game.cur_side;
    for (SideIndex side : master_side_list(game)) {
        if (heard == EventHeard::ByImps && !has_imp(game, side)) continue;
        // The message and sound are posted while the receiving master is the acting one.
        if (side != game.cur_side) switch_master(game, side);
        post_message(game, key, {where});
        queue_sound(game, 17);
    }
    // The caller goes on with the master it started with. Skipped masters cause no switch, so the
    // side is compared here instead of assuming the loop moved it.
    if (game.cur_side != first) switch_master(game, first);
    add_debug_marker(game, 3, 255, 1, static_cast<float>(p.x) + 0.5f, static_cast<float>(p.y) + 0.5f, 8.0f);
}

// Has effect for the calling thread alone, so it belongs on the thread that will run the events. A
// site list holds each tile at most once, so one place per tile is enough.
void reserve_event_lists(const Map& map) {
    const size_t tiles = map.t.size();
    std::vector<TileIndex>& sites = kept_sites();
    sites.reserve(tiles);
    std::vector<uint32_t>& sums = kept_floor_sums().sum;
    // The same size master_floor_sums assigns, with its extra row and column: a 40 by 30 map needs
    // 41 x 31 = 1271 cells.
    const size_t cells = static_cast<size_t>((map.w + 1) * (map.h + 1));
    sums.reserve(cells);
}

void events_step(Game& game) {
    if (!game.happenings) return;
    game.happenings->t -= 0.02f;
    if (game.happenings->t > 0.0f) return;
    // Set again before the event is chosen, so an event that finds no site still waits a full
    // turn. A draw of 0.5 gives 480 + 120 = 600 seconds, or about 30000 steps. This draw precedes
    // those for the event and its site; reordering them would change what a given random state
    // produces.
    game.happenings->t = 480.0f + 240.0f * rng_real(game.rng);
    // The low two bits give four cases. The vein has one of its own and also stands in when a
    // quake or spill reports false.
    switch (rng_next(game.rng) & 3u) {
        case 0:
            if (!earthquake(game)) event_gold_vein(game);
            return;
        case 1:
            if (!event_lava_or_flood(game, TileKind::Lava)) event_gold_vein(game);
            return;
        case 2:
            if (!event_lava_or_flood(game, TileKind::Water)) event_gold_vein(game);
            return;
        default: event_gold_vein(game); return;
    }
}

}  // namespace bm
