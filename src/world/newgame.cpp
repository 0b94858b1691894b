// newgame: a playable match for the player's side made from a freshly generated map.
#include "world/newgame.h"

#include "model/game.h"
#include "model/room_counts.h"
#include "model/thread_state.h"
#include "model/units.h"
#include "world/job_search.h"

#include <utility>

namespace bm {

void spawn_first_workers(Game& game, int32_t x, int32_t y) {
    const float wx = static_cast<float>(x) - 0.5f;
    const float wy = static_cast<float>(y);
    const float rows[4] = {wy + 0.3f, (wy + 0.7f) + 0.3f, (wy + 1.4f) + 0.3f, (wy + 2.1f) + 0.3f};
    for (float row : rows) spawn_unit(game, UnitKind::Worker, false, 1, wx, row);
}

Game new_game(Map map, uint32_t seed) {
    Game game;
    game.map = std::move(map);
    game.rng = XorShift32{(seed * 0x9E3779B1u) | 1u};
    // The thread's acting side mirrors the game's; a match played earlier on this thread may
    // have left another side there, and no master swap happens in a game without other masters.
    set_current_side(game.cur_side);

    const MapSize size = map_size();
    const int32_t w = static_cast<int32_t>(size.w);
    const int32_t h = static_cast<int32_t>(size.h);
    const TilePoint core = game.map.core;
    for (int32_t y = core.y - 1; y <= core.y + 3; ++y) {
        for (int32_t x = core.x - 1; x <= core.x + 3; ++x) {
            if (x < 0 || x >= w || y < 0 || y >= h) continue;
            Tile& t = game.map.t[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
            if (t.k != TileKind::Floor) continue;
            t.k = TileKind::Treasury;
            t.o = Side::Player;
        }
    }

    spawn_first_workers(game, core.x, core.y);
    recount_rooms(game);
    refresh_torches(game);
    return game;
}

}  // namespace bm
