// heroes: the heroes' behaviour, and guards and patrols called to arms.
#include "rules/heroes.h"

#include "rules/combat.h"
#include "rules/movement.h"
#include "world/paths.h"

namespace bm {

// Stand-in until the heroes land: attack the nearest enemy, else dig toward the player's Core.
// Thieves, towers, bridges, guards and patrols come with the heroes' rules.
void hero_step(Game& game, Ent& unit, float dt) {
    if (unit.job.kind == JobKind::Attack) {
        if (attack_unit(game, unit, static_cast<uint32_t>(unit.job.target), dt)) return;
        unit.job = job_none();
        unit.path.clear();
    }
    if (unit.think <= 0.0f) {
        unit.think = 0.5f;
        if (std::optional<uint32_t> foe = nearest_enemy(game, unit)) {
            unit.job = job_on(JobKind::Attack, *foe);
            unit.path.clear();
            unit.repath = 0.0f;
            return;
        }
    }
    if (unit.path.empty() && unit.repath <= 0.0f) {
        unit.repath = 2.0f;
        std::optional<Path> path = find_dig_path_to_core(game.map.t, tile_at(unit.x, unit.y));
        if (path) unit.path = std::move(*path);
    }
    step_along_path(game, unit, dt);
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
