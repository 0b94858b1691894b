// worker_jobs: the worker jobs beside digging, claiming and delivering: carrying prisoners,
// installing traps, repairing towers, raising walls, mending bridges, reinforcing and helping.
#include "rules/worker_jobs.h"

#include "model/feedback.h"
#include "model/stats.h"
#include "rules/bridges.h"
#include "rules/movement.h"
#include "rules/tile_changes.h"
#include "rules/workers.h"
#include "rules/unit_index.h"
#include "world/job_search.h"
#include "world/paths.h"
#include "model/claim_list.h"
#include "model/work_ledger.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

// Carries out one step of each job a worker does at or near its target, such as hauling a prisoner
// or raising a wall. worker_step calls these functions after step_along_path has returned false,
// so most of them act from where the worker now stands. Nothing is cached between steps: each call
// finds its trap, tower, prisoner or tile again from unit.job and ends the job if that no longer
// fits. Progress lives in unit.timer, in the target's own fields, or in both. Tile field r, tile
// field b and the carrier fields keep two workers from taking the same target.
constexpr float install_time = 2.0f;
constexpr float reinforce_time = 2.5f;
constexpr float raise_time = 3.0f;
// Hit points per second for each worker: a step of 0.1 seconds adds 3.
constexpr float repair_rate = 30.0f;
constexpr float wall_plan_cost = 50.0f;
// Measured on each axis from the target's centre. A worker at the centre of a diagonal neighbour
// is 1.0 off on both axes and passes, while one two tiles away is 2.0 off and fails.
constexpr float within_reach = 1.6f;

constexpr Rgba install_colour{255, 208, 64, 255};
constexpr Rgba wall_colour{224, 64, 64, 255};

void end_job(Ent& unit) { unit.job = job_none(); }

// For jobs that reserve a tile through its r field. Jobs that reserve none, such as repairing or
// mending, use end_job alone.
void release_and_end(Game& game, Ent& unit) {
    release_reservations(game, reservation_key(unit));
    end_job(unit);
}

bool near_on_both_axes(const Ent& unit, MapPoint p, float reach) {
    return std::fabs(unit.x - p.x) < reach && std::fabs(unit.y - p.y) < reach;
}

// A held unit counts as missing, so a carry job on it ends. The pointer leads into game.ents and
// is fetched anew each step rather than stored.
Ent* find_unit(Game& game, uint32_t id) {
    for (Ent& e : game.ents) {
        if (e.id == id && e.alive && !e.held) return &e;
    }
    return nullptr;
}

// Three hammer blows a second, timed by the worker's animation clock.
void hammer(Game& game, const Ent& unit, float dt, MapPoint at) {
    // The fraction of beat is below 3 * dt only in the first step after a whole number, provided
    // anim grows by dt each step. With dt 0.05 the limit is 0.15: anim 0.35 gives beat 1.05 and a
    // sound, the next step gives 1.20 and none.
    const float beat = 3.0f * unit.anim;
    if (beat - std::floor(beat) < 3.0f * dt) queue_sound_at(game, 29, at.x, at.y);
}

// ---- prisoners -------------------------------------------------------------------

void drop_prisoner(Ent& prisoner) {
    // Goes back to captive 1, the state from which carry_prisoner lets a worker pick the prisoner
    // up again.
    prisoner.captive = 1;
    prisoner.carrier = 0;
    note_unit_changed(prisoner);
}

// Books a cell at the moment of pick-up, so the walk that follows has a fixed goal. When the
// prisoner is out of reach this only lays a path to it, and a later step tries again.
void pick_up_prisoner(Game& game, Ent& unit, Ent& prisoner, TileIndex cur) {
    if (std::fabs(prisoner.x - unit.x) < 1.2f && std::fabs(prisoner.y - unit.y) < 1.2f) {
        const Side owner = game.cur_owner;
        const std::span<const Tile> tiles = game.map.t;
        std::optional<Path> path = nearest_path(tiles, cur, false, [&](TileIndex t) {
            const Tile& tile = tiles[t];
            return (tile.k == TileKind::Prison || tile.k == TileKind::Torture) && tile.o == owner && tile.b == 0;
        });
        if (!path) {
            prisoner.carrier = 0;
            note_unit_changed(prisoner);
            end_job(unit);
            return;
        }
        // The booking is the id plus one, because 0 in b means a free cell and an id of 0 would
        // otherwise look like no booking. An empty path means the worker already stands on the
        // chosen cell.
        game.map.t[path->empty() ? cur : path->back()].b = prisoner.id + 1;
        note_claim(game, path->empty() ? cur : path->back());
        prisoner.captive = 2;
        prisoner.carrier = unit.id;
        note_unit_changed(prisoner);
        // The path is moved away here, so its last tile has to be read before this line.
        set_unit_path(unit, std::move(*path));
        return;
    }
    if (!unit.path.empty()) return;
    std::optional<Path> path = find_path_walking(game.map.t, cur, tile_at(prisoner.x, prisoner.y));
    // An empty path outside of reach would bring the worker no nearer, so it is treated like no
    // path and the prisoner is freed for others.
    if (!path || path->empty()) {
        prisoner.carrier = 0;
        note_unit_changed(prisoner);
        end_job(unit);
        return;
    }
    set_unit_path(unit, std::move(*path));
}

