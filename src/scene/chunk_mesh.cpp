// chunk_mesh: a placeholder chunk mesh, one floor quad over a chunk that touches the map, until
// the full wall, liquid, bridge, floor and decoration paths take its place.
#include "scene/chunk_mesh.h"

#include <cassert>

#include "model/thread_state.h"
#include "scene/mesh_primitives.h"

namespace bm {

ChunkMeshSlots build_chunk_mesh(const Map& map, std::span<const float> light, std::span<const float> glow,
                                uint32_t cx, uint32_t cy, TextureId atlas, uint64_t subdivisions) {
    (void)light;
    (void)glow;
    (void)subdivisions;
    MapSize size = map_size();
    assert(map.t.size() == size.w * size.h);
    ChunkMeshSlots slots;
    uint64_t x0 = uint64_t{cx} * 16, y0 = uint64_t{cy} * 16;
    if (x0 >= size.w || y0 >= size.h) return slots;
    float left = static_cast<float>(x0), top = static_cast<float>(y0);
    MeshData main;
    main.texture = atlas;
    CellUv uv = atlas_cell_uv(0);
    push_quad(main, {Vec3{left, 0.0f, top}, Vec3{left + 16.0f, 0.0f, top}, Vec3{left + 16.0f, 0.0f, top + 16.0f},
                     Vec3{left, 0.0f, top + 16.0f}},
              {Vec2{uv.u_left, uv.v_top}, Vec2{uv.u_right, uv.v_top}, Vec2{uv.u_right, uv.v_bottom},
               Vec2{uv.u_left, uv.v_bottom}},
              {0xffa2a2a2u, 0xffa2a2a2u, 0xffa2a2a2u, 0xffa2a2a2u},
              {Vec3{0, 1, 0}, Vec3{0, 1, 0}, Vec3{0, 1, 0}, Vec3{0, 1, 0}});
    slots[0] = std::move(main);
    return slots;
}

}  // namespace bm
