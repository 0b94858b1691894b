// Tests of the recording drawing layer's kept meshes: uploads, draws by handle and frees.
#include "gfx/recording_gfx.h"

#include <gtest/gtest.h>

#include "gfx/shapes.h"

namespace bm {
namespace {

// Builds a mesh of a single box. The texture id and the alpha of 40 are values the tests look for
// again in the recorded calls, to show that the data came through.
MeshData box_mesh(uint32_t texture) {
    MeshData mesh;
    append_box(mesh, {1.0f, 2.0f, 3.0f}, {1.0f, 1.0f, 1.0f}, {10, 20, 30, 40});
    mesh.texture = {texture};
    return mesh;
}

TEST(RecordingGfx, KeptMeshesAreRecordedWithTheirVerticesUntilFreed) {
    RecordingGfx gfx;
    MeshData box = box_mesh(5);
    KeptMeshId a = gfx.upload_mesh(box);
    KeptMeshId b = gfx.upload_mesh(box_mesh(6));
    // Id 0 stands for no mesh, so a successful upload must return something else.
    ASSERT_NE(a.id, 0u);
    ASSERT_NE(a.id, b.id);
    EXPECT_EQ(gfx.kept_mesh_count(), 2u);
    // Both boxes count in full, vertices and 16-bit indices alike.
    EXPECT_EQ(gfx.kept_mesh_bytes(), 2 * (box_vertices * sizeof(MeshVertex) + box_indices * sizeof(uint16_t)));
    box.vertices.clear();  // the caller's copy may go after the upload

    gfx.draw_kept_mesh(a);
    const GfxCall& draw = gfx.calls.back();
    EXPECT_EQ(draw.op, GfxOp::DrawKeptMesh);
    EXPECT_EQ(draw.handle, a.id);
    EXPECT_EQ(draw.texture, 5u);
    ASSERT_EQ(draw.vertices.size(), box_vertices);
    // Six faces of two triangles each, three indices per triangle.
    EXPECT_EQ(draw.indices.size(), 36u);
    EXPECT_EQ(draw.vertex_count, box_vertices);
    EXPECT_EQ(draw.vertices[0].color[3], 40);

    gfx.free_mesh(a);
    gfx.free_mesh(a);  // twice is harmless
    EXPECT_EQ(gfx.kept_mesh_count(), 1u);
    gfx.draw_kept_mesh(a);
    // A freed handle no longer brings back any vertices.
    EXPECT_TRUE(gfx.calls.back().vertices.empty());
    EXPECT_EQ(gfx.count(GfxOp::UploadMesh), 2u);
    // Both frees are recorded, though only the first had a mesh to remove.
    EXPECT_EQ(gfx.count(GfxOp::FreeMesh), 2u);
}

TEST(RecordingGfx, EmptyOrOversizedMeshesGetNoHandle) {
    RecordingGfx gfx;
    EXPECT_EQ(gfx.upload_mesh(MeshData{}).id, 0u);
    MeshData huge;
    huge.vertices.resize(max_mesh_vertices + 1);
    // The indices are valid, so the one vertex over the limit is what gets the mesh refused.
    huge.indices = {0, 1, 2};
    EXPECT_EQ(gfx.upload_mesh(huge).id, 0u);
    // A chunk-sized mesh beyond the draw batch is kept.
    MeshData big;
    big.vertices.resize(49152);
    // The last index names the last of the 49152 vertices, which still fits 16 bits.
    big.indices = {0, 1, 49151};
    EXPECT_NE(gfx.upload_mesh(big).id, 0u);
    // Only the big mesh counts; the two refused uploads left nothing behind.
    EXPECT_EQ(gfx.kept_mesh_count(), 1u);
}

TEST(RecordingGfx, StreamedMeshDrawsKeepTheirVerticesToo) {
    RecordingGfx gfx;
    gfx.draw_mesh(box_mesh(3));
    EXPECT_EQ(gfx.calls.back().op, GfxOp::DrawMesh);
    // For a streamed draw the handle is the texture id, whereas a kept draw records the mesh id
    // there and the texture separately.
    EXPECT_EQ(gfx.calls.back().handle, 3u);
    EXPECT_EQ(gfx.calls.back().texture, 3u);
    EXPECT_EQ(gfx.calls.back().vertices.size(), box_vertices);
    EXPECT_EQ(gfx.calls.back().indices.size(), 36u);
}

}  // namespace
}  // namespace bm
