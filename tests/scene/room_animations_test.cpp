// Tests of the room tile animations: books, sparks, embers and motes.
#include "scene/room_animations.h"

#include <gtest/gtest.h>

#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::calls_of;

// A 32 x 32 map with the camera over its centre and a zoom wide enough to keep the tested rows in
// the window.
struct AnimFixture : scene_test::SceneFixture {
    Cam cam;
    AnimFixture() : SceneFixture(32, 32) {
        cam.tx = 16;
        cam.tz = 16;
        cam.zoom = 30;
    }
    void draw(float t = 0.0f) {
        // Clearing first makes each count belong to one draw. The tile marks are collected again
        // from the game as well, so a test may swap the units between draws.
        gfx.calls.clear();
        draw_room_animations(gfx, game, cam, collect_tile_marks(game), t);
    }
    // The first tile of row y whose hash passes `want`.
    int32_t column(int32_t y, bool (*want)(uint32_t, int32_t, int32_t)) {
        // The hash decides what a tile shows, so a test searches for a fitting column instead of
        // hard-coding one. Stopping at 29 keeps the neighbour at x + 1 on the map. The result is
        // -1 if nothing fits, which callers must check.
        for (int32_t x = 2; x < 30; ++x)
            if (want(room_tile_hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y)), x, y)) return x;
        return -1;
    }
};

Ent worker_at(JobKind job, TileIndex tile) {
    Ent e;
    e.id = 1;
    e.job = {job, tile};
    return e;
}

TEST(RoomAnimations, LibraryBooks) {
    AnimFixture f;
    for (Tile& t : f.game.map.t) t.k = TileKind::Library;
    const int32_t x = f.column(11, [](uint32_t h, int32_t, int32_t) { return h % 3 == 0; });
    ASSERT_GE(x, 0);
    // A reader two rows away is too far to stir the shelf, so the tile keeps its single resting
    // book at the centre.
    f.game.ents = {worker_at(JobKind::Study, 13 * 32 + x)};  // two rows away
    f.draw();
    // Only odd rows with h mod 3 = 0 show books; this tile shows one, still.
    size_t at_tile = 0;
    for (const GfxCall* c : calls_of(f.gfx, GfxOp::DrawBox)) {
        EXPECT_EQ(static_cast<int>(c->a.z) % 2, 1);
        if (c->a.z > 11 && c->a.z < 12 && c->a.x > x && c->a.x < x + 1) {
            ++at_tile;
            EXPECT_FLOAT_EQ(c->a.x, static_cast<float>(x) + 0.5f);
        }
    }
    EXPECT_EQ(at_tile, 1u);

    // From the next row the reader wakes the tile: three books, each with its glow.
    f.game.ents = {worker_at(JobKind::Study, 12 * 32 + x)};  // one row away
    f.draw(1.0f);
    size_t books = 0;
    size_t glows = 0;
    // Each comparison adds 0 or 1. The limits of 0.5 in z and 0.4 in x around the tile's centre
    // keep the neighbours' books out of the count.
    for (const GfxCall* c : calls_of(f.gfx, GfxOp::DrawBox)) books += std::fabs(c->a.z - 11.5f) < 0.5f && std::fabs(c->a.x - (x + 0.5f)) < 0.4f;
    for (const GfxCall* c : calls_of(f.gfx, GfxOp::DrawSphere)) glows += std::fabs(c->a.z - 11.5f) < 0.5f && std::fabs(c->a.x - (x + 0.5f)) < 0.4f;
    EXPECT_EQ(books, 3u);
    EXPECT_EQ(glows, 3u);
}

TEST(RoomAnimations, ForgeSparksWithoutFurnace) {
    AnimFixture f;
    // This hash and an even x + y pick a tile that gives sparks but has no furnace, so the boxes
    // counted below are sparks alone.
    const int32_t x = f.column(10, [](uint32_t h, int32_t x, int32_t y) { return (h & 3u) == 1 && (x + y) % 2 == 0; });
    ASSERT_GE(x, 0);
    f.tile(x, 10).k = TileKind::Forge;
    f.draw();
    EXPECT_TRUE(f.gfx.calls.empty());
    // The smith's job is on the next tile, not on the forge tile itself; that is near enough to
    // start the sparks.
    f.game.ents = {worker_at(JobKind::Forge, 10 * 32 + x + 1)};
    f.draw(0.3f);
    EXPECT_EQ(calls_of(f.gfx, GfxOp::DrawBox).size(), 5u);  // sparks, no furnace mouth
    EXPECT_TRUE(calls_of(f.gfx, GfxOp::DrawSphere).empty());
}

