// rival_ai: the rival masters' think cycle and their building: workers, dig marks, gold, rooms,
// a defence tower, the guard mark and talent points.
#include "rules/rival_ai.h"

#include "model/map_ledger.h"

#include "base/first_touch.h"
#include "base/numeric.h"
#include "base/rng.h"
#include "model/stats.h"
#include "rules/marks.h"
#include "rules/rival_defence.h"
#include "rules/rooms.h"
#include "rules/towers.h"
#include "rules/wages.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace bm {
namespace {

// Ore tiles found by one think, kept per thread with their room.
std::vector<TileIndex>& ore_list() {
    static thread_local std::vector<TileIndex> ore;
    return ore;
}

// The homes of the neutral camps, kept per thread with their room.
std::vector<MapPoint>& camp_list() {
    static thread_local std::vector<MapPoint> camps;
    return camps;
}

constexpr std::array<RivalTier, 3> tiers = {{
    {5.2f, 5, 11, 24, 1, 940.0f, 1.0f},
    {3.25f, 7, 15, 50, 2, 625.0f, 1.2f},
    {1.95f, 9, 19, 80, 4, 430.0f, 1.35f},
}};

namespace room {
constexpr size_t treasury = 0, lair = 1, farm = 2, training = 3, library = 4, temple = 6, forge = 8, prison = 9;
}

// Tool slot of each room, in room order.
constexpr std::array<size_t, 14> room_tool_slots = {2, 3, 4, 5, 6, 12, 13, 18, 21, 40, 41, 42, 43, 44};
constexpr size_t arrow_tool_slot = 14;

// The rooms a rival wants, in the order it builds them: room, tiles below which it builds, size.
struct RoomWish {
    size_t room = 0;
    uint64_t below = 0;
    int32_t w = 0;
    int32_t h = 0;
};
constexpr std::array<RoomWish, 10> room_wishes = {{
    {room::treasury, 9, 3, 3},
    {room::lair, 12, 4, 3},
    {room::farm, 12, 4, 3},
    {room::training, 9, 3, 3},
    {room::library, 9, 3, 3},
    {room::lair, 24, 4, 3},
    {room::farm, 24, 4, 3},
    {room::forge, 9, 3, 3},
    {room::temple, 9, 3, 3},
    {room::prison, 6, 3, 2},
}};

// Talent trees in the order ties are broken when the points are spread: warlord, builder,
// merchant, warlock.
constexpr std::array<size_t, 4> spread_order = {1, 0, 3, 2};
constexpr uint8_t top_rank = 5;

struct Centre {
    int32_t x = 0;
    int32_t y = 0;
};

bool on_map(const Game& game, int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && static_cast<uint64_t>(x) < game.map.w && static_cast<uint64_t>(y) < game.map.h;
}

TileIndex index_of(const Game& game, int64_t x, int64_t y) {
    return static_cast<TileIndex>(y) * game.map.w + static_cast<TileIndex>(x);
}

bool own(const Game& game, const Tile& t) { return t.o == game.cur_owner; }

bool rival_marked(const Tile& t, SideIndex side) { return t.m && t.mb == side; }

// The acting owner's tiles as the map ledger keeps them; none for an owner it does not list.
const std::vector<TileIndex>* listed_tiles_of(const Game& game, Side of) {
    const size_t owner = static_cast<size_t>(of);
    const MapLedger& ledger = update_map_ledger(game.map);
    if (owner == 0 || owner >= ledger.owned.size()) return nullptr;
    return &ledger.owned[owner];
}

const std::vector<TileIndex>* listed_own_tiles(const Game& game) { return listed_tiles_of(game, game.cur_owner); }

uint64_t count_own_tiles(const Game& game) {
    if (const std::vector<TileIndex>* listed = listed_own_tiles(game)) return listed->size();
    return static_cast<uint64_t>(
        std::count_if(game.map.t.begin(), game.map.t.end(), [&](const Tile& t) { return own(game, t); }));
}

uint64_t count_workers(const Game& game) {
    uint64_t n = 0;
    for (const Ent& e : game.ents) {
        if (e.alive && !e.hero && e.kind == UnitKind::Worker && e.side == game.cur_side && !e.chained) ++n;
    }
    return n;
}

uint64_t count_creatures(const Game& game) {
    uint64_t n = 0;
    for (const Ent& e : game.ents) {
        if (is_own_creature(game, e)) ++n;
    }
    return n;
}

// Working tables of the reach mask, kept per thread: one byte a tile.
struct ReachTables {
    std::vector<uint8_t> own;
    std::vector<uint8_t> rows;
    std::vector<uint8_t> reach;
    std::vector<uint16_t> column_counts;
};

ReachTables& reach_tables() {
    static thread_local ReachTables tables;
    return tables;
}

// Tiles x0 .. x1 of rows y0 .. y1: where the spreads below work, the rest staying unset.
struct ReachBox {
    int64_t x0, y0, x1, y1;
};

// Sets each tile of the box that has a set tile within 5 along its row.
void spread_rows(const std::vector<uint8_t>& from, std::vector<uint8_t>& to, int64_t w, const ReachBox& box) {
    for (int64_t y = box.y0; y <= box.y1; ++y) {
        const uint8_t* in = from.data() + y * w;
        uint8_t* out = to.data() + y * w;
        // The count of set tiles in the window x - 5 .. x + 5 of the row.
        int32_t count = 0;
        for (int64_t x = std::max<int64_t>(box.x0 - 5, 0); x <= box.x0 + 5 && x < w; ++x) count += in[x];
        for (int64_t x = box.x0; x <= box.x1; ++x) {
            out[x] = count > 0 ? 1 : 0;
            if (x + 6 < w) count += in[x + 6];
            if (x - 5 >= 0) count -= in[x - 5];
        }
    }
}

// Sets each tile of the box that has a set tile within 5 along its column, row by row with a count
// per column.
void spread_columns(const std::vector<uint8_t>& from, std::vector<uint8_t>& to, std::vector<uint16_t>& counts,
                    int64_t w, int64_t h, const ReachBox& box) {
    counts.assign(static_cast<size_t>(w), 0);
    for (int64_t y = std::max<int64_t>(box.y0 - 5, 0); y <= box.y0 + 5 && y < h; ++y)
        for (int64_t x = box.x0; x <= box.x1; ++x)
            counts[static_cast<size_t>(x)] += from[static_cast<size_t>(y * w + x)];
    for (int64_t y = box.y0; y <= box.y1; ++y) {
        uint8_t* out = to.data() + y * w;
        for (int64_t x = box.x0; x <= box.x1; ++x) out[x] = counts[static_cast<size_t>(x)] > 0 ? 1 : 0;
        if (y + 6 < h)
            for (int64_t x = box.x0; x <= box.x1; ++x)
                counts[static_cast<size_t>(x)] += from[static_cast<size_t>((y + 6) * w + x)];
        if (y - 5 >= 0)
            for (int64_t x = box.x0; x <= box.x1; ++x)
                counts[static_cast<size_t>(x)] -= from[static_cast<size_t>((y - 5) * w + x)];
    }
}

// One byte per tile: within Chebyshev distance 5 of a tile of `owner`. The square of half-width 5
// is a row stretch of the column stretch, worked only within 5 of the owned tiles.
const std::vector<uint8_t>& fill_reach_of(const Game& game, Side owner) {
    ReachTables& t = reach_tables();
    const int64_t w = static_cast<int64_t>(game.map.w), h = static_cast<int64_t>(game.map.h);
    const size_t n = game.map.t.size();
    t.own.assign(n, 0);
    t.rows.assign(n, 0);
    t.reach.assign(n, 0);
    // Only the whole grid is spread; a shorter tile list leaves the rest unset as before.
    const int64_t rows = std::min<int64_t>(h, w > 0 ? static_cast<int64_t>(n) / w : 0);
    if (rows <= 0) return t.reach;
    ReachBox owned{w, rows, -1, -1};
    auto mark = [&](size_t i) {
        t.own[i] = 1;
        const int64_t x = static_cast<int64_t>(i) % w, y = static_cast<int64_t>(i) / w;
        owned = {std::min(owned.x0, x), std::min(owned.y0, y), std::max(owned.x1, x), std::max(owned.y1, y)};
    };
    if (const std::vector<TileIndex>* listed = listed_tiles_of(game, owner)) {
        for (TileIndex i : *listed)
            if (static_cast<int64_t>(i) < rows * w) mark(i);
    } else {
        for (size_t i = 0; i < static_cast<size_t>(rows * w); ++i)
            if (game.map.t[i].o == owner) mark(i);
    }
    if (owned.x1 < 0) return t.reach;
    const ReachBox box{std::max<int64_t>(owned.x0 - 5, 0), std::max<int64_t>(owned.y0 - 5, 0),
                       std::min<int64_t>(owned.x1 + 5, w - 1), std::min<int64_t>(owned.y1 + 5, rows - 1)};
    spread_rows(t.own, t.rows, w, ReachBox{box.x0, owned.y0, box.x1, owned.y1});
    spread_columns(t.rows, t.reach, t.column_counts, w, rows, box);
    return t.reach;
}

const std::vector<uint8_t>& fill_reach(const Game& game) { return fill_reach_of(game, game.cur_owner); }

// The reach mask, taken when first asked for in the part of a think that marks digging and
// seeks gold: nothing there changes a tile's owner, so one mask serves both.
class ThinkReach {
public:
    explicit ThinkReach(const Game& game) : game_(game) {}
    const std::vector<uint8_t>& get() {
        if (!taken_) fill_reach(game_);
        taken_ = true;
        return reach_tables().reach;
    }

private:
    const Game& game_;
    bool taken_ = false;
};

// Path positions [from, to) whose tiles are marked wherever they lie.
struct PathStretch {
    size_t from = 0;
    size_t to = 0;
    bool holds(size_t k) const { return k >= from && k < to; }
};

void mark_tunnel(Game& game, const Path& path, const std::vector<uint8_t>& reach, PathStretch stretch = {});

// Whether a tower on the tile would part the open ground around it: its walkable neighbours
// beside it (N, E, S, W) would no longer all join around it, through the walkable corners
// between them. A tower there could shut the rival's workers or its tunnel off from its core.
bool parts_ground(const Game& game, TilePoint p) {
    // The eight neighbours around the tile: N, NE, E, SE, S, SW, W, NW.
    constexpr std::array<StepDir, 8> ring = {{{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};
    std::array<bool, 8> open{};
    for (size_t k = 0; k < ring.size(); ++k) {
        const int64_t nx = static_cast<int64_t>(p.x) + ring[k].dx, ny = static_cast<int64_t>(p.y) + ring[k].dy;
        open[k] = on_map(game, nx, ny) && is_walkable_tile(game.map.t[index_of(game, nx, ny)]);
    }
    // Count the runs of open neighbours around the ring that hold a neighbour beside the tile.
    size_t start = 0;
    while (start < ring.size() && open[start]) ++start;
    if (start == ring.size()) return false;  // open all round
    uint32_t runs = 0;
    bool in_run = false, side_in_run = false;
    for (size_t n = 1; n <= ring.size(); ++n) {
        const size_t k = (start + n) % ring.size();
        if (open[k]) {
            in_run = true;
            side_in_run = side_in_run || k % 2 == 0;
            continue;
        }
        if (in_run && side_in_run) ++runs;
        in_run = side_in_run = false;
    }
    return runs > 1;
}

// ---- 1. summon ----

void summon_worker(Game& game, const RivalTier& tier, Centre c) {
    const uint64_t workers = count_workers(game);
    const uint64_t cap = std::min(tier.worker_cap, count_own_tiles(game) / 30 + 4);
    const float cost = 80.0f + 20.0f * static_cast<float>(workers > 4 ? workers - 4 : 0);
    if (workers >= cap || game.mana < cost) return;
    cast_summon(game, static_cast<float>(c.x) + 0.5f, static_cast<float>(c.y) + 2.5f);
}

// ---- 2. dig marks ----

struct SweepState {
    uint32_t placed = 0;
    bool full() const { return placed > 10; }
};

// What a sweep marks: ore, earth and ore, or trees (whose wood its workers cut).
enum class SweepKinds : uint8_t { Ore, EarthAndOre, Trees };

bool swept(TileKind k, SweepKinds kinds) {
    switch (kinds) {
        case SweepKinds::Ore: return is_ore_kind(k);
        case SweepKinds::EarthAndOre: return is_ore_kind(k) || k == TileKind::Earth;
        case SweepKinds::Trees: return k == TileKind::Tree;
    }
    return false;
}

void sweep_marks(Game& game, const std::vector<uint8_t>& reach, Centre c, int32_t half, SweepKinds kinds,
                 SideIndex side, SweepState& state) {
    const int64_t w = static_cast<int64_t>(game.map.w), h = static_cast<int64_t>(game.map.h);
    for (int64_t y = static_cast<int64_t>(c.y) - half; y <= static_cast<int64_t>(c.y) + half; ++y) {
        for (int64_t x = static_cast<int64_t>(c.x) - half; x <= static_cast<int64_t>(c.x) + half; ++x) {
            if (state.full()) return;
            if (x < 2 || x > w - 3 || y < 2 || y > h - 3) continue;
            const TileIndex i = index_of(game, x, y);
            Tile& t = game.map.t[i];
            if (t.m || !swept(t.k, kinds) || t.rf) continue;
            if (t.o != Side::None && t.o != game.cur_owner) continue;
            if (!reach[i]) continue;
            t.m = true;
            t.mb = side;
            ++state.placed;
        }
    }
}

// The path a reach search writes and drops, kept per thread.
Path& marks_reach_path() {
    static thread_local Path path;
    return path;
}

// Whether the rival's workers can walk from beside its core to a tile beside one of its marks
// within `half` of the core centre. With no way out of the core's ring they can reach nothing.
bool marks_in_reach(const Game& game, SideIndex side, Centre c, int32_t half) {
    const std::optional<TilePoint> start = rival_start_tile(game, c.x, c.y);
    if (!start) return false;
    const auto beside_mark = [&](TileIndex i) {
        const TilePoint p = tile_xy(i);
        for (const StepDir d : orthogonal_dirs) {
            const int64_t nx = static_cast<int64_t>(p.x) + d.dx, ny = static_cast<int64_t>(p.y) + d.dy;
            if (std::abs(nx - c.x) > half || std::abs(ny - c.y) > half || !on_map(game, nx, ny)) continue;
            if (rival_marked(game.map.t[index_of(game, nx, ny)], side)) return true;
        }
        return false;
    };
    return search_path_into(marks_reach_path(), game.map.t, SearchSetup{PathRule::Walk}, index_of(game, start->x, start->y),
                            goal_test(beside_mark));
}

void mark_digging(Game& game, Rival& rival, const RivalTier& tier, Centre c, ThinkReach& think_reach) {
    const int32_t r = std::max<int32_t>(rival.radius, 5);
    uint64_t marked = 0;
    for (int64_t y = static_cast<int64_t>(c.y) - r - 4; y <= static_cast<int64_t>(c.y) + r + 4; ++y) {
        for (int64_t x = static_cast<int64_t>(c.x) - r - 4; x <= static_cast<int64_t>(c.x) + r + 4; ++x) {
            if (on_map(game, x, y) && rival_marked(game.map.t[index_of(game, x, y)], rival.side)) ++marked;
        }
    }
    // Marks none of which its workers can walk up to (ore sealed in rock, say, or beyond water) can
    // never be dug: they count as none, or they would hold the rival's digging and its radius for
    // good.
    if (marked > 0 && !marks_in_reach(game, rival.side, c, r + 4)) marked = 0;
    if (marked > 4 * count_workers(game)) return;
    const std::vector<uint8_t>& reach = think_reach.get();
    SweepState state;
    sweep_marks(game, reach, c, r + 3, SweepKinds::Ore, rival.side, state);
    sweep_marks(game, reach, c, r, SweepKinds::EarthAndOre, rival.side, state);
    if (marked == 0 && state.placed == 0 && r < tier.radius_limit) rival.radius = r + 2;
    // With nothing left to dig within its widest radius, its workers cut the trees there, or a
    // rival ringed by a forest would never grow again.
    if (marked == 0 && state.placed == 0 && r >= tier.radius_limit)
        sweep_marks(game, reach, c, r, SweepKinds::Trees, rival.side, state);
}

// ---- the room a turn wants ----

// The room the rooms step of this turn would build, and the gold it waits for.
struct RoomWant {
    size_t room = 0;
    int32_t w = 0;
    int32_t h = 0;
    float gold = 0.0f;
};

// The first wished room that is available and short of its tiles.
std::optional<RoomWant> wished_room(const Game& game) {
    for (const RoomWish& wish : room_wishes) {
        if (!rival_tool_available(game, room_tool_slots[wish.room])) continue;
        if (game.counts[wish.room] >= wish.below) continue;
        const float tiles = static_cast<float>(wish.w) * static_cast<float>(wish.h);
        return RoomWant{wish.room, wish.w, wish.h, room_base_cost(wish.room) * tiles + 200.0f};
    }
    return std::nullopt;
}

// The lair or farm that the expansion builds while its creatures' beds run out, below its lair
// limit.
std::optional<RoomWant> lair_expansion(const Game& game, const RivalTier& tier) {
    const uint64_t lair = game.counts[room::lair];
    const uint64_t farm = game.counts[room::farm];
    if (lair >= tier.lair_limit) return std::nullopt;
    const RoomLeft left = creature_room_left(game);
    if (left.lair + left.aerie > 2) return std::nullopt;
    const size_t k = farm * 10 < lair * 6 ? room::farm : room::lair;
    return RoomWant{k, 4, 3, room_base_cost(k) * 12.0f + 400.0f};
}

// ---- 3. gold ----

bool beside_own_ground(const Game& game, int64_t x, int64_t y) {
    for (const StepDir d : orthogonal_dirs) {
        if (!on_map(game, x + d.dx, y + d.dy)) continue;
        const Tile& n = game.map.t[index_of(game, x + d.dx, y + d.dy)];
        if (is_walkable_tile(n) && own(game, n)) return true;
    }
    return false;
}

// Gold is short while the master has little beyond its payroll, or lacks the gold for the room
// its turn wants: a rival that waits for a room it cannot pay goes for gold, or it would never
// grow again (a farm costs more than the reserve alone keeps it seeking).
bool short_of_gold(const Game& game, const RivalTier& tier) {
    if (game.gold <= 1.5f * payroll(game) + 1000.0f) return true;
    std::optional<RoomWant> want = wished_room(game);
    if (!want) want = lair_expansion(game, tier);
    return want && game.gold < want->gold;
}

// Whether its workers have digging on the way: a tile of the path is marked for the side.
bool marks_on_way(const Game& game, const Path& path, SideIndex side) {
    return std::any_of(path.begin(), path.end(),
                       [&](TileIndex i) { return i < game.map.t.size() && rival_marked(game.map.t[i], side); });
}

// Marks the way to the first ore of the whole map that passes `goal`, as far as its workers can
// walk and dig, and the rest of that ore's vein; false when there is none.
bool mark_way_to_ore(Game& game, SideIndex side, TileIndex from, GoalTest goal) {
    Path& path = rival_tunnel_buffer();
    if (!rival_tunnel_search_into(path, game, side, from, goal) || path.empty()) return false;
    mark_rival_tunnel(game, path);
    const TilePoint p = tile_xy(path.back());
    for (const StepDir d : step_dirs) {
        if (!on_map(game, p.x + d.dx, p.y + d.dy)) continue;
        Tile& t = game.map.t[index_of(game, p.x + d.dx, p.y + d.dy)];
        if (!is_ore_kind(t.k) || t.o != Side::None || t.m) continue;
        t.m = true;
        t.mb = side;
    }
    return true;
}

uint64_t count_marked_ore(const Game& game, SideIndex side) {
    return static_cast<uint64_t>(std::count_if(game.map.t.begin(), game.map.t.end(), [&](const Tile& t) {
        return is_ore_kind(t.k) && rival_marked(t, side);
    }));
}

// With no ore near the core that its workers can be sent to, they go as far as they can walk and
// dig, or a rival that has spent its start would never build again. The way to the nearest ore it
// has marked already is marked again, so that it keeps to its veins until they are dug instead of
// marking new ones every turn; new ore is marked only while it has fewer than `wanted` ore tiles
// marked, one for every three workers, as near its land.
void seek_far_gold(Game& game, SideIndex side, TileIndex from, uint64_t wanted) {
    const Side owner = game.cur_owner;
    const auto free_ore = [&](const Tile& t) { return is_ore_kind(t.k) && (t.o == Side::None || t.o == owner); };
    const auto any_ore = [&](TileIndex i) {
        const Tile& t = game.map.t[i];
        return free_ore(t) && (!t.m || t.mb == side);
    };
    const auto new_ore = [&](TileIndex i) {
        const Tile& t = game.map.t[i];
        return free_ore(t) && !t.m;
    };
    if (!mark_way_to_ore(game, side, from, goal_test(any_ore))) return;
    for (uint64_t marked = count_marked_ore(game, side); marked < wanted; ++marked)
        if (!mark_way_to_ore(game, side, from, goal_test(new_ore))) return;
}

void seek_gold(Game& game, const Rival& rival, const RivalTier& tier, Centre c, ThinkReach& think_reach) {
    if (!short_of_gold(game, tier)) return;
    if (reachable_marked_ore(game, rival.side) >= std::max<uint64_t>(1, count_workers(game) / 3)) return;
    const std::optional<TilePoint> start = rival_start_tile(game, c.x, c.y);
    if (!start) return;
    const Side owner = game.cur_owner;
    const auto goal = [&](TileIndex i) {
        const Tile& t = game.map.t[i];
        return is_ore_kind(t.k) && !t.m && (t.o == Side::None || t.o == owner);
    };
    Path& path = rival_tunnel_buffer();
    const TileIndex from = index_of(game, start->x, start->y);
    if (rival_dig_search_into(path, game, from, TilePoint{c.x, c.y}, 40, goal_test(goal))) {
        mark_tunnel(game, path, think_reach.get());
        // Ore beyond the reach of its land with nothing to dig on the way waits for the land to
        // grow toward it, unless its workers have nothing left to dig that they can walk up to.
        if (marks_on_way(game, path, rival.side)) return;
        const uint64_t across = std::min<uint64_t>(std::max(game.map.w, game.map.h), INT32_MAX);
        if (marks_in_reach(game, rival.side, c, static_cast<int32_t>(across))) return;
    }
    seek_far_gold(game, rival.side, from, std::max<uint64_t>(1, count_workers(game) / 3));
}

// ---- 4. rooms ----

void build_at_site(Game& game, size_t room, Centre c, int32_t w, int32_t h) {
    const std::optional<TilePoint> site = find_room_site(game, c.x, c.y, w, h);
    if (!site) return;
    build_room(game, room, site->x, site->y, site->x + w - 1, site->y + h - 1);
}

// The Treasury expansion: true when it built.
bool expand_treasury(Game& game, Centre c) {
    float f = 1.0f;
    if (!game.room_level.empty() && game.room_level[0] != 0) {
        f = 1.0f + 0.25f * static_cast<float>(static_cast<int32_t>(game.room_level[0]) - 1);
    }
    const float cap = 500.0f * static_cast<float>(game.counts[room::treasury]) * f + 2000.0f;
    if (!(game.gold >= 940.0f && game.gold > 0.85f * cap)) return false;
    const std::optional<TilePoint> site = find_room_site(game, c.x, c.y, 3, 3);
    if (!site) return false;
    build_room(game, room::treasury, site->x, site->y, site->x + 2, site->y + 2);
    return true;
}

void build_wanted(Game& game, const RoomWant& want, Centre c) {
    if (game.gold < want.gold) return;
    build_at_site(game, want.room, c, want.w, want.h);
}

void build_rooms(Game& game, const RivalTier& tier, Centre c) {
    // The first room wanted is the only one tried: the rival saves up for it.
    if (const std::optional<RoomWant> want = wished_room(game)) return build_wanted(game, *want, c);
    if (expand_treasury(game, c)) return;
    if (const std::optional<RoomWant> want = lair_expansion(game, tier)) build_wanted(game, *want, c);
}

// ---- 5. tower ----

void build_tower(Game& game, const RivalTier& tier, Centre c) {
    uint64_t towers = 0;
    for (const Tower& t : game.towers) {
        if (!t.hero && t.tile < game.map.t.size() && own(game, game.map.t[t.tile])) ++towers;
    }
    if (towers >= tier.tower_limit || game.gold < 1800.0f || game.counts[room::treasury] == 0) return;
    if (!rival_tool_available(game, arrow_tool_slot)) return;
    const std::optional<TileIndex> best = nearest_tower_site(game, c.x, c.y);
    if (!best) return;
    const TilePoint p = tile_xy(*best);
    place_tower(game, TowerKind::Arrow, p.x, p.y);
}

// ---- 6. guard mark ----

void place_guard(Game& game, const Rival& rival, Centre c) {
    if (!game.guard_marks.empty() || rival.difficulty == 0 || count_creatures(game) < 3) return;
    place_order_mark(game, c.x + 1, c.y + 3, MarkKind::Guard);
}

// ---- 8. talents ----

uint32_t ranks_held(const Talents& t) {
    return static_cast<uint32_t>(t.lv[0]) + t.lv[1] + t.lv[2] + t.lv[3];
}

void spend_talents(Game& game, const Rival& rival) {
    Talents& talents = game.talents;
    const uint32_t level = talent_level(talents.xp);
    // A focus outside the four trees, as a loaded game may carry, counts as none.
    if (rival.focus && *rival.focus < 4) {
        uint8_t& rank = talents.lv[*rival.focus];
        while (level > ranks_held(talents) && rank < top_rank) ++rank;
        return;
    }
    while (level > ranks_held(talents)) {
        std::optional<size_t> lowest;
        for (size_t tree : spread_order) {
            if (talents.lv[tree] >= top_rank) continue;
            if (!lowest || talents.lv[tree] < talents.lv[*lowest]) lowest = tree;
        }
        if (!lowest) return;
        ++talents.lv[*lowest];
    }
}

// ---- the dig search ----

// Every step of the dig search costs a multiple of dig_cost_unit, and none more than
// largest_dig_cost: the open list keeps one bucket per unit of cost in a ring that spans the
// largest step.
constexpr uint64_t dig_cost_unit = 10;
constexpr uint64_t largest_dig_cost = 3000;
constexpr size_t dig_ring_size = 512;
static_assert(largest_dig_cost / dig_cost_unit < dig_ring_size && dig_cost_unit == 10);  // rival_dig_cost's factor
// The dearest step: Steel, or reinforced Earth at 70 tenths.
static_assert(dig_cost_unit * std::max<uint64_t>(std::ranges::max(dig_tenths_by_kind), 70) <= largest_dig_cost);

// Working tables of the rival dig search, kept per thread and grown to the largest map: a
// tile's cost and predecessor count only while its stamp equals the current generation. A
// path's cost stays far below 2^32 (at most 3000 a step over at most 65536 tiles).
struct DigNode {
    uint32_t stamp = 0;
    uint32_t cost = 0;
    uint32_t pred = 0;
};

struct DigSearchTables {
    std::vector<DigNode> nodes;
    // What a step into each tile of the searched square costs, in units: read once from the
    // tiles, whose records are many times larger, before the search visits their neighbours.
    std::vector<uint16_t> step_units;
    // The open tiles, each entry chained to the one entered before it at the same cost / unit,
    // modulo the ring. A tile is entered once from each of its four neighbours at most (only from
    // one being settled, and a tile is settled once), so a search never holds more than four
    // entries a tile and the start: the list gets that room with the map and never grows.
    struct Open {
        uint32_t tile = 0;
        uint32_t next = 0;
    };
    static constexpr uint32_t none = UINT32_MAX;
    std::vector<Open> open;
    std::array<uint32_t, dig_ring_size> last;  // the newest entry of each bucket, or none
    // The bucket being settled, sorted: one entry a tile at most, as a tile is entered only at a
    // lower cost than it holds.
    std::vector<uint32_t> bucket;
    uint32_t generation = 0;

    void push(uint32_t cost, uint32_t tile) {
        uint32_t& newest = last[(cost / dig_cost_unit) % dig_ring_size];
        open.push_back(Open{tile, newest});
        newest = static_cast<uint32_t>(open.size() - 1);
    }

    // Takes the bucket of `unit` out of the ring into `bucket`; false when it is empty.
    bool take(uint32_t unit) {
        uint32_t& newest = last[unit % dig_ring_size];
        if (newest == none) return false;
        bucket.clear();
        for (uint32_t e = newest; e != none; e = open[e].next) bucket.push_back(open[e].tile);
        newest = none;
        return true;
    }

    void begin(size_t n) {
        if (nodes.size() < n) nodes.resize(n);
        if (step_units.size() < n) step_units.resize(n);
        if (open.capacity() < 4 * n + 1) open.reserve(4 * n + 1);
        if (bucket.capacity() < n) bucket.reserve(n);
        open.clear();
        last.fill(none);
        generation += 1;
        if (generation == 0) {
            for (DigNode& node : nodes) node.stamp = 0;
            generation = 1;
        }
    }
};

DigSearchTables& dig_search_tables() {
    static thread_local DigSearchTables tables;
    return tables;
}

}  // namespace

bool on_map(const Game& game, TilePoint p) { return on_map(game, p.x, p.y); }

TileIndex index_of(const Game& game, TilePoint p) { return index_of(game, p.x, p.y); }

TilePoint centre_of(TilePoint corner) { return {corner.x + 1, corner.y + 1}; }

const RivalTier& rival_tier(uint8_t difficulty) { return tiers[std::min<uint8_t>(difficulty, 2)]; }

bool rival_tool_available(const Game& game, size_t slot) {
    if (!game.known.empty()) return slot >= game.known.size() || game.known[slot];
    if (!game.mission) return true;
    const std::vector<bool>& tools = game.mission->tools;
    return slot >= tools.size() || tools[slot];
}

void rival_ai_step(Game& game, size_t index) {
    if (index >= game.rivals.size()) return;
    game.rivals[index].think_t -= 0.02f;
    if (game.rivals[index].think_t > 0.0f) return;

    const RivalTier& tier = rival_tier(game.rivals[index].difficulty);
    const Centre c{game.map.core.x + 1, game.map.core.y + 1};
    summon_worker(game, tier, c);
    {
        ThinkReach reach(game);
        mark_digging(game, game.rivals[index], tier, c, reach);
        seek_gold(game, game.rivals[index], tier, c, reach);
    }
    build_rooms(game, tier, c);
    build_tower(game, tier, c);
    place_guard(game, game.rivals[index], c);
    rival_fight_turn(game, index);
    spend_talents(game, game.rivals[index]);

    game.rivals[index].think_t = (0.85f + 0.3f * rng_real(game.rng)) * tier.think_period;
}

std::vector<bool> own_reach_mask(const Game& game) {
    const std::vector<uint8_t>& reach = fill_reach(game);
    return std::vector<bool>(reach.begin(), reach.end());
}

std::optional<TilePoint> find_room_site(const Game& game, int32_t cx, int32_t cy, int32_t w, int32_t h) {
    std::optional<TilePoint> best;
    int64_t best_score = 0;
    for (int64_t y = static_cast<int64_t>(cy) - 22; y <= static_cast<int64_t>(cy) + 22; ++y) {
        for (int64_t x = static_cast<int64_t>(cx) - 22; x <= static_cast<int64_t>(cx) + 22; ++x) {
            const int64_t score = std::abs(x + w / 2 - cx) + std::abs(y + 1 - cy);
            if (score < 4 || (best && score >= best_score)) continue;
            bool fits = true;
            for (int64_t ry = y; ry < y + h && fits; ++ry) {
                for (int64_t rx = x; rx < x + w && fits; ++rx) {
                    if (!on_map(game, rx, ry)) {
                        fits = false;
                        break;
                    }
                    const Tile& t = game.map.t[index_of(game, rx, ry)];
                    fits = t.k == TileKind::Floor && own(game, t);
                }
            }
            if (!fits) continue;
            best = TilePoint{static_cast<int32_t>(x), static_cast<int32_t>(y)};
            best_score = score;
        }
    }
    return best;
}

bool is_tower_site(const Game& game, TileIndex tile, int32_t cx, int32_t cy) {
    if (tile >= game.map.t.size()) return false;
    const Tile& t = game.map.t[tile];
    if (t.k != TileKind::Floor || !own(game, t)) return false;
    const TilePoint p = tile_xy(tile);
    const int64_t cheb = std::max(std::abs(static_cast<int64_t>(p.x) - cx), std::abs(static_cast<int64_t>(p.y) - cy));
    if (cheb <= 3) return false;
    bool rim = false;
    for (const StepDir d : orthogonal_dirs) {
        const int64_t nx = static_cast<int64_t>(p.x) + d.dx, ny = static_cast<int64_t>(p.y) + d.dy;
        if (!on_map(game, nx, ny)) continue;
        const Tile& n = game.map.t[index_of(game, nx, ny)];
        if (is_walkable_tile(n) && !own(game, n)) rim = true;
    }
    return rim && !parts_ground(game, p);
}

uint64_t reachable_marked_ore(const Game& game, SideIndex side) {
    const std::vector<TileIndex>* listed = listed_own_tiles(game);
    if (!listed) {
        uint64_t n = 0;
        for (TileIndex i = 0; i < game.map.t.size(); ++i) {
            const Tile& t = game.map.t[i];
            if (!is_ore_kind(t.k) || !rival_marked(t, side)) continue;
            const TilePoint p = tile_xy(i);
            if (beside_own_ground(game, p.x, p.y)) ++n;
        }
        return n;
    }
    std::vector<TileIndex>& ore = ore_list();
    ore.clear();
    for (TileIndex i : *listed) {
        if (i >= game.map.t.size() || !is_walkable_tile(game.map.t[i])) continue;
        const TilePoint p = tile_xy(i);
        for (const StepDir d : orthogonal_dirs) {
            if (!on_map(game, p.x + d.dx, p.y + d.dy)) continue;
            const TileIndex n = index_of(game, p.x + d.dx, p.y + d.dy);
            if (is_ore_kind(game.map.t[n].k) && rival_marked(game.map.t[n], side)) ore.push_back(n);
        }
    }
    std::sort(ore.begin(), ore.end());
    return static_cast<uint64_t>(std::unique(ore.begin(), ore.end()) - ore.begin());
}

std::optional<TileIndex> nearest_tower_site(const Game& game, int32_t cx, int32_t cy) {
    std::optional<TileIndex> best;
    int64_t best_d = 0;
    const auto consider = [&](TileIndex i) {
        if (!is_tower_site(game, i, cx, cy)) return;
        const TilePoint p = tile_xy(i);
        const int64_t d = std::abs(static_cast<int64_t>(p.x) - cx) + std::abs(static_cast<int64_t>(p.y) - cy);
        if (!best || d < best_d || (d == best_d && i < *best)) {
            best = i;
            best_d = d;
        }
    };
    // Every site is the owner's own floor: where the ledger lists the owner's tiles, only they are
    // looked at.
    if (const std::vector<TileIndex>* listed = listed_own_tiles(game)) {
        for (TileIndex i : *listed) consider(i);
    } else {
        for (TileIndex i = 0; i < game.map.t.size(); ++i) consider(i);
    }
    return best;
}

void reserve_rival_lists(size_t tiles) {
    std::vector<TileIndex>& ore = ore_list();
    ore.reserve(4 * tiles);  // an ore tile is found once from each side
    Path& tunnel = rival_tunnel_buffer();
    tunnel.reserve(tiles);
    camp_list().reserve(256);
}

void ready_rival_tables(size_t tiles) {
    ReachTables& reach = reach_tables();
    for (std::vector<uint8_t>* table : {&reach.own, &reach.rows, &reach.reach}) {
        table->reserve(tiles);
        touch_room(*table);
    }
    DigSearchTables& dig = dig_search_tables();
    dig.begin(tiles);
    touch_room(dig.step_units);
    touch_room(dig.open);
    touch_room(dig.bucket);
}

Path& rival_tunnel_buffer() {
    thread_local Path path;
    return path;
}

namespace {

// What a tunnel toward an enemy pays beyond the dig cost: ore beyond the reach of its master's
// land costs as much as reinforced earth, since its gold goes home load by load over the whole
// tunnel; ground where a neutral camp's beasts or dwarves strike costs as much as Steel.
struct TunnelPricing {
    const std::vector<uint8_t>* home_reach = nullptr;
    const std::vector<MapPoint>* camps = nullptr;
};

constexpr uint16_t far_ore_units = 70;
constexpr uint16_t camp_units = 300;
// Neutrals strike at what comes within 7 tiles of their home.
constexpr float camp_reach_sq = 49.0f;
static_assert(camp_units * dig_cost_unit <= largest_dig_cost);

void price_tunnel(uint16_t* units, const Game& game, const TunnelPricing& pricing, int64_t x_lo, int64_t y_lo,
                  int64_t x_hi, int64_t y_hi) {
    const int64_t w = static_cast<int64_t>(game.map.w);
    const std::vector<uint8_t>& reach = *pricing.home_reach;
    for (int64_t y = y_lo; y <= y_hi; ++y)
        for (int64_t x = x_lo; x <= x_hi; ++x) {
            const size_t i = static_cast<size_t>(y * w + x);
            if (is_ore_kind(game.map.t[i].k) && (i >= reach.size() || !reach[i])) units[i] = far_ore_units;
        }
    for (const MapPoint& c : *pricing.camps) {
        const int64_t cx = to_i64(c.x), cy = to_i64(c.y);
        for (int64_t y = std::max(y_lo, cy - 7); y <= std::min(y_hi, cy + 7); ++y)
            for (int64_t x = std::max(x_lo, cx - 7); x <= std::min(x_hi, cx + 7); ++x) {
                const float dx = static_cast<float>(x) + 0.5f - c.x, dy = static_cast<float>(y) + 0.5f - c.y;
                uint16_t& u = units[y * w + x];
                if (u > 0 && dx * dx + dy * dy < camp_reach_sq) u = std::max(u, camp_units);
            }
    }
}

bool dig_search(Path& out, const Game& game, TileIndex start, TilePoint anchor, int32_t limit, GoalTest goal,
                const TunnelPricing* pricing) {
    const size_t n = game.map.t.size();
    if (start >= n || game.map.w == 0) return false;
    DigSearchTables& tables = dig_search_tables();
    tables.begin(n);
    const uint32_t generation = tables.generation;
    DigNode* const nodes = tables.nodes.data();
    const Tile* const tiles = game.map.t.data();
    // Map sides are at most 65536, so positions and indices fit 32 bits. A neighbour is searched
    // when it lies on the map, inside the map's rows that the tile table holds, and within
    // `limit` of the anchor on both axes: the box below.
    const int64_t w = static_cast<int64_t>(game.map.w);
    const int64_t rows = std::min<int64_t>(static_cast<int64_t>(game.map.h), static_cast<int64_t>(n) / w);
    const int64_t x_lo = std::max<int64_t>(0, static_cast<int64_t>(anchor.x) - limit);
    const int64_t x_hi = std::min<int64_t>(w - 1, static_cast<int64_t>(anchor.x) + limit);
    const int64_t y_lo = std::max<int64_t>(0, static_cast<int64_t>(anchor.y) - limit);
    const int64_t y_hi = std::min<int64_t>(rows - 1, static_cast<int64_t>(anchor.y) + limit);
    uint16_t* const units = tables.step_units.data();
    for (int64_t y = y_lo; y <= y_hi; ++y)
        for (int64_t x = x_lo; x <= x_hi; ++x)
            units[y * w + x] = static_cast<uint16_t>(rival_dig_cost(tiles[y * w + x]) / dig_cost_unit);
    if (pricing) price_tunnel(units, game, *pricing, x_lo, y_lo, x_hi, y_hi);
    // Tiles are settled in order of (cost, tile index). Every step costs at least one unit, so
    // nothing joins the bucket being worked, and sorting it gives the index order within a cost.
    nodes[start] = DigNode{generation, 0, static_cast<uint32_t>(start)};
    tables.push(0, static_cast<uint32_t>(start));
    size_t pending = 1;
    for (uint32_t unit = 0; pending > 0; ++unit) {
        if (!tables.take(unit)) continue;
        std::vector<uint32_t>& bucket = tables.bucket;
        std::sort(bucket.begin(), bucket.end());
        const uint32_t cost = unit * static_cast<uint32_t>(dig_cost_unit);
        for (size_t k = 0; k < bucket.size(); ++k) {
            const uint32_t tile = bucket[k];
            --pending;
            if (nodes[tile].cost != cost) continue;  // stale: a cheaper entry settled the tile already
            if (goal.test(goal.context, tile)) {
                write_path_back(out, static_cast<uint32_t>(start), tile, [&](uint32_t t) { return nodes[t].pred; });
                return true;
            }
            const int64_t x = static_cast<int64_t>(tile) % w, y = static_cast<int64_t>(tile) / w;
            for (const StepDir d : orthogonal_dirs) {
                const int64_t nx = x + d.dx, ny = y + d.dy;
                if (nx < x_lo || nx > x_hi || ny < y_lo || ny > y_hi) continue;
                const uint32_t next = static_cast<uint32_t>(ny * w + nx);
                const uint32_t step = units[next] * static_cast<uint32_t>(dig_cost_unit);
                if (step == 0) continue;
                const uint32_t c = cost + step;
                DigNode& node = nodes[next];
                if (node.stamp == generation && c >= node.cost) continue;
                node = DigNode{generation, c, tile};
                tables.push(c, next);
                ++pending;
            }
        }
    }
    return false;
}

}  // namespace

bool rival_dig_search_into(Path& out, const Game& game, TileIndex start, TilePoint anchor, int32_t limit,
                           GoalTest goal) {
    return dig_search(out, game, start, anchor, limit, goal, nullptr);
}

bool rival_tunnel_search_into(Path& out, const Game& game, SideIndex side, TileIndex start, GoalTest goal) {
    std::vector<MapPoint>& camps = camp_list();
    camps.clear();
    for (const Ent& e : game.ents)
        if (e.alive && !e.hero && e.side == neutral_side && e.home) camps.push_back(*e.home);
    const TunnelPricing pricing{&fill_reach_of(game, owner_of_side(side)), &camps};
    const TilePoint anchor = tile_xy(start < game.map.t.size() ? start : 0);
    // The whole map, whatever its size.
    const int32_t limit = static_cast<int32_t>(std::min<uint64_t>(std::max(game.map.w, game.map.h), INT32_MAX));
    return dig_search(out, game, start, anchor, limit, goal, &pricing);
}

void mark_rival_tunnel(Game& game, const Path& path) {
    const auto walkable = [&](size_t k) { return path[k] < game.map.t.size() && is_walkable_tile(game.map.t[path[k]]); };
    // The first stretch that has to be dug, once everything before it can be walked: the workers
    // reach it however far it lies from the rival's land. The stretch after it goes with it, so
    // that the diggers find their next work where they stand instead of walking home between.
    PathStretch ahead;
    while (ahead.from < path.size() && walkable(ahead.from)) ++ahead.from;
    ahead.to = ahead.from;
    for (int stretch = 0; stretch < 2; ++stretch) {
        if (stretch > 0)
            while (ahead.to < path.size() && walkable(ahead.to)) ++ahead.to;
        while (ahead.to < path.size() && !walkable(ahead.to)) ++ahead.to;
    }
    mark_tunnel(game, path, fill_reach(game), ahead);
}

namespace {

void mark_tunnel(Game& game, const Path& path, const std::vector<uint8_t>& reach, PathStretch stretch) {
    const SideIndex side = game.cur_side;
    const auto markable = [&](const Tile& t, TileIndex i) {
        return reach[i] && (!t.m || t.mb == side);
    };
    std::vector<TileIndex>& ore = ore_list();
    ore.clear();
    for (size_t k = 0; k < path.size(); ++k) {
        const TileIndex i = path[k];
        if (i >= game.map.t.size()) continue;
        Tile& t = game.map.t[i];
        // Trees on the way are cut like earth is dug: the way stays shut until they are.
        if (t.k != TileKind::Earth && t.k != TileKind::Tree && !is_ore_kind(t.k)) continue;
        if (t.o != Side::None && t.o != game.cur_owner && !t.rf) continue;
        if (t.m && t.mb != side) continue;
        if (!reach[i] && !stretch.holds(k)) continue;
        t.m = true;
        t.mb = side;
        if (is_ore_kind(t.k)) ore.push_back(i);
    }
    // The rest of a vein beside a marked ore tile is worth digging too.
    for (TileIndex i : ore) {
        const TilePoint p = tile_xy(i);
        for (const StepDir d : step_dirs) {
            const int64_t nx = static_cast<int64_t>(p.x) + d.dx, ny = static_cast<int64_t>(p.y) + d.dy;
            if (!on_map(game, nx, ny)) continue;
            const TileIndex n = index_of(game, nx, ny);
            Tile& t = game.map.t[n];
            if (!is_ore_kind(t.k) || t.o != Side::None || !markable(t, n)) continue;
            t.m = true;
            t.mb = side;
        }
    }
}

}  // namespace

std::optional<TilePoint> next_open_tile(const Game& game, std::initializer_list<TilePoint> points) {
    for (TilePoint p : points) {
        if (on_map(game, p.x, p.y) && is_walkable_tile(game.map.t[index_of(game, p.x, p.y)])) return p;
    }
    return std::nullopt;
}

std::optional<TilePoint> rival_start_tile(const Game& game, int32_t cx, int32_t cy) {
    return next_open_tile(game, {TilePoint{cx, cy + 2}, TilePoint{cx, cy - 2}, TilePoint{cx + 2, cy},
                                 TilePoint{cx - 2, cy}});
}

}  // namespace bm
