// Tests of the immediate shapes: colour bytes, the disc cap of frame meshes, polygon fans and
// ribbons that cannot be turned to the viewer.
#include "scene/immediate_shapes.h"

#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "gfx/recording_gfx.h"
#include "model/thread_state.h"

namespace bm {
namespace {

// Draws discs, polygons and ribbons, or appends discs to a mesh, and checks the vertices, indices
// and colours that result. A disc is a centre vertex followed by its rim, so n segments take n + 1
// vertices and 3n indices. Drawn shapes are read back from the recorded calls; appended discs
// share one growing mesh, which makes index offsets and a vertex cap matter. Ribbons also depend
// on the thread's view axis, which their tests set first.
TEST(ImmediateShapes, ColourChannelsAreTruncatedAndClamped) {
    // 0.5 * 255 = 127.5 is cut to 127, not rounded up. 34 / 255 has to come back as 34 although
    // truncation would turn the slightest shortfall into 33. NaN must be caught before the cast,
    // since converting it to an integer is undefined.
    const std::array<std::pair<float, uint8_t>, 7> cases = {
        {{0.5f, 127}, {1.0f, 255}, {1.7f, 255}, {-0.2f, 0}, {0.0f, 0}, {34.0f / 255.0f, 34}, {NAN, 0}}};
    for (auto [v, want] : cases) {
        SCOPED_TRACE(v);
        EXPECT_EQ(colour_byte(v), want);
    }
}

TEST(ImmediateShapes, PushMeshVerticesStopsBeyondTheCap) {
    struct Case {
        size_t before;
        size_t after;
    };
    // Ten segments add 11 vertices. From 59989 that reaches exactly 60000 and is allowed; from
    // 59990 it would be 60001, so the whole disc is dropped and no index is written. The cap keeps
    // vertex numbers within 16-bit indices.
    for (Case c : {Case{59990, 59990}, Case{59989, 60000}, Case{0, 11}}) {
        SCOPED_TRACE(c.before);
        MeshData mesh;
        mesh.vertices.resize(c.before);
        push_mesh_vertices(mesh, {1, 0, 1}, {1, 0, 0, 1}, 10, 0.5f);
        EXPECT_EQ(mesh.vertices.size(), c.after);
        EXPECT_EQ(mesh.indices.size(), c.after == c.before ? 0u : 30u);
    }
}

TEST(ImmediateShapes, PushedDiscIndicesAreOffsetAndCloseTheRim) {
    MeshData mesh;
    mesh.vertices.resize(5);
    push_mesh_vertices(mesh, {0, 0.5f, 0}, {1, 1, 1, 1}, 4, 2.0f);
    ASSERT_EQ(mesh.indices.size(), 12u);
    // With five vertices already there, the centre is 5 and the rim 6 to 9. The last triangle
    // returns to 6 to close the disc.
    EXPECT_EQ((std::array<uint16_t, 3>{mesh.indices[0], mesh.indices[1], mesh.indices[2]}), (std::array<uint16_t, 3>{5, 6, 7}));
    EXPECT_EQ((std::array<uint16_t, 3>{mesh.indices[9], mesh.indices[10], mesh.indices[11]}),
              (std::array<uint16_t, 3>{5, 9, 6}));
    EXPECT_NEAR(mesh.vertices[6].position.x, 2.0f, 1e-6f);
    EXPECT_NEAR(mesh.vertices[7].position.z, 2.0f, 1e-6f);
    EXPECT_EQ(mesh.vertices[7].position.y, 0.5f);
}

TEST(ImmediateShapes, DiscIsAFanClosedOnItsFirstRimVertex) {
    RecordingGfx gfx;
    draw_disc_3d(gfx, {2, 0.5f, 3}, {0.5f, 1.0f, 0.0f, 0.4f}, 12, 0.25f);
    ASSERT_EQ(gfx.count(GfxOp::DrawMesh), 1u);
    const GfxCall& call = gfx.calls[0];
    ASSERT_EQ(call.vertices.size(), 13u);
    ASSERT_EQ(call.indices.size(), 36u);
    EXPECT_EQ(call.texture, 0u);
    EXPECT_EQ(call.vertices[0].position, (Vec3{2, 0.5f, 3}));
    EXPECT_NEAR(call.vertices[1].position.x, 2.25f, 1e-6f);
    // Rim vertex 1 lies at angle 0, towards +x. At 30 degrees a segment, vertex 4 is a quarter
    // turn on, towards +z.
    EXPECT_NEAR(call.vertices[4].position.z, 3.25f, 1e-6f);
    EXPECT_EQ((std::array<uint16_t, 3>{call.indices[33], call.indices[34], call.indices[35]}),
              (std::array<uint16_t, 3>{0, 12, 1}));
    EXPECT_EQ(call.vertices[5].color, (std::array<uint8_t, 4>{127, 255, 0, 102}));
    EXPECT_EQ(call.vertices[5].normal.y, 1.0f);
}

TEST(ImmediateShapes, PolygonFansHaveCountMinusTwoTriangles) {
    const std::array<Vec2, 7> points = {{{0, 0}, {1, 0}, {1.2f, 1}, {0.5f, 1.5f}, {-0.2f, 1}, {-0.3f, 0.5f}, {-0.1f, 0.1f}}};
    for (uint64_t count : {4u, 7u}) {
        SCOPED_TRACE(count);
        RecordingGfx gfx;
        // Only the first count points are used. The colour's lowest byte is red: e6, be, 46, ff
        // become 230, 190, 70, 255.
        draw_ground_polygon(gfx, {1, 0, 1}, {1, 0, 0}, points, count, 0xff46bee6u);
        ASSERT_EQ(gfx.count(GfxOp::DrawMesh), 1u);
        const GfxCall& call = gfx.calls.back();
        EXPECT_EQ(call.vertices.size(), count);
        EXPECT_EQ(call.indices.size(), (count - 2) * 3);
        EXPECT_EQ(call.vertices[0].color, (std::array<uint8_t, 4>{230, 190, 70, 255}));
        // A point's x runs along the given direction and its y goes up, so (1.2, 1) from (1, 0, 1)
        // lands at (2.2, 1, 1).
        EXPECT_EQ(call.vertices[2].position, (Vec3{2.2f, 1.0f, 1.0f}));
    }
}

TEST(ImmediateShapes, RibbonWithoutASideHasZeroWidth) {
    ScopedViewAxis axis(0.0f, 0.6f, 0.8f);
    struct Case {
        Vec3 a;
        Vec3 b;
    };
    // A ribbon widens at right angles to both its line and the view axis. A line of no length, or
    // one along the axis, has no such single direction, and normalising a zero vector would give
    // NaN positions.
    for (Case c : {Case{{1, 1, 1}, {1, 1, 1}}, Case{{0, 0, 0}, {0, 0.6f, 0.8f}}}) {
        RecordingGfx gfx;
        draw_thick_line_3d(gfx, c.a, c.b, {1, 1, 1, 1}, 0.5f);
        ASSERT_EQ(gfx.calls.size(), 1u);
        const auto& v = gfx.calls[0].vertices;
        ASSERT_EQ(v.size(), 4u);
        EXPECT_EQ(v[0].position, v[1].position);
        EXPECT_EQ(v[2].position, v[3].position);
        for (const MeshVertex& vertex : v) EXPECT_TRUE(std::isfinite(vertex.position.x));
    }
}

TEST(ImmediateShapes, RibbonBeforeAnyFrameLiesFlat) {
    detail::current_view_axis = {};  // as on a thread that never drew a frame
    const ViewAxis restore = detail::current_view_axis;
    RecordingGfx gfx;
    // A line along x with the view from straight above has its side along z, so both edges stay at
    // height 0.
    draw_thick_line_3d(gfx, {0, 0, 0}, {2, 0, 0}, {1, 1, 1, 1}, 0.5f);
    const auto& v = gfx.calls.at(0).vertices;
    // The side runs along z, in the floor plane, a quarter of the width each way.
    EXPECT_NEAR(std::fabs(v[0].position.z - v[1].position.z), 0.5f, 1e-6f);
    EXPECT_EQ(v[0].position.y, 0.0f);
    EXPECT_TRUE(view_axis().set);
    detail::current_view_axis = restore;
}

}  // namespace
}  // namespace bm
