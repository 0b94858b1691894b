// workers: the worker's step: choosing its next job, and digging, claiming, delivering and
// wandering.
#include "rules/workers.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/stats.h"
#include "model/tower_deaths.h"
#include "rules/bridges.h"
#include "rules/claim_threats.h"
#include "rules/heroes.h"
#include "rules/movement.h"
#include "rules/tile_changes.h"
#include "rules/traps.h"
#include "rules/treasury.h"
#include "rules/wood_graves.h"
#include "rules/worker_jobs.h"
#include "world/job_search.h"
#include "world/masters.h"
#include "world/paths.h"
#include "model/claim_list.h"
#include "model/work_ledger.h"
#include "rules/failed_searches.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

// Runs one step of a worker, from choosing a job to finishing it. worker_step first takes the
// worker out of a remembered killer's reach, then walks it along its path, and once there is no
// walking left acts on the job kind. An idle worker goes to decide, which tries the take functions
// in order of priority. A successful one sets a path and a job and, where the target must not be
// shared, reserves it. The job functions check the target again on each step, because the map may
// have changed during the walk. The code uses game.cur_side and game.cur_owner next to unit.side,
// so the acting side must be the worker's own.
constexpr float strike_interval = 0.45f;
constexpr float claim_time_unowned = 1.0f;
constexpr float claim_time_taken = 3.0f;
constexpr uint8_t builder_talent = 0;
constexpr uint8_t merchant_talent = 3;

constexpr Rgba gold_colour{255, 208, 48, 255};
constexpr Rgba dust_colour{122, 90, 58, 255};
constexpr Rgba claim_colour{224, 64, 64, 255};
constexpr Rgba portal_colour{204, 102, 255, 255};

// res names the kind of load and ends up in unit.carry_res; per_strike is how much one strike
// moves from the tile's g to the worker.
struct Ore {
    uint8_t res = 0;
    int32_t per_strike = 0;
};

// No value means plain digging, where dig wears down the tile's h instead of emptying its g.
std::optional<Ore> ore_of(TileKind kind) {
    switch (kind) {
        case TileKind::Gold: return Ore{0, 25};
        case TileKind::Silver: return Ore{1, 20};
        case TileKind::Ruby: return Ore{2, 40};
        case TileKind::Diamond: return Ore{3, 60};
        default: return std::nullopt;
    }
}

// An empty path is a success, not a failure: the goal is the very tile the search started from.
TileIndex path_end(const Path& path, TileIndex from) { return path.empty() ? from : path.back(); }

void end_job(Ent& unit) { unit.job = job_none(); }

void release_and_end(Game& game, Ent& unit) {
    release_reservations(game, reservation_key(unit));
    end_job(unit);
}

// ---- the choice of a job -----------------------------------------------------------

// The nearest tile from `from` that passes `goal`, for one of the searches a crowd of workers
// may repeat in a step: one known to find nothing is not run again. A tile where a tower shot a
// worker of the side is no goal while that tower stands.
template <typename Goal>
std::optional<Path> worker_search(const Game& game, const SearchAsked& asked, const Goal& goal) {
    // The memory is keyed by the kind of search, the start, the reservation key and the side, so
    // whatever else a goal depends on must be covered by how that memory is kept up to date.
    const bool known = known_to_fail(game, asked);
    // In check mode a search known to fail is run anyway, and finding a path after all is counted
    // below as a disagreement.
    if (known && !failed_searches().check) return std::nullopt;
    std::vector<TileIndex>* const settled = begin_search(game);
    const std::span<const Tile> tiles = game.map.t;
    std::optional<Path> path = nearest_path(tiles, asked.start, false, [&](TileIndex t) {
        // When begin_search hands out a list, every tile tested is recorded in it, before the goal
        // is asked, so tiles that fail are recorded too.
        if (settled != nullptr) settled->push_back(t);
        return goal(t) && !deadly_for_workers(game, asked.side, t);
    });
    if (!path) note_failed(game, asked);
    if (path && known) count_failed_search_disagreement();
    return path;
}

