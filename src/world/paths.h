// paths: the shortest-path searches over the tile grid (walking, flying, digging, tunnelling),
// to one tile or to the nearest tile that passes a goal test.
#pragma once

#include "model/ent.h"
#include "model/game.h"
#include "model/map.h"
#include "model/room_counts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace bm {

// The tiles from the first step to the goal, both included; empty when the start meets the goal.
using Path = std::vector<TileIndex>;

// A test of one tile by reference, called with the tile's index.
struct GoalTest {
    bool (*test)(const void* context, TileIndex tile) = nullptr;
    const void* context = nullptr;
};

// How a search may step: walkers and flyers (the movement search), the digging search that
// prices solid ground (for flyers also over Water and Lava), the tunnel search that also avoids
// the target owner's ground, and the walker kept off the tiles a test closes.
enum class PathRule : uint8_t { Walk, Fly, Dig, DigFly, Tunnel, WalkAvoiding };

// Tunnel searches close every tile of `owner` except the start and `target`; a WalkAvoiding
// search also closes every tile `closed` passes, as if it were a wall.
struct SearchSetup {
    PathRule rule = PathRule::Walk;
    Side owner = Side::None;
    TileIndex target = 0;
    GoalTest closed;
};

// What a digging step into a tile costs, in tenths of a straight step: 0 closed; 1 open ground
// (the only kind a diagonal step may enter); more for ground that has to be dug first, ten times
// as much for reinforced Earth. Rivals price the ground they tunnel through the same way.
inline constexpr std::array<uint16_t, tile_kind_count> dig_tenths_by_kind = [] {
    std::array<uint16_t, tile_kind_count> c{};
    c.fill(1);
    for (TileKind k : {TileKind::Rock, TileKind::Core, TileKind::Tower, TileKind::Water, TileKind::Lava}) {
        c[static_cast<size_t>(k)] = 0;
    }
    c[static_cast<size_t>(TileKind::Earth)] = 7;
    for (TileKind k : {TileKind::Gold, TileKind::Silver, TileKind::Ruby, TileKind::Diamond}) {
        c[static_cast<size_t>(k)] = 12;
    }
    c[static_cast<size_t>(TileKind::Steel)] = 300;
    c[static_cast<size_t>(TileKind::Door)] = 10;
    c[static_cast<size_t>(TileKind::Mushroom)] = 6;
    c[static_cast<size_t>(TileKind::Tree)] = 6;
    return c;
}();

inline uint32_t dig_entry_tenths(const Tile& t) {
    if (t.k == TileKind::Earth && t.rf) return 70;
    if (t.k == TileKind::Drawbridge && (t.rs & rs_closed_bit) != 0) return 0;
    return dig_tenths_by_kind[static_cast<size_t>(t.k)];
}

// One uniform-cost search from `start` (a valid index) until a settled tile passes the goal.
// Ties break by (cost, tile index) and neighbours go N, E, S, W, NE, SE, SW, NW. The path is
// written into `out` (cleared first, its capacity reused); false when no reachable tile passes.
// Working tables are kept per thread and reused with generation stamps, so a search allocates
// nothing once they have grown to the map.
bool search_path_into(Path& out, std::span<const Tile> tiles, const SearchSetup& setup, TileIndex start, GoalTest goal);

// Gives `out` room for `length` tiles: a kept long buffer with the room takes its place and its
// own goes back to the spares; with none kept, it grows.
void make_path_room(Path& out, size_t length);

// Writes into `out` the path from `start` (left out) to `goal`, found by following `back` (the tile
// a tile was reached from) from the goal.
template <typename Back>
void write_path_back(Path& out, uint32_t start, uint32_t goal, const Back& back) {
    size_t length = 0;
    for (uint32_t at = goal; at != start; at = back(at)) ++length;
    if (out.capacity() < length) make_path_room(out, length);
    out.resize(length);
    for (uint32_t at = goal; at != start; at = back(at)) out[--length] = at;
}

// Any callable bool(TileIndex) as a goal test, bound without copying it: `goal` must outlive the test.
template <typename Goal>
GoalTest goal_test(const Goal& goal) {
    return GoalTest{[](const void* c, TileIndex t) { return (*static_cast<const Goal*>(c))(t); }, &goal};
}

// search_path_into with any callable bool(TileIndex) as the goal test.
template <typename Goal>
bool search_path(Path& out, std::span<const Tile> tiles, const SearchSetup& setup, TileIndex start, const Goal& goal) {
    return search_path_into(out, tiles, setup, start, goal_test(goal));
}

// Grows this thread's search tables to a map of `tiles` tiles and writes them once, so that the
// first searches over a new map neither make them nor wait for their memory.
void ready_search_tables(size_t tiles);

// What this thread's searches have worked through, kept for the benchmarks and the tests that
// count work: the searches run, the tiles they worked, and the searches that worked at least a
// quarter of their map's tiles (a search that floods the map to find a far goal, or none).
struct SearchTally {
    uint64_t searches = 0;
    uint64_t tiles = 0;
    uint64_t whole_map = 0;
};
SearchTally& search_tally();

