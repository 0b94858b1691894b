// editor_frame: one frame of the open campaign editor: the input sampled into the state, the open
// list's input, the current page, the open dialog, the toast, the list and the tooltip.
#pragma once

#include <string>

#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/frame_input.h"
#include "gfx/gfx.h"

namespace bm {

// Runs the editor for one frame and returns what its caller must carry out. `dt` is the clamped
// frame time, `now` the clock; `view.cells` is this frame's interface (already updated from the
// input). Never fails.
EditorAction editor_frame(Gfx& gfx, EditorState& ed, const BitmapFont& font, EditorView& view, const FrameInput& input,
                          float dt, double now);

// Fills the widget-layer input of the frame: pointer, buttons, modifiers, wheel, keys, typed
// characters (control characters dropped), the interface size and scale, the clock.
void sample_editor_input(EditorState& ed, const FrameInput& input, const InterfaceCells& cells, double now);

// The label of built-in mission i (0-based) in the open dialog: "{n}. {title}".
std::string builtin_mission_label(size_t i);

// The game's toast as the menus draw it, placed above the page's help, every line of it
// (scrolled under the wheel where the window has no room for all; one that stays until closed says
// how it closes), and the tooltip, drawn over the page.
void draw_editor_toast(Gfx& gfx, EditorState& ed, const BitmapFont& font, const InterfaceCells& cells, double now);
void draw_editor_tooltip(Gfx& gfx, EditorState& ed, const BitmapFont& font);

}  // namespace bm
