// Tests of the unit pictures and crowns: sprite cells by facing and rank, poses, brightness, the
// mesh split, and the marks of damaged records staying finite.
#include "scene/unit_figures.h"

#include <cmath>

#include <gtest/gtest.h>

#include "scene/cursor_marks.h"
#include "scene/screen_overlays.h"
#include "scene/unit_marks.h"
#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::SceneFixture;

// Yaw 0: the camera looks from +z, its right-hand direction is +x.
struct UnitScene : SceneFixture {
    Cam cam;
    ScopedViewAxis axis{0.0f, 0.6f, 0.8f};
    UnitScene() {
        cam.yaw = 0.0f;
        cam.tx = cam.tz = 8.0f;
    }
    Ent& add(float x, float y) {
        Ent e;
        e.id = static_cast<uint32_t>(game.ents.size() + 1);
        e.x = e.draw_x = x;
        e.y = e.draw_y = y;
        game.ents.push_back(e);
        return game.ents.back();
    }
    const GfxCall& mesh() {
        gfx.calls.clear();
        draw_units(gfx, game, cam, TextureId{7}, {}, 0.0f);
        return gfx.calls.at(0);
    }
};

uint32_t sprite_row(const GfxCall& call, size_t unit = 0) {
    return static_cast<uint32_t>(std::lround(call.vertices.at(unit * 4).uv.y * 600.0f / 12.0f));
}
bool mirrored(const GfxCall& call) { return call.vertices[0].uv.x > call.vertices[1].uv.x; }

TEST(UnitFigures, FacingFramesAndMirroring) {
    struct Case {
        float dir;  // facing (cos, sin) in map x / y
        uint32_t facing;
        int mirror;  // -1: either
    };
    // Towards the camera is +z (dir pi/2), away -z, right +x, left -x.
    for (Case c : {Case{1.5707964f, 0, -1}, Case{-1.5707964f, 4, -1}, Case{0.0f, 2, 0}, Case{3.1415927f, 2, 1}}) {
        SCOPED_TRACE(c.dir);
        UnitScene s;
        s.add(5.5f, 5.5f).dir = c.dir;
        const GfxCall& call = s.mesh();
        EXPECT_EQ(call.texture, 7u);
        EXPECT_EQ(sprite_row(call), 2 * 5 * c.facing);
        if (c.mirror >= 0) { EXPECT_EQ(mirrored(call), c.mirror == 1); }
    }
}

TEST(UnitFigures, TierFlashAndCaptives) {
    UnitScene s;
    Ent& a = s.add(5.5f, 5.5f);
    a.level = 10;
    a.dir = 1.5707964f;
    a.flash = 0.08f;
    a.invis = 1.0f;
    a.shield = 1.0f;
    Ent& b = s.add(4.5f, 5.5f);  // in the same block of tiles, so drawn after it in one mesh
    b.level = 0;
    b.captive = 2;
    b.dir = -1.5707964f;  // away, but a captive shows its front
    std::vector<float> glow(16 * 16, 0.5f);
    draw_units(s.gfx, s.game, s.cam, TextureId{7}, glow, 0.0f);
    const GfxCall& call = s.gfx.calls.at(0);
    EXPECT_EQ(sprite_row(call, 0), 2u * 4u + 1u);
    EXPECT_EQ(call.vertices[0].color, (std::array<uint8_t, 4>{255, 255, 255, 255}));
    EXPECT_EQ(sprite_row(call, 1), 0u);
}

TEST(UnitFigures, SleepingUnitLiesOnItsSideDimmed) {
    UnitScene s;
    Ent& e = s.add(5.5f, 5.5f);
    e.job = job_of(JobKind::Sleep);
    const GfxCall& call = s.mesh();
    // Underground on the player's floor: 0.75, x 0.6 asleep.
    EXPECT_EQ(call.vertices[0].color[0], colour_byte(0.45f));
    // Rolled by 1.41371667 (m = 1): the top edge leans over; the foot sits 0.04 up.
    const Vec3 top_left = call.vertices[0].position, bottom_left = call.vertices[3].position;
    const float s0 = 0.62f;
    const float roll = 1.41371667f;
    EXPECT_NEAR(bottom_left.y - (0.04f + 0.45f * 0.6f), -0.6f * s0 * std::sin(roll) - 0.1f * s0 * std::cos(roll), 1e-4f);
    EXPECT_NEAR(top_left.y - (0.04f + 0.45f * 0.6f), -0.6f * s0 * std::sin(roll) + 1.1f * s0 * std::cos(roll), 1e-4f);
    e.moving = true;
    EXPECT_EQ(s.mesh().vertices[0].color[0], colour_byte(0.75f));
}

