// paths: one Dijkstra search over the tile grid with the step rules of walking, flying,
// digging and tunnelling.
#include "world/paths.h"

#include "base/first_touch.h"
#include "base/numeric.h"
#include "model/thread_state.h"
#include "model/tile_watch.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>

namespace bm {

namespace {

// The dearest single step is a straight step into Steel (3000); every open entry's cost lies
// within that of the cost being settled, so a ring of buckets one power of two larger holds them.
constexpr uint32_t max_step = 3000;
// A led search's distance for a tile from which no goal can be reached.
constexpr uint32_t no_way = UINT32_MAX;
constexpr uint32_t ring_size = 4096;
static_assert(ring_size > max_step);

// Working tables of one thread, grown to the largest map searched and reused: a cost or
// predecessor entry counts only while its stamp equals the current generation. The open list is
// a ring of buckets by cost (every step costs at least 10, so a bucket is complete once the
// search reaches its cost); sorting a bucket by tile index gives the (cost, index) order.
// One tile's working entry; kept together so that a neighbour costs one cache line.
struct Node {
    uint32_t stamp = 0;
    uint32_t cost = 0;
    uint32_t pred = 0;
};

struct Scratch {
    std::vector<Node> nodes;
    std::vector<std::vector<uint32_t>> buckets = std::vector<std::vector<uint32_t>>(ring_size);
    std::vector<uint32_t> used;      // ring slots that received entries in this search
    std::vector<uint32_t> guide;     // a led search's distance from a tile to the goal boxes, set with its node
    uint32_t generation = 0;
    // Every bucket gets its room when the tables are made (a search's front rarely puts more
    // tiles in one bucket), and one that outgrows it takes at least the largest room any bucket
    // needed so far, so that the ring stops growing early instead of slot by slot.
    size_t largest_bucket = 64;

    Scratch() {
        for (std::vector<uint32_t>& b : buckets) b.reserve(largest_bucket);
        // A led search works a front of equal sums through its few slots; they get more room.
        for (size_t slot = 0; slot < 64; ++slot) buckets[slot].reserve(4096);
        used.reserve(ring_size);
    }

