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

}  // namespace bm
