// map_palette: the map painter's palette panel and top bar, and the Done step that stores the
// painted map in its mission.
#pragma once

#include <cstdint>

#include "campaign/mission_doc.h"
#include "editor/editor_state.h"
#include "editor/map_painter.h"
#include "gfx/bitmap_font.h"
#include "gfx/gfx.h"

namespace bm {

// The panel `panel_width` wide on the left and the bar along the top: group, entry, owner, side,
// kind and level, the mission's zones, brush and modes, undo and redo, the map's summary and the
// hint line. Tells whether "Done" or "Back" was clicked this frame.
enum class MapPaletteAct : uint8_t { None, Done, Back };
MapPaletteAct draw_map_palette(Gfx& gfx, MapPainter& painter, EditorState& ed, const BitmapFont& font, MissionDoc& mission,
                               float panel_width);

// The armed key of the painter's "Back": a second click (or Esc) leaves without the painting.
inline constexpr uint64_t armed_leave_painter = 90000;

// Stores the painted game in the mission as its fixed map: a clean running game at clock 0 with
// no messages, rooms, torches and fog made afresh, and the mission's size set to the map's.
void finish_map(MapPainter& painter, MissionDoc& mission);

// The height of the painter's top bar: one row, or two or three where the window is too narrow
// for the bar's switches, buttons and figures on one row.
float map_top_bar_height(const MapPainter& painter, float s, float width);

}  // namespace bm
