// player_input: the player's keys, pointer and touches turned into tools, switches and queued
// commands for the running match: the Escape chain, the chat line, the hotkeys, the clicks and
// the touches on the world.
#pragma once

#include <cstdint>

#include "gfx/frame_input.h"
#include "scene/screen_camera.h"
#include "shell/app_state.h"
#include "ui/hud_click.h"

namespace bm {

// The frame's view of the pointer, made once a frame by the input router; the flags are
// refreshed as the frame's steps open and close the chat line, the overlays and the menus.
struct InputFrame {
    ScreenMetrics screen;
    Vec2 pointer;   // logical window pixels
    Vec2 ui_point;  // interface pixels
    bool touch = false;       // the frame is in touch mode
    bool overlay = false;     // the language grid or the help
    bool menu_shown = false;
    bool ui_blocks = false;   // the chat line, an overlay or a menu takes the input
    bool over_hud = false;    // an overlay, or the pointer on a rectangle the HUD drew last frame
    bool shift = false;
};

// `pointer` is the frame's pointer in logical window pixels (the finger's in touch mode).
InputFrame input_frame(const AppState& state, const FrameInput& input, Vec2 pointer);

// The flags again, after a step of the frame changed what is shown.
void refresh_input_frame(const AppState& state, InputFrame& frame);

struct PointedTile {
    bool found = false;
    int32_t x = 0;
    int32_t y = 0;
};

// The tile under a window point: through the walls for Dig, Hand and Steel, else where the ray
// meets the floor, valid only inside the map of the thread's MapSize.
PointedTile pointed_tile(const Game& game, const Tool& tool, const Cam& cam, const CamAnchor& follow,
                         const ScreenMetrics& screen, Vec2 window);

// Escape, the first of: close the chat line; nothing on the language grid; close the help; the
// menu goes back; close the open tool palette; cancel a pending drag; open the pause menu.
void handle_escape(AppState& state);

// The open chat line: typing, Backspace and Enter (which sends the line to the lobby and closes it).
void handle_chat_line(AppState& state, const FrameInput& input, const InputFrame& frame);

// The hotkeys: Enter opening the chat line, tool keys (a tool not available says why, as its
// palette button does), help, pause, outlines, N after a match's end, mute and volume.
void handle_hotkeys(AppState& state, const FrameInput& input, const InputFrame& frame);

// Carries out what a HUD click meant.
void carry_out_hud_action(AppState& state, const HudAction& action, const InputFrame& frame, bool touch);

// The press on the world with the current tool: starts a drag, or queues the tool's command.
void pick_build_target(AppState& state, const InputFrame& frame, bool shift, Vec2 window);

// The release that ends a drag at a window point: the drag tool's rectangle command.
void pick_tile(AppState& state, const InputFrame& frame, Vec2 window);

// The frame's presses, releases, right click and touch events, after the camera moved.
// `right_click` is the right button let go without panning. A finger lifted after it scrolled a
// list is no press; a finger dragged on the world pans the view.
void handle_clicks(AppState& state, const FrameInput& input, const InputFrame& frame, bool right_click);

// After the clicks: the long press expires; changed settings are applied, stored and reach the
// match.
void settle_player_input(AppState& state);

}  // namespace bm
