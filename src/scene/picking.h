// picking: the ray under a screen point, the tile and unit under it, the chunk and box tests of
// culling with the boxes around meshes, and the sight rule of the 3D view. Pure: no drawing
// layer, window size and DPI from the caller.
#pragma once

#include <cstdint>
#include <span>

#include "gfx/geometry.h"
#include "gfx/mesh.h"
#include "model/camera.h"
#include "model/ent.h"
#include "model/map.h"
#include "scene/screen_camera.h"

namespace bm {

struct PickRay {
    Vec3 origin;
    Vec3 direction;
};

// Only `found` is meaningful without a hit.
struct TileHit {
    uint32_t found = 0;
    int32_t column = 0;
    int32_t row = 0;
    Vec3 point;
};

struct UnitPick {
    bool found = false;
    uint64_t index = 0;
};

// The picking ray under logical window point (x, y). Every ray of a view is parallel to the
// view direction; only the origin moves with the point.
PickRay screen_ray(const Cam& cam, const CamAnchor& follow, const ScreenMetrics& screen, float x, float y);

// The tile under (x, y): the ray marched from the height 1.25 down to the floor in steps of
// 0.03, stopping in a solid or unexplored tile once at or below the wall top 0.95, else the
// floor tile it meets. No hit when the ray does not point down or ends off the map. The map
// must hold w x h tiles for the MapSize.
TileHit ray_to_tile(const Cam& cam, const CamAnchor& follow, const Map& map, const ScreenMetrics& screen,
                    float x, float y);

// The living, unheld unit among the first `count` drawn nearest to (x, y) on screen, strictly
// within max(10 logical pixels, the projected size of 0.4 tiles); the first in list order wins
// a tie.
UnitPick pick_unit_at(std::span<const Ent> units, uint64_t count, const Cam& cam, const CamAnchor& follow,
                      const ScreenMetrics& screen, float x, float y);

// Whether the box of chunk (cx, cy), 16 x 16 tiles and 1.45 high, overlaps the window when
// projected with the frame's screen matrix; no margin.
bool tile_on_screen(const Mat4& matrix, const ScreenMetrics& screen, int32_t cx, int32_t cy);

// A box in world units.
struct WorldBox {
    Vec3 low;
    Vec3 high;
};

// Grows the box (empty until `any`) over the vertices.
void grow_box(WorldBox& box, bool& any, std::span<const MeshVertex> vertices);

// Whether the box overlaps the window when projected with the frame's screen matrix, as
// tile_on_screen tests a chunk's box.
bool box_on_screen(const Mat4& matrix, const ScreenMetrics& screen, const WorldBox& box);

// Whether any of the box can lie inside the sides of the view drawn with `matrix` (its whole
// projection): false only when all eight corners lie beyond one side, so nothing of it is drawn.
bool box_in_view(const Mat4& matrix, const WorldBox& box);

// box_in_view without a view: every box can be seen. The passes that draw many small things cull
// each with a box that surely holds all it draws.
bool can_be_seen(const Mat4* view, const WorldBox& box);
// The box of `reach` around a point along x and z, from `low` to `high` in height.
WorldBox reach_around(float x, float z, float reach, float low, float high);

// What a 3 x 3 structure standing around `centre` (a core, a portal, the gate) can draw, with
// its plinth, arch or towers, its heart, vortex or light, and their sparks: a heart's veins run
// 3.7 out over the floor.
WorldBox structure_reach(Vec3 centre);

// The sight rule: a tile is shown when it lies beyond the explored list, is explored, or is in
// sight now.
bool tile_shown(const Map& map, TileIndex index);

}  // namespace bm
