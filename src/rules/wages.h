// wages: the acting side's creature count, room left in lair and aerie, payroll and wage paying.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/game.h"

namespace bm {

struct RoomLeft {
    uint64_t lair = 0;
    uint64_t aerie = 0;
};

// Alive, not a hero, of the acting side, neither Worker nor Trader, not chained.
bool is_own_creature(const Game& game, const Ent& unit);

// The acting side's creatures (the side read from the thread-local acting side).
uint64_t creature_count(const std::vector<Ent>& units);
// Beds left for walkers in the Lair and for flyers in the Aerie, within the limit of 100 creatures.
RoomLeft creature_room_left(const Game& game);
// The wage a payday gives the unit: its kind's wage by its level, less the merchant talent's
// share of the acting side. Every wage shown to the player is this one.
float creature_wage(const Game& game, const Ent& unit);
// Wages the next payday charges, training bill included.
float payroll(const Game& game);

// Settles the unit's `pay_due`, first from the gold on `tile` when it is a Treasury tile.
void pay_wage(Game& game, Ent& unit, std::optional<size_t> tile);
// Sends the unit to the nearest own Treasury tile that holds gold for its wage (beside the
// Core when the side has no Treasury), or pays it on the spot when no path exists.
void go_fetch_wage(Game& game, Ent& unit);

}  // namespace bm
