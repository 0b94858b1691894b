// saved_games: load_save and the autosave step of the frame.
#include "shell/saved_games.h"

#include <any>
#include <utility>

#include "base/lang.h"
#include "base/result.h"
#include "base/save_notice.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/saved_campaign.h"
#include "model/thread_state.h"
#include "rules/step.h"
#include "save/save_file.h"
#include "save/save_reading.h"
#include "shell/match_start.h"
#include "shell/player_place.h"
#include "shell/toasts.h"

namespace bm {

namespace {

// Whether a stored autosave is one Continue would load. Run on the writer's thread, before a new
// autosave replaces the file.
bool autosave_reads(std::string_view text) {
    SaveRead read = read_save(text);
    if (!read.save) return false;
    return !read.save->campaign || is_saved_campaign_readable(*read.save->campaign, read.save->game);
}

// The campaign the running mission is played in, as its save says it; empty for a free game, a
// co-op match (it goes on only from the lobby) and a mission whose campaign is not known.
std::string campaign_text_of(const AppState& state) {
    const Game& game = state.game;
    if (!game.mission || state.unknown_campaign) return {};
    if (state.coop_match || state.coop_campaign_run || state.coop_team_setup || state.coop_local_start) return {};
    if (!state.played_campaign) return builtin_campaign_text();
    const CampaignDoc& doc = *state.played_campaign;
    if (game.mission->index >= doc.missions.size()) return {};
    const CampaignProgress progress =
        state.played_progress ? *state.played_progress : new_coop_progress(doc.missions.size());
    if (state.tutorial_run) return tutorial_campaign_text(progress);
    return document_campaign_text(doc, progress);
}

// The loaded mission's run as the live one had it, so that its end is settled in that campaign
// alone. A save that does not say is settled in the built-in campaign only when it plays the
// built-in mission of its index.
void restore_campaign_run(AppState& state, std::optional<SavedCampaign> run) {
    state.played_campaign.reset();
    state.played_progress.reset();
    state.played_mission.reset();
    state.next_mission = NextMission{};
    state.tutorial_run = false;
    state.unknown_campaign = false;
    const Game& game = state.game;
    if (!run) {
        state.unknown_campaign = game.mission && !plays_builtin_mission(game, builtin_missions());
        return;
    }
    if (run->kind == SavedCampaignKind::Builtin) return;
    state.played_campaign = std::move(run->doc);
    state.played_progress = std::move(run->progress);
    state.played_mission = game.mission->index;
    state.tutorial_run = run->kind == SavedCampaignKind::Tutorial;
}

}  // namespace

std::string write_match_save(const AppState& state) { return write_save(state.game, campaign_text_of(state)); }

bool install_save(AppState& state, SaveRead read) {
    std::optional<Result<SavedCampaign>> campaign;
    if (read.save && read.save->campaign) {
        set_map_size(read.save->game.map.w, read.save->game.map.h);
        campaign = read_saved_campaign_anywhere(*read.save->campaign, read.save->game);
    }
    return install_save(state, std::move(read), std::move(campaign));
}

bool install_save(AppState& state, SaveRead read, std::optional<Result<SavedCampaign>> campaign) {
    // The save may have been read on another thread; its map is this thread's from here on. A
    // campaign that does not read refuses the save; the tutorial's document is made here, in the
    // player's language.
    std::optional<SavedCampaign> run;
    if (read.save) set_map_size(read.save->game.map.w, read.save->game.map.h);
    if (read.save && campaign) {
        if (*campaign) {
            run = std::move(**campaign);
            complete_saved_campaign(*run);
        } else {
            read = SaveRead{std::nullopt, SaveFault::Invalid, campaign->error()};
        }
    }
    if (!read.save) {
        // The running match keeps its own map.
        set_map_size(state.game.map.w, state.game.map.h);
        show_toast(state.toasts, state.now, save_fault_text(read));
        return false;
    }
    ++state.installed_matches;
    state.game = std::move(read.save->game);
    Game& game = state.game;
    state.cam = read.save->camera ? *read.save->camera : start_camera(game.map.core);
    state.cam_follow = start_anchor(state.cam);
    fresh_match_view(state);
    game.hints_on = state.hints;
    game.show_markers = state.debug_command_markers;
    game.all_allied = false;
    prepare_first_step(game);

    state.menu_open = false;
    state.menu.screen.reset();
    state.menu_keeps_overlay = false;
    state.coop_team_setup = false;
    // An earlier match's end and co-op run must not settle the loaded one.
    state.mission_end_done = false;
    state.coop_match = false;
    state.coop_campaign_run = false;
    state.coop_local_start = false;
    state.coop_run = CoopRun{};
    restore_campaign_run(state, std::move(run));
    state.notices = {Notice{"save.loaded", {}, state.now}};
    clear_toasts(state.toasts, state.now);
    return true;
}

bool load_save(AppState& state, std::string_view text) { return install_save(state, read_save_bytes(text)); }

void start_reading_save(AppState& state, TakenFile file, SaveSource source) {
    start_save_reading(state.save_reading, std::move(file), source, [](const SaveRead& read) -> std::any {
        std::optional<Result<SavedCampaign>> campaign;
        if (read.save && read.save->campaign)
            campaign = read_saved_campaign_anywhere(*read.save->campaign, read.save->game);
        return campaign;
    });
}

void continue_autosave(AppState& state, KeyValueStore& store) {
    std::optional<StoredValue> stored = store_value_source(store, autosave_key);
    if (!stored) {
        show_toast(state.toasts, state.now, tr(save_fault_key(SaveFault::Invalid)));
        set_autosave_aside(state, store);
        return;
    }
    TakenFile file;
    file.bytes = std::move(stored->cached);
    if (!file.bytes) file.path = std::move(stored->file);
    file.asker = asker_here(state);
    start_reading_save(state, std::move(file), SaveSource::Autosave);
}

void set_autosave_aside(AppState& state, KeyValueStore& store) {
    // Said once: the file goes aside as it is, and Continue is offered no more.
    store_set_aside(store, autosave_key);
    state.menu.has_autosave = false;
}

void store_autosave(KeyValueStore& store, std::string text) {
    store_replace(store, autosave_key, std::move(text), autosave_reads);
}

void report_finished_saves(AppState& state, SaveWriter& writer) {
    for (const FinishedWrite& done : take_finished_writes(writer)) {
        show_toast(state.toasts, state.now, saved_file_notice(done.notice_key, done.path, done.status, done.left),
                   saved_file_kind(done.status, done.left));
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
    std::string text = write_match_save(state);
    if (text.empty()) return;  // a text that could not be written must not replace a good one
    store_autosave(store, std::move(text));
    if (long_due) state.menu.has_autosave = true;
}

}  // namespace bm