    void begin(size_t n) {
        if (nodes.size() < n) {
            nodes.resize(n);
            guide.resize(n);
        }
        for (uint32_t slot : used) buckets[slot].clear();
        used.clear();
        generation += 1;
        if (generation == 0) {
            for (Node& node : nodes) node.stamp = 0;
            generation = 1;
        }
    }
    void push(uint32_t c, uint32_t tile) { push_slot(c & (ring_size - 1), tile); }
    void push_slot(uint32_t slot, uint32_t tile) {
        std::vector<uint32_t>& b = buckets[slot];
        if (b.empty()) used.push_back(slot);
        if (b.size() == b.capacity()) {
            largest_bucket = std::max(largest_bucket, 2 * b.size());
            b.reserve(largest_bucket);
        }
        b.push_back(tile);
    }
};

// One set of tables per nesting level, so that a goal test may itself run a search.
struct ScratchPool {
    std::vector<std::unique_ptr<Scratch>> levels;
    size_t depth = 0;
};

ScratchPool& scratch_pool() {
    static thread_local ScratchPool pool;
    return pool;
}

// Takes the tables of the next nesting level for the length of one search.
class ScratchLease {
public:
    ScratchLease() : pool_(scratch_pool()) {
        if (pool_.levels.size() <= pool_.depth) pool_.levels.push_back(std::make_unique<Scratch>());
        scratch_ = pool_.levels[pool_.depth].get();
        ++pool_.depth;
    }
    ~ScratchLease() { --pool_.depth; }
    ScratchLease(const ScratchLease&) = delete;
    ScratchLease& operator=(const ScratchLease&) = delete;
    Scratch& get() { return *scratch_; }

private:
    ScratchPool& pool_;
    Scratch* scratch_;
};

// Adds one search that worked `worked` of a map's `n` tiles to the thread's tally.
void tally_search(size_t worked, size_t n) {
    SearchTally& tally = search_tally();
    tally.searches += 1;
    tally.tiles += worked;
    tally.whole_map += 4 * worked >= n ? 1 : 0;
}

// A search's count of the tiles it worked, added to the tally when the search ends however it ends.
class WorkCount {
public:
    explicit WorkCount(size_t n) : n_(n) {}
    ~WorkCount() { tally_search(worked, n_); }
    WorkCount(const WorkCount&) = delete;
    WorkCount& operator=(const WorkCount&) = delete;
    size_t worked = 0;

private:
    size_t n_;
};

// ---- step rules ---------------------------------------------------------------------------

bool raised(const Tile& t) { return (t.rs & rs_closed_bit) != 0; }

constexpr uint64_t door_kinds = kind_bit(TileKind::Door) | kind_bit(TileKind::Drawbridge);
constexpr uint64_t liquid_kinds = kind_bit(TileKind::Water) | kind_bit(TileKind::Lava);

// The movement search may enter the tile.
inline bool movement_passable(const Tile& t, bool flying) {
    const uint64_t bit = kind_bit(t.k);
    if ((open_kinds | (flying ? liquid_kinds : 0)) & bit) return true;
    return (door_kinds & bit) != 0 && !raised(t);
}

constexpr uint64_t dig_side_blocking_kinds =
    kind_bit(TileKind::Rock) | kind_bit(TileKind::Core) | kind_bit(TileKind::Tower) | kind_bit(TileKind::Water) |
    kind_bit(TileKind::Lava) | kind_bit(TileKind::Earth) | ore_kinds | kind_bit(TileKind::Steel) |
    kind_bit(TileKind::Door) | kind_bit(TileKind::Mushroom) | kind_bit(TileKind::Tree);

bool dig_side_blocks(const Tile& t) {
    return kind_in(t.k, dig_side_blocking_kinds) || (t.k == TileKind::Drawbridge && raised(t));
}

// ---- the search ----------------------------------------------------------------------------

struct Grid {
    std::span<const Tile> tiles;
    uint64_t w = 0;
    uint64_t h = 0;
};

// What a rule makes of one tile: the cost of a straight step into it (0 closed), whether a
// diagonal step may end on it, and whether it lets a diagonal step pass beside it.
struct StepInfo {
    uint32_t straight = 0;
    bool diagonal_target = false;
    bool side_ok = false;
};

template <PathRule R>
StepInfo step_info(const Tile& t, const SearchSetup& setup, TileIndex start, TileIndex index) {
    if constexpr (R == PathRule::Walk || R == PathRule::Fly) {
        const bool pass = movement_passable(t, R == PathRule::Fly);
        return StepInfo{pass ? 10u : 0u, pass, pass};
    } else if constexpr (R == PathRule::Dig) {
        const uint32_t c = dig_entry_tenths(t);
        return StepInfo{10 * c, c == 1, !dig_side_blocks(t)};
    } else if constexpr (R == PathRule::DigFly) {
        // A flyer digs like a walker but crosses Water and Lava as open ground.
        if (t.k == TileKind::Water || t.k == TileKind::Lava) return StepInfo{10, true, true};
        const uint32_t c = dig_entry_tenths(t);
        return StepInfo{10 * c, c == 1, !dig_side_blocks(t)};
    } else if constexpr (R == PathRule::WalkAvoiding) {
        const bool pass = movement_passable(t, false) && !setup.closed.test(setup.closed.context, index);
        return StepInfo{pass ? 10u : 0u, pass, pass};
    } else {
        // Tunnel: the target owner's ground is closed, apart from the start and the target.
        uint32_t c = dig_entry_tenths(t);
        if (t.o == setup.owner && index != start && index != setup.target) c = 0;
        return StepInfo{10 * c, c == 1, c == 1};
    }
}

// What the neighbour walk needs of the grid, worked out once per search. Maps are at most 65536
// tiles wide or high (and indices fit 32 bits), so 32-bit sizes.
struct Around {
    const Tile* tiles = nullptr;
    size_t n = 0;
    uint32_t w = 0;
    uint32_t h = 0;
    bool whole_grid = false;  // the tiles fill the grid and it is at least 3 x 3
    int64_t offset[8] = {};
};

Around around(const Grid& g) {
    Around a;
    a.tiles = g.tiles.data();
    a.n = g.tiles.size();
    a.w = static_cast<uint32_t>(g.w);
    a.h = static_cast<uint32_t>(g.h);
    a.whole_grid = a.n >= static_cast<size_t>(a.w) * a.h && a.w >= 3 && a.h >= 3;
    const int64_t iw = a.w;
    const int64_t offset[8] = {-iw, 1, iw, -1, 1 - iw, iw + 1, iw - 1, -iw - 1};
    std::copy(offset, offset + 8, a.offset);
    return a;
}

// The eight neighbours of tile `t` in the order N, E, S, W, NE, SE, SW, NW: their indices, whether
// they lie on the map, and what the rule makes of each.
template <PathRule R>
inline void neighbours(const Around& a, const SearchSetup& setup, TileIndex start, uint32_t t, uint32_t nb[8],
                       bool valid[8], StepInfo info[8]) {
    const uint32_t x = t % a.w;
    const uint32_t y = t / a.w;
    if (a.whole_grid && x - 1 < a.w - 2 && y - 1 < a.h - 2) {
        // Away from the edge every neighbour exists (x - 1 wraps when x is 0).
        for (int d = 0; d < 8; ++d) {
            nb[d] = t + static_cast<uint32_t>(a.offset[d]);
            valid[d] = true;
            info[d] = step_info<R>(a.tiles[nb[d]], setup, start, nb[d]);
        }
        return;
    }
    for (int d = 0; d < 8; ++d) {
        const uint32_t nx = x + static_cast<uint32_t>(step_dirs[d].dx);  // wraps to a huge value below 0
        const uint32_t ny = y + static_cast<uint32_t>(step_dirs[d].dy);
        valid[d] = nx < a.w && ny < a.h;
        if (!valid[d]) continue;
        nb[d] = ny * a.w + nx;
        valid[d] = nb[d] < a.n;
        if (valid[d]) info[d] = step_info<R>(a.tiles[nb[d]], setup, start, nb[d]);
    }
}

// The cost of the step in direction `d` from a tile with these neighbours; 0 when the step is
// closed. The side tiles of a diagonal step are two of the straight neighbours: NE passes N and E,
// SE passes S and E, SW passes S and W, NW passes N and W.
inline uint32_t step_cost(int d, const bool valid[8], const StepInfo info[8]) {
    if (!valid[d]) return 0;
    if (d < 4) return info[d].straight;
    constexpr int side_a[4] = {0, 2, 2, 0};  // N, S, S, N for NE, SE, SW, NW
    constexpr int side_b[4] = {1, 1, 3, 3};  // E, E, W, W
    const int a = side_a[d - 4];
    const int b = side_b[d - 4];
    if (!info[d].diagonal_target || !valid[a] || !valid[b] || !info[a].side_ok || !info[b].side_ok) return 0;
    return 14;
}

// The cost of the step into a tile from its neighbour in direction `e`, given what the rule makes
// of the tile itself (`into`) and of its neighbours; 0 when the step is closed. The same as
// step_cost from that neighbour: the side tiles of a diagonal step are the tile's own straight
// neighbours toward it (from NE, N and E).
inline uint32_t step_into(int e, const StepInfo& into, const bool valid[8], const StepInfo info[8]) {
    if (e < 4) return into.straight;
    constexpr int side_a[4] = {0, 2, 2, 0};
    constexpr int side_b[4] = {1, 1, 3, 3};
    const int a = side_a[e - 4];
    const int b = side_b[e - 4];
    if (!into.diagonal_target || !valid[a] || !valid[b] || !info[a].side_ok || !info[b].side_ok) return 0;
    return 14;
}

// Calls visit(tile, cost) for each open step from tile `t`, in neighbour order.
template <PathRule R, typename Visit>
inline void each_step(const Around& a, const SearchSetup& setup, TileIndex start, uint32_t t, Visit&& visit) {
    uint32_t nb[8];
    bool valid[8];
    StepInfo info[8];
    neighbours<R>(a, setup, start, t, nb, valid, info);
    for (int d = 0; d < 8; ++d) {
        const uint32_t step = step_cost(d, valid, info);
        if (step != 0) visit(nb[d], step);
    }
}

// How a search ended: at a goal, with every reachable tile worked and none passing, or cut short
// having worked as many tiles as it was allowed.
enum class SearchEnd : uint8_t { Found, None, Unfinished };

template <PathRule R>
SearchEnd run_search(Path& out, const Grid& g, const SearchSetup& setup, TileIndex start, GoalTest goal,
                     size_t work_limit = SIZE_MAX) {
    ScratchLease lease;
    Scratch& s = lease.get();
    const size_t n = g.tiles.size();
    s.begin(n);
    // Local copies keep the compiler from reloading the thread's tables after every store.
    Node* const nodes = s.nodes.data();
    const uint32_t generation = s.generation;
    const Around a = around(g);

    WorkCount work(n);
    nodes[start] = Node{generation, 0, static_cast<uint32_t>(start)};
    s.push(0, static_cast<uint32_t>(start));
    size_t pending = 1;
    for (uint32_t c = 0; pending > 0; ++c) {
        std::vector<uint32_t>& bucket = s.buckets[c & (ring_size - 1)];
        if (bucket.empty()) continue;
        // Nothing joins this bucket while it is worked: every step adds at least 10.
        std::sort(bucket.begin(), bucket.end());
        for (size_t k = 0; k < bucket.size(); ++k) {
            const uint32_t t = bucket[k];
            --pending;
            if (nodes[t].cost != c) continue;  // stale: a cheaper entry settled the tile already
            if (work.worked == work_limit) return SearchEnd::Unfinished;
            ++work.worked;

            if (goal.test(goal.context, t)) {
                write_path_back(out, static_cast<uint32_t>(start), t, [&](uint32_t at) { return nodes[at].pred; });
                return SearchEnd::Found;
            }

            each_step<R>(a, setup, start, t, [&](uint32_t m, uint32_t step) {
                const uint32_t next = c + step;
                Node& node = nodes[m];
                if (node.stamp == generation && next >= node.cost) return;
                node = Node{generation, next, t};
                s.push(next, m);
                ++pending;
            });
        }
        bucket.clear();
    }
    return SearchEnd::None;
}

// The octile distance, in tenths of a straight step, from (x, y) to the nearest of the boxes: no
// path is shorter, and it falls by no more than a step costs as a step is taken, so a search that
// adds it to every cost still settles each tile at its true cost.
uint32_t box_distance(std::span<const TileBox> boxes, uint32_t x, uint32_t y) {
    uint32_t best = UINT32_MAX;
    for (const TileBox& b : boxes) {
        const uint32_t dx = x < b.x0 ? b.x0 - x : (x > b.x1 ? x - b.x1 : 0);
        const uint32_t dy = y < b.y0 ? b.y0 - y : (y > b.y1 ? y - b.y1 : 0);
        best = std::min(best, 10 * std::max(dx, dy) + 4 * std::min(dx, dy));
    }
    return best;
}

// A led search's open entries lie within a step and a distance of one tile (the dearest step plus
// 14) of the sum being worked. A movement search's steps cost at most 14, so it keeps them in the
// first 64 slots of the ring: fewer buckets grow to hold them.
template <PathRule R>
constexpr uint32_t led_ring_size =
    R == PathRule::Walk || R == PathRule::Fly || R == PathRule::WalkAvoiding ? 64 : ring_size;
static_assert(led_ring_size<PathRule::Walk> > 2 * 14 && ring_size > max_step + 14);

// The search led toward the boxes: tiles are worked in order of their cost plus their distance to
// the boxes, until every tile whose sum is at most the nearest goal's cost is worked. Each worked
// tile then holds its true cost, and so does every tile a least-cost path from the start passes.
// The goal and the path are those of the plain search: of the goals at the least cost the lowest
// index, and back from it, at each tile, the neighbour the plain search settles first among those
// a least-cost step comes from: the lowest (cost, index).
//
// With a `cost_limit`, a goal dearer than that is not looked for: the search ends once every
// cheaper one is ruled out, with the same path when the goal lies within it.
//
// The guide gives each tile a distance: no more than its least cost to a goal, 0 at a goal, and
// falling by no more than a step costs as a step is taken toward a goal (or no_way when no goal
// can be reached from it, which leaves the tile out). A tile whose sum passes `cost_limit` is left
// out, as it is never worked.
template <PathRule R, typename Guide>
SearchEnd run_led(Path& out, const Grid& g, const SearchSetup& setup, TileIndex start, GoalTest goal,
                  const Guide& distance, uint32_t cost_limit, size_t work_limit = SIZE_MAX) {
    ScratchLease lease;
    Scratch& s = lease.get();
    const size_t n = g.tiles.size();
    s.begin(n);
    Node* const nodes = s.nodes.data();
    uint32_t* const guide = s.guide.data();
    const uint32_t generation = s.generation;
    const Around a = around(g);
    if (distance(static_cast<uint32_t>(start)) == no_way) return SearchEnd::None;

    WorkCount work(n);
    nodes[start] = Node{generation, 0, static_cast<uint32_t>(start)};
    guide[start] = distance(static_cast<uint32_t>(start));
    // The ring counts from the start's sum, so that the first sums worked, and with the least-cost
    // table every one, fall in the first slots, which have the most room.
    const uint32_t first_sum = guide[start];
    const auto slot = [first_sum](uint32_t sum) { return (sum - first_sum) & (led_ring_size<R> - 1); };
    s.push_slot(slot(first_sum), static_cast<uint32_t>(start));
    size_t pending = 1;
    uint32_t best = 0;
    uint32_t best_cost = UINT32_MAX;
    // A goal is settled with its sum equal to its cost (its distance is 0).
    for (uint32_t f = guide[start]; pending > 0 && f <= best_cost && f <= cost_limit; ++f) {
        // A step toward the boxes can keep the sum, so tiles join the bucket while it is worked.
        std::vector<uint32_t>& bucket = s.buckets[slot(f)];
        for (size_t k = 0; k < bucket.size(); ++k) {
            const uint32_t t = bucket[k];
            --pending;
            const uint32_t c = nodes[t].cost;
            if (c + guide[t] != f) continue;  // stale: a cheaper entry came later
            if (work.worked == work_limit) return SearchEnd::Unfinished;
            ++work.worked;
            if (goal.test(goal.context, t)) {
                if (c < best_cost || (c == best_cost && t < best)) {
                    best = t;
                    best_cost = c;
                }
                continue;
            }
            each_step<R>(a, setup, start, t, [&](uint32_t m, uint32_t step) {
                const uint32_t next = c + step;
                Node& node = nodes[m];
                if (node.stamp == generation) {
                    if (next >= node.cost) return;
                } else {
                    guide[m] = distance(m);
                    if (guide[m] == no_way) return;
                }
                if (next + guide[m] > cost_limit) return;
                node = Node{generation, next, t};
                s.push_slot(slot(next + guide[m]), m);
                ++pending;
            });
        }
        bucket.clear();
    }
    if (best_cost == UINT32_MAX) return SearchEnd::None;

    // Back from the goal. Only a tile holding its true cost can match a least-cost step: a tile
    // holding more would make the step's end cheaper than its own cost.
    const auto step_back = [&](uint32_t v) {
        uint32_t from = v;
        uint32_t from_cost = UINT32_MAX;
        uint32_t nb[8];
        bool valid[8];
        StepInfo info[8];
        neighbours<R>(a, setup, start, v, nb, valid, info);
        // The step from a neighbour into v, as the search takes it from there: it costs what v
        // makes of a step into it, and a diagonal one passes the two tiles beside both, which
        // are v's own straight neighbours on that side.
        const StepInfo into = step_info<R>(a.tiles[v], setup, start, v);
        for (int e = 0; e < 8; ++e) {
            if (!valid[e]) continue;
            const uint32_t u = nb[e];
            if (nodes[u].stamp != generation || nodes[u].cost >= nodes[v].cost) continue;
            const uint32_t step = step_into(e, into, valid, info);
            const uint32_t c = nodes[u].cost;
            if (step != 0 && c + step == nodes[v].cost && (c < from_cost || (c == from_cost && u < from))) {
                from = u;
                from_cost = c;
            }
        }
        assert(from != v);  // the tile that last lowered v's cost is always one
        return from;
    };
    write_path_back(out, static_cast<uint32_t>(start), best, step_back);
    return SearchEnd::Found;
}

// Calls run(rule) with the step rule as a compile-time value.
template <typename Run>
auto with_rule(PathRule rule, Run&& run) {
    switch (rule) {
        case PathRule::Walk: return run(std::integral_constant<PathRule, PathRule::Walk>{});
        case PathRule::Fly: return run(std::integral_constant<PathRule, PathRule::Fly>{});
        case PathRule::Dig: return run(std::integral_constant<PathRule, PathRule::Dig>{});
        case PathRule::DigFly: return run(std::integral_constant<PathRule, PathRule::DigFly>{});
        case PathRule::Tunnel: return run(std::integral_constant<PathRule, PathRule::Tunnel>{});
        case PathRule::WalkAvoiding: return run(std::integral_constant<PathRule, PathRule::WalkAvoiding>{});
    }
    return run(std::integral_constant<PathRule, PathRule::Walk>{});
}

// The grid of the current map over `tiles`, when `start` lies on it.
std::optional<Grid> grid_from(std::span<const Tile> tiles, TileIndex start) {
    const MapSize size = map_size();
    const Grid g{tiles, size.w, size.h};
    if (start >= tiles.size() || g.w == 0) return std::nullopt;
    return g;
}

SearchEnd search_until(Path& out, std::span<const Tile> tiles, const SearchSetup& setup, TileIndex start,
                       GoalTest goal, size_t work_limit) {
    out.clear();
    const std::optional<Grid> g = grid_from(tiles, start);
    if (!g) return SearchEnd::None;
    return with_rule(setup.rule, [&](auto rule) {
        return run_search<decltype(rule)::value>(out, *g, setup, start, goal, work_limit);
    });
}

SearchEnd led_search_until(Path& out, std::span<const Tile> tiles, const SearchSetup& setup, TileIndex start,
                           GoalTest goal, std::span<const TileBox> boxes, uint32_t cost_limit, size_t work_limit) {
    out.clear();
    const std::optional<Grid> g = grid_from(tiles, start);
    if (!g || boxes.empty()) return SearchEnd::None;
    const uint32_t w = static_cast<uint32_t>(g->w);
    const auto distance = [boxes, w](uint32_t t) { return box_distance(boxes, t % w, t / w); };
    return with_rule(setup.rule, [&](auto rule) {
        return run_led<decltype(rule)::value>(out, *g, setup, start, goal, distance, cost_limit, work_limit);
    });
}

bool led_search(Path& out, std::span<const Tile> tiles, const SearchSetup& setup, TileIndex start, GoalTest goal,
                std::span<const TileBox> boxes, uint32_t cost_limit) {
    return led_search_until(out, tiles, setup, start, goal, boxes, cost_limit, SIZE_MAX) == SearchEnd::Found;
}

// A search to one tile is led straight toward it; a goal off the tiles is never reached.
std::optional<Path> to_tile(std::span<const Tile> tiles, const SearchSetup& setup, TileIndex start, TileIndex goal,
                            uint32_t cost_limit = UINT32_MAX) {
    if (goal >= tiles.size()) return std::nullopt;
    const TilePoint p = tile_xy(goal);
    const uint32_t x = static_cast<uint32_t>(p.x), y = static_cast<uint32_t>(p.y);
    const TileBox box{x, y, x, y};
    const auto reached = [goal](TileIndex t) { return t == goal; };
    Path out = spare_path();
    if (!led_search(out, tiles, setup, start, goal_test(reached), std::span<const TileBox>(&box, 1), cost_limit)) {
        recycle_path(std::move(out));
        return std::nullopt;
    }
    return out;
}

// ---- shared ways ----------------------------------------------------------------------------

// What a shared way leads to: a tile beside the heart of a side, or one tile.
enum class WayGoal : uint8_t { Heart, Tile };

// The searches that may share a table: one goal by one step rule.
struct WayKey {
    PathRule rule = PathRule::Walk;
    WayGoal goal = WayGoal::Heart;
    SideIndex side = 0;       // the heart's side
    TileIndex target = 0;     // the one tile
    Side owner = Side::None;  // the tunnel search's closed owner
    bool operator==(const WayKey&) const = default;
};

// Whether a tile is the heart of `side`, as adjacent_core_tile reads it: the Gate for the heroes,
// else a Core of the side's owner code.
bool is_heart(const Tile& t, SideIndex side) {
    if (side == hero_side) return t.k == TileKind::Gate;
    return t.k == TileKind::Core && t.o == owner_of_side(side);
}

bool is_bar_kind(TileKind k) { return k == TileKind::Door || k == TileKind::Drawbridge; }

// What the step rules and the goal read of a tile, as one word: its kind, its reinforcement, a
// door's or drawbridge's bar, and its owner where that counts (a Core's; every tile's for the
// tunnel search).
uint32_t way_print(const Tile& t, PathRule rule) {
    const TileKind k = t.k;
    uint32_t print = static_cast<uint32_t>(k) | (t.rf ? 1u << 8 : 0u);
    if (is_bar_kind(k) && raised(t)) print |= 1u << 9;
    if (k == TileKind::Core || rule == PathRule::Tunnel)
        print |= static_cast<uint32_t>(static_cast<uint8_t>(t.o.v)) << 16;
    return print;
}

// Every tile's least cost of a way to the goal of `key`.
struct WayTable {
    bool kept = false;
    WayKey key;
    std::vector<uint32_t> cost;   // no_way where no way leads to the goal
    std::vector<uint32_t> print;  // way_print of every tile, when the table was made
    // The Door and Drawbridge tiles, whose bars the tile watch does not see; all of them when
    // `bars_listed`.
    std::vector<TileIndex> bars;
    bool bars_listed = false;
    // The tile watch's epoch and count of writes when the map was last known to hold what the
    // table read (none when the watch was not on the map).
    std::optional<std::pair<uint64_t, uint64_t>> held_at;
    uint64_t used = 0;
};

// A step meets few goals by few step rules at once.
constexpr size_t way_tables_kept = 4;
constexpr size_t bars_listed_at_most = 4096;

struct WayTables {
    const Tile* tiles = nullptr;  // the map served; null while closed
    size_t n = 0;
    std::array<WayTable, way_tables_kept> tables;
    std::vector<uint16_t> packed;  // the steps of the map, packed, while a table is made
    uint64_t uses = 0;
};

WayTables& way_tables() {
    static thread_local WayTables tables;
    return tables;
}

void size_way_tables(WayTables& w, size_t n) {
    if (w.packed.size() != n) w.packed.assign(n, 0);
    for (WayTable& t : w.tables) {
        if (t.cost.size() == n) continue;
        t.kept = false;
        t.cost.assign(n, no_way);
        t.print.assign(n, 0);
        t.bars.reserve(bars_listed_at_most);
    }
}

std::optional<std::pair<uint64_t, uint64_t>> watched_writes(std::span<const Tile> tiles) {
    const TileWatch& watch = tile_watch();
    if (watch.base != reinterpret_cast<const std::byte*>(tiles.data()) || watch.bytes != tiles.size() * sizeof(Tile) ||
        watch.tile_bytes != sizeof(Tile))
        return std::nullopt;
    return std::pair{watch.epoch, watch.writes};
}

// Whether the map still holds what the table read. While the tile watch has seen no write since,
// only the bars are read again; otherwise every tile is.
bool table_holds(WayTable& table, std::span<const Tile> tiles) {
    if (!table.kept) return false;
    const PathRule rule = table.key.rule;
    const std::optional<std::pair<uint64_t, uint64_t>> writes = watched_writes(tiles);
    if (writes && writes == table.held_at && table.bars_listed) {
        for (TileIndex b : table.bars) {
            if (way_print(tiles[b], rule) == table.print[b]) continue;
            table.kept = false;
            return false;
        }
        return true;
    }
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (way_print(tiles[i], rule) == table.print[i]) continue;
        table.kept = false;
        return false;
    }
    table.held_at = writes;
    return true;
}

SearchSetup setup_of(const WayKey& key) { return SearchSetup{key.rule, key.owner, key.target}; }

// What a step rule makes of a tile, packed for the search out from a goal: the cost of a straight
// step into it in tenths (0 closed), whether a diagonal step may end on it and whether it lets a
// diagonal step pass beside it. Two bytes a tile, so that the search reads the whole map's steps
// from a table that stays in the processor's cache, not from the tiles.
constexpr uint16_t packed_tenths = 0x1FF;
constexpr uint16_t packed_diagonal = 1u << 9;
constexpr uint16_t packed_side = 1u << 10;
static_assert(max_step / 10 <= packed_tenths);

// The search out from the goal: each tile's least cost of a way from it to the goal, the steps
// taken backward. A step into a tile costs what the rule makes of that tile and, for a diagonal
// step, of the two tiles beside both ends. No tile is a start here: a tunnel search's own start,
// exempt from its closed owner, is never a step of a least-cost way from it. The grid is whole
// (its tiles fill it), as the shared ways serve only such a map.
template <PathRule R>
void flood_from_goal(WayTable& table, std::vector<uint16_t>& packed, const Grid& g) {
    ScratchLease lease;
    Scratch& s = lease.get();
    const size_t n = g.tiles.size();
    s.begin(n);
    const SearchSetup setup = setup_of(table.key);
    const TileIndex no_start = n;
    for (size_t i = 0; i < n; ++i) {
        const StepInfo info = step_info<R>(g.tiles[i], setup, no_start, i);
        packed[i] = static_cast<uint16_t>(info.straight / 10 | (info.diagonal_target ? packed_diagonal : 0) |
                                          (info.side_ok ? packed_side : 0));
    }
    uint32_t* const cost = table.cost.data();
    const uint16_t* const step_of = packed.data();
    WorkCount work(n);
    size_t pending = 0;
    const auto seed = [&](TileIndex t) {
        if (t >= n || cost[t] == 0) return;
        cost[t] = 0;
        s.push(0, static_cast<uint32_t>(t));
        ++pending;
    };
    if (table.key.goal == WayGoal::Tile) {
        seed(table.key.target);
    } else {
        for (size_t i = 0; i < n; ++i) {
            if (!is_heart(g.tiles[i], table.key.side)) continue;
            for (size_t d = 0; d < orthogonal_dirs.size(); ++d)
                if (const std::optional<TileIndex> beside = neighbour_tile(i, d)) seed(*beside);
        }
    }
    const uint32_t w = static_cast<uint32_t>(g.w);
    const uint32_t h = static_cast<uint32_t>(g.h);
    const Around a = around(g);
    // The two side tiles of a diagonal step into a tile are its own straight neighbours toward the
    // step's start: from NE, N and E.
    constexpr int side_a[4] = {0, 2, 2, 0};
    constexpr int side_b[4] = {1, 1, 3, 3};
    for (uint32_t c = 0; pending > 0; ++c) {
        std::vector<uint32_t>& bucket = s.buckets[c & (ring_size - 1)];
        for (size_t k = 0; k < bucket.size(); ++k) {
            const uint32_t t = bucket[k];
            --pending;
            if (cost[t] != c) continue;  // stale
            ++work.worked;
            const uint16_t into = step_of[t];
            const uint32_t tenths = into & packed_tenths;
            if (tenths == 0) continue;  // no step enters it: it is only ever a start
            const uint32_t x = t % w;
            const uint32_t y = t / w;
            // Away from the edge every neighbour exists (x - 1 wraps when x is 0).
            const bool inner = x - 1 < w - 2 && y - 1 < h - 2;
            for (int e = 0; e < 8; ++e) {
                if (!inner && (x + static_cast<uint32_t>(step_dirs[e].dx) >= w ||
                               y + static_cast<uint32_t>(step_dirs[e].dy) >= h))
                    continue;
                uint32_t step = 10 * tenths;
                if (e >= 4) {
                    const uint32_t side1 = t + static_cast<uint32_t>(a.offset[side_a[e - 4]]);
                    const uint32_t side2 = t + static_cast<uint32_t>(a.offset[side_b[e - 4]]);
                    if ((into & packed_diagonal) == 0 || (step_of[side1] & step_of[side2] & packed_side) == 0) continue;
                    step = 14;
                }
                const uint32_t u = t + static_cast<uint32_t>(a.offset[e]);
                if (c + step >= cost[u]) continue;
                cost[u] = c + step;
                s.push(c + step, u);
                ++pending;
            }
        }
        bucket.clear();
    }
}

// Makes the table of `key` over the map as it stands.
void make_way_table(WayTable& table, std::span<const Tile> tiles, const Grid& g, const WayKey& key) {
    table.key = key;
    std::fill(table.cost.begin(), table.cost.end(), no_way);
    table.bars.clear();
    table.bars_listed = true;
    for (size_t i = 0; i < tiles.size(); ++i) {
        table.print[i] = way_print(tiles[i], key.rule);
        if (!is_bar_kind(tiles[i].k)) continue;
        if (table.bars.size() == bars_listed_at_most) table.bars_listed = false;
        else table.bars.push_back(i);
    }
    with_rule(key.rule, [&](auto r) { flood_from_goal<decltype(r)::value>(table, way_tables().packed, g); });
    table.held_at = watched_writes(tiles);
    table.kept = true;
}

// The way from `start` by the search led by the table: its least cost is known, so only the tiles
// on least-cost ways are worked.
std::optional<Path> way_from_table(const WayTable& table, const Grid& g, TileIndex start, GoalTest goal) {
    const uint32_t least = table.cost[start];
    if (least == no_way) return std::nullopt;
    const uint32_t* const cost = table.cost.data();
    const auto distance = [cost](uint32_t t) { return cost[t]; };
    Path out = spare_path();
    const SearchEnd end = with_rule(table.key.rule, [&](auto r) {
        return run_led<decltype(r)::value>(out, g, setup_of(table.key), start, goal, distance, least);
    });
    if (end != SearchEnd::Found) {
        recycle_path(std::move(out));
        return std::nullopt;
    }
    return out;
}

// The table kept of `key`, or the slot a new one takes: one not kept, else the one longest unused.
WayTable& way_table_slot(WayTables& w, const WayKey& key) {
    WayTable* slot = &w.tables[0];
    for (WayTable& t : w.tables) {
        if (t.kept && t.key == key) return t;
        if (!t.kept || (slot->kept && t.used < slot->used)) slot = &t;
    }
    return *slot;
}

// A search that has not found its goal after working this many tiles takes a table: a way near at
// hand costs less to find alone than a table of the whole map.
size_t alone_at_most(size_t n) { return std::max<size_t>(n / 16, 64); }

// The way from `start` to the goal of `key`, which `goal` tests, shared through the tables while
// they are open. `alone(out, work_limit)` is the search as it runs alone.
template <typename Alone>
std::optional<Path> shared_way(std::span<const Tile> tiles, const WayKey& key, TileIndex start, GoalTest goal,
                               const Alone& alone) {
    WayTables& w = way_tables();
    const std::optional<Grid> g = grid_from(tiles, start);
    const bool served = w.tiles == tiles.data() && w.n == tiles.size() && g;
    Path out = spare_path();
    WayTable* table = served ? &way_table_slot(w, key) : nullptr;
    if (!table || !(table->kept && table->key == key && table_holds(*table, tiles))) {
        const SearchEnd end = alone(out, served ? alone_at_most(tiles.size()) : SIZE_MAX);
        if (end == SearchEnd::Found) return out;
        if (end == SearchEnd::None || !table) {
            recycle_path(std::move(out));
            return std::nullopt;
        }
        make_way_table(*table, tiles, *g, key);
        shared_ways().tables += 1;
    }
    recycle_path(std::move(out));
    table->used = ++w.uses;
    std::optional<Path> way = way_from_table(*table, *g, start, goal);
    SharedWays& ways = shared_ways();
    ways.answered += 1;
    if (ways.check) {
        // The check's own search is no work of the match's: it is left out of the tally.
        const SearchTally tally = search_tally();
        Path plain = spare_path();
        const SearchEnd plain_end = alone(plain, SIZE_MAX);
        search_tally() = tally;
        if (plain_end != SearchEnd::Found) {
            recycle_path(std::move(plain));
            if (way) ways.disagreements += 1;
        } else {
            if (!way || *way != plain) ways.disagreements += 1;
            recycle_path(std::move(plain));
        }
    }
    return way;
}

// A way to a tile beside the heart of `side` by `rule`.
std::optional<Path> way_to_heart(std::span<const Tile> tiles, PathRule rule, TileIndex start, SideIndex side) {
    const auto beside_heart = [tiles, side](TileIndex t) { return adjacent_core_tile(tiles, t, side).has_value(); };
    const SearchSetup setup{rule};
    const auto alone = [&](Path& out, size_t work_limit) {
        return search_until(out, tiles, setup, start, goal_test(beside_heart), work_limit);
    };
    return shared_way(tiles, WayKey{rule, WayGoal::Heart, side}, start, goal_test(beside_heart), alone);
}

}  // namespace

