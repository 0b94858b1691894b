// cursor_marks: the drag rectangle with shells over the blocks the dig tool would mark, the
// hover shell or square, the tool's area ring, and the pulsing warning where the next hero wave
// will break in.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/mesh.h"
#include "model/game.h"
#include "scene/scene_cursor.h"

namespace bm {

// Kinds the dig tool marks: the diggable blocks (no Rock), trees, and a mushroom that has not
// grown (growth 0 or less; a NaN growth does not count).
bool dig_marked(const Tile& tile);

// Glow stage, after the order markers. `subdivisions` is the chunk cache's wall detail, handed
// to every shell. Drag (or hover), then the cursor mesh, the ring, and the entry warning.
void draw_cursor_marks(Gfx& gfx, const Game& game, const SceneCursor& cursor, uint64_t subdivisions, float time);

// The drag or hover shells of an earlier frame, kept while everything they are built from stays
// the same: the cursor, its colour, the wall detail and the kind of every tile under and around
// them. Rebuilding them means thousands of noise samples a frame.
struct CursorShells {
    std::vector<uint8_t> key;  // what `mesh` was built from; empty: nothing built yet
    std::vector<uint8_t> next_key;  // this frame's, kept only to reuse its storage
    MeshData mesh;
};

// The same marks, the shells taken from `kept` when they still hold.
void draw_cursor_marks(Gfx& gfx, const Game& game, const SceneCursor& cursor, uint64_t subdivisions, float time,
                       CursorShells& kept);

}  // namespace bm
