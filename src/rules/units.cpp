// units: the per-unit step of every unit, once a simulation step.
#include "rules/units.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/ground_side.h"
#include "model/master_swap.h"
#include "model/names.h"
#include "model/room_counts.h"
#include "model/thread_state.h"
#include "model/unit_kinds.h"
#include "model/work_ledger.h"
#include "rules/claim_threats.h"
#include "rules/combat.h"
#include "rules/cores.h"
#include "rules/creature_traits.h"
#include "rules/creatures.h"
#include "rules/danger_map.h"
#include "rules/deaths.h"
#include "rules/failed_searches.h"
#include "rules/heroes.h"
#include "rules/movement.h"
#include "rules/tower_attacks.h"
#include "rules/towers.h"
#include "rules/wood_graves.h"
#include "rules/workers.h"
#include "rules/unit_index.h"
#include "world/masters.h"
#include "world/paths.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace bm {

namespace {

// One step takes 0.02 off a timer, so a timer set to 1.0 lasts 50 turns. unit_pace gives the same
// figure for a unit with neither boost nor haste; timers counted by pace run faster for a
// quickened unit, those counted by tick_seconds do not.
constexpr float tick_seconds = 0.02f;
constexpr Rgba level_gold{255, 221, 68, 255};
constexpr Rgba death_grey{112, 80, 80, 255};

// What stands in a unit's slot while the unit is out of the list for its turn: made once and
// copied in, rather than made anew for every unit's turn.
const Ent& placeholder() {
    static const Ent e = [] {
        Ent p;
        // Not alive, so the searches that skip units not alive pass over the slot. The sweep for
        // the dead at the end of update_units would drop such an entry, but by then the real unit
        // is back in its place.
        p.alive = false;
        p.hp = 0.0f;
        p.max_hp = 1.0f;
        p.level = 1;
        return p;
    }();
    return e;
}

// Stops at exactly 0, so such a timer can be tested with `> 0`. The timers lowered by plain
// subtraction in unit_turn go below 0 and are tested with `<= 0` where they are read here.
float count_down(float v) { return std::max(v - tick_seconds, 0.0f); }

bool in_list(const std::vector<SideIndex>& list, SideIndex side) {
    return std::find(list.begin(), list.end(), side) != list.end();
}

// ---- plague and haste ----------------------------------------------------------------------

void spread_plague(Game& game, MapPoint p0) {
    for (Ent& e : game.ents) {
        // A unit already sick is skipped, so standing in a crowd of the sick does not restart its
        // 10 seconds.
        if (!e.alive || e.held || e.captive != 0 || e.chained || e.plague > 0.0f) continue;
        // The player's own creatures and the Monks never catch it.
        if (!e.hero && e.side == player_side) continue;
        if (e.hero && e.kind == UnitKind::Monk) continue;
        // The limit is a squared distance: 1.5 means about 1.22 tiles from where the sick unit
        // began its turn.
        if (dist_sq(e.x, e.y, p0.x, p0.y) < 1.5f) e.plague = 10.0f;
    }
}

// A full infection of 10 seconds is 500 turns at 0.08 hp, about 40 hp in all, and tries to spread
// about once in 50 turns. Nothing dies here: the unit finishes its turn even at 0 hp or less, and
// update_units deals with it after the last turn.
void run_plague(Game& game, Ent& unit, MapPoint p0) {
    unit.plague -= tick_seconds;
    unit.hp -= 0.08f;
    // The spread is a rule of the match, so it draws from the match's generator; only the puff
    // below is a visual.
    if (rng_real(game.rng) < 0.02f) spread_plague(game, p0);
    // The second draw picks the sideways drift: r from 0 to 1 becomes a vx from -0.2 to 0.2.
    if (rng_real(game.fx_rng) < 0.08f) {
        const float r = rng_real(game.fx_rng);
        Particle p;
        p.x = p0.x;
        p.y = p0.y;
        p.z = 0.6f;
        p.vx = 0.4f * r - 0.2f;
        p.vz = 0.2f;
        p.life = 0.8f;
        p.colour = {150, 220, 70, 255};
        p.size = 0.035f;
        p.kind = 0;
        game.particles.push_back(p);
    }
}

// Draws only from `fx_rng`, so showing or not showing a trail leaves the match's own random
// sequence as it was.
void haste_trail(Game& game, MapPoint p0) {
    if (rng_real(game.fx_rng) >= 0.12f) return;
    Particle p;
    p.x = p0.x;
    p.y = p0.y;
    p.z = 0.15f;
    p.vz = 0.2f;
    p.life = 0.5f;
    p.colour = {255, 230, 90, 255};
    p.size = 0.03f;
    p.kind = 4;
    game.particles.push_back(p);
}

// ---- chained creatures and prisoners --------------------------------------------------------

void chained_rule(Game& game, Ent& unit) {
    // Looks at the 3 x 3 tiles around the creature and frees it once one of them belongs to the
    // acting master. Until then a chained creature does nothing else in its turn, since
    // choose_state returns after this rule.
    const MapSize size = map_size();
    const TilePoint c = tile_xy(tile_at(unit.x, unit.y));
    bool freed = false;
    for (int32_t dy = -1; dy <= 1 && !freed; ++dy) {
        for (int32_t dx = -1; dx <= 1 && !freed; ++dx) {
            // Signed and wider than a coordinate, so a neighbour left of or above the map comes
            // out as -1 and is rejected before the conversion to an unsigned index.
            const int64_t x = static_cast<int64_t>(c.x) + dx;
            const int64_t y = static_cast<int64_t>(c.y) + dy;
            if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= size.w || static_cast<uint64_t>(y) >= size.h) continue;
            const size_t t = static_cast<size_t>(y) * size.w + static_cast<size_t>(x);
            freed = t < game.map.t.size() && game.map.t[t].o == game.cur_owner;
        }
    }
    if (!freed) return;
    // The turn ends with the new state set. With `chained` cleared, choose_state sends the
    // creature on to the later rules from its next turn, with the Register job already in hand.
    unit.settled = false;
    unit.chained = false;
    unit.job.kind = JobKind::Register;
    unit.timer = 1.0f;
    unit.happy = 1.0f;
    game.freed += 1;
    effect_at(game, 7, level_gold, unit.x, unit.y, 1.2f);
    queue_sound_at(game, 33, unit.x, unit.y);
    post_message(game, "msg.creature_freed", {kind_ref(unit.kind)});
}

