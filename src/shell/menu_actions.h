// menu_actions: a press on the menu resolved and carried out within the frame: loading, saving,
// new games, leaving a match, help and the gold gifts; the online ones go to the online code.
#pragma once

#include "gfx/geometry.h"
#include "menu/menu_action.h"
#include "shell/app_state.h"

namespace bm {

// Resolves a press at `ui_point` (interface pixels) against the last drawn menu and carries out
// the action it gives.
void click_menu(AppState& state, Vec2 ui_point);

void carry_out_menu_action(AppState& state, MenuAction action);

// What each frame copies into the menu: the viewer's allies and whether the match is networked.
void refresh_menu_from_match(AppState& state);

}  // namespace bm