std::optional<Path> path_to_claimable(const Game& game, TileIndex from, uint32_t key) {
    return worker_search(game, SearchAsked{WorkerSearch::Claim, from, key, game.cur_side},
                         [&](TileIndex t) { return can_claim(game, t, key); });
}

// Whether a claim walk crosses enemy ground the guard rule keeps the side's workers from claiming.
bool walk_crosses_guarded_ground(const Game& game, const Path& path) {
    // The last tile is left out because it is the goal, which may itself be the ground to claim. A
    // path of four tiles has its first three tested. Writing i + 1 < size also keeps an empty path
    // from wrapping below zero.
    for (size_t i = 0; i + 1 < path.size(); ++i)
        if (guarded_enemy_ground(game, path[i])) return true;
    return false;
}

// The nearest claim reached by a walk that keeps off guarded enemy ground. The plain search is
// asked first: when its walk keeps off that ground, the walk around it is the same walk, and the
// dearer search is left for the claims that need it.
std::optional<Path> claim_walk(const Game& game, TileIndex from, uint32_t key) {
    std::optional<Path> path = path_to_claimable(game, from, key);
    if (!path || !walk_crosses_guarded_ground(game, *path)) return path;
    recycle_path(std::move(*path));
    // Has to come before the search below, whose test for guarded ground reads these answers.
    begin_guarded_ground_answers(game.map.t.size());
    // This may find nothing although the plain search found a path. The worker then takes no
    // claim, rather than walking across guarded ground.
    return nearest_path_avoiding(
        std::span<const Tile>(game.map.t), from,
        [&](TileIndex t) { return can_claim(game, t, key) && !deadly_for_workers(game, game.cur_side, t); },
        [&](TileIndex t) { return guarded_enemy_ground_answered(game, t); });
}

// Reserves the tile at the end of the walk, since a claim is worked while standing on it. The end
// is read before the path is moved into the unit.
bool take_claim(Game& game, Ent& unit, TileIndex from) {
    std::optional<Path> path = claim_walk(game, from, reservation_key(unit));
    if (!path) return false;
    const TileIndex end = path_end(*path, from);
    game.map.t[end].r = reservation_key(unit);
    note_claim(game, end);
    set_unit_path(unit, std::move(*path));
    unit.job = job_at(JobKind::Claim, end);
    return true;
}

bool take_prisoner(Game& game, Ent& unit, TileIndex from) {
    // The cheap tests come first, so no path is searched for when nobody lies captive or no cell
    // is free.
    if (!anyone_lying_captive(game.ents)) return false;
    const bool free_cell = std::any_of(game.map.t.begin(), game.map.t.end(),
                                       [](const Tile& t) { return t.k == TileKind::Torture && t.b == 0; });
    if (!free_cell) return false;
    std::optional<Path> path = path_to_captive_hero(game.map.t, from, game.ents);
    if (!path) return false;
    // Only the captive the search found is considered. If it lies in a killer's reach the job is
    // refused, without trying one further off.
    if (deadly_for_workers(game, unit.side, path_end(*path, from))) {
        recycle_path(std::move(*path));
        return false;
    }
    const std::optional<uint32_t> prisoner = prisoner_near(game.ents, path_end(*path, from));
    if (!prisoner) return false;
    for (Ent& e : game.ents) {
        if (e.id != *prisoner || !e.alive || e.held) continue;
        // Marks the prisoner as spoken for while the worker is still on its way. carry_prisoner
        // sets or clears the mark from there on.
        e.carrier = unit.id;
        note_unit_changed(e);
        set_unit_path(unit, std::move(*path));
        unit.job = job_on(JobKind::Carry, *prisoner);
        return true;
    }
    return false;
}

