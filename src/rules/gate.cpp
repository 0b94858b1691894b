// gate: the Hero Gate under attack.
#include "rules/gate.h"

#include "base/rng.h"
#include "model/unit_kinds.h"

namespace bm {

// Stand-in until the gate lands: the blow takes its hit points; no visuals and no defenders.
void attack_gate(Game& game, Ent& unit) {
    unit.cd = unit_kind_info(unit.kind).cooldown;
    const float damage = (0.85f + 0.3f * rng_real(game.rng)) * unit_damage(unit);
    game.gate_hp -= damage;
    game.gate_hit_t = game.time;
    unit.xp += 0.3f * damage;
}

// Stand-in until the gate lands: the stages are reached, but no defenders come out yet.
void gate_defenders(Game& game) {
    const float f = game.gate_hp / 3000.0f;
    const uint32_t stage = f <= 0.25f ? 3 : f <= 0.5f ? 2 : f <= 0.75f ? 1 : 0;
    if (game.gate_stage < stage) game.gate_stage = stage;
}

}  // namespace bm