// Spare path buffers, kept per thread: a search takes one for the path it returns, and a unit given
// a new path hands its old one back, so that a settled match allocates no paths. Buffers with room
// for long walks are kept apart, for the paths that need them.
Path spare_path();
void recycle_path(Path&& path);
// Makes path buffers until, with those the units hold, there is one for every unit `units` has room
// for and a spare list's worth more, so that units arriving later take kept buffers, not new ones;
// and long buffers, each with room for a walk across a map of `map_w` x `map_h` tiles winding
// through a dungeon, for a share of those units.
void reserve_path_buffers(const std::vector<Ent>& units, uint64_t map_w, uint64_t map_h);

// Gives the unit `path`; the buffer of the path it had goes back to the spares.
void set_unit_path(Ent& unit, Path&& path);

// The same, returning the path or nothing.
template <typename Goal>
std::optional<Path> search_path(std::span<const Tile> tiles, const SearchSetup& setup, TileIndex start, const Goal& goal) {
    Path out = spare_path();
    if (!search_path(out, tiles, setup, start, goal)) {
        recycle_path(std::move(out));
        return std::nullopt;
    }
    return out;
}

// The movement search to the nearest tile passing `goal`: walking, or flying when `flying`.
// The worker searches (claimable ground, dig jobs, towers to repair, wall plans, worn bridges,
// reinforce spots) bind their goal tests through this.
template <typename Goal>
std::optional<Path> nearest_path(std::span<const Tile> tiles, TileIndex start, bool flying, const Goal& goal) {
    return search_path(tiles, SearchSetup{flying ? PathRule::Fly : PathRule::Walk}, start, goal);
}

// The walking search to the nearest tile passing `goal` that never steps onto a tile `closed`
// passes: with no such tile on the way, the same path as nearest_path.
template <typename Goal, typename Closed>
std::optional<Path> nearest_path_avoiding(std::span<const Tile> tiles, TileIndex start, const Goal& goal,
                                          const Closed& closed) {
    return search_path(tiles, SearchSetup{PathRule::WalkAvoiding, Side::None, 0, goal_test(closed)}, start, goal);
}

// Whether any tile passes `goal`. A search for a goal that no tile meets floods everything it
// can reach before it fails; one pass over the tiles settles that far more cheaply.
template <typename Goal>
bool any_tile_passes(std::span<const Tile> tiles, const Goal& goal) {
    for (TileIndex t = 0; t < tiles.size(); ++t)
        if (goal(t)) return true;
    return false;
}

// A rectangle of tiles, corners included.
struct TileBox {
    uint32_t x0 = 0;
    uint32_t y0 = 0;
    uint32_t x1 = 0;
    uint32_t y1 = 0;
};
inline constexpr size_t max_goal_boxes = 8;

// Boxes around goal tiles, held in place (a search's goal test may itself run a search).
struct GoalBoxes {
    std::array<TileBox, max_goal_boxes> box{};
    size_t count = 0;
    std::span<const TileBox> view() const { return {box.data(), count}; }
};

// search_path_into when every tile that passes `goal` lies in one of `boxes`: the same goal and
// path, by a search led toward the boxes that leaves out most of the tiles nearer than the goal.
bool search_path_toward(Path& out, std::span<const Tile> tiles, const SearchSetup& setup, TileIndex start,
                        GoalTest goal, std::span<const TileBox> boxes);

// search_path_toward, returning the path or nothing.
std::optional<Path> path_toward(std::span<const Tile> tiles, const SearchSetup& setup, TileIndex start, GoalTest goal,
                                std::span<const TileBox> boxes);

// Puts a goal tile in a box: one within two tiles of it takes it, or it starts a new one while
// there are fewer than max_goal_boxes, or else the nearest widens to hold it.
void add_goal_box(GoalBoxes& boxes, TileIndex tile);

// nearest_path for a goal that only tiles of the room kind `kind` pass. While the unit step runs,
// the tiles of that kind the step's census listed give the boxes around the goals and the search
// is led toward them; otherwise a pass over the map says whether any tile passes before the plain
// search floods toward it.
template <typename Goal>
std::optional<Path> nearest_room_path(std::span<const Tile> tiles, TileIndex start, bool flying, TileKind kind,
                                      const Goal& goal) {
    const std::optional<std::span<const TileIndex>> listed = listed_room_tiles(tiles, kind);
    if (!listed) {
        if (!any_tile_passes(tiles, goal)) return std::nullopt;
        return nearest_path(tiles, start, flying, goal);
    }
    GoalBoxes boxes;
    for (TileIndex t : *listed)
        if (goal(t)) add_goal_box(boxes, t);
    RoomTileLists& lists = room_tile_lists();
    if (lists.check && (boxes.count == 0) == any_tile_passes(tiles, goal)) ++lists.disagreements;
    if (boxes.count == 0) return std::nullopt;
    std::optional<Path> led =
        path_toward(tiles, SearchSetup{flying ? PathRule::Fly : PathRule::Walk}, start, goal_test(goal), boxes.view());
    if (lists.check) {
        std::optional<Path> flood = nearest_path(tiles, start, flying, goal);
        if (led != flood) ++lists.disagreements;
        if (flood) recycle_path(std::move(*flood));
    }
    return led;
}

