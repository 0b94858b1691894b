// map_tab: the Map tab of the mission page: the map's kind, the generator settings, the zones and
// the way into map painting.
#pragma once

#include <cstddef>
#include <cstdint>

#include "campaign/mission_doc.h"
#include "editor/editor_state.h"
#include "gfx/bitmap_font.h"
#include "gfx/geometry.h"
#include "gfx/gfx.h"

namespace bm {

// The ten generator rows: width, height, seed, rivers, lava rivers, forts, rivals, difficulty,
// portals, surface.
inline constexpr size_t map_row_count = 10;

// One stepper step (+-1, +-10 with Shift) on generator row `row` of the mission, within its bounds.
void step_map_row(MissionDoc& mission, size_t row, int32_t step);

// The run seed the game opened for painting is started with: max(seed, 1) x 7, wrapping. Its map
// comes from the mission's own seed, as every run's does.
uint32_t painting_run_seed(uint32_t seed);

// "Generate and paint the map": the mission generated without its scripts, opened in a new
// painter, the page Map(i). The mission itself is not changed.
void start_map_painting(EditorState& ed, size_t mission);

// "Edit the map": the painted map opened in a new painter; an unreadable text does nothing.
void edit_painted_map(EditorState& ed, size_t mission);

// The tab's content for mission `mission` of the edited campaign from `origin` (interface pixels),
// `width` wide. Starting map painting puts a new painter into the state and shows Map(mission).
// Returns where the content ends, for the page to scroll by.
float draw_map_tab(Gfx& gfx, EditorState& ed, const BitmapFont& font, size_t mission, Vec2 origin, float width);

}  // namespace bm