TEST(UnitFigures, BrightnessOffTheMap) {
    UnitScene s;
    Ent& e = s.add(5.5f, 5.5f);
    e.draw_x = -1.5f;
    e.draw_y = 3.0f;
    EXPECT_EQ(s.mesh().vertices[0].color[0], 127);
    s.game.ents[0].draw_x = -0.5f;  // truncates to column 0: the player's floor
    EXPECT_EQ(s.mesh().vertices[0].color[0], colour_byte(0.75f));
    s.tile(0, 3).o = Side::Hero;
    EXPECT_EQ(s.mesh().vertices[0].color[0], 127);
}

TEST(UnitFigures, InvisibleUnitsAreSeeThroughAndLavaGlows) {
    UnitScene s;
    s.add(5.5f, 5.5f).invis = 2.0f;
    std::vector<float> glow(16 * 16, 0.2f);
    s.gfx.calls.clear();
    draw_units(s.gfx, s.game, s.cam, TextureId{7}, glow, 0.0f);
    const auto& c = s.gfx.calls.at(0).vertices[0].color;
    EXPECT_EQ(c[3], 89);
    EXPECT_EQ(c[0], 255);  // 191 + 1.3 x 51, capped
    EXPECT_EQ(c[1], 219);
    EXPECT_EQ(c[2], 196);
}

TEST(UnitFigures, ManyUnitsSplitIntoMeshesOf16384) {
    UnitScene s;
    s.game.ents.assign(16385, Ent{});
    for (Ent& e : s.game.ents) e.x = e.draw_x = e.y = e.draw_y = 4.5f;
    draw_units(s.gfx, s.game, s.cam, TextureId{7}, {}, 0.0f);
    ASSERT_EQ(s.gfx.count(GfxOp::DrawMesh), 2u);
    EXPECT_EQ(s.gfx.calls[0].vertices.size(), 65536u);
    EXPECT_EQ(s.gfx.calls[1].vertices.size(), 4u);
}

TEST(UnitFigures, UnitsAreDrawnInBlocksNearestFirstEachLitForItsOwnBox) {
    UnitScene s;
    // Two units in the block of tiles 4..5 (one listed after a unit of another block), one in
    // the block farther from the eye (smaller z), one nearer (larger z).
    s.add(4.2f, 4.2f);
    s.add(4.5f, 1.5f);
    s.add(5.8f, 5.8f);
    s.add(4.5f, 9.5f);
    std::vector<WorldBox> boxes;
    draw_units(s.gfx, s.game, s.cam, TextureId{7}, {}, 0.0f,
               [&](const WorldBox& box) { boxes.push_back(box); });
    ASSERT_EQ(s.gfx.count(GfxOp::DrawMesh), 3u);
    ASSERT_EQ(boxes.size(), 3u);
    const auto& c = s.gfx.calls;
    // Nearest the eye (+z) first; the shared block keeps its units in list order.
    EXPECT_EQ(c[0].vertices.size(), 4u);
    EXPECT_EQ(c[1].vertices.size(), 8u);
    EXPECT_EQ(c[2].vertices.size(), 4u);
    EXPECT_LT(c[1].vertices[0].position.x, c[1].vertices[4].position.x);
    for (size_t k = 0; k < 3; ++k) {
        for (const MeshVertex& v : c[k].vertices) {
            EXPECT_GE(v.position.x, boxes[k].low.x);
            EXPECT_LE(v.position.x, boxes[k].high.x);
            EXPECT_GE(v.position.y, boxes[k].low.y);
            EXPECT_LE(v.position.y, boxes[k].high.y);
            EXPECT_GE(v.position.z, boxes[k].low.z);
            EXPECT_LE(v.position.z, boxes[k].high.z);
        }
    }
    EXPECT_GT(boxes[0].low.z, boxes[1].high.z);
    EXPECT_GT(boxes[1].low.z, boxes[2].high.z);
}

