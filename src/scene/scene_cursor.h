// scene_cursor: what the pointer and the current tool show in the 3D view, made by the caller
// each frame.
#pragma once

#include <array>
#include <cstdint>

#include "model/map.h"

namespace bm {

struct SceneCursor {
    uint32_t hover = 0;  // the pointer is over a map tile, not over the interface
    int32_t hover_x = 0;
    int32_t hover_y = 0;
    uint32_t dragging = 0;  // a rectangle is being dragged out
    TilePoint drag_from;
    TilePoint drag_to;  // clamped into the map
    uint32_t ring = 0;  // show the current tool's area ring
    float ring_x = 0.0f;
    float ring_z = 0.0f;
    float ring_radius = 0.0f;
    std::array<float, 4> colour = {1.0f, 1.0f, 1.0f, 1.0f};  // the tool's colour, 0 to 1
    uint8_t dig_tool = 0;  // the drag outlines the diggable blocks inside it
};

}  // namespace bm
