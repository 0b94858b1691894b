// claim_threats: whether another master's ground is too dangerous for a side's workers to claim:
// no armed unit of the side guards it within 8.5 tiles, an armed unit hostile to the side stands
// that near, or an enemy tower's range covers it. A worker that claims an enemy's floor is an
// intruder there: the enemy's army comes for it, kills it and goes on onto its own land.
#pragma once

#include "model/ent.h"
#include "model/game.h"
#include "rules/claim_refusal.h"

#include <cstddef>

namespace bm {

// The unit step looks at the armed units where they stood when it began, so that every search of
// the step sees the same ground: begin, show it every unit of the list once (in any order), and
// close it when the step's turns are over. Outside the step the units are looked at where they stand.
void begin_claim_threats(const Game& game);
void see_claim_threat_unit(const Ent& e);
void close_claim_threats();

// Gives the per-thread list room for `units` units.
void reserve_claim_threat_lists(size_t units);

// Whether `tile` lies beyond 8.5 tiles of every armed unit of `side` or of its allies (not a worker
// or a trader, free, not chained), within 8.5 tiles of an armed unit hostile to it, or within the
// range of a tower of the heroes or of a master not allied with it.
bool claim_threatened(const Game& game, TileIndex tile, SideIndex side);

// Whether `tile` lies within the range of a tower of the heroes or of a master not allied with
// `side`: a worker claiming even ground nobody owns there is shot where it stands.
bool under_enemy_tower(const Game& game, TileIndex tile, SideIndex side);

// The guard rule of a claim for the acting side, the last test the claim rule asks: another
// master's ground (not an ally's) is refused as Unguarded where claim_threatened holds, ground of
// nobody or of the heroes as UnderEnemyTower within an enemy tower's range. None otherwise, and
// for the side's own ground and an ally's, which the rule refuses before it asks.
ClaimRefusal claim_guard(const Game& game, TileIndex tile);

// Whether `tile` is enemy ground the guard rule keeps the acting side's workers from claiming: the
// ground of a master not allied with it that claim_guard refuses. The enemy kills a worker
// passing there as surely as one claiming it.
bool guarded_enemy_ground(const Game& game, TileIndex tile);

// The same question for a search that asks it of each tile once for every neighbour: begin
// before the search, and each tile is judged once until the next begin. Its table is made for a
// map of `tiles` tiles by ready_guarded_ground_answers, ahead of the step that first needs it.
void begin_guarded_ground_answers(size_t tiles);
bool guarded_enemy_ground_answered(const Game& game, TileIndex tile);
void ready_guarded_ground_answers(size_t tiles);

}  // namespace bm
