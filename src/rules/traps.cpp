// traps: traps and doors springing and being attacked each step.
#include "rules/traps.h"

#include "model/feedback.h"
#include "model/unit_kinds.h"

#include <algorithm>

namespace bm {

// Stand-in until traps land: installed traps lie still.
void update_traps(Game&) {}

std::optional<CrateRoute> path_to_trap_crate(const Game& game, TileIndex from) {
    std::optional<CrateRoute> best;
    for (const Trap& trap : game.traps) {
        if (trap.stage != 1 || trap.carrier != 0) continue;
        std::optional<Path> path = find_path_walking(game.map.t, from, trap.crate_tile);
        if (!path) continue;
        if (best && best->path.size() <= path->size()) continue;
        best = CrateRoute{trap.id, std::move(*path)};
    }
    return best;
}

// Stand-in until doors land: the unit hammers at the door with its plain blow until the door
// breaks; the Magic door does not strike back yet.
bool door_attacked(Game& game, Ent& unit, TileIndex tile, float dt) {
    const auto door = std::find_if(game.traps.begin(), game.traps.end(), [tile](const Trap& t) {
        return t.tile == tile && t.stage == 3 && is_door_kind(t.kind);
    });
    if (door == game.traps.end()) return false;
    const MapPoint c = tile_center(tile);
    unit.working = true;
    unit.face = c.x > unit.x ? 1.0f : -1.0f;
    unit.timer += dt;
    if (unit.timer < unit_kind_info(unit.kind).cooldown) return true;
    unit.timer = 0.0f;
    const float times = unit.kind == UnitKind::Giant ? 3.0f : unit.kind == UnitKind::Ram ? 6.0f : 1.0f;
    door->hp -= unit_damage(unit) * times;
    door->fired = 0.0f;
    door->sprung = true;
    queue_sound_at(game, 0, c.x, c.y);
    if (door->hp <= 0.0f) {
        game.traps.erase(door);
        if (tile < game.map.t.size()) {
            game.map.t[tile].k = TileKind::Floor;
            game.map.t[tile].rs = 0;
        }
        post_message(game, "msg.door_broken");
    }
    return true;
}

}  // namespace bm
