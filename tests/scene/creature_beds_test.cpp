// Tests of the creature beds: turning, the pop-in growth, tints and the web's rings.
#include "scene/creature_beds.h"

#include <gtest/gtest.h>

#include "model/thread_state.h"
#include "scene/room_furnishings.h"
#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::calls_of;

// Draws creature beds into a recording Gfx and reads positions, sizes and colours back from the
// recorded calls, which are found by their place in the drawing order. Most tests call
// draw_creature_bed directly; the last goes through the room pass, where the maker's timer decides
// how far the bed has grown. The growth is a scoped state and not an argument, so it must be in
// force while the bed is drawn.
TEST(CreatureBeds, LegTurnsBoxesKeepTheirAxes) {
    RecordingGfx gfx;
    draw_creature_bed(gfx, UnitKind::Knight, {4.5f, 0, 4.5f}, 2, 1.0f);
    const auto boxes = calls_of(gfx, GfxOp::DrawBox);
    ASSERT_EQ(boxes.size(), 7u);
    EXPECT_NEAR(boxes[6]->a.x - 4.5f, 0.1069f, 1e-4f);
    EXPECT_NEAR(boxes[6]->a.y, 0.06f, 1e-6f);
    EXPECT_NEAR(boxes[6]->a.z - 4.5f, 0.3788f, 1e-4f);
    // The turn moves the centres of the boxes, but their sizes stay along the world axes: 0.42 by
    // 0.78 is not mixed by the angle.
    EXPECT_NEAR(boxes[0]->b.x, 0.42f, 1e-6f);
    EXPECT_NEAR(boxes[0]->b.z, 0.78f, 1e-6f);
}

TEST(CreatureBeds, StrawTintedRed) {
    RecordingGfx gfx;
    draw_creature_bed(gfx, UnitKind::Kobold, {0.5f, 0, 0.5f}, 12345, 0.55f);
    const auto boxes = calls_of(gfx, GfxOp::DrawBox);
    ASSERT_EQ(boxes.size(), 7u);
    EXPECT_EQ(boxes[2]->color.r, 111);  // 200 x 1.01 x 0.55 = 111.1
}

TEST(CreatureBeds, WebRingsGrowWithThePopinScale) {
    const ScopedViewAxis axis(0, 1, 0);
    RecordingGfx gfx;
    {
        // Shrinks towards the bed's own centre on the floor, so the centre stays put and all
        // distances from it halve.
        const ScopedPopinScale grow(2.5f, 0.0f, 2.5f, 0.5f);
        draw_creature_bed(gfx, UnitKind::Spider, {2.5f, 0, 2.5f}, 0, 1.0f);
    }
    const auto meshes = calls_of(gfx, GfxOp::DrawMesh);
    ASSERT_EQ(meshes.size(), 8u + 24u + 3u);
    // The first two vertices are the two edges of a strip at one end, so their distance is its
    // width.
    const auto width = [](const GfxCall* c) {
        const Vec3 a = c->vertices[0].position;
        const Vec3 b = c->vertices[1].position;
        return std::hypot(a.x - b.x, a.z - b.z);
    };
    EXPECT_NEAR(width(meshes[0]), 0.0075f, 1e-6f);
    const float radii[3] = {0.07f, 0.14f, 0.21f};
    for (int ring = 0; ring < 3; ++ring) {
        // Eight strips come first, then three rings of eight pieces: ring 1 starts at mesh 16.
        const GfxCall* piece = meshes[8 + 8 * ring];
        EXPECT_NEAR(width(piece), 0.006f, 1e-6f);
        const Vec3 a = piece->vertices[0].position;
        const Vec3 b = piece->vertices[1].position;
        // The midpoint between the edges lies on the ring itself. The radii are those at half
        // scale, so a full web has 0.14, 0.28 and 0.42.
        EXPECT_NEAR(std::hypot((a.x + b.x) / 2 - 2.5f, (a.z + b.z) / 2 - 2.5f), radii[ring], 1e-5f);
        EXPECT_NEAR(a.y, 0.025f, 1e-6f);
    }
    EXPECT_EQ(meshes[0]->vertices[0].color[0], 242);  // 0.95 x 255: colour unchanged by the scale
}

TEST(CreatureBeds, BedGrowsWhileBeingMade) {
    scene_test::SceneFixture f;
    f.tile(4, 4).k = TileKind::Lair;
    f.tile(4, 4).b = 8;
    Ent maker;
    maker.id = 7;
    maker.settled = false;
    maker.job = {JobKind::MakeBed, 0};
    Cam cam;
    cam.tx = 4;
    cam.tz = 4;
    cam.zoom = 3;
    struct Case {
        float timer;
        float scale;  // 0: nothing drawn
    };
    // The timer runs down from 4: at 2 the bed is half made and has the scale
    // bed_popin_factor(0.5), at 0 it is full size, and at 4 nothing is drawn yet.
    for (Case c : {Case{2.0f, 0.7207f}, Case{0.0f, 1.0f}, Case{4.0f, 0.0f}}) {
        SCOPED_TRACE(c.timer);
        maker.timer = c.timer;
        f.game.ents = {maker};
        f.gfx.calls.clear();
        draw_room_furnishings(f.gfx, f.game, cam, collect_tile_marks(f.game), 0.0f);
        const auto boxes = calls_of(f.gfx, GfxOp::DrawBox);
        if (c.scale == 0.0f) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 7u);
        EXPECT_NEAR(boxes[0]->b.x / 0.42f, c.scale, 1e-4f);
        // The centre's height shrinks with the size, so the bed grows up from the floor.
        EXPECT_NEAR(boxes[0]->a.y / 0.14f, c.scale, 1e-4f);
    }
    // The pass must switch the scale off again, or whatever is drawn next would shrink too.
    EXPECT_FALSE(popin_scale().on);
    EXPECT_NEAR(bed_popin_factor(0.5f), 0.7207f, 1e-4f);
}

}  // namespace
}  // namespace bm