void bring_prisoner_in(Game& game, Ent& unit, Ent& prisoner, float dt) {
    if (step_along_path(game, unit, dt)) return;
    const TileIndex cur = tile_at(unit.x, unit.y);
    const uint32_t booking = prisoner.id + 1;
    // The unit does not remember its cell, so the booking is searched for across the map. It can
    // vanish on the way: finish_wall, for one, sets b to 0.
    const auto cell = std::find_if(game.map.t.begin(), game.map.t.end(),
                                   [booking](const Tile& t) { return t.b == booking; });
    if (cell == game.map.t.end()) {
        drop_prisoner(prisoner);
        end_job(unit);
        return;
    }
    const TileIndex at = static_cast<TileIndex>(cell - game.map.t.begin());
    // Standing beside the cell is enough; the prisoner is then set on the cell's centre. The
    // booking stays in b, which keeps the cell taken for later searches.
    if (at == cur || tiles_adjacent(at, cur)) {
        const MapPoint c = tile_center(at);
        prisoner.captive = 3;
        prisoner.carrier = 0;
        prisoner.torture_t = 0.0f;
        prisoner.hp = prisoner.max_hp;
        prisoner.x = c.x;
        prisoner.y = c.y;
        note_unit_moved(game, prisoner);
        note_unit_changed(prisoner);
        queue_sound_at(game, 32, c.x, c.y);
        end_job(unit);
        return;
    }
    std::optional<Path> path = find_path_walking(game.map.t, cur, at);
    if (!path) {
        drop_prisoner(prisoner);
        end_job(unit);
        return;
    }
    set_unit_path(unit, std::move(*path));
}

// ---- walls ---------------------------------------------------------------------------

bool has_plan(const Game& game, TileIndex tile) {
    return std::any_of(game.wall_plans.begin(), game.wall_plans.end(), [&](const WallPlan& p) {
        return p.tile == tile && p.side == game.cur_side;
    });
}

// Erases the plans of every side on the tile, whereas has_plan asks only about the acting side's.
void remove_plans_on(Game& game, TileIndex tile) {
    std::erase_if(game.wall_plans, [tile](const WallPlan& p) { return p.tile == tile; });
}

// Units on a tile that turns into a wall step to the first open neighbour, if there is one.
void move_units_off(Game& game, TileIndex tile) {
    std::optional<TileIndex> escape;
    for (size_t d = 0; d < step_dirs.size() && !escape; ++d) {
        const std::optional<TileIndex> n = neighbour_tile(tile, d);
        if (n && *n < game.map.t.size() && is_walkable_tile(game.map.t[*n])) escape = n;
    }
    // With no open neighbour the units stay where they are, inside the new wall.
    if (!escape) return;
    const MapPoint c = tile_center(*escape);
    for (Ent& e : game.ents) {
        if (!e.alive || e.held || tile_at(e.x, e.y) != tile) continue;
        e.x = c.x;
        e.y = c.y;
        note_unit_moved(game, e);
        // The old path was laid from the tile the unit has just left.
        e.path.clear();
    }
}

// The lit face of a wall torch: its wall tile moved one step in its direction.
std::optional<TileIndex> torch_face(const Torch& torch) {
    // A direction above 3 has no face. The empty result equals no tile, so finish_wall keeps such
    // a torch.
    if (torch.dir > 3) return std::nullopt;
    return neighbour_tile(torch.wall, torch.dir);
}

