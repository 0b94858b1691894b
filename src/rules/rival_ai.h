// rival_ai: the rival masters' think cycle and their building: workers, dig marks, gold, rooms,
// a defence tower, the guard mark and talent points. Each rival acts as an ordinary master
// through the same operations as the player's commands.
#pragma once

#include "model/game.h"
#include "world/paths.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

namespace bm {

// Whether a whole-tile point lies on the map; the tile index of a point on the map; the centre of
// the 3 x 3 core (or gate) whose top-left tile is `corner`.
bool on_map(const Game& game, TilePoint p);
TileIndex index_of(const Game& game, TilePoint p);
TilePoint centre_of(TilePoint corner);

// The per-difficulty values of a rival, indexed by min(difficulty, 2).
struct RivalTier {
    float think_period = 0.0f;     // seconds between turns before the random spread
    uint64_t worker_cap = 0;
    int32_t radius_limit = 0;      // the dig-mark radius grows up to this
    uint64_t lair_limit = 0;       // lair tiles the expansion builds up to
    uint64_t tower_limit = 0;
    float attack_earliest = 0.0f;  // game time (seconds) before which it never attacks
    float attack_factor = 0.0f;    // it attacks only a side this many times weaker
};
const RivalTier& rival_tier(uint8_t difficulty);

// Whether a tool slot is available to the acting master: its flag in `known`, or, while that
// list is empty, the mission's tool list (everything outside a mission).
bool rival_tool_available(const Game& game, size_t slot);

// One step of rival `rival` (an index into `rivals`); its master must be the acting master.
// Every few seconds the rival takes a turn of decisions.
void rival_ai_step(Game& game, size_t rival);

// One flag per tile: within Chebyshev distance 5 of a tile of the acting owner.
std::vector<bool> own_reach_mask(const Game& game);

// The top-left corner of a w x h rectangle of own Floor near (cx, cy), nearest by its score
// and at least 4 away; the first in scan order on ties.
std::optional<TilePoint> find_room_site(const Game& game, int32_t cx, int32_t cy, int32_t w, int32_t h);

// An own Floor tile more than 3 from (cx, cy) on the rim of the acting side's land, where a tower
// parts no open ground: the walkable tiles beside it still join around it.
bool is_tower_site(const Game& game, TileIndex tile, int32_t cx, int32_t cy);

// The tower site nearest (cx, cy) by steps along the axes, the lowest tile among equals; none when
// the acting owner has no site.
std::optional<TileIndex> nearest_tower_site(const Game& game, int32_t cx, int32_t cy);

// How many ore tiles marked by `side` lie beside the acting owner's walkable ground.
uint64_t reachable_marked_ore(const Game& game, SideIndex side);

// What the rival dig search pays to enter a tile by digging or walking; 0 where it cannot go: ten
// times a digger's tenths for the same step. Every cost is a multiple of 10 and at most 3000.
inline uint64_t rival_dig_cost(const Tile& t) { return 10 * uint64_t{dig_entry_tenths(t)}; }

// The cheapest digging path from `start` to the first tile passing `goal`, never leaving the
// square of half-width `limit` around `anchor`; from the tile after the start to the goal. It is
// written into `out` (its room reused); false when no tile in the square passes.
bool rival_dig_search_into(Path& out, const Game& game, TileIndex start, TilePoint anchor, int32_t limit,
                           GoalTest goal);

// The dig search of a rival of `side` toward an enemy, from `start` over the whole map: ore beyond
// the reach of the side's land costs as much as reinforced earth (its gold goes home load by load
// along the tunnel), and ground within 7 tiles of a neutral camp's home as much as Steel (the
// camp kills the workers that dig there).
bool rival_tunnel_search_into(Path& out, const Game& game, SideIndex side, TileIndex start, GoalTest goal);

// A path buffer kept per thread for the rivals' tunnels, which are marked and then dropped.
Path& rival_tunnel_buffer();

// Gives the lists a rival's think keeps per thread room for a map of `tiles` tiles, so that they
// never grow within a match.
void reserve_rival_lists(size_t tiles);
// Makes the tables a rival's plans work in for a map of `tiles` tiles and writes them once, ahead
// of the first plan.
void ready_rival_tables(size_t tiles);

// Marks for the acting side the earth and ore of the path that lie within its reach (and ore
// beside the marked ore), and, wherever they lie, those of the first stretch still to be dug once
// the path up to it can be walked and of the stretch after it: a tunnel goes on until it arrives.
void mark_rival_tunnel(Game& game, const Path& path);

// The first of the points that lies on the map on a walkable tile.
std::optional<TilePoint> next_open_tile(const Game& game, std::initializer_list<TilePoint> points);

// The four tiles two steps from a core centre (S, N, E, W of it), in the order a rival tries them.
std::optional<TilePoint> rival_start_tile(const Game& game, int32_t cx, int32_t cy);

}  // namespace bm
