// combat: units fighting: the march on a master's core and the heroes' guards called to arms.
#include "rules/combat.h"

namespace bm {

// Stand-in until the masters' cores land: no march has a target to reach.
bool march_on_core(Game&, Ent& unit, float) {
    unit.target.reset();
    return false;
}

void alert_guards(std::span<Ent> units, uint32_t target, float x, float y) {
    for (Ent& e : units) {
        if (!e.alive || e.held || !e.hero || e.captive != 0) continue;
        if (!e.guard && e.patrol.empty()) continue;
        if (e.job.kind == JobKind::Attack) continue;
        const float dx = e.x - x;
        const float dy = e.y - y;
        if (!(dx * dx + dy * dy <= 169.0f)) continue;
        e.job = job_on(JobKind::Attack, target);
        e.path.clear();
        e.repath = 0.0f;
    }
}

}  // namespace bm
