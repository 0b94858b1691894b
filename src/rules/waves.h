// waves: the hero waves: their clock and warning, where they break into the target's ground, the
// army a wave aims for and its spawning at the Hero Gate.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace bm {

// One member of an army list: spawned in list order.
struct ArmyMember {
    UnitKind kind = UnitKind::Knight;
    uint32_t level = 1;
    bool operator==(const ArmyMember&) const = default;
};
using ArmyList = std::vector<ArmyMember>;

// A kind and its weight; a kind is picked with probability weight / total.
struct KindWeight {
    UnitKind kind = UnitKind::Knight;
    uint32_t weight = 0;
    bool operator==(const KindWeight&) const = default;
};

// The power of an army list from the kind table: sqrt(H x D); 0 for an empty list.
float list_power(std::span<const ArmyMember> army);

// Draws members by weight at one level until the list has at least `minimum` members and reaches
// `goal`, at most 18; short of the goal, the whole list is drawn again one level higher, up to
// level 10. With a boss kind, the boss leads the list. The weights' total must be above 0.
ArmyList compose_army(Game& game, uint32_t level, std::span<const KindWeight> weights, std::optional<UnitKind> boss,
                      float goal, uint32_t minimum);

// Whether the spawned heroes stand guard at the gate or march.
enum class GroupRole : uint8_t { March, Guard };

// Spawns the list as heroes of the acting side around the Hero Gate, with smoke at the gate.
void spawn_group(Game& game, std::span<const ArmyMember> army, GroupRole role);

// Plans zero, one or two places where the next wave breaks into the acting master's ground,
// into `planned_entries`.
void wave_entry_candidates(Game& game);

// Whether the wave clock runs in this match: a mission's waves until its limit, else a free
// game's Hero Gate.
bool waves_run(const Game& game);

// The kind weights of wave `n` (counted from 1).
std::vector<KindWeight> wave_weights(const Game& game, uint32_t n);

// The power a wave aims for against a target of power `power`; `u` is the wave's draw and
// `launched` the waves before it. Never below the power of two level-1 Knights.
float wave_goal(float power, float u, uint32_t launched);

// The boss number 1-4 that leads wave `n`, or 0 when the wave has no boss.
uint8_t wave_boss_number(uint32_t n);

// The compass key ("dir.e" ... "dir.ne") of a tile seen from the Core whose top-left tile is `core`:
// the wave warnings and the world events name their directions with it.
std::string_view entry_direction(TilePoint core, TilePoint entry);

// One step of the wave clock: the countdown, the warning 30 seconds ahead and the launch. Call
// only while waves_run.
void hero_waves_step(Game& game);

}  // namespace bm
