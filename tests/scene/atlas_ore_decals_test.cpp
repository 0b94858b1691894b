// Tests of the ore veins, treasure heaps and floor decals (cells 115-125).
#include "scene/atlas_ore_decals.h"

#include <gtest/gtest.h>

#include "atlas_test_support.h"

namespace bm {
namespace {

TEST(AtlasOreDecals, SilverVeinRingsAroundItsGems) {
    EXPECT_EQ(atlas_pixel(115, 3, 9), rgba(245, 245, 255));   // large gem centre, d -0.5
    EXPECT_EQ(atlas_pixel(115, 10, 2), rgba(245, 245, 255));  // small gem centre, d 0
    EXPECT_EQ(atlas_pixel(115, 10, 3), rgba(180, 186, 200));
    EXPECT_EQ(atlas_pixel(115, 10, 4), rgba(100, 104, 118));  // d exactly 2: not below 2.0
}

TEST(AtlasOreDecals, RubyAndDiamondRings) {
    // ruby 0: large gem (9, 2): m 1 glint, m 2 gem, m 3 ground
    EXPECT_EQ(atlas_pixel(117, 9, 3), rgba(255, 150, 170));
    EXPECT_EQ(atlas_pixel(117, 9, 4), rgba(210, 30, 60));
    // diamond 0: large gem (10, 9): m 2 is the rim, never the gem colour
    EXPECT_EQ(atlas_pixel(119, 10, 10), rgba(255, 255, 255));
    EXPECT_EQ(atlas_pixel(119, 12, 9), rgba(70, 140, 190));
}

TEST(AtlasOreDecals, VeinGroundDiffersBetweenVariants) {
    int differing = 0;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            if (atlas_pixel(115, x, y) != atlas_pixel(116, x, y)) ++differing;
    EXPECT_GT(differing, 128);
}

TEST(AtlasOreDecals, HeapsShareTheCutOffEllipse) {
    for (int32_t cell : {121, 122, 123}) {
        SCOPED_TRACE(cell);
        for (int32_t x = 0; x < 16; ++x) {
            EXPECT_EQ(atlas_pixel(cell, x, 6), rgba(0, 0, 0, 0));
            EXPECT_EQ(atlas_pixel(cell, x, 15), rgba(0, 0, 0, 0));
            EXPECT_EQ(atlas_pixel(cell, x, 11).a, (x >= 1 && x <= 14) ? 255 : 0) << x;
        }
        EXPECT_EQ(atlas_pixel(cell, 7, 7).a, 255);
    }
    EXPECT_EQ(atlas_pixel(121, 7, 10), rgba(240, 242, 250));  // even rows: bright bars
    EXPECT_EQ(atlas_pixel(122, 7, 9), rgba(120, 12, 36));     // (x + y) mod 4 = 0: lattice line
    EXPECT_EQ(atlas_pixel(123, 5, 9), rgba(80, 150, 200));    // (x - y) mod 4 = 0 with x < y
}

TEST(AtlasOreDecals, PebblesFirstStoneWinsAndSingleStonesAreNeverLight) {
    EXPECT_EQ(atlas_pixel(124, 2, 1), rgba(120, 110, 104));
    EXPECT_EQ(atlas_pixel(124, 13, 7), rgba(84, 76, 72));
    EXPECT_EQ(atlas_pixel(124, 9, 6), rgba(66, 60, 56));
    EXPECT_EQ(atlas_pixel(124, 2, 14), rgba(84, 76, 72));
    EXPECT_EQ(atlas_pixel(124, 4, 4), rgba(120, 110, 104));  // (5, 5) claims it before (5, 4)
    EXPECT_EQ(atlas_pixel(124, 5, 2), rgba(120, 110, 104));  // only (5, 4) reaches it
    EXPECT_EQ(atlas_pixel(124, 15, 0), rgba(0, 0, 0, 0));
}

TEST(AtlasOreDecals, CrackRunsDownTheWholeCellWithABranch) {
    for (int32_t y = 0; y < 16; ++y) {
        int painted = 0;
        for (int32_t x = 0; x < 16; ++x) {
            const Color c = atlas_pixel(125, x, y);
            if (c.a == 0) continue;
            EXPECT_EQ(c, rgba(20, 14, 14, 200));
            ++painted;
        }
        EXPECT_GE(painted, 1) << y;
    }
    // row 0: c = 8, so only x 8
    EXPECT_EQ(atlas_pixel(125, 8, 0).a, 200);
    EXPECT_EQ(atlas_pixel(125, 7, 0).a, 0);
}

}  // namespace
}  // namespace bm