bool search_path_into(Path& out, std::span<const Tile> tiles, const SearchSetup& setup, TileIndex start, GoalTest goal) {
    return search_until(out, tiles, setup, start, goal, SIZE_MAX) == SearchEnd::Found;
}

bool search_path_toward(Path& out, std::span<const Tile> tiles, const SearchSetup& setup, TileIndex start,
                        GoalTest goal, std::span<const TileBox> boxes) {
    return led_search(out, tiles, setup, start, goal, boxes, UINT32_MAX);
}

std::optional<Path> path_toward(std::span<const Tile> tiles, const SearchSetup& setup, TileIndex start, GoalTest goal,
                                std::span<const TileBox> boxes) {
    Path out = spare_path();
    if (!search_path_toward(out, tiles, setup, start, goal, boxes)) {
        recycle_path(std::move(out));
        return std::nullopt;
    }
    return out;
}

void add_goal_box(GoalBoxes& boxes, TileIndex tile) {
    const TilePoint p = tile_xy(tile);
    const uint32_t x = static_cast<uint32_t>(p.x), y = static_cast<uint32_t>(p.y);
    const auto take = [&](TileBox& b) {
        b.x0 = std::min(b.x0, x);
        b.y0 = std::min(b.y0, y);
        b.x1 = std::max(b.x1, x);
        b.y1 = std::max(b.y1, y);
    };
    const std::span<TileBox> held(boxes.box.data(), boxes.count);
    // A box within two tiles takes the tile: a room's tiles gather into one box.
    for (TileBox& b : held) {
        if (x + 2 >= b.x0 && x <= b.x1 + 2 && y + 2 >= b.y0 && y <= b.y1 + 2) {
            take(b);
            return;
        }
    }
    if (boxes.count < max_goal_boxes) {
        boxes.box[boxes.count++] = TileBox{x, y, x, y};
        return;
    }
    // Every box is taken: the nearest grows to hold the tile.
    TileBox* nearest = &held[0];
    uint32_t nearest_distance = UINT32_MAX;
    for (TileBox& b : held) {
        const uint32_t d = box_distance(std::span<const TileBox>(&b, 1), x, y);
        if (d < nearest_distance) {
            nearest = &b;
            nearest_distance = d;
        }
    }
    take(*nearest);
}

