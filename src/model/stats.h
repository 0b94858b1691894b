// stats: the match statistics of the viewer and the talent experience of every master.
#pragma once

#include "model/game.h"

#include <cstdint>
#include <string_view>

namespace bm {

// Index of a statistic counter.
enum class StatKind : uint8_t {
    Heroes, Bosses, Lost, Dug, Wood, Walls, Rooms, Spells, Slaps, Traps,
    Towers, Drowned, Burnt, Siege, Captured, Gold, Drawbridge,
};
inline constexpr int stat_kind_count = 17;

// The key of a statistic in the profile ("heroes", "dug", ...).
std::string_view stat_key(StatKind stat);

// Talent experience per unit counted.
float stat_xp_weight(StatKind stat);

// Talent level of an experience total: the largest n in 0..20 with xp >= 75 n (n + 3).
uint32_t talent_level(float xp);

// Counts a deed of the acting master: talent experience for it, and the viewer's counter when
// the viewer acts and no title demo runs.
void add_stat(Game& game, StatKind stat, float amount);

// Counts 1 of a statistic for the viewer, whichever master acts.
void count_viewer_stat(Game& game, StatKind stat);

// Counts 1 of a statistic that earns no talent experience for the viewer, whichever master acts,
// without swapping masters: only the viewer's counter moves, so the match goes on exactly as it
// would have without the count.
void tally_viewer_stat(Game& game, StatKind stat);

// Adds talent experience to the acting master; a crossed level tells the viewer once.
void add_talent_xp(Game& game, float xp);

}  // namespace bm
