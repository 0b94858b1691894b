// step_room: room made ahead for the lists a match's step fills, so that a settled match allocates
// nothing. Every working list of tiles gets room for the whole map when the step first meets the
// map; the unit list gets room for twice the units the match starts with, and the lists that
// follow the units room for as many as the unit list can hold.
#pragma once

#include "rules/treasury.h"

namespace bm {

struct Game;

// Makes the room when `game`'s map is new to this thread or its unit list has grown; `survey` is
// the step's Treasury survey, kept by the caller.
void make_step_room(Game& game, TreasurySurvey& survey);

}  // namespace bm
