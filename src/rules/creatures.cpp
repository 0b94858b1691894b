// creatures: one step of a creature of a side with a master: upkeep, decisions, moods, brawls,
// abilities, siege engines, and the job it carries out.
#include "rules/creatures.h"

#include "base/rng.h"
#include "model/feedback.h"
#include "model/names.h"
#include "model/unit_kinds.h"
#include "rules/combat.h"
#include "rules/creature_traits.h"
#include "rules/flag.h"
#include "rules/gate.h"
#include "rules/movement.h"
#include "rules/needs.h"
#include "rules/tile_changes.h"
#include "rules/tower_attacks.h"
#include "rules/towers.h"
#include "rules/work_rest.h"
#include "rules/unit_index.h"
#include "world/paths.h"
#include "model/claim_list.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace bm {

namespace {

constexpr Rgba heal_green{128, 255, 96, 255};
constexpr Rgba bed_gold{255, 208, 64, 255};
constexpr Rgba white{255, 255, 255, 255};

// Alive, free, not a hero, of the acting side, neither Worker nor Trader, not chained.
bool is_fellow(const Game& game, const Ent& e) {
    return e.alive && !e.held && !e.hero && e.side == game.cur_side && e.kind != UnitKind::Worker &&
           e.kind != UnitKind::Trader && !e.chained;
}

// The path goes together with the job: carry_out_job walks any path still set before it looks at a
// creature without a job, so a leftover path would be walked to the old goal first.
void drop_job(Ent& unit) {
    unit.job = job_none();
    unit.path.clear();
}

// The base radius in tiles. look_for_enemies overrides it for marching and guarding creatures, and
// looks for hero towers one tile less far, so a Mage sees enemies within 9 tiles and towers within
// 8.
float sight_radius(UnitKind kind) {
    switch (kind) {
        case UnitKind::Kobold:
        case UnitKind::Spider:
        case UnitKind::Mage:
        case UnitKind::Priest: return 9.0f;
        default: return 7.0f;
    }
}

// ---- siege engines ----------------------------------------------------------------------------

bool gate_in_play(const Game& game) { return game.mission ? game.mission->heart : game.gate_on; }

// An engine's needs are pinned every step, and creature_step leaves right after this call, so none
// of the other rules for creatures apply to it. Its targets rank in a fixed order: a hero tower in
// range, then the gate, then the walk to the flag. Without a flag it only finishes the path it
// already has.
void siege_rule(Game& game, Ent& unit, float pace) {
    unit.hunger = 0.0f;
    unit.energy = 1.0f;
    unit.happy = 1.0f;
    const bool ram = unit.kind == UnitKind::Ram;
    if (unit.think <= 0.0f) {
        unit.think = 0.5f;
        // Squared ranges: a Ram takes towers within 2.5 tiles (6.25), the other engine within 8
        // (64). The strict comparison below leaves out a tower at exactly that range and keeps the
        // first in list order among equally near ones.
        float best_d2 = ram ? 6.25f : 64.0f;
        const Tower* best = nullptr;
        for (const Tower& t : game.towers) {
            if (!t.hero) continue;
            const MapPoint c = tile_center(t.tile);
            const float d2 = dist_sq(unit.x, unit.y, c.x, c.y);
            if (d2 < best_d2) {
                best_d2 = d2;
                best = &t;
            }
        }
        if (best != nullptr) {
            unit.job = job_on(JobKind::AttackTower, best->id);
            unit.path.clear();
        }
    }
    // When attack_tower returns false the job is given up, and the engine goes on to the gate or
    // the flag in this same step.
    if (unit.job.kind == JobKind::AttackTower) {
        if (attack_tower(game, unit, static_cast<uint32_t>(unit.job.target), pace)) return;
        unit.job = job_none();
    }
    if (!game.flag) {
        step_along_path(game, unit, pace);
        return;
    }
    const TileIndex flag = *game.flag;
    const MapPoint f = tile_center(flag);
    const float gx = static_cast<float>(game.map.gate.x) + 1.5f;
    const float gy = static_cast<float>(game.map.gate.y) + 1.5f;
    const float reach = unit_kind_info(unit.kind).reach;
    // The striking distance grows with the kind's reach: a reach of 1 gives 2.6 tiles, compared
    // below as 6.76 squared.
    const float strike = 1.6f + reach;
    // The gate is a target only while the flag stands within 8 tiles of it, so an engine that
    // passes the gate on the way to a distant flag does not stop there. The line test comes last
    // and is made only for a reach above 1.5.
    const bool at_gate = game.gate_hp > 0.0f && gate_in_play(game) && dist_sq(f.x, f.y, gx, gy) < 64.0f &&
                         dist_sq(unit.x, unit.y, gx, gy) < strike * strike &&
                         (reach <= 1.5f || line_clear(game.map.t, unit.x, unit.y, gx, gy));
    // The return stands outside the cooldown test, so an engine at the gate holds its place
    // between blows instead of walking on to the flag.
    if (at_gate) {
        unit.path.clear();
        unit.face = gx < unit.x ? -1.0f : 1.0f;
        unit.working = true;
        if (unit.cd <= 0.0f) {
            attack_gate(game, unit);
            unit.cd = ram ? 1.8f : 3.5f;
        }
        return;
    }
    // Within 2 tiles of the flag no new path is planned, though what is left of the old one is
    // still walked. Farther off, a path is planned when none is left or when the 1.5 second wait
    // has run out, which also picks up a flag that was moved.
    if (dist_sq(unit.x, unit.y, f.x, f.y) > 4.0f && (unit.path.empty() || unit.repath <= 0.0f)) {
        unit.repath = 1.5f;
        std::optional<Path> path = find_path_walking(game.map.t, tile_at(unit.x, unit.y), flag);
        // With no way to the flag the path is emptied, so that the engine does not keep following
        // an outdated one.
        set_unit_path(unit, path ? std::move(*path) : Path{});
    }
    step_along_path(game, unit, pace);
}

// ---- upkeep and the Priestess's healing ---------------------------------------------------------

void upkeep(const Game& game, Ent& unit, float pace) {
    // Hunger waits while it is on the attack: a meal is a walk home, and the army would scatter.
    if (!on_the_attack(game, unit)) unit.hunger += pace / 75.0f;
    if (unit.job.kind != JobKind::Sleep) unit.energy -= pace / energy_seconds;
    // Hunger rises by 1 in 75 seconds, so from 0 it passes 1.8 after 135 seconds off the attack.
    // From then on mood falls by 0.004 a second, or 0.24 a minute.
    if (unit.hunger > 1.8f) unit.happy -= 0.004f * pace;
}

void heal_by_twenty(Ent& e) { e.hp = std::min(e.hp + 20.0f, e.max_hp); }

void priestess_heals(Game& game, Ent& unit) {
    const bool hurt = unit.hp < 0.8f * unit.max_hp;
    // The starting value is the bar a patient must be under. A Priestess at half her hit points
    // gives way only to a fellow below 0.5, and otherwise heals herself; an unhurt one treats
    // fellows below 0.8. The loop lowers the bar with each find, so the worst off within 4.5 tiles
    // wins.
    float lowest = hurt ? unit.hp / unit.max_hp : 0.8f;
    Ent* patient = nullptr;
    for (Ent& e : game.ents) {
        if (!is_fellow(game, e) || dist_sq(e.x, e.y, unit.x, unit.y) >= 20.25f) continue;
        const float share = e.hp / e.max_hp;
        if (share < lowest) {
            lowest = share;
            patient = &e;
        }
    }
    if (patient != nullptr) {
        heal_by_twenty(*patient);
        effect_at(game, 4, heal_green, patient->x, patient->y, 0.8f);
        queue_sound_at(game, 12, patient->x, patient->y);
        unit.skill_cd = 2.5f;
        return;
    }
    if (hurt) {
        heal_by_twenty(unit);
        effect_at(game, 4, heal_green, unit.x, unit.y, 0.8f);
        unit.skill_cd = 2.5f;
        return;
    }
    // Nobody needed healing, so she looks again after 1 second rather than the 2.5 that follow a
    // heal.
    unit.skill_cd = 1.0f;
}

// ---- decisions ------------------------------------------------------------------------------------

bool job_is(const Ent& unit, std::initializer_list<JobKind> kinds) {
    return std::find(kinds.begin(), kinds.end(), unit.job.kind) != kinds.end();
}

// A claim is held at both ends: the tile's `b` carries the unit's key and the unit's `bed` carries
// the tile. Both have to be changed together, and note_claim is told of the tile.
void pick_bed(Game& game, Ent& unit) {
    const TileIndex from = tile_at(unit.x, unit.y);
    std::optional<Path> path =
        rest_path_to_bed(game.map.t, from, is_flyer(unit.kind), bed_kind(unit.kind), game.cur_owner);
    if (!path) return;
    // The end has to be read before the path is moved away on the next line. An empty path means
    // that the creature already stands on the bed.
    const TileIndex bed = path->empty() ? from : path->back();
    recycle_path(std::move(*path));  // only the bed it leads to is wanted
    game.map.t[bed].b = unit_key(unit);
    note_claim(game, bed);
    unit.bed = bed;
    const MapPoint c = tile_center(bed);
    effect_at(game, 8, bed_gold, c.x, c.y, 0.6f);
}

// Tries three refuges in turn: its own bed, if that tile still has the right kind and owner; then
// the nearest tile of that kind and owner, whoever may have claimed it; then the nearest tile
// beside the owner's core. The bed is checked anew because the tile may have changed since it was
// claimed.
std::optional<TileIndex> refuge_for(const Game& game, const Ent& unit) {
    const std::span<const Tile> tiles = game.map.t;
    const TileKind kind = bed_kind(unit.kind);
    const Side owner = game.cur_owner;
    if (unit.bed && *unit.bed < tiles.size() && tiles[*unit.bed].k == kind && tiles[*unit.bed].o == owner) {
        return *unit.bed;
    }
    const TileIndex from = tile_at(unit.x, unit.y);
    const bool flying = is_flyer(unit.kind);
    if (std::optional<Path> p =
            nearest_path(tiles, from, flying, [&](TileIndex t) { return tiles[t].k == kind && tiles[t].o == owner; })) {
        const TileIndex end = p->empty() ? from : p->back();
        recycle_path(std::move(*p));
        return end;
    }
    if (std::optional<Path> p = nearest_path(tiles, from, flying, [&](TileIndex t) {
            return adjacent_core(tiles, t, owner).has_value();
        })) {
        const TileIndex end = p->empty() ? from : p->back();
        recycle_path(std::move(*p));
        return end;
    }
    return std::nullopt;
}

// True when the creature retreats (and its step ends).
bool retreat(Game& game, Ent& unit) {
    release_reservations(game, unit_key(unit));
    const std::optional<TileIndex> refuge = refuge_for(game, unit);
    if (!refuge) return false;
    std::optional<Path> path = find_path(game.map.t, is_flyer(unit.kind), tile_at(unit.x, unit.y), *refuge);
    set_unit_path(unit, path ? std::move(*path) : Path{});
    unit.job = job_at(JobKind::Rest, *refuge);
    return true;
}

// The nearest hostile within `range_sq` that the creature does not hold off from (see holds_off);
// the first in list order among equally near ones.
const Ent* nearest_hunted(const Game& game, const Ent& unit, float range_sq) {
    const Ent* best = nullptr;
    float best_d2 = range_sq;
    for (const Ent& e : game.ents) {
        if (!is_hostile_to(game, effective_side(unit), e) || holds_off(game, unit, e)) continue;
        const float d2 = dist_sq(unit.x, unit.y, e.x, e.y);
        if (d2 < best_d2) {
            best_d2 = d2;
            best = &e;
        }
    }
    return best;
}

// The longest way a marching creature takes to an enemy it has seen; one it cannot reach within
// this (behind a wall, or a sealed camp beside the way) would only turn it from its march.
constexpr size_t march_chase_steps = 26;
// How many enemies in sight a marching creature tries, nearest first, before it marches on.
constexpr size_t march_chase_tries = 4;

bool reachable(const Game& game, const Ent& unit, const Ent& enemy) {
    // The search serves only as a yes or no within the step limit, so the path found is handed
    // back at once.
    std::optional<Path> way = find_short_path(game.map.t, is_flyer(unit.kind), tile_at(unit.x, unit.y),
                                              tile_at(enemy.x, enemy.y), march_chase_steps);
    if (!way) return false;
    recycle_path(std::move(*way));
    return true;
}

// The nearest hostile within `radius` that the marching creature can reach; the first in list
// order among equally near ones.
const Ent* reachable_hostile(const Game& game, const Ent& unit, float radius) {
    const SideIndex own = effective_side(unit);
    const Ent* nearest = nearest_hostile(game, own, unit.x, unit.y, radius * radius);
    // The nearest hostile is tried before any list is built, so in the common case one path search
    // is enough. With no hostile in range this returns null here.
    if (nearest == nullptr || reachable(game, unit, *nearest)) return nearest;
    std::vector<std::pair<float, const Ent*>> seen;
    for (const Ent& e : game.ents) {
        if (&e == nearest || !is_hostile_to(game, own, e)) continue;
        const float d2 = dist_sq(unit.x, unit.y, e.x, e.y);
        if (d2 < radius * radius) seen.emplace_back(d2, &e);
    }
    // A stable sort keeps list order among equally near enemies, which the choice of the first
    // reachable one relies on.
    std::stable_sort(seen.begin(), seen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The nearest has already used up one try, hence `i + 1`: with a limit of 4, the indices 0, 1
    // and 2 are tried here.
    for (size_t i = 0; i < seen.size() && i + 1 < march_chase_tries; ++i) {
        if (reachable(game, unit, *seen[i].second)) return seen[i].second;
    }
    return nullptr;
}

// Enemies come before towers: a hostile in range becomes an Attack job, and only when there is
// none is a hero tower considered. Either choice releases the unit's reservations before the old
// job is overwritten, and clears the path and its wait so that a new way can be planned at once.
void look_for_enemies(Game& game, Ent& unit) {
    float radius = sight_radius(unit.kind);
    const bool marching = job_is(unit, {JobKind::Rally, JobKind::March});
    if (marching) radius = march_sight;
    // Asleep on the way it wakes for an enemy as far as it would see one marching.
    if (unit.job.kind == JobKind::Sleep && on_the_attack(game, unit)) radius = std::max(radius, march_sight);
    if (unit.job.kind == JobKind::Guard) radius = 10.0f;
    const Ent* best = marching ? reachable_hostile(game, unit, radius)
                               : nearest_hostile(game, effective_side(unit), unit.x, unit.y, radius * radius);
    // Only when the nearest enemy is one the creature holds off from is the list searched again
    // without such enemies; that may leave no target at all.
    if (best != nullptr && holds_off(game, unit, *best))
        best = nearest_hunted(game, unit, radius * radius);
    if (best != nullptr) {
        release_reservations(game, unit_key(unit));
        unit.job = job_on(JobKind::Attack, best->id);
        unit.path.clear();
        unit.repath = 0.0f;
        return;
    }
    // Sleepers, eaters and creatures already at a tower are roused by an enemy above, but not by a
    // tower.
    if (job_is(unit, {JobKind::Sleep, JobKind::Eat, JobKind::AttackTower})) return;
    if (std::optional<uint32_t> tower = hero_tower_near(game.towers, unit.x, unit.y, radius - 1.0f)) {
        release_reservations(game, unit_key(unit));
        unit.job = job_on(JobKind::AttackTower, *tower);
        unit.path.clear();
        unit.repath = 0.0f;
    }
}

// Standing at its goal with nothing to fight, a creature on a march that is tired or hungry lets
// the march go: it sleeps and eats as any other, and its orders take it back once it is fit.
void march_over_when_in_need(Game& game, Ent& unit) {
    std::optional<TileIndex> goal;
    if (unit.job.kind == JobKind::March) goal = unit.job.target;
    if (unit.job.kind == JobKind::Rally) goal = game.flag;
    if (!goal) return;
    const bool tired = unit.energy < sleepy_energy;
    // Hunger counts only if the side has a farm; without one, leaving the march would bring no
    // meal.
    const bool hungry = unit.hunger > hungry_hunger && game.counts[farm_room] > 0;
    if (!tired && !hungry) return;
    if (!at_peace_at_goal(game, unit, *goal)) return;
    release_reservations(game, unit_key(unit));
    drop_job(unit);
}

// True when the decision ended the creature's step.
bool decide(Game& game, Ent& unit) {
    // The random part spreads the decisions of creatures over different steps. The chances below
    // are drawn last in their conditions, so reordering those conditions changes how many numbers
    // are taken from game.rng and with it the later random outcomes.
    unit.think = 0.4f + 0.3f * rng_real(game.rng);
    if (game.counts[bed_room(unit.kind)] > 0 && !unit.bed &&
        !job_is(unit, {JobKind::Attack, JobKind::Leave, JobKind::Rally, JobKind::March}) &&
        rng_real(game.rng) < 0.15f) {
        pick_bed(game, unit);
    }
    // With 100 hit points at most, a creature below 25 has a 0.3 chance at each decision to
    // retreat. If it finds no refuge it carries on with the rest of the decision.
    if (unit.hp < 0.25f * unit.max_hp && !job_is(unit, {JobKind::Rest, JobKind::Leave}) &&
        rng_real(game.rng) < 0.3f) {
        if (retreat(game, unit)) return true;
    }
    // A creature that is already attacking keeps its target here, and one that rests, leaves or
    // brawls is not drawn into a fight by this search.
    if (!job_is(unit, {JobKind::Attack, JobKind::Leave, JobKind::Rest, JobKind::Brawl})) look_for_enemies(game, unit);
    // This comes after the search for enemies: a creature that has just turned to an Attack job no
    // longer has a march goal, so it is left alone.
    march_over_when_in_need(game, unit);
    return false;
}

// ---- moods ------------------------------------------------------------------------------------------

constexpr std::array<UnitKind, 1> hate_mage{UnitKind::Mage};
// These tables are at namespace scope because hated_kinds returns spans into them; a table local
// to that function would be gone by the time the caller read it.
constexpr std::array<UnitKind, 1> hate_bat{UnitKind::Bat};
constexpr std::array<UnitKind, 2> hate_mage_kin{UnitKind::Kobold, UnitKind::Ogre};
constexpr std::array<UnitKind, 2> hate_ogre_kin{UnitKind::Mage, UnitKind::Cogling};
constexpr std::array<UnitKind, 1> hate_priestess{UnitKind::Priestess};
constexpr std::array<UnitKind, 1> hate_jailer{UnitKind::Jailer};
constexpr std::array<UnitKind, 1> hate_spider{UnitKind::Spider};
constexpr std::array<UnitKind, 1> hate_owl{UnitKind::Owl};
constexpr std::array<UnitKind, 1> hate_gargoyle{UnitKind::Gargoyle};
constexpr std::array<UnitKind, 1> hate_ogre{UnitKind::Ogre};

bool at_favourite(const Game& game, const Ent& unit) {
    const TileKind favourite = favourite_tile(unit.kind);
    switch (unit.job.kind) {
        case JobKind::Sleep:
        case JobKind::Eat:
        case JobKind::Train:
        case JobKind::Study:
        case JobKind::Pray:
        case JobKind::Forge:
            // A room job counts only once the path is used up, and it is judged by the job's
            // target tile, not the tile underfoot. The size check comes first because the target
            // is used as an index.
            return unit.path.empty() && unit.job.target < game.map.t.size() &&
                   game.map.t[unit.job.target].k == favourite;
        case JobKind::Torment: return unit.path.empty() && hated_kinds(unit.kind).size() == 1;
        default: return game.map.t[tile_at(unit.x, unit.y)].k == favourite;
    }
}

// Gain and loss can both fall in one check: at its favourite place with a hated kind near, a
// creature at 0.5 goes to 0.53 and then to 0.515.
void mood_check(Game& game, Ent& unit) {
    if (at_favourite(game, unit)) unit.happy = std::min(unit.happy + 0.03f, 1.0f);
    const std::span<const UnitKind> hated = hated_kinds(unit.kind);
    if (hated.empty()) return;
    // The squared limit of 9 is the same 3 tiles passed to the index lookup below. The two must
    // change together, or the index and the list scan would disagree.
    auto hated_near = [&](const Ent& other) {
        return is_fellow(game, other) && other.id != unit.id &&
               std::find(hated.begin(), hated.end(), other.kind) != hated.end() &&
               dist_sq(other.x, other.y, unit.x, unit.y) < 9.0f;
    };
    // The first such unit in list order; during the unit step, among those the index finds near.
    auto first_in_list = [&]() -> Ent* {
        for (Ent& other : game.ents)
            if (hated_near(other)) return &other;
        return nullptr;
    };
    Ent* found = nullptr;
    // The test is passed as a plain function and an untyped pointer to the lambda, which the
    // function casts back to its type. The lambda must therefore live until the lookup returns, as
    // it does here.
    const UnitTest test{[](const void* c, const Ent& e) { return (*static_cast<const decltype(hated_near)*>(c))(e); },
                        &hated_near};
    // Two kinds of nothing are told apart: an empty optional means the index gave no answer and
    // the list must be scanned, while a null pointer inside it means that no such unit is near.
    if (const std::optional<Ent*> near = indexed_first_near(game, unit.x, unit.y, 3.0f, test)) {
        found = *near;
        if (unit_index_checking() && found != first_in_list()) count_unit_index_disagreement();
    } else {
        found = first_in_list();
    }
    if (found == nullptr) return;
    Ent& other = *found;
    unit.happy -= 0.015f;
    // A brawl needs both units idle, so nobody is pulled from work or a fight. Both get the Brawl
    // job and a timer at zero, because brawl_step ends as soon as the partner's job is something
    // else.
    const bool idle = job_is(unit, {JobKind::None, JobKind::Wander}) && job_is(other, {JobKind::None, JobKind::Wander});
    if (idle && rng_real(game.rng) < 0.15f) {
        unit.job = job_on(JobKind::Brawl, other.id);
        unit.timer = 0.0f;
        unit.path.clear();
        other.job = job_on(JobKind::Brawl, unit.id);
        other.timer = 0.0f;
        other.path.clear();
        post_message(game, "msg.brawl", {kind_ref(unit.kind), kind_ref(other.kind)});
    }
}

// ---- abilities -------------------------------------------------------------------------------------

void blink_home(Game& game, Ent& unit) {
    constexpr Rgba violet{204, 102, 255, 255};
    MapPoint to{static_cast<float>(game.map.core.x) - 0.5f, static_cast<float>(game.map.core.y) + 1.5f};
    if (unit.bed) to = tile_center(*unit.bed);
    effect_at(game, 7, violet, unit.x, unit.y, 0.6f);
    unit.x = to.x;
    unit.y = to.y;
    // Has to follow the change of coordinates, as it reports the unit's new place.
    note_unit_moved(game, unit);
    // The old path starts from the place just left and the old job is the fight it escaped, so
    // both go.
    drop_job(unit);
    effect_at(game, 7, violet, to.x, to.y, 0.6f);
    queue_sound_at(game, 13, to.x, to.y);
    unit.ab_cd = 30.0f;
}

void pulse(Game& game, Ent& unit) {
    // Holds pointers into game.ents, so that list must not grow or be reordered before the healing
    // loop is done.
    std::vector<Ent*> wounded;
    for (Ent& e : game.ents) {
        if (!is_fellow(game, e) || !(e.hp < 0.7f * e.max_hp)) continue;
        if (dist_sq(e.x, e.y, unit.x, unit.y) < 9.0f) wounded.push_back(&e);
    }
    // Fewer than two wounded is not worth a pulse. The cooldown is left untouched, so the test is
    // repeated on the next step.
    if (wounded.size() < 2) return;
    for (Ent* e : wounded) {
        // The heal stops at the maximum: a fellow with 27 of 40 hit points would reach 57 and ends
        // at 40.
        e->hp = std::min(e->hp + 30.0f, e->max_hp);
        effect_at(game, 4, heal_green, e->x, e->y, 0.8f);
    }
    // The ring is only for show: with 900 particles or more it is left out, while the healing and
    // the cooldown stand.
    if (game.particles.size() < 900) {
        Particle ring;
        ring.x = unit.x;
        ring.y = unit.y;
        ring.z = 0.05f;
        ring.life = 0.5f;
        ring.colour = {120, 255, 140, 255};
        ring.size = 3.0f;
        ring.kind = 9;
        game.particles.push_back(ring);
    }
    unit.ab_cd = 12.0f;
}

// creature_step calls this only when `ab_cd` has run out, for the player's units that are not
// heroes. A cooldown is set only when an ability takes effect, so unmet conditions are tested
// again on the next step.
void use_ability(Game& game, Ent& unit) {
    switch (unit.kind) {
        case UnitKind::Mage:
            if (unit.job.kind == JobKind::Attack && unit.level > 5 && unit.hp < 0.3f * unit.max_hp) blink_home(game, unit);
            return;
        case UnitKind::Gargoyle:
            if (unit.level >= 5 && unit.hp < 0.4f * unit.max_hp) {
                unit.shield = 6.0f;
                unit.ab_cd = 25.0f;
                effect_at(game, 7, {160, 160, 160, 255}, unit.x, unit.y, 0.6f);
            }
            return;
        case UnitKind::Priestess:
            if (has_ability(unit, "pulse")) pulse(game, unit);
            return;
        default: return;
    }
}

// ---- the job ---------------------------------------------------------------------------------------

bool lying_off_bed(const Ent& unit) { return !unit.bed || tile_at(unit.x, unit.y) != *unit.bed; }

// Lists the jobs whose work is done in job_arrival_step once the path is walked. A job that
// neither stands here nor returns from the switch in carry_out_job is dropped when its path ends,
// so a new JobKind needs a place in one of the two.
bool arrival_job(JobKind k) {
    switch (k) {
        case JobKind::Wander:
        case JobKind::Sleep:
        case JobKind::Eat:
        case JobKind::Train:
        case JobKind::Study:
        case JobKind::Guard:
        case JobKind::Forge:
        case JobKind::Pray:
        case JobKind::Torment:
        case JobKind::HealCore:
        case JobKind::Leave:
        case JobKind::Spar: return true;
        default: return false;
    }
}

// Attack, Brawl, Rally and March move the unit through their own functions and return inside the
// switch. The others share the tail: walk the path first, and act only when there is no more
// walking to do.
void carry_out_job(Game& game, Ent& unit, float pace) {
    switch (unit.job.kind) {
        case JobKind::Attack:
            if (!attack_unit(game, unit, static_cast<uint32_t>(unit.job.target), pace)) {
                // A fight on the way is over: the army's creature takes up its march again.
                const bool marching = on_the_attack(game, unit);
                // Whether it was on the attack is asked before this call, since afterwards the
                // creature would be judged without its job.
                drop_job(unit);
                if (marching) take_up_march(game, unit);
            }
            return;
        case JobKind::Brawl: brawl_step(game, unit, static_cast<uint32_t>(unit.job.target), pace); return;
        case JobKind::Rally:
            if (game.flag) {
                go_to_flag(game, unit, *game.flag, pace);
            } else {
                drop_job(unit);
            }
            return;
        case JobKind::March: {
            const TileIndex mark = unit.job.target;
            // A march lasts only while its mark is still in the list; once the mark is lifted, the
            // creature drops the job.
            if (std::find(game.attack_marks.begin(), game.attack_marks.end(), mark) != game.attack_marks.end()) {
                go_to_flag(game, unit, mark, pace);
            } else {
                drop_job(unit);
            }
            return;
        }
        case JobKind::Sleep:
            // Lying off its bed it gets up as soon as an enemy comes within reach; on the way, it
            // gets up to march on.
            if (unit.path.empty() && lying_off_bed(unit) && enemy_in_reach(game, unit)) {
                const bool marching = on_the_attack(game, unit);
                unit.job = job_none();
                // If it does not take up a march it goes on without a job, and creature_needs can
                // choose something in this same step.
                if (marching && take_up_march(game, unit)) return;
            }
            break;
        default: break;
    }
    if (step_along_path(game, unit, pace)) return;
    if (unit.job.kind == JobKind::None) {
        creature_needs(game, unit);
    } else if (arrival_job(unit.job.kind)) {
        job_arrival_step(game, unit, pace);
    } else {
        unit.job = job_none();
    }
}

}  // namespace

TileKind favourite_tile(UnitKind kind) {
    switch (kind) {
        case UnitKind::Kobold:
        case UnitKind::Ogre:
        case UnitKind::Chainbreaker: return TileKind::Training;
        case UnitKind::Spider:
        case UnitKind::CaveBear: return TileKind::Farm;
        case UnitKind::Mage:
        case UnitKind::Owl: return TileKind::Library;
        case UnitKind::Jailer:
        case UnitKind::Gargoyle: return TileKind::Torture;
        case UnitKind::Priestess: return TileKind::Temple;
        case UnitKind::Bat: return TileKind::Aerie;
        case UnitKind::Wyrm: return TileKind::Treasury;
        case UnitKind::Cogling: return TileKind::Forge;
        case UnitKind::Revenant: return TileKind::Graveyard;
        default: return TileKind::Lair;
    }
}

// Dislike need not be mutual: a Wyrm hates Bats, but a Bat hates only Spiders. An empty span makes
// mood_check stop before it looks for neighbours.
std::span<const UnitKind> hated_kinds(UnitKind kind) {
    switch (kind) {
        case UnitKind::Kobold: return hate_mage;
        case UnitKind::Spider:
        case UnitKind::Wyrm:
        case UnitKind::Beetle: return hate_bat;
        case UnitKind::Mage: return hate_mage_kin;
        case UnitKind::Ogre: return hate_ogre_kin;
        case UnitKind::Jailer:
        case UnitKind::Revenant: return hate_priestess;
        case UnitKind::Priestess: return hate_jailer;
        case UnitKind::Bat:
        case UnitKind::CaveBear: return hate_spider;
        case UnitKind::Gargoyle: return hate_owl;
        case UnitKind::Owl: return hate_gargoyle;
        case UnitKind::Cogling: return hate_ogre;
        default: return {};
    }
}

// Each brawler runs this on its own step with its own timer, closing in and striking the other. A
// partner that free_unit no longer finds ends the brawl without a loss of mood.
void brawl_step(Game& game, Ent& unit, uint32_t partner_id, float pace) {
    unit.timer += pace;
    Ent* partner = free_unit(game, partner_id);
    if (partner == nullptr) {
        unit.job = job_none();
        return;
    }
    const bool over = unit.timer > 8.0f || unit.hp < 0.3f * unit.max_hp || partner->hp < 0.3f * partner->max_hp ||
                      partner->job.kind != JobKind::Brawl;
    if (over) {
        unit.job = job_none();
        // The partner is released only if it is still brawling with this very unit; a newer job
        // must not be wiped. Only the one whose step ends the brawl loses mood.
        if (partner->job == job_on(JobKind::Brawl, unit.id)) partner->job = job_none();
        unit.happy -= 0.03f;
        return;
    }
    if (dist_sq(unit.x, unit.y, partner->x, partner->y) > 1.21f) {
        if (unit.path.empty() || unit.repath <= 0.0f) {
            unit.repath = 0.8f;
            std::optional<Path> path =
                find_path(game.map.t, is_flyer(unit.kind), tile_at(unit.x, unit.y), tile_at(partner->x, partner->y));
            // If no way is found the old path is kept, and the next search waits for it to run out
            // or for the 0.8 seconds to pass.
            if (path) set_unit_path(unit, std::move(*path));
        }
        step_along_path(game, unit, pace);
        return;
    }
    unit.path.clear();
    unit.working = true;
    unit.face = partner->x < unit.x ? -1.0f : 1.0f;
    if (unit.cd > 0.0f) return;
    unit.cd = unit_kind_info(unit.kind).cooldown;
    const float floor_hp = 0.25f * partner->max_hp;
    // With a maximum of 100 the floor is 25: from 32 hit points, a blow of 0.4 times 20 would
    // leave 24 and is held at 25. The inner min keeps the floor from raising a partner that is
    // already under it.
    partner->hp = std::max(partner->hp - 0.4f * unit_damage(unit), std::min(partner->hp, floor_hp));
    partner->flash = 0.15f;
    effect_at(game, 2, white, partner->x, partner->y, 0.25f);
    queue_sound_at(game, 7, partner->x, partner->y);
}

// The order matters, as several stages can end the step: needs, the decision, a tower attack, the
// newcomer's step, wages and rest, then mood, ability and job. An unsettled creature can thus
// still decide and attack a tower, but gets no mood check and uses no ability.
void creature_step(Game& game, Ent& unit, float pace) {
    if (unit.kind == UnitKind::Ram || unit.kind == UnitKind::Catapult) {
        siege_rule(game, unit, pace);
        return;
    }
    if (unit.kind == UnitKind::Revenant) {
        // A Revenant's needs are pinned every step, so it never grows hungry or tired.
        unit.hunger = 0.0f;
        unit.energy = 1.0f;
    } else {
        upkeep(game, unit, pace);
        if (unit.kind == UnitKind::Priestess && unit.skill_cd <= 0.0f) priestess_heals(game, unit);
    }
    if (unit.think <= 0.0f && decide(game, unit)) return;
    if (unit.job.kind == JobKind::AttackTower) {
        // Once attack_tower returns false, the creature drops the job, takes up its march again if
        // it was on one, and continues with the rest of this step.
        if (attack_tower(game, unit, static_cast<uint32_t>(unit.job.target), pace)) return;
        const bool marching = on_the_attack(game, unit);
        drop_job(unit);
        if (marching) take_up_march(game, unit);
    }
    if (!unit.settled) {
        newcomer_step(game, unit, pace);
        return;
    }
    if (wage_and_rest_step(game, unit, pace)) return;
    if (unit.kind == UnitKind::Chainbreaker) {
        if (unit.job.kind == JobKind::Attack) {
            // An Attack job sets the count back to zero. Below -120 mood falls by 0.005 a second,
            // or 0.3 a minute, until the Chainbreaker fights again.
            unit.skill_cd = 0.0f;
        } else if (unit.skill_cd < -120.0f) {
            unit.happy -= 0.005f * pace;
            show_hint(game, hint_slot::chainbreaker_restless, "hint.chainbreaker_restless");
        }
    }
    unit.mood_t -= pace;
    if (unit.mood_t <= 0.0f) {
        unit.mood_t = 4.0f;
        mood_check(game, unit);
    }
    if (unit.ab_cd <= 0.0f && !unit.hero && unit.side == player_side) use_ability(game, unit);
    carry_out_job(game, unit, pace);
}

}  // namespace bm
