// teams: the bases and masters of a co-operative team, and the network participants.
#pragma once

#include "model/map.h"

#include <cstdint>
#include <vector>

namespace bm {

struct Game;

// Gives every partner side (2, 3, 4) a base, a portal, a master and four workers, makes
// `local` the viewer and acting side, and turns the match into a network session. Refuses
// (false, nothing changed) without side 0 or `local` among the sides, with a lone side unless
// all sides are allied, and on maps smaller than 72 x 72. A side that already has a master is
// never set up twice.
bool set_team_sides(Game& game, const std::vector<SideIndex>& sides, SideIndex local);

// Records the network participants as the relay names them (the players' seats in seat order,
// then the computer seats; the viewer's own seat too, so every machine holds the same list) and
// gives each one still in the match a Rival record at its Core. Nothing in local play.
void set_allies(Game& game, const std::vector<SideIndex>& sides, uint8_t difficulty);

}  // namespace bm
