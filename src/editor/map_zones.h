// map_zones: the mission's named zones drawn in the map painter: new zones, tiles added to and
// removed from a tiles zone, and removing a zone.
#pragma once

#include <array>
#include <string>
#include <cstdint>
#include <string_view>
#include <vector>

#include "campaign/mission_doc.h"
#include "editor/map_painter.h"

namespace bm {

// zone_shape to the shape's name.
inline constexpr std::array<std::string_view, 4> ZONE_SHAPES = {"rect", "circle", "tiles", "line"};

// A zone of the chosen shape from (x0, y0) to (x1, y1), or the brush tiles at (x1, y1) added to
// the selected tiles zone.
void create_zone(MapPainter& painter, MissionDoc& mission, int32_t x0, int32_t y0, int32_t x1, int32_t y1);

// Removes the brush tiles at (x, y) from the selected zone when it is a tiles zone.
void remove_zone_tiles(MapPainter& painter, std::vector<ZoneDoc>& zones, int32_t x, int32_t y);

// Removes zone `index` and keeps the selection on the list.
void remove_zone(MapPainter& painter, MissionDoc& mission, size_t index);

// What names zone `index` by its name and would name no zone once every zone of that name is
// gone: the special scripts by their labels ("ed.script_start" ...), in their order, then the
// triggers by their names, in theirs; a trigger counts once, for its kind or its blocks.
std::vector<std::string> zone_users(const MissionDoc& mission, size_t index);

}  // namespace bm
