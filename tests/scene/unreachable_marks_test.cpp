// Tests of the marks no imp can reach: every one is drawn apart however many there are, and their
// picture is kept while the marks and the ground under them stay, equal to a fresh build.
#include "scene/unreachable_marks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "scene/mesh_primitives.h"
#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::SceneFixture;

using TileSet = std::set<std::pair<int32_t, int32_t>>;

// The tiles whose top carries a cross in the calls recorded.
TileSet crossed_tiles(const RecordingGfx& gfx) {
    const std::array<uint8_t, 4> cross = unpack_colour(unreachable_cross_colour);
    TileSet out;
    for (const GfxCall& c : gfx.calls) {
        if (c.op != GfxOp::DrawKeptMesh && c.op != GfxOp::DrawMesh) continue;
        for (const MeshVertex& v : c.vertices)
            if (v.color == cross)
                out.emplace(static_cast<int32_t>(std::floor(v.position.x)), static_cast<int32_t>(std::floor(v.position.z)));
    }
    return out;
}

// Every vertex drawn, in drawing order.
std::vector<MeshVertex> drawn_vertices(const RecordingGfx& gfx) {
    std::vector<MeshVertex> out;
    for (const GfxCall& c : gfx.calls)
        if (c.op == GfxOp::DrawKeptMesh || c.op == GfxOp::DrawMesh) out.insert(out.end(), c.vertices.begin(), c.vertices.end());
    return out;
}

bool same_vertices(const std::vector<MeshVertex>& a, const std::vector<MeshVertex>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].position.x != b[i].position.x || a[i].position.y != b[i].position.y ||
            a[i].position.z != b[i].position.z || a[i].color != b[i].color || a[i].uv.x != b[i].uv.x ||
            a[i].uv.y != b[i].uv.y)
            return false;
    }
    return true;
}

size_t count_of(const RecordingGfx& gfx, GfxOp op) {
    size_t n = 0;
    for (const GfxCall& c : gfx.calls) n += c.op == op ? 1 : 0;
    return n;
}

// A 192 x 192 map of earth crossed by a corridor every third row and column: two thousand marks
// on the blocks between, some beside the corridors and some walled in.
struct MarkedMap : SceneFixture {
    std::vector<TileIndex> marks;
    UnreachableShells kept;

    MarkedMap() : SceneFixture(192, 192) {
        for (int64_t y = 0; y < 192; ++y)
            for (int64_t x = 0; x < 192; ++x) tile(x, y).k = (x % 3 == 0 || y % 3 == 0) ? TileKind::Floor : TileKind::Earth;
        for (TileIndex i = 0; i < game.map.t.size() && marks.size() < 2000; i += 7)
            if (game.map.t[i].k == TileKind::Earth) marks.push_back(i);
    }
    void draw(uint64_t subdivisions = 3, float t = 0.0f) {
        gfx.calls.clear();
        draw_unreachable_marks(gfx, game, marks, subdivisions, t, kept);
    }
    // The first neighbour of mark k that is solid (or open, when `solid` is false).
    Tile& beside(size_t k, bool solid) {
        const TileIndex i = marks[k];
        for (TileIndex n : {i - 192, i + 1, i + 192, i - 1})
            if (is_solid_kind(game.map.t[n].k) == solid) return game.map.t[n];
        return game.map.t[i];
    }
    TileSet mark_tiles() const {
        TileSet out;
        for (TileIndex i : marks)
            if (is_solid_kind(game.map.t[i].k)) out.emplace(static_cast<int32_t>(i % 192), static_cast<int32_t>(i / 192));
        return out;
    }
};

TEST(UnreachableMarks, TwoThousandMarksAreEachDrawnApart) {
    MarkedMap m;
    ASSERT_EQ(m.marks.size(), 2000u);
    for (uint64_t subdivisions : {2u, 3u, 4u}) {
        SCOPED_TRACE(subdivisions);
        m.draw(subdivisions);
        EXPECT_EQ(crossed_tiles(m.gfx), m.mark_tiles());
    }
}

// Each change a frame can bring, against a fresh build of the same frame: the kept picture is
// what a fresh one would draw, built again only when it must be.
TEST(UnreachableMarks, ThePictureIsKeptWhileNothingChangesAndIsAFreshBuildAfterAChange) {
    struct Change {
        const char* what;
        bool rebuilds;
        std::function<void(MarkedMap&, uint64_t&)> make;
    };
    const std::vector<Change> changes = {
        {"nothing", false, [](MarkedMap&, uint64_t&) {}},
        {"ground dug open beside a mark", true,
         [](MarkedMap& m, uint64_t&) { m.beside(10, true).k = TileKind::Floor; }},
        {"ground closed beside a mark", true,
         [](MarkedMap& m, uint64_t&) { m.beside(20, false).k = TileKind::Rock; }},
        {"a marked block dug out", true, [](MarkedMap& m, uint64_t&) { m.game.map.t[m.marks[30]].k = TileKind::Floor; }},
        {"a mark no longer waiting", true, [](MarkedMap& m, uint64_t&) { m.marks.erase(m.marks.begin() + 40); }},
        {"the wall detail", true, [](MarkedMap&, uint64_t& n) { n = 4; }},
        {"ground far from every mark", false,
         [](MarkedMap& m, uint64_t&) { m.game.map.t[191 * 192 + 191].k = TileKind::Lava; }},
        {"every mark gone", true, [](MarkedMap& m, uint64_t&) { m.marks.clear(); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        MarkedMap m;
        uint64_t n = 3;
        m.draw(n, 1.0f);
        change.make(m, n);
        m.draw(n, 1.5f);
        EXPECT_EQ(count_of(m.gfx, GfxOp::UploadMesh) > 0 || count_of(m.gfx, GfxOp::FreeMesh) > 0, change.rebuilds);

        RecordingGfx fresh;
        UnreachableShells fresh_kept;
        draw_unreachable_marks(fresh, m.game, m.marks, n, 1.5f, fresh_kept);
        EXPECT_TRUE(same_vertices(drawn_vertices(m.gfx), drawn_vertices(fresh)));
        EXPECT_EQ(crossed_tiles(m.gfx), m.mark_tiles());
    }
}

// The breathing reaches a kept picture: every frame the tint its pieces read is given this
// frame's fill, and only the shells' fill reads the breathing pixel.
TEST(UnreachableMarks, AKeptPictureStillBreathes) {
    MarkedMap m;
    m.draw(3, 0.0f);
    for (float t : {0.3f, 0.9f}) {
        m.draw(3, t);
        ASSERT_EQ(count_of(m.gfx, GfxOp::UploadMesh), 0u);
        std::set<uint32_t> tinted;
        for (const GfxCall& c : m.gfx.calls)
            if (c.op == GfxOp::UpdateTexture) tinted.insert(c.handle);
        size_t fills = 0;
        for (const GfxCall& c : m.gfx.calls) {
            if (c.op != GfxOp::DrawKeptMesh) continue;
            EXPECT_EQ(tinted.count(c.texture), 1u) << "a piece reads a tint not renewed this frame";
            for (const MeshVertex& v : c.vertices) {
                const bool breathing = v.uv.x < 0.5f;
                const bool white = v.color == std::array<uint8_t, 4>{255, 255, 255, 255};
                EXPECT_EQ(breathing, white);
                fills += breathing ? 1 : 0;
            }
        }
        EXPECT_GT(fills, 0u);
    }
}

}  // namespace
}  // namespace bm