// The search looks for a tile to stand on, next to a marked one. The path leads to that tile,
// while the reservation and the job name the marked tile beside it.
bool take_dig(Game& game, Ent& unit, TileIndex from) {
    const uint32_t key = reservation_key(unit);
    const std::span<const Tile> tiles = game.map.t;
    const SearchAsked asked{WorkerSearch::Dig, from, key, unit.side};
    std::optional<Path> path = worker_search(game, asked, [&](TileIndex t) {
        return marked_dig_tile_near(tiles, t, key, unit.side).has_value();
    });
    if (!path) return false;
    // Asks the same question as the search did, now at the end of the path, to learn which marked
    // tile made it a goal.
    const std::optional<TileIndex> target = marked_dig_tile_near(tiles, path_end(*path, from), key, unit.side);
    if (!target) return false;
    game.map.t[*target].r = key;
    note_claim(game, *target);
    set_unit_path(unit, std::move(*path));
    unit.job = job_at(JobKind::Dig, *target);
    return true;
}

bool take_trap_crate(Game& game, Ent& unit, TileIndex from) {
    std::optional<CrateRoute> route = path_to_trap_crate(game, from);
    if (!route) return false;
    for (Trap& trap : game.traps) {
        if (trap.id != route->trap) continue;
        // install_trap compares this key on every step and gives up if another worker's key is
        // there.
        trap.carrier = reservation_key(unit);
        set_unit_path(unit, std::move(route->path));
        unit.job = job_on(JobKind::Install, route->trap);
        unit.timer = 0.0f;
        return true;
    }
    return false;
}

// Sets no reservation, so several workers may choose the same tower and repair it together.
bool take_repair(Game& game, Ent& unit, TileIndex from) {
    std::optional<Path> path = path_to_damaged_tower(game, from);
    if (!path) return false;
    const std::optional<uint32_t> tower = tower_needs_repair(game, path_end(*path, from));
    if (!tower) return false;
    set_unit_path(unit, std::move(*path));
    unit.job = job_on(JobKind::Repair, *tower);
    return true;
}

bool take_wall_plan(Game& game, Ent& unit, TileIndex from) {
    const uint32_t key = reservation_key(unit);
    std::optional<Path> path = path_to_wall_plan(game, from, key);
    if (!path) return false;
    const std::optional<TileIndex> plan = adjacent_wall_plan(game, path_end(*path, from), key);
    if (!plan) return false;
    // Reserved at once, before the walk, so that the next worker to decide looks for another plan.
    game.map.t[*plan].r = key;
    note_claim(game, *plan);
    set_unit_path(unit, std::move(*path));
    unit.job = job_at(JobKind::RaiseWall, *plan);
    unit.timer = 0.0f;
    return true;
}

// As with towers, nothing is reserved. The path ends at a spot from which bridge_needs_mending
// names a bridge tile.
bool take_worn_bridge(Game& game, Ent& unit, TileIndex from) {
    if (game.bridgework.wear.empty()) return false;  // no bridge could need mending
    std::optional<Path> path = nearest_path(std::span<const Tile>(game.map.t), from, false, [&](TileIndex t) {
        return bridge_needs_mending(game, t).has_value() && !deadly_for_workers(game, unit.side, t);
    });
    if (!path) return false;
    const std::optional<TileIndex> bridge = bridge_needs_mending(game, path_end(*path, from));
    if (!bridge) return false;
    set_unit_path(unit, std::move(*path));
    unit.job = job_at(JobKind::MendBridge, *bridge);
    return true;
}

// The nearest wall to reinforce reached by a walk that keeps off guarded enemy ground, as a claim
// walk does: a wall of home's edge may be nearest across an enemy's floor.
std::optional<Path> reinforce_walk(const Game& game, TileIndex from, uint32_t key) {
    // Both searches below share this test, so the detour looks for the same walls as the plain
    // walk.
    const auto wall_near = [&](TileIndex t) { return reinforceable_wall_near(game, t, key).has_value(); };
    std::optional<Path> path = worker_search(game, SearchAsked{WorkerSearch::Reinforce, from, key, game.cur_side}, wall_near);
    if (!path || !walk_crosses_guarded_ground(game, *path)) return path;
    recycle_path(std::move(*path));
    begin_guarded_ground_answers(game.map.t.size());
    return nearest_path_avoiding(
        std::span<const Tile>(game.map.t), from,
        [&](TileIndex t) { return wall_near(t) && !deadly_for_workers(game, game.cur_side, t); },
        [&](TileIndex t) { return guarded_enemy_ground_answered(game, t); });
}

