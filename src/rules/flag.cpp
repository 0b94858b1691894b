// flag: the rally flag, the march of creatures to it, and the lightning of the master's hand.
#include "rules/flag.h"

#include "rules/spells.h"

#include "base/numeric.h"
#include "model/feedback.h"
#include "model/master_swap.h"
#include "model/stats.h"
#include "model/thread_state.h"
#include "model/unit_kinds.h"
#include "rules/bridges.h"
#include "rules/cores.h"
#include "rules/creature_traits.h"
#include "rules/deaths.h"
#include "rules/gate.h"
#include "rules/march_columns.h"
#include "rules/movement.h"
#include "rules/spells.h"
#include "rules/tile_changes.h"
#include "world/masters.h"
#include "world/paths.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bm {

namespace {

constexpr float catch_radius_sq = 64.0f;
constexpr float arrived_radius = 1.5f;
constexpr float repath_wait = 1.5f;
constexpr Rgba bolt_colour{170, 238, 255, 255};

bool own_creature(const Ent& e) {
    return e.alive && !e.hero && e.side == current_side() && e.kind != UnitKind::Worker &&
           e.kind != UnitKind::Trader && !e.chained;
}

bool ranged(UnitKind k) {
    switch (k) {
        case UnitKind::Mage:
        case UnitKind::Archer:
        case UnitKind::Priest:
        case UnitKind::Priestess:
        case UnitKind::Owl:
        case UnitKind::Wyrm:
        case UnitKind::Fairy:
        case UnitKind::BattleMage:
        case UnitKind::Catapult:
        case UnitKind::Ranger:
        case UnitKind::Inquisitor: return true;
        default: return false;
    }
}

float dist_sq(MapPoint a, MapPoint b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

MapPoint centre_of_structure(TilePoint corner) {
    return MapPoint{static_cast<float>(corner.x) + 1.5f, static_cast<float>(corner.y) + 1.5f};
}

// The line from the unit to the gate's centre, sampled at n = trunc(4 d) points from the first
// step to the centre itself, crosses no earth, rock, ore or core.
bool clear_shot(const Game& game, const Ent& unit, MapPoint goal, float d) {
    const int32_t n = to_i32(4.0f * d);
    if (n < 1) return true;
    const MapSize size = map_size();
    for (int32_t i = 1; i <= n; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        const int32_t x = to_i32(unit.x + (goal.x - unit.x) * f);
        const int32_t y = to_i32(unit.y + (goal.y - unit.y) * f);
        if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= size.w || static_cast<uint64_t>(y) >= size.h) continue;
        const TileIndex t = static_cast<TileIndex>(y) * size.w + static_cast<TileIndex>(x);
        if (t < game.map.t.size() && kind_in(game.map.t[t].k, sight_blocking_kinds)) return false;
    }
    return true;
}

bool out_of_match(const Game& game, SideIndex side) {
    return std::find(game.out_sides.begin(), game.out_sides.end(), side) != game.out_sides.end();
}

bool gate_near(const Game& game, MapPoint flag) {
    return game.gate_hp > 0.0f && dist_sq(centre_of_structure(game.map.gate), flag) <= catch_radius_sq;
}

// The share of its own pace at which a creature marching on an attack mark walks: the pace of the
// slowest creature of its column, so that the army arrives together rather than its quickest first
// and alone.
float column_pace(const MarchColumn& column, const Ent& unit) {
    const float own = unit_kind_info(unit.kind).speed;
    const float slowest = column.marching == 0 ? own : std::min(own, column.slowest);
    return own > 0.0f ? slowest / own : 1.0f;
}

// The column rests as one once a quarter of it lies down on the way; a few spent alone do not stop
// it.
bool column_rests(const MarchColumn& column) {
    return column.resting > 0 && 4 * column.resting >= column.resting + column.marching;
}

// Rested enough to stand and wait for the rest of its column rather than lie down with it.
constexpr float rested_energy = 0.9f;

void walk_toward(Game& game, Ent& unit, TileIndex goal, float dt) {
    if (!unit.path.empty() && unit.repath > 0.0f) {
        step_along_path(game, unit, dt);
        return;
    }
    unit.repath = repath_wait;
    const TileIndex from = tile_at(unit.x, unit.y);
    std::optional<Path> path = march_way(game, unit, from, goal);
    if (path) {
        set_unit_path(unit, std::move(*path));
        step_along_path(game, unit, dt);
        return;
    }
    show_hint(game, hint_slot::flag_unreachable, "hint.flag_unreachable");
    unit.job = job_of(JobKind::Wander);
    unit.timer = 3.0f;
}

}  // namespace

