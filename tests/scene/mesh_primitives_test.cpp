// Tests of the mesh primitives: quad indices, boxes, billboards, crack strips and atlas cells.
#include "scene/mesh_primitives.h"

#include <gtest/gtest.h>

#include <vector>

namespace bm {
namespace {

void expect_near(Vec3 got, Vec3 want, float tolerance = 1e-6f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

// Lies flat at y = 0 with empty texture coordinates and one colour for all four corners, so the
// tests that use it can look at indices and bytes alone.
void push_unit_quad(MeshData& mesh, uint32_t colour = 0xffffffffu) {
    const Vec3 up{0, 1, 0};
    push_quad(mesh, {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{1, 0, 1}, Vec3{0, 0, 1}}, {}, {colour, colour, colour, colour},
              {up, up, up, up});
}

// A quad is two triangles, 0 1 2 and 0 2 3, sharing the diagonal from corner 0 to corner 2, with
// indices offset by the vertices already present.
TEST(PushQuad, IndicesFollowTheVertexCount) {
    MeshData mesh;
    push_unit_quad(mesh);
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));

    // Ten vertices with no indices separate the two counts: an offset taken from the index list
    // would start again at 0 instead of 10.
    mesh.vertices.resize(10);
    mesh.indices.clear();
    push_unit_quad(mesh);
    ASSERT_EQ(mesh.vertices.size(), 14u);
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{10, 11, 12, 10, 12, 13}));
    EXPECT_EQ(mesh.vertices[12].position, (Vec3{1, 0, 1}));
    EXPECT_EQ(mesh.vertices[12].normal.w, 0.0f);
}

// The lowest byte is red and the highest alpha: 0x6be5f2ff splits into ff = 255, f2 = 242, e5 =
// 229 and 6b = 107.
TEST(PushQuad, PackedColourBytesAreRgbaInMemoryOrder) {
    MeshData mesh;
    push_unit_quad(mesh, 0x6be5f2ffu);
    EXPECT_EQ(mesh.vertices[0].color, (std::array<uint8_t, 4>{255, 242, 229, 107}));
}

// The last quad that fits: 65532 + 4 = 65536 vertices, whose highest index is 65535, the largest a
// uint16_t can hold.
TEST(PushQuad, KeepsTheLowSixteenBitsOfIndices) {
    MeshData mesh;
    mesh.vertices.resize(65532);
    push_unit_quad(mesh);
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{65532, 65533, 65534, 65532, 65534, 65535}));
}

// One vertex more and the last corner would be number 65536, which wraps to 0 in sixteen bits and
// would join the quad to the wrong vertex. EXPECT_DEBUG_DEATH demands the abort in debug builds
// only; with NDEBUG it simply runs the statement.
TEST(PushQuadDeathTest, AMeshPastSixteenBitIndicesIsACallersFault) {
    MeshData mesh;
    mesh.vertices.resize(65533);
    EXPECT_DEBUG_DEATH(push_unit_quad(mesh), "max_mesh_vertices");
}

