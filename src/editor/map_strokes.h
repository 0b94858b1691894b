// map_strokes: the left button's press, hold and release on a map tile turned into the map
// painter's operations, and the end of a gesture.
#pragma once

#include <cstdint>

#include "campaign/mission_doc.h"
#include "editor/map_painter.h"

namespace bm {

// A press on tile (x, y): an undo snapshot first, then by group an anchor, a fill, a stroke or
// a placement (mirrored with brush 1). A placement refused on the pressed tile is kept in
// `refused` with that tile.
void map_press(MapPainter& painter, MissionDoc& mission, int32_t x, int32_t y);

// Every frame the button is held over tile (x, y), the press frame included.
void map_hold(MapPainter& painter, MissionDoc& mission, int32_t x, int32_t y);

// The button released over tile (x, y): a rectangle painted or a zone made from the anchor.
void map_release(MapPainter& painter, MissionDoc& mission, int32_t x, int32_t y);

// The first frame without the button: rooms recounted after a stroke or a drag, which ends.
void map_gesture_end(MapPainter& painter);

}  // namespace bm
