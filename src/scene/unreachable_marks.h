// unreachable_marks: the look of a dig mark that no imp can reach: a pale blue shell over the
// mark's own, with a cross on the block's top, breathing slowly, so that it reads apart from the
// marks being worked at a glance.
#pragma once

#include <cstdint>
#include <span>

#include "gfx/gfx.h"
#include "model/game.h"
#include "scene/chunk_mesh.h"

namespace bm {

// The shell's and the cross's colours (red lowest byte) at time `t`: the fill breathes.
uint32_t unreachable_fill_colour(float t);
inline constexpr uint32_t unreachable_line_colour = pack_colour(150, 200, 255, 240);
inline constexpr uint32_t unreachable_cross_colour = pack_colour(210, 240, 255, 230);

// Glow stage, after the cursor marks: one mesh for every tile of `tiles` that lies on the map and
// is still a solid block, `subdivisions` the chunk cache's wall detail; nothing for none.
void draw_unreachable_marks(Gfx& gfx, const Game& game, std::span<const TileIndex> tiles, uint64_t subdivisions,
                            float t);

}  // namespace bm
