// Tests of the wall, liquid, bridge and surface cells.
#include "scene/atlas_walls.h"

#include <gtest/gtest.h>

#include "atlas_test_support.h"

namespace bm {
namespace {

constexpr int32_t slab = 72;
constexpr int32_t water = 96;
constexpr int32_t lava = 100;
constexpr int32_t wooden_deck = 104;
constexpr int32_t ashlar = 108;

// Recovers the grain j from red and requires green and blue to carry the same j. For example (75,
// 31, 35) gives j = 5 and is a joint, while (75, 31, 36) is not.
bool is_slab_joint(Color c) {
    const int32_t j = c.r - 70;
    return j >= 0 && j <= 8 && c.g == 26 + j && c.b == 30 + j;
}

// Works like is_slab_joint but on the base (70, 76, 92).
bool is_ashlar_joint(Color c) {
    const int32_t j = c.r - 70;
    return j >= 0 && j <= 8 && c.g == 76 + j && c.b == 92 + j;
}

TEST(AtlasWalls, WaterStartsOnACrest) {
    const Color c = atlas_pixel(water, 0, 0);
    // The grain is taken from red, then the whole colour is rebuilt from it, so green and blue
    // must have moved by the same amount.
    const int32_t n = c.r - 65;
    EXPECT_TRUE(n >= 0 && n <= 10);
    EXPECT_EQ(c, rgba(65 + n, 115 + n, 165 + n));
}

// Every water pixel is one of the three band colours plus a 0..10 grain, whatever the sign of
// the wobble k.
TEST(AtlasWalls, WaterPixelsAreBandColoursWithGrain) {
    for (int32_t v = 0; v < 4; ++v) {
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                const Color c = atlas_pixel(water + v, x, y);
                bool band = false;
                // The red ranges 65..75, 45..55 and 19..29 do not overlap, so a pixel can match at
                // most one band.
                for (Color base : {rgba(65, 115, 165), rgba(45, 87, 135), rgba(19, 45, 83)}) {
                    const int32_t n = c.r - base.r;
                    band = band || (n >= 0 && n <= 10 && c.g == base.g + n && c.b == base.b + n);
                }
                EXPECT_TRUE(band) << v << " " << x << "," << y;
            }
        }
    }
}

TEST(AtlasWalls, LavaHottestColourStaysInItsRange) {
    int hottest = 0;
    for (int32_t v = 0; v < 4; ++v) {
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                const Color c = atlas_pixel(lava + v, x, y);
                if (c.g < 224) continue;  // only the hottest band is this bright
                ++hottest;
                // The bounds agree with the fixed difference below: green 224..232 less 108 gives
                // blue 116..124.
                EXPECT_TRUE(c.r >= 251 && c.g <= 232 && c.b >= 116 && c.b <= 124) << v << " " << x << "," << y;
                EXPECT_EQ(c.g - c.b, 108);
            }
        }
    }
    // Guards against an empty pass, as the loop skips every pixel that is not hot enough.
    EXPECT_GT(hottest, 0);
}

// Row 3 is a joint right across. The upright joints above it stand at x = 7 and 15 and those below
// at 3 and 11, half of the 8-pixel spacing away, so uprights never line up across the course.
TEST(AtlasWalls, SlabJointsFollowTheCourses) {
    for (int32_t v = 0; v < 4; ++v) {
        for (int32_t x = 0; x < 16; ++x) EXPECT_TRUE(is_slab_joint(atlas_pixel(slab + v, x, 3)));
        for (int32_t y : {0, 1, 2}) {
            for (int32_t x = 0; x < 16; ++x)
                EXPECT_EQ(is_slab_joint(atlas_pixel(slab + v, x, y)), x == 7 || x == 15) << v << " " << x << "," << y;
        }
        for (int32_t y : {4, 5, 6}) {
            for (int32_t x = 0; x < 16; ++x)
                EXPECT_EQ(is_slab_joint(atlas_pixel(slab + v, x, y)), x == 3 || x == 11) << v << " " << x << "," << y;
        }
    }
}

TEST(AtlasWalls, AshlarJointsFollowTheCourses) {
    for (int32_t v = 0; v < 4; ++v) {
        for (int32_t y : {4, 9, 14})
            for (int32_t x = 0; x < 16; ++x) EXPECT_TRUE(is_ashlar_joint(atlas_pixel(ashlar + v, x, y)));
        // Equality with x == 9 also forbids stray joints: the other 15 columns must fail the joint
        // test. Rows 5 to 8 are held to columns 4 and 14 in the same way.
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 16; ++x)
                EXPECT_EQ(is_ashlar_joint(atlas_pixel(ashlar + v, x, y)), x == 9) << v << " " << x << "," << y;
        for (int32_t y = 5; y < 9; ++y)
            for (int32_t x = 0; x < 16; ++x)
                EXPECT_EQ(is_ashlar_joint(atlas_pixel(ashlar + v, x, y)), x == 4 || x == 14) << v << " " << x << "," << y;
    }
}

TEST(AtlasWalls, BridgeRailsAlternateWithTheVariant) {
    // These four columns are the two rails, each two pixels wide. Row 0 is light in variant 0 and
    // dark in variant 1, whose light part is found at row 3.
    for (int32_t x : {0, 1, 14, 15}) {
        EXPECT_EQ(atlas_pixel(wooden_deck, x, 0), rgba(150, 120, 80));
        EXPECT_EQ(atlas_pixel(wooden_deck + 1, x, 0), rgba(96, 70, 42));
        EXPECT_EQ(atlas_pixel(wooden_deck + 1, x, 3), rgba(150, 120, 80));
    }
    // Columns 2 to 13 are the deck between the rails, where row 4 is a dark line.
    for (int32_t x = 2; x < 14; ++x) EXPECT_EQ(atlas_pixel(wooden_deck, x, 4), rgba(40, 26, 16));
}

TEST(AtlasWalls, PumpkinFaceAndRibs) {
    EXPECT_EQ(atlas_pixel(215, 4, 5), rgba(255, 230, 90));
    EXPECT_EQ(atlas_pixel(215, 8, 11), rgba(255, 230, 90));
    // One pixel left of the previous one, so the pair pins the edge of the face.
    EXPECT_EQ(atlas_pixel(215, 7, 11), rgba(240, 128, 30));
    EXPECT_EQ(atlas_pixel(215, 8, 0), rgba(190, 90, 20));
}

TEST(AtlasWalls, TempleRingAndCentre) {
    for (int32_t v = 0; v < 4; ++v) {
        // Distances are from the cell centre (7.5, 7.5): (2, 7) lies 5.5 across and 0.5 up, which
        // gives 5.52. One pixel further out, at 6.52, the ring has ended.
        EXPECT_EQ(atlas_pixel(84 + v, 7, 7), rgba(220, 150, 60));   // d 0.71
        EXPECT_EQ(atlas_pixel(84 + v, 2, 7), rgba(170, 70, 40));    // d 5.52
        EXPECT_NE(atlas_pixel(84 + v, 1, 7), rgba(170, 70, 40));    // d 6.52
    }
}

}  // namespace
}  // namespace bm
