// map_tab: the Map tab of the mission page: the map's kind, the generator settings, the zones and
// the way into map painting.
#pragma once

#include <cstddef>

#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/geometry.h"
#include "gfx/gfx.h"

namespace bm {

// The tab's content for mission `mission` of the edited campaign from `origin` (interface pixels),
// `width` wide. Starting map painting puts a new painter into the state and shows Map(mission).
void draw_map_tab(Gfx& gfx, EditorState& ed, const BitmapFont& font, size_t mission, Vec2 origin, float width);

}  // namespace bm