// The side that holds a prisoner: the owner of the cell it lies in. Prisoners take their turns
// under whichever master had the turn before, so their news goes to their holder by name.
SideIndex holder_of(const Game& game, const Ent& prisoner) {
    return ground_side(game, tile_at(prisoner.x, prisoner.y));
}

// Clears `alive` directly, so the kill pass in update_units, which wants a unit still alive,
// passes over it and kill_unit is not called from there; the removal pass then drops it. That is
// why the tile claims are given up here, and why callers add their own message and grave.
void prisoner_dies(Game& game, Ent& unit) {
    unit.alive = false;
    clear_tile_claims(game, unit);
    effect_at(game, 3, death_grey, unit.x, unit.y, 0.7f);
}

// True only for a Jailer that has no path left to walk and whose Torment job names this prisoner.
// The reach is a square, not a circle: 1.5 tiles off along both axes counts, though that is about
// 2.1 tiles away.
bool jailer_at_work(const Game& game, const Ent& prisoner) {
    for (const Ent& e : game.ents) {
        if (!e.alive || e.kind != UnitKind::Jailer || !e.path.empty()) continue;
        if (!(e.job == job_on(JobKind::Torment, prisoner.id))) continue;
        const float dx = e.x - prisoner.x;
        const float dy = e.y - prisoner.y;
        if (dx < 1.6f && dx > -1.6f && dy < 1.6f && dy > -1.6f) return true;
    }
    return false;
}

// `side` is left alone: clearing `hero` and `captive` is what stops choose_state from treating the
// unit as a prisoner. The old job, path, bed, home and claims go with it, so nothing from its
// former role steers the next turn.
void defect(Game& game, Ent& unit) {
    unit.hero = false;
    unit.captive = 0;
    unit.carrier = 0;
    unit.guard = false;
    unit.home.reset();
    unit.hp = 0.5f * unit.max_hp;
    unit.happy = 0.6f;
    unit.hunger = 0.5f;
    unit.energy = 0.4f;
    unit.job = job_none();
    unit.path.clear();
    unit.bed.reset();
    clear_tile_claims(game, unit);
    effect_at(game, 7, {224, 64, 64, 255}, unit.x, unit.y, 1.0f);
    queue_sound_at(game, 33, unit.x, unit.y);
    // It stays the side it was sent against, and that side has won it.
    post_message_for_side(game, unit.side, "msg.defected", {kind_ref(unit.kind)});
}

