// heroes: the heroes' behaviour: guards and patrols called to arms.
#include "rules/heroes.h"

namespace bm {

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