void finish_wall(Game& game, Ent& unit, TileIndex t) {
    unit.timer = 0.0f;
    move_units_off(game, t);
    // Both kinds of torch removed here would end up inside the wall: one standing on the tile, and
    // one on a neighbouring wall that shines onto it.
    std::erase_if(game.torches, [t](const Torch& torch) {
        return torch.stand ? torch.wall == t : torch_face(torch) == t;
    });
    // The new wall starts at full height and already reinforced, so reinforce_wall turns it down.
    // The owner in o is left as it was.
    Tile& tile = game.map.t[t];
    tile.k = TileKind::Earth;
    tile.h = 12.0f;
    tile.m = false;
    tile.rf = true;
    tile.r = 0;
    tile.f = 0.0f;
    tile.b = 0;
    remove_plans_on(game, t);
    add_stat(game, StatKind::Walls, 1.0f);
    const MapPoint c = tile_center(t);
    push_effect(game, 8, wall_colour, c.x, c.y, c.x, c.y, 0.5f);
    queue_sound_at(game, 29, c.x, c.y);
    release_and_end(game, unit);
}

}  // namespace

float face_toward(const Ent& unit, float x) { return unit.x > x ? -1.0f : 1.0f; }

// Follows the prisoner's captive value: 1 is lying and can be picked up, 2 is being carried, 3 is
// in a cell. A prisoner carried by another unit, or already in a cell, ends the job.
void carry_prisoner(Game& game, Ent& unit, float dt) {
    const std::optional<uint32_t> id = job_id(unit.job);
    Ent* prisoner = id ? find_unit(game, *id) : nullptr;
    if (prisoner == nullptr) return end_job(unit);
    const TileIndex cur = tile_at(unit.x, unit.y);
    if (prisoner->captive == 1) {
        pick_up_prisoner(game, unit, *prisoner, cur);
        // Starts on the path pick_up_prisoner may just have set, instead of losing a step.
        step_along_path(game, unit, dt);
        return;
    }
    if (prisoner->captive == 2 && prisoner->carrier == unit.id) return bring_prisoner_in(game, unit, *prisoner, dt);
    end_job(unit);
}

// Moves the trap through its stages: 1 is a crate lying on crate_tile, 2 is in the worker's hands,
// 3 is installed. The carrier here holds a reservation key, while a prisoner's carrier holds a
// unit id.
void install_trap(Game& game, Ent& unit, float dt) {
    const uint32_t key = reservation_key(unit);
    const std::optional<uint32_t> id = job_id(unit.job);
    const auto trap = std::find_if(game.traps.begin(), game.traps.end(),
                                   [&](const Trap& t) { return id && t.id == *id; });
    if (trap == game.traps.end()) return end_job(unit);
    if (trap->carrier != 0 && trap->carrier != key) return end_job(unit);
    trap->carrier = key;
    const TileIndex cur = tile_at(unit.x, unit.y);
    const bool flyer = is_flyer(unit.kind);

    if (trap->stage == 1) {
        if (cur == trap->crate_tile) {
            trap->stage = 2;
            unit.path.clear();
            return;
        }
        std::optional<Path> path = find_path(game.map.t, flyer, cur, trap->crate_tile);
        if (!path) {
            trap->carrier = 0;
            return end_job(unit);
        }
        set_unit_path(unit, std::move(*path));
        return;
    }
    if (trap->stage == 2) {
        if (cur != trap->tile) {
            std::optional<Path> path = find_path(game.map.t, flyer, cur, trap->tile);
            if (!path) {
                // With no way to the trap's place the crate is put down where the worker stands,
                // and clearing the carrier lets another worker fetch it from there.
                trap->stage = 1;
                trap->crate_tile = cur;
                trap->carrier = 0;
                return end_job(unit);
            }
            set_unit_path(unit, std::move(*path));
            return;
        }
        unit.working = true;
        unit.timer += dt;
        if (unit.timer < install_time) return;
        unit.timer = 0.0f;
        trap->stage = 3;
        trap->carrier = 0;
        // A door becomes part of the map itself, so the tile's kind changes along with the trap's
        // stage.
        if (is_door_kind(trap->kind) && trap->tile < game.map.t.size()) {
            game.map.t[trap->tile].k = TileKind::Door;
            game.map.t[trap->tile].rs = 0;
        }
        const MapPoint c = tile_center(trap->tile);
        push_effect(game, 8, install_colour, c.x, c.y, c.x, c.y, 0.6f);
        queue_sound_at(game, 5, c.x, c.y);
        return end_job(unit);
    }
    trap->carrier = 0;
    end_job(unit);
}

