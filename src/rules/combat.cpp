// combat: one unit fighting another, and the small combat operations that abilities, towers,
// slaps and the unit step share.
#include "rules/combat.h"

#include "model/work_ledger.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/master_swap.h"
#include "model/thread_state.h"
#include "model/tower_deaths.h"
#include "model/unit_kinds.h"
#include "rules/abilities.h"
#include "rules/bridges.h"
#include "rules/creature_traits.h"
#include "rules/deaths.h"
#include "rules/flag.h"
#include "rules/movement.h"
#include "rules/unit_index.h"
#include "world/masters.h"
#include "world/paths.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

constexpr float give_up_distance = 12.0f;
constexpr float chase_repath = 0.6f;
constexpr float reach_slack = 0.45f;

// Hit visuals of a strike by kind: a projectile from the attacker for ranged kinds, a flash at
// the target for the rest.
struct StrikeLook {
    bool ranged = false;
    Rgba colour{255, 255, 255, 255};
    float z0 = 0.45f;
    uint8_t kind = 0;
};

StrikeLook strike_look(const Ent& a) {
    constexpr Rgba brown{208, 176, 112, 255};
    switch (a.kind) {
        case UnitKind::Mage: return {true, {204, 68, 255, 255}, 0.45f, 4};
        case UnitKind::Archer:
        case UnitKind::Ranger: return {true, brown, 0.45f, 1};
        case UnitKind::Priest: return {true, {255, 255, 136, 255}, 0.45f, 5};
        case UnitKind::Inquisitor: return {true, {255, 208, 64, 255}, 0.45f, 5};
        case UnitKind::Priestess: return {true, {255, 128, 48, 255}, 0.45f, 3};
        case UnitKind::BattleMage: return {true, brown, 0.45f, 3};
        case UnitKind::Catapult: return {true, brown, 0.45f, 0};
        case UnitKind::Owl: return {true, {96, 160, 255, 255}, 0.8f, 6};
        case UnitKind::Wyrm: return {true, {255, 128, 32, 255}, 0.8f, 3};
        case UnitKind::Fairy: return {true, brown, 0.8f, 0};
        default: break;
    }
    const Rgba colour = a.level >= 9 ? Rgba{255, 224, 96, 255} : Rgba{255, 255, 255, 255};
    return {false, colour, 0.4f, 0};
}

float strike_size(const Ent& a) {
    const float above = a.level > 1 ? static_cast<float>(a.level - 1) : 0.0f;
    return 1.0f + 0.1f * above;
}

void show_strike(Game& game, const Ent& a, float tx, float ty) {
    const StrikeLook look = strike_look(a);
    const float size = strike_size(a);
    if (look.ranged) {
        add_effect(game, EffectShape{0, look.kind, 0.25f, look.z0, 0.45f, size}, look.colour, a.x, a.y, tx, ty);
        queue_sound_at(game, 8, a.x, a.y);
        return;
    }
    // The preset's burst is the five sparks of the blow.
    add_effect(game, EffectShape{2, 0, 0.25f, 0.4f, 0.45f, size}, look.colour, tx, ty, tx, ty);
    queue_sound_at(game, 7, tx, ty);
}

// The place a striker holds, for its victims' side to keep its workers out of: none for a
// creature on the attack or a hero, who strike on their way and do not stay where they struck.
KillerPlace held_place(const Game& game, const Ent& a) {
    if (a.hero || on_the_attack(game, a)) return KillerPlace{};
    return killer_place(a);
}

// A side blow that a shield does not soften; a kill is the striker's side's, and a worker's
// side remembers where the striker stood.
void side_blow(Game& game, SideIndex by, const KillerPlace& striker, size_t index, float amount) {
    Ent& e = game.ents[index];
    if (!e.alive) return;
    e.hp -= amount;
    e.flash = 0.15f;
    if (e.hp > 0.0f) return;
    remember_unit_kill(game, e, striker);
    kill_unit_by(game, index, by);
}

bool splashes(UnitKind kind) {
    return kind == UnitKind::Priestess || kind == UnitKind::Wyrm || kind == UnitKind::BattleMage;
}

// The foes a splash catches; kept per thread and refilled by every splash, so that a blow in a
// crowd allocates nothing once the list has room for every unit.
std::vector<size_t>& splash_list() {
    static thread_local std::vector<size_t> hit;
    return hit;
}

// Half the strike on every other foe close to the target, collected before anyone is hurt.
void splash(Game& game, const Ent& a, size_t target, float damage) {
    const float tx = game.ents[target].x;
    const float ty = game.ents[target].y;
    if (rng_real(game.rng) < 0.25f) ignite_bridge_at(game, tx, ty);
    const float r2 = splash_radius_sq(a);
    const SideIndex own = effective_side(a);
    const KillerPlace striker = held_place(game, a);
    std::vector<size_t>& hit = splash_list();
    hit.clear();
    for (size_t i = 0; i < game.ents.size(); ++i) {
        const Ent& e = game.ents[i];
        if (i == target || !e.alive || e.held || effective_side(e) == own || e.captive != 0) continue;
        if (dist_sq(e.x, e.y, tx, ty) < r2) hit.push_back(i);
    }
    for (size_t i : hit) side_blow(game, own, striker, i, 0.5f * damage);
}

