// gate: the Hero Gate: blows on it, the defenders it calls as it weakens, and its regeneration.
#include "rules/gate.h"

#include "base/rng.h"
#include "model/feedback.h"
#include "model/unit_kinds.h"
#include "rules/power.h"
#include "rules/waves.h"

#include <algorithm>
#include <array>
#include <string>

namespace bm {

namespace {

// Blows lower the shared `gate_hp` and stamp `gate_hit_t`. The remaining hit points map to a
// stage, and `gate_stage` climbs to it one guard group at a time. Nothing here lowers
// `gate_stage`, so a gate that heals and is beaten down again does not repeat a stage.
// Regeneration waits on the stamp left by the last blow. Blows and group sizes both draw from
// `game.rng`, so the order of calls changes later rolls.
constexpr std::array<float, 3> stage_share = {0.5f, 0.65f, 0.85f};
// The list power of three level-1 defenders at the least.
constexpr float defender_goal_floor = 110.951828f;
constexpr std::array<KindWeight, 4> defender_weights = {
    KindWeight{UnitKind::Knight, 4}, KindWeight{UnitKind::Archer, 3}, KindWeight{UnitKind::Priest, 2},
    KindWeight{UnitKind::Dwarf, 1}};

MapPoint gate_centre(const Game& game) {
    return MapPoint{static_cast<float>(game.map.gate.x) + 1.5f, static_cast<float>(game.map.gate.y) + 1.5f};
}

void show_blow(Game& game, const Ent& unit, float reach) {
    const MapPoint g = gate_centre(game);
    if (reach > 1.5f) {
        const Rgba colour = unit.kind == UnitKind::Mage ? Rgba{204, 68, 255, 255} : Rgba{208, 176, 112, 255};
        push_effect(game, 0, colour, unit.x, unit.y, g.x, g.y, 0.3f);
        return;
    }
    const float mx = (unit.x + g.x) * 0.5f;
    const float my = (unit.y + g.y) * 0.5f;
    spawn_particles(game, 2, Point3{mx, my, 0.5f}, 5, {255, 255, 255, 255}, 1.5f, 1.5f, 0.5f, 0.035f);
    push_effect(game, 0, {255, 255, 255, 255}, mx, my, mx, my, 0.3f);
}

// `i` counts the stages already called and must stay below 3, since it indexes `stage_share`.
void call_stage(Game& game, uint32_t i) {
    game.gate_stage = i + 1;
    const float r = rng_real(game.rng);
    // With an army power of 1000, r = 0.5 and i = 1 the goal is 1000 * 1.0 * 0.65 = 650; a weak
    // army gets the floor instead.
    const float goal = std::max(army_power(game) * (0.9f + 0.2f * r) * stage_share[i], defender_goal_floor);
    const std::optional<UnitKind> boss = i == 2 ? std::optional<UnitKind>(UnitKind::Paladin) : std::nullopt;
    const ArmyList army = compose_army(game, i + game.wave / 3 + 3, defender_weights, boss, goal, 3);
    spawn_group(game, army, GroupRole::Guard);
    queue_sound(game, 19);
    if (i == 2) {
        post_message(game, "msg.gate_boss", {std::to_string(army.size() - 1)});
    } else {
        post_message(game, "msg.gate_defenders", {std::to_string(army.size())});
    }
}

}  // namespace

bool gate_counts(const Game& game) { return game.mission ? game.mission->heart : game.gate_on; }

bool gate_calls_defenders(const Game& game) { return !game.mission || game.mission->gate_defenders; }

void attack_gate(Game& game, Ent& unit) {
    const UnitKindInfo& info = unit_kind_info(unit.kind);
    unit.cd = info.cooldown;
    const float r = rng_real(game.rng);
    // Widened to signed before subtracting, so level 0 gives -1 rather than wrapping round.
    const float level = static_cast<float>(static_cast<int64_t>(unit.level) - 1);
    const float damage = (0.85f + 0.3f * r) * (1.0f + 0.12f * level) * info.damage * gear_factor(unit.gear);
    game.gate_hp -= damage;
    game.gate_hit_t = game.time;
    unit.xp += 0.3f * damage;
    show_blow(game, unit, info.reach);
    const MapPoint g = gate_centre(game);
    queue_sound_at(game, 18, g.x, g.y);
    show_hint(game, hint_slot::gate_attack, "hint.gate_attack");
    // Has to follow the loss of hit points, because the stage is worked out from `gate_hp`.
    if (gate_calls_defenders(game)) gate_defenders(game);
}

uint32_t gate_stage_for(float gate_hp) {
    const float f = gate_hp / gate_full_hp;
    // Tested from the lowest share up: 1500 of 3000 is 0.5 and gives 2, and anything below 0 gives
    // 3.
    if (f <= 0.25f) return 3;
    if (f <= 0.5f) return 2;
    if (f <= 0.75f) return 1;
    return 0;
}

void gate_defenders(Game& game) {
    // One heavy blow from 2400 to 1400 moves the target from 0 to 2, and the loop then calls both
    // stages in turn.
    const uint32_t target = gate_stage_for(game.gate_hp);
    while (game.gate_stage < target) call_stage(game, game.gate_stage);
}

void regenerate_gate(Game& game) {
    if (!(game.time - game.gate_hit_t > 10.0f) || !gate_counts(game)) return;
    game.gate_hp = std::min(game.gate_hp + 0.16f, gate_full_hp);
}

}  // namespace bm
