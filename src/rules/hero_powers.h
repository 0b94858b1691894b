// hero_powers: what some heroes do before the common hero behaviour: the bosses' abilities,
// the Thief's theft, the Ranger's snares and the Inquisitor's conversions.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstdint>
#include <string_view>

namespace bm {

// The name key of a boss ("aldric", "seraphine", "halvard", "rothgar"), completing "boss.";
// `boss` 1 or more, taken modulo 4.
std::string_view boss_key(uint8_t boss);

// A boss's ability: counts `ab_cd` down by `dt` and, once it has run out, heals, burns, calls
// Knights or hooks an enemy by the boss's row.
void boss_ability(Game& game, Ent& unit, float dt);

// Whether the Thief's step ends here or goes on with the common hero behaviour.
enum class ThiefStep : uint8_t { Ended, GoesOn };

// A Thief looks for a master's treasury, takes up to 250 gold from it, 25 every half second,
// and carries it out through the Hero Gate.
ThiefStep thief_step(Game& game, Ent& unit, float dt);

// A Ranger lays a snare on the master's ground it stands on, every 18 seconds, at most 30.
void ranger_step(Game& game, Ent& unit);

// An Inquisitor turns the nearest Kobold or Spider it sees within 5 tiles into a hero.
void inquisitor_step(Game& game, Ent& unit);

// Takes up to `amount` gold (whole pieces) from the master of `side` and from the gold lying on
// `tile`; swaps that master in and back when it is not the acting one. 0 when the side has no
// master.
uint32_t steal_treasury_gold(Game& game, SideIndex side, TileIndex tile, int32_t amount);

// Whether `unit` is nearer than 5 tiles to (x, y), where `distance_squared` is its squared
// distance, and no earth, ore, rock or core stands between them.
bool unit_in_clear_sight(const Game& game, float x, float y, const Ent& unit, float distance_squared);

}  // namespace bm