// The Chainbreaker's swing catches at most one more foe beside it.
void cleave(Game& game, const Ent& a, size_t target, float damage) {
    const SideIndex own = effective_side(a);
    for (size_t i = 0; i < game.ents.size(); ++i) {
        const Ent& e = game.ents[i];
        if (i == target || !e.alive || e.held || effective_side(e) == own || e.captive != 0) continue;
        if (!(dist_sq(e.x, e.y, a.x, a.y) < 2.6f)) continue;
        constexpr Rgba orange{255, 160, 64, 255};
        add_effect(game, EffectShape{2, 0, 0.25f, 0.4f, 0.45f, strike_size(a)}, orange, e.x, e.y, e.x, e.y);
        side_blow(game, own, held_place(game, a), i, 0.5f * damage);
        return;
    }
}

// The blow on the target itself, after the attacker's side effects.
void land_blow(Game& game, Ent& a, size_t index, float damage) {
    a.invis = 0.0f;
    Ent& t = game.ents[index];
    const float resist = 1.0f / (1.0f + 0.05f * static_cast<float>(warlord_rank(game, t)));
    t.hp -= (t.shield > 0.0f ? damage / 2.0f : damage) * resist;
    t.flash = 0.15f;
    t.bane = static_cast<uint8_t>(static_cast<uint8_t>(a.kind) + 1);
    if (t.hp <= 0.0f && t.hero) {
        if (t.captive == 0) ++a.kills;
    } else if (!t.hero && t.side == game.cur_side && t.kind != UnitKind::Worker && t.kind != UnitKind::Trader &&
               !t.chained && t.job.kind != JobKind::Attack) {
        // A struck creature of the acting side turns on its attacker.
        t.job = job_on(JobKind::Attack, a.id);
        t.path.clear();
        note_unit_changed(t);
    }
    // The loot and its news are the striker's side's, whoever's turn the blow falls in; a worker's
    // side remembers where the striker stood.
    if (t.hp > 0.0f) return;
    remember_unit_kill(game, t, held_place(game, a));
    kill_unit_by(game, index, effective_side(a));
}

void strike(Game& game, Ent& a, size_t target) {
    a.cd = unit_kind_info(a.kind).cooldown;
    const float spread = 0.85f + 0.3f * rng_real(game.rng);
    const float damage = (1.0f + 0.05f * static_cast<float>(warlord_rank(game, a))) * unit_damage(a) * spread;
    show_strike(game, a, game.ents[target].x, game.ents[target].y);
    a.xp += 0.6f * damage;
    if (splashes(a.kind)) {
        splash(game, a, target, damage);
        if (!game.ents[target].alive) return;
    } else if (a.kind == UnitKind::Chainbreaker) {
        cleave(game, a, target, damage);
    }
    if (!a.hero) on_hit_ability(game, a, target, damage);
    land_blow(game, a, target, damage);
}

// Out of reach or out of sight: follow a path toward the target's tile, then straight in.
bool chase(Game& game, Ent& a, size_t target, float step) {
    const UnitKindInfo& info = unit_kind_info(a.kind);
    const TileIndex goal = tile_at(game.ents[target].x, game.ents[target].y);
    if (a.path.empty() || !(a.repath > 0.0f)) {
        a.repath = chase_repath;
        const TileIndex from = tile_at(a.x, a.y);
        std::optional<Path> path = is_flyer(a.kind) ? find_path_flying(game.map.t, from, goal)
                                                    : find_path_walking(game.map.t, from, goal);
        if (!path) return false;
        set_unit_path(a, std::move(*path));
    }
    if (step_along_path(game, a, step)) return true;
    if (tile_at(a.x, a.y) != goal) return true;
    const float dx = game.ents[target].x - a.x;
    const float dy = game.ents[target].y - a.y;
    const float length = std::max(std::sqrt(dx * dx + dy * dy), 0.001f);
    const float move = std::min(step * info.speed, length);
    a.x += dx / length * move;
    a.y += dy / length * move;
    note_unit_moved(game, a);
    return true;
}

}  // namespace

void add_effect(Game& game, const EffectShape& shape, Rgba colour, float x0, float y0, float x1, float y1) {
    if (shape.preset != 0) spawn_particle_preset(game, shape.preset, colour, x0, y0);
    if (game.effects.size() >= max_effects) return;
    game.effects.push_back(
        VisualEffect{x0, y0, x1, y1, 0.0f, shape.life, colour, shape.z0, shape.z1, shape.size, shape.preset, shape.kind});
}

