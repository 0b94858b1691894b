// Tests of the trap boxes and installed bodies: box offsets, carriers, spikes, the door's axis,
// rattle, bar and lock, the alarm bell and unknown stages.
#include "scene/trap_models.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::SceneFixture;

// Runs draw_trap_models on hand-built traps and finds the parts among the recorded calls, mostly
// by box size. The stage decides what is expected: 1 gives a box on crate_tile, 2 a box held by
// its carrier, 3 the installed body, while 0 and 4 give nothing. Movement depends on fired, the
// seconds since the trap was set off or struck; trap_of starts it at 100, past all the movements
// timed here, so a trap is at rest unless a test sets it.
constexpr float eps = 1e-4f;

bool near3(Vec3 a, Vec3 b) { return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps && std::abs(a.z - b.z) < eps; }

// The pointers come in draw order and lead into gfx.calls, so they are valid only until the next
// draw or clear.
std::vector<const GfxCall*> boxes_sized(const RecordingGfx& gfx, Vec3 size) {
    std::vector<const GfxCall*> out;
    for (const GfxCall& c : gfx.calls)
        if (c.op == GfxOp::DrawBox && near3(c.b, size)) out.push_back(&c);
    return out;
}

Trap trap_of(TrapKind kind, uint8_t stage, TileIndex tile) {
    Trap t;
    t.kind = kind;
    t.stage = stage;
    t.tile = tile;
    t.fired = 100.0f;
    return t;
}

constexpr Vec3 crate_size{0.34f, 0.28f, 0.34f};

TEST(TrapModels, WaitingBoxesStandApartAndCarriedNeedTheirCarrier) {
    SceneFixture f;
    // The id spreads boxes along a diagonal, by (id - 1) x 0.2 in x and the opposite in z. Around
    // the centre 4.5, 3.5, id 0 lands at 4.3, 3.7 and id 2 at 4.7, 3.3. The height 0.14 is half
    // the crate, so it rests on the floor.
    for (uint32_t id : {0u, 1u, 2u}) {
        Trap t = trap_of(TrapKind::Fire, 1, 0);
        t.crate_tile = 3 * 16 + 4;
        t.id = id;
        f.game.traps.push_back(t);
    }
    draw_trap_models(f.gfx, f.game, 0.0f);
    const auto crates = boxes_sized(f.gfx, crate_size);
    ASSERT_EQ(crates.size(), 3u);
    EXPECT_TRUE(near3(crates[0]->a, {4.3f, 0.14f, 3.7f}));
    EXPECT_TRUE(near3(crates[1]->a, {4.5f, 0.14f, 3.5f}));
    EXPECT_TRUE(near3(crates[2]->a, {4.7f, 0.14f, 3.3f}));

    SceneFixture g;
    Trap carried = trap_of(TrapKind::Fire, 2, 0);
    // The carrier field holds the unit's id plus one, and with no such unit in ents nothing is
    // drawn.
    carried.carrier = 8;  // unit 7
    g.game.traps = {carried};
    draw_trap_models(g.gfx, g.game, 0.0f);
    EXPECT_TRUE(g.gfx.calls.empty());
    Ent e;
    e.id = 7;
    e.draw_x = 2.25f;
    e.draw_y = 6.75f;
    g.game.ents = {e};
    draw_trap_models(g.gfx, g.game, 0.0f);
    const auto held = boxes_sized(g.gfx, crate_size);
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(near3(held[0]->a, {2.25f, 0.56f, 6.75f}));
}

TEST(TrapModels, SpikesSpringBackOverSixTenths) {
    // The tip sinks evenly, as 0.09 + 0.3 x (1 - fired / 0.6): half way, at 0.3, it stands at
    // 0.24.
    for (auto [fired, top] : {std::pair{0.0f, 0.39f}, std::pair{0.3f, 0.24f}, std::pair{0.6f, 0.09f}}) {
        SCOPED_TRACE(fired);
        SceneFixture f;
        Trap t = trap_of(TrapKind::Spikes, 3, 17);
        t.fired = fired;
        f.game.traps = {t};
        draw_trap_models(f.gfx, f.game, 0.0f);
        const auto spikes = scene_test::calls_of(f.gfx, GfxOp::DrawMesh);
        ASSERT_EQ(spikes.size(), 9u);
        for (const GfxCall* s : spikes) EXPECT_NEAR(s->vertices[2].position.y, top, eps);
    }
}

