// Tests of the treasury chests and the library's bookcases and desks.
#include "scene/treasury_library.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "scene/room_furnishings.h"
#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::calls_of;

// Draws chests, bookcases and desks and checks the recorded boxes, often by their place in the
// draw order, so reordering a model's parts breaks the indices used here. Chests and bookcases are
// first drawn directly from a centre, a hash and a brightness; the low two bits of the hash give
// the chest's quarter turns. The last test goes through draw_room_furnishings, where the tile's
// row and room_tile_hash decide which piece appears, if one does.
TEST(TreasuryLibrary, ChestShowsItsFill) {
    struct Case {
        int32_t gold;
        size_t boxes;
        float heap;  // 0: no heap
    };
    // The heap's height is 0.06 + 0.26 x gold / 500, so 350 gives 0.242. It appears at 10 gold,
    // four more boxes join above 350, growth stops at 500, and negative gold looks like an empty
    // chest.
    for (Case c : {Case{9, 4, 0}, Case{10, 5, 0.0652f}, Case{350, 5, 0.242f}, Case{351, 9, 0.24252f},
                   Case{-5, 4, 0}, Case{std::numeric_limits<int32_t>::min(), 4, 0}, Case{500, 9, 0.32f},
                   Case{std::numeric_limits<int32_t>::max(), 9, 0.32f}}) {
        SCOPED_TRACE(c.gold);
        RecordingGfx gfx;
        draw_treasure_chest(gfx, {1.5f, 0, 5.5f}, 0, 1.0f, c.gold, 0);
        const auto boxes = calls_of(gfx, GfxOp::DrawBox);
        ASSERT_EQ(boxes.size(), c.boxes);
        if (c.heap > 0) { EXPECT_NEAR(boxes[4]->b.y, c.heap, 1e-5f); }
        EXPECT_TRUE(scene_test::all_finite(gfx));
    }
}

TEST(TreasuryLibrary, QuarterTurnSwapsSizes) {
    RecordingGfx gfx;
    draw_treasure_chest(gfx, {8.5f, 0, 7.5f}, 1, 1.0f, 0, 0);
    const auto boxes = calls_of(gfx, GfxOp::DrawBox);
    EXPECT_NEAR(boxes[0]->b.x, 0.4f, 1e-6f);
    EXPECT_NEAR(boxes[0]->b.y, 0.32f, 1e-6f);
    EXPECT_NEAR(boxes[0]->b.z, 0.56f, 1e-6f);
    EXPECT_NEAR(boxes[2]->a.x - 8.5f, -0.21f, 1e-5f);
    EXPECT_NEAR(boxes[2]->a.y, 0.18f, 1e-6f);
    EXPECT_NEAR(boxes[2]->a.z - 7.5f, 0.0f, 1e-5f);
}

TEST(TreasuryLibrary, CoinsOfTileOneFive) {
    const uint32_t h = room_tile_hash(1, 5);
    // Without a quarter turn the coin offsets below can be read straight along x and z.
    ASSERT_EQ(h & 3u, 0u);
    RecordingGfx gfx;
    draw_treasure_chest(gfx, {1.5f, 0, 5.5f}, h, 0.85f, 500, 2);
    const auto boxes = calls_of(gfx, GfxOp::DrawBox);
    ASSERT_EQ(boxes.size(), 9u);
    const float want[3][2] = {{-0.08f, -0.06f}, {0.0f, -0.06f}, {-0.08f, -0.06f}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(boxes[6 + i]->a.x - 1.5f, want[i][0], 1e-5f);
        EXPECT_NEAR(boxes[6 + i]->a.z - 5.5f, want[i][1], 1e-5f);
        EXPECT_EQ(boxes[6 + i]->color, (Color{255, 240, 180, 255}));
    }
    EXPECT_EQ(boxes[4]->color, (Color{220, 40, 70, 255}));  // ruby heap, untinted
}

TEST(TreasuryLibrary, ShelvesStartAndEndInsideTheCase) {
    for (uint32_t h : {0u, 1u, 0xFFFFFFFFu, room_tile_hash(3, 4), room_tile_hash(17, 2)}) {
        SCOPED_TRACE(h);
        RecordingGfx gfx;
        draw_bookcase(gfx, {0.5f, 0, 0.5f}, h, 0.85f);
        const auto boxes = calls_of(gfx, GfxOp::DrawBox);
        // Per shelf: the slots, by the book's centre, width and shelf height.
        std::map<int, std::vector<std::pair<float, float>>> slots;
        for (size_t i = 1; i < boxes.size(); ++i) {
            if (boxes[i]->b.z != 0.24f) continue;  // case and boards
            // A book fills 0.9 of its slot and stands in the middle: one 0.09 wide, centred at
            // -0.31, gives a slot from -0.36 to -0.26.
            const float w = boxes[i]->b.x / 0.9f;
            const int shelf = static_cast<int>((boxes[i]->a.y - 0.1f) / 0.28f);
            slots[shelf].push_back({boxes[i]->a.x - 0.5f - w / 2.0f, boxes[i]->a.x - 0.5f + w / 2.0f});
        }
        ASSERT_EQ(slots.size(), 3u);
        for (const auto& [shelf, s] : slots) {
            EXPECT_NEAR(s.front().first, -0.36f, 1e-5f);
            // The last slot may start just short of 0.34 and run past it, but must end before
            // 0.43.
            EXPECT_LT(s.back().first, 0.34f);
            EXPECT_LT(s.back().second, 0.43f);
        }
    }
}

TEST(TreasuryLibrary, LibraryRowsDeskOrNothing) {
    scene_test::SceneFixture f(32, 32);
    Cam cam;
    cam.tx = 16;
    cam.tz = 16;
    cam.zoom = 30;
    size_t desks = 0;
    size_t empty = 0;
    for (int32_t y : {3, 4}) {
        for (int32_t x = 0; x < 32; ++x) {
            f.gfx.calls.clear();
            // One Library tile exists at a time and is set back to Floor after its draw, so n
            // counts that tile's furniture alone. The marks are collected anew because the map has
            // changed.
            f.tile(x, y).k = TileKind::Library;
            draw_room_furnishings(f.gfx, f.game, cam, collect_tile_marks(f.game), 0.0f);
            f.tile(x, y).k = TileKind::Floor;
            const size_t n = f.gfx.calls.size();
            if (y == 4) {
                EXPECT_GT(n, 10u);  // a bookcase on every even-row tile
            } else if (room_tile_hash(static_cast<uint32_t>(x), 3) % 3 == 0) {
                EXPECT_EQ(n, 5u);  // four boxes and the shadow
                ++desks;
            } else {
                EXPECT_EQ(n, 0u);
                ++empty;
            }
        }
    }
    // Both outcomes must occur in row 3, or one of the branches above would never have been
    // checked.
    EXPECT_GT(desks, 0u);
    EXPECT_GT(empty, 0u);
}

}  // namespace
}  // namespace bm
