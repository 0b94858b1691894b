// mesh: the vertex format every draw uses, and meshes built from it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/geometry.h"

namespace bm {

// Texture handle; 0 draws with plain white.
struct TextureId {
    uint32_t id = 0;
};

// Colour bytes reach the shaders unnormalised (0..255); shaders divide by 255.
// The normal's xyz is the surface normal; the world mesh also passes flow directions in it.
struct MeshVertex {
    Vec3 position;
    Vec2 uv;
    std::array<uint8_t, 4> color = {255, 255, 255, 255};
    Vec4 normal;
};

constexpr size_t max_mesh_vertices = 65536;  // 16-bit indices

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  // triangles, three per face
    TextureId texture;
};

}  // namespace bm
