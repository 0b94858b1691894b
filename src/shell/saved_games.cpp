// saved_games: load_save and the autosave step of the frame.
#include "shell/saved_games.h"

#include "base/lang.h"
#include "base/save_notice.h"
#include "base/save_writer.h"
#include "model/thread_state.h"
#include "save/save_file.h"
#include "shell/toasts.h"

namespace bm {

bool install_save(AppState& state, SaveRead read) {
    if (!read.save) {
        show_toast(state, tr(save_fault_key(read.fault)));
        return false;
    }
    // The save may have been read on another thread; its map is this thread's from here on.
    set_map_size(read.save->game.map.w, read.save->game.map.h);
    ++state.installed_matches;
    state.game = std::move(read.save->game);
    Game& game = state.game;
    state.cam = read.save->camera ? *read.save->camera : start_camera(game.map.core);
    state.cam_follow = start_anchor(state.cam);
    game.hints_on = state.hints;
    game.show_markers = state.debug_command_markers;
    game.all_allied = false;

    state.menu_open = false;
    state.menu.screen.reset();
    state.menu_keeps_overlay = false;
    state.coop_team_setup = false;
    // An earlier match's end and co-op run must not settle the loaded one.
    state.mission_end_done = false;
    state.coop_match = false;
    state.coop_campaign_run = false;
    state.coop_local_start = false;
    state.tutorial_run = false;
    state.coop_run = CoopRun{};
    state.notices = {Notice{"save.loaded", {}, state.now}};
    state.toast.reset();
    return true;
}

bool load_save(AppState& state, std::string_view text) { return install_save(state, read_save_bytes(text)); }

void continue_autosave(AppState& state, KeyValueStore& store) {
    std::optional<std::string> bytes = store_get_bytes(store, autosave_key);
    if (bytes && load_save(state, *bytes)) return;
    if (!bytes) {
        show_toast(state, tr(save_fault_key(SaveFault::Invalid)));
    }
    // Said once: the file goes aside as it is, and Continue is offered no more.
    store_set_aside(store, autosave_key);
    state.menu.has_autosave = false;
}

void report_finished_saves(AppState& state, SaveWriter& writer) {
    for (const FinishedWrite& done : take_finished_writes(writer)) {
        show_toast(state, saved_file_notice("save.saved", done.path, done.status));
    }
}

void autosave_step(AppState& state, KeyValueStore& store, MatchCovered covered) {
    if (covered == MatchCovered::Yes || state.test_play || state.coop_match) return;
    const Game& game = state.game;
    if (game.session_mode != 2 || is_title_demo(game) || game.state != 0) return;
    state.autosave_timer += state.dt;
    state.autosave_long_timer += state.dt;
    const bool short_due = state.autosave_timer >= autosave_short_period;
    const bool long_due = state.autosave_long_timer >= autosave_long_period;
    if (short_due) state.autosave_timer = 0.0f;
    if (long_due) state.autosave_long_timer = 0.0f;
    if (!short_due && !long_due) return;
    // One text per frame, even when both timers fire.
    std::string text = write_save(game);
    if (text.empty()) return;  // a text that could not be written must not replace a good one
    store_set(store, autosave_key, std::move(text));
    if (long_due) state.menu.has_autosave = true;
}

}  // namespace bm
