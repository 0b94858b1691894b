// Tests of the screen overlays: bar sizes by scale and zoom, gear and badge thresholds, tower and
// gate bars, bar colours and the sight rule.
#include "scene/screen_overlays.h"

#include <cmath>

#include <gtest/gtest.h>

#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::SceneFixture;

// Fills both ink tables to their full length with the same value, so no result depends on which
// glyph an overlay picks. The atlas id is just a handle that turns up in the recorded calls.
BitmapFont full_font() {
    BitmapFont font;
    font.ink.assign(main_sheet_cells, 1);
    font.ink437.assign(code_page_cells, 1);
    font.atlas = {7};
    return font;
}

// A 16 x 16 map with the camera over its middle, (8, 8). The follow point stays unset, so the
// drawn target is the camera's own tx and tz.
struct OverlayScene : SceneFixture {
    BitmapFont font = full_font();
    Cam cam;
    CamAnchor follow;
    OverlayFrame frame{{1920.0f, 1080.0f, 1.0f}, 1080, 1};
    OverlayScene() {
        cam.tx = cam.tz = 8.0f;
        cam.zoom = 18.0f;
    }
    // The unit stands on the camera's target at half health, so a bar is due unless the test
    // changes that. The reference points into game.ents and dangles once another unit is added.
    Ent& add() {
        Ent e;
        e.x = e.draw_x = 8.0f;
        e.y = e.draw_y = 8.0f;
        e.hp = 50.0f;
        e.max_hp = 100.0f;
        game.ents.push_back(e);
        return game.ents.back();
    }
    // Drops the earlier calls first, so counts cover one draw only. Save any figure needed from
    // the previous draw beforehand, as with_gear does.
    void draw() {
        gfx.calls.clear();
        draw_screen_overlays(gfx, game, font, cam, follow, frame, 0.0f);
    }
    // Projects with the current camera and frame, then floors to whole pixels. Call it before
    // changing the zoom of the draw being checked.
    Vec2 anchor(float height) const {
        const Vec2 p = project_to_screen(screen_matrix(cam, follow, frame.screen), {8.0f, height, 8.0f}, frame.screen);
        return {std::floor(p.x), std::floor(p.y)};
    }
    // Textured draws in the bar colour (full blocks and the dimmed rest share x positions).
    std::vector<float> cells_in(Color c) const {
        // Positions come in draw order, so front() and back() are the bar's ends only while cells
        // are drawn from left to right.
        std::vector<float> xs;
        for (const GfxCall& call : gfx.calls)
            if (call.op == GfxOp::DrawTexture && call.color == c) xs.push_back(call.a.x);
        return xs;
    }
};

TEST(ScreenOverlays, BarCellsGearAndBadgeFollowTheZoom) {
    OverlayScene s;
    Ent& e = s.add();
    e.gear = 1;
    e.level = 5;
    e.hp = 100.0f;
    e.hero = true;
    const OverlayMetrics m = overlay_metrics(s.frame, s.cam);
    // 1080 rows over a zoom of 18 give 60 pixels per unit.
    EXPECT_EQ(m.z, 60.0f);
    EXPECT_EQ(m.cells, 6);
    s.draw();
    const Vec2 p = s.anchor(0.72f);
    const std::vector<float> xs = s.cells_in({120, 180, 255, 255});
    ASSERT_EQ(xs.size(), 6u);
    // Six cells of 6 pixels make 36, centred on the anchor: the first starts 18 to the left and
    // the last ends 18 to the right.
    EXPECT_EQ(xs.front(), p.x - 18.0f);
    EXPECT_EQ(xs.back() + 6.0f, p.x + 18.0f);
    const size_t with_gear = s.gfx.calls.size();
    EXPECT_EQ(s.cells_in({20, 16, 20, 255}).size(), 1u);

    // Now 1080 / 60 = 18 pixels per unit: the bar shrinks to three cells, and the total of three
    // calls shows that gear and badge are gone.
    s.cam.zoom = 60.0f;
    EXPECT_EQ(overlay_metrics(s.frame, s.cam).cells, 3);
    s.draw();
    EXPECT_EQ(s.cells_in({120, 180, 255, 255}).size(), 3u);
    EXPECT_TRUE(s.cells_in({20, 16, 20, 255}).empty());
    EXPECT_EQ(s.gfx.calls.size(), 3u);
    EXPECT_GT(with_gear, 8u);  // bar, gear and badge
    EXPECT_EQ(s.gfx.count(GfxOp::DrawRect), 0u);  // every rectangle on the font texture
}