TEST(TrapModels, DoorAxisRattleBarAndLock) {
    constexpr Vec3 leaf_x{0.76f, 1.1f, 0.1f}, leaf_z{0.1f, 1.1f, 0.76f};
    struct Case {
        const char* name;
        int64_t x;
        bool earth_sides;
        bool spans_z;
    };
    // Floor on both sides turns the leaf along z. At a map edge one neighbour is absent, and the
    // leaf spans x although the other side is floor.
    for (Case c : {Case{"earth", 5, true, false}, Case{"floor", 5, false, true}, Case{"left edge", 0, false, false},
                   Case{"right edge", 15, false, false}}) {
        SCOPED_TRACE(c.name);
        SceneFixture f;
        if (c.earth_sides) f.tile(c.x - 1, 3).k = f.tile(c.x + 1, 3).k = TileKind::Earth;
        Trap door = trap_of(TrapKind::WoodDoor, 3, static_cast<TileIndex>(3 * 16 + c.x));
        f.game.traps = {door};
        draw_trap_models(f.gfx, f.game, 0.01f);
        EXPECT_EQ(boxes_sized(f.gfx, c.spans_z ? leaf_z : leaf_x).size(), 1u);
        EXPECT_EQ(boxes_sized(f.gfx, {0.1f, 0.12f, 0.1f}).size(), 0u);  // no lock
    }
    // A door at column 0 must not look at the previous row's last tile.
    SceneFixture f;
    // Tile 48 is column 0 of row 3, and 47, its index less one, is column 15 of row 2. Floor there
    // would pass for a left neighbour if the index were lowered without looking at the column.
    f.tile(15, 2).k = TileKind::Floor;
    EXPECT_FALSE(door_spans_z(f.game.map, 3 * 16));
    EXPECT_FALSE(door_spans_z(f.game.map, 3 * 16 + 15));

    // Struck 0.1 s ago the leaf shakes across its plane; at 0.2 s it is still.
    for (auto [fired, shakes] : {std::pair{0.1f, true}, std::pair{0.2f, false}}) {
        SceneFixture g;
        Trap door = trap_of(TrapKind::IronDoor, 3, 3 * 16 + 5);
        door.fired = fired;
        door.locked = true;
        g.game.traps = {door};
        draw_trap_models(g.gfx, g.game, 0.01f);
        const auto leaf = boxes_sized(g.gfx, leaf_z);
        ASSERT_EQ(leaf.size(), 1u);
        // This leaf spans z, so it shakes along x. Only its position changes, which is why the
        // lookup by size still finds it.
        EXPECT_EQ(std::abs(leaf[0]->a.x - 5.5f) > 1e-3f, shakes);
        EXPECT_EQ(boxes_sized(g.gfx, {0.16f, 0.08f, 0.86f}).size(), 1u);  // bar
        EXPECT_EQ(boxes_sized(g.gfx, {0.1f, 0.12f, 0.1f}).size(), 1u);   // lock
    }
}

TEST(TrapModels, AlarmBellSwingsForThreeSeconds) {
    for (auto [fired, swings] : {std::pair{2.9f, true}, std::pair{3.0f, false}}) {
        SceneFixture f;
        Trap t = trap_of(TrapKind::Alarm, 3, 17);
        t.fired = fired;
        f.game.traps = {t};
        draw_trap_models(f.gfx, f.game, 0.05f);
        const auto bell = boxes_sized(f.gfx, {0.18f, 0.18f, 0.18f});
        ASSERT_EQ(bell.size(), 1u);
        EXPECT_EQ(std::abs(bell[0]->a.x - 1.5f) > 1e-3f, swings);
    }
}

TEST(TrapModels, UnknownStagesDrawNothingAndEveryKindIsFinite) {
    SceneFixture f;
    f.game.traps = {trap_of(TrapKind::Spikes, 4, 17), trap_of(TrapKind::Spikes, 0, 17)};
    draw_trap_models(f.gfx, f.game, 0.0f);
    EXPECT_TRUE(f.gfx.calls.empty());
    // Tile 0 is the map's corner, with no neighbour to the left or above, and fired 0 is the very
    // instant of going off; both must still give finite numbers.
    for (uint8_t k = 0; k < 11; ++k) {
        Trap t = trap_of(static_cast<TrapKind>(k), 3, 0);
        t.fired = 0.0f;
        t.cd = 0.0f;
        f.game.traps.push_back(t);
    }
    draw_trap_models(f.gfx, f.game, 0.0f);
    EXPECT_FALSE(f.gfx.calls.empty());
    EXPECT_TRUE(scene_test::all_finite(f.gfx));
}

}  // namespace
}  // namespace bm
