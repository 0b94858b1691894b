// wood_graves: felled wood, graves dug for the dead, and the fallen remembered in hall and stone.
#include "rules/wood_graves.h"

#include <cstdint>
#include <optional>

#include "base/numeric.h"
#include "model/feedback.h"
#include "model/names.h"
#include "model/stats.h"

namespace bm {

// Books what is gained from felled plants and what remains of dead creatures: wood, graves, hall
// entries and memorial stones. `harvest_wood` reads the kind from the tile, so it must run before
// the caller changes that tile; whatever is not a Tree counts as a Mushroom. `dig_grave` and
// `record_fallen` both look for the nearest free tile of the right kind and owner, keep one grave
// or stone to a tile, and do nothing there when no tile fits.
void harvest_wood(Game& game, size_t tile) {
    bool tree = game.map.t[tile].k == TileKind::Tree;
    float amount = tree ? 3.0f : 4.0f;
    game.wood += amount;
    add_stat(game, StatKind::Wood, amount);
    // A felled Mushroom grows back; a felled Tree is gone.
    if (!tree) game.woodwork.regrow.push_back(TileTimer{tile, 90.0f});
    auto [cx, cy] = tile_center(tile);
    push_effect(game, 5, Rgba{160, 112, 48, 255}, cx, cy, 0.0f, 0.0f, 0.5f);
}

void dig_grave(Game& game, float x, float y) {
    if (game.counts[10] == 0) return;
    std::optional<size_t> best;
    int64_t best_d = 0;
    for (size_t i = 0; i < game.map.t.size(); ++i) {
        const Tile& t = game.map.t[i];
        if (t.k != TileKind::Graveyard || t.o != game.cur_owner) continue;
        bool taken = false;
        for (const Grave& g : game.graves)
            if (g.tile == i) taken = true;
        if (taken) continue;
        auto [col, row] = tile_xy(i);
        float dx = static_cast<float>(col) - x, dy = static_cast<float>(row) - y;
        // Whole-number distances: tiles that truncate alike go to the lower index.
        int64_t d = sat_cast<int64_t>(dx * dx + dy * dy);
        // The strict comparison keeps the earlier tile on a tie: squared distances 2.2 and 2.9
        // both become 2, so the lower index wins.
        if (!best || d < best_d) {
            best = i;
            best_d = d;
        }
    }
    if (!best) return;
    game.graves.push_back(Grave{*best, 0.0f, false});
    auto [cx, cy] = tile_center(*best);
    push_effect(game, 6, Rgba{122, 90, 58, 255}, cx, cy, 0.0f, 0.0f, 0.5f);
}

// Two thresholds apply: from level 3 a named creature of the viewer's side enters the hall, and
// from level 10 one of side 0, 2, 3 or 4 may also get a stone. False therefore does not mean that
// nothing was recorded.
bool record_fallen(Game& game, const Ent& unit) {
    if (unit.name == 0 || unit.level < 3 || unit.hero) return false;
    if (unit.side == 1 || unit.side > 4) return false;
    if (unit.side == game.viewer_side)
        game.hall.push_back(Fallen{unit.kind, unit.name, unit.level, unit.kills, unit.bane, game.time, 0});
    if (unit.level < 10) return false;

    // Tile owners are numbered one above creature sides, so side 2 looks for floor with owner
    // value 3.
    const Side owner = static_cast<Side>(unit.side + 1);
    const int64_t ux = to_i32(unit.x), uy = to_i32(unit.y);
    std::optional<size_t> best;
    int64_t best_d = 0;
    // A 13 x 13 square around the fallen, upper rows first, then left to right.
    for (int64_t y = uy - 6; y <= uy + 6; ++y) {
        for (int64_t x = ux - 6; x <= ux + 6; ++x) {
            // The signs are tested before the casts, since a negative coordinate would turn into a
            // huge unsigned one.
            if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= game.map.w || static_cast<uint64_t>(y) >= game.map.h)
                continue;
            size_t i = static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x);
            const Tile& t = game.map.t[i];
            if (t.k != TileKind::Floor || t.o != owner) continue;
            bool stone = false;
            for (const Memorial& m : game.memorials)
                if (m.tile == i) stone = true;
            if (stone) continue;
            int64_t d = (x - ux) * (x - ux) + (y - uy) * (y - uy);
            if (!best || d < best_d) {
                best = i;
                best_d = d;
            }
        }
    }
    if (!best) return false;
    // The oldest stone gives way once 30 stand, and not before a place for the new one is found.
    if (game.memorials.size() >= memorials_max) game.memorials.erase(game.memorials.begin());
    game.memorials.push_back(Memorial{*best, unit.kind, unit.name, unit.level});
    if (unit.side == game.viewer_side) notify_viewer(game, "msg.creature_fallen", {unit_ref(unit)}, 255);
    return true;
}

}  // namespace bm
