// map: the tile grid of a match, its tile and owner vocabularies, and the small grid queries.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "model/tile_watch.h"

namespace bm {

// The 39 tile kinds; the number is the stored value and the name the text form.
enum class TileKind : uint8_t {
    Rock, Earth, Gold, Floor, Treasury, Lair, Farm, Training, Library, Core,
    Portal, Gate, Torture, Tower, Temple, Water, Lava, Bridge, LavaBridge, Shard,
    Silver, Ruby, Diamond, Aerie, Steel, ManaSpring, RuneChest, Forge, Door, Prison,
    Graveyard, GuardPost, Arena, Altar, Drawbridge, Obsidian, Mushroom, Tree, Grove,
};
inline constexpr int tile_kind_count = 39;

// Owner of a tile and of a master record.
enum class Side : uint8_t { None, Player, Hero, Rival1, Rival2, Rival3 };
inline constexpr int side_count = 6;

// Side number of units, masters and rivals: 0 player, 1 heroes, 2-4 rival masters or partners,
// 6 neutral. Any byte may arrive from a saved game, so it stays a plain number.
using SideIndex = uint8_t;
inline constexpr SideIndex player_side = 0;
inline constexpr SideIndex hero_side = 1;
inline constexpr SideIndex neutral_side = 6;

// Owner code of a side's tiles: side + 1 for sides 0-4, None for every other side.
constexpr Side owner_of_side(SideIndex side) {
    return side <= 4 ? static_cast<Side>(side + 1) : Side::None;
}

// Tile index, y * w + x.
using TileIndex = uint64_t;

// A whole-tile position.
struct TilePoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const TilePoint&) const = default;
};

// A map position in tile units.
struct MapPoint {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const MapPoint&) const = default;
};

// One map cell; saved under the one- and two-letter keys of its fields.
struct Tile {
    // Kind, owner, gold, dig marks, claims and reinforcement are watched: the lists kept over the map
    // and the workers' failed searches follow their writes.
    Watched<TileKind> k = TileKind::Rock;
    Watched<Side> o = Side::None;
    float h = 6.0f;            // dig hit points
    Watched<int32_t> g = 0;    // ore left, or gold lying on a Treasury tile
    Watched<bool> m = false;   // marked for digging
    Watched<uint32_t> r = 0;   // reservation: unit id + 1, 0 free
    float f = 0.0f;            // growth of a Farm or Mushroom
    Watched<uint32_t> b = 0;   // occupant of a bed or Torture tile: unit id + 1, 0 free
    uint8_t v = 0;       // visual variant 0-3
    Watched<bool> rf = false;  // reinforced
    uint8_t rs = 0;      // kind-dependent state: door locked / drawbridge raised in bit 0, ...
    Watched<uint8_t> mb = 0;   // SideIndex of the side that set the dig mark
    bool operator==(const Tile&) const = default;
};

// A researched room upgrade: the master's side, room index 0-13 and the level reached.
struct RoomUpgrade {
    uint8_t side = 0;
    uint8_t room = 0;
    uint8_t level = 0;
    bool operator==(const RoomUpgrade&) const = default;
};

// Tells one map's tiles from another's for the lists kept over them, which may find a new map at
// the address an old one had: a new or copied map gets a new number, a moved one takes its source's.
// It is no part of the map's value: any two compare equal.
struct MapSerial {
    uint64_t n;
    MapSerial();
    MapSerial(const MapSerial&);
    MapSerial(MapSerial&& other) noexcept;
    MapSerial& operator=(const MapSerial&);
    MapSerial& operator=(MapSerial&& other) noexcept;
    bool operator==(const MapSerial&) const { return true; }
};

struct Map {
    uint64_t w = 64;
    uint64_t h = 64;
    std::vector<Tile> t;
    TilePoint core;                    // acting master's Core, swapped with the master records
    std::vector<TilePoint> portals;
    std::optional<TilePoint> portal;   // read from old documents, never written
    TilePoint gate;
    std::vector<TilePoint> treasures;
    std::vector<bool> explored;        // empty means no fog
    std::vector<bool> sky;
    std::vector<RoomUpgrade> upgrades;
    std::vector<bool> visible;         // derived: update_fog
    MapSerial serial;
    bool operator==(const Map&) const = default;
};

// ---- neighbour steps -----------------------------------------------------------

// One step from a tile to a neighbour.
struct StepDir {
    int8_t dx = 0;
    int8_t dy = 0;
};

// The neighbour steps in the order every search and neighbour test uses: N, E, S, W, then NE,
// SE, SW, NW. Results, draws and hashes depend on this order; a wall torch's `dir` indexes it.
inline constexpr std::array<StepDir, 8> step_dirs = {{
    {0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1},
}};

// The orthogonal steps N, E, S, W: the first four of step_dirs.
inline constexpr std::span<const StepDir, 4> orthogonal_dirs{step_dirs.data(), 4};

// ---- kind sets -------------------------------------------------------------

constexpr uint64_t kind_bit(TileKind k) { return uint64_t{1} << static_cast<unsigned>(k); }