// Torture takes a hundredth of max hp per second of pace, so a prisoner at full health lasts about
// 100 seconds, or some 20 rolls. At 0.0252 a roll that is roughly a 40% chance to defect before
// death; at 0.063, with a jailer, about 73%.
void torture_rule(Game& game, Ent& unit, float pace) {
    unit.working = true;
    unit.hp -= unit.max_hp / 100.0f * pace;
    unit.torture_t += pace;
    if (unit.torture_t >= 5.0f) {
        // Takes off 5 rather than setting 0, so the fraction past the mark counts towards the next
        // roll.
        unit.torture_t -= 5.0f;
        const bool paladin = unit.kind == UnitKind::Paladin;
        float chance = paladin ? 0.0143f : 0.0252f;
        if (jailer_at_work(game, unit)) {
            // A jailer makes both chances 2.5 times as large: 0.0143 becomes 0.03575 and 0.0252
            // becomes 0.063.
            chance = paladin ? 0.03575f : 0.063f;
            effect_at(game, 2, {255, 64, 48, 255}, unit.x, unit.y, 0.3f);
        }
        // The roll comes before the death test below, so a prisoner that defects on the very turn
        // its hp runs out lives on with half its max hp.
        if (rng_real(game.rng) < chance) {
            defect(game, unit);
            return;
        }
    }
    if (unit.hp > 0.0f) return;
    prisoner_dies(game, unit);
    queue_sound_at(game, 10, unit.x, unit.y);
    post_message_for_side(game, holder_of(game, unit), "msg.prisoner_died", {kind_ref(unit.kind)});
    dig_grave(game, unit.x, unit.y);
}

void prisoner_rules(Game& game, Ent& unit, float pace) {
    unit.moving = false;
    // State 1 waits where it lies: more than 60 seconds of pace in `torture_t` ends it, with no
    // message and no grave. torture_rule counts in the same field.
    if (unit.captive == 1) {
        unit.torture_t += pace;
        if (unit.torture_t > 60.0f) prisoner_dies(game, unit);
        return;
    }
    if (unit.captive == 2) {
        if (const Ent* carrier = free_unit(game, unit.carrier)) {
            unit.x = carrier->x;
            unit.y = carrier->y;
            // The unit is out of the list during its turn, so this call cannot refile it by slot.
            // It still reports the change to the work ledger, and update_units refiles the slot
            // once the unit is back in it.
            note_unit_moved(game, unit);
            return;
        }
        // With no carrier found, the prisoner drops back to state 1 at the place it was last
        // carried to.
        unit.captive = 1;
        unit.carrier = 0;
        return;
    }
    // In the remaining captive states the tile underneath decides: a Prison starves, a Torture
    // tile hurts and may convert, and other ground sets the prisoner free.
    const TileKind under = game.map.t[tile_at(unit.x, unit.y)].k;
    if (under == TileKind::Prison) {
        // A prisoner at full health starves in about 180 seconds of pace, against about 100 under
        // torture.
        unit.hp -= unit.max_hp / 180.0f * pace;
        if (unit.hp > 0.0f) return;
        prisoner_dies(game, unit);
        post_message_for_side(game, holder_of(game, unit), "msg.prisoner_starved", {kind_ref(unit.kind)});
        dig_grave(game, unit.x, unit.y);
        return;
    }
    if (under == TileKind::Torture) {
        torture_rule(game, unit, pace);
        return;
    }
    // Off both rooms the prisoner is loose again. It remains a hero with 30% of its max hp, and
    // its next turn no longer comes to this rule.
    unit.captive = 0;
    unit.hp = 0.3f * unit.max_hp;
    clear_tile_claims(game, unit);
}

// ---- strolls --------------------------------------------------------------------------------

// A path to the goal point's tile when it lies on the map and can be walked.
void stroll_to(Game& game, Ent& unit, float gx, float gy) {
    const MapSize size = map_size();
    const int32_t x = to_i32(gx);
    const int32_t y = to_i32(gy);
    // Tested before the goal index is built, since a negative coordinate would turn into a huge
    // unsigned tile number.
    if (!walkable_at(game.map.t, x, y)) return;
    const TileIndex goal = static_cast<TileIndex>(y) * size.w + static_cast<TileIndex>(x);
    std::optional<Path> path = find_path(game.map.t, is_flyer(unit.kind), tile_at(unit.x, unit.y), goal);
    // When no path is found the unit's path stays as it was. Callers set `repath` before calling,
    // so a failed search is not repeated on the next turn.
    if (path) set_unit_path(unit, std::move(*path));
}

// ---- wild beasts and cave dwarves -----------------------------------------------------------

