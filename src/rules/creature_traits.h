// creature_traits: the small facts about creatures that the unit step, behaviour, needs and work
// share: bed kinds, sides, hostility, fitness, message references and releasing claims.
#pragma once

#include "model/ent.h"
#include "model/game.h"
#include "model/feedback_types.h"
#include "model/map.h"
#include "world/paths.h"

#include <cstdint>
#include <optional>
#include <string>

namespace bm {

// A tile's `r` and `b` hold a unit's id + 1; 0 is free.
inline uint32_t unit_key(const Ent& unit) { return unit.id + 1; }

// Flyers sleep in the Aerie, everyone else in the Lair.
inline TileKind bed_kind(UnitKind kind) { return is_flyer(kind) ? TileKind::Aerie : TileKind::Lair; }

// Room index of the bed kind in the master's `counts`: Aerie 7, Lair 1.
inline size_t bed_room(UnitKind kind) { return is_flyer(kind) ? 7 : 1; }

// Heroes fight for side 1 whatever their `side` holds.
inline SideIndex effective_side(const Ent& unit) { return unit.hero ? hero_side : unit.side; }

// Alive, not held, not a prisoner, not chained, not invisible, and of an effective side that is
// neither `side` nor allied with it.
bool is_hostile_to(const Game& game, SideIndex side, const Ent& other);

// Seconds a rested creature walks before it is spent: its energy falls by 1/110 a second.
inline constexpr float energy_seconds = 110.0f;

// Fit to march and fight: at least 0.3 of its hit points, energy 0.1 or more, hunger 2.2 or less.
bool battle_ready(const Ent& unit);

// Unfit for its energy alone: spent, yet neither badly wounded nor starving.
bool spent_but_sound(const Ent& unit);

// Off its own ground, or on it but far from its master's Core (a tunnel dug toward an enemy):
// where a creature fights or lies down on its way rather than at home.
bool away_from_home(const Game& game, const Ent& unit);

// Spent on a march, otherwise fit, and away from home: a walk back to its bed would leave the
// march, so it lies down where it stands (at home it goes to its bed).
bool tired_on_the_march(const Game& game, const Ent& unit);

// How far a creature on its way to the flag or an attack mark looks for enemies, in tiles; a
// creature lying down off its bed gets up for an enemy this near.
inline constexpr float march_sight = 8.5f;

// An enemy within reach of the creature: a hostile unit within `march_sight`, or an enemy's land
// under it. A creature lying off its bed gets up for it.
bool enemy_in_reach(const Game& game, const Ent& unit);

// Whether a creature may lie down off its bed where it stands: no enemy's land under it and no
// hostile unit within 12 tiles, a few seconds' walk beyond its sight, so that nobody it could fight
// comes upon it the moment it lies down.
bool may_lie_down_here(const Game& game, const Ent& unit);

// Whether `side` is a rival master's whose earliest attack time has not come yet.
bool before_rival_hour(const Game& game, SideIndex side);

// Whether a rival master's creature leaves the foe alone: before its master's earliest attack
// time it hunts an enemy master's units only on its own land, so the opening is the enemy's own
// (heroes and neutrals it hunts anywhere, and it still strikes what comes within its reach).
bool holds_off(const Game& game, const Ent& unit, const Ent& foe);
// The same for whatever fights for the master of `side` (its creatures, its towers): whether
// `side` is a rival's before its hour and the foe, an enemy master's unit, stands off its land.
bool rival_holds_off(const Game& game, SideIndex side, const Ent& foe);

// Whether a rival master's creature leaves the foe alone even within its reach: before its hour an
// enemy master's worker on its own master's ground strikes nobody, so nobody strikes it there,
// neither beside the border nor across it with a shot.
bool spares_at_home(const Game& game, const Ent& unit, const Ent& foe);

// Whether a marching creature of `side` keeps off the tile: before a rival master's hour its
// creatures go around an enemy master's dungeon to their rally rather than through it.
bool march_keeps_off(const Game& game, SideIndex side, TileIndex tile);

// The way a creature on a march takes from `from` to `goal`: the walk or the flight, or before its
// master's hour one that keeps off what march_keeps_off closes (nothing when only a way across an
// enemy's dungeon leads there).
std::optional<Path> march_way(const Game& game, const Ent& unit, TileIndex from, TileIndex goal);

// The alive unit with that id that nobody holds, if any.
Ent* free_unit(Game& game, uint32_t id);

// The unit hostile to `side` nearest to (x, y) strictly within squared distance `range_sq`; the
// first in list order among equally near ones.
const Ent* nearest_hostile(const Game& game, SideIndex side, float x, float y, float range_sq);

// Frees every tile whose reservation `r` or bed owner `b` holds the unit's key.
void clear_tile_claims(Game& game, const Ent& unit);

// Squared distance between two map points.
inline float dist_sq(float ax, float ay, float bx, float by) {
    const float dx = ax - bx;
    const float dy = ay - by;
    return dx * dx + dy * dy;
}

// An effect at one point, as most creature events show.
void effect_at(Game& game, uint8_t preset, Rgba colour, float x, float y, float life);

// The angle of the direction (dx, dy) in radians, as `dir` holds it.
float facing_angle(float dx, float dy);

}  // namespace bm
