// unit_index: which units stand in which block of the map, and which slot holds which id, for the
// unit step's nearest-foe and by-id lookups. It is taken when the unit step begins and dropped when
// the step compacts the list; outside it, and for a game it was not taken for, lookups scan the
// list. The answers are the scan's own: the same unit, the first in list order among equals.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace bm {

// Takes the index over `game.ents` as they stand now. Units added later are looked at one by one.
void open_unit_index(const Game& game);

// The same in three parts, for a pass through the list that files the units in other lists too:
// begin, file every slot from the last down, then end.
void begin_unit_index(const Game& game);
void file_in_unit_index(const Game& game, size_t slot);
void end_unit_index(const Game& game);

// Drops the index; lookups scan again.
void close_unit_index();

// Gives the index room for `units` slots and for ids below `ids`, written once.
void reserve_unit_index(size_t units, uint32_t ids);

// A unit in the list may have moved: files it under the block it stands in now. A unit held out of
// the list (the one taking its turn) is filed again when it goes back to its slot.
void note_unit_moved(const Game& game, const Ent& unit);
void note_slot_moved(const Game& game, size_t slot);

// The nearest hostile unit as `nearest_hostile` defines it, when the index serves `game`;
// nothing when it does not (the caller scans).
std::optional<const Ent*> indexed_nearest_hostile(const Game& game, SideIndex side, float x, float y,
                                                  float range_sq);

// A test of one unit, by reference, for indexed_first_near.
struct UnitTest {
    bool (*test)(const void* context, const Ent& unit) = nullptr;
    const void* context = nullptr;
};

// The first unit in list order that passes `test`, looked for only among the units that may stand
// within `reach` tiles of (x, y) along each axis, when the index serves `game`; nullptr when none
// does. For a test that only units standing that near pass, this is the unit a scan of the whole
// list would find first.
std::optional<Ent*> indexed_first_near(Game& game, float x, float y, float reach, UnitTest test);

// The alive, unheld unit with that id, when the index serves `game`.
std::optional<Ent*> indexed_free_unit(Game& game, uint32_t id);

// Tests: every indexed lookup is also answered by a scan and a differing answer is counted.
void set_unit_index_check(bool on);
uint64_t unit_index_disagreements();
bool unit_index_checking();
void count_unit_index_disagreement();

}  // namespace bm
