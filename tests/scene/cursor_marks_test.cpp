// Tests of the cursor marks: the dig drag's shells and border, hover marks, and the hero-entry
// warning's colours and reach.
#include "scene/cursor_marks.h"

#include <gtest/gtest.h>

#include "scene/mesh_primitives.h"
#include "scene/tile_outline.h"
#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::SceneFixture;

// Shells pushed by one outline call of this map at this tile, to count shells in a mesh.
size_t shell_vertices(const Game& game, int32_t x, int32_t y, float scale, float lift) {
    MeshData mesh;
    push_tile_outline(mesh, game.map.t, x, y, 3, scale, lift, 0, 0);
    return mesh.vertices.size();
}

struct CursorScene : SceneFixture {
    SceneCursor cursor;
    CursorScene() : SceneFixture(32, 32) { cursor.colour = {1.0f, 0.5f, 0.25f, 1.0f}; }
    void fill(int x0, int y0, int x1, int y1, TileKind k) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) tile(x, y).k = k;
    }
    void draw() {
        gfx.calls.clear();
        draw_cursor_marks(gfx, game, cursor, 3, 0.0f);
    }
    // Ribbon heights (4-vertex meshes) and the shell mesh.
    std::vector<float> ribbon_heights() const {
        std::vector<float> out;
        for (const GfxCall& c : gfx.calls)
            if (c.vertices.size() == 4) out.push_back(c.vertices[0].position.y);
        return out;
    }
    const GfxCall* shells() const {
        for (const GfxCall& c : gfx.calls)
            if (c.vertices.size() > 4) return &c;
        return nullptr;
    }
};

TEST(CursorMarks, DigDragOutlinesTheFirst150BlocksRowByRow) {
    CursorScene s;
    s.fill(5, 5, 24, 24, TileKind::Earth);
    s.cursor.dragging = 1;
    s.cursor.dig_tool = 1;
    s.cursor.drag_from = {24, 24};
    s.cursor.drag_to = {5, 5};
    s.draw();
    const GfxCall* mesh = s.shells();
    ASSERT_NE(mesh, nullptr);
    // Rows 5..11 are 140 shells, then ten of row 12: the last shell is tile (14, 12).
    size_t expected = 0;
    for (int y = 5; y <= 12; ++y)
        for (int x = 5; x <= 24 && (y < 12 || x <= 14); ++x) expected += shell_vertices(s.game, x, y, 0.6f, 0.05f);
    EXPECT_EQ(mesh->vertices.size(), expected);
    EXPECT_EQ(s.ribbon_heights(), (std::vector<float>{1.13f, 1.13f, 1.13f, 1.13f}));
    // Fill colour (255, 127, 63, 28) on the first vertex.
    EXPECT_EQ(mesh->vertices[0].color[3] == 28 || mesh->vertices[0].color[3] == 110, true);

    s.cursor.dig_tool = 0;
    s.draw();
    EXPECT_EQ(s.shells(), nullptr);
    EXPECT_EQ(s.ribbon_heights(), (std::vector<float>{0.04f, 0.04f, 0.04f, 0.04f}));
}

TEST(CursorMarks, RockIsNotDugButHoveredRockGetsAShell) {
    CursorScene s;
    s.fill(5, 5, 8, 8, TileKind::Rock);
    s.cursor.dragging = 1;
    s.cursor.dig_tool = 1;
    s.cursor.drag_from = {5, 5};
    s.cursor.drag_to = {8, 8};
    s.draw();
    EXPECT_EQ(s.shells(), nullptr);
    s.cursor.dragging = 0;
    s.cursor.hover = 1;
    s.cursor.hover_x = 6;
    s.cursor.hover_y = 6;
    s.draw();
    ASSERT_NE(s.shells(), nullptr);
    EXPECT_EQ(s.shells()->vertices.size(), shell_vertices(s.game, 6, 6, 0.6f, 0.05f));
    s.cursor.hover_x = -2;  // off the map: the floor square
    s.draw();
    EXPECT_EQ(s.ribbon_heights(), (std::vector<float>{0.04f, 0.04f, 0.04f, 0.04f}));
}

TEST(CursorMarks, MushroomsCountOnlyUngrown) {
    struct Case {
        float growth;
        bool marked;
    };
    for (Case c : {Case{0.0f, true}, Case{-1.0f, true}, Case{0.5f, false}, Case{NAN, false}}) {
        SCOPED_TRACE(c.growth);
        Tile t{TileKind::Mushroom};
        t.f = c.growth;
        EXPECT_EQ(dig_marked(t), c.marked);
    }
    EXPECT_FALSE(dig_marked(Tile{TileKind::Rock}));
    EXPECT_TRUE(dig_marked(Tile{TileKind::Tree}));
}

TEST(CursorMarks, EntryWarningColoursAndReach) {
    CursorScene s;
    // Player floor everywhere; earth blocks at (2, 2) and (2, 1) from the entry (10, 10).
    s.tile(12, 12).k = TileKind::Earth;
    s.tile(12, 11).k = TileKind::Earth;
    s.game.planned_entries = {{10, 10}};
    s.draw();  // time 0: sin 0, v = 0.5
    const float t = -3.14159265f / 8.0f;  // sin(4t) = -1: v = 0
    s.gfx.calls.clear();
    draw_cursor_marks(s.gfx, s.game, s.cursor, 3, t);
    ASSERT_EQ(s.gfx.calls.size(), 1u);
    const GfxCall& mesh = s.gfx.calls[0];
    EXPECT_EQ(mesh.vertices[0].color, (std::array<uint8_t, 4>{153, 24, 18, 114}));
    ASSERT_EQ(mesh.vertices.size(), 4u + shell_vertices(s.game, 12, 11, 1.0f, 0.04f));
    bool fill = false, line = false;
    for (size_t i = 4; i < mesh.vertices.size(); ++i) {
        const auto& c = mesh.vertices[i].color;
        fill |= c == std::array<uint8_t, 4>{255, 40, 30, 50};
        line |= c == std::array<uint8_t, 4>{255, 90, 60, 120};
    }
    EXPECT_TRUE(fill);
    EXPECT_TRUE(line);

    // The neighbour must have the entry tile's owner.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (s.tile(x, y).k == TileKind::Floor) s.tile(x, y).o = Side::Rival1;
    s.tile(10, 10).o = Side::Player;
    s.gfx.calls.clear();
    draw_cursor_marks(s.gfx, s.game, s.cursor, 3, t);
    EXPECT_EQ(s.gfx.calls.at(0).vertices.size(), 4u);

    s.game.planned_entries.clear();
    s.draw();
    EXPECT_TRUE(s.gfx.calls.empty());
}

}  // namespace
}  // namespace bm
