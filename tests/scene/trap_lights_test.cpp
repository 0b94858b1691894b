// Tests of the trap lights: the progress bar, the owner filter, the revealed marker, the magic
// door's strips and unknown stages.
#include "scene/trap_lights.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::SceneFixture;

constexpr float eps = 1e-4f;

bool near3(Vec3 a, Vec3 b) { return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.z - b.z) < eps; }

Trap trap_of(TrapKind kind, uint8_t stage, TileIndex tile) {
    Trap t;
    t.kind = kind;
    t.stage = stage;
    t.tile = tile;
    return t;
}

// The bar is the fifth ribbon, after the outline's four; its end is the middle of its last two vertices.
float bar_end(const RecordingGfx& gfx) {
    const auto ribbons = scene_test::calls_of(gfx, GfxOp::DrawMesh);
    EXPECT_EQ(ribbons.size(), 5u);
    if (ribbons.size() < 5) return NAN;
    return (ribbons[4]->vertices[2].position.x + ribbons[4]->vertices[3].position.x) * 0.5f;
}

TEST(TrapLights, ProgressBarByWorkAndStage) {
    struct Case {
        uint8_t stage;
        float progress;
        float end;  // relative to the tile centre
    };
    for (Case c : {Case{0, 2.0f, -0.315f}, Case{0, 100.0f, 0.35f}, Case{0, -5.0f, -0.35f}, Case{0, NAN, -0.35f},
                   Case{1, 0.0f, 0.35f}, Case{2, 0.0f, 0.35f}}) {
        SCOPED_TRACE(testing::Message() << int{c.stage} << " " << c.progress);
        SceneFixture f;
        Trap t = trap_of(TrapKind::Spikes, c.stage, 4 * 16 + 6);
        t.progress = c.progress;
        t.crate_tile = 0;  // the box lies elsewhere; the mark stays at the destination
        f.game.traps = {t};
        draw_trap_lights(f.gfx, f.game, 0.0f);
        EXPECT_NEAR(bar_end(f.gfx), 6.5f + c.end, eps);
        EXPECT_TRUE(scene_test::all_finite(f.gfx));
    }
}

TEST(TrapLights, OwnerFilterSparesDoorsAndTheMarker) {
    SceneFixture f;
    f.tile(3, 3).o = Side::Hero;
    f.tile(5, 3).o = Side::Hero;
    Trap poison = trap_of(TrapKind::Poison, 3, 3 * 16 + 3);
    poison.revealed = true;
    Trap door = trap_of(TrapKind::MagicDoor, 3, 3 * 16 + 5);
    door.revealed = true;
    f.game.traps = {poison, door};
    draw_trap_lights(f.gfx, f.game, 0.0f);
    EXPECT_EQ(f.gfx.count(GfxOp::DrawBox), 4u);  // the door's runes only
    EXPECT_EQ(f.gfx.count(GfxOp::DrawMesh), 0u);

    f.gfx.calls.clear();
    f.game.traps[0].sprung = true;
    draw_trap_lights(f.gfx, f.game, 0.0f);
    EXPECT_EQ(f.gfx.count(GfxOp::DrawBox), 5u);  // and the marker over the cloud
    EXPECT_EQ(f.gfx.count(GfxOp::DrawMesh), 1u);
}

TEST(TrapLights, MagicDoorStripsFaceTheLeaf) {
    struct Case {
        const char* name;
        int64_t x;
        bool earth_left;
        Vec3 offset;
    };
    for (Case c : {Case{"floor", 5, false, {0.06f, 0, 0}}, Case{"earth", 5, true, {0, 0, 0.06f}},
                   Case{"left edge", 0, false, {0, 0, 0.06f}}, Case{"right edge", 15, false, {0, 0, 0.06f}}}) {
        SCOPED_TRACE(c.name);
        SceneFixture f;
        if (c.earth_left) f.tile(c.x - 1, 3).k = TileKind::Earth;
        f.game.traps = {trap_of(TrapKind::MagicDoor, 3, static_cast<TileIndex>(3 * 16 + c.x))};
        draw_trap_lights(f.gfx, f.game, 0.0f);
        const auto boxes = scene_test::calls_of(f.gfx, GfxOp::DrawBox);
        ASSERT_EQ(boxes.size(), 4u);
        const Vec3 centre{static_cast<float>(c.x) + 0.5f, 0.6f, 3.5f};
        EXPECT_TRUE(near3(boxes[0]->a, centre - c.offset));
        EXPECT_TRUE(near3(boxes[2]->a, centre + c.offset));
    }
}

TEST(TrapLights, StageFourAndNoTrapsDrawNothing) {
    SceneFixture f;
    draw_trap_lights(f.gfx, f.game, 0.0f);
    f.game.traps = {trap_of(TrapKind::Frost, 4, 17), trap_of(TrapKind::Frost, 9, 17)};
    draw_trap_lights(f.gfx, f.game, 0.0f);
    EXPECT_TRUE(f.gfx.calls.empty());
}

}  // namespace
}  // namespace bm