// ---- searches to one tile --------------------------------------------------------------

// The movement search to `goal`; a goal that cannot be entered is never reached.
std::optional<Path> find_path(std::span<const Tile> tiles, bool flying, TileIndex start, TileIndex goal);
std::optional<Path> find_path_flying(std::span<const Tile> tiles, TileIndex start, TileIndex goal);
std::optional<Path> find_path_walking(std::span<const Tile> tiles, TileIndex start, TileIndex goal);
// find_path_walking's path when it has at most `max_steps` steps, else nothing; a goal farther
// than that, or out of reach, costs only the search of the ground within that walk.
std::optional<Path> find_short_walk(std::span<const Tile> tiles, TileIndex start, TileIndex goal, size_t max_steps);
// The same for a walker or a flyer, as `find_path` searches.
std::optional<Path> find_short_path(std::span<const Tile> tiles, bool flying, TileIndex start, TileIndex goal,
                                    size_t max_steps);

// The digging search to `goal`.
std::optional<Path> dig_path_to(std::span<const Tile> tiles, TileIndex start, TileIndex goal);

// A path already held is kept (a hero does not replace the path it has); otherwise the digging
// search to `goal`.
std::optional<Path> dig_path_to(const std::optional<Path>& held, std::span<const Tile> tiles, TileIndex start,
                                TileIndex goal);

// The digging search to any tile beside a Core owned by Player.
std::optional<Path> find_dig_path_to_core(std::span<const Tile> tiles, TileIndex start);

// The tunnel search to `target`; the owner of the target tile is read when the search starts.
std::optional<Path> find_tunnel_path(const Game& game, TileIndex start, TileIndex target);

// ---- nearest-goal movement searches ----------------------------------------------------------

// A free bed of `bed_kind` owned by `owner` (no occupant).
std::optional<Path> rest_path_to_bed(std::span<const Tile> tiles, TileIndex start, bool flying, TileKind bed_kind,
                                     Side owner);
std::optional<Path> sleep_path_to_bed(std::span<const Tile> tiles, TileIndex start, bool flying, TileKind bed_kind,
                                      Side owner);

// An orthogonal neighbour of `tile` (walking).
std::optional<Path> path_beside_tile(std::span<const Tile> tiles, TileIndex start, TileIndex tile);

// A GuardPost of `owner` that is free or reserved by the unit `unit_id` (walking).
std::optional<Path> path_to_guard_post(std::span<const Tile> tiles, TileIndex start, Side owner, uint32_t unit_id);

// A Treasury of the acting master holding gold; only when the master has no Treasury tiles at
// all, a tile beside a Core owned by Player.
std::optional<Path> path_to_wage_treasury(const Game& game, TileIndex start, bool flying);

// A tile within one tile of an alive captive hero that nobody carries (walking).
std::optional<Path> path_to_captive_hero(std::span<const Tile> tiles, TileIndex start, std::span<const Ent> units);

// A tile beside the heart of `side`: its Core, or the Gate for the heroes.
std::optional<Path> path_to_target_core(std::span<const Tile> tiles, TileIndex start, bool flying, SideIndex side);

// The same by the digging search (over Water and Lava too for a flyer): the way heroes and units
// without a master dig to a heart.
std::optional<Path> dig_path_to_target_core(std::span<const Tile> tiles, TileIndex start, bool flying,
                                            SideIndex side);

// ---- ways shared by the searches that seek one goal in a step ----
//
// A wave or an army sets out for one side's heart together, and each of its units asks for its own
// way, which the search from its tile finds only after working everything nearer than the goal:
// the whole map, for a goal far away or out of reach. A wave's entries are tried one after another
// against the same Gate the same way. While they are open (through the hero waves and the unit
// step, on the map of the game that opened them), the searches to a heart (path_to_target_core,
// dig_path_to_target_core, find_dig_path_to_core) and the tunnel searches (find_tunnel_path)
// share that work. A search that has not found its goal after working a sixteenth of the map's
// tiles takes a table of every tile's least cost to that goal by that step rule, made by one
// search out from the goal over the map as it stands and kept while the map holds what the table
// read (the kinds, a door's or drawbridge's bar, reinforcement, whose a Core is, and for tunnels
// whose every tile is). Led by it, the search works only the tiles of the least-cost ways and
// gives the way it gives alone; a start with no way is answered at once. Outside, every search
// runs alone.
struct SharedWays {
    bool check = false;          // tests: every answer from a table is also searched for alone (untallied)
    uint64_t disagreements = 0;  // answers that differed from the search's alone
    uint64_t tables = 0;         // tables made
    uint64_t answered = 0;       // searches answered from a table
};
SharedWays& shared_ways();
void open_shared_ways(const Game& game);
void close_shared_ways();

}  // namespace bm