std::optional<Path> find_path(std::span<const Tile> tiles, bool flying, TileIndex start, TileIndex goal) {
    return to_tile(tiles, SearchSetup{flying ? PathRule::Fly : PathRule::Walk}, start, goal);
}

std::optional<Path> find_path_flying(std::span<const Tile> tiles, TileIndex start, TileIndex goal) {
    return find_path(tiles, true, start, goal);
}

std::optional<Path> find_path_walking(std::span<const Tile> tiles, TileIndex start, TileIndex goal) {
    return find_path(tiles, false, start, goal);
}

std::optional<Path> find_short_walk(std::span<const Tile> tiles, TileIndex start, TileIndex goal, size_t max_steps) {
    return find_short_path(tiles, false, start, goal, max_steps);
}

std::optional<Path> find_short_path(std::span<const Tile> tiles, bool flying, TileIndex start, TileIndex goal,
                                    size_t max_steps) {
    // No step costs more than a diagonal one (14): a walk of at most `max_steps` steps costs at
    // most this, and a dearer least-cost path has more steps.
    const uint64_t limit = 14 * static_cast<uint64_t>(max_steps);
    std::optional<Path> path = to_tile(tiles, SearchSetup{flying ? PathRule::Fly : PathRule::Walk}, start, goal,
                                       static_cast<uint32_t>(std::min<uint64_t>(limit, UINT32_MAX)));
    if (path && path->size() > max_steps) {
        recycle_path(std::move(*path));
        return std::nullopt;
    }
    return path;
}