// Towers are not reserved, so workers add up: two of them restore 60 hit points a second, cut off
// at the tower's maximum.
void repair_tower(Game& game, Ent& unit, float dt) {
    const std::optional<uint32_t> id = job_id(unit.job);
    const auto tower = std::find_if(game.towers.begin(), game.towers.end(),
                                    [&](const Tower& t) { return id && t.id == *id; });
    if (tower == game.towers.end()) return end_job(unit);
    const MapPoint c = tile_center(tower->tile);
    if (!near_on_both_axes(unit, c, within_reach)) return end_job(unit);
    unit.face = face_toward(unit, c.x);
    unit.working = true;
    const float full = tower_max_hp(*tower);
    tower->hp = std::min(tower->hp + repair_rate * dt, full);
    if (tower->hp >= full) end_job(unit);
    hammer(game, unit, dt, c);
}

void raise_wall(Game& game, Ent& unit, float dt) {
    const TileIndex t = unit.job.target;
    const TileIndex cur = tile_at(unit.x, unit.y);
    // These cases leave gold and plans alone, so a plan the worker is merely too far from stays
    // for someone else. The bounds test comes first because the tile is read below.
    if (t >= game.map.t.size() || !has_plan(game, t) || !tiles_adjacent(t, cur)) return release_and_end(game, unit);
    const Tile& tile = game.map.t[t];
    const bool trap_there = std::any_of(game.traps.begin(), game.traps.end(), [t](const Trap& p) { return p.tile == t; });
    // The plan stands but the ground no longer suits it, so the plan goes and its cost is paid
    // back.
    if (tile.k != TileKind::Floor || tile.o != game.cur_owner || trap_there) {
        remove_plans_on(game, t);
        game.gold += wall_plan_cost;
        return release_and_end(game, unit);
    }
    game.map.t[t].r = reservation_key(unit);
    note_claim(game, t);
    unit.face = face_toward(unit, tile_center(t).x);
    unit.working = true;
    // Helpers shorten the work by speeding up this timer: a factor of 1.5 would bring the 3
    // seconds down to 2.
    unit.timer += dt * helper_bonus(game.ents, t, unit.side).factor;
    if (unit.timer < raise_time) return;
    finish_wall(game, unit, t);
}

void mend_bridge(Game& game, Ent& unit, float dt) {
    const TileIndex t = unit.job.target;
    const MapPoint c = tile_center(t);
    const bool on_fire = std::any_of(game.bridgework.burning.begin(), game.bridgework.burning.end(),
                                     [t](const TileTimer& b) { return b.tile == t; });
    // A burning bridge is not mended; the worker gives up as soon as its tile is listed as
    // burning.
    if (!near_on_both_axes(unit, c, within_reach) || on_fire) return end_job(unit);
    unit.face = face_toward(unit, c.x);
    unit.working = true;
    if (!mend_bridge_wear(game, t, dt)) end_job(unit);
    hammer(game, unit, dt, c);
}

void reinforce_wall(Game& game, Ent& unit, float dt) {
    const TileIndex t = unit.job.target;
    const TileIndex cur = tile_at(unit.x, unit.y);
    if (t >= game.map.t.size() || !tiles_adjacent(t, cur)) return release_and_end(game, unit);
    Tile& tile = game.map.t[t];
    // Tested every step, since the wall may be dug out, marked for digging or reinforced while the
    // work goes on.
    if (tile.k != TileKind::Earth || tile.m || tile.rf) return release_and_end(game, unit);
    const MapPoint c = tile_center(t);
    unit.face = face_toward(unit, c.x);
    unit.working = true;
    unit.timer += dt * helper_bonus(game.ents, t, unit.side).factor;
    if (unit.timer < reinforce_time) return;
    release_and_end(game, unit);
    tile.rf = true;
    // Also brings a wall that was partly dug back to full height.
    tile.h = 12.0f;
    push_effect(game, 8, wall_colour, c.x, c.y, c.x, c.y, 0.5f);
    queue_sound_at(game, 29, c.x, c.y);
}

void help_worker(Game& game, Ent& unit, float dt) {
    const TileIndex t = unit.job.target;
    // Help makes sense only while someone works the tile, and more than four helpers is a crowd.
    // The short think lets the worker choose again soon.
    if (!tile_worked(game.ents, t, unit.side) || helpers_near(game.ents, t, unit.side, 5) > 4) {
        end_job(unit);
        unit.think = 0.2f;
        return;
    }
    unit.face = face_toward(unit, tile_center(t).x);
    unit.working = true;
    // Here think is the length of the stint: once it has run out the job ends and decide looks for
    // something better.
    if (unit.think <= 0.0f) end_job(unit);
}

}  // namespace bm
