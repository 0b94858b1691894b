// drawbridges: raising and lowering groups of drawbridge tiles, by hand and by the watch.
#include "rules/drawbridges.h"

#include "model/map_ledger.h"

#include "model/feedback.h"
#include "model/ground_side.h"
#include "model/stats.h"
#include "rules/deaths.h"
#include "world/masters.h"

#include <algorithm>

namespace bm {

namespace {

// Switches drawbridges as whole groups: a group is gathered from one tile, every tile in it gets
// the same state bits, and a real change then moves units, sounds and effects. The watch runs on a
// timer, looks for enemies around each automatic group and goes through the same state change as a
// switch by hand.
bool is_raised(const Tile& t) { return t.k == TileKind::Drawbridge && (t.rs & rs_closed_bit) != 0; }

bool enemy_near_group(const Game& game, const std::vector<TileIndex>& group, SideIndex owner) {
    for (const Ent& e : game.ents) {
        if (!e.alive || e.held || e.captive != 0 || e.chained) continue;
        // A hero counts for the hero side whatever its `side` field says.
        const SideIndex side = e.hero ? hero_side : e.side;
        if (side == owner || are_allied(game, owner, side)) continue;
        for (TileIndex t : group) {
            const MapPoint c = tile_center(t);
            const float dx = e.x - c.x;
            const float dy = e.y - c.y;
            // The squared distance is compared with 6 * 6: offsets of 4 and 4 give 32 and count,
            // while exactly 6 tiles straight away gives 36 and does not.
            if (dx * dx + dy * dy < 36.0f) return true;
        }
    }
    return false;
}

}  // namespace

std::vector<TileIndex> drawbridge_group(std::span<const Tile> tiles, TileIndex tile) {
    std::vector<TileIndex> group{tile};
    if (tile >= tiles.size()) return group;
    const Side owner = tiles[tile].o;
    // `group` is both result and work queue: the loop also visits the tiles it appends. The search
    // before each append keeps a tile from entering twice, which is what ends the loop.
    for (size_t i = 0; i < group.size(); ++i) {
        for (size_t d = 0; d < orthogonal_dirs.size(); ++d) {
            const std::optional<TileIndex> n = neighbour_tile(group[i], d);
            if (!n || *n >= tiles.size() || tiles[*n].k != TileKind::Drawbridge || tiles[*n].o != owner) continue;
            if (std::find(group.begin(), group.end(), *n) == group.end()) group.push_back(*n);
        }
    }
    return group;
}

void set_drawbridge_state(Game& game, TileIndex tile, uint8_t state) {
    if (tile >= game.map.t.size()) return;
    const std::vector<TileIndex> group = drawbridge_group(game.map.t, tile);
    const bool raise = (state & rs_closed_bit) != 0;
    // Read before the loop below overwrites the bits, and from the given tile alone. Going from 1
    // to 3 changes only the mode, so it ends without sound, count or cleared units.
    const bool changed = raise ? !is_raised(game.map.t[tile]) : is_raised(game.map.t[tile]);
    for (TileIndex t : group) {
        Tile& tl = game.map.t[t];
        tl.rs = static_cast<uint8_t>((tl.rs & rs_over_lava_bit) | state);
    }
    if (!changed) return;
    if (raise) {
        add_stat(game, StatKind::Drawbridge, 1.0f);
        // The whole group already has its new state here, so a unit looking for a neighbour to
        // step to never sees a tile of this group as still lowered.
        for (TileIndex t : group) clear_units_from_tile(game, t);
    }
    const MapPoint c = tile_center(tile);
    queue_sound_at(game, 5, c.x, c.y);
    for (TileIndex t : group) {
        const MapPoint g = tile_center(t);
        spawn_particles(game, 3, {g.x, g.y, 0.5f}, 4, {110, 80, 56, 255}, 1.2f, 1.5f, 1.4f, 0.06f);
        if (game.effects.size() < max_effects) {
            game.effects.push_back(
                VisualEffect{g.x, g.y, 0.0f, 0.0f, 0.0f, 0.3f, {112, 96, 80, 255}, 0.4f, 0.45f, 1.0f, 6, 0});
        }
    }
}

void drawbridge_watch(Game& game) {
    BridgeWork& work = game.bridgework;
    work.watch_t -= 0.02f;
    if (work.watch_t > 0.0f) return;
    work.watch_t = 0.5f;
    // The drawbridges in index order, as a walk over the map would meet them.
    static thread_local std::vector<TileIndex> handled;
    handled.clear();
    for (TileIndex i : update_map_ledger(game.map).drawbridges) {
        const Tile& t = game.map.t[i];
        // The bit of value 2 marks automatic. It is tested on the group's first tile in index
        // order; the group is then listed as handled, so its other tiles do not decide again.
        if ((t.rs & 2) == 0 || std::find(handled.begin(), handled.end(), i) != handled.end()) continue;
        const std::vector<TileIndex> group = drawbridge_group(game.map.t, i);
        handled.insert(handled.end(), group.begin(), group.end());
        const bool raised = (t.rs & rs_closed_bit) != 0;
        const Side owner_code = t.o;
        const SideIndex owner = side_of_owner(owner_code);
        const bool enemy = enemy_near_group(game, group, owner);
        if (enemy && !raised) {
            // States 3 and 2 both keep the automatic bit, so the group stays under the watch.
            set_drawbridge_state(game, i, 3);
            if (owner_code == game.cur_owner) post_message(game, "msg.drawbridge_rises");
        } else if (!enemy && raised) {
            set_drawbridge_state(game, i, 2);
        }
    }
}

}  // namespace bm