std::optional<Path> dig_path_to(std::span<const Tile> tiles, TileIndex start, TileIndex goal) {
    return to_tile(tiles, SearchSetup{PathRule::Dig}, start, goal);
}

std::optional<Path> dig_path_to(const std::optional<Path>& held, std::span<const Tile> tiles, TileIndex start,
                                TileIndex goal) {
    if (held) return held;
    return dig_path_to(tiles, start, goal);
}

std::optional<Path> find_dig_path_to_core(std::span<const Tile> tiles, TileIndex start) {
    return dig_path_to_target_core(tiles, start, false, player_side);
}

std::optional<Path> find_tunnel_path(const Game& game, TileIndex start, TileIndex target) {
    const std::span<const Tile> tiles = game.map.t;
    if (target >= tiles.size()) return std::nullopt;
    const WayKey key{PathRule::Tunnel, WayGoal::Tile, 0, target, tiles[target].o};
    const TilePoint p = tile_xy(target);
    const TileBox box{static_cast<uint32_t>(p.x), static_cast<uint32_t>(p.y), static_cast<uint32_t>(p.x),
                      static_cast<uint32_t>(p.y)};
    const auto reached = [target](TileIndex t) { return t == target; };
    const auto alone = [&](Path& out, size_t work_limit) {
        return led_search_until(out, tiles, setup_of(key), start, goal_test(reached),
                                std::span<const TileBox>(&box, 1), UINT32_MAX, work_limit);
    };
    return shared_way(tiles, key, start, goal_test(reached), alone);
}

