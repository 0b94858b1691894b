// march_columns: the creatures of each side on their way to one of its attack marks, taken as the
// unit step begins: the pace of the column's slowest kind, and how many of it lie down on the way,
// so that a column walks and rests as one.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstddef>
#include <cstdint>

namespace bm {

// One column: the creatures of a side marching on one attack mark.
struct MarchColumn {
    uint32_t marching = 0;  // on their way with the job March
    uint32_t resting = 0;   // lying down on the way, the mark the nearest of their side's goals
    float slowest = 0.0f;   // the lowest speed of a kind among those marching, tiles a second
};

// Gives the column list of this thread room for `columns` columns (a side's marks, for every side),
// so that the step never grows it.
void reserve_march_columns(size_t columns);

// Takes every side's columns as the units stand now, for the unit step of `game`; closed again
// when the step ends. While they are open, the columns answer as the step began.
void open_march_columns(const Game& game);
void close_march_columns();

// The column of `side` marching on `mark`: as the unit step began while the columns are open for
// this game, else as the units stand now.
MarchColumn march_column(const Game& game, SideIndex side, TileIndex mark);

// Lying down on its way to a mark or the flag: asleep off its bed, away from home.
bool lying_down_on_the_way(const Game& game, const Ent& unit);

}  // namespace bm
