// deaths: the loss of a unit in lava or water.
#include "rules/deaths.h"

#include "model/feedback.h"
#include "model/names.h"

#include <algorithm>

namespace bm {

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
