// map: tile vocabularies and the grid queries every rule calls.
#include "model/map.h"

#include "base/numeric.h"
#include "model/thread_state.h"

#include <array>
#include <atomic>
#include <cmath>

namespace bm {

namespace {

// The position of each name must equal the number of its TileKind: `tile_kind_name` indexes by
// that number and `tile_kind_from_name` casts the position back. A new kind needs its name at the
// same place here.
constexpr std::array<std::string_view, tile_kind_count> tile_kind_names = {
    "Rock", "Earth", "Gold", "Floor", "Treasury", "Lair", "Farm", "Training", "Library", "Core",
    "Portal", "Gate", "Torture", "Tower", "Temple", "Water", "Lava", "Bridge", "LavaBridge", "Shard",
    "Silver", "Ruby", "Diamond", "Aerie", "Steel", "ManaSpring", "RuneChest", "Forge", "Door", "Prison",
    "Graveyard", "GuardPost", "Arena", "Altar", "Drawbridge", "Obsidian", "Mushroom", "Tree", "Grove",
};

// Ordered like Side, for the same two-way lookup.
constexpr std::array<std::string_view, side_count> side_names = {
    "None", "Player", "Hero", "Rival1", "Rival2", "Rival3",
};

// 1 << 20 is 1048576 samples; at four per tile that spans 262144 tiles.
constexpr int32_t max_line_samples = 1 << 20;

// The map coordinate of a world coordinate without clamping.
int32_t world_to_cell(float v) { return to_i32(v); }

// The 64-bit parameters let `neighbour_tile` pass a coordinate plus a step without overflow.
bool on_map(int64_t x, int64_t y, const MapSize& size) {
    return x >= 0 && y >= 0 && static_cast<uint64_t>(x) < size.w && static_cast<uint64_t>(y) < size.h;
}

}  // namespace

std::string_view tile_kind_name(TileKind k) { return tile_kind_names[static_cast<size_t>(k)]; }

std::optional<TileKind> tile_kind_from_name(std::string_view name) {
    for (size_t i = 0; i < tile_kind_names.size(); ++i) {
        if (tile_kind_names[i] == name) return static_cast<TileKind>(i);
    }
    return std::nullopt;
}

std::string_view side_name(Side s) { return side_names[static_cast<size_t>(s)]; }

std::optional<Side> side_from_name(std::string_view name) {
    for (size_t i = 0; i < side_names.size(); ++i) {
        if (side_names[i] == name) return static_cast<Side>(i);
    }
    return std::nullopt;
}

// On a 64 x 64 map (-3.2, 70.9) becomes column 0, row 63, so index 63 * 64 + 0 = 4032. An upper
// bound of -1 from an empty map is raised to 0 to keep the clamp range valid; the result is then
// 0, which is no tile, so compare it with the tile count.
TileIndex tile_at(float x, float y) {
    const MapSize size = map_size();
    const int64_t max_x = static_cast<int64_t>(size.w) - 1;
    const int64_t max_y = static_cast<int64_t>(size.h) - 1;
    const int64_t cx = clamp_value<int64_t>(world_to_cell(x), 0, max_x < 0 ? 0 : max_x);
    const int64_t cy = clamp_value<int64_t>(world_to_cell(y), 0, max_y < 0 ? 0 : max_y);
    return static_cast<TileIndex>(cy) * size.w + static_cast<TileIndex>(cx);
}

bool point_on_map(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    const MapSize size = map_size();
    // Flooring matters just left of or above the map: -0.5 gives -1 and is rejected, where
    // truncation would give column 0.
    const int32_t tx = floor_i32(x);
    const int32_t ty = floor_i32(y);
    return tx >= 0 && ty >= 0 && static_cast<uint64_t>(tx) < size.w && static_cast<uint64_t>(ty) < size.h;
}

// The map width must not be 0 here or in `tile_xy`, as both divide by it. With width 64, index 130
// is column 2, row 2, centre (2.5, 2.5).
MapPoint tile_center(TileIndex index) {
    const uint64_t w = map_size().w;
    return MapPoint{static_cast<float>(index % w) + 0.5f, static_cast<float>(index / w) + 0.5f};
}

TilePoint tile_xy(TileIndex index) {
    const uint64_t w = map_size().w;
    return TilePoint{static_cast<int32_t>(index % w), static_cast<int32_t>(index / w)};
}

std::optional<TileIndex> neighbour_tile(TileIndex tile, size_t dir) {
    const MapSize size = map_size();
    const TilePoint p = tile_xy(tile);
    const int64_t x = static_cast<int64_t>(p.x) + step_dirs[dir].dx;
    const int64_t y = static_cast<int64_t>(p.y) + step_dirs[dir].dy;
    // Testing column and row before building the index stops a step from wrapping into another
    // row: east of tile 63 on a map 64 wide is column 64, which would otherwise become index 64,
    // the start of the next row.
    if (!on_map(x, y, size)) return std::nullopt;
    return static_cast<TileIndex>(y) * size.w + static_cast<TileIndex>(x);
}

bool tiles_adjacent(TileIndex a, TileIndex b) {
    const TilePoint pa = tile_xy(a);
    const TilePoint pb = tile_xy(b);
    const int64_t dx = static_cast<int64_t>(pa.x) - pb.x;
    const int64_t dy = static_cast<int64_t>(pa.y) - pb.y;
    // The distance in columns plus rows must be exactly 1, so a tile is not adjacent to itself (0)
    // nor to a diagonal neighbour (2).
    return (dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) == 1;
}

namespace {

// The orthogonal neighbours N, E, S, W of a tile that lie on the map, first match wins.
template <typename Pred>
std::optional<TileIndex> first_orthogonal(std::span<const Tile> tiles, TileIndex index, Pred pred) {
    for (size_t d = 0; d < orthogonal_dirs.size(); ++d) {
        // `d` indexes `step_dirs` inside `neighbour_tile`, which works because `orthogonal_dirs`
        // is its first four entries.
        const std::optional<TileIndex> n = neighbour_tile(index, d);
        if (n && *n < tiles.size() && pred(tiles[*n])) return n;
    }
    return std::nullopt;
}

}  // namespace

std::optional<TileIndex> adjacent_core(std::span<const Tile> tiles, TileIndex index, Side owner) {
    return first_orthogonal(tiles, index,
                            [owner](const Tile& t) { return t.k == TileKind::Core && t.o == owner; });
}

std::optional<TileIndex> adjacent_core_tile(std::span<const Tile> tiles, TileIndex index, SideIndex side) {
    // Any adjacent Gate will do for the heroes; its owner is not tested.
    if (side == hero_side) {
        return first_orthogonal(tiles, index, [](const Tile& t) { return t.k == TileKind::Gate; });
    }
    // Sides without an owner code (5 and up) aim at a Core that nobody owns.
    return adjacent_core(tiles, index, owner_of_side(side));
}

bool walkable_at(std::span<const Tile> tiles, int32_t x, int32_t y) {
    const MapSize size = map_size();
    if (!on_map(x, y, size)) return false;
    const TileIndex i = static_cast<TileIndex>(y) * size.w + static_cast<TileIndex>(x);
    // The span may hold fewer tiles than the map size promises; a missing tile is not walkable.
    return i < tiles.size() && is_walkable_tile(tiles[i]);
}

// A portal's point is the lowest column and row of its square: one at (10, 5) holds columns 10-12
// and rows 5-7. Where squares overlap, the earlier list entry wins.
std::optional<size_t> portal_at(std::span<const TilePoint> portals, int32_t x, int32_t y) {
    for (size_t i = 0; i < portals.size(); ++i) {
        const int64_t px = portals[i].x;
        const int64_t py = portals[i].y;
        if (px <= x && x < px + 3 && py <= y && y < py + 3) return i;
    }
    return std::nullopt;
}

bool line_clear(std::span<const Tile> tiles, float x0, float y0, float x1, float y1) {
    const MapSize size = map_size();
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    // Four samples per tile of length, so a blocking corner crossed for less than about a quarter
    // tile can be missed. Points closer than a quarter tile give 0 samples and count as clear.
    int32_t n = to_i32(std::sqrt(dx * dx + dy * dy) * 4.0f);
    if (n <= 0) return true;
    // No line between two points of a map reaches this many samples; the cap only keeps a
    // position far off the map (from a damaged save) from stalling the step.
    n = n > max_line_samples ? max_line_samples : n;
    for (int32_t i = 1; i <= n; ++i) {
        // Dividing by n + 1 keeps `t` strictly between 0 and 1, which leaves out both end points:
        // for a line of 3 tiles n is 12 and `t` runs from 1/13 to 12/13. The addition is done in
        // 64 bits.
        const float t = static_cast<float>(i) / static_cast<float>(static_cast<int64_t>(n) + 1);
        const int32_t sx = to_i32(x0 + dx * t);
        const int32_t sy = to_i32(y0 + dy * t);
        // Samples off the map block nothing; the line goes on and may enter the map later.
        if (!on_map(sx, sy, size)) continue;
        const TileIndex idx = static_cast<TileIndex>(sy) * size.w + static_cast<TileIndex>(sx);
        if (idx < tiles.size() && kind_in(tiles[idx].k, sight_blocking_kinds)) return false;
    }
    return true;
}

namespace {
uint64_t next_map_serial() {
    static std::atomic<uint64_t> last{0};
    // Relaxed order is enough because only the uniqueness of the number matters, even when several
    // threads create maps. The first number given is 1.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

MapSerial::MapSerial() : n(next_map_serial()) {}
// The source's number is deliberately not copied: the two maps can change apart, so lists kept for
// one must not be taken for the other's.
MapSerial::MapSerial(const MapSerial&) : n(next_map_serial()) {}
// The tiles move along with the number, so lists kept over them stay valid. The source gets a new
// number because it may be filled again, and two maps must not share one.
MapSerial::MapSerial(MapSerial&& other) noexcept : n(other.n) { other.n = next_map_serial(); }
// The target's tiles are being replaced, so its old number has to go as well; even self-assignment
// draws a new one.
MapSerial& MapSerial::operator=(const MapSerial&) {
    n = next_map_serial();
    return *this;
}
MapSerial& MapSerial::operator=(MapSerial&& other) noexcept {
    n = other.n;
    other.n = next_map_serial();
    return *this;
}

}  // namespace bm