std::optional<SideIndex> enemy_core_near(const Game& game, SideIndex own, MapPoint flag) {
    for (const Rival& rival : game.rivals) {
        if (!rival.alive || are_allied(game, own, rival.side)) continue;
        if (dist_sq(centre_of_structure(rival.core), flag) <= catch_radius_sq) return rival.side;
    }
    for (SideIndex side : master_side_list(game)) {
        if (side == own || out_of_match(game, side) || are_allied(game, own, side)) continue;
        const MasterState* waiting = side == game.cur_side ? nullptr : waiting_master(game, side);
        const TilePoint core = waiting ? waiting->core : game.map.core;
        if (dist_sq(centre_of_structure(core), flag) <= catch_radius_sq) return side;
    }
    return std::nullopt;
}

void toggle_flag(Game& game, int32_t x, int32_t y) {
    const MapSize size = map_size();
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= size.w || static_cast<uint64_t>(y) >= size.h) return;
    const TileIndex tile = static_cast<TileIndex>(y) * size.w + static_cast<TileIndex>(x);
    if (tile >= game.map.t.size()) return;

    if (game.flag == tile) {
        game.flag.reset();
        post_message(game, "msg.flag_removed");
        queue_sound(game, 27);
        for (Ent& e : game.ents) {
            if (!own_creature(e) || e.job.kind != JobKind::Rally) continue;
            e.job = job_none();
            e.path.clear();
        }
        return;
    }
    if (!is_walkable_tile(game.map.t[tile])) {
        show_hint(game, hint_slot::flag_ground, "hint.flag_ground");
        queue_sound(game, 28);
        return;
    }
    game.flag = tile;
    const MapPoint c = tile_center(tile);
    queue_sound_at(game, 24, c.x, c.y);
    post_message(game, "msg.flag_set");
    for (Ent& e : game.ents) {
        if (!own_creature(e) || e.held) continue;
        const JobKind j = e.job.kind;
        if (j != JobKind::None && j != JobKind::Wander && j != JobKind::Train && j != JobKind::Study &&
            j != JobKind::Rally)
            continue;
        release_reservations(game, e.id + 1);
        e.job = job_none();
        e.path.clear();
    }
}

void go_to_flag(Game& game, Ent& unit, TileIndex tile, float dt) {
    // Spent within reach of an enemy, it marches on: lying down there is death. Once it stands at
    // its goal with nothing to fight, the march is over and it goes to rest like any other.
    const bool spent_near_enemy =
        spent_but_sound(unit) && !may_lie_down_here(game, unit) && !at_peace_at_goal(game, unit, tile);
    if (!battle_ready(unit) && !spent_near_enemy) {
        unit.path.clear();
        // Far from its bed it lies down where it stands and marches on once rested.
        if (tired_on_the_march(game, unit)) {
            unit.job = job_at(JobKind::Sleep, tile_at(unit.x, unit.y));
            return;
        }
        unit.job = job_none();
        return;
    }
    const MapPoint flag = tile_center(tile);
    const SideIndex own = unit.hero ? hero_side : unit.side;

    float pace = dt;
    if (unit.job.kind == JobKind::March) {
        const MarchColumn column = march_column(game, unit.side, tile);
        // The column rests as one: while a quarter of it lies down on the way, the others lie
        // down where they stand too, or wait there once rested, unless an enemy is near or they
        // have come within reach of the mark (where they strike the Core or the Gate).
        const bool on_the_way = dist_sq(MapPoint{unit.x, unit.y}, flag) > catch_radius_sq;
        if (column_rests(column) && on_the_way && away_from_home(game, unit) && may_lie_down_here(game, unit)) {
            if (unit.energy < rested_energy) {
                unit.path.clear();
                unit.job = job_at(JobKind::Sleep, tile_at(unit.x, unit.y));
            }
            return;
        }
        pace = dt * column_pace(column, unit);
    }

    if (const std::optional<SideIndex> core = enemy_core_near(game, own, flag)) {
        unit.target = *core;
        if (march_on_core(game, unit, pace)) return;
    }

    TileIndex goal = tile;
    const MapPoint gate = centre_of_structure(game.map.gate);
    if (gate_near(game, flag)) {
        const float d = std::sqrt(dist_sq(MapPoint{unit.x, unit.y}, gate));
        const float reach = unit_kind_info(unit.kind).reach;
        const bool is_ranged = ranged(unit.kind);
        const bool line = !is_ranged || clear_shot(game, unit, gate, d);
        if (d <= reach + 1.6f && line) {
            unit.path.clear();
            unit.face = unit.x > gate.x ? -1.0f : 1.0f;
            unit.working = true;
            if (unit.cd <= 0.0f) attack_gate(game, unit);
            return;
        }
        if (is_ranged && !line && d <= reach + 1.2f && unit.path.empty()) return;
        goal = tile_at(gate.x, gate.y);
    } else if (unit.path.empty() && stands_at(unit, tile)) {
        return;
    }
    walk_toward(game, unit, goal, pace);
}

