// main_loop: the main routine and the order of a frame.
#include "shell/main_loop.h"

#include <algorithm>
#include <cmath>

#include "base/result.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "gfx/bitmap_font.h"
#include "gfx/pixel_presentation.h"
#include "menu/lobby_screen.h"
#include "scene/lights.h"
#include "scene/season.h"
#include "shell/account_step.h"
#include "shell/camera_control.h"
#include "shell/campaign_editor.h"
#include "shell/campaign_screen_actions.h"
#include "shell/coop_turns.h"
#include "shell/frame_drawing.h"
#include "shell/game_advance.h"
#include "shell/input_router.h"
#include "shell/kept_campaign.h"
#include "shell/mark_reach_watch.h"
#include "shell/match_start.h"
#include "shell/menu_actions.h"
#include "shell/menu_keys.h"
#include "shell/mission_end.h"
#include "shell/online_screens.h"
#include "shell/player_input.h"
#include "shell/profile_upkeep.h"
#include "shell/saved_games.h"
#include "shell/script_camera.h"
#include "shell/settings_change.h"
#include "shell/speech_blips.h"
#include "shell/start_up.h"
#include "shell/taken_files.h"
#include "shell/toasts.h"
#include "shell/touch_input.h"
#include "shell/write_failures.h"
#include "ui/key_bindings.h"

namespace bm {

namespace {

// Reads the clock and this frame's time; the clamp comes after the editor hand-off would open
// the editor and before anything uses the time.
void start_frame(AppState& state, const FrameInput& input) {
    state.now = input.now;
    float dt = static_cast<float>(input.frame_time);
    if (!(dt >= 0.0f)) dt = 0.0f;
    state.dt = std::min(dt, max_frame_time);
}

// The menu's copies of the running match.
void run_menu_action(AppState& state, const FrameInput&) { refresh_menu_from_match(state); }
// The autosave timers write the match while it runs locally.
void run_autosave(AppState& state) {
    autosave_step(state, process_store(), ui_blocks(state) ? MatchCovered::Yes : MatchCovered::No);
}

void advance_game(AppState& state) {
    const AdvanceKind advanced =
        advance_game_by_frame(state.game, state.cam, state.dt, ui_blocks(state), state.settings.game_speed,
                              state.hooks.step_clock);
    state.scene.hold = advanced == AdvanceKind::None;
    tick_view_clock(state.view_clock, state.now, state.scene.hold);
    ease_drawn_positions(state.game, state.dt);
    add_snow(state.game, state.cam, current_season(), state.snow_rng);
    if (advanced == AdvanceKind::Local && state.game.state == 0 && !state.coop_match && !state.test_play)
        run_autosave(state);
    if (advanced == AdvanceKind::Network && state.coop_match) exchange_coop_turns(state);
}
// The lobby screen draws from its own copy of the lobby client, taken before the menu draws.
void fill_lobby_view(AppState& state) {
    if (state.menu.screen && std::holds_alternative<LobbyScreen>(*state.menu.screen))
        state.menu.lobby_view = lobby_view_of(state.lobby);
}
void play_match_sounds(AppState& state) {
    play_frame_sounds(state.sound_pacing, state.audio, state.game, state.cam, state.cam_follow, state.now);
}
void choose_music(AppState& state) {
    choose_music_track(state.music, state.audio, state.menu.screen, state.game, state.cam_follow,
                       state.settings.music_track);
}
// The picture height follows the settings and the window; touch mode is set again once the
// frame has read its touches.
void set_interface_cells(AppState& state, const FrameInput& input) {
    update_interface_cells(state.ui, input, state.settings.pixel_rows, state.settings.ui_factor);
    state.ui.touch_mode = false;
}

ResumePoint run_one_frame(AppState& state, const FrameInput& input, Gfx& gfx) {
    top_up_audio(state.audio_output, state.audio);
    start_frame(state, input);
    set_interface_cells(state, input);
    hand_over_to_editor(state);
    drop_reads_left(state);
    show_pending_story(state);
    if (editor_frame_due(state)) {
        tick_view_clock(state.view_clock, state.now, true);
        campaign_editor_frame(state, gfx, input);
        present_frame(gfx, state.ui);
        return ResumePoint::AfterEditorFrame;
    }
    record_frame_time(state.frame_times, input.frame_time);
    read_touch_gestures(state, input);
    take_loaded_file(state, input);
    load_file_text(state);
    report_finished_saves(state, process_writer());
    settle_account_outcome(state);
    // A press on a notice that stays closes it, and the wheel over a long one scrolls it; neither
    // then reaches what lies under it.
    FrameInput untaken;
    const FrameInput& routed = take_toast_input(state, input, untaken) ? untaken : input;
    if (route_frame_input(state, routed) == InputTaken::KeyCapture) {
        // Only the drawing follows: no step of the match runs in this frame, so it stands still.
        state.scene.hold = true;
        tick_view_clock(state.view_clock, state.now, true);
        draw_frame(state, input, gfx);
        present_frame(gfx, state.ui);
        return ResumePoint::AfterKeyCapture;
    }
    run_menu_action(state, input);
    show_title_battle(state);
    advance_game(state);
    take_camera_request(state.game, state.cam);
    play_match_sounds(state);
    settle_mission_end(state, process_store());
    choose_music(state);
    update_achievements(state);
    watch_unreachable_marks(state);
    play_speech_blips(state);
    fill_lobby_view(state);
    // After every write of the frame, so that one made without the writer's thread shows at once.
    report_record_writes(state, process_store());
    keep_menu_campaign(state, process_store());
    // Before the first frame of a match (not the title's world) every program it can need is
    // compiled, so that no frame of play waits for one; one that cannot be stops the game.
    if (!is_title_demo(state.game))
        if (Status built = build_light_steps(gfx, state.scene); !built) {
            state.stop_message = built.error();
            return ResumePoint::AfterFrame;
        }
    draw_frame(state, input, gfx);
    present_frame(gfx, state.ui);
    return ResumePoint::AfterFrame;
}

}  // namespace

bool frame_is_still(const AppState& state) { return state.scene.kept_view != 0; }

void run_frame(AppState& state, const FrameInput& input, Gfx& gfx) {
    switch (state.resume_point) {
        case ResumePoint::StartUp:
            if (Status started = run_start_up(state, gfx); !started) {
                // No frame runs without its assets; the entry closes the window and reports.
                state.stop_message = started.error();
                state.waiting = true;
                return;
            }
            break;
        case ResumePoint::AfterEditorFrame:
        case ResumePoint::AfterKeyCapture:
        case ResumePoint::AfterFrame:
            break;
    }
    state.waiting = false;
    state.resume_point = run_one_frame(state, input, gfx);
    state.waiting = true;
}

}  // namespace bm
