// combat: units fighting: attacks on units and towers, and the nearest enemy.
#include "rules/combat.h"

#include "model/unit_kinds.h"
#include "rules/creature_traits.h"
#include "rules/movement.h"
#include "world/paths.h"

namespace bm {

namespace {

// Walks toward `goal`, searching a new way at most every 0.5 s.
void close_in(Game& game, Ent& unit, TileIndex goal, float dt) {
    const TileIndex from = tile_at(unit.x, unit.y);
    if (unit.path.empty() || unit.repath <= 0.0f) {
        unit.repath = 0.5f;
        std::optional<Path> path = find_path(game.map.t, is_flyer(unit.kind), from, goal);
        unit.path = path ? std::move(*path) : Path{};
    }
    step_along_path(game, unit, dt);
}

// Faces the point and strikes once the cool-down allows; true when a blow landed.
bool strike(Ent& unit, float x, float y) {
    unit.path.clear();
    unit.working = true;
    unit.face = x < unit.x ? -1.0f : 1.0f;
    if (unit.cd > 0.0f) return false;
    unit.cd = unit_kind_info(unit.kind).cooldown;
    return true;
}

}  // namespace

// Stand-in until combat lands: a plain blow of the unit's damage in reach, no abilities,
// projectiles, defences or rewards.
bool attack_unit(Game& game, Ent& unit, uint32_t target, float dt) {
    Ent* foe = free_unit(game, target);
    if (foe == nullptr) return false;
    const float d2 = dist_sq(unit.x, unit.y, foe->x, foe->y);
    if (unit.kind == UnitKind::Jailer && d2 > 144.0f) return false;
    const float reach = unit_kind_info(unit.kind).reach + 0.4f;
    if (d2 > reach * reach) {
        close_in(game, unit, tile_at(foe->x, foe->y), dt);
        return true;
    }
    if (strike(unit, foe->x, foe->y)) {
        foe->hp -= unit_damage(unit);
        foe->flash = 0.15f;
        unit.xp += 0.3f * unit_damage(unit);
    }
    return true;
}

// Stand-in until combat lands: a plain blow on the tower in reach of its tile centre.
bool attack_tower(Game& game, Ent& unit, uint32_t tower, float dt) {
    Tower* aim = nullptr;
    for (Tower& t : game.towers) {
        if (t.id == tower) {
            aim = &t;
            break;
        }
    }
    if (aim == nullptr) return false;
    const MapPoint c = tile_center(aim->tile);
    const float reach = unit_kind_info(unit.kind).reach + 0.9f;
    if (dist_sq(unit.x, unit.y, c.x, c.y) > reach * reach) {
        const TileIndex from = tile_at(unit.x, unit.y);
        if (unit.path.empty() || unit.repath <= 0.0f) {
            unit.repath = 0.5f;
            std::optional<Path> path = path_beside_tile(game.map.t, from, aim->tile);
            unit.path = path ? std::move(*path) : Path{};
        }
        step_along_path(game, unit, dt);
        return true;
    }
    if (strike(unit, c.x, c.y)) aim->hp -= unit_damage(unit);
    return true;
}

std::optional<uint32_t> nearest_enemy(const Game& game, const Ent& unit) {
    const Ent* foe = nearest_hostile(game, effective_side(unit), unit.x, unit.y, 49.0f);
    if (foe == nullptr) return std::nullopt;
    return foe->id;
}

std::optional<uint32_t> hero_tower_near(std::span<const Tower> towers, float x, float y, float radius) {
    std::optional<uint32_t> best;
    float best_d2 = radius * radius;
    for (const Tower& t : towers) {
        if (!t.hero) continue;
        const MapPoint c = tile_center(t.tile);
        const float d2 = dist_sq(x, y, c.x, c.y);
        if (d2 < best_d2) {
            best_d2 = d2;
            best = t.id;
        }
    }
    return best;
}

}  // namespace bm