std::optional<Path> rest_path_to_bed(std::span<const Tile> tiles, TileIndex start, bool flying, TileKind bed_kind,
                                     Side owner) {
    const auto free_bed = [&](TileIndex t) {
        const Tile& tile = tiles[t];
        return tile.k == bed_kind && tile.b == 0 && tile.o == owner;
    };
    return nearest_room_path(tiles, start, flying, bed_kind, free_bed);
}

std::optional<Path> sleep_path_to_bed(std::span<const Tile> tiles, TileIndex start, bool flying, TileKind bed_kind,
                                      Side owner) {
    return rest_path_to_bed(tiles, start, flying, bed_kind, owner);
}

std::optional<Path> path_beside_tile(std::span<const Tile> tiles, TileIndex start, TileIndex tile) {
    // Every tile beside it lies in the square around it: the search is led there.
    const TilePoint p = tile_xy(tile);
    const uint32_t x = static_cast<uint32_t>(p.x), y = static_cast<uint32_t>(p.y);
    const TileBox around_tile{x == 0 ? 0 : x - 1, y == 0 ? 0 : y - 1, x + 1, y + 1};
    const auto beside = [tile](TileIndex t) { return tiles_adjacent(t, tile); };
    return path_toward(tiles, SearchSetup{PathRule::Walk}, start, goal_test(beside),
                       std::span<const TileBox>(&around_tile, 1));
}