TEST(RoomAnimations, EmbersOnlyAtAFinishedPriestessBed) {
    AnimFixture f;
    f.tile(5, 5).k = TileKind::Lair;
    f.tile(5, 5).b = 1;
    Ent priestess;
    priestess.kind = UnitKind::Priestess;
    priestess.settled = false;
    priestess.job = {JobKind::MakeBed, 0};
    struct Case {
        UnitKind kind;
        float timer;
        bool path;
        size_t embers;
    };
    // Embers need three things at once: a priestess, a timer at or below 0, and no path left to
    // walk. The first two cases each break one condition, the ogre breaks the kind, and a timer of
    // -2 still counts as finished.
    for (Case c : {Case{UnitKind::Priestess, 1.0f, false, 0}, Case{UnitKind::Priestess, 0.0f, true, 0},
                   Case{UnitKind::Priestess, 0.0f, false, 3}, Case{UnitKind::Priestess, -2.0f, false, 3},
                   Case{UnitKind::Ogre, 0.0f, false, 0}}) {
        SCOPED_TRACE(c.timer);
        priestess.kind = c.kind;
        priestess.timer = c.timer;
        priestess.path = c.path ? std::vector<TileIndex>{3} : std::vector<TileIndex>{};
        f.game.ents = {priestess};
        f.draw();
        EXPECT_EQ(calls_of(f.gfx, GfxOp::DrawSphere).size(), c.embers);
    }
}

TEST(RoomAnimations, ManaMotesAtTimeZero) {
    AnimFixture f;
    f.tile(6, 6).k = TileKind::ManaSpring;
    f.draw(0.0f);
    const auto spheres = calls_of(f.gfx, GfxOp::DrawSphere);
    ASSERT_EQ(spheres.size(), 6u);
    // At time 0 mote k is k / 5 through its rise: the height is 0.15 + 1.2 * k / 5 and the radius
    // 0.06 * (1 - k / 5). For k = 2 that gives 0.63 and 0.036. The sixth sphere isn't one of these
    // motes.
    const float heights[5] = {0.15f, 0.39f, 0.63f, 0.87f, 1.11f};
    const float radii[5] = {0.06f, 0.048f, 0.036f, 0.024f, 0.012f};
    for (int k = 0; k < 5; ++k) {
        EXPECT_NEAR(spheres[k]->a.y, heights[k], 1e-5f);
        EXPECT_NEAR(spheres[k]->value, radii[k], 1e-6f);
    }
}

TEST(RoomAnimations, WindowAndDegenerateInputs) {
    AnimFixture f;
    // A rune chest draws one box per tile, so the number of boxes is the number of tiles in the
    // window.
    for (Tile& t : f.game.map.t) t.k = TileKind::RuneChest;
    struct Case {
        float zoom;
        size_t tiles;
    };
    f.cam.tx = 10;
    f.cam.tz = 10;
    // The windows are 5 x 5 and 9 x 9 tiles around (10, 10). The larger spans 6 to 14, clear of
    // the map's edges, so nothing is clipped from the counts.
    for (Case c : {Case{0.8f, 25}, Case{2.0f, 81}}) {
        f.cam.zoom = c.zoom;
        f.draw();
        EXPECT_EQ(calls_of(f.gfx, GfxOp::DrawBox).size(), c.tiles);
    }
    f.cam.tx = 1e9f;
    f.draw();
    EXPECT_TRUE(f.gfx.calls.empty());
    // A NaN centre and a zoom of 1e30 give window bounds that fit no integer, and C++ leaves such
    // a conversion undefined.
    f.cam.tx = NAN;
    f.cam.zoom = 1e30f;
    f.draw(INFINITY);
    f.draw(1e9f);
    EXPECT_TRUE(scene_test::all_finite(f.gfx));
}

}  // namespace
}  // namespace bm
