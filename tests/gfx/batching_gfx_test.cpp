// Tests of the shared streamed batch through the counting layer: shapes share draws until the
// texture, the state or the batch's room changes.
#include "gfx/batching_gfx.h"

#include <gtest/gtest.h>

#include "gfx/counting_gfx.h"
#include "gfx/shapes.h"

namespace bm {
namespace {

// Draws boxes, spheres, planes and textured quads through a CountingGfx and reads back how many
// draws, primitives and vertices were issued. Shapes wait in one shared batch, so the counters can
// stay at zero after hundreds of calls. They move once the batch is pushed out by a flush, a new
// texture or state, or a shape that no longer fits.
TEST(BatchingGfx, SmallShapesOfOneStateShareOneDraw) {
    CountingGfx gfx;
    for (int i = 0; i < 100; ++i) {
        gfx.draw_box({0, 0, 0}, {1, 1, 1}, white_color);
        gfx.draw_sphere({0, 0, 0}, 1.0f, white_color);
        gfx.draw_plane({0, 0, 0}, {1, 1}, white_color);
    }
    EXPECT_EQ(gfx.draw_counts().draws, 0u);
    gfx.flush();
    EXPECT_EQ(gfx.draw_counts().draws, 1u);
    EXPECT_EQ(gfx.draw_counts().primitives, 300u);
    // Flushing an empty batch issues nothing, so the count stays at 1.
    gfx.flush();
    EXPECT_EQ(gfx.draw_counts().draws, 1u);
}

TEST(BatchingGfx, SpheresAreCoarse) {
    MeshData mesh;
    append_sphere(mesh, {0, 0, 0}, 1.0f, white_color);
    EXPECT_GE(mesh.vertices.size(), 50u);
    EXPECT_LE(mesh.vertices.size(), 80u);
}

TEST(BatchingGfx, FlushesOnTextureMaterialCameraAndOverflow) {
    CountingGfx gfx;
    const TextureId tex = gfx.make_texture(Image{4, 4, std::vector<uint8_t>(64, 255)});
    gfx.draw_box({0, 0, 0}, {1, 1, 1}, white_color);
    TextureDraw draw;
    gfx.draw_texture(tex, {0, 0}, draw);  // texture change
    gfx.draw_texture(tex, {4, 0}, draw);
    EXPECT_EQ(gfx.draw_counts().draws, 1u);
    gfx.use_material(MaterialId{3});
    EXPECT_EQ(gfx.draw_counts().draws, 2u);
    gfx.draw_box({0, 0, 0}, {1, 1, 1}, white_color);
    gfx.set_camera_3d(Camera3D{});
    EXPECT_EQ(gfx.draw_counts().draws, 3u);

    gfx.reset_draw_counts();
    // 36 indices a box: 1667 boxes overflow the 60,000-index batch once.
    for (int i = 0; i < 1667; ++i) gfx.draw_box({0, 0, 0}, {1, 1, 1}, white_color);
    // 1666 boxes take 59,976 indices and one more would make 60,012, so the last box starts a
    // second batch, sent here.
    gfx.flush();
    EXPECT_EQ(gfx.draw_counts().draws, 2u);
    EXPECT_EQ(gfx.draw_counts().vertices, 1667u * box_vertices);
}

TEST(BatchingGfx, OversizeMeshIsItsOwnDraw) {
    CountingGfx gfx;
    MeshData mesh;
    mesh.vertices.resize(50000);
    mesh.indices.assign(60, 0);
    gfx.draw_box({0, 0, 0}, {1, 1, 1}, white_color);
    gfx.draw_mesh(mesh);
    // No flush was needed: the waiting box goes out as one draw and the mesh as another.
    EXPECT_EQ(gfx.draw_counts().draws, 2u);
    gfx.draw_mesh(MeshData{});
    gfx.flush();
    EXPECT_EQ(gfx.draw_counts().draws, 2u);
}

}  // namespace
}  // namespace bm
