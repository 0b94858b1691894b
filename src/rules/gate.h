// gate: the Hero Gate: blows on it, the defenders it calls as it weakens, and its regeneration.
#pragma once

#include "model/ent.h"
#include "model/game.h"

#include <cstdint>

namespace bm {

// Full hit points of the Hero Gate.
inline constexpr float gate_full_hp = 3000.0f;

// Whether the match's Hero Gate counts: a mission's `heart`, else a free game's `gate_on`.
bool gate_counts(const Game& game);

// One blow of the unit on the Hero Gate; callers check reach and cool-down first. The gate may
// fall below 0 hit points.
void attack_gate(Game& game, Ent& unit);

// The defender stage (0-3) that the gate's hit points call for: at 75 %, 50 % and 25 %.
uint32_t gate_stage_for(float gate_hp);

// Brings `gate_stage` up to what the hit points call for, spawning one guard group per missing
// stage, the third led by the Gate Warden. Call after every blow on the gate, when there is no
// mission or the mission's gate calls defenders.
void gate_defenders(Game& game);

// Whether blows on the gate call its defenders in this match.
bool gate_calls_defenders(const Game& game);

// 8 hit points a second, up to full, once the gate has not been hit for 10 seconds.
void regenerate_gate(Game& game);

}  // namespace bm
