// tower_attacks: units attacking a tower: closing in on the tiles around it and striking it.
#include "rules/tower_attacks.h"

#include "base/rng.h"
#include "model/defences.h"
#include "model/feedback.h"
#include "model/unit_kinds.h"
#include "rules/combat.h"
#include "rules/movement.h"
#include "rules/towers.h"
#include "world/paths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace bm {

namespace {

// One call to attack_tower is one step of a unit's assault: it finds the tower by id, measures the
// distance to the tower's tile centre, then either hands over to approach or stands still and
// strikes once a.cd has run out. The walk's state lives in the unit (path and repath), so calls on
// successive steps continue the same walk. False means there is nothing to attack or no way to it,
// while waiting out the cooldown still counts as true.
constexpr float tower_repath = 1.0f;

float siege_factor(UnitKind kind) {
    if (kind == UnitKind::Ram) return 2.0f;
    if (kind == UnitKind::Catapult) return 2.5f;
    return 1.0f;
}

// A tile around the tower (the eight neighbours), not the tower's own.
bool beside_tower(TileIndex tile, TileIndex tower) {
    if (tile == tower) return false;
    const TilePoint a = tile_xy(tile);
    const TilePoint b = tile_xy(tower);
    return std::abs(static_cast<int64_t>(a.x) - b.x) <= 1 && std::abs(static_cast<int64_t>(a.y) - b.y) <= 1;
}

// Flyers too take the walking rules here.
bool approach(Game& game, Ent& a, TileIndex tower_tile, float step) {
    // The current path is kept while the timer runs; an empty path brings a new search at once,
    // whatever the timer says.
    if (!a.path.empty() && a.repath > 0.0f) {
        step_along_path(game, a, step);
        return true;
    }
    a.repath = tower_repath;
    const TileIndex from = tile_at(a.x, a.y);
    std::optional<Path> path = nearest_path(std::span<const Tile>(game.map.t), from, false,
                                            [&](TileIndex t) { return beside_tower(t, tower_tile); });
    if (!path) return false;
    // An empty path leaves no tile to walk to, so the unit's own tile becomes the single waypoint.
    if (path->empty()) path->push_back(from);
    set_unit_path(a, std::move(*path));
    step_along_path(game, a, step);
    return true;
}

void show_blow(Game& game, const Ent& a, const Tower& tower, float mx, float my) {
    const float h = 0.6f * tower_model_height(tower);
    if (is_ranged(a.kind)) {
        const uint8_t kind = a.kind == UnitKind::Archer ? 1 : 0;
        add_effect(game, EffectShape{0, kind, 0.25f, 0.45f, h, 1.0f}, Rgba{208, 176, 112, 255}, a.x, a.y, mx, my);
    } else {
        constexpr Rgba white{255, 255, 255, 255};
        // The sparks fly at the tower's striking height, so the effect carries its preset
        // without the preset's own burst at the foot.
        spawn_hit_sparks(game, white, mx, my, std::max(h, 0.3f));
        if (game.effects.size() < max_effects) {
            game.effects.push_back(VisualEffect{mx, my, mx, my, 0.0f, 0.25f, white, h, h, 1.0f, 2, 0});
        }
    }
    queue_sound_at(game, 7, mx, my);
}

}  // namespace

bool attack_tower(Game& game, Ent& a, uint32_t tower_id, float step) {
    const auto found = std::find_if(game.towers.begin(), game.towers.end(),
                                    [&](const Tower& t) { return t.id == tower_id; });
    if (found == game.towers.end()) return false;
    const size_t index = static_cast<size_t>(found - game.towers.begin());
    const Tower tower = *found;
    if (!is_tower_kind(tower.kind)) return false;
    const UnitKindInfo& info = unit_kind_info(a.kind);
    const MapPoint m = tile_center(tower.tile);
    const float dx = m.x - a.x;
    const float dy = m.y - a.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // With a reach of 1 the limit is 1.75 from the tower's centre, so a unit on the centre of a
    // diagonal neighbour, 1.41 away, can strike.
    const bool in_reach = d <= info.reach + 0.75f && (!is_ranged(a.kind) || line_clear(game.map.t, a.x, a.y, m.x, m.y));
    if (!in_reach) return approach(game, a, tower.tile, step);

    // Dropping the path makes approach search afresh if the unit is later out of reach again.
    a.path.clear();
    a.face = a.x > m.x ? -1.0f : 1.0f;
    a.working = true;
    if (a.cd > 0.0f) return true;
    a.cd = info.cooldown;
    // A draw of 0.5 gives a spread of 1.0, so a Ram whose unit damage is 10 then takes 20 off the
    // tower.
    const float spread = 0.85f + 0.3f * rng_real(game.rng);
    const float damage = unit_damage(a) * spread * siege_factor(a.kind);
    show_blow(game, a, tower, m.x, m.y);
    game.towers[index].hp -= damage;
    // A hero's kill is credited to hero_side whatever its side field holds.
    if (game.towers[index].hp <= 0.0f) remove_tower(game, index, a.hero ? hero_side : a.side);
    return true;
}

}  // namespace bm