// The path ends beside the wall; the reservation is on the wall itself, as for digging.
bool take_reinforcement(Game& game, Ent& unit, TileIndex from) {
    const uint32_t key = reservation_key(unit);
    std::optional<Path> path = reinforce_walk(game, from, key);
    if (!path) return false;
    const std::optional<TileIndex> wall = reinforceable_wall_near(game, path_end(*path, from), key);
    if (!wall) return false;
    game.map.t[*wall].r = key;
    note_claim(game, *wall);
    set_unit_path(unit, std::move(*path));
    unit.job = job_at(JobKind::Reinforce, *wall);
    unit.timer = 0.0f;
    return true;
}

// A worker left with nothing to do off its side's ground, where no wander brings it back (beyond
// ground it cannot claim after a dig, or on ground claimed around it), walks to the nearest tile
// of its own: idle abroad, it is an intruder the moment an enemy claims the ground it stands on.
void walk_home(Game& game, Ent& unit, TileIndex cur) {
    const std::span<const Tile> tiles = game.map.t;
    const Side owner = game.cur_owner;
    // A path already set, for instance by the random stroll just before this call, is left alone.
    if (cur >= tiles.size() || tiles[cur].o == owner || !unit.path.empty()) return;
    std::optional<Path> path = nearest_path(tiles, cur, false, [&](TileIndex t) {
        return tiles[t].o == owner && !deadly_for_workers(game, unit.side, t);
    });
    // The job stays None during the walk, so the worker decides anew when it arrives.
    if (path) set_unit_path(unit, std::move(*path));
}

// The work a worker gives up when it lies in a killer's reach; a carried prisoner or trap goes
// on to where its walk was judged safe.
bool given_up_in_reach(JobKind kind) {
    switch (kind) {
        case JobKind::None:
        case JobKind::Wander:
        case JobKind::Dig:
        case JobKind::Claim:
        case JobKind::Deliver:
        case JobKind::Repair:
        case JobKind::RaiseWall:
        case JobKind::MendBridge:
        case JobKind::Reinforce:
        case JobKind::Help: return true;
        default: return false;
    }
}

// A worker whose work or walk ends in the reach of a killer its side remembers gives it up, and
// one standing inside walks to the nearest tile out of reach; with no way out it looks again in
// a second.
bool leave_killers_reach(Game& game, Ent& unit, TileIndex cur) {
    if (game.tower_deaths.empty() || !given_up_in_reach(unit.job.kind)) return false;
    // Lets an idle worker with no way out wait until its think has run down, instead of repeating
    // the searches below on every step.
    if (unit.job.kind == JobKind::None && unit.path.empty() && unit.think > 0.0f) return false;
    // Judges where the walk ends, not where the worker is now. A worker already walking out is
    // therefore left in peace, even while still within reach.
    if (!deadly_for_workers(game, unit.side, path_end(unit.path, cur))) return false;
    release_and_end(game, unit);
    unit.path.clear();
    unit.timer = 0.0f;
    // Only the goal was in reach, not the worker. It has dropped the job and needs no escape.
    if (!deadly_for_workers(game, unit.side, cur)) return true;
    // Out to the side's own ground where it can: an enemy's is no safer.
    const std::span<const Tile> tiles = game.map.t;
    const Side owner = game.cur_owner;
    std::optional<Path> path = nearest_path(tiles, cur, false, [&](TileIndex t) {
        return tiles[t].o == owner && !deadly_for_workers(game, unit.side, t);
    });
    // Second choice: a tile of any owner, tried only when none of the side's own can be reached.
    if (!path)
        path = nearest_path(tiles, cur, false, [&](TileIndex t) { return !deadly_for_workers(game, unit.side, t); });
    if (!path) {
        unit.think = 1.0f;
        return true;
    }
    set_unit_path(unit, std::move(*path));
    unit.job = job_of(JobKind::Wander);
    // wander starts counting this down after the walk, so the worker rests for a second before it
    // decides again.
    unit.timer = 1.0f;
    return true;
}

