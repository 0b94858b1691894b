// frame_drawing: the screen context filled from the main routine's state.
#include "shell/frame_drawing.h"

#include <type_traits>
#include <variant>

#include "scene/scene_frame.h"
#include "shell/input_router.h"
#include "shell/match_start.h"
#include "shell/mission_end.h"
#include "shell/online_screens.h"
#include "shell/toasts.h"
#include "shell/write_failures.h"

namespace bm {

namespace {

MenuView menu_view(const MenuState& menu) {
    if (!menu.screen) return {};
    MenuView view;
    // The screen kinds follow the menu's screens in tag order.
    view.screen = static_cast<MenuScreenKind>(menu.screen->index());
    std::visit(
        [&view](const auto& screen) {
            using S = std::decay_t<decltype(screen)>;
            // One flag serves two questions: a briefing reports from_pause, and another screen
            // reports from_title if it has that member. A screen type with neither leaves the flag
            // at its default. The choice is made at compile time, so a new screen type with a
            // from_title member needs no change here.
            if constexpr (std::is_same_v<S, BriefingScreen>)
                view.flag = screen.from_pause ? 1 : 0;
            else if constexpr (requires { screen.from_title; })
                view.flag = screen.from_title ? 1 : 0;
        },
        *menu.screen);
    return view;
}

}  // namespace

ScreenContext screen_context(AppState& state, const FrameInput& input) {
    note_end_view(state);

    // What goes in by address is seen by the drawing as it stands when the drawing runs; the
    // camera, times and flags are copied and keep the values of this moment.
    ScreenContext ctx;
    ctx.game = &state.game;
    ctx.font = &state.font;
    ctx.hud = &state.hud;
    ctx.settings = &state.settings;
    ctx.cells = &state.ui;
    ctx.menu = menu_view(state.menu);
    ctx.menu_state = &state.menu;
    ctx.cam = state.cam;
    ctx.cam_follow = state.cam_follow;
    ctx.screen = ScreenMetrics{input.screen_size.x, input.screen_size.y, input.dpi_scale};
    ctx.pointer = frame_pointer(state, input);
    ctx.now = state.now;
    // view_now stands still while the match is held and now does not, so animation over the match
    // must use view_now or it would run on under a menu.
    ctx.view_now = state.view_clock.time;
    ctx.pointer_state.touch_active = state.touch.state == TouchState::OneFinger;
    ctx.pointer_state.touch_point = ctx.pointer;
    ctx.pointer_state.dragging = state.drag.set;
    ctx.pointer_state.drag_start = {state.drag.x, state.drag.y};
    ctx.touch_mode = touch_mode(state);
    ctx.toast = &state.toasts.text;
    ctx.toast_time = state.toasts.time;
    ctx.toast_look = toast_look(state.toasts);
    ctx.toast_drawn = &state.toasts.drawn;
    ctx.test_play = state.test_play;
    ctx.free_game_seed = free_game_seed(state);
    ctx.tutorial = state.tutorial_run;
    ctx.debug.frame_rate = state.frame_times.smoothed_fps;
    ctx.debug.frame_time = state.frame_times.smoothed_ms;
    ctx.debug.frame_ring = state.frame_times.ring;
    ctx.debug.ring_index = state.frame_times.next;
    ctx.debug.lobby_connected = state.lobby.connected;
    ctx.debug.ping = static_cast<float>(state.lobby.ping_ms);
    // The campaign file, tutorial or test play being played, for its zones.
    ctx.campaign = state.played_campaign ? &*state.played_campaign : nullptr;
    ctx.progress = state.played_progress ? &*state.played_progress : nullptr;
    ctx.mission_index = state.played_mission;
    ctx.world_atlas = state.world_atlas;
    ctx.badge_atlas = state.badge_atlas;
    ctx.sprite_atlas = state.sprite_atlas;
    ctx.cursor_textures = CursorTextures{state.sprite_atlas, state.cursor_strip, state.world_atlas};
    // Holds state by reference and reads the scene, game and camera when called, not when made, so
    // it must not be kept beyond the life of state.
    ctx.draw_world = [&state](Gfx& g, const SceneCursor& cursor, double time) {
        draw_world_3d(g, state.scene, state.game, state.font, SceneTextures{state.sprite_atlas, state.world_atlas},
                      state.cam, state.cam_follow, cursor, time, state.ui);
    };
    ctx.draw_online_screen = [&state](Gfx& g) { draw_online_screen(g, state); };
    ctx.online_hits = &state.online_menu.hits;
    // The session is dereferenced on the strength of account_button_shown alone, so that test may
    // hold only while a session is set.
    if (account_button_shown(state.cloud)) ctx.account_user = state.cloud.session->name;
    return ctx;
}

void draw_frame(AppState& state, const FrameInput& input, Gfx& gfx) {
    // Comes before the context is built, because screen_context copies the toast's time and look
    // by value; advanced later, the frame would show the previous frame's values.
    advance_toasts(state.toasts, state.now);
    // Drawn anew below; a frame that draws no toast leaves nothing to click.
    state.toasts.drawn = ToastDrawn{};
    ScreenContext ctx = screen_context(state, input);
    gfx.set_default_camera();
    draw_screen(gfx, ctx);
}

}  // namespace bm