TEST(AtlasCellUv, FirstAndLastCells) {
    struct Case {
        uint32_t cell;
        CellUv want;
    };
    // Cells are 16 pixels wide, 16 to a row, and pulled in by 0.3 pixel on each side. Cell 17 is
    // column 1, row 1, from 16 to 32, so 16.3 to 31.7. Cell 223 is column 15, row 13, the last of
    // the 14 rows.
    const Case cases[] = {
        {0, {0.3f / 256.0f, 15.7f / 256.0f, 0.3f / 224.0f, 15.7f / 224.0f}},
        {223, {240.3f / 256.0f, 255.7f / 256.0f, 208.3f / 224.0f, 223.7f / 224.0f}},
        {17, {16.3f / 256.0f, 31.7f / 256.0f, 16.3f / 224.0f, 31.7f / 224.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        const CellUv uv = atlas_cell_uv(c.cell);
        EXPECT_FLOAT_EQ(uv.u_left, c.want.u_left);
        EXPECT_FLOAT_EQ(uv.u_right, c.want.u_right);
        EXPECT_FLOAT_EQ(uv.v_top, c.want.v_top);
        EXPECT_FLOAT_EQ(uv.v_bottom, c.want.v_bottom);
    }
}

// Checked with EXPECT_EQ, so the order of the operations matters to the last bit. 0.00390625 is
// exactly 1 / 256, so multiplying by it costs nothing, while 1 / 224 has no exact float and v has
// to be divided.
TEST(AtlasCellUv, SumsAreFormedInSinglePrecisionFromPixelOffsets) {
    // 240 + 16 = 256 converted first, then 0.3f taken off; v divides by 224.
    const CellUv uv = atlas_cell_uv(223);
    EXPECT_EQ(uv.u_right, (256.0f - 0.3f) * 0.00390625f);
    EXPECT_EQ(uv.v_bottom, (224.0f - 0.3f) / 224.0f);
    EXPECT_EQ(uv.v_top, (208.0f + 0.3f) / 224.0f);
}

TEST(PushBox, FiveOpenFacesWoundClockwiseFromOutside) {
    MeshData mesh;
    // Three vertices beforehand make the box start at a base other than 0: 3 + 5 x 4 = 23 vertices
    // in all.
    mesh.vertices.resize(3);
    push_box(mesh, Vec3{1, 0, 2}, Vec3{2, 0.5f, 4}, 215, 0x11223344u, 0x55667788u);
    ASSERT_EQ(mesh.vertices.size(), 23u);
    ASSERT_EQ(mesh.indices.size(), 30u);
    const Vec3 centre{1.5f, 0.25f, 3.0f};
    const CellUv cell = atlas_cell_uv(215);
    for (size_t face = 0; face < 5; ++face) {
        SCOPED_TRACE(face);
        const size_t k = 3 + face * 4;
        const MeshVertex* v = &mesh.vertices[k];
        // Each face's own four vertices: no sharing between faces.
        EXPECT_EQ(mesh.indices[face * 6], k);
        EXPECT_EQ(mesh.indices[face * 6 + 5], k + 3);
        const Vec3 n{v[0].normal.x, v[0].normal.y, v[0].normal.z};
        // Clockwise seen from outside: the corner order's normal points inward.
        const Vec3 winding = cross(v[1].position - v[0].position, v[2].position - v[0].position);
        EXPECT_LT(dot(winding, n), 0.0f);
        // The stored normal must point away from the box's centre. Together with the winding check
        // this ties the corner order to the outside and not just to the normal.
        EXPECT_GT(dot(v[0].position - centre, n), 0.0f);
        // The cell's top edge at the top of each face: corners 0, 1 on v_bottom, 2, 3 on v_top.
        EXPECT_EQ(v[0].uv, (Vec2{cell.u_left, cell.v_bottom}));
        EXPECT_EQ(v[2].uv, (Vec2{cell.u_right, cell.v_top}));
        // Face 0 takes the last colour argument and the other four the one before it. The bytes
        // appear reversed because the lowest comes first: 0x55667788 is stored as 88 77 66 55.
        const std::array<uint8_t, 4> want = face == 0 ? std::array<uint8_t, 4>{0x88, 0x77, 0x66, 0x55}
                                                      : std::array<uint8_t, 4>{0x44, 0x33, 0x22, 0x11};
        EXPECT_EQ(v[0].color, want);
    }
    // No bottom face: nothing faces down.
    for (const MeshVertex& v : mesh.vertices) EXPECT_NE(v.normal.y, -1.0f);
}

// The width of 0.8 is split about the plant: 3.5 - 0.4 = 3.1 to 3.9 along x, then 7.1 to 7.9 along
// z. The height of 0.6 rises from the ground at 0.
TEST(PushPlantBillboard, TwoCrossedQuadsThroughThePlant) {
    MeshData mesh;
    push_plant_billboard(mesh, 61, 0xffffffffu, 3.5f, 7.5f, 0.8f, 0.6f);
    ASSERT_EQ(mesh.vertices.size(), 8u);
    ASSERT_EQ(mesh.indices.size(), 12u);
    expect_near(mesh.vertices[0].position, {3.1f, 0.6f, 7.5f});
    expect_near(mesh.vertices[2].position, {3.9f, 0.0f, 7.5f});
    expect_near(mesh.vertices[4].position, {3.5f, 0.6f, 7.1f});
    expect_near(mesh.vertices[6].position, {3.5f, 0.0f, 7.9f});
    const CellUv cell = atlas_cell_uv(61);
    EXPECT_EQ(mesh.vertices[0].uv, (Vec2{cell.u_left, cell.v_top}));
    EXPECT_EQ(mesh.vertices[6].uv, (Vec2{cell.u_right, cell.v_bottom}));
    // Both upright quads carry an upward normal instead of their own facing, so the two are shaded
    // alike.
    for (const MeshVertex& v : mesh.vertices) EXPECT_EQ(v.normal.y, 1.0f);
}

// The strip is 0.035 wide, half of it on each side of the segment, and raised by 0.006 so that it
// does not share a plane with the surface under it.
TEST(PushCrackStrip, FlatDarkStripAboveTheSegment) {
    MeshData mesh;
    push_crack_strip(mesh, Vec3{0, 0, 0}, Vec3{1, 0, 0});
    ASSERT_EQ(mesh.vertices.size(), 4u);
    expect_near(mesh.vertices[0].position, {0, 0.006f, -0.0175f});
    expect_near(mesh.vertices[1].position, {1, 0.006f, -0.0175f});
    expect_near(mesh.vertices[2].position, {1, 0.006f, 0.0175f});
    expect_near(mesh.vertices[3].position, {0, 0.006f, 0.0175f});
    for (const MeshVertex& v : mesh.vertices) {
        EXPECT_EQ(v.color, (std::array<uint8_t, 4>{8, 5, 6, 150}));
        EXPECT_EQ(v.uv, (Vec2{0, 0}));
        EXPECT_EQ(v.normal.y, 1.0f);
    }
}

// The sideways offset is perpendicular to the segment's horizontal direction. Where that has
// length 0, as for a vertical segment, dividing by it would give NaN; the quad must collapse onto
// the segment's x and z and still be pushed.
TEST(PushCrackStrip, DegeneratesToZeroWidthWithoutAHorizontalExtent) {
    struct Case {
        const char* name;
        Vec3 a, b;
    };
    const Case cases[] = {
        {"a = b", {2, 0.5f, 3}, {2, 0.5f, 3}},
        {"vertical", {2, 0.5f, 3}, {2, 1.5f, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshData mesh;
        push_crack_strip(mesh, c.a, c.b);
        ASSERT_EQ(mesh.vertices.size(), 4u);
        for (const MeshVertex& v : mesh.vertices) {
            // NaN is the one value that differs from itself.
            EXPECT_FALSE(v.position.x != v.position.x);  // no NaN from the zero length
            EXPECT_EQ(v.position.x, 2.0f);
            EXPECT_EQ(v.position.z, 3.0f);
        }
        EXPECT_FLOAT_EQ(mesh.vertices[0].position.y, 0.506f);
    }
}

}  // namespace
}  // namespace bm