// Tries the jobs from most to least urgent and stops at the first one taken. Every take function
// must leave the worker without a new path or job when it returns false, or the next attempt would
// start from a muddled state.
void decide(Game& game, Ent& unit, TileIndex cur) {
    if (unit.think > 0.0f) return;
    // The random part keeps workers from all searching in the same step. With a draw between 0 and
    // 1 the pause is 0.3 to 0.5 seconds.
    unit.think = 0.3f + 0.2f * rng_real(game.rng);
    unit.timer = 0.0f;

    // A full worker that cannot reach a place to deliver does not stop here; it goes on to look
    // for other work.
    if (unit.carry >= full_load && path_to_treasury(game, unit)) return;
    if (take_prisoner(game, unit, cur)) return;
    const uint32_t quota = claim_quota(count_workers(game.ents));
    // Claiming is tried twice. Here it comes before digging, but only while fewer workers claim
    // than the quota allows; further down it is open to any worker that found nothing better.
    if (count_claiming_workers(game.ents) < quota && take_claim(game, unit, cur)) return;
    if (take_dig(game, unit, cur)) return;
    // A part load is brought in only when there is nothing left to dig.
    if (unit.carry > 0 && path_to_treasury(game, unit)) return;
    if (take_trap_crate(game, unit, cur)) return;
    if (take_repair(game, unit, cur)) return;
    if (take_wall_plan(game, unit, cur)) return;
    if (take_worn_bridge(game, unit, cur)) return;
    if (take_claim(game, unit, cur)) return;
    if (take_reinforcement(game, unit, cur)) return;
    if (find_help_job(game, unit)) return;
    // Nothing was found, so the next round of costly searches waits a full second.
    unit.think = 1.0f;
    random_walkable_near(game, unit, 3);
    walk_home(game, unit, cur);
}

// ---- digging, claiming, delivering, wandering ---------------------------------------------

void dig(Game& game, Ent& unit, TileIndex cur, float dt) {
    const TileIndex t = unit.job.target;
    if (t >= game.map.t.size()) return release_and_end(game, unit);
    Tile& tile = game.map.t[t];
    // The mark may have been removed, or the tile dug out by someone else, since the job was
    // taken.
    if (!tile.m || tile.mb != unit.side || !is_diggable(tile)) return release_and_end(game, unit);
    if (!tiles_adjacent(t, cur)) return release_and_end(game, unit);
    const std::optional<Ore> ore = ore_of(tile.k);
    // A worker carries one kind of ore at a time. Before striking a different kind it gives up the
    // tile and takes its load away.
    if (ore && unit.carry > 0 && unit.carry_res != ore->res) {
        release_and_end(game, unit);
        path_to_treasury(game, unit);
        return;
    }

    const MapPoint c = tile_center(t);
    unit.face = face_toward(unit, c.x);
    unit.working = true;
    const float ability = has_ability(unit, "dig") ? 1.25f : 1.0f;
    const float builder = 1.0f + 0.15f * static_cast<float>(game.talents.lv[builder_talent]);
    // The bonuses multiply. With the ability and builder level 2, without helpers, that is 1.25 *
    // 1.3 = 1.625, so a strike comes about every 0.28 seconds instead of 0.45.
    unit.timer += dt * helper_bonus(game.ents, t, unit.side).factor * ability * builder;
    if (unit.timer < strike_interval) return;

    unit.timer = 0.0f;
    const float sx = (unit.x + c.x) / 2.0f;
    const float sy = (unit.y + c.y) / 2.0f;
    bool finished = false;
    if (ore) {
        // The last strike takes only what is left: gold with g at 10 yields 10, not 25.
        const int32_t amount = std::min(ore->per_strike, int32_t{tile.g});
        tile.g -= amount;
        unit.carry += amount;
        unit.carry_res = ore->res;
        push_effect(game, 5, gold_colour, sx, sy, sx, sy, 0.5f);
        queue_sound_at(game, 1, sx, sy);
        finished = tile.g <= 0;
    } else {
        // One strike removes 1 of height, so a wall of height 12 takes 12 strikes, about 5.4
        // seconds without bonuses.
        tile.h -= 1.0f;
        push_effect(game, 6, dust_colour, sx, sy, sx, sy, 0.4f);
        queue_sound_at(game, 0, sx, sy);
        finished = tile.h <= 0.0f;
    }
    if (finished) {
        // The wood is harvested before the tile is dug out, while it is still a tree or mushroom.
        if (tile.k == TileKind::Tree || tile.k == TileKind::Mushroom) harvest_wood(game, t);
        dig_out_tile(game, t);
        end_job(unit);
    }
    // Tested after the strike, so a load can end up slightly above full_load. The job is ended
    // before path_to_treasury is called; the other way round would wipe whatever job that call had
    // set.
    if (unit.carry >= full_load) {
        release_and_end(game, unit);
        path_to_treasury(game, unit);
    }
}

