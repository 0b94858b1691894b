// traps: traps springing, poison clouds and boulders, the search for crates, and doors under attack.
#include "rules/traps.h"

#include "model/work_ledger.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/ground_side.h"
#include "model/thread_state.h"
#include "model/tower_deaths.h"
#include "model/unit_kinds.h"
#include "rules/bridges.h"
#include "rules/deaths.h"
#include "rules/pushing.h"
#include "rules/unit_index.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace bm {

namespace {

// Looked up by the numeric value of the TrapKind, so the entries must stay in the order of that
// enum.
constexpr std::array<std::string_view, trap_kind_count> name_keys = {
    "trap.spikes", "trap.poison", "trap.fire", "trap.roller", "trap.alarm",
    "trap.mine", "trap.frost", "trap.door_wood", "trap.door_iron", "trap.door_magic",
};

// The grey of the puffs that dust raises at a spent boulder and at wreckage.
constexpr Rgba dust_colour = {80, 80, 90, 255};

// At the cap the new particle is dropped and the ones already flying stay.
void add_particle(Game& game, const Particle& p) {
    if (game.particles.size() < max_particles) game.particles.push_back(p);
}

// The hero flag outranks the side: a hero is struck even if its side equals player_side, while any
// other unit of that side is spared.
bool struck_by_traps(const Ent& e) {
    return e.alive && !e.held && e.captive == 0 && !e.chained && (e.hero || e.side != player_side);
}

// Trap damage ignores stoneskin.
void hurt(Game& game, size_t index, float amount) {
    Ent& e = game.ents[index];
    e.hp -= amount;
    e.flash = 0.15f;
    // The test of alive keeps a unit from being killed twice when a later blow lands on one that
    // has already fallen.
    if (e.hp <= 0.0f && e.alive) kill_unit(game, index);
}

// The listed positions were gathered before the first blow, so this loop relies on kill_unit
// leaving the order of game.ents as it is.
void hurt_all(Game& game, const std::vector<size_t>& units, float amount) {
    for (size_t i : units) hurt(game, i, amount);
}

std::optional<TileIndex> walkable_tile_under(const Game& game, float x, float y) {
    // Written as negated comparisons so that NaN is refused as well as negative numbers. Testing
    // before the conversion matters: -0.4 cut to a whole number would become 0 and pass for a tile
    // on the map.
    if (!(x >= 0.0f) || !(y >= 0.0f)) return std::nullopt;
    const int32_t tx = to_i32(x);
    const int32_t ty = to_i32(y);
    const MapSize size = map_size();
    // A negative coordinate turns into a huge unsigned number here, so one comparison covers both
    // ends of the range.
    if (static_cast<uint64_t>(tx) >= size.w || static_cast<uint64_t>(ty) >= size.h) return std::nullopt;
    const TileIndex t = static_cast<TileIndex>(ty) * size.w + static_cast<TileIndex>(tx);
    if (t >= game.map.t.size() || !is_walkable_tile(game.map.t[t])) return std::nullopt;
    return t;
}

void dust(Game& game, float x, float y) {
    spawn_particles(game, 1, {x, y, 0.3f}, 4, dust_colour, 0.3f, 0.5f, 1.6f, 0.2f);
}

// What is left of a wrecked trap or a broken door.
void wreckage(Game& game, MapPoint c) {
    dust(game, c.x, c.y);
    push_effect(game, 3, {112, 80, 80, 255}, c.x, c.y, c.x, c.y, 0.8f);
    spawn_particles(game, 3, {c.x, c.y, 0.5f}, 4, {110, 80, 56, 255}, 1.2f, 1.5f, 1.4f, 0.06f);
    push_effect(game, 6, {122, 90, 58, 255}, c.x, c.y, c.x, c.y, 0.5f);
}

// Clouds age before they hurt, and one that reaches 6 seconds is gone before it can strike again.
// At 0.02 a pass that makes about 300 passes of damage.
void update_clouds(Game& game) {
    for (Cloud& c : game.clouds) c.t += 0.02f;
    std::erase_if(game.clouds, [](const Cloud& c) { return c.t >= 6.0f; });
    for (size_t k = 0; k < game.clouds.size(); ++k) {
        // A copy, so the cloud's centre stays valid while the blows below run through kill_unit,
        // which is handed the whole game.
        const Cloud c = game.clouds[k];
        // 0.18 a pass is 9 health per second of cloud time, and overlapping clouds each take their
        // share.
        hurt_all(game, units_in_trap_radius(game.ents, c.x, c.y, 1.8f), 0.18f);
        // Puffs draw from fx_rng, so how often they appear does not shift the numbers drawn from
        // game.rng.
        if (rng_real(game.fx_rng) < 0.12f) {
            const float ox = rng_real(game.fx_rng) * 2.4f - 1.2f;
            const float oy = rng_real(game.fx_rng) * 2.4f - 1.2f;
            add_particle(game, Particle{c.x + ox, c.y + oy, 0.2f, 0.0f, 0.0f, 0.15f, 0.0f, 1.6f, {120, 220, 80, 255}, 0.3f, 1});
        }
    }
}

// Moves one boulder 0.1 tiles (5 tiles a second for 0.02 seconds) and strikes what it reaches. The
// new place is tested before it is taken, so a boulder stops short of a wall instead of entering
// it.
void roll_boulder(Game& game, size_t k) {
    Roller& r = game.rollers[k];
    r.t += 0.02f;
    const float nx = r.x + 5.0f * 0.02f * r.dx;
    const float ny = r.y + 5.0f * 0.02f * r.dy;
    if (r.t > 6.0f || !walkable_tile_under(game, nx, ny)) {
        // 99 is only a mark: update_boulders removes every boulder at 50 or more, a value no
        // rolling one reaches since it ends just past 6. Erasing here would shift the boulders
        // that the caller's loop has yet to visit.
        r.t = 99.0f;
        const float x = r.x;
        const float y = r.y;
        dust(game, x, y);
        push_effect(game, 3, {112, 80, 80, 255}, x, y, x, y, 0.6f);
        return;
    }
    r.x = nx;
    r.y = ny;
    for (size_t i : units_in_trap_radius(game.ents, nx, ny, 0.55f)) {
        // Looked up again for each unit, because push_unit and hurt get the whole game and a
        // reference held across them would rest on game.rollers staying put.
        Roller& rr = game.rollers[k];
        // With a reach of 0.55 and steps of 0.1 the same unit is in range for many passes; the
        // list of ids lets each boulder strike it once. Ids are kept, not positions, since it
        // lasts from pass to pass.
        if (std::find(rr.hit.begin(), rr.hit.end(), game.ents[i].id) != rr.hit.end()) continue;
        rr.hit.push_back(game.ents[i].id);
        push_unit(game, i, 0.9f * rr.dx, 0.9f * rr.dy);
        // The push comes first and may change the unit, so it is looked at again before the damage
        // is dealt.
        if (game.ents[i].alive) hurt(game, i, 70.0f);
    }
}

void update_boulders(Game& game) {
    for (size_t k = 0; k < game.rollers.size(); ++k) roll_boulder(game, k);
    std::erase_if(game.rollers, [](const Roller& r) { return r.t >= 50.0f; });
}

// Heroes tear at the traps they stand on: a fairy spots a trap from 3 tiles, after which any
// hero can wreck it; a giant wrecks even a trap nobody has spotted. The owner of its ground is
// told whoever acts.
void wreck_traps(Game& game) {
    std::vector<size_t> wrecked;
    for (size_t k = 0; k < game.traps.size(); ++k) {
        Trap& trap = game.traps[k];
        // Only installed traps can be torn at here; doors lose their health in door_attacked.
        if (trap.stage != 3 || is_door_kind(trap.kind)) continue;
        const MapPoint c = tile_center(trap.tile);
        // Sight builds up in list order: a fairy helps the heroes listed after her in this very
        // pass, while those before her profit from the next pass on, through trap.revealed.
        bool seen = trap.revealed;
        float rate = 0.0f;
        for (const Ent& e : game.ents) {
            if (!e.hero || !e.alive || e.held || e.captive != 0) continue;
            const float dx = e.x - c.x;
            const float dy = e.y - c.y;
            const float d2 = dx * dx + dy * dy;
            // Distances are squared: 9.0 is 3 tiles, and 1.6 is about 1.26 tiles, the reach for
            // tearing. A fairy between the two reveals the trap but adds nothing to the rate.
            if (e.kind == UnitKind::Fairy && d2 < 9.0f) {
                seen = true;
                if (d2 < 1.6f) rate += 15.0f;
            } else if (d2 < 1.6f) {
                if (e.kind == UnitKind::Giant) {
                    rate += 40.0f;
                } else if (seen) {
                    rate += 15.0f;
                }
            }
        }
        if (seen) trap.revealed = true;
        if (!(rate > 0.0f)) continue;
        // Rates add up per second and are scaled to the step: a giant and a second hero at a
        // spotted trap make 40 + 15 = 55, which is 1.1 health a pass.
        trap.hp -= rate * 0.02f;
        trap.fired = 0.0f;
        trap.sprung = true;
        if (trap.hp <= 0.0f) wrecked.push_back(k);
    }
    // The positions were collected in rising order, so erasing from the back keeps the remaining
    // ones correct.
    for (auto it = wrecked.rbegin(); it != wrecked.rend(); ++it) {
        // Copied before the erase, as the tile and the kind are still needed for the wreckage and
        // the message.
        const Trap trap = game.traps[*it];
        game.traps.erase(game.traps.begin() + static_cast<std::ptrdiff_t>(*it));
        wreckage(game, tile_center(trap.tile));
        post_message_for_side(game, ground_side(game, trap.tile), "msg.trap_wrecked",
                              {MessageArg{"@", trap_name_key(trap.kind)}});
    }
}

// The part that traps going off have in common; each caller sets its own cooldown. Mines, which
// are erased, and frost traps, which work without pause, do not use it.
void spring(Trap& trap) {
    trap.fired = 0.0f;
    trap.sprung = true;
}

void spikes(Game& game, Trap& trap, MapPoint k, const std::vector<size_t>& near) {
    spring(trap);
    trap.cd = 2.5f;
    // Everyone in the list is hurt, not just the unit that set the spikes off; trap_turn gathers
    // them within 0.7 tiles.
    hurt_all(game, near, 45.0f);
    spawn_particles(game, 2, {k.x, k.y, 0.4f}, 5, {208, 208, 208, 255}, 1.5f, 1.5f, 0.5f, 0.035f);
    push_effect(game, 2, {208, 208, 208, 255}, k.x, k.y, k.x, k.y, 0.3f);
    queue_sound_at(game, 7, k.x, k.y);
}

// The jet aims at the first unit in list order within reach, not the nearest. Its direction is
// the unit vector toward that unit (straight east when the unit stands on the centre), taken
// with sqrt alone so that who is burnt never depends on the C library; `aim` only turns the
// drawn nozzle.
void fire_jet(Game& game, Trap& trap, MapPoint k, const Ent& target) {
    spring(trap);
    const float ox = target.x - k.x;
    const float oy = target.y - k.y;
    const float len = std::sqrt(ox * ox + oy * oy);
    const float cx = len > 0.0f ? ox / len : 1.0f;
    const float cy = len > 0.0f ? oy / len : 0.0f;
    trap.cd = 4.0f;
    trap.aim = std::atan2(oy, ox);
    // Nine points a third of a tile apart, from 0.33 to 3 tiles out, so that the flame does not
    // skip over a bridge tile on its way.
    for (int s = 1; s <= 9; ++s) {
        const float d = static_cast<float>(s) / 3.0f;
        ignite_bridge_at(game, k.x + cx * d, k.y + cy * d);
    }
    std::vector<size_t> burnt;
    // The circle only gathers candidates; the test below cuts it down to a strip along the jet.
    for (size_t i : units_in_trap_radius(game.ents, k.x, k.y, 3.4f)) {
        const float ux = game.ents[i].x - k.x;
        const float uy = game.ents[i].y - k.y;
        const float ahead = ux * cx + uy * cy;
        // The distance from the jet's line, with a sign for the side. For a jet to the east (1,
        // 0), a unit at offset (2, 0.5) gives ahead 2 and aside -0.5 and is burnt; at (2, 0.7)
        // aside is -0.7 and it is spared. Requiring ahead above 0 leaves out those behind the
        // nozzle.
        const float aside = ux * cy - uy * cx;
        if (ahead > 0.0f && std::fabs(aside) < 0.6f) burnt.push_back(i);
    }
    hurt_all(game, burnt, 55.0f);
    for (int s = 0; s < 14; ++s) {
        // Each of the 14 flames gets its own slice of the 3 tiles and a random place within it, so
        // the jet looks filled from end to end.
        const float d = 3.0f * (static_cast<float>(s) + rng_real(game.fx_rng)) / 14.0f;
        const float up = 0.6f + 0.8f * rng_real(game.fx_rng);
        add_particle(game, Particle{k.x + cx * d, k.y + cy * d, 0.3f, cx * 0.5f, cy * 0.5f, up, 0.0f, 0.6f,
                                    {255, 140, 40, 255}, 0.07f, 0});
    }
    queue_sound_at(game, 30, k.x, k.y);
}

float sign_of(float v) { return v > 0.0f ? 1.0f : v < 0.0f ? -1.0f : 0.0f; }

void launch_boulder(Game& game, Trap& trap, MapPoint k, const Ent& target) {
    spring(trap);
    const float ox = target.x - k.x;
    const float oy = target.y - k.y;
    float dx = 0.0f;
    float dy = 0.0f;
    // Boulders roll along one axis only, the one on which the target is farther off; a tie goes to
    // y. An offset of (2, -1) rolls east with (1, 0), while (1, -1) rolls along y with (0, -1).
    if (std::fabs(ox) > std::fabs(oy)) {
        dx = sign_of(ox);
    } else {
        dy = sign_of(oy);
    }
    trap.cd = 18.0f;
    trap.aim = std::atan2(dy, dx);
    game.rollers.push_back(Roller{k.x, k.y, dx, dy, 0.0f, {}});
    queue_sound_at(game, 2, k.x, k.y);
}

// The alarm calls the creatures of the master whose economy step runs.
void sound_alarm(Game& game, Trap& trap, MapPoint k, uint32_t intruder) {
    spring(trap);
    trap.cd = 20.0f;
    for (Ent& e : game.ents) {
        // Left alone are workers, traders and chained units, and those already attacking, so that
        // an alarm does not tear fighters from their present foe.
        if (!e.alive || e.hero || e.side != game.cur_side || e.kind == UnitKind::Worker ||
            e.kind == UnitKind::Trader || e.chained || e.job.kind == JobKind::Attack)
            continue;
        const float dx = e.x - k.x;
        const float dy = e.y - k.y;
        // 324 is 18 squared: the call carries 18 tiles, far beyond the 3 at which an intruder sets
        // it off.
        if (!(dx * dx + dy * dy < 324.0f)) continue;
        e.job = job_on(JobKind::Attack, intruder);
        // The old path led to the old job, so it is dropped and repath is set to zero along with
        // the new order.
        e.path.clear();
        e.repath = 0.0f;
        note_unit_changed(e);
    }
    spawn_particles(game, 0, {k.x, k.y, 0.5f}, 18, {255, 160, 48, 255}, 1.6f, 3.0f, 1.4f, 0.04f);
    push_effect(game, 7, {255, 160, 48, 255}, k.x, k.y, k.x, k.y, 0.8f);
    queue_sound_at(game, 24, k.x, k.y);
    post_message(game, "msg.alarm");
}

// A mine strikes with the traps' own reach rule, so it spares the player's creatures too.
void blow_mine(Game& game, size_t index, MapPoint k) {
    // The blast reaches 2.2 tiles although a unit must come within 0.8 to set it off, so those
    // following behind are caught too.
    hurt_all(game, units_in_trap_radius(game.ents, k.x, k.y, 2.2f), 160.0f);
    if (game.effects.size() < max_effects) {
        game.effects.push_back(VisualEffect{k.x, k.y, k.x, k.y, 0.0f, 0.05f, {255, 192, 64, 255}, 0.6f, 0.1f, 1.0f, 0, 0});
    }
    queue_sound_at(game, 30, k.x, k.y);
    // Comes last because it ends the life of the trap that trap_turn still holds a reference to;
    // that caller must return without touching it. The centre k was passed by value and stays
    // usable.
    game.traps.erase(game.traps.begin() + static_cast<std::ptrdiff_t>(index));
}

void frost(Game& game, MapPoint k) {
    freeze_lava(game, k.x, k.y, 3.0f);
    const std::vector<size_t> near = units_in_trap_radius(game.ents, k.x, k.y, 2.5f);
    // Raises the slow to at least 0.5 and never shortens a longer one. As this runs each pass, it
    // is renewed for as long as the unit stays within 2.5 tiles.
    for (size_t i : near) game.ents[i].slow = std::max(game.ents[i].slow, 0.5f);
    // 0.04 a pass comes to 2 health per second of trap time.
    hurt_all(game, near, 0.04f);
    if (rng_real(game.fx_rng) < 0.08f) {
        const float a = rng_real(game.fx_rng) * 6.28f;
        add_particle(game, Particle{k.x + 1.5f * std::cos(a), k.y + 1.5f * std::sin(a), 0.1f, 0.0f, 0.0f, 0.3f, 0.0f,
                                    1.2f, {170, 230, 255, 255}, 0.04f, 4});
    }
}

// One trap's turn.
void trap_turn(Game& game, size_t index) {
    Trap& trap = game.traps[index];
    if (trap.stage != 3 || is_door_kind(trap.kind)) return;
    const MapPoint k = tile_center(trap.tile);
    // Handled ahead of the cooldown test because a frost trap works on every pass and has no pause
    // between strikes.
    if (trap.kind == TrapKind::Frost) {
        frost(game, k);
        return;
    }
    if (trap.cd > 0.0f) return;
    // Each kind asks with its own trigger radius, which need not be the radius it then strikes
    // with. Where one target is needed, it is the first in list order.
    auto near = [&](float r) { return units_in_trap_radius(game.ents, k.x, k.y, r); };
    switch (trap.kind) {
        case TrapKind::Spikes: {
            const std::vector<size_t> units = near(0.7f);
            if (!units.empty()) spikes(game, trap, k, units);
            return;
        }
        case TrapKind::Poison:
            if (near(0.9f).empty()) return;
            spring(trap);
            trap.cd = 12.0f;
            // The trap itself hurts nobody. Its cloud starts to bite on the next pass, since
            // update_traps handles clouds before traps.
            game.clouds.push_back(Cloud{k.x, k.y, 0.0f});
            queue_sound_at(game, 31, k.x, k.y);
            return;
        case TrapKind::Fire: {
            const std::vector<size_t> units = near(3.2f);
            if (!units.empty()) fire_jet(game, trap, k, game.ents[units.front()]);
            return;
        }
        case TrapKind::Roller: {
            const std::vector<size_t> units = near(4.0f);
            if (!units.empty()) launch_boulder(game, trap, k, game.ents[units.front()]);
            return;
        }
        case TrapKind::Alarm: {
            const std::vector<size_t> units = near(3.0f);
            if (!units.empty()) sound_alarm(game, trap, k, game.ents[units.front()].id);
            return;
        }
        case TrapKind::Mine:
            if (near(0.8f).empty()) return;
            blow_mine(game, index, k);
            return;
        // These kinds have already returned above; they are listed so that the switch names each
        // kind.
        case TrapKind::Frost:
        case TrapKind::WoodDoor:
        case TrapKind::IronDoor:
        case TrapKind::MagicDoor: return;
    }
}

// A magic door throws its attacker back and burns it a little.
void zap(Game& game, Trap& door, Ent& unit) {
    // The unit is out of game.ents during its step, so there is no position to hand to hurt, and
    // its health is lowered directly. The cooldown set here is what door_attacked checks before
    // the next zap.
    door.cd = 1.5f;
    unit.hp -= 12.0f;
    unit.flash = 0.15f;
    const MapPoint c = tile_center(door.tile);
    const float dx = unit.x - c.x;
    const float dy = unit.y - c.y;
    // The lower bound prevents a division by zero for a unit exactly on the door's centre, which
    // then is not moved at all.
    const float d = std::max(std::sqrt(dx * dx + dy * dy), 0.01f);
    const float nx = unit.x + 0.8f * dx / d;
    const float ny = unit.y + 0.8f * dy / d;
    // The unit is thrown 0.8 tiles straight away from the door, but only onto walkable ground;
    // otherwise it keeps its place and is merely burnt.
    if (walkable_tile_under(game, nx, ny)) {
        unit.x = nx;
        unit.y = ny;
        note_unit_moved(game, unit);
        // The path was made for the place the unit has just been thrown from.
        unit.path.clear();
    }
    if (game.effects.size() < max_effects) {
        game.effects.push_back(
            VisualEffect{c.x, c.y, unit.x, unit.y, 0.0f, 0.2f, {208, 96, 255, 255}, 0.45f, 0.45f, 1.0f, 0, 0});
    }
}

}  // namespace

