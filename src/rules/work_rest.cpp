// work_rest: what a creature does once its job has brought it somewhere: newcomers registering
// and making their beds, fetching wages, resting, and the work at room tiles.
#include "rules/work_rest.h"

#include "base/numeric.h"
#include "model/feedback.h"
#include "rules/creature_traits.h"
#include "rules/flag.h"
#include "rules/movement.h"
#include "rules/needs.h"
#include "rules/research.h"
#include "rules/tile_changes.h"
#include "rules/wages.h"
#include "world/job_search.h"
#include "world/paths.h"
#include "model/claim_list.h"

#include <algorithm>
#include <optional>

namespace bm {

namespace {

// Carries out a creature's current job one step at a time, with `pace` scaling what the step
// counts down and what it yields. A creature that is not settled goes through `newcomer_step`,
// from Register to MakeBed; `wage_and_rest_step` reports whether it used up the step, and
// `job_arrival_step` does the work at the goal. They share `unit.job` and `unit.timer`, and the
// meaning of both depends on the job: the target is a tile for most jobs but a creature's id for
// Torment, and the timer counts up for Eat and down elsewhere. A job ends by becoming `job_none`,
// through `finish` where reservations must go too.
constexpr Rgba heal_green{128, 255, 96, 255};

// With two springs the cap is 400 + 2 x 150 = 700.
float mana_cap(const Game& game) { return 400.0f + 150.0f * static_cast<float>(game.springs); }

float room_factor(const Game& game, TileKind room) { return room_level_factor(game.room_level, room); }

// The job ends here: its reservations go and the creature is idle again.
void finish(Game& game, Ent& unit) {
    release_reservations(game, unit_key(unit));
    unit.job = job_none();
}

bool at_job_tile(const Ent& unit) { return tile_at(unit.x, unit.y) == unit.job.target; }

// Null when the target is no index into the map, so callers must test it before reading the tile.
const Tile* job_tile(const Game& game, const Ent& unit) {
    return unit.job.target < game.map.t.size() ? &game.map.t[unit.job.target] : nullptr;
}

// A room job that works on while the creature stands on its tile, the tile is still `room` and
// `more` holds; `work` is the step's work and the timer counts down to the job's end.
template <typename Work>
void room_work(Game& game, Ent& unit, TileKind room, bool more, float pace, const Work& work) {
    const Tile* tile = job_tile(game, unit);
    // Checked anew each step, so a room that is sold or changed, or a creature pushed off its
    // tile, ends the job before any more work is credited.
    if (tile == nullptr || !at_job_tile(unit) || tile->k != room || !more) {
        finish(game, unit);
        return;
    }
    unit.working = true;
    work();
    // The work comes before the countdown, so the last step still counts: a timer of 1 at pace
    // 0.25 gives four steps of work.
    unit.timer -= pace;
    if (unit.timer <= 0.0f) finish(game, unit);
}

void eat(Game& game, Ent& unit, float pace) {
    if (!at_job_tile(unit) || job_tile(game, unit) == nullptr) {
        finish(game, unit);
        return;
    }
    unit.working = true;
    unit.timer += pace;
    if (unit.timer < 2.0f) return;
    Tile& farm = game.map.t[unit.job.target];
    // The store is tested when the meal is due, not when the creature sits down. If less than 1 is
    // left by then, the job ends with the hunger unchanged.
    if (farm.f >= 1.0f) {
        farm.f -= 1.0f;
        unit.hunger = 0.0f;
        // A meal heals by the Temple's level, not the Farm's.
        const float heal = 0.2f * unit.max_hp * room_factor(game, TileKind::Temple);
        unit.hp = std::min(unit.hp + heal, unit.max_hp);
    }
    finish(game, unit);
}

// Energy alone decides the waking: from 0 it takes 14 units of pace, in which about 14/25 of the
// full health comes back, so a badly hurt creature can wake still wounded.
void sleep(const Game& game, Ent& unit, float pace) {
    unit.energy += pace / 14.0f;
    unit.hp = std::min(unit.hp + pace * unit.max_hp / 25.0f, unit.max_hp);
    if (unit.energy >= 1.0f) {
        unit.energy = 1.0f;
        // Woken on a march it takes the march up again from where it lay: idle for a step, it
        // would choose a meal, its wage or a room at home.
        const bool marching = on_the_attack(game, unit);
        unit.job = job_none();
        if (marching) take_up_march(game, unit);
    }
}

float study_rate(UnitKind kind) {
    if (kind == UnitKind::Mage) return 1.6f;
    if (kind == UnitKind::Owl) return 1.3f;
    return 0.5f;
}

// The post is given up when the time runs out, the creature is off the tile, or the tile is no
// longer walkable or no longer belongs to the acting master.
void guard(Game& game, Ent& unit, float pace) {
    unit.timer -= pace;
    const Tile* tile = job_tile(game, unit);
    const bool stands = tile != nullptr && at_job_tile(unit) && is_walkable_tile(*tile) && unit.timer > 0.0f &&
                        tile->o == game.cur_owner;
    if (!stands) finish(game, unit);
}

void torment(Game& game, Ent& unit, float pace) {
    const Ent* prisoner = nullptr;
    for (const Ent& e : game.ents) {
        // The target is matched against ids on each step, so the job ends as soon as the prisoner
        // dies or its `captive` state is no longer 3.
        if (e.id == unit.job.target && e.alive && e.captive == 3) {
            prisoner = &e;
            break;
        }
    }
    if (prisoner == nullptr) {
        unit.job = job_none();
        return;
    }
    unit.face = prisoner->x < unit.x ? -1.0f : 1.0f;
    unit.working = true;
    unit.xp += 2.0f * pace;
    unit.timer -= pace;
    if (unit.timer <= 0.0f) unit.job = job_none();
}

void heal_core(Game& game, Ent& unit, float pace) {
    const TileIndex here = tile_at(unit.x, unit.y);
    if (!adjacent_core(game.map.t, here, game.cur_owner) || !(game.core_hp < 2000.0f)) {
        unit.job = job_none();
        return;
    }
    unit.working = true;
    // The Core's position is its top-left tile, so 1.5 leads to its middle, where the effect is
    // shown.
    const float cx = static_cast<float>(game.map.core.x) + 1.5f;
    const float cy = static_cast<float>(game.map.core.y) + 1.5f;
    unit.face = cx < unit.x ? -1.0f : 1.0f;
    game.core_hp = std::min(game.core_hp + 8.0f * pace, 2000.0f);
    const float cycle = 1.5f * unit.anim;
    // Shows the effect once per cycle rather than on each step: if `anim` grows by `pace`, the
    // fraction is below 1.5 x pace just after it wraps. At pace 0.02 that means below 0.03.
    if (cycle - static_cast<float>(floor_i32(cycle)) < 1.5f * pace) effect_at(game, 4, heal_green, cx, cy, 0.8f);
}

void leave(Game& game, Ent& unit) {
    // Off the Portal the creature is sent on its way again; on it, it is marked as not alive and
    // its tile claims are dropped here, without passing through `kill_unit`.
    if (game.map.t[tile_at(unit.x, unit.y)].k != TileKind::Portal) {
        path_to_target(game, unit);
        return;
    }
    unit.alive = false;
    clear_tile_claims(game, unit);
    effect_at(game, 3, {255, 68, 204, 255}, unit.x, unit.y, 0.8f);
}

void register_step(Game& game, Ent& unit, float pace) {
    unit.working = true;
    unit.timer -= pace;
    if (unit.timer > 0.0f) return;
    // A bed the newcomer took while it registered is let go first, or it would keep two and
    // another creature would sleep on the floor: the search may well find the same one again.
    if (unit.bed) {
        // The claim is cleared only if it still carries this creature's key; otherwise the bed of
        // another creature would be freed.
        if (*unit.bed < game.map.t.size() && game.map.t[*unit.bed].b == unit_key(unit)) game.map.t[*unit.bed].b = 0;
        unit.bed.reset();
    }
    const TileIndex from = tile_at(unit.x, unit.y);
    std::optional<Path> path =
        rest_path_to_bed(game.map.t, from, is_flyer(unit.kind), bed_kind(unit.kind), game.cur_owner);
    // With no bed within reach the newcomer settles all the same, so it cannot be stuck
    // registering.
    if (!path) {
        unit.settled = true;
        unit.job = job_none();
        return;
    }
    // An empty path means the bed lies under the creature. The index is taken here because the
    // path is moved away below.
    const TileIndex bed = path->empty() ? from : path->back();
    // Claimed before the walk starts, so that the bed carries its owner's key on the way;
    // `make_bed_step` checks that key again on arrival.
    game.map.t[bed].b = unit_key(unit);
    note_claim(game, bed);
    unit.bed = bed;
    set_unit_path(unit, std::move(*path));
    unit.job = job_at(JobKind::MakeBed, bed);
    unit.timer = 4.0f;
}

void make_bed_step(Game& game, Ent& unit, float pace) {
    // The four units of bed making start to count once the walk is over.
    if (step_along_path(game, unit, pace)) return;
    const TileIndex bed = unit.job.target;
    if (bed >= game.map.t.size() || game.map.t[bed].b != unit_key(unit)) {
        // Someone else took the bed on the way: settled at once, no bed making.
        unit.settled = true;
        unit.job = job_none();
        return;
    }
    unit.working = true;
    unit.timer -= pace;
    if (unit.timer > 0.0f) return;
    unit.settled = true;
    unit.job = job_none();
    const MapPoint c = tile_center(bed);
    effect_at(game, 8, {255, 208, 64, 255}, c.x, c.y, 0.6f);
    queue_sound_at(game, 5, c.x, c.y);
}

bool rest_step(Game& game, Ent& unit, float pace) {
    if (step_along_path(game, unit, pace)) return true;
    const TileIndex refuge = unit.job.target;
    if (refuge >= game.map.t.size()) {
        unit.job = job_none();
        return true;
    }
    const MapPoint c = tile_center(refuge);
    const float dx = unit.x - c.x;
    const float dy = unit.y - c.y;
    // Near enough is a square around the refuge's centre, less than 1.5 tiles off on each axis, so
    // a creature can rest beside the tile as well as on it.
    if (dx < 1.5f && dx > -1.5f && dy < 1.5f && dy > -1.5f) {
        const TileKind k = game.map.t[refuge].k;
        const bool bed = k == TileKind::Lair || k == TileKind::Aerie;
        const float factor = bed ? room_factor(game, k) : 1.0f;
        // With 120 full health and a room factor of 1, a Lair or Aerie heals 10 per unit of pace
        // and any other refuge 5.
        const float divisor = bed ? 12.0f : 24.0f;
        unit.hp = std::min(unit.hp + pace * unit.max_hp * factor / divisor, unit.max_hp);
        unit.energy = std::min(unit.energy + pace * factor / 14.0f, 1.0f);
        // Rest ends at three quarters of full health, whatever the energy.
        if (unit.hp >= 0.75f * unit.max_hp) unit.job = job_none();
        return true;
    }
    std::optional<Path> path = find_path(game.map.t, is_flyer(unit.kind), tile_at(unit.x, unit.y), refuge);
    // An empty path would leave the creature where it is, still too far off, so it ends the job
    // just as a missing one does.
    if (!path || path->empty()) {
        unit.job = job_none();
        return true;
    }
    set_unit_path(unit, std::move(*path));
    return true;
}

}  // namespace

void newcomer_step(Game& game, Ent& unit, float pace) {
    switch (unit.job.kind) {
        case JobKind::Register: register_step(game, unit, pace); return;
        case JobKind::MakeBed: make_bed_step(game, unit, pace); return;
        // Whatever job the newcomer held is replaced, and the registering itself starts with the
        // next step.
        default:
            unit.job = job_of(JobKind::Register);
            unit.timer = 2.0f;
            return;
    }
}

bool wage_and_rest_step(Game& game, Ent& unit, float pace) {
    if (unit.pay_due > 0.0f) {
        unit.pay_t -= pace;
        const JobKind k = unit.job.kind;
        // The clock runs on during these three jobs but the wage waits: `pay_t` stays at or below
        // zero, and the claim is taken up once the job has changed.
        if (unit.pay_t <= 0.0f && k != JobKind::Leave && k != JobKind::Rest && k != JobKind::FetchWage) {
            // On the attack the wage comes to it: the walk home for it would scatter the army.
            if (on_the_attack(game, unit)) {
                // Paid on the spot without returning, so the creature goes on with its job in this
                // same step.
                pay_wage(game, unit, std::nullopt);
            } else {
                // The old job is about to be replaced, so its reservations are let go first.
                release_reservations(game, unit_key(unit));
                go_fetch_wage(game, unit);
                return true;
            }
        }
    }
    if (unit.job.kind == JobKind::Rest) return rest_step(game, unit, pace);
    if (unit.job.kind != JobKind::FetchWage) return false;
    if (step_along_path(game, unit, pace)) return true;
    pay_wage(game, unit, static_cast<size_t>(unit.job.target));
    unit.job = job_none();
    return true;
}

void job_arrival_step(Game& game, Ent& unit, float pace) {
    switch (unit.job.kind) {
        case JobKind::Wander:
            unit.timer -= pace;
            if (unit.timer <= 0.0f) unit.job = job_none();
            return;
        case JobKind::Sleep: sleep(game, unit, pace); return;
        case JobKind::Eat: eat(game, unit, pace); return;
        case JobKind::Train: {
            // Training adds to a bill and leaves the gold alone here, so the gold must cover the
            // bill so far plus 1: with 100 gold a bill of 99 lets it go on and one of 99.5 ends
            // it.
            const bool paid = game.gold >= game.training_bill + 1.0f;
            room_work(game, unit, TileKind::Training, paid, pace, [&] {
                game.training_bill += 1.5f * pace;
                unit.xp += 7.0f * pace * room_factor(game, TileKind::Training);
            });
            return;
        }
        case JobKind::Study:
            room_work(game, unit, TileKind::Library, true, pace, [&] {
                const float mana = unit.kind == UnitKind::Mage ? 0.6f : 0.25f;
                game.mana = std::min(game.mana + pace * mana, mana_cap(game));
                // A level 6 Mage has 1 + 0.12 x 5 = 1.6 for its level and 1.6 for its kind, so it
                // adds 2.56 research per unit of pace before the room factor.
                const float level = 1.0f + 0.12f * static_cast<float>(unit.level - 1);
                add_research(game, pace * level * study_rate(unit.kind) * room_factor(game, TileKind::Library));
                unit.xp += 3.0f * pace;
            });
            return;
        case JobKind::Forge:
            room_work(game, unit, TileKind::Forge, forge_has_work(game), pace, [&] {
                const float level = 1.0f + 0.1f * static_cast<float>(unit.level - 1);
                const float skill = unit.kind == UnitKind::Cogling ? 2.5f : 1.0f;
                // A level 6 Cogling adds 1.5 x 2.5 = 3.75 per unit of pace before the room factor,
                // against 1.5 for another kind of that level.
                game.forge_work += pace * level * skill * room_factor(game, TileKind::Forge);
                unit.xp += 2.5f * pace;
            });
            return;
        case JobKind::Pray:
            room_work(game, unit, TileKind::Temple, true, pace, [&] {
                const float mana = unit.kind == UnitKind::Priestess ? 1.6f : 0.9f;
                game.mana = std::min(game.mana + pace * mana, mana_cap(game));
                unit.happy = std::min(unit.happy + 0.01f * pace, 1.0f);
                unit.xp += pace;
            });
            return;
        case JobKind::Guard: guard(game, unit, pace); return;
        case JobKind::Torment: torment(game, unit, pace); return;
        case JobKind::HealCore: heal_core(game, unit, pace); return;
        case JobKind::Leave: leave(game, unit); return;
        case JobKind::Spar:
            // `room_activity` does the sparring and reports whether it goes on; on false the
            // reservations are released with the job.
            if (!room_activity(game, unit, unit.job.target, pace)) finish(game, unit);
            return;
        // Other kinds of job are left as they are, with no work done and no change to the job.
        default: return;
    }
}

}  // namespace bm
