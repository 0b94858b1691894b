// scripts_tab: the Scripts tab of the mission page: the special scripts and the triggers, each
// opening in the block-script editor.
#pragma once

#include <cstddef>

#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/geometry.h"
#include "gfx/gfx.h"

namespace bm {

// The tab's content for mission `mission` from `origin` (interface pixels), `width` wide (the
// content width). Opening a script shows Blocks(target, mission).
void draw_scripts_tab(Gfx& gfx, EditorState& ed, const BitmapFont& font, size_t mission, Vec2 origin, float width);

}  // namespace bm