void neutral_rule(Game& game, Ent& unit, float pace) {
    // A beast with no home is its own anchor, so its distance to the anchor is 0 and only the
    // foe's distance can end a chase.
    const MapPoint anchor = unit.home ? *unit.home : MapPoint{unit.x, unit.y};
    if (unit.think <= 0.0f) {
        unit.think = 0.4f;
        if (unit.job.kind != JobKind::Attack) {
            const Ent* best = nullptr;
            // Sight is 6.5 tiles, squared. Only the nearest unit found is then measured against
            // the anchor; if that one is too far from home, a farther one is not tried.
            float best_d2 = 42.25f;
            for (const Ent& e : game.ents) {
                if (!e.alive || e.held || effective_side(e) == neutral_side || e.captive != 0 || e.chained ||
                    e.invis > 0.0f)
                    continue;
                const float d2 = dist_sq(unit.x, unit.y, e.x, e.y);
                if (d2 < best_d2) {
                    best_d2 = d2;
                    best = &e;
                }
            }
            if (best != nullptr && dist_sq(best->x, best->y, anchor.x, anchor.y) < 49.0f) {
                unit.job = job_on(JobKind::Attack, best->id);
                unit.path.clear();
                unit.repath = 0.0f;
            }
        }
    }
    bool stroll_due = false;
    if (unit.job.kind == JobKind::Attack) {
        const uint32_t id = static_cast<uint32_t>(unit.job.target);
        const Ent* foe = free_unit(game, id);
        // A chase starts only for a foe within 7 tiles of the anchor but goes on while both foe
        // and beast are within 8. A foe at 7.5 tiles is thus not picked, yet one already hunted
        // there is not dropped, which stops a beast from wavering at the edge.
        const bool near = foe != nullptr && dist_sq(foe->x, foe->y, anchor.x, anchor.y) < 64.0f &&
                          dist_sq(unit.x, unit.y, anchor.x, anchor.y) < 64.0f;
        if (near && attack_unit(game, unit, id, pace)) return;
        unit.job = job_none();
        unit.path.clear();
        unit.repath = 0.0f;
        stroll_due = true;
    }
    // Reached only on turns without an attack under way: heals 1% of max hp per second of pace,
    // capped at the maximum.
    unit.hp = std::min(unit.hp + unit.max_hp * 0.01f * pace, unit.max_hp);
    if (unit.path.empty() && (unit.repath <= 0.0f || stroll_due)) {
        unit.repath = 3.0f + 4.0f * rng_real(game.rng);
        float gx = anchor.x;
        float gy = anchor.y;
        // Within 3 tiles of the anchor the goal is shifted by up to 2 tiles along each axis;
        // farther out the beast heads straight back to it.
        if (dist_sq(unit.x, unit.y, anchor.x, anchor.y) < 9.0f) {
            gx += 4.0f * rng_real(game.rng) - 2.0f;
            gy += 4.0f * rng_real(game.rng) - 2.0f;
        }
        stroll_to(game, unit, gx, gy);
    }
    step_along_path(game, unit, pace);
}

// ---- units of a side without a master -------------------------------------------------------

