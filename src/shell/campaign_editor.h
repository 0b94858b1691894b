// campaign_editor: the campaign editor inside the main routine: opening it over the menu's
// campaign, its frame with the actions it returns, test play and the return from it, and closing.
#pragma once

#include <cstddef>

#include "gfx/frame_input.h"
#include "gfx/gfx.h"
#include "shell/app_state.h"

namespace bm {

// At the start of a frame, when the menu has reached the campaign files screen: a running test
// play ends (the editor shows again), else the editor opens over a copy of the menu's campaign.
void hand_over_to_editor(AppState& state);

// An editor is open and no test play of it runs: the editor's frame replaces the normal one.
bool editor_frame_due(const AppState& state);

// One frame of the open editor: the account outcomes, a picked file, the editor's own frame, the
// pointer, and the action it returned.
void campaign_editor_frame(AppState& state, Gfx& gfx, const FrameInput& input);

// Ends a test play: the flags and the played campaign are cleared, the title screen is set (the
// editor runs again from then on) and every chunk of the 3D view is rebuilt.
void reset_session_view(AppState& state);

// Mission `mission` of the editor's campaign as the running match; `single` for one mission's
// test, whose end panel returns to the editor.
void start_test_play(AppState& state, const EditorState& ed, size_t mission, bool single);

// Closes the editor: the menu keeps its document, the question of a button armed in it goes (its
// notices are the game's, and stay in the one queue), the title battle is rebuilt from the current
// seed and the title shows.
void close_editor(AppState& state, EditorState& ed);

}  // namespace bm
