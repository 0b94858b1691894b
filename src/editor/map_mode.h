// map_mode: the map painting mode, the editor's Map(i) page: the 3D view of the painted map, its
// camera and picking, the painting presses and drags, the palette and the finishing step.
#pragma once

#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"

namespace bm {

// One frame of the Map(i) page; the editor frame calls it only while a map painter exists. It
// draws the 3D view through `view`, then begins the interface picture for its palette. Leaving
// it sets the page back to Mission(i).
void run_map_mode(Gfx& gfx, EditorState& ed, const BitmapFont& font, EditorView& view, float dt, double now);

}  // namespace bm
