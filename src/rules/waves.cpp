// waves: hero waves and the power measures that compare armies.
#include "rules/waves.h"

#include <cmath>

#include "model/thread_state.h"
#include "model/unit_kinds.h"

namespace bm {

// Stand-in until the waves land: the creatures' part of the measure; towers are not counted yet.
float army_power(const Game& game) {
    uint8_t side = current_side();
    float d = 0.0f, h = 0.0f;
    for (const Ent& e : game.ents) {
        if (!e.alive || e.hero || e.side != side || e.kind == UnitKind::Worker || e.kind == UnitKind::Trader ||
            e.chained)
            continue;
        const UnitKindInfo& info = unit_kind_info(e.kind);
        d += info.damage * (1.0f + 0.12f * (static_cast<float>(e.level) - 1.0f)) * gear_factor(e.gear) / info.cooldown;
        h += e.max_hp;
    }
    return std::sqrt(d * h);
}

}  // namespace bm
