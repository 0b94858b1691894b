// unreachable_marks: the look of a dig mark that no imp can reach: a pale blue shell over the
// mark's own, with a cross on the block's top, breathing slowly, so that it reads apart from the
// marks being worked at a glance.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/gfx.h"
#include "model/game.h"
#include "scene/chunk_mesh.h"

namespace bm {

// The shell's and the cross's colours (red lowest byte) at time `t`: the fill breathes.
uint32_t unreachable_fill_colour(float t);
inline constexpr uint32_t unreachable_line_colour = pack_colour(150, 200, 255, 240);
inline constexpr uint32_t unreachable_cross_colour = pack_colour(210, 240, 255, 230);

// The shells and crosses of an earlier frame, kept on the GPU while what they are built from
// stays the same: the marks, the wall detail, the map's size and whether each marked tile and
// its four neighbours are solid. Only the breathing changes between frames, and it lives in the
// two-pixel texture: the fill's vertices are white and read its first pixel, the lines' read the
// white second one.
struct UnreachableShells {
    std::vector<uint64_t> key;       // what `pieces` show; empty: nothing built
    std::vector<uint64_t> next_key;  // this frame's, kept only to reuse its storage
    std::vector<KeptMeshId> pieces;  // each within 16-bit indices
    TextureId tint;                  // 0 until first needed, then kept
};

// Glow stage, after the cursor marks: a shell and a cross over every tile of `tiles` that lies
// on the map and is still a solid block, however many, `subdivisions` the chunk cache's wall
// detail; nothing for none. The pieces are rebuilt only when their key changes.
void draw_unreachable_marks(Gfx& gfx, const Game& game, std::span<const TileIndex> tiles, uint64_t subdivisions,
                            float t, UnreachableShells& kept);

// Frees the kept pieces and forgets their key; the texture stays for the next build.
void free_unreachable_shells(Gfx& gfx, UnreachableShells& kept);

}  // namespace bm
