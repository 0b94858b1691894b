// needs: what an idle creature does next, by its mood, energy, hunger and health and by the
// rooms of its master; and the sparring of two creatures in the Arena.
#include "rules/needs.h"

#include "base/rng.h"
#include "model/feedback.h"
#include "model/names.h"
#include "model/unit_kinds.h"
#include "rules/creature_traits.h"
#include "rules/flag.h"
#include "rules/tile_changes.h"
#include "world/job_search.h"
#include "world/paths.h"
#include "model/claim_list.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace bm {

namespace {

// Room indices in the master's `counts`.
constexpr size_t lair_room = 1;
constexpr size_t temple_room = 6;
constexpr size_t forge_room = 8;
constexpr size_t guard_post_room = 11;
constexpr size_t arena_room = 12;

enum class Choice : uint8_t { Done, Next, Again };

// The search found a way: its last tile (the creature's own when the way is empty) is reserved
// and becomes the job's tile, and the job runs `base + spread r` seconds with a fresh draw.
void take_room_job(Game& game, Ent& unit, TileIndex from, Path path, JobKind job, float base, float spread) {
    const TileIndex tile = path.empty() ? from : path.back();
    // The reservation holds the creature's key, the same key try_room passes to the search.
    game.map.t[tile].r = unit_key(unit);
    note_claim(game, tile);
    // The path is moved away here, so its last tile has to be read before this.
    set_unit_path(unit, std::move(path));
    unit.job = job_at(job, tile);
    // With base 8 and spread 6, a draw of 0.5 gives 11 seconds.
    unit.timer = base + spread * rng_real(game.rng);
}

// When no way is found, nothing is reserved and the job stays as it was, so choose can go on to
// its next rule.
bool try_room(Game& game, Ent& unit, TileIndex from, TileKind room, JobKind job, float base, float spread) {
    std::optional<Path> path = path_to_room(game, unit, room, unit_key(unit), false);
    if (!path) return false;
    take_room_job(game, unit, from, std::move(*path), job, base, spread);
    return true;
}

// Dereferences unit.bed, so the caller checks first that there is one. A bed is lost when its tile
// changes kind, carries another key or passes to another owner.
bool bed_still_held(const Game& game, const Ent& unit) {
    const TileIndex bed = *unit.bed;
    if (bed >= game.map.t.size()) return false;
    const Tile& t = game.map.t[bed];
    return t.k == bed_kind(unit.kind) && t.b == unit_key(unit) && t.o == game.cur_owner;
}

// Toward a tile beside its own Core, awake, looking again once there; without a way, a few steps.
void go_home_awake(Game& game, Ent& unit, TileIndex from) {
    const std::span<const Tile> tiles = game.map.t;
    std::optional<Path> path = nearest_path(tiles, from, is_flyer(unit.kind), [&](TileIndex t) {
        return adjacent_core(tiles, t, game.cur_owner).has_value();
    });
    // An empty path means the creature already stands beside the Core, so it strolls nearby just
    // as it does when there is no way.
    if (!path || path->empty()) {
        if (path) recycle_path(std::move(*path));
        random_walkable_near(game, unit, 4);
        return;
    }
    set_unit_path(unit, std::move(*path));
    unit.job = job_of(JobKind::Wander);
    unit.timer = 2.0f;
}

// Works in stages: give up a bed that is no longer held, claim a new one if needed, then look for
// a way to it. A bed without a way stays claimed, but the creature goes on to the rules for
// sleeping without one.
void go_to_sleep(Game& game, Ent& unit, TileIndex from) {
    if (unit.bed && !bed_still_held(game, unit)) {
        // The mark is cleared only while it is still this creature's; another sleeper may have
        // claimed the tile since.
        if (*unit.bed < game.map.t.size() && game.map.t[*unit.bed].b == unit_key(unit)) game.map.t[*unit.bed].b = 0;
        unit.bed.reset();
    }
    const bool flying = is_flyer(unit.kind);
    if (!unit.bed) {
        std::optional<Path> way = sleep_path_to_bed(game.map.t, from, flying, bed_kind(unit.kind), game.cur_owner);
        if (way) {
            const TileIndex bed = way->empty() ? from : way->back();
            recycle_path(std::move(*way));  // the walk there is searched again below
            game.map.t[bed].b = unit_key(unit);
            note_claim(game, bed);
            unit.bed = bed;
        }
    }
    if (unit.bed) {
        // Searched for a newly claimed bed and for one held from before alike, since only the
        // first has just had a path to it.
        std::optional<Path> path =
            flying ? find_path_flying(game.map.t, from, *unit.bed) : find_path_walking(game.map.t, from, *unit.bed);
        if (path) {
            set_unit_path(unit, std::move(*path));
            unit.job = job_at(JobKind::Sleep, *unit.bed);
            return;
        }
    }
    // Near an enemy it stays on its feet and heads home instead.
    if (!may_lie_down_here(game, unit)) {
        go_home_awake(game, unit, from);
        return;
    }
    // Without a bed it lies down where it stands, and does not like it.
    unit.happy -= 0.1f;
    show_hint(game, hint_slot::no_beds, "hint.no_beds");
    unit.job = job_at(JobKind::Sleep, from);
}

// The search is always the walking one. Unlike in go_home_awake, an empty path is a success: the
// creature is already beside the Core and can start at once.
bool go_heal_core(Game& game, Ent& unit, TileIndex from) {
    const std::span<const Tile> tiles = game.map.t;
    std::optional<Path> path = nearest_path(tiles, from, false, [&](TileIndex t) {
        return adjacent_core(tiles, t, game.cur_owner).has_value();
    });
    if (!path) return false;
    set_unit_path(unit, std::move(*path));
    unit.job = job_of(JobKind::HealCore);
    return true;
}

// Picks the first living unit with captive 3 that is not among the torment targets already taken,
// and tries only that one. The path leads beside the prisoner, not onto its tile, and the job is
// tied to the prisoner's id. On failure the creature is left unchanged.
bool go_torment(Game& game, Ent& unit, TileIndex from) {
    const std::vector<uint32_t> taken = torment_targets(game.ents);
    const Ent* prisoner = nullptr;
    for (const Ent& e : game.ents) {
        if (!e.alive || e.captive != 3) continue;
        if (std::find(taken.begin(), taken.end(), e.id) != taken.end()) continue;
        prisoner = &e;
        break;
    }
    if (prisoner == nullptr) return false;
    std::optional<Path> path = path_beside_tile(game.map.t, from, tile_at(prisoner->x, prisoner->y));
    if (!path) return false;
    set_unit_path(unit, std::move(*path));
    unit.job = job_on(JobKind::Torment, prisoner->id);
    unit.timer = 12.0f + 8.0f * rng_real(game.rng);
    return true;
}

// The post is chosen by path_to_guard_post rather than by try_room, but the reservation is the
// same; a watch lasts from 35 seconds up to about 55.
bool go_guard(Game& game, Ent& unit, TileIndex from) {
    std::optional<Path> path = path_to_guard_post(game.map.t, from, game.cur_owner, unit.id);
    if (!path) return false;
    take_room_job(game, unit, from, std::move(*path), JobKind::Guard, 35.0f, 20.0f);
    return true;
}

// The checks in their fixed order; Again asks for a second pass (the wound rule).
Choice choose(Game& game, Ent& unit) {
    const TileIndex from = tile_at(unit.x, unit.y);
    // Comes before every need, so a creature at zero mood leaves even when it is tired, hungry or
    // called by the flag.
    if (unit.happy <= 0.0f) {
        post_message(game, "msg.creature_leaves", {kind_ref(unit.kind)});
        path_to_target(game, unit);
        return Choice::Done;
    }
    if (unit.energy < sleepy_energy) {
        go_to_sleep(game, unit, from);
        return Choice::Done;
    }
    // A creature not yet at the flag answers it before it eats; one standing there eats first.
    const bool flag_to_answer = game.flag && !stands_at(unit, *game.flag);
    // With hunger 1.2 and a flag elsewhere the meal is put off; at 1.5 or more, or when standing
    // at the flag, the creature looks for a Farm.
    if (unit.hunger > hungry_hunger && !(unit.hunger < 1.5f && flag_to_answer)) {
        std::optional<Path> path = path_to_room(game, unit, TileKind::Farm, unit_key(unit), true);
        if (path) {
            const TileIndex farm = path->empty() ? from : path->back();
            game.map.t[farm].r = unit_key(unit);
            note_claim(game, farm);
            set_unit_path(unit, std::move(*path));
            unit.job = job_at(JobKind::Eat, farm);
            unit.timer = 0.0f;
            return Choice::Done;
        }
        // A bigger garden helps only where there is one.
        if (unit.hunger > 1.8f)
            show_hint(game, hint_slot::hungry, game.counts[farm_room] == 0 ? "hint.hungry_no_farm" : "hint.hungry");
    }
    // A hungry creature that found no way to a Farm can still rally while its hunger is under 1.8.
    // The old path is dropped because it led to another goal.
    if (game.flag && unit.hp > 0.5f * unit.max_hp && unit.energy > 0.15f && unit.hunger < 1.8f && unit.happy > 0.0f) {
        unit.job = job_of(JobKind::Rally);
        unit.path.clear();
        unit.repath = 0.0f;
        return Choice::Done;
    }
    // Energy is at least sleepy_energy here, so it is lowered to 0.2 or less, and the second pass
    // meets the sleep rule before it can come back to this one. Without a Lair the wound is
    // ignored and the later rules apply.
    if (unit.hp < 0.5f * unit.max_hp && unit.energy >= sleepy_energy && game.counts[lair_room] > 0) {
        unit.energy = std::min(unit.energy, 0.2f);
        return Choice::Again;
    }
    // go_heal_core stands last because it sets the job; it must not run unless all the other
    // conditions hold.
    if (unit.kind == UnitKind::Priestess && game.core_hp < 1800.0f && nearest_hostile(game, effective_side(unit), unit.x, unit.y, 64.0f) == nullptr &&
        go_heal_core(game, unit, from)) {
        return Choice::Done;
    }
    if (game.counts[temple_room] > 0) {
        const float r = rng_real(game.rng);
        // One draw serves both chances: at 0.5 a Priestess goes to pray and another creature does
        // not. Without a way to a Temple the rules below are tried.
        const bool goes = r < 0.3f || (unit.kind == UnitKind::Priestess && r < 0.7f);
        if (goes && try_room(game, unit, from, TileKind::Temple, JobKind::Pray, 8.0f, 6.0f)) return Choice::Done;
    }
    // The kind is tested before the draw, so other creatures take no number from game.rng here.
    if (unit.kind == UnitKind::Jailer && rng_real(game.rng) < 0.85f && go_torment(game, unit, from)) {
        return Choice::Done;
    }
    if (game.counts[guard_post_room] > 0 && rng_real(game.rng) < 0.2f && go_guard(game, unit, from)) {
        return Choice::Done;
    }
    // The 0.8 leaves room above the half of max_hp at which room_activity stops a bout.
    if (game.counts[arena_room] > 0 && unit.hp > 0.8f * unit.max_hp && rng_real(game.rng) < 0.25f &&
        try_room(game, unit, from, TileKind::Arena, JobKind::Spar, 14.0f, 6.0f)) {
        return Choice::Done;
    }
    if (forge_has_work(game) && game.counts[forge_room] > 0) {
        const float chance = unit.kind == UnitKind::Cogling ? 0.9f : 0.25f;
        if (rng_real(game.rng) < chance && try_room(game, unit, from, TileKind::Forge, JobKind::Forge, 10.0f, 6.0f)) {
            return Choice::Done;
        }
    }
    // This draw is shared by Library and Training. For a Mage both limits are 0.8, so it trains
    // only when it finds no way to study; another creature studies below 0.2, trains from there up
    // to 0.8 and wanders above that.
    const float r = rng_real(game.rng);
    const float study = unit.kind == UnitKind::Mage ? 0.8f : 0.2f;
    if (r < study && try_room(game, unit, from, TileKind::Library, JobKind::Study, 8.0f, 6.0f)) return Choice::Done;
    if (r < 0.8f && game.gold >= 5.0f &&
        try_room(game, unit, from, TileKind::Training, JobKind::Train, 8.0f, 6.0f)) {
        return Choice::Done;
    }
    // The last resort, so that no creature leaves the rules without something to do.
    if (is_flyer(unit.kind)) {
        random_tile_near(game, unit);
    } else {
        random_walkable_near(game, unit, 4);
    }
    return Choice::Done;
}

}  // namespace

