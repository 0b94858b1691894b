// deaths: how units die: killed, lost in lava and water, or cleared from a changed tile.
#include "rules/deaths.h"

#include "model/feedback.h"
#include "model/names.h"
#include "model/stats.h"
#include "model/thread_state.h"
#include "rules/wood_graves.h"

#include <algorithm>

namespace bm {

namespace {

bool deadly(const Tile& t) {
    return t.k == TileKind::Lava || t.k == TileKind::LavaBridge || t.k == TileKind::Obsidian ||
           (t.k == TileKind::Drawbridge && (t.rs & rs_over_lava_bit) != 0);
}

std::optional<TileIndex> walkable_neighbour(const Game& game, TileIndex tile) {
    const MapSize size = map_size();
    const TilePoint p = tile_xy(tile);
    constexpr int dx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
    constexpr int dy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
    for (int d = 0; d < 8; ++d) {
        const int64_t x = static_cast<int64_t>(p.x) + dx[d];
        const int64_t y = static_cast<int64_t>(p.y) + dy[d];
        if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= size.w || static_cast<uint64_t>(y) >= size.h) continue;
        const TileIndex n = static_cast<TileIndex>(y) * size.w + static_cast<TileIndex>(x);
        if (n < game.map.t.size() && is_walkable_tile(game.map.t[n])) return n;
    }
    return std::nullopt;
}

// The unit lets go of the tiles it reserved or sleeps on and of the prisoner it carries.
void free_claims(Game& game, uint32_t id) {
    const uint32_t key = id + 1;
    for (Tile& t : game.map.t) {
        if (t.r == key) t.r = 0;
        if (t.b == key) t.b = 0;
    }
    for (Ent& e : game.ents) {
        if (e.captive == 2 && e.carrier == id) {
            e.captive = 1;
            e.carrier = 0;
        }
    }
}

}  // namespace

// Stand-in until deaths land: the unit dies and lets go of its claims; a creature is
// remembered, mourned and buried. Rewards, captured heroes, taming and the heroes' own messages
// come with the combat rules.
void kill_unit(Game& game, size_t index) {
    Ent& unit = game.ents[index];
    unit.alive = false;
    free_claims(game, unit.id);
    if (unit.hero) return;
    const Ent fallen = unit;
    if (!record_fallen(game, fallen)) post_message(game, "msg.creature_died", {unit_ref(fallen)});
    if (fallen.kind != UnitKind::Worker && fallen.kind != UnitKind::Revenant) dig_grave(game, fallen.x, fallen.y);
}

void clear_units_from_tile(Game& game, TileIndex tile) {
    if (tile >= game.map.t.size()) return;
    for (size_t i = 0; i < game.ents.size(); ++i) {
        Ent& unit = game.ents[i];
        if (!unit.alive || unit.held || is_flyer(unit.kind) || tile_at(unit.x, unit.y) != tile) continue;
        if (unit.hero) count_viewer_stat(game, StatKind::Drowned);
        const std::optional<TileIndex> step = deadly(game.map.t[tile]) ? std::nullopt : walkable_neighbour(game, tile);
        if (!step) {
            burn_unit(game, i);
            continue;
        }
        const MapPoint c = tile_center(*step);
        unit.x = c.x;
        unit.y = c.y;
        unit.path.clear();
    }
}

// For now the unit is only taken out of play and the viewer told; the burn's effects, the
// hero's bounty, freeing its claims and the hall of the fallen come with the combat rules.
void burn_unit(Game& game, size_t index) {
    Ent& unit = game.ents[index];
    if (!unit.alive) return;
    unit.alive = false;
    unit.held = false;
    std::erase(game.hand, unit.id);
    if (unit.hero) {
        post_message(game, "msg.hero_burned", {unit_ref(unit)});
        return;
    }
    const TileIndex t = tile_at(unit.x, unit.y);
    const Tile& tile = game.map.t[t];
    const bool lava = tile.k == TileKind::Lava || tile.k == TileKind::LavaBridge || tile.k == TileKind::Obsidian ||
                      (tile.k == TileKind::Drawbridge && (tile.rs & rs_over_lava_bit) != 0);
    unit.bane = lava ? bane_lava : bane_water;
    post_message(game, "msg.creature_burned", {unit_ref(unit)});
}

}  // namespace bm
