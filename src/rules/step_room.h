// step_room: room made ahead for the lists a match's step fills, so that a settled match allocates
// nothing, and the tables the step works in, made and written once when the step first meets a
// map. Every working list of tiles gets room for the whole map; the unit list gets room for twice
// the units the match starts with, and the lists that follow the units room for as many as the
// unit list can hold.
#pragma once

#include "rules/treasury.h"

namespace bm {

struct Game;

// The room the match's own lists keep (the unit list, towers, torches, the masters' lists). Kept by
// the match itself, so any thread may make it: a loaded game gets it while it is read.
void make_match_room(Game& game);

// Makes the room and the tables when `game`'s map is new to this thread or its unit list has
// grown; `survey` is the step's Treasury survey, kept by the caller.
void make_step_room(Game& game, TreasurySurvey& survey);

}  // namespace bm
