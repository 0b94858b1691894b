// tile_outline: the translucent shell with bright edge lines that marks one solid block.
#pragma once

#include "gfx/mesh.h"
#include "model/map.h"

#include <cstdint>
#include <span>

namespace bm {

// Appends the outline of the block on tile (tile_x, tile_y): a filled cap, a filled face on every
// side that borders open ground, lines along the four top edges, along the foot of every open
// side and up every corner beside an open side. Every point is displaced like the block's walls;
// the shell stands `lift` off the block. `tiles` is the whole map (current MapSize); neighbours
// outside the map count as closed. n (>= 1) cuts every edge and face into n pieces; `line_scale`
// multiplies the line widths. Appends at most 5(n + 1)^2 + 48n vertices (317 for n = 4); callers
// keep the mesh within 16-bit indices. Every vertex has texture coordinates (0, 0).
void push_tile_outline(MeshData& mesh, std::span<const Tile> tiles, int32_t tile_x, int32_t tile_y,
                       uint64_t n, float line_scale, float lift, uint32_t fill_colour, uint32_t line_colour);

}  // namespace bm