void claim(Game& game, Ent& unit, TileIndex cur, float dt) {
    const TileIndex t = unit.job.target;
    const uint32_t key = reservation_key(unit);
    // Unlike digging, claiming needs the worker on the tile itself.
    if (cur != t || !can_claim(game, t, key)) return release_and_end(game, unit);

    unit.working = true;
    unit.timer += dt * helper_bonus(game.ents, t, unit.side).factor;
    // The former owner is kept because the tile's o is overwritten below, while both the time
    // needed and the alarm depend on it. Unowned ground takes 1 second, ground taken from another
    // owner 3, before helpers.
    const Side was = game.map.t[t].o;
    const float needed = was == Side::None ? claim_time_unowned : claim_time_taken;
    if (unit.timer < needed) return;

    release_and_end(game, unit);
    const MapPoint c = tile_center(t);
    if (was == Side::Hero) alert_guards(game.ents, unit.id, c.x, c.y);
    claim_special_tile(game, t);

    const TilePoint p = tile_xy(t);
    // A portal is claimed as a whole: one claimed tile hands over its 3 by 3 block. If no portal
    // is found at this place, just the single tile changes owner.
    const std::optional<size_t> portal =
        game.map.t[t].k == TileKind::Portal ? portal_at(game.map.portals, p.x, p.y) : std::nullopt;
    if (portal) {
        const TilePoint corner = game.map.portals[*portal];
        for (int32_t y = corner.y; y < corner.y + 3; ++y) {
            for (int32_t x = corner.x; x < corner.x + 3; ++x) {
                // Leaves out any part of the block beyond the map's edge. The test for negative
                // values comes before the casts to unsigned.
                if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= game.map.w ||
                    static_cast<uint64_t>(y) >= game.map.h)
                    continue;
                // Tiles are stored row by row: on a map 64 wide, x 5 and y 2 give index 2 * 64 + 5
                // = 133.
                game.map.t[static_cast<TileIndex>(y) * game.map.w + static_cast<TileIndex>(x)].o = game.cur_owner;
            }
        }
        post_message(game, "msg.portal_claimed");
        const float px = static_cast<float>(corner.x) + 1.5f;
        const float py = static_cast<float>(corner.y) + 1.5f;
        push_effect(game, 7, portal_colour, px, py, px, py, 1.0f);
    } else {
        game.map.t[t].o = game.cur_owner;
    }
    // Comes after the change of owner, so the torches are placed on a map that already shows the
    // new ground.
    place_torches(game, t);
    push_effect(game, 8, claim_colour, c.x, c.y, c.x, c.y, 0.5f);
    queue_sound_at(game, 3, c.x, c.y);
}

// A Treasury tile of the acting side, or, for a side without one, a tile beside its own Core.
bool at_delivery_place(const Game& game, TileIndex cur) {
    const Tile& tile = game.map.t[cur];
    if (tile.k == TileKind::Treasury && tile.o == game.cur_owner) return true;
    return game.counts[0] == 0 && adjacent_core(game.map.t, cur, game.cur_owner).has_value();
}

