// economy: the acting master's step: rooms, mana, portal arrivals, paydays and upkeep.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "model/game.h"
#include "model/room_counts.h"

namespace bm {

// One 0.02-second economy step of the acting master. Its room counts come from `census`, taken
// this step before the first master's update; nothing in a master's step may change a tile's
// kind or owner, or the masters after it would count stale rooms.
void update_master(Game& game, const RoomCensus& census);


// The parts of the master step, in the order update_master runs them.
void regenerate_mana_and_core(Game& game);
void portal_arrivals(Game& game);
void payday_warning(Game& game);
void payday(Game& game);
void reinforce_wall_corners(Game& game);
void torch_and_memorial_upkeep(Game& game);

// The factor on the base period (20 to 34 seconds) that the acting side's next arrival attempt
// will wait, its own portals' number taken into account; nothing when that attempt brings no
// creature: no portal of its own, or one of the portal's checks refuses it (no lair, no garden,
// no place left for any kind that may come).
std::optional<float> arrival_period_factor(const Game& game);

// Why the acting side's next arrival attempt brings no creature, as the key of its words: the
// portal's own refusal ("hint.no_farm", ...) or "lair.no_portal" while no portal is its own;
// nothing while a creature may come.
std::optional<std::string_view> arrival_refusal_key(const Game& game);

// The kinds the acting master's portals may bring at the next arrival, in the portal's order;
// empty when one of its checks refuses every kind. The bestiary's needs are these checks.
std::vector<UnitKind> arrival_kinds(const Game& game);

// Gives the lists the master's step keeps per thread room for `game`'s map, its portals and every
// kind of arrival, so that they never grow within a match.
void reserve_economy_lists(const Game& game);

}  // namespace bm
