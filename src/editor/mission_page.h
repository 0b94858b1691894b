// mission_page: the page of one mission: back, title, test play, the four tabs and the General
// tab's settings.
#pragma once

#include <cstddef>

#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"

namespace bm {

// Draws the page of mission `mission` and returns TestMission when its test-play button was
// clicked. A bad index shows the campaign page instead.
EditorAction draw_mission_page(Gfx& gfx, EditorState& ed, const BitmapFont& font, size_t mission);

}  // namespace bm