bool stands_at(const Ent& unit, TileIndex goal) {
    return dist_sq(MapPoint{unit.x, unit.y}, tile_center(goal)) < arrived_radius * arrived_radius;
}

bool at_peace_at_goal(const Game& game, const Ent& unit, TileIndex goal) {
    if (!unit.path.empty()) return false;
    const MapPoint f = tile_center(goal);
    if (!stands_at(unit, goal)) return false;
    const SideIndex own = effective_side(unit);
    if (enemy_core_near(game, own, f) || gate_near(game, f)) return false;
    return nearest_hostile(game, own, unit.x, unit.y, march_sight * march_sight) == nullptr;
}

namespace {

// On its way to the enemy Core it was sent against (its `target`): a standing mark or the flag of
// its master still lies beside that Core. A creature whose army has turned back to defend its home
// keeps its old target but is a defender again.
bool bound_for_its_target(const Game& game, const Ent& unit) {
    if (!unit.target) return false;
    const SideIndex own = effective_side(unit);
    const auto beside_target = [&](TileIndex goal) { return enemy_core_near(game, own, tile_center(goal)) == unit.target; };
    if (game.flag && beside_target(*game.flag)) return true;
    return std::any_of(game.attack_marks.begin(), game.attack_marks.end(), beside_target);
}

}  // namespace

bool on_the_attack(const Game& game, const Ent& unit) {
    switch (unit.job.kind) {
        case JobKind::March: return !at_peace_at_goal(game, unit, unit.job.target);
        case JobKind::Rally: return game.flag && !at_peace_at_goal(game, unit, *game.flag);
        // Fighting a unit or a heroes' tower while its master's attack mark or flag stands, away
        // from home or, from its first step at home on, on its way to the enemy Core the mark or
        // flag stands beside: the army fights its way there (a defender fights at home).
        case JobKind::Attack:
        case JobKind::AttackTower:
            return (!game.attack_marks.empty() || game.flag) && (away_from_home(game, unit) || bound_for_its_target(game, unit));
        // Lying down off its bed: only a march lays a creature down there. One without a bed lies
        // down anywhere: away from home while the mark or flag stands, it lies on the march.
        case JobKind::Sleep:
            if (!unit.bed) return (!game.attack_marks.empty() || game.flag) && away_from_home(game, unit);
            return unit.job.target != *unit.bed;
        default: return false;
    }
}

std::optional<Job> march_to_take_up(std::span<const TileIndex> marks, std::optional<TileIndex> flag, float x, float y) {
    std::optional<TileIndex> goal;
    float best = 0.0f;
    const auto consider = [&](TileIndex tile) {
        const float d2 = dist_sq(MapPoint{x, y}, tile_center(tile));
        if (!goal || d2 < best) {
            goal = tile;
            best = d2;
        }
    };
    for (const TileIndex mark : marks) consider(mark);
    if (flag) consider(*flag);
    if (!goal) return std::nullopt;
    const bool to_flag = flag == goal && std::find(marks.begin(), marks.end(), *goal) == marks.end();
    return to_flag ? job_of(JobKind::Rally) : job_at(JobKind::March, *goal);
}

bool take_up_march(const Game& game, Ent& unit) {
    const std::optional<Job> march = march_to_take_up(game.attack_marks, game.flag, unit.x, unit.y);
    if (!march) return false;
    unit.job = *march;
    unit.repath = 0.0f;
    return true;
}

void cast_lightning(Game& game, float x, float y) {
    // A bolt off the map (or at no number) strikes nothing and leaves no effect to draw.
    if (!point_on_map(x, y)) return;
    const float cost = warlock_cost(game, 50.0f);
    if (game.mana < cost) {
        post_message(game, "msg.no_mana_bolt");
        queue_sound(game, 28);
        return;
    }
    game.mana -= cost;
    add_stat(game, StatKind::Spells, 1.0f);
    queue_sound_at(game, 11, x, y);
    spawn_particle_preset(game, 1, bolt_colour, x, y);
    if (game.effects.size() < max_effects) {
        game.effects.push_back(VisualEffect{x, y, x, y, 0.0f, 0.5f, bolt_colour, 0.4f, 0.45f, 1.0f, 1, 0});
    }
    ignite_bridge_at(game, x, y);

    std::vector<size_t> fallen;
    for (size_t i = 0; i < game.ents.size(); ++i) {
        Ent& e = game.ents[i];
        if (!e.alive || e.held || !e.hero || e.captive != 0 || e.kind == UnitKind::Monk) continue;
        if (!(dist_sq(MapPoint{e.x, e.y}, MapPoint{x, y}) < 2.6f)) continue;
        e.hp -= 55.0f;
        e.flash = 0.2f;
        if (e.hp <= 0.0f) fallen.push_back(i);
    }
    for (size_t i : fallen) kill_unit(game, i);
}

}  // namespace bm