void spawn_hit_sparks(Game& game, Rgba colour, float x, float y, float z) {
    spawn_particles(game, 2, Point3{x, y, z}, 5, colour, 1.5f, 1.5f, 0.5f, 0.035f);
}

bool is_ranged(UnitKind kind) { return unit_kind_info(kind).reach >= 1.5f; }

uint32_t warlord_rank(const Game& game, const Ent& unit) {
    if (unit.hero) return 0;
    if (unit.side != 0 && (unit.side < 2 || unit.side > 4)) return 0;
    if (unit.side == game.cur_side) return game.talents.lv[1];
    const MasterState* master = waiting_master(game, unit.side);
    return master != nullptr ? master->talents.lv[1] : 0;
}

void reserve_combat_lists(size_t units) { splash_list().reserve(units); }

bool attack_unit(Game& game, Ent& a, uint32_t target_id, float step) {
    const Ent* found = free_unit(game, target_id);
    if (found == nullptr) return false;
    const size_t target = static_cast<size_t>(found - game.ents.data());
    const UnitKindInfo& info = unit_kind_info(a.kind);
    const float d = std::sqrt(dist_sq(a.x, a.y, game.ents[target].x, game.ents[target].y));
    if (d > give_up_distance) return false;
    if (a.kind == UnitKind::Jailer && jailer_pull(game, a, target, d)) return true;

    const Ent& t = game.ents[target];
    const bool in_reach = d <= info.reach + reach_slack;
    if ((!in_reach && holds_off(game, a, t)) || spares_at_home(game, a, t)) return false;
    if (!in_reach || (is_ranged(a.kind) && !line_clear(game.map.t, a.x, a.y, t.x, t.y))) {
        return chase(game, a, target, step);
    }
    a.path.clear();
    a.face = a.x > t.x ? -1.0f : 1.0f;
    a.working = true;
    if (a.cd > 0.0f) return true;
    if (a.ab_cd <= 0.0f && !a.hero && a.side == player_side && use_ability(game, a, target)) return true;
    strike(game, a, target);
    return true;
}

void damage_unit(Game& game, size_t index, float amount) {
    Ent& e = game.ents[index];
    e.hp -= e.shield > 0.0f ? amount / 2.0f : amount;
    e.flash = 0.15f;
    if (e.hp <= 0.0f) kill_unit(game, index);
}

void apply_slap_damage(Game& game, size_t index) {
    Ent& e = game.ents[index];
    e.hp -= e.shield > 0.0f ? 7.5f : 15.0f;
    e.flash = 0.15f;
    if (e.hp <= 0.0f && e.alive) kill_unit(game, index);
}

std::optional<uint32_t> nearest_enemy(const Game& game, const Ent& unit) {
    const Ent* foe = nearest_hostile(game, effective_side(unit), unit.x, unit.y, 49.0f);
    if (foe == nullptr) return std::nullopt;
    return foe->id;
}

std::vector<size_t> enemies_in_radius(const Game& game, SideIndex side, float cx, float cy, float radius,
                                      size_t first, size_t end) {
    std::vector<size_t> out;
    const size_t last = std::min(end, game.ents.size());
    const float r2 = radius * radius;
    for (size_t i = first; i < last; ++i) {
        const Ent& e = game.ents[i];
        if (!e.alive || e.held || effective_side(e) == side || e.captive != 0 || e.chained) continue;
        if (dist_sq(e.x, e.y, cx, cy) < r2) out.push_back(i);
    }
    return out;
}

bool line_of_fire(std::span<const Tile> tiles, float x, float y, TileIndex to) {
    constexpr uint64_t blocking = kind_bit(TileKind::Rock) | kind_bit(TileKind::Earth) | kind_bit(TileKind::Gold) |
                                  kind_bit(TileKind::Tower) | kind_bit(TileKind::Silver) | kind_bit(TileKind::Ruby) |
                                  kind_bit(TileKind::Diamond) | kind_bit(TileKind::Steel);
    const MapSize size = map_size();
    const MapPoint c = tile_center(to);
    const float dx = c.x - x;
    const float dy = c.y - y;
    const int32_t n = std::max(to_i32(std::ceil(3.0f * std::sqrt(dx * dx + dy * dy))), 1);
    if (n < 2) return true;
    const TileIndex start = tile_at(x, y);
    for (int32_t i = 1; i < n; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(n);
        const int32_t sx = to_i32(x + dx * f);
        const int32_t sy = to_i32(y + dy * f);
        if (sx < 0 || sy < 0 || static_cast<uint64_t>(sx) >= size.w || static_cast<uint64_t>(sy) >= size.h) continue;
        const TileIndex idx = static_cast<TileIndex>(sy) * size.w + static_cast<TileIndex>(sx);
        if (idx == start || idx == to || idx >= tiles.size()) continue;
        if (kind_in(tiles[idx].k, blocking)) return false;
    }
    return true;
}

}  // namespace bm
