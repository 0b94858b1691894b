// Tests of the tile outline: what it appends for each set of open sides, where and how wide.
#include "scene/tile_outline.h"

#include "model/thread_state.h"
#include "scene/noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace bm {
namespace {

constexpr uint32_t fill = 0x46ffffffu;
constexpr uint32_t line = 0xebffffffu;

// An 8 x 8 map of rock with the block at (3, 3); `open` lists which of its sides N, E, S, W have
// floor beside them.
std::vector<Tile> map_around_block(std::array<bool, 4> open, TileKind floor = TileKind::Floor) {
    std::vector<Tile> tiles(64);
    const int nx[4] = {3, 4, 3, 2}, ny[4] = {2, 3, 4, 3};
    for (size_t s = 0; s < 4; ++s)
        if (open[s]) tiles[static_cast<size_t>(ny[s] * 8 + nx[s])].k = floor;
    return tiles;
}

MeshData outline(const std::vector<Tile>& tiles, int32_t x, int32_t y, uint64_t n, float line_scale = 1.0f,
                 float lift = 0.03f) {
    MeshData mesh;
    push_tile_outline(mesh, tiles, x, y, n, line_scale, lift, fill, line);
    return mesh;
}

TEST(TileOutline, CountsForOpenAndClosedBlocks) {
    const ScopedMapSize size{8, 8};
    struct Case {
        const char* name;
        std::array<bool, 4> open;
        uint64_t n;
        size_t vertices;
        size_t indices;
    };
    const Case cases[] = {
        {"open all round, n 2", {true, true, true, true}, 2, 141, 264},
        {"open all round, n 3", {true, true, true, true}, 3, 224, 0},
        {"open all round, n 4", {true, true, true, true}, 4, 317, 0},
        {"closed all round, n 2", {false, false, false, false}, 2, 41, 24 + 4 * 12},
        {"closed all round, n 1", {false, false, false, false}, 1, 4 + 16, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData mesh = outline(map_around_block(c.open), 3, 3, c.n);
        EXPECT_EQ(mesh.vertices.size(), c.vertices);
        if (c.indices != 0) {
            EXPECT_EQ(mesh.indices.size(), c.indices);
        }
        for (const uint16_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
        for (const MeshVertex& v : mesh.vertices) ASSERT_EQ(v.uv, (Vec2{0, 0}));
    }
}

TEST(TileOutline, EveryNonSolidNeighbourOpensASide) {
    const ScopedMapSize size{8, 8};
    for (const TileKind k : {TileKind::Water, TileKind::Door, TileKind::Core, TileKind::Lair}) {
        SCOPED_TRACE(static_cast<int>(k));
        EXPECT_EQ(outline(map_around_block({true, true, true, true}, k), 3, 3, 2).vertices.size(), 141u);
    }
    for (const TileKind k : {TileKind::Earth, TileKind::Gold, TileKind::Silver, TileKind::Ruby, TileKind::Diamond,
                             TileKind::Steel}) {
        SCOPED_TRACE(static_cast<int>(k));
        EXPECT_EQ(outline(map_around_block({true, true, true, true}, k), 3, 3, 2).vertices.size(), 41u);
    }
}

TEST(TileOutline, SidesBeyondTheMapEdgeAreClosed) {
    const ScopedMapSize size{8, 8};
    std::vector<Tile> tiles(64);
    // Corner block (0, 0) with solid inner neighbours: only the cap and the top lines.
    EXPECT_EQ(outline(tiles, 0, 0, 2).vertices.size(), 41u);
    // Corner block (7, 7) with floor inward: sides N and W open, two faces, two feet, three corners.
    tiles[6 * 8 + 7].k = TileKind::Floor;
    tiles[7 * 8 + 6].k = TileKind::Floor;
    EXPECT_EQ(outline(tiles, 7, 7, 2).vertices.size(), 41u + 2 * (9 + 8) + 3 * 8);
}

// The runs of vertices whose normal is a diagonal: the corner lines, in order of appending.
struct CornerRun {
    size_t first;
    float nx, nz;
};
std::vector<CornerRun> corner_runs(const MeshData& mesh) {
    std::vector<CornerRun> runs;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vec4 n = mesh.vertices[i].normal;
        if (n.x == 0.0f || n.z == 0.0f) continue;
        if (runs.empty() || runs.back().first + 8 <= i) runs.push_back({i, n.x, n.z});
    }
    return runs;
}

TEST(TileOutline, CornerLinesStandBesideOpenSides) {
    const ScopedMapSize size{8, 8};
    const float d = std::sqrt(0.5f);
    struct Case {
        const char* name;
        std::array<bool, 4> open;
        std::vector<CornerRun> runs;  // first vertex and diagonal of each corner line, n = 2
        std::vector<Vec2> corners;    // the tile corner each line rises at
    };
    const Case cases[] = {
        // Side 0 closed, side 3 open: the line at (x, y) still comes right after side 0's top line.
        {"west open", {false, false, false, true}, {{17, -d, -d}, {66, -d, d}}, {{3, 3}, {3, 4}}},
        // Side 1 open, sides 2 and 3 closed: lines at (x + 1, y) and (x + 1, y + 1), none at (x, y + 1).
        {"east open", {false, true, false, false}, {{42, d, -d}, {58, d, d}}, {{4, 3}, {4, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData mesh = outline(map_around_block(c.open), 3, 3, 2);
        EXPECT_EQ(mesh.vertices.size(), 74u);
        const std::vector<CornerRun> runs = corner_runs(mesh);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (size_t r = 0; r < runs.size(); ++r) {
            EXPECT_EQ(runs[r].first, c.runs[r].first);
            EXPECT_NEAR(runs[r].nx, c.runs[r].nx, 1e-6f);
            EXPECT_NEAR(runs[r].nz, c.runs[r].nz, 1e-6f);
            // The line starts on the floor at that corner (within the noise's reach).
            const Vec3 foot = mesh.vertices[runs[r].first].position;
            EXPECT_NEAR(foot.x, c.corners[r].x, 0.2f);
            EXPECT_NEAR(foot.z, c.corners[r].y, 0.2f);
            EXPECT_LT(foot.y, 0.1f);
        }
    }
}

TEST(TileOutline, CapAndFacesHugTheDisplacedBlock) {
    const ScopedMapSize size{8, 8};
    std::vector<Tile> tiles(64);
    tiles[5 * 8 + 5].k = TileKind::Floor;  // north of (5, 6)
    MeshData mesh;
    push_tile_outline(mesh, tiles, 5, 6, 2, 1.0f, 0.03f, fill, line);
    const Vec3 cap = mesh.vertices[0].position;
    EXPECT_NEAR(cap.x, 4.92489f, 1e-5f);
    EXPECT_NEAR(cap.y, 0.94256f, 1e-5f);
    EXPECT_NEAR(cap.z, 6.00992f, 1e-5f);
    EXPECT_EQ(mesh.vertices[0].color, (std::array<uint8_t, 4>{255, 255, 255, 70}));
    // Side 0's face follows the cap (9) and the top line (8); it stands 0.03 out to the north.
    const Vec3 corner{5, 0.95f, 6};
    const Vec3 face = mesh.vertices[17].position;
    const Vec3 want = corner + noise_offset(corner) + Vec3{0, 0, -0.03f};
    EXPECT_FLOAT_EQ(face.x, want.x);
    EXPECT_FLOAT_EQ(face.y, want.y);
    EXPECT_FLOAT_EQ(face.z, want.z);
    EXPECT_EQ(mesh.vertices[17].normal.z, -1.0f);
}

float ribbon_width(const MeshData& mesh, size_t first) {
    const Vec3 d = mesh.vertices[first + 3].position - mesh.vertices[first].position;
    return std::sqrt(dot(d, d));
}

TEST(TileOutline, LineWidthsFollowTheLineScale) {
    const ScopedMapSize size{8, 8};
    struct Case {
        float scale, top, foot;
    };
    for (const Case c : {Case{1.0f, 0.06f, 0.05f}, Case{0.6f, 0.036f, 0.03f}}) {
        SCOPED_TRACE(c.scale);
        const MeshData mesh = outline(map_around_block({true, true, true, true}), 3, 3, 2, c.scale, 0.05f);
        // Cap 9, then side 0: top line 8, face 9, foot line 8, corner line 8.
        EXPECT_NEAR(ribbon_width(mesh, 9), c.top, 1e-5f);
        EXPECT_NEAR(ribbon_width(mesh, 9 + 8 + 9), c.foot, 1e-5f);
        EXPECT_NEAR(ribbon_width(mesh, 9 + 8 + 9 + 8), c.foot, 1e-5f);
        EXPECT_EQ(mesh.vertices[9].color, (std::array<uint8_t, 4>{255, 255, 255, 235}));
    }
}

TEST(TileOutline, AppendsAfterWhatTheMeshHolds) {
    const ScopedMapSize size{8, 8};
    MeshData mesh;
    mesh.vertices.resize(100);
    push_tile_outline(mesh, map_around_block({true, true, true, true}), 3, 3, 2, 1.0f, 0.03f, fill, line);
    EXPECT_EQ(mesh.vertices.size(), 241u);
    // The cap's first triangle: (k, k + 1, k + n + 2).
    EXPECT_EQ(mesh.indices[0], 100);
    EXPECT_EQ(mesh.indices[1], 101);
    EXPECT_EQ(mesh.indices[2], 104);
    for (const uint16_t i : mesh.indices) ASSERT_GE(i, 100);
}

}  // namespace
}  // namespace bm
