// Tests of the torches, memorial stones and snares: the fog, the flame phases, the memorial's
// place and height by name and its plaque by level.
#include "scene/torches.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::SceneFixture;

// Tolerance for places and heights, which come out of several float additions and need not match
// to the last bit.
constexpr float eps = 1e-4f;

TEST(Torches, HiddenTorchDrawsNothingButKeepsTheOthersPhase) {
    SceneFixture alone;
    alone.game.torches = {Torch{1, 0, true}, Torch{2, 1, false}};
    draw_torch_flames(alone.gfx, alone.game, 0.3f);
    // Drawn without fog, these two halos are the reference sizes for the same moment, 0.3.
    const auto both = scene_test::calls_of(alone.gfx, GfxOp::DrawSphere);
    ASSERT_EQ(both.size(), 2u);

    SceneFixture f;
    f.fog_everything();
    // Reveals only the second torch's tile.
    f.see(2, 0);
    f.game.torches = alone.game.torches;
    draw_torch_models(f.gfx, f.game, 0.3f);
    EXPECT_EQ(f.gfx.count(GfxOp::DrawMesh), 0u);  // the standing torch's legs are hidden
    EXPECT_EQ(f.gfx.count(GfxOp::DrawBox), 1u);   // the wall stick
    f.gfx.calls.clear();
    draw_torch_flames(f.gfx, f.game, 0.3f);
    const auto halo = scene_test::calls_of(f.gfx, GfxOp::DrawSphere);
    ASSERT_EQ(halo.size(), 1u);
    // The phase follows the place in the list, so the second torch must keep its own size even
    // though the first is skipped.
    EXPECT_FLOAT_EQ(halo[0]->value, both[1]->value);
    // Tile 2 has its centre at x = 2.5, and the flame hangs 0.58 from it.
    EXPECT_NEAR(halo[0]->a.x, 2.5f + 0.58f, eps);
    // If both halos were the same size, the match above would prove nothing about the phase.
    EXPECT_NE(both[0]->value, both[1]->value);
}

TEST(Torches, MemorialPlaceHeightAndPlaque) {
    struct Case {
        uint32_t name;
        uint32_t level;
        float left;
        float extra;
        Color plaque;
    };
    // Name sets the sideways shift and the extra height, level sets the plaque colour. Levels 1
    // and 7 share a colour and level 8 has another, so the change lies between 7 and 8.
    for (Case c : {Case{0, 7, 0.08f, 0.0f, {150, 120, 255, 255}}, Case{7, 1, 0.08f, 0.0f, {150, 120, 255, 255}},
                   Case{8, 8, 0.04f, 0.02f, {255, 210, 90, 255}}}) {
        SCOPED_TRACE(c.name);
        SceneFixture f;
        // Row 3, column 4 of a map 16 wide, so the tile's centre is at x = 4.5.
        f.game.memorials = {Memorial{3 * 16 + 4, UnitKind::Worker, c.name, c.level}};
        draw_memorials_and_snares(f.gfx, f.game, 0.0f);
        const auto boxes = scene_test::calls_of(f.gfx, GfxOp::DrawBox);
        // The checks below pick boxes by draw order: 1 is the stone, 3 the plaque.
        ASSERT_EQ(boxes.size(), 4u);
        EXPECT_NEAR(boxes[1]->a.x, 4.5f - c.left, eps);
        EXPECT_NEAR(boxes[1]->b.y, 0.46f + c.extra, eps);
        EXPECT_EQ(boxes[3]->color, c.plaque);
    }
}

TEST(Torches, SnaresOnlyOnShownTilesAndFiniteEverywhere) {
    SceneFixture f;
    f.fog_everything();
    f.explore(1, 0);
    f.game.snares = {0, 1};
    // Stands on tile 0, which stays hidden, so it adds no boxes to the count below.
    f.game.memorials = {Memorial{0, UnitKind::Worker, 99, 0}};
    draw_memorials_and_snares(f.gfx, f.game, 0.0f);
    EXPECT_EQ(f.gfx.count(GfxOp::DrawBox), 9u);  // one snare: plate, two jaws, six teeth

    SceneFixture g;
    // Unusual tiles and directions; only finite output is asked for here, not particular places.
    g.game.torches = {Torch{0, 7, false}, Torch{255, 3, true}};
    draw_torch_models(g.gfx, g.game, 0.0f);
    draw_torch_flames(g.gfx, g.game, 0.0f);
    EXPECT_TRUE(scene_test::all_finite(g.gfx));
}

}  // namespace
}  // namespace bm
