// Tests of portals and the Hero Gate: ownership colours, fog, and the rubble of a fallen gate.
#include "scene/gateways.h"

#include <gtest/gtest.h>

#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::SceneFixture;

// The colour of the first box drawn (the portal's floor slab).
Color slab_colour(const RecordingGfx& gfx) { return scene_test::calls_of(gfx, GfxOp::DrawBox).at(0)->color; }

TEST(Gateways, HeroOwnedPortalIsDrawnUnownedAndClaimingRecolours) {
    SceneFixture f;
    f.game.map.portals = {{4, 4}};
    f.tile(4, 4).o = Side::Hero;
    draw_portal_arches(f.gfx, f.game);
    draw_portal_vortices(f.gfx, f.game, 1.0f);
    EXPECT_EQ(slab_colour(f.gfx), (Color{56, 54, 60, 255}));
    EXPECT_EQ(f.gfx.count(GfxOp::DrawSphere), 0u);  // no core sphere unowned
    EXPECT_EQ(scene_test::meshes_coloured(f.gfx, Color{20, 20, 25, 216}), 1u);

    f.tile(4, 4).o = Side::Rival2;  // claimed: the same frame's drawing takes the hue
    f.gfx.calls.clear();
    draw_portal_arches(f.gfx, f.game);
    draw_portal_vortices(f.gfx, f.game, 1.0f);
    // L 30 + hue x 28 / 1.0 for (0.35, 0.55, 1.0), truncated.
    EXPECT_EQ(slab_colour(f.gfx), (Color{39, 45, 58, 255}));
    EXPECT_EQ(f.gfx.count(GfxOp::DrawSphere), 1u);
    EXPECT_EQ(scene_test::meshes_coloured(f.gfx, Color{26, 38, 66, 234}), 1u);
}

TEST(Gateways, FoggedCentreHidesPortalAndGateButNotRubble) {
    SceneFixture f;
    f.fog_everything();
    f.game.map.portals = {{4, 4}};
    f.explore(4, 4);  // an edge tile only
    draw_portals_and_gate(f.gfx, f.game);
    draw_portal_and_gate_glows(f.gfx, f.game, 0.0f);
    EXPECT_TRUE(f.gfx.calls.empty());

    f.game.gate_hp = 0.0f;
    draw_portals_and_gate(f.gfx, f.game);
    draw_portal_and_gate_glows(f.gfx, f.game, 0.0f);
    EXPECT_EQ(f.gfx.count(GfxOp::DrawBox), 10u);
    EXPECT_EQ(f.gfx.calls.size(), 10u);
    EXPECT_EQ(f.gfx.calls[0].a, (Vec3{12.5f, 0.15f, 11.5f}));

    f.game.gate_hp = 100.0f;
    f.see(11, 11);
    f.gfx.calls.clear();
    draw_portals_and_gate(f.gfx, f.game);
    draw_portal_and_gate_glows(f.gfx, f.game, 0.0f);
    EXPECT_EQ(f.gfx.count(GfxOp::DrawBox), 16u + 4u + 5u + 3u);
    EXPECT_EQ(f.gfx.count(GfxOp::DrawSphere), 2u);
}

// A map whose gate was taken away in the editor shows no gate and no ruins; one that keeps the
// gate's block without a gate in play shows the ruins.
TEST(Gateways, AGateTakenOffTheMapLeavesNothingAndOneOutOfPlayLeavesRuins) {
    SceneFixture f;
    f.game.gate_on = false;
    f.game.gate_hp = 0.0f;
    draw_portals_and_gate(f.gfx, f.game);
    draw_portal_and_gate_glows(f.gfx, f.game, 0.0f);
    EXPECT_TRUE(f.gfx.calls.empty());

    for (int64_t y = 10; y < 13; ++y)
        for (int64_t x = 10; x < 13; ++x) f.tile(x, y).k = TileKind::Gate;
    draw_portals_and_gate(f.gfx, f.game);
    EXPECT_EQ(f.gfx.count(GfxOp::DrawBox), 10u);
}

}  // namespace
}  // namespace bm