std::optional<Path> path_to_guard_post(std::span<const Tile> tiles, TileIndex start, Side owner, uint32_t unit_id) {
    return nearest_room_path(tiles, start, false, TileKind::GuardPost, [&](TileIndex t) {
        const Tile& tile = tiles[t];
        return tile.k == TileKind::GuardPost && tile.o == owner && (tile.r == 0 || tile.r == unit_id + 1);
    });
}

std::optional<Path> path_to_wage_treasury(const Game& game, TileIndex start, bool flying) {
    const std::span<const Tile> tiles = game.map.t;
    const Side owner = game.cur_owner;
    const bool no_treasury = game.counts[0] == 0;
    const auto paying = [&](TileIndex t) {
        const Tile& tile = tiles[t];
        if (tile.k == TileKind::Treasury && tile.o == owner && tile.g > 0) return true;
        // A side without a Treasury is paid beside its own Core.
        return no_treasury && adjacent_core(tiles, t, owner).has_value();
    };
    if (no_treasury) return nearest_path(tiles, start, flying, paying);
    return nearest_room_path(tiles, start, flying, TileKind::Treasury, paying);
}

std::optional<Path> path_to_captive_hero(std::span<const Tile> tiles, TileIndex start, std::span<const Ent> units) {
    return nearest_path(tiles, start, false, [&](TileIndex t) {
        const TilePoint p = tile_xy(t);
        for (const Ent& e : units) {
            if (!e.alive || !e.hero || e.captive == 0 || e.carrier != 0) continue;
            const int64_t dx = static_cast<int64_t>(to_i32(e.x)) - p.x;
            const int64_t dy = static_cast<int64_t>(to_i32(e.y)) - p.y;
            if (dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1) return true;
        }
        return false;
    });
}

