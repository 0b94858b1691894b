// Tests of the pictures and tool icons: the drawing tables and the cells drawn by rule.
#include "scene/atlas_pictures.h"

#include <gtest/gtest.h>

#include "atlas_test_support.h"

namespace bm {
namespace {

TEST(AtlasPictures, EveryDrawingIs16RowsOf16DotsOrPaletteIndices) {
    ASSERT_EQ(atlas_drawings().size(), 21u);
    int32_t previous = -1;
    for (const AtlasDrawing& drawing : atlas_drawings()) {
        SCOPED_TRACE(drawing.cell);
        EXPECT_GT(drawing.cell, previous);
        previous = drawing.cell;
        ASSERT_GE(drawing.colour_count, 1);
        ASSERT_LE(drawing.colour_count, 6);
        bool used[6] = {};
        for (std::string_view row : drawing.rows) {
            ASSERT_EQ(row.size(), 16u);
            for (char c : row) {
                if (c == '.') continue;
                ASSERT_TRUE(c >= '1' && c < '1' + drawing.colour_count) << "character " << c;
                used[c - '1'] = true;
            }
        }
        for (int32_t k = 0; k < drawing.colour_count; ++k) EXPECT_TRUE(used[k]) << "colour " << k + 1 << " unused";
    }
}

TEST(AtlasPictures, DrawingsLandInTheAtlasAsDrawn) {
    for (const AtlasDrawing& drawing : atlas_drawings()) {
        SCOPED_TRACE(drawing.cell);
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                const char c = drawing.rows[y][x];
                const Color got = atlas_pixel(drawing.cell, x, y);
                if (c == '.') {
                    EXPECT_EQ(got, rgba(0, 0, 0, 0)) << x << "," << y;
                } else {
                    const Rgb& p = drawing.palette[c - '1'];
                    EXPECT_EQ(got, rgba(p.r, p.g, p.b)) << x << "," << y;
                }
            }
        }
    }
}

// A few pixels read straight off the drawings, so a shifted or swapped table shows.
TEST(AtlasPictures, DrawingSpotChecks) {
    EXPECT_EQ(atlas_pixel(65, 15, 1), rgba(140, 90, 50));    // pickaxe handle tip
    EXPECT_EQ(atlas_pixel(65, 2, 3), rgba(200, 205, 215));   // blade
    EXPECT_EQ(atlas_pixel(68, 3, 15), rgba(180, 180, 180));  // flag pole foot
    EXPECT_EQ(atlas_pixel(113, 12, 11), rgba(60, 90, 170));  // banner fringe
    EXPECT_EQ(atlas_pixel(193, 12, 14), rgba(170, 170, 180)); // chain over water
    EXPECT_EQ(atlas_pixel(194, 8, 8), rgba(240, 250, 255));  // snowflake heart
    EXPECT_EQ(atlas_pixel(210, 13, 2), rgba(150, 152, 140)); // catapult stone
}

TEST(AtlasPictures, HatchingIsTranslucentStripesInAFrame) {
    EXPECT_EQ(atlas_pixel(59, 0, 0), rgba(255, 220, 60, 150));
    EXPECT_EQ(atlas_pixel(59, 2, 0), rgba(255, 220, 60, 200));
    EXPECT_EQ(atlas_pixel(59, 2, 2), rgba(0, 0, 0, 0));
    EXPECT_EQ(atlas_pixel(59, 5, 1), rgba(255, 220, 60, 150));   // (x + y) mod 6 = 0
    EXPECT_EQ(atlas_pixel(59, 15, 5), rgba(255, 220, 60, 200));  // frame, (x + y) mod 6 = 2
}

TEST(AtlasPictures, GoldHeapLeavesTheBottomRowBare) {
    for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(atlas_pixel(63, x, 15), rgba(0, 0, 0, 0)) << x;
    EXPECT_NE(atlas_pixel(63, 7, 14).a, 0);
    for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(atlas_pixel(63, x, 6), rgba(0, 0, 0, 0)) << x;
}

TEST(AtlasPictures, BookSpinesKeepTheirColourDownAShelf) {
    for (int32_t x = 1; x < 15; ++x) {
        for (int32_t shelf : {1, 6}) {
            const Color top = atlas_pixel(64, x, shelf);
            for (int32_t y = shelf + 1; y < shelf + 4; ++y) EXPECT_EQ(atlas_pixel(64, x, y), top) << x << "," << y;
        }
    }
    for (int32_t x = 0; x < 16; ++x) {
        EXPECT_EQ(atlas_pixel(64, x, 10), rgba(60, 36, 22));
        EXPECT_EQ(atlas_pixel(64, x, 11), rgba(0, 0, 0, 0));
    }
}

TEST(AtlasPictures, CropsDiscAndLampPost) {
    EXPECT_EQ(atlas_pixel(61, 4, 8), rgba(230, 220, 200));   // left stem
    EXPECT_EQ(atlas_pixel(61, 4, 6), rgba(200, 40, 50));     // left cap centre row: never a spot
    EXPECT_EQ(atlas_pixel(61, 4, 5), rgba(250, 230, 220));   // a spot on the left cap
    EXPECT_EQ(atlas_pixel(60, 3, 8), rgba(200, 190, 160));   // pale crescent
    EXPECT_EQ(atlas_pixel(60, 8, 8), rgba(110, 50, 60));
    EXPECT_EQ(atlas_pixel(60, 2, 8), rgba(150, 118, 64));    // rim
    EXPECT_EQ(atlas_pixel(60, 1, 8), rgba(0, 0, 0, 0));       // e exactly 1
    EXPECT_EQ(atlas_pixel(60, 0, 0), rgba(0, 0, 0, 0));
    EXPECT_EQ(atlas_pixel(62, 7, 3), rgba(200, 170, 110));   // globe
    EXPECT_EQ(atlas_pixel(62, 4, 15), rgba(60, 40, 24));     // base
}

}  // namespace
}  // namespace bm