TEST(ScreenOverlays, TallWindowUsesTheStoredZoom) {
    OverlayScene s;
    s.frame.screen = {500.0f, 800.0f, 1.0f};
    s.frame.rows = 800;
    // The widened view height of 28.8 would give about 27.8 here instead of 44.4.
    EXPECT_NEAR(overlay_metrics(s.frame, s.cam).z, 800.0f / 18.0f, 1e-4f);
}

TEST(ScreenOverlays, BarsByHealth) {
    struct Case {
        const char* what;
        float hp;
        float max_hp;
        bool hero;
        uint8_t captive;
        size_t cells;
        Color colour;
    };
    for (const Case& c : {Case{"full", 100, 100, false, 0, 0, {}}, Case{"hero at full", 100, 100, true, 0, 6, {120, 180, 255, 255}},
                          Case{"captive", 10, 100, false, 1, 0, {}}, Case{"max 0", -1, 0, false, 0, 6, {90, 220, 90, 255}},
                          Case{"half", 40, 100, false, 0, 6, {240, 200, 60, 255}},
                          Case{"low", 20, 100, false, 0, 6, {230, 60, 50, 255}}}) {
        SCOPED_TRACE(c.what);
        OverlayScene s;
        Ent& e = s.add();
        e.hp = c.hp;
        e.max_hp = c.max_hp;
        e.hero = c.hero;
        e.captive = c.captive;
        s.draw();
        // Zero cells means that nothing at all may be drawn; other counts only say that a bar is
        // due, as a partly filled one has fewer cells in its colour.
        if (c.cells == 0) {
            EXPECT_TRUE(s.gfx.calls.empty());
            continue;
        }
        EXPECT_GE(s.cells_in(c.colour).size(), 1u);
        if (c.max_hp == 0) { EXPECT_EQ(s.cells_in(c.colour).size(), 6u); }  // full bar
    }
}

TEST(ScreenOverlays, TowersAndGate) {
    EXPECT_NEAR(tower_full_health(TowerKind::Cannon, 2), 630.0f, 1e-3f);
    EXPECT_NEAR(tower_bar_height(TowerKind::Cannon, 2), 1.65f, 1e-6f);
    EXPECT_EQ(tower_full_health(TowerKind::Arrow, 0), 300.0f);
    EXPECT_NEAR(tower_full_health(TowerKind::Rune, 9), 1400.0f * 1.9f, 1e-2f);

    struct Case {
        float gate_hp;
        bool bar;
    };
    for (Case c : {Case{3000, false}, Case{0, false}, Case{-5, false}, Case{2999, true}, Case{1, true}}) {
        SCOPED_TRACE(c.gate_hp);
        OverlayScene s;
        s.game.gate_hp = c.gate_hp;
        Tower t;
        t.kind = TowerKind::Cannon;
        t.level = 2;
        // Full health for a level 2 cannon, so the tower draws no bar and the cells counted below
        // are all the gate's.
        t.hp = 630.0f;
        s.game.towers = {t};
        s.draw();
        // Twelve cells at double scale, full or dimmed, and nothing after them.
        EXPECT_EQ(s.gfx.count(GfxOp::DrawTexture), c.bar ? 12u : 0u);
        if (c.bar) { EXPECT_EQ(s.gfx.calls.back().texture_draw.size.x, 12.0f); }
        EXPECT_TRUE(s.cells_in({255, 160, 60, 255}).empty());
    }
}

TEST(ScreenOverlays, OtherSidesOutOfSightShowNothing) {
    OverlayScene s;
    s.fog_everything();
    // The tile is explored but not currently seen. The unit is hurt, so only its side decides
    // whether the bar appears.
    s.explore(8, 8);
    s.add().side = 2;
    s.draw();
    EXPECT_TRUE(s.gfx.calls.empty());
    s.game.ents[0].side = 0;
    s.draw();
    EXPECT_FALSE(s.gfx.calls.empty());
}

}  // namespace
}  // namespace bm
