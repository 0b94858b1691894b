// Tests of the units' ground discs and side rings.
#include "scene/unit_marks.h"

#include <gtest/gtest.h>

#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::SceneFixture;

// Checks the ring colour chosen for a unit and the marks drawn on the ground beneath units. The
// colour test calls the rule directly on units built by hand, while the other two put units in a
// fixture's game, draw into a recording gfx and read back its calls. A marked unit takes 33 calls
// there, its disc first, so the indexes into the call list rest on drawing order.
TEST(UnitMarks, RingColours) {
    struct Case {
        const char* what;
        Ent unit;
        Color ring;
    };
    Ent captive_hero;
    captive_hero.hero = true;
    captive_hero.captive = 1;
    Ent hero;
    hero.hero = true;
    Ent guard_hero = hero;
    guard_hero.guard = true;
    Ent beast;
    beast.side = 6;
    Ent rival;
    rival.side = 3;
    Ent guard;
    guard.guard = true;
    Ent own;
    // The mixed cases fix which flag wins. A captive hero gets the grey and not the hero's blue,
    // and a guarding hero gets the same 255, 216, 76, 229 as a plain guard.
    for (const Case& c : {Case{"captive hero", captive_hero, {153, 153, 153, 153}}, Case{"hero", hero, {127, 204, 255, 204}},
                          Case{"guarding hero", guard_hero, {255, 216, 76, 229}}, Case{"neutral", beast, {216, 140, 63, 216}},
                          Case{"side 3", rival, {89, 140, 255, 216}}, Case{"guard", guard, {255, 216, 76, 229}},
                          Case{"own", own, {242, 76, 89, 178}}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(colour_bytes(unit_ring_colour(c.unit)), c.ring);
    }
}

TEST(UnitMarks, DiscAndRingSitHigherOnADrawbridge) {
    SceneFixture f;
    Ent e;
    e.kind = UnitKind::Giant;
    e.x = e.draw_x = 3.5f;
    e.y = e.draw_y = 3.5f;
    f.game.ents = {e, e};
    // Both the x and the drawn x move, so the second unit stands on tile 5, 3 whichever of the two
    // is read.
    f.game.ents[1].x = f.game.ents[1].draw_x = 5.5f;
    f.tile(5, 3).k = TileKind::Drawbridge;
    draw_ground_marks(f.gfx, f.game);
    ASSERT_EQ(f.gfx.calls.size(), 2u * 33u);
    const GfxCall& floor_disc = f.gfx.calls[0];
    const GfxCall& bridge_disc = f.gfx.calls[33];
    EXPECT_EQ(floor_disc.vertices.size(), 13u);
    EXPECT_NEAR(floor_disc.vertices[0].position.y, 0.012f, 1e-6f);
    EXPECT_NEAR(bridge_disc.vertices[0].position.y, 0.042f, 1e-6f);
    EXPECT_NEAR(floor_disc.vertices[1].position.x - 3.5f, 0.32f, 1e-5f);
    // Call 34 follows the second unit's disc at call 33. Its height of 0.05 lies 0.008 above that
    // disc's 0.042.
    EXPECT_NEAR(f.gfx.calls[34].vertices[0].position.y, 0.05f, 1e-6f);
    EXPECT_EQ(floor_disc.vertices[0].color, (std::array<uint8_t, 4>{0, 0, 0, 102}));
}

TEST(UnitMarks, HiddenUnitsHaveNoMarks) {
    SceneFixture f;
    f.fog_everything();
    f.explore(3, 3);
    Ent worker;
    worker.x = worker.draw_x = worker.y = worker.draw_y = 3.5f;
    Ent hero = worker;
    hero.hero = true;
    Ent dead = worker;
    dead.alive = false;
    Ent held = worker;
    held.held = true;
    f.game.ents = {worker, hero, dead, held};
    draw_ground_marks(f.gfx, f.game);
    // All four units share one spot on an explored tile, so place cannot tell them apart. One set
    // of 33 calls means that a single unit is marked and three are passed over.
    EXPECT_EQ(f.gfx.calls.size(), 33u);
}

}  // namespace
}  // namespace bm
