// flag: the rally flag, the march of creatures to it, and the lightning of the master's hand.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstdint>
#include <optional>
#include <span>

namespace bm {

// Sets the acting master's rally flag on tile (x, y), or takes it away when it stands there.
// Off-map coordinates do nothing; ground that cannot be walked is refused.
void toggle_flag(Game& game, int32_t x, int32_t y);

// One step of a creature marching to `tile` (the flag, or an attack mark): it attacks an enemy
// core or the Hero Gate near the tile, else gathers at the tile. `dt` is its step length.
void go_to_flag(Game& game, Ent& unit, TileIndex tile, float dt);

// The side of the enemy Core whose centre lies within 8 tiles of `flag` (a map point), for a unit of
// side `own`: a living rival's first, then the masters' in side order, leaving out sides allied
// with `own` and sides out of the match.
std::optional<SideIndex> enemy_core_near(const Game& game, SideIndex own, MapPoint flag);

// Standing at `goal`, the flag or an attack mark: within 1.5 tiles of the tile's centre.
bool stands_at(const Ent& unit, TileIndex goal);

// Arrived at `goal` with nothing to fight: standing within reach of the tile's centre with its
// path used up, no enemy core or Hero Gate near the tile and no hostile unit in sight.
bool at_peace_at_goal(const Game& game, const Ent& unit, TileIndex goal);

// On the attack: marching to an attack mark or the flag and not yet standing there at peace,
// fighting on the way there, or lying down on the way. Its hunger waits, its wage comes to it and
// spent energy alone does not send it home while it is on enemy ground.
bool on_the_attack(const Game& game, const Ent& unit);

// The march a creature at (x, y) takes up again: the job March to the nearest of the `marks`, or
// Rally when the `flag` is nearer (a mark first among equals); nothing without either.
std::optional<Job> march_to_take_up(std::span<const TileIndex> marks, std::optional<TileIndex> flag, float x, float y);

// Sends a creature that was on the attack on its way again, by march_to_take_up over the acting
// master's attack marks and flag. False, and the creature left as it was, when neither stands.
bool take_up_march(const Game& game, Ent& unit);

// Strikes lightning at the map point (x, y) for the acting side: costs mana, hurts heroes only.
void cast_lightning(Game& game, float x, float y);

}  // namespace bm