// The second result can be ignored: energy is then under the sleep threshold, so the pass ends
// before the wound rule.
void creature_needs(Game& game, Ent& unit) {
    // The wound rule sets the energy below the sleep threshold, so the second pass ends in sleep.
    if (choose(game, unit) == Choice::Again) choose(game, unit);
}

// Ends the bout when the creature is off its tile, the tile is no longer Arena, the time is up or
// its hit points are under half. Having no partner does not end it: the creature waits, and its
// time runs on.
bool room_activity(Game& game, Ent& unit, TileIndex tile, float pace) {
    if (tile >= game.map.t.size() || tile_at(unit.x, unit.y) != tile || game.map.t[tile].k != TileKind::Arena) {
        return false;
    }
    unit.timer -= pace;
    if (unit.timer <= 0.0f) return false;
    if (unit.hp < 0.5f * unit.max_hp) return false;
    const Ent* partner = nullptr;
    for (const Ent& e : game.ents) {
        // An empty path shows that the other has arrived. Only this creature is changed below; the
        // partner gains and loses in its own step.
        if (!e.alive || e.id == unit.id || e.job.kind != JobKind::Spar || !e.path.empty()) continue;
        if (dist_sq(e.x, e.y, unit.x, unit.y) < 6.0f) {
            partner = &e;
            break;
        }
    }
    if (partner == nullptr) return true;
    unit.working = true;
    unit.face = partner->x > unit.x ? 1.0f : -1.0f;
    unit.dir = facing_angle(partner->x - unit.x, partner->y - unit.y);
    unit.xp += 14.0f * pace;
    // Sparring cannot kill, as the loss stops at half of max_hp: with 100 at most and pace 0.5 a
    // step costs 1 point, but 50.4 falls only to 50. Exactly half still passes the check above, so
    // the bout goes on.
    unit.hp = std::max(unit.hp - 0.02f * unit.max_hp * pace, 0.5f * unit.max_hp);
    // Drawn from fx_rng, so that the sparks do not shift the draws of game.rng that decide what
    // creatures do.
    if (1.5f * pace > rng_real(game.fx_rng)) {
        const float mx = 0.5f * (unit.x + partner->x);
        const float my = 0.5f * (unit.y + partner->y);
        effect_at(game, 2, {255, 255, 255, 255}, mx, my, 0.25f);
    }
    return true;
}

}  // namespace bm