TEST(UnitFigures, WithDepthFirstEveryGroupIsDrawnOnceBeforeAnyIsLit) {
    UnitScene s;
    s.add(4.2f, 4.2f);
    s.add(4.5f, 9.5f);
    s.add(5.8f, 5.8f);
    std::string order;
    draw_units(
        s.gfx, s.game, s.cam, TextureId{7}, {}, 0.0f,
        [&](const WorldBox&) {
            order += 'L';
            s.gfx.use_material(MaterialId{2});
        },
        [&] {
            order += 'D';
            s.gfx.use_material(MaterialId{1});
        });
    EXPECT_EQ(order, "DLL");
    std::vector<std::pair<uint32_t, std::vector<MeshVertex>>> drawn;
    uint32_t material = 0;
    for (const GfxCall& c : s.gfx.calls) {
        if (c.op == GfxOp::UseMaterial) material = c.handle;
        if (c.op == GfxOp::DrawMesh) drawn.push_back({material, c.vertices});
    }
    // The depth pass draws the groups in the lit pass's order, nearest first.
    ASSERT_EQ(drawn.size(), 4u);
    for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(drawn[k].first, 1u);
        EXPECT_EQ(drawn[k + 2].first, 2u);
        ASSERT_EQ(drawn[k].second.size(), drawn[k + 2].second.size());
        for (size_t v = 0; v < drawn[k].second.size(); ++v) {
            EXPECT_EQ(drawn[k].second[v].position.x, drawn[k + 2].second[v].position.x);
            EXPECT_EQ(drawn[k].second[v].position.z, drawn[k + 2].second[v].position.z);
        }
    }
    EXPECT_GT(drawn[0].second[0].position.z, drawn[1].second[0].position.z);
}

TEST(UnitFigures, SightHidesHeroesOutOfViewButNotOwnWorkers) {
    UnitScene s;
    s.fog_everything();
    s.explore(5, 5);
    s.add(5.5f, 5.5f);
    s.add(5.5f, 5.5f).hero = true;
    s.add(5.5f, 5.5f).held = true;
    s.add(5.5f, 5.5f).alive = false;
    EXPECT_EQ(s.mesh().vertices.size(), 4u);
    s.see(5, 5);
    EXPECT_EQ(s.mesh().vertices.size(), 8u);
}

TEST(UnitFigures, CrownsByLevel) {
    struct Case {
        uint32_t level;
        size_t ribbons;
        size_t discs;
    };
    for (Case c : {Case{10, 8, 1}, Case{9, 8, 0}, Case{8, 0, 0}}) {
        SCOPED_TRACE(c.level);
        UnitScene s;
        s.add(5.5f, 5.5f).level = c.level;
        draw_unit_crowns(s.gfx, s.game, 0.0f);
        size_t ribbons = 0, discs = 0;
        for (const GfxCall& call : s.gfx.calls) (call.vertices.size() == 4 ? ribbons : discs) += 1;
        EXPECT_EQ(ribbons, c.ribbons);
        EXPECT_EQ(discs, c.discs);
    }
}

TEST(UnitFigures, DamagedRecordsDrawOnlyFiniteNumbers) {
    UnitScene s;
    s.game.map.portals = {{4, 4}};
    Ent& a = s.add(5.5f, 5.5f);
    a.max_hp = 0.0f;
    a.hp = -1.0f;
    a.level = 10;
    a.gear = 9;
    Ent& b = s.add(5.5f, 5.5f);  // stacked on the first
    b.hp = NAN;
    b.max_hp = 100.0f;
    b.anim = NAN;
    b.job = job_of(JobKind::Sleep);
    b.hero = true;
    b.dir = NAN;
    Ent& c = s.add(5.5f, 5.5f);
    c.draw_x = NAN;  // skipped by every pass
    c.hp = 1.0f;
    c.max_hp = 2.0f;
    Tower t;
    t.kind = TowerKind::Cannon;
    t.level = 0;
    t.hp = 10.0f;
    s.game.towers = {t};
    SceneCursor cursor;
    cursor.hover = 1;
    cursor.hover_x = -3;
    draw_units(s.gfx, s.game, s.cam, TextureId{7}, {}, 1.0f);
    draw_ground_marks(s.gfx, s.game);
    draw_unit_crowns(s.gfx, s.game, 1.0f);
    draw_cursor_marks(s.gfx, s.game, cursor, 3, 1.0f);
    BitmapFont font;
    draw_screen_overlays(s.gfx, s.game, font, s.cam, CamAnchor{}, OverlayFrame{{1920, 1080, 1}, 1080, 1}, 1.0f);
    EXPECT_FALSE(s.gfx.calls.empty());
    EXPECT_TRUE(scene_test::all_finite(s.gfx));
}

}  // namespace
}  // namespace bm