std::string_view trap_name_key(TrapKind kind) {
    const size_t k = static_cast<size_t>(kind);
    // A value beyond the table reads as the first key instead of running past the end.
    return k < name_keys.size() ? name_keys[k] : name_keys[0];
}

// The result holds positions in the list, not ids, so it must be used before the list is
// reordered. Comparing squared distances saves the roots.
std::vector<size_t> units_in_trap_radius(const std::vector<Ent>& units, float x, float y, float radius) {
    std::vector<size_t> found;
    const float r2 = radius * radius;
    for (size_t i = 0; i < units.size(); ++i) {
        const Ent& e = units[i];
        if (!struck_by_traps(e)) continue;
        const float dx = e.x - x;
        const float dy = e.y - y;
        if (dx * dx + dy * dy < r2) found.push_back(i);
    }
    return found;
}

void update_traps(Game& game) {
    // The order matters: clouds and boulders born in this pass first act in the next one, and a
    // trap wrecked by heroes is gone before it could go off.
    update_clouds(game);
    update_boulders(game);
    wreck_traps(game);
    // A mine that goes off shifts the later traps down one place: the trap that takes its place
    // waits for the next pass, and so do traps laid during this one.
    const size_t begun = game.traps.size();
    // Both limits are needed. With 5 traps and a mine going off at position 1, the old third trap
    // slides into its place and is passed over, positions 2 and 3 take their turns, and the
    // shorter list ends the loop before position 4.
    for (size_t i = 0; i < begun && i < game.traps.size(); ++i) trap_turn(game, i);
}

