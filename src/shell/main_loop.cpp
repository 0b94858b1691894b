// main_loop: the main routine and the order of a frame.
#include "shell/main_loop.h"

#include <algorithm>
#include <cmath>

#include "base/file_dialog.h"
#include "gfx/pixel_presentation.h"
#include "gfx/bitmap_font.h"
#include "shell/saved_games.h"
#include "shell/script_camera.h"
#include "shell/start_up.h"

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

// True while a campaign editor is open and no test play of it runs.
bool editor_frame_due(const AppState& state) { return false; }
void run_editor_frame(AppState& state, Gfx& gfx) {}

void read_touch_gestures(AppState& state, const FrameInput& input) {}

// The picked file waits in the dialog's slot; a file dropped on the window with contents
// replaces it, the last one winning.
void take_loaded_file(AppState& state, const FrameInput& input) {
    state.file_text = take_picked_file();
    for (const DroppedFile& file : input.dropped)
        if (file.contents) state.file_text = file.contents;
}

// A taken text is read as a campaign when the campaign screen asked for one, else as a save.
void load_file_text(AppState& state) {
    if (!state.file_text) return;
    std::string text = std::move(*state.file_text);
    state.file_text.reset();
    load_save(state, text);
}

void settle_account_outcome(AppState& state) {}
void feed_menu_input(AppState& state, const FrameInput& input) {}

bool key_capture_shown(const AppState& state) { return false; }
void run_key_capture(AppState& state, const FrameInput& input, Gfx& gfx) {}

void handle_hotkeys_and_commands(AppState& state, const FrameInput& input) {}
void run_menu_action(AppState& state) {}
void advance_game(AppState& state) {}
// Only in a frame whose local match advanced; the conditions are autosave_step's.
void run_autosave(AppState& state) { autosave_step(state, process_store()); }
void exchange_coop_turns(AppState& state) {}
void play_match_sounds(AppState& state) {}
void settle_mission_end(AppState& state) {}
void choose_music(AppState& state) {}
void update_achievements(AppState& state) {}
void play_speech_blips(AppState& state) {}

// Until the interface draws the screens: a dark field with the icon's red block and pale disc,
// turning slowly so that consecutive frames differ, in interface pixels.
void draw_screen(AppState& state, Gfx& gfx) {
    begin_pixel_target(gfx, state.ui);
    Vec2 size = ui_screen_size(state.ui);
    float w = size.x, h = size.y;
    gfx.draw_rect({0.0f, 0.0f, w, h}, {28, 20, 30, 255});
    float unit = std::min(w, h) / 8.0f;
    Vec2 c{w * 0.5f, h * 0.5f};
    gfx.draw_rect({c.x - 2.5f * unit, c.y - 2.0f * unit, 5.0f * unit, 4.0f * unit}, {150, 28, 32, 255});
    gfx.draw_circle({c.x, c.y - 0.3f * unit}, 1.1f * unit, {236, 150, 150, 255});
    for (int i = 0; i < 5; ++i) {
        float x = c.x - 2.5f * unit + static_cast<float>(i) * unit;
        gfx.draw_triangle({x, c.y + 2.0f * unit}, {x + unit, c.y + 2.0f * unit},
                          {x + 0.5f * unit, c.y + 1.2f * unit}, {40, 14, 18, 255});
    }
    float angle = static_cast<float>(std::fmod(state.now, 6.2831853)) * 0.5f;
    TextureDraw block;
    block.size = {1.6f * unit, 0.9f * unit};
    block.tint = {52, 30, 36, 255};
    block.rotation = angle;
    gfx.draw_texture({}, {c.x - 0.8f * unit, c.y - 0.75f * unit}, block);
    gfx.draw_rect_lines({c.x - 2.5f * unit, c.y - 2.0f * unit, 5.0f * unit, 4.0f * unit}, 2.0f,
                        {240, 220, 180, 255});
    const float text_scale = 2.0f;
    const char* name = "BryndleMarch";
    draw_text(gfx, state.font, name, std::floor(c.x - text_width(name, text_scale) / 2.0f),
              std::floor(c.y + 2.5f * unit), text_scale, {240, 220, 180, 255});
}

// The picture height follows the settings and the window; touch mode stays off until the
// frame reads touches.
void set_interface_cells(AppState& state, const FrameInput& input) {
    update_interface_cells(state.ui, input, state.settings.pixel_rows, state.settings.ui_factor);
    state.ui.touch_mode = false;
}

ResumePoint run_one_frame(AppState& state, const FrameInput& input, Gfx& gfx) {
    top_up_audio(state.audio_output, state.audio);
    start_frame(state, input);
    set_interface_cells(state, input);
    if (editor_frame_due(state)) {
        run_editor_frame(state, gfx);
        present_frame(gfx, state.ui);
        return ResumePoint::AfterEditorFrame;
    }
    read_touch_gestures(state, input);
    take_loaded_file(state, input);
    load_file_text(state);
    settle_account_outcome(state);
    feed_menu_input(state, input);
    if (key_capture_shown(state)) {
        run_key_capture(state, input, gfx);
        present_frame(gfx, state.ui);
        return ResumePoint::AfterKeyCapture;
    }
    handle_hotkeys_and_commands(state, input);
    run_menu_action(state);
    advance_game(state);
    take_camera_request(state.game, state.cam);
    run_autosave(state);
    exchange_coop_turns(state);
    play_match_sounds(state);
    settle_mission_end(state);
    choose_music(state);
    update_achievements(state);
    play_speech_blips(state);
    draw_screen(state, gfx);
    present_frame(gfx, state.ui);
    return ResumePoint::AfterFrame;
}

}  // namespace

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
