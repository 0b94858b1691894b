// menu_keys: what the menus take from the keyboard, the wheel and the finger before the match
// sees them: typing into their text fields, the lobby's Enter, and scrolling the language grid,
// the menus' lists and the HUD's list panel.
#pragma once

#include "gfx/frame_input.h"
#include "shell/app_state.h"

namespace bm {

// The most characters a menu text field holds.
inline constexpr size_t menu_field_limit = 40;

// Typing, Tab, Backspace and Enter into the shown screen's focused text field. Nothing without
// a text field on the screen.
void feed_menu_text(MenuState& menu, const FrameInput& input);

// Enter on the lobby screen: with the chat field focused the chat line is sent (and the field
// emptied), else the match of the typed code is joined.
void submit_lobby_form(AppState& state, const FrameInput& input);

// The wheel on the language grid, the help, the shown menu or the HUD's open list panel under the pointer
// (interface point), one row a frame; true when it was taken, so the camera leaves it.
bool scroll_menu_lists(AppState& state, const FrameInput& input, Vec2 ui_point);

// Touch mode: a finger dragged on the language grid, the help, a menu or the HUD's list panel scrolls it
// one row for every 32 interface pixels (times the interface scale) it moves.
void scroll_by_touch(AppState& state);

// Page Up and Page Down over the help or the bestiary scroll its page a page at a time, within
// its ends.
void scroll_menu_pages(AppState& state, const FrameInput& input);

}  // namespace bm
