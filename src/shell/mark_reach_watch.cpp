// mark_reach_watch: the shell's side of the marks no imp can reach.
#include "shell/mark_reach_watch.h"

#include "model/feedback.h"
#include "shell/app_state.h"
#include "world/mark_reach.h"

namespace bm {

void watch_unreachable_marks(AppState& state) {
    MarkReachWatch& watch = state.mark_reach;
    const Game& game = state.game;
    if (watch.match != state.installed_matches) {
        // A match begins with a look at once, and with nothing told.
        watch = MarkReachWatch{};
        watch.match = state.installed_matches;
    }
    if (is_title_demo(game) || game.state != 0) {
        watch.tiles.clear();
        state.scene.unreachable_marks.clear();
        return;
    }
    watch.wait -= state.dt;
    if (watch.wait > 0.0f) return;
    watch.wait = mark_reach_period;
    watch.tiles = unreachable_marks(game, game.viewer_side);
    state.scene.unreachable_marks = watch.tiles;
    if (watch.tiles.empty()) {
        watch.told = false;
        return;
    }
    if (watch.told) return;
    watch.told = true;
    append_log(state.game, "msg.marks_unreachable");
}

}  // namespace bm