void deliver(Game& game, Ent& unit, TileIndex cur) {
    if (!at_delivery_place(game, cur)) {
        // The walk can end where nothing can be delivered, for example if the Treasury has gone.
        // Another route is tried first; failing that, the worker keeps its load and decides again
        // after a second.
        if (!path_to_treasury(game, unit)) {
            end_job(unit);
            unit.think = 1.0f;
        }
        return;
    }
    // Each merchant level adds 6 percent on delivery: a load of 100 at level 2 counts as 112.
    const float merchant = 1.0f + 0.06f * static_cast<float>(game.talents.lv[merchant_talent]);
    const float amount = static_cast<float>(unit.carry) * merchant;
    const float stored = add_gold_at(game, unit.carry_res, cur, amount);
    if (stored < amount) show_hint(game, hint_slot::treasury_full_deliver, "hint.treasury_full");
    if (stored > 0.0f) {
        push_effect(game, 5, gold_colour, unit.x, unit.y, unit.x, unit.y, 0.8f);
        queue_sound_at(game, 4, unit.x, unit.y);
    }
    // The load is cleared in full, even if only part of it was stored.
    unit.carry = 0;
    end_job(unit);
}

// Counts the timer down, while the working jobs count it up to a limit.
void wander(Ent& unit, float dt) {
    unit.timer -= dt;
    if (unit.timer <= 0.0f) end_job(unit);
}

}  // namespace

uint32_t claim_quota(uint32_t workers) {
    // A tenth of the workers plus one, rounded up and at least 1: 5 workers give 0.6 and so 1, 25
    // give 2.6 and so 3.
    const int32_t q = to_i32(std::ceil(0.1f * static_cast<float>(workers + 1)));
    return q < 1 ? 1u : static_cast<uint32_t>(q);
}

void worker_step(Game& game, Ent& unit, float dt) {
    // Comes before the walking, so a worker heading into a killer's reach turns back before taking
    // another step.
    if (leave_killers_reach(game, unit, tile_at(unit.x, unit.y))) return;
    // True means the step went into walking. The job functions run only when it returns false.
    if (step_along_path(game, unit, dt)) return;
    const TileIndex cur = tile_at(unit.x, unit.y);
    // There is no default case, so a compiler that warns about unhandled enum values will point
    // here when a job kind is added.
    switch (unit.job.kind) {
        case JobKind::None: decide(game, unit, cur); return;
        case JobKind::Dig: dig(game, unit, cur, dt); return;
        case JobKind::Claim: claim(game, unit, cur, dt); return;
        case JobKind::Deliver: deliver(game, unit, cur); return;
        case JobKind::Wander: wander(unit, dt); return;
        case JobKind::Carry: carry_prisoner(game, unit, dt); return;
        case JobKind::Install: install_trap(game, unit, dt); return;
        case JobKind::Repair: repair_tower(game, unit, dt); return;
        case JobKind::RaiseWall: raise_wall(game, unit, dt); return;
        case JobKind::MendBridge: mend_bridge(game, unit, dt); return;
        case JobKind::Reinforce: reinforce_wall(game, unit, dt); return;
        case JobKind::Help: help_worker(game, unit, dt); return;
        // Workers have no code for these kinds. Ending such a job sends the worker to decide on a
        // later step instead of leaving it stuck.
        case JobKind::Sleep:
        case JobKind::Eat:
        case JobKind::Train:
        case JobKind::Study:
        case JobKind::Attack:
        case JobKind::AttackCore:
        case JobKind::Leave:
        case JobKind::Rally:
        case JobKind::AttackTower:
        case JobKind::Pray:
        case JobKind::HealCore:
        case JobKind::TearBridge:
        case JobKind::Rest:
        case JobKind::Torment:
        case JobKind::Register:
        case JobKind::MakeBed:
        case JobKind::FetchWage:
        case JobKind::Forge:
        case JobKind::Brawl:
        case JobKind::Guard:
        case JobKind::Spar:
        case JobKind::March: end_job(unit); return;
    }
}

}  // namespace bm
