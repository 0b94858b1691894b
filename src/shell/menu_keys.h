// menu_keys: what the menus take from the keyboard and the wheel before the match sees them:
// typing into their text fields and scrolling the language grid and the HUD's list panel.
#pragma once

#include "gfx/frame_input.h"
#include "shell/app_state.h"

namespace bm {

// The most characters a menu text field holds.
inline constexpr size_t menu_field_limit = 40;

// Typing, Tab, Backspace and Enter into the shown screen's focused text field. Nothing without
// a text field on the screen.
void feed_menu_text(MenuState& menu, const FrameInput& input);

// The wheel on the language grid or the HUD's open list panel under the pointer (interface
// point); true when it was taken, so the camera leaves it.
bool scroll_menu_lists(AppState& state, const FrameInput& input, Vec2 ui_point);

}  // namespace bm
