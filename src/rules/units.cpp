// units: the per-unit step of every unit, once a simulation step.
#include "rules/units.h"

#include "model/master_swap.h"
#include "rules/deaths.h"
#include "rules/workers.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace bm {

namespace {

constexpr float step_seconds = 0.02f;

// What stands in a unit's slot while the unit is out of the list for its step.
Ent stand_in() {
    Ent e;
    e.alive = false;
    return e;
}

float count_down(float v, float by) { return std::max(v - by, 0.0f); }

// Carried prisoners go where their carrier goes; without one they drop.
void follow_carrier(Game& game, Ent& unit) {
    if (unit.captive != 2) return;
    for (const Ent& e : game.ents) {
        if (e.id == unit.carrier && e.alive && !e.held) {
            unit.x = e.x;
            unit.y = e.y;
            return;
        }
    }
    unit.captive = 1;
    unit.carrier = 0;
}

void step_one(Game& game, Ent& unit) {
    unit.anim += step_seconds;
    unit.skill_cd -= step_seconds;
    unit.flash = count_down(unit.flash, step_seconds);
    unit.slow = count_down(unit.slow, step_seconds);
    unit.boost = count_down(unit.boost, step_seconds);
    if (unit.stun > 0.0f) {
        unit.stun -= step_seconds;
        unit.moving = false;
        return;
    }
    unit.ab_cd = count_down(unit.ab_cd, step_seconds);
    unit.haste = count_down(unit.haste, step_seconds);
    unit.shield = count_down(unit.shield, step_seconds);
    unit.invis = count_down(unit.invis, step_seconds);
    float dt = unit.boost > 0.0f ? 0.03f : step_seconds;
    if (unit.haste > 0.0f) dt *= 1.6f;
    unit.cd -= dt;
    unit.think -= dt;
    unit.repath -= dt;
    unit.moving = false;
    unit.working = false;
    follow_carrier(game, unit);
    if (unit.kind == UnitKind::Worker && !unit.hero) worker_step(game, unit, dt);
}

}  // namespace

// Stand-in until the unit behaviour lands: the clocks run and the workers work; creatures,
// heroes, traders and the plague come with the unit behaviour.
void update_units(Game& game) {
    for (size_t i = 0; i < game.ents.size(); ++i) {
        if (!game.ents[i].alive || game.ents[i].held) continue;
        const Ent& peek = game.ents[i];
        if (!peek.hero && peek.side != game.cur_side && waiting_master(game, peek.side) != nullptr) {
            switch_master(game, peek.side);
        }
        // The unit leaves the list for its step, so that its own searches do not meet it.
        Ent unit = std::exchange(game.ents[i], stand_in());
        step_one(game, unit);
        game.ents[i] = std::move(unit);
    }
    for (size_t i = 0; i < game.ents.size(); ++i) {
        if (game.ents[i].alive && !game.ents[i].held && game.ents[i].hp <= 0.0f) kill_unit(game, i);
    }
    std::erase_if(game.ents, [](const Ent& e) { return !e.alive; });
}

}  // namespace bm