std::optional<CrateRoute> path_to_trap_crate(const Game& game, TileIndex from) {
    std::optional<CrateRoute> best;
    for (const Trap& trap : game.traps) {
        if (trap.stage != 1 || trap.carrier != 0) continue;
        // No worker fetches a crate, or carries it to a place, where a standing tower shot one.
        if (deadly_for_workers(game, game.cur_side, trap.crate_tile) ||
            deadly_for_workers(game, game.cur_side, trap.tile))
            continue;
        std::optional<Path> path = find_path_walking(game.map.t, from, trap.crate_tile);
        if (!path) continue;
        // An equal length keeps the earlier find, which gives the first crate in list order. Paths
        // that lose are handed to recycle_path.
        if (best && best->path.size() <= path->size()) {
            recycle_path(std::move(*path));
            continue;
        }
        if (best) recycle_path(std::move(best->path));
        best = CrateRoute{trap.id, std::move(*path)};
    }
    return best;
}

bool door_attacked(Game& game, Ent& unit, TileIndex tile, float dt) {
    const auto door = std::find_if(game.traps.begin(), game.traps.end(), [tile](const Trap& t) {
        return t.tile == tile && t.stage == 3 && is_door_kind(t.kind);
    });
    if (door == game.traps.end()) return false;
    const MapPoint c = tile_center(tile);
    unit.working = true;
    unit.face = c.x > unit.x ? 1.0f : -1.0f;
    // Time gathers until the kind's cooldown is reached. Steps in between return true without a
    // blow, as the unit is still busy with the door.
    unit.timer += dt;
    if (unit.timer < unit_kind_info(unit.kind).cooldown) return true;
    unit.timer = 0.0f;
    // Giants and rams break doors faster: where unit_damage gives 10, a giant takes 30 and a ram
    // 60.
    const float times = unit.kind == UnitKind::Giant ? 3.0f : unit.kind == UnitKind::Ram ? 6.0f : 1.0f;
    door->hp -= unit_damage(unit) * times;
    door->fired = 0.0f;
    door->sprung = true;
    spawn_particles(game, 2, {c.x, c.y, 0.4f}, 5, {192, 128, 64, 255}, 1.5f, 1.5f, 0.5f, 0.035f);
    push_effect(game, 2, {192, 128, 64, 255}, c.x, c.y, c.x, c.y, 0.25f);
    queue_sound_at(game, 0, c.x, c.y);
    // Done before the door's health is looked at, so even the blow that breaks a magic door can be
    // answered. It may move the unit, which is why c, the door's centre, is used from here on.
    if (door->kind == TrapKind::MagicDoor && door->cd <= 0.0f) zap(game, *door, unit);
    if (door->hp > 0.0f) return true;
    // From here on the iterator is dead; the rest works from the tile and its centre alone.
    game.traps.erase(door);
    // Its owner hears of it whoever acts: heroes smash doors under any master's turn.
    const SideIndex side = ground_side(game, tile);
    if (tile < game.map.t.size()) {
        game.map.t[tile].k = TileKind::Floor;
        game.map.t[tile].rs = 0;
    }
    wreckage(game, c);
    post_message_for_side(game, side, "msg.door_broken");
    return true;
}

}  // namespace bm
