// flag: the rally flag and the lightning of the master's hand.
#include "rules/flag.h"

#include "model/feedback.h"

namespace bm {

// Stand-in until the rally flag lands: the flag is set or removed without its checks.
void toggle_flag(Game& game, int32_t x, int32_t y) {
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= game.map.w || static_cast<uint64_t>(y) >= game.map.h) return;
    TileIndex tile = static_cast<TileIndex>(y) * game.map.w + static_cast<TileIndex>(x);
    if (game.flag && *game.flag == tile) {
        game.flag.reset();
        post_message(game, "msg.flag_removed", {});
        queue_sound(game, 27);
        return;
    }
    game.flag = tile;
}

// Stand-in until lightning lands: nothing strikes.
void cast_lightning(Game&, float, float) {}

}  // namespace bm
