// heroes: the heroes' behaviour, and guards and patrols called to arms.
#include "rules/heroes.h"

#include "model/work_ledger.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/master_swap.h"
#include "model/thread_state.h"
#include "model/unit_kinds.h"
#include "rules/bridges.h"
#include "rules/combat.h"
#include "rules/creature_traits.h"
#include "rules/cores.h"
#include "rules/hero_powers.h"
#include "rules/movement.h"
#include "rules/tower_attacks.h"
#include "world/masters.h"
#include "world/paths.h"

#include <algorithm>
#include <cstdlib>

namespace bm {

namespace {

// Runs one step of a hero as layers: special powers first, then a decision at intervals, then the
// job of the moment, and movement only if the job did not end the step. A decision only sets the
// unit's job; act carries it out every step and drops it when the target is lost or the leash is
// overstretched. Movement depends on the hero's duty: patrol points, a post to keep, or a march on
// an enemy core by way of an optional waypoint. Path searches are spaced out by the unit's repath
// timer, so code that wants a new path at once clears both path and timer.
constexpr float think_period = 0.5f;
// Longer than the usual half second, so a hero that gave up a target moves on for a while before
// it may pick the same one again.
constexpr float dropped_target_pause = 1.5f;
// Squared: 14 tiles from the anchor.
constexpr float leash_squared = 196.0f;
constexpr float bridge_wear_rate = 0.12f;

bool guards_or_patrols(const Ent& e) { return e.guard || !e.patrol.empty(); }

// Guards and patrols look 8 tiles around, other heroes 6.5.
float search_radius_squared(const Ent& e) { return guards_or_patrols(e) ? 64.0f : 42.25f; }

MapPoint gate_centre(const Game& game) {
    return MapPoint{static_cast<float>(game.map.gate.x) + 1.5f, static_cast<float>(game.map.gate.y) + 1.5f};
}

MapPoint point_centre(TilePoint p) { return MapPoint{static_cast<float>(p.x) + 0.5f, static_cast<float>(p.y) + 0.5f}; }

std::optional<TileIndex> tile_of_point(TilePoint p) {
    const MapSize size = map_size();
    // Negative values are ruled out before the casts, which would turn them into huge unsigned
    // numbers.
    if (p.x < 0 || p.y < 0 || static_cast<uint64_t>(p.x) >= size.w || static_cast<uint64_t>(p.y) >= size.h) {
        return std::nullopt;
    }
    return static_cast<TileIndex>(p.y) * size.w + static_cast<TileIndex>(p.x);
}

bool standing_bridge(const Tile& t) {
    return t.k == TileKind::Bridge || t.k == TileKind::LavaBridge ||
           (t.k == TileKind::Drawbridge && (t.rs & rs_closed_bit) == 0);
}

void drop_target(Ent& unit) {
    // act has no case for this job, so it falls through to movement.
    unit.job = job_of(JobKind::AttackCore);
    unit.path.clear();
    unit.think = dropped_target_pause;
}

// Clearing the path and the timer lets the new job search for its own way without waiting.
void take_job(Ent& unit, Job job) {
    unit.job = job;
    unit.path.clear();
    unit.repath = 0.0f;
}

// Fairies mend every hero near them a little each step.
void fairy_heal(Game& game, Ent& fairy, float dt) {
    auto mend = [&](Ent& e) {
        if (!e.alive || !e.hero || e.captive != 0 || !(e.hp < e.max_hp)) return;
        // Healing is 6 hit points per second within 3 tiles, scaled by the step's length.
        if (dist_sq(e.x, e.y, fairy.x, fairy.y) < 9.0f) e.hp = std::min(e.hp + 6.0f * dt, e.max_hp);
    };
    mend(fairy);
    for (Ent& e : game.ents) mend(e);
    // Draws from the effects' generator, not from game.rng, whose state is part of the match hash.
    // The chance gives about five sparks per second.
    if (rng_real(game.fx_rng) < 5.0f * dt && game.particles.size() < max_particles) {
        game.particles.push_back(
            Particle{fairy.x, fairy.y, 0.6f, 0.0f, 0.0f, 0.5f, 0.0f, 0.8f, {255, 240, 180, 255}, 0.04f, 4});
    }
}

float health_share(const Ent& e) { return e.hp / e.max_hp; }

// The Priest heals the most wounded hero near it, itself included.
void priest_heal(Game& game, Ent& priest) {
    Ent* best = nullptr;
    // Heroes at 95 percent health or more are left alone. The share decides, not the points lost:
    // 40 of 100 is healed before 100 of 200.
    float best_share = 0.95f;
    for (Ent& e : game.ents) {
        if (!e.alive || !e.hero || dist_sq(e.x, e.y, priest.x, priest.y) >= 16.0f) continue;
        if (health_share(e) < best_share) {
            best = &e;
            best_share = health_share(e);
        }
    }
    if (priest.alive && health_share(priest) < best_share) best = &priest;
    // The cooldown is not spent when nobody needs healing.
    if (best == nullptr) return;
    best->hp = std::min(best->hp + 25.0f, best->max_hp);
    push_effect(game, 4, {128, 255, 96, 255}, best->x, best->y, best->x, best->y, 0.6f);
    priest.cd = 2.5f;
}

std::optional<uint32_t> nearest_tower(const Game& game, const Ent& unit, float limit_squared) {
    std::optional<uint32_t> best;
    float best_d2 = limit_squared;
    for (const Tower& t : game.towers) {
        // Towers of the heroes' own side are no targets.
        if (t.hero) continue;
        const MapPoint c = tile_center(t.tile);
        const float d2 = dist_sq(unit.x, unit.y, c.x, c.y);
        if (d2 < best_d2) {
            best_d2 = d2;
            best = t.id;
        }
    }
    return best;
}

std::optional<uint32_t> nearest_foe(const Game& game, const Ent& unit) {
    const Ent* foe = nearest_hostile(game, hero_side, unit.x, unit.y, search_radius_squared(unit));
    if (foe == nullptr) return std::nullopt;
    return foe->id;
}

bool may_tear_bridges(const Ent& unit) {
    return unit.guard && unit.job.kind != JobKind::TearBridge &&
           (unit.kind == UnitKind::Knight || unit.kind == UnitKind::Dwarf || unit.kind == UnitKind::Paladin);
}

// Every half second: heal, pick a tower or a foe, or start tearing down a bridge.
void decide(Game& game, Ent& unit) {
    // Healing does not use up the decision: the Priest can still choose a target below.
    if (unit.kind == UnitKind::Priest && unit.cd <= 0.0f) priest_heal(game, unit);
    // A tower within 8.5 tiles comes before everything else for a Catapult, even a fight it is
    // already in.
    if (unit.kind == UnitKind::Catapult && unit.job.kind != JobKind::AttackTower) {
        if (std::optional<uint32_t> tower = nearest_tower(game, unit, 72.25f)) {
            take_job(unit, job_on(JobKind::AttackTower, *tower));
        }
    }
    // A fight goes on until act drops it, so a nearer foe does not draw the hero away.
    if (unit.job.kind == JobKind::Attack) return;
    if (unit.kind == UnitKind::Catapult && unit.job.kind == JobKind::AttackTower) return;
    // A Ram never picks a foe; it goes on to the tower choice below.
    if (unit.kind != UnitKind::Ram) {
        if (std::optional<uint32_t> foe = nearest_foe(game, unit)) {
            take_job(unit, job_on(JobKind::Attack, *foe));
            // Guards and patrols call others nearby to the same foe.
            if (guards_or_patrols(unit)) alert_guards(game.ents, *foe, unit.x, unit.y);
            return;
        }
    }
    // One chance in twenty per decision, so about every 10 seconds on average at two decisions a
    // second. The draw comes from the match's shared generator and happens only when the first
    // test holds; swapping the two would shift every later draw.
    if (may_tear_bridges(unit) && rng_real(game.rng) < 0.05f) {
        if (std::optional<TileIndex> bridge = nearest_bridge(game, unit)) {
            take_job(unit, job_at(JobKind::TearBridge, *bridge));
            unit.timer = 0.0f;
        }
        // Ends the decision even when no bridge was found, so no tower is chosen this time.
        return;
    }
    // Placed after the search for foes, so a hero busy with a tower or bridge still turns on a foe
    // that comes near.
    if (unit.job.kind == JobKind::AttackTower || unit.job.kind == JobKind::TearBridge) return;
    if (std::optional<uint32_t> tower = nearest_tower(game, unit, search_radius_squared(unit))) {
        take_job(unit, job_on(JobKind::AttackTower, *tower));
    }
}

// The point a chase is measured from: home first, then the current patrol point, then the gate for
// a guard. A marching hero without a home has none and may chase without limit.
std::optional<MapPoint> leash_anchor(const Game& game, const Ent& unit) {
    if (unit.home) return unit.home;
    if (!unit.patrol.empty()) return point_centre(unit.patrol[unit.patrol_k % unit.patrol.size()]);
    if (unit.guard) return gate_centre(game);
    return std::nullopt;
}

// True when the step ends at the bridge; false when the hero goes on to its movement.
bool tear_bridge(Game& game, Ent& unit, float dt) {
    const TileIndex tile = static_cast<TileIndex>(unit.job.target);
    // The bridge may have fallen, been raised or changed owner since the job was given, so this is
    // checked every step.
    if (tile >= game.map.t.size() || !standing_bridge(game.map.t[tile]) || game.map.t[tile].o != game.cur_owner) {
        unit.job = job_none();
        unit.path.clear();
        return false;
    }
    const TileIndex here = tile_at(unit.x, unit.y);
    if (!tiles_adjacent(here, tile)) {
        if (unit.path.empty() && unit.repath <= 0.0f) {
            unit.repath = 1.5f;
            unit.timer = 0.0f;
            if (std::optional<Path> p = path_beside_tile(game.map.t, here, tile)) {
                set_unit_path(unit, std::move(*p));
            } else {
                // With no way to reach a tile beside the bridge the job is given up, and normal
                // movement resumes on the next step.
                unit.job = job_none();
                unit.path.clear();
            }
        }
        step_along_path(game, unit, dt);
        return true;
    }
    const MapPoint c = tile_center(tile);
    unit.path.clear();
    unit.working = true;
    unit.face = unit.x > c.x ? -1.0f : 1.0f;
    unit.timer += dt;
    if (unit.timer >= 1.0f) {
        // Subtracting keeps the fraction left over, so sounds and dust stay at one burst per
        // second whatever the step length. The timer drives only these; the wear itself runs on
        // every step.
        unit.timer -= 1.0f;
        queue_sound_at(game, 7, c.x, c.y);
        spawn_particles(game, 2, Point3{c.x, c.y, 0.3f}, 5, {122, 90, 58, 255}, 1.0f, 1.0f, 0.6f, 0.04f);
        push_effect(game, 0, {122, 90, 58, 255}, c.x, c.y, c.x, c.y, 0.3f);
    }
    wear_bridge(game, tile, bridge_wear_rate * dt);
    // The wear just dealt may have brought the bridge down, in which case the hero goes on to its
    // movement in this same step.
    if (standing_bridge(game.map.t[tile])) return true;
    unit.job = job_none();
    unit.path.clear();
    return false;
}

// A blow on the player's Core; its fall is the world step's to judge.
void strike_core(Game& game, Ent& unit) {
    const float cx = static_cast<float>(game.map.core.x) + 1.5f;
    const float cy = static_cast<float>(game.map.core.y) + 1.5f;
    unit.working = true;
    unit.face = unit.x > cx ? -1.0f : 1.0f;
    // The hero keeps facing the Core and working between blows; only the blow itself waits for the
    // cooldown.
    if (unit.cd > 0.0f) return;
    unit.cd = unit_kind_info(unit.kind).cooldown;
    const float damage = unit_damage(unit);
    if (game.viewer_side == player_side) game.viewer_core_struck_by = 1;
    // The acting master's Core strength lies in game and a waiting master's in its own record, so
    // the damage must go to whichever holds the player's side now.
    if (game.cur_side == player_side) {
        game.core_hp -= damage;
    } else {
        for (MasterState& m : game.masters) {
            if (m.side == player_side) {
                m.core_hp -= damage;
                break;
            }
        }
    }
    const float mx = (unit.x + cx) * 0.5f;
    const float my = (unit.y + cy) * 0.5f;
    push_effect(game, 2, {255, 64, 64, 255}, mx, my, mx, my, 0.3f);
    queue_sound_at(game, 17, mx, my);
    if (game.viewer_side == player_side) raise_core_alarm(game);
}

void patrol(Game& game, Ent& unit, float dt) {
    // The caller makes sure the patrol has points; the remainders below would otherwise divide by
    // zero.
    const uint64_t n = unit.patrol.size();
    const MapPoint p = point_centre(unit.patrol[unit.patrol_k % n]);
    if (dist_sq(unit.x, unit.y, p.x, p.y) < 0.8f) {
        // Moves on to the next point and wraps: with three points, index 2 becomes 3 and then 0.
        unit.patrol_k = (unit.patrol_k % n) + 1;
        if (unit.patrol_k == n) unit.patrol_k = 0;
        unit.path.clear();
    }
    if (unit.path.empty() && unit.repath <= 0.0f) {
        unit.repath = 1.0f;
        const std::optional<TileIndex> goal = tile_of_point(unit.patrol[unit.patrol_k % n]);
        std::optional<Path> path;
        if (goal) path = find_path_walking(game.map.t, tile_at(unit.x, unit.y), *goal);
        if (path) {
            set_unit_path(unit, std::move(*path));
        } else {
            // A point that cannot be reached is skipped, and the next one is tried when the timer
            // allows.
            unit.patrol_k = (unit.patrol_k + 1) % n;
        }
    }
    step_along_path(game, unit, dt);
}

void keep_post(Game& game, Ent& unit, float dt) {
    const MapPoint anchor = unit.home ? *unit.home : gate_centre(game);
    // A hero within 2.5 tiles of its post starts no new walk, which leaves it some room to stand.
    if (dist_sq(unit.x, unit.y, anchor.x, anchor.y) > 6.25f && unit.path.empty() && unit.repath <= 0.0f) {
        unit.repath = 1.0f;
        if (std::optional<Path> p = find_path_walking(game.map.t, tile_at(unit.x, unit.y), tile_at(anchor.x, anchor.y))) {
            set_unit_path(unit, std::move(*p));
        }
    }
    step_along_path(game, unit, dt);
}

// The hero may enter the waypoint owner's ground only at the waypoint itself.
void follow_waypoint(Game& game, Ent& unit) {
    if (!unit.waypoint) return;
    const std::optional<TileIndex> wp = tile_of_point(*unit.waypoint);
    if (!wp) {
        unit.waypoint.reset();
        return;
    }
    const MapPoint c = point_centre(*unit.waypoint);
    // Close enough in both directions counts as arrival; the next search in march then leads to
    // the Core.
    if (std::abs(unit.x - c.x) < 2.5f && std::abs(unit.y - c.y) < 2.5f) {
        unit.waypoint.reset();
        unit.path.clear();
        return;
    }
    if (unit.path.empty() || unit.path.front() >= game.map.t.size()) return;
    const Side owner = game.map.t[*wp].o;
    const TileIndex next = unit.path.front();
    // Applies only when crossing in from other ground; a hero already on that owner's land keeps
    // its path. Zeroing the timer lets march search again in this same step.
    if (game.map.t[next].o == owner && next != *wp && game.map.t[tile_at(unit.x, unit.y)].o != owner) {
        unit.path.clear();
        unit.repath = 0.0f;
    }
}

void march(Game& game, Ent& unit, float dt) {
    // Targets 2 to 4 are tried through march_on_core; when that declines, the hero falls through
    // to the player's Core.
    if (unit.target && *unit.target >= 2 && *unit.target <= 4) {
        if (march_on_core(game, unit, dt)) return;
    }
    const TileIndex here = tile_at(unit.x, unit.y);
    // Only a hero that has finished its path strikes, so one merely passing the Core walks on.
    if (unit.path.empty() && adjacent_core(game.map.t, here, Side::Player)) {
        strike_core(game, unit);
        return;
    }
    // Must come before the search: it may clear the path, and it removes a waypoint off the map,
    // so the tile lookup below has a value.
    follow_waypoint(game, unit);
    if (unit.path.empty() && unit.repath <= 0.0f) {
        unit.repath = 1.0f;
        std::optional<Path> path;
        if (unit.waypoint) {
            const TileIndex wp = *tile_of_point(*unit.waypoint);
            // A tunnel path is preferred and digging is the second choice. If both fail the
            // waypoint is dropped, and the search a second later goes straight for the Core.
            path = find_tunnel_path(game, here, wp);
            if (!path) path = dig_path_to(game.map.t, here, wp);
            if (!path) unit.waypoint.reset();
        } else {
            path = find_dig_path_to_core(game.map.t, here);
        }
        if (path) set_unit_path(unit, std::move(*path));
    }
    step_along_path(game, unit, dt);
}

void move(Game& game, Ent& unit, float dt) {
    // Patrol points take precedence over guard duty when a hero has both.
    if (!unit.patrol.empty()) {
        patrol(game, unit, dt);
    } else if (unit.guard) {
        keep_post(game, unit, dt);
    } else {
        march(game, unit, dt);
    }
}

// The job of the moment; true when it ends the step.
bool act(Game& game, Ent& unit, float dt) {
    switch (unit.job.kind) {
        case JobKind::Attack: {
            const std::optional<MapPoint> anchor = leash_anchor(game, unit);
            const bool leashed = anchor && dist_sq(unit.x, unit.y, anchor->x, anchor->y) > leash_squared;
            // The leash is tested first, so an overstretched hero does not strike again: at 15
            // tiles the square is 225, above 196, and the target is dropped.
            if (!leashed && attack_unit(game, unit, static_cast<uint32_t>(unit.job.target), dt)) return true;
            drop_target(unit);
            return false;
        }
        case JobKind::AttackTower:
            if (attack_tower(game, unit, static_cast<uint32_t>(unit.job.target), dt)) return true;
            drop_target(unit);
            return false;
        case JobKind::TearBridge: return tear_bridge(game, unit, dt);
        default: return false;
    }
}

}  // namespace

void hero_step(Game& game, Ent& unit, float dt) {
    // A boss's ability comes on top of its normal step and does not replace it.
    if (unit.boss != 0) boss_ability(game, unit, dt);
    if (unit.kind == UnitKind::Thief && thief_step(game, unit, dt) == ThiefStep::Ended) return;
    // Stops a hero that is no longer alive before it can use a skill, decide or move.
    if (!unit.alive) return;
    if (unit.kind == UnitKind::Ranger) ranger_step(game, unit);
    if (unit.kind == UnitKind::Inquisitor) inquisitor_step(game, unit);
    if (unit.kind == UnitKind::Fairy) fairy_heal(game, unit, dt);
    // Only the decision waits for the timer; the job and the movement below run on every step.
    if (unit.think <= 0.0f) {
        unit.think = think_period;
        decide(game, unit);
    }
    if (act(game, unit, dt)) return;
    move(game, unit, dt);
}

void alert_guards(std::span<Ent> units, uint32_t target, float x, float y) {
    for (Ent& e : units) {
        if (!e.alive || e.held || !e.hero || e.captive != 0) continue;
        if (!e.guard && e.patrol.empty()) continue;
        // Guards already fighting keep their own target.
        if (e.job.kind == JobKind::Attack) continue;
        const float dx = e.x - x;
        const float dy = e.y - y;
        // Reaches 13 tiles, the edge included.
        if (!(dx * dx + dy * dy <= 169.0f)) continue;
        e.job = job_on(JobKind::Attack, target);
        e.path.clear();
        e.repath = 0.0f;
        note_unit_changed(e);
    }
}

std::optional<TileIndex> nearest_bridge(const Game& game, const Ent& unit) {
    // Measured from the post when there is one, so a guard that has strayed still picks a bridge
    // near home.
    const MapPoint from = unit.home ? *unit.home : MapPoint{unit.x, unit.y};
    const int64_t x0 = to_i32(from.x);
    const int64_t y0 = to_i32(from.y);
    const int64_t w = static_cast<int64_t>(game.map.w);
    const int64_t h = static_cast<int64_t>(game.map.h);
    // Searches square rings outwards, so nearness is the larger of the two offsets: a bridge 2
    // across and 2 down is found before one 3 straight ahead. Within a ring the topmost row wins,
    // then the leftmost tile. Beyond 9 tiles nothing is found.
    for (int64_t r = 0; r <= 9; ++r) {
        for (int64_t y = y0 - r; y <= y0 + r; ++y) {
            for (int64_t x = x0 - r; x <= x0 + r; ++x) {
                // Skips the inside of the square, which smaller rings have already covered.
                if (std::max(std::abs(x - x0), std::abs(y - y0)) != r) continue;
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const TileIndex i = static_cast<TileIndex>(y * w + x);
                if (i >= game.map.t.size()) continue;
                const Tile& t = game.map.t[i];
                if (standing_bridge(t) && t.o == game.cur_owner) return i;
            }
        }
    }
    return std::nullopt;
}

}  // namespace bm