std::optional<Path> path_to_target_core(std::span<const Tile> tiles, TileIndex start, bool flying, SideIndex side) {
    return way_to_heart(tiles, flying ? PathRule::Fly : PathRule::Walk, start, side);
}

std::optional<Path> dig_path_to_target_core(std::span<const Tile> tiles, TileIndex start, bool flying,
                                            SideIndex side) {
    return way_to_heart(tiles, flying ? PathRule::DigFly : PathRule::Dig, start, side);
}

SharedWays& shared_ways() {
    static thread_local SharedWays ways;
    return ways;
}

void open_shared_ways(const Game& game) {
    WayTables& w = way_tables();
    for (WayTable& t : w.tables) t.kept = false;
    w.tiles = nullptr;
    const MapSize size = map_size();
    const size_t n = game.map.t.size();
    if (n == 0 || size.w != game.map.w || size.h != game.map.h || n != size.w * size.h) return;
    size_way_tables(w, n);
    w.tiles = game.map.t.data();
    w.n = n;
}

void close_shared_ways() {
    WayTables& w = way_tables();
    for (WayTable& t : w.tables) t.kept = false;
    w.tiles = nullptr;
}

namespace {

constexpr size_t spare_paths_kept = 512;
constexpr size_t fresh_path_capacity = 128;
constexpr size_t spare_paths_filled = 256;
// Long buffers kept ready: at least this many, and one for every so many units the unit list has
// room for (an army on a long march, a wave digging to the core, the rivals' looks across the map).
constexpr size_t long_paths_least = 64;
constexpr size_t units_per_long_path = 32;

// A new buffer has room for a long walk through a large dungeon (1 KB), so that few ever grow.
Path fresh_path() {
    Path path;
    path.reserve(fresh_path_capacity);
    return path;
}

// Path buffers handed back, kept per thread: as many as the list has room for.
std::vector<Path>& spare_paths() {
    // Filled at the start with buffers for as many paths as a busy match holds at once, so that the
    // units arriving later in a match take kept buffers instead of new ones.
    static thread_local std::vector<Path> spares = [] {
        std::vector<Path> list;
        list.reserve(spare_paths_kept);
        list.resize(spare_paths_filled);
        for (Path& path : list) path = fresh_path();
        return list;
    }();
    return spares;
}

// Buffers with more room than a fresh one, kept per thread apart from the others, so that a long
// path finds one instead of growing a fresh buffer that a short path would take next.
std::vector<Path>& long_paths() {
    static thread_local std::vector<Path> longs;
    return longs;
}

// Room for a walk across the map and back along its other side, more than a way across it winding
// through a dungeon takes.
size_t long_walk(uint64_t map_w, uint64_t map_h) {
    return std::max<size_t>(2 * fresh_path_capacity, static_cast<size_t>(2 * (map_w + map_h)));
}

}  // namespace

void make_path_room(Path& out, size_t length) {
    std::vector<Path>& longs = long_paths();
    for (size_t i = longs.size(); i-- > 0;) {
        if (longs[i].capacity() < length) continue;
        std::swap(longs[i], longs.back());
        Path taken = std::move(longs.back());
        longs.pop_back();
        recycle_path(std::move(out));
        out = std::move(taken);
        return;
    }
    // None kept has the room: the buffer at least doubles, as a push would; growing to the length
    // alone would grow it again for the next path one tile longer.
    out.reserve(std::max(length, 2 * out.capacity()));
}

Path spare_path() {
    std::vector<Path>& spares = spare_paths();
    if (spares.empty()) return fresh_path();
    Path path = std::move(spares.back());
    spares.pop_back();
    return path;
}

void recycle_path(Path&& path) {
    std::vector<Path>& kept = path.capacity() > fresh_path_capacity ? long_paths() : spare_paths();
    if (path.capacity() == 0 || kept.size() == kept.capacity()) return;
    path.clear();
    kept.push_back(std::move(path));
}

SearchTally& search_tally() {
    static thread_local SearchTally tally;
    return tally;
}

void ready_search_tables(size_t tiles) {
    size_way_tables(way_tables(), tiles);
    ScratchLease lease;
    Scratch& s = lease.get();
    s.begin(tiles);
    // A search led by a least-cost table works all its tiles at one sum, in the first slot.
    s.buckets[0].reserve(tiles);
    for (std::vector<uint32_t>& bucket : s.buckets) touch_room(bucket);
    touch_room(s.used);
}

void reserve_path_buffers(const std::vector<Ent>& units, uint64_t map_w, uint64_t map_h) {
    std::vector<Path>& spares = spare_paths();
    // Room to keep a buffer for every unit the list can hold and a spare list's worth more; the
    // buffers the units already hold come back when they are done with them.
    spares.reserve(units.capacity() + spare_paths_filled);
    size_t held = 0;
    for (const Ent& e : units) held += e.path.capacity() > 0 ? 1 : 0;
    const size_t wanted = units.capacity() - std::min(held, units.capacity()) + spare_paths_filled;
    while (spares.size() < wanted) spares.push_back(fresh_path());
    // Long buffers: the units that hold one count as above.
    std::vector<Path>& longs = long_paths();
    const size_t room = long_walk(map_w, map_h);
    const size_t ready = long_paths_least + units.capacity() / units_per_long_path;
    longs.reserve(ready + spare_paths_filled);
    size_t fit = 0;
    for (const Path& path : longs) fit += path.capacity() >= room ? 1 : 0;
    for (const Ent& e : units) fit += e.path.capacity() >= room ? 1 : 0;
    for (; fit < ready && longs.size() < longs.capacity(); ++fit) {
        Path path;
        path.reserve(room);
        longs.push_back(std::move(path));
    }
}

void set_unit_path(Ent& unit, Path&& path) {
    Path old = std::move(unit.path);
    unit.path = std::move(path);
    recycle_path(std::move(old));
}

}  // namespace bm
