// tile_changes: the tile a worker digs away, the claim test, the worker and helper counts, the
// wander target, unit abilities and the forge's work test, shared by workers, movement and the
// world step.
#pragma once

#include "model/ent.h"
#include "model/game.h"
#include "model/map.h"
#include "rules/claim_refusal.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace bm {

// Earth, ore, Steel and Tree, and a Mushroom once grown (growth `f` at or below 0).
bool is_diggable(const Tile& tile);

// The tile becomes open floor of nobody (a Mushroom with rs bit 0 becomes a Grove): its torches
// go, its mark, reinforcement, reservation, hit points and ore are cleared; counts as dug.
void dig_out_tile(Game& game, TileIndex tile);

// The claim rule: why a worker holding reservation `key` may not claim the tile for the acting
// side, or None when it may. It asks in this order: not the side's own, not an ally's, a kind
// that can be claimed from its owner, not held by enemies near it (unless unowned), free or
// reserved by `key`, touching the side's ground orthogonally, and the guard rule (claim_guard).
// The workers' choice and the hover both read it.
ClaimRefusal claim_refusal(const Game& game, TileIndex tile, uint32_t key);

// Whether the claim rule lets a worker holding reservation `key` claim the tile.
bool can_claim(const Game& game, TileIndex tile, uint32_t key);

// Alive, non-hero Workers of every side; and those of them whose job is Claim.
uint32_t count_workers(std::span<const Ent> units);
uint32_t count_claiming_workers(std::span<const Ent> units);

// Alive Workers of `side` helping at `tile` that have arrived: Help(tile), no path, within 1.6
// tiles of its centre on both axes. Counted up to `limit`.
uint32_t helpers_near(std::span<const Ent> units, TileIndex tile, SideIndex side, uint32_t limit = UINT32_MAX);
// Some unit lies captive where it fell (captive 1) with no carrier.
bool anyone_lying_captive(std::span<const Ent> units);
// Some worker of `side` (not a hero) digs, claims or reinforces the tile.
bool tile_worked(std::span<const Ent> units, TileIndex tile, SideIndex side);

// Frees every tile reserved with `key` (a unit's id + 1).
void release_reservations(Game& game, uint32_t key);

// Gives the unit a wander job of 1 to 3 seconds, with a short walk to a random passable tile of
// the acting side within `radius` tiles when one of six tries finds one. Draws from the rng.
void random_walkable_near(Game& game, Ent& unit, int32_t radius);

// Whether the unit's kind has the named ability and the unit's level unlocks it; never a hero.
bool has_ability(const Ent& unit, std::string_view name);

// Whether creatures at a Forge have something to make: a trap on order, or gear that some own
// creature lacks and that is not already in stock.
bool forge_has_work(const Game& game);

}  // namespace bm
