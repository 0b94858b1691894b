// creature_traits: the small facts about creatures that the unit step, behaviour, needs and work
// share: bed kinds, sides, hostility, message references and releasing claims.
#include "rules/creature_traits.h"

#include "model/feedback.h"
#include "rules/rival_ai.h"
#include "rules/unit_index.h"
#include "world/masters.h"
#include "model/claim_list.h"
#include "model/ground_side.h"
#include "model/master_swap.h"

#include <algorithm>
#include <cmath>

namespace bm {

bool is_hostile_to(const Game& game, SideIndex side, const Ent& other) {
    if (!other.alive || other.held || other.captive != 0 || other.chained || other.invis > 0.0f) return false;
    const SideIndex theirs = effective_side(other);
    return theirs != side && !are_allied(game, side, theirs);
}

namespace {

// How far a creature that lies down off its bed keeps from any hostile unit.
constexpr float rest_clearance = 12.0f;
// Below this share of its hit points, this energy, or above this hunger a creature is unfit.
constexpr float unfit_wounds = 0.3f;
constexpr float spent_energy = 0.1f;
constexpr float unfit_hunger = 2.2f;
// How far from its master's Core its own ground is still home: a tunnel dug toward an enemy
// reaches farther, and a creature out there is on its way, not at home.
constexpr float home_reach = 24.0f;

// Fit but for its energy.
bool sound_in_body(const Ent& unit) { return unit.hp >= unfit_wounds * unit.max_hp && unit.hunger <= unfit_hunger; }

}  // namespace

bool battle_ready(const Ent& unit) { return sound_in_body(unit) && unit.energy >= spent_energy; }

bool spent_but_sound(const Ent& unit) { return !(unit.energy >= spent_energy) && sound_in_body(unit); }

bool away_from_home(const Game& game, const Ent& unit) {
    const SideIndex own = effective_side(unit);
    const TileIndex here = tile_at(unit.x, unit.y);
    if (!(here < game.map.t.size() && game.map.t[here].o == owner_of_side(own))) return true;
    const MasterState* waiting = own == game.cur_side ? nullptr : waiting_master(game, own);
    if (own != game.cur_side && !waiting) return false;
    const TilePoint core = waiting ? waiting->core : game.map.core;
    const float cx = static_cast<float>(core.x) + 1.5f, cy = static_cast<float>(core.y) + 1.5f;
    return dist_sq(unit.x, unit.y, cx, cy) > home_reach * home_reach;
}

bool tired_on_the_march(const Game& game, const Ent& unit) {
    return spent_but_sound(unit) && away_from_home(game, unit);
}

namespace {

bool on_enemy_land(const Game& game, const Ent& unit) {
    const SideIndex own = effective_side(unit);
    const TileIndex here = tile_at(unit.x, unit.y);
    if (here >= game.map.t.size()) return false;
    const Side owner = game.map.t[here].o;
    if (owner == Side::None || owner == owner_of_side(own)) return false;
    return !are_allied(game, own, side_of_owner(owner));
}

bool hostile_within(const Game& game, const Ent& unit, float radius) {
    return nearest_hostile(game, effective_side(unit), unit.x, unit.y, radius * radius) != nullptr;
}

}  // namespace

bool enemy_in_reach(const Game& game, const Ent& unit) {
    return on_enemy_land(game, unit) || hostile_within(game, unit, march_sight);
}

bool may_lie_down_here(const Game& game, const Ent& unit) {
    return !on_enemy_land(game, unit) && !hostile_within(game, unit, rest_clearance);
}

bool before_rival_hour(const Game& game, SideIndex side) {
    const auto rival = std::find_if(game.rivals.begin(), game.rivals.end(), [&](const Rival& r) { return r.side == side; });
    return rival != game.rivals.end() && game.time < rival_tier(rival->difficulty).attack_earliest;
}

bool holds_off(const Game& game, const Ent& unit, const Ent& foe) {
    return !unit.hero && rival_holds_off(game, unit.side, foe);
}

bool rival_holds_off(const Game& game, SideIndex side, const Ent& foe) {
    if (foe.hero || foe.side == neutral_side) return false;
    if (!before_rival_hour(game, side)) return false;
    const TileIndex at = tile_at(foe.x, foe.y);
    return at >= game.map.t.size() || game.map.t[at].o != owner_of_side(side);
}

bool spares_at_home(const Game& game, const Ent& unit, const Ent& foe) {
    if (foe.kind != UnitKind::Worker || !holds_off(game, unit, foe)) return false;
    const TileIndex at = tile_at(foe.x, foe.y);
    return at < game.map.t.size() && game.map.t[at].o == owner_of_side(foe.side);
}

bool march_keeps_off(const Game& game, SideIndex side, TileIndex tile) {
    if (tile >= game.map.t.size()) return false;
    const Side owner = game.map.t[tile].o;
    if (owner == Side::None || owner == Side::Hero || owner == owner_of_side(side)) return false;
    return !are_allied(game, side, side_of_owner(owner)) && before_rival_hour(game, side);
}

namespace {

// Whether the way from `from` steps onto a tile that `closed` passes, or past one: a diagonal step
// goes over the corners of its two side tiles.
template <typename Closed>
bool way_touches(const Game& game, TileIndex from, const Path& way, const Closed& closed) {
    TilePoint a = tile_xy(from);
    for (const TileIndex t : way) {
        const TilePoint b = tile_xy(t);
        if (closed(t)) return true;
        if (a.x != b.x && a.y != b.y) {
            const TileIndex side_a = static_cast<TileIndex>(a.y) * game.map.w + static_cast<TileIndex>(b.x);
            const TileIndex side_b = static_cast<TileIndex>(b.y) * game.map.w + static_cast<TileIndex>(a.x);
            if (closed(side_a) || closed(side_b)) return true;
        }
        a = b;
    }
    return false;
}

}  // namespace

std::optional<Path> march_way(const Game& game, const Ent& unit, TileIndex from, TileIndex goal) {
    const bool flyer = is_flyer(unit.kind);
    const bool keeps_off = !unit.hero && before_rival_hour(game, unit.side);
    std::optional<Path> way = flyer ? find_path_flying(game.map.t, from, goal) : find_path_walking(game.map.t, from, goal);
    if (!keeps_off || !way) return way;
    const auto closed = [&](TileIndex t) { return march_keeps_off(game, unit.side, t); };
    if (!way_touches(game, from, *way, closed)) return way;
    recycle_path(std::move(*way));
    // Flyers too walk around: no flight keeps off a dungeon.
    const TilePoint g = tile_xy(goal);
    const TileBox box{static_cast<uint32_t>(g.x), static_cast<uint32_t>(g.y), static_cast<uint32_t>(g.x),
                      static_cast<uint32_t>(g.y)};
    const auto at_goal = [goal](TileIndex t) { return t == goal; };
    return path_toward(game.map.t, SearchSetup{PathRule::WalkAvoiding, Side::None, 0, goal_test(closed)}, from,
                       goal_test(at_goal), std::span<const TileBox>(&box, 1));
}

namespace {

Ent* scan_free_unit(Game& game, uint32_t id) {
    for (Ent& e : game.ents) {
        if (e.id == id && e.alive && !e.held) return &e;
    }
    return nullptr;
}

const Ent* scan_nearest_hostile(const Game& game, SideIndex side, float x, float y, float range_sq) {
    const Ent* best = nullptr;
    float best_d2 = range_sq;
    for (const Ent& e : game.ents) {
        if (!is_hostile_to(game, side, e)) continue;
        const float d2 = dist_sq(x, y, e.x, e.y);
        if (d2 < best_d2) {
            best_d2 = d2;
            best = &e;
        }
    }
    return best;
}

}  // namespace

Ent* free_unit(Game& game, uint32_t id) {
    if (const std::optional<Ent*> found = indexed_free_unit(game, id)) {
        if (unit_index_checking() && *found != scan_free_unit(game, id)) count_unit_index_disagreement();
        return *found;
    }
    return scan_free_unit(game, id);
}

const Ent* nearest_hostile(const Game& game, SideIndex side, float x, float y, float range_sq) {
    if (const std::optional<const Ent*> found = indexed_nearest_hostile(game, side, x, y, range_sq)) {
        if (unit_index_checking() && *found != scan_nearest_hostile(game, side, x, y, range_sq))
            count_unit_index_disagreement();
        return *found;
    }
    return scan_nearest_hostile(game, side, x, y, range_sq);
}

void clear_tile_claims(Game& game, const Ent& unit) {
    free_claims(game, unit_key(unit), unit_key(unit));
}

void effect_at(Game& game, uint8_t preset, Rgba colour, float x, float y, float life) {
    push_effect(game, preset, colour, x, y, x, y, life);
}

// atan2 is left to the C library: `dir` only turns the drawn unit, and no rule reads it back.
float facing_angle(float dx, float dy) { return std::atan2(dy, dx); }

}  // namespace bm