// Kinds walkers may stand on and pass.
inline constexpr uint64_t open_kinds =
    kind_bit(TileKind::Floor) | kind_bit(TileKind::Treasury) | kind_bit(TileKind::Lair) |
    kind_bit(TileKind::Farm) | kind_bit(TileKind::Training) | kind_bit(TileKind::Library) |
    kind_bit(TileKind::Portal) | kind_bit(TileKind::Gate) | kind_bit(TileKind::Torture) |
    kind_bit(TileKind::Temple) | kind_bit(TileKind::Bridge) | kind_bit(TileKind::LavaBridge) |
    kind_bit(TileKind::Shard) | kind_bit(TileKind::Aerie) | kind_bit(TileKind::ManaSpring) |
    kind_bit(TileKind::RuneChest) | kind_bit(TileKind::Forge) | kind_bit(TileKind::Prison) |
    kind_bit(TileKind::Graveyard) | kind_bit(TileKind::GuardPost) | kind_bit(TileKind::Arena) |
    kind_bit(TileKind::Altar) | kind_bit(TileKind::Obsidian) | kind_bit(TileKind::Grove);

// Kinds that block a line of sight.
inline constexpr uint64_t sight_blocking_kinds =
    kind_bit(TileKind::Rock) | kind_bit(TileKind::Earth) | kind_bit(TileKind::Gold) |
    kind_bit(TileKind::Core) | kind_bit(TileKind::Silver) | kind_bit(TileKind::Ruby) |
    kind_bit(TileKind::Diamond) | kind_bit(TileKind::Steel);

inline constexpr uint64_t ore_kinds = kind_bit(TileKind::Gold) | kind_bit(TileKind::Silver) |
                                      kind_bit(TileKind::Ruby) | kind_bit(TileKind::Diamond);

// Kinds that stand as a full block in the world mesh; the neighbour tests of walls and outlines.
inline constexpr uint64_t solid_kinds = kind_bit(TileKind::Rock) | kind_bit(TileKind::Earth) |
                                        kind_bit(TileKind::Gold) | kind_bit(TileKind::Silver) |
                                        kind_bit(TileKind::Ruby) | kind_bit(TileKind::Diamond) |
                                        kind_bit(TileKind::Steel);

constexpr bool kind_in(TileKind k, uint64_t set) { return (set & kind_bit(k)) != 0; }
constexpr bool is_open_kind(TileKind k) { return kind_in(k, open_kinds); }
constexpr bool is_ore_kind(TileKind k) { return kind_in(k, ore_kinds); }
constexpr bool is_solid_kind(TileKind k) { return kind_in(k, solid_kinds); }

// Bit 0 of `rs` on a Door or Drawbridge: door locked, drawbridge raised.
inline constexpr uint8_t rs_closed_bit = 1;
// Bit 2 of `rs` on a Drawbridge: it spans lava.
inline constexpr uint8_t rs_over_lava_bit = 4;

// Walkable in the sense of walkable_at: open kinds, any Door, a lowered Drawbridge.
constexpr bool is_walkable_tile(const Tile& t) {
    if (is_open_kind(t.k) || t.k == TileKind::Door) return true;
    return t.k == TileKind::Drawbridge && (t.rs & rs_closed_bit) == 0;
}

// ---- names -------------------------------------------------------------------

std::string_view tile_kind_name(TileKind k);
std::optional<TileKind> tile_kind_from_name(std::string_view name);
std::string_view side_name(Side s);
std::optional<Side> side_from_name(std::string_view name);

// ---- grid queries (sizes from MapSize) -----------------------------------------

// The tile under a world position: coordinates truncated toward zero (saturating, NaN as 0)
// and clamped to the map.
TileIndex tile_at(float x, float y);

// Whether a world point lies over a tile of the map: finite, and its floored coordinates inside.
bool point_on_map(float x, float y);

// Centre of a tile in world units.
MapPoint tile_center(TileIndex index);

// Column and row of a tile.
TilePoint tile_xy(TileIndex index);

// The tile one step_dirs[dir] away, if that lies on the map; `dir` must be below 8.
std::optional<TileIndex> neighbour_tile(TileIndex tile, size_t dir);

// Orthogonal neighbours only.
bool tiles_adjacent(TileIndex a, TileIndex b);

// The first orthogonal neighbour (N, E, S, W) that is a Core of `owner`.
std::optional<TileIndex> adjacent_core(std::span<const Tile> tiles, TileIndex index, Side owner);

// The tile beside the heart of `side`: a Core of its owner for sides 0 and 2-4, the Gate for
// side 1 (first orthogonal neighbour N, E, S, W); for any other side a Core without owner.
std::optional<TileIndex> adjacent_core_tile(std::span<const Tile> tiles, TileIndex index, SideIndex side);

// False off the map; otherwise whether the tile is walkable (a locked Door counts as walkable).
bool walkable_at(std::span<const Tile> tiles, int32_t x, int32_t y);

// List position of the first portal whose 3 x 3 square holds the tile.
std::optional<size_t> portal_at(std::span<const TilePoint> portals, int32_t x, int32_t y);

// Whether a sight line between two world points crosses no blocking tile; the end points
// themselves are never sampled.
bool line_clear(std::span<const Tile> tiles, float x0, float y0, float x1, float y1);

}  // namespace bm