std::optional<TileIndex> rally_point(const Game& game, const Ent& unit) {
    // Units whose id divides by 3 stay behind, as do those at 40% of max hp or less: with ids 4, 5
    // and 6, healthy, only 4 and 5 can rally.
    if (unit.id % 3 == 0 || !(unit.hp > 0.4f * unit.max_hp)) return std::nullopt;
    if (!game.all_allied || !in_list(game.participants, unit.side)) return std::nullopt;
    for (SideIndex s : master_side_list(game)) {
        if (in_list(game.out_sides, s)) continue;
        // The acting master's flag is in Game itself and the others' are in `masters`, so both
        // places have to be asked. Only the first side not yet out is considered.
        if (s == game.cur_side) return game.flag;
        for (const MasterState& m : game.masters) {
            if (m.side == s) return m.flag;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// During a mission the mission's own setting decides and `gate_on` is not read.
bool gate_in_play(const Game& game) { return game.mission ? game.mission->heart : game.gate_on; }

void masterless_rule(Game& game, Ent& unit, float pace) {
    const SideIndex own = effective_side(unit);
    if (unit.think <= 0.0f) {
        unit.think = 0.5f;
        if (unit.job.kind != JobKind::Attack) {
            // A unit already bound for a target side notices foes within 6 tiles, others within 8,
            // so marchers are less easily drawn aside.
            const Ent* best = nearest_hostile(game, own, unit.x, unit.y, unit.target ? 36.0f : 64.0f);
            if (best != nullptr) {
                unit.job = job_on(JobKind::Attack, best->id);
                unit.path.clear();
                unit.repath = 0.0f;
            }
        }
    }
    const std::optional<TileIndex> rally = rally_point(game, unit);
    if (unit.job.kind == JobKind::Attack) {
        const MapPoint anchor = unit.home ? *unit.home : MapPoint{unit.x, unit.y};
        // The limit of 15 tiles from home holds only for units with neither a rally point nor a
        // target side. Without a home the anchor is the unit itself and the limit is never
        // reached.
        const bool too_far = !rally && !unit.target && dist_sq(unit.x, unit.y, anchor.x, anchor.y) > 225.0f;
        if (!too_far && attack_unit(game, unit, static_cast<uint32_t>(unit.job.target), pace)) return;
        unit.job = job_none();
        unit.path.clear();
    }
    if (!rally) {
        // Marching on a core comes before strolling; the stroll around home below is used only
        // when march_on_core did not take the turn.
        if (march_on_core(game, unit, pace)) return;
        const MapPoint anchor = unit.home ? *unit.home : MapPoint{unit.x, unit.y};
        if (unit.path.empty() && unit.repath <= 0.0f) {
            unit.repath = 3.0f + 3.0f * rng_real(game.rng);
            float gx = anchor.x;
            float gy = anchor.y;
            if (dist_sq(unit.x, unit.y, anchor.x, anchor.y) <= 36.0f) {
                gx += 8.0f * rng_real(game.rng) - 4.0f;
                gy += 8.0f * rng_real(game.rng) - 4.0f;
            }
            stroll_to(game, unit, gx, gy);
        }
        step_along_path(game, unit, pace);
        return;
    }
    const MapPoint f = tile_center(*rally);
    const float gate_x = static_cast<float>(game.map.gate.x) + 1.5f;
    const float gate_y = static_cast<float>(game.map.gate.y) + 1.5f;
    // With the flag within 8 tiles of the gate point and the gate still standing, the unit takes
    // the hero side as its target. It is set before march_on_core so that the call below already
    // sees it.
    if (!unit.target && gate_in_play(game) && game.gate_hp > 0.0f && dist_sq(f.x, f.y, gate_x, gate_y) < 64.0f) {
        unit.target = hero_side;
    }
    if (march_on_core(game, unit, pace)) return;
    // Only units more than 2.5 tiles from the flag look for a path, at most once in 1.5 seconds of
    // pace, so those already gathered do not keep searching.
    if (dist_sq(unit.x, unit.y, f.x, f.y) > 6.25f && unit.path.empty() && unit.repath <= 0.0f) {
        unit.repath = 1.5f;
        std::optional<Path> path = find_path(game.map.t, is_flyer(unit.kind), tile_at(unit.x, unit.y), *rally);
        if (path) set_unit_path(unit, std::move(*path));
    }
    step_along_path(game, unit, pace);
}

// ---- the title demo's fighters ----------------------------------------------------------------

bool siege_minded(UnitKind k) {
    return k == UnitKind::Ogre || k == UnitKind::Dwarf || k == UnitKind::Paladin || k == UnitKind::Gargoyle;
}

// Most kinds look for a foe within 7 tiles first and a tower within 8 second. Siege-minded kinds
// begin with towers and turn to nearest_enemy only when none is near. The chosen job is then
// carried out in the same turn.
void demo_rule(Game& game, Ent& unit, float pace) {
    const SideIndex own = effective_side(unit);
    if (unit.think <= 0.0f) {
        unit.think = 0.5f;
        if (unit.job.kind != JobKind::Attack && unit.job.kind != JobKind::AttackTower) {
            if (!siege_minded(unit.kind)) {
                const Ent* best = nearest_hostile(game, own, unit.x, unit.y, 49.0f);
                if (best != nullptr) unit.job = job_on(JobKind::Attack, best->id);
            }
            if (unit.job.kind == JobKind::None) {
                float best_d2 = 64.0f;
                const Tower* best = nullptr;
                for (const Tower& t : game.towers) {
                    if (t.hero == unit.hero) continue;
                    const MapPoint c = tile_center(t.tile);
                    const float d2 = dist_sq(unit.x, unit.y, c.x, c.y);
                    if (d2 < best_d2) {
                        best_d2 = d2;
                        best = &t;
                    }
                }
                if (best != nullptr) unit.job = job_on(JobKind::AttackTower, best->id);
            }
            if (unit.job.kind == JobKind::None && siege_minded(unit.kind)) {
                if (std::optional<uint32_t> foe = nearest_enemy(game, unit)) unit.job = job_on(JobKind::Attack, *foe);
            }
            if (unit.job.kind != JobKind::None) {
                unit.path.clear();
                unit.repath = 0.0f;
            }
        }
    }
    if (unit.job.kind == JobKind::AttackTower || unit.job.kind == JobKind::Attack) {
        const uint32_t id = static_cast<uint32_t>(unit.job.target);
        const bool going = unit.job.kind == JobKind::AttackTower ? attack_tower(game, unit, id, pace)
                                                                 : attack_unit(game, unit, id, pace);
        if (going) return;
        unit.job = job_none();
    }
    if (unit.path.empty() && unit.repath <= 0.0f) {
        unit.repath = 2.0f;
        // One draw gives both coordinates: its size gives the column and the fraction of 97r the
        // row. For r = 0.5 a hero gets x = 4 + 12 = 16, and since 97r = 48.5, y = 6 + 17 = 23. The
        // demo's own generator is used, not the match's.
        const float r = rng_real(game.demo->rng);
        const int32_t x = to_i32(8.0f * r) + (unit.hero ? 12 : 52);
        const float scaled = 97.0f * r;
        const int32_t y = to_i32((scaled - static_cast<float>(to_i32(scaled))) * 12.0f) + 17;
        if (walkable_at(game.map.t, x, y)) {
            const TileIndex goal = static_cast<TileIndex>(y) * map_size().w + static_cast<TileIndex>(x);
            const TileIndex from = tile_at(unit.x, unit.y);
            std::optional<Path> path = is_flyer(unit.kind) ? find_path_flying(game.map.t, from, goal)
                                                           : find_path_walking(game.map.t, from, goal);
            if (path) set_unit_path(unit, std::move(*path));
        }
    }
    step_along_path(game, unit, pace);
}

// ---- behaviour by kind -------------------------------------------------------------------------

void trader_rule(Ent& unit) {
    // The needs are set afresh each time, so a trader does not tire or grow hungry. One standing
    // without a path is put back on its home once it is more than 0.3 tiles off, counted along
    // both axes together.
    unit.hunger = 0.0f;
    unit.energy = 1.0f;
    unit.happy = 1.0f;
    if (!unit.home || !unit.path.empty()) return;
    const float off = std::abs(unit.x - unit.home->x) + std::abs(unit.y - unit.home->y);
    if (off > 0.3f) {
        unit.x = unit.home->x;
        unit.y = unit.home->y;
    }
}

// The order settles overlaps: a Trader is handled as one whatever its side, and a neutral hero
// goes to hero_step, not to the beasts' rule.
void behave(Game& game, Ent& unit, float pace) {
    if (unit.kind == UnitKind::Trader) {
        trader_rule(unit);
    } else if (unit.side == neutral_side && !unit.hero) {
        neutral_rule(game, unit, pace);
    } else if (unit.hero) {
        hero_step(game, unit, pace);
    } else if (unit.kind == UnitKind::Worker) {
        worker_step(game, unit, pace);
    } else {
        creature_step(game, unit, pace);
    }
}

bool side_has_master(const Game& game, SideIndex side) {
    // The acting master is asked for separately, because waiting_master covers only those not
    // acting now.
    return side == game.cur_side || waiting_master(game, side) != nullptr;
}

bool masterless_side(const Game& game, const Ent& unit) {
    // A living rival's side counts for heroes and creatures alike; without one, only creatures of
    // sides 2 to 4 do.
    for (const Rival& r : game.rivals) {
        if (r.alive && r.side == unit.side) return true;
    }
    return !unit.hero && unit.side >= 2 && unit.side <= 4;
}

// Exactly one rule runs per turn, and the order matters: captivity is tested before the masterless
// case, or a prisoner from a side without a master would be marched about like a free unit.
void choose_state(Game& game, Ent& unit, float pace) {
    if (unit.chained) {
        chained_rule(game, unit);
        return;
    }
    if (game.demo) {
        if (unit.captive != 0) {
            // The demo keeps no prisoners: a captive is marked dead here and leaves the list when
            // the step ends, without going through kill_unit.
            unit.alive = false;
            return;
        }
        demo_rule(game, unit, pace);
        return;
    }
    if (unit.hero && unit.captive != 0) {
        prisoner_rules(game, unit, pace);
        return;
    }
    if (!side_has_master(game, unit.side) && masterless_side(game, unit)) {
        masterless_rule(game, unit, pace);
        return;
    }
    behave(game, unit, pace);
}

// ---- facing -------------------------------------------------------------------------------------

std::optional<MapPoint> work_target(const Game& game, const Ent& unit) {
    switch (unit.job.kind) {
        case JobKind::Dig:
        case JobKind::Reinforce:
        case JobKind::TearBridge:
        case JobKind::Help:
        case JobKind::MendBridge:
        case JobKind::RaiseWall: return tile_center(unit.job.target);
        case JobKind::Attack:
        case JobKind::Carry:
        case JobKind::Torment:
        case JobKind::Brawl:
            // The acting unit is out of its slot, so it cannot be found as its own target. A
            // target that is dead or held gives no point, and the unit keeps the direction it had.
            for (const Ent& e : game.ents) {
                if (e.id == unit.job.target && e.alive && !e.held) return MapPoint{e.x, e.y};
            }
            return std::nullopt;
        case JobKind::Repair:
        case JobKind::AttackTower:
            for (const Tower& t : game.towers) {
                if (t.id == unit.job.target) return tile_center(t.tile);
            }
            return std::nullopt;
        case JobKind::None:
        case JobKind::Claim:
        case JobKind::Deliver:
        case JobKind::Wander:
        case JobKind::Sleep:
        case JobKind::Eat:
        case JobKind::Train:
        case JobKind::Study:
        case JobKind::AttackCore:
        case JobKind::Leave:
        case JobKind::Rally:
        case JobKind::Pray:
        case JobKind::HealCore:
        case JobKind::Rest:
        case JobKind::Register:
        case JobKind::MakeBed:
        case JobKind::FetchWage:
        case JobKind::Forge:
        case JobKind::Install:
        case JobKind::Guard:
        case JobKind::Spar:
        case JobKind::March: return std::nullopt;
    }
    return std::nullopt;
}

void turn_to_face(const Game& game, Ent& unit, MapPoint p0) {
    const float dx = unit.x - p0.x;
    const float dy = unit.y - p0.y;
    // A step longer than 0.0001 tiles sets the direction of travel. Only a unit that stood still
    // and is working turns to its job, and only when that is more than 0.1 tiles away, since a
    // nearer point gives no steady angle.
    if (dx * dx + dy * dy > 1e-8f) {
        unit.dir = facing_angle(dx, dy);
        return;
    }
    if (!unit.working) return;
    const std::optional<MapPoint> aim = work_target(game, unit);
    if (!aim || !(dist_sq(aim->x, aim->y, unit.x, unit.y) > 0.01f)) return;
    unit.dir = facing_angle(aim->x - unit.x, aim->y - unit.y);
}

// ---- one unit's turn --------------------------------------------------------------------------

void unit_turn(Game& game, Ent& unit) {
    const MapPoint p0{unit.x, unit.y};
    unit.anim += tick_seconds;
    unit.flash = count_down(unit.flash);
    unit.slow = count_down(unit.slow);
    unit.boost = count_down(unit.boost);
    unit.skill_cd -= tick_seconds;
    // A stun freezes what comes after it: haste, shield, invisibility and plague do not run down,
    // and neither do the pace timers. Flash, slow, boost and `skill_cd` above have already been
    // counted for this turn.
    if (unit.stun > 0.0f) {
        unit.stun -= tick_seconds;
        unit.moving = false;
        turn_to_face(game, unit, p0);
        return;
    }
    unit.ab_cd = count_down(unit.ab_cd);
    unit.haste = count_down(unit.haste);
    unit.shield = count_down(unit.shield);
    unit.invis = count_down(unit.invis);
    if (unit.plague > 0.0f) run_plague(game, unit, p0);
    // `moving` still holds last turn's answer here; it is cleared a few lines down, before the
    // rules set it anew.
    if (unit.haste > 0.0f && unit.moving) haste_trail(game, p0);
    // Taken after boost and haste were counted down, so the turn on which one of them reaches 0
    // already runs at the lower pace.
    const float pace = unit_pace(unit);
    unit.cd -= pace;
    unit.think -= pace;
    unit.repath -= pace;
    unit.moving = false;
    unit.working = false;
    level_up(game, unit);
    choose_state(game, unit, pace);
    turn_to_face(game, unit, p0);
}

}  // namespace

// Boost alone gives 0.03, haste alone 0.032 and both together 0.048, which is 2.4 times the plain
// 0.02.
float unit_pace(const Ent& unit) {
    float pace = unit.boost > 0.0f ? 0.03f : tick_seconds;
    if (unit.haste > 0.0f) pace *= 1.6f;
    return pace;
}

void level_up(Game& game, Ent& unit) {
    // One call may give several levels. From level 1 with 350 xp, 100 and then 200 are spent,
    // leaving a level 3 unit with 50 xp. At level 10 the loop stops and xp is no longer spent.
    while (unit.level < 10 && unit.xp >= 100.0f * static_cast<float>(unit.level)) {
        unit.xp -= 100.0f * static_cast<float>(unit.level);
        unit.level += 1;
        const float grown = 1.0f + 0.15f * static_cast<float>(unit.level - 1);
        const float new_max = unit_kind_info(unit.kind).hp * grown * gear_factor(unit.gear);
        // Hp rises by as much as the maximum does, so the missing amount stays the same: 40 of 100
        // becomes 55 of 115. The maximum is worked out from the kind's base hp, level and gear,
        // not from the old maximum, so rounding does not build up.
        unit.hp += new_max - unit.max_hp;
        unit.max_hp = new_max;
        effect_at(game, 7, level_gold, unit.x, unit.y, 0.8f);
        // Moves on to the next level instead of returning, so a hero with xp for several levels
        // still gets them, only without sound or message.
        if (unit.hero) continue;
        queue_sound_at(game, 20, unit.x, unit.y);
        if (unit.level >= 3) post_message(game, "msg.level_up", {unit_ref(unit), std::to_string(unit.level)});
    }
}

namespace {

// The dead from slot `first` on leave the list, their path buffers kept for others, in one pass
// through it; no slot before `first` holds a dead unit.
void remove_dead_units(std::vector<Ent>& units, size_t first) {
    size_t kept = first;
    for (size_t i = first; i < units.size(); ++i) {
        fetch_ahead<offsetof(Ent, alive)>(units, i + 16);
        Ent& e = units[i];
        if (!e.alive) {
            recycle_path(std::move(e.path));
            continue;
        }
        // The survivors keep their order, which lookups that promise the first unit in list order
        // rely on. The test avoids moving a unit onto itself, which could lose its path.
        if (kept != i) units[kept] = std::move(e);
        ++kept;
    }
    units.erase(units.begin() + static_cast<std::ptrdiff_t>(kept), units.end());
}

}  // namespace

void update_units(Game& game, bool mark_danger) {
    // Fixed before the turns: units added during them wait for the next step, while the unit index
    // still finds them by looking past its filed slots.
    const size_t n = game.ents.size();
    // The index, the ledger and the danger map are filed in one pass through the list, from the
    // last slot down as the index wants: a large list is read once before the turns, not three
    // times.
    begin_unit_index(game);
    begin_work_ledger(game);
    if (mark_danger) begin_danger(game);
    begin_claim_threats(game);
    for (size_t s = n; s-- > 0;) {
        if (s >= 16) fetch_ahead<offsetof(Ent, x), offsetof(Ent, alive), offsetof(Ent, side)>(game.ents, s - 16);
        file_in_unit_index(game, s);
        file_in_work_ledger(game, s);
        if (mark_danger) see_danger_unit(game, game.ents[s]);
        see_claim_threat_unit(game.ents[s]);
    }
    end_unit_index(game);
    end_work_ledger(game);
    if (mark_danger) end_danger(game);
    open_failed_searches(game);
    open_shared_ways(game);
    open_room_tile_lists(game);
    for (size_t i = 0; i < n; ++i) {
        // A unit's record and its path, which lies apart from the list, are fetched a few turns
        // ahead, so that a crowd of short turns does not wait on memory for each unit in turn.
        if (i + 4 < n) __builtin_prefetch(&game.ents[i + 4]);
        if (i + 2 < n && !game.ents[i + 2].path.empty()) __builtin_prefetch(game.ents[i + 2].path.data());
        const Ent& peek = game.ents[i];
        if (!peek.alive || peek.held) continue;
        // The unit acts under its own side, so every economy field it touches is its side's.
        if (!peek.hero && peek.side != game.cur_side && waiting_master(game, peek.side) != nullptr) {
            switch_master(game, peek.side);
        }
        // Out of its slot for its turn, so that its own searches never meet it.
        take_out_for_turn(game, i);
        // Held in a local, so the reference passed to the turn stays valid even if the list grows
        // and moves in memory. The slot is then addressed by `i` again, not through an older
        // reference.
        Ent unit = std::move(game.ents[i]);
        game.ents[i] = placeholder();
        unit_turn(game, unit);
        game.ents[i] = std::move(unit);
        // Must follow the move back, because the new block is worked out from the position stored
        // in the slot.
        note_slot_moved(game, i);
        put_back_after_turn(game, i);
    }
    close_unit_index();
    // The unit index and the ledger close before the dead are removed: removal shifts units to
    // other slots, and the index answers by slot number.
    close_work_ledger();
    close_failed_searches();
    close_shared_ways();
    close_claim_threats();
    close_room_tile_lists();
    // The first slot that dies now or is dead already, looked for from the last slot down: the
    // turns have just passed there, so on a large list those records are still at hand. Only
    // what reading finds is kept; the kills below still go in slot order.
    size_t first = game.ents.size();
    for (size_t i = game.ents.size(); i-- > 0;) {
        if (i >= 16) fetch_ahead<offsetof(Ent, hp), offsetof(Ent, alive)>(game.ents, i - 16);
        const Ent& e = game.ents[i];
        // Going downwards, the last match is the lowest slot. A held unit with no hp left is
        // passed over and stays in the list. If nothing matches, `first` remains the list's size
        // and the two passes below do nothing.
        if (!e.alive || (e.hp <= 0.0f && !e.held)) first = i;
    }
    // A kill may touch any unit, so after one the whole list is looked through for the dead.
    bool killed = false;
    for (size_t i = first; i < game.ents.size(); ++i) {
        const Ent& e = game.ents[i];
        // Units already marked dead during their turn are not killed a second time; the removal
        // below takes them out.
        if (e.hp <= 0.0f && e.alive && !e.held) {
            kill_unit(game, i);
            killed = true;
        }
    }
    remove_dead_units(game.ents, killed ? 0 : first);
}

}  // namespace bm
