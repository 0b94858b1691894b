// map_palette: the map painter's palette panel and top bar, and the Done step that stores the
// painted map in its mission.
#pragma once

#include "campaign/mission_doc.h"
#include "editor/map_painter.h"

namespace bm {

// Stores the painted game in the mission as its fixed map: a clean running game at clock 0 with
// no messages, rooms, torches and fog made afresh, and the mission's size set to the map's.
void finish_map(MapPainter& painter, MissionDoc& mission);

}  // namespace bm
