// combat: one unit fighting another, and the small combat operations that abilities, towers,
// slaps and the unit step share.
#pragma once

#include "model/ent.h"
#include "model/feedback_types.h"
#include "model/game.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace bm {

// One 0.02-second attempt of `attacker` (held out of the unit list for its step) to fight the
// unit `target`: it closes in, waits for its cool-down, uses an ability or strikes. `step` is
// the attacker's movement time for this step. False when the target cannot be fought: no
// living, unheld unit with that id, more than 12 tiles away, or no path toward it.
bool attack_unit(Game& game, Ent& attacker, uint32_t target, float step);

// Gives the list of the foes a splash catches room for `units`, so that no blow grows it.
void reserve_combat_lists(size_t units);

// A hit of `amount` on the unit at `index` (half while shielded); it dies at 0 hit points.
void damage_unit(Game& game, size_t index, float amount);

// The 15-point slap of the master's hand on the unit at `index` (half while shielded); only a
// living unit dies of it.
void apply_slap_damage(Game& game, size_t index);

// Id of the nearest unit within 7 tiles hostile to `unit`: another effective side that is not
// allied, free, unchained and visible. Of equally near ones the first in the list.
std::optional<uint32_t> nearest_enemy(const Game& game, const Ent& unit);

// Indices in [first, end) of the living, unheld, free, unchained units whose effective side
// is not `side` and that stand strictly within `radius` of (cx, cy). Allies count too.
std::vector<size_t> enemies_in_radius(const Game& game, SideIndex side, float cx, float cy, float radius,
                                      size_t first, size_t end);

// Whether a shot from (x, y) to the centre of tile `to` passes no wall, ore or tower; samples
// in the start tile and in `to` itself are not looked at, and a Core does not block.
bool line_of_fire(std::span<const Tile> tiles, float x, float y, TileIndex to);

// Kinds whose reach is 1.5 tiles or more; they need a clear line of sight to strike.
bool is_ranged(UnitKind kind);

// The warlord talent rank that a unit fights with: its master's second rank for a non-hero of
// sides 0 and 2-4 that has a master in the game, else 0.
uint32_t warlord_rank(const Game& game, const Ent& unit);

// Shape of an effect of the 3D view: `preset` is a particle burst played at the start point
// (0 none), `kind` the projectile or flash the view draws.
struct EffectShape {
    uint8_t preset = 0;
    uint8_t kind = 0;
    float life = 0.25f;      // seconds
    float z0 = 0.45f;        // height at the start
    float z1 = 0.45f;        // height at the end
    float size = 1.0f;
};

// The burst of the preset (when it is not 0), then the effect unless the list is full.
void add_effect(Game& game, const EffectShape& shape, Rgba colour, float x0, float y0, float x1, float y1);

// The small puff of a blow: 5 particles of kind 2 at height `z`, speeds 1.5 and 1.5, life 0.5.
void spawn_hit_sparks(Game& game, Rgba colour, float x, float y, float z);

}  // namespace bm
