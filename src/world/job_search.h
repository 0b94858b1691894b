// job_search: the searches and tests by which workers and creatures find their next job, the
// torches along claimed ground, and the rewards of claiming a special tile. All act for the
// acting side (cur_side, cur_owner).
#pragma once

#include "model/defences.h"
#include "model/ent.h"
#include "model/map.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace bm {

struct Game;

// A neighbour of `tile` (N, E, S, W) marked for digging by `side` and diggable: the first one
// reserved by `key` (a worker's id + 1), else the first free one. Never one reserved by another.
std::optional<TileIndex> marked_dig_tile_near(std::span<const Tile> tiles, TileIndex tile, uint32_t key,
                                              SideIndex side);

// A neighbour of `tile` carrying a wall plan of the acting side that is free or reserved by `key`.
std::optional<TileIndex> adjacent_wall_plan(const Game& game, TileIndex tile, uint32_t key);

// Whether any wall plan adjacent_wall_plan could name: when none could, a search for one would
// flood every reachable tile and fail.
bool any_wall_plan_open(const Game& game, uint32_t key);

// An unreinforced, unmarked Earth neighbour free or reserved by `key`, beside a tile of the
// acting side's ground.
std::optional<TileIndex> reinforceable_wall_near(const Game& game, TileIndex tile, uint32_t key);

// Id of the first tower on the acting side's ground within one tile of `tile` (both axes) below
// its full hit points less one.
std::optional<uint32_t> tower_needs_repair(const Game& game, TileIndex tile);

// Whether any tower tower_needs_repair could name: when none does, a search for one would flood
// every reachable tile and fail.
bool any_tower_needs_repair(const Game& game);

// Id of the first captive hero lying where it fell, carried by nobody, within one tile.
std::optional<uint32_t> prisoner_near(std::span<const Ent> units, TileIndex tile);

struct HelperBonus {
    uint32_t count = 0;    // arrived helpers, at most 4
    float factor = 1.0f;   // 1 + 0.25 per helper
};

// The workers of `side` that have arrived to help with the work on `tile`: only a side's own
// helpers speed its work.
HelperBonus helper_bonus(std::span<const Ent> units, TileIndex tile, SideIndex side);

// Walking searches to the nearest tile where the test of the same name finds work: a marked
// tile to dig, a tower to repair, a wall plan to raise, an Earth wall to reinforce. The worker
// calls the test again on the path's last tile (its own tile when the path is empty).
std::optional<std::vector<TileIndex>> path_to_dig_job(std::span<const Tile> tiles, TileIndex start, uint32_t key,
                                                      SideIndex side);
std::optional<std::vector<TileIndex>> path_to_damaged_tower(const Game& game, TileIndex start);
std::optional<std::vector<TileIndex>> path_to_wall_plan(const Game& game, TileIndex start, uint32_t key);
std::optional<std::vector<TileIndex>> path_to_reinforce_spot(const Game& game, TileIndex start, uint32_t key);

// The first help target served from `tile`: the tile itself when it can be stood on, or an
// orthogonal neighbour of it.
std::optional<TileIndex> help_spot(std::span<const TileIndex> targets, std::span<const Tile> tiles, TileIndex tile);

// Sends the worker to help the nearest dig, claim or reinforcement of a worker of its own side
// that has fewer than four helpers; false (worker unchanged) when there is none within reach.
bool find_help_job(Game& game, Ent& worker);

// Sends the worker to deliver to the acting side's nearest Treasury tile, or to the acting
// side's own Core when the side has no Treasury; false (worker unchanged) when none is reachable.
bool path_to_treasury(Game& game, Ent& worker);

// Path to the nearest `room` tile of the acting side that is free or reserved by `key` (and
// fully grown when `need_growth`); flyers may cross water and lava.
std::optional<std::vector<TileIndex>> path_to_room(const Game& game, const Ent& unit, TileKind room, uint32_t key,
                                                   bool need_growth);

// Sends the unit to leave by the nearest Portal; a unit that cannot reach one leaves the match
// at once and frees every tile it held.
void path_to_target(Game& game, Ent& unit);

// A wander job toward a random spot a flyer can reach within 40 steps, if one of eight tries
// finds one. Draws from the game's rng.
void random_tile_near(Game& game, Ent& unit);

// Torches on the solid walls around `tile`, and a standing torch on it when it is open ground
// of the acting side; none nearer than 3.5 (walls) or 4.5 (standing) to another torch.
void place_torches(Game& game, TileIndex tile);

// Drops the torches whose tiles no longer suit them, then places torches around every tile of
// the acting side's ground in tile order.
void refresh_torches(Game& game);

// The reward of having just claimed `tile`: a vault's gold, a Shard, a mana spring, a rune chest.
void claim_special_tile(Game& game, TileIndex tile);

}  // namespace bm
