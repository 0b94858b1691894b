// room_counts: the acting master's tiles per room kind and its mana springs, counted from the map.
#include "model/room_counts.h"

#include "model/game.h"
#include "model/unit_kinds.h"

namespace bm {

void recount_rooms(Game& game) {
    game.counts.fill(0);
    game.springs = 0;
    for (const Tile& t : game.map.t) {
        if (t.o != game.cur_owner) continue;
        if (t.k == TileKind::ManaSpring) ++game.springs;
        const RoomOfTile room = room_of_tile(t.k);
        if (room.is_room) ++game.counts[room.index];
    }
}

}  // namespace bm
