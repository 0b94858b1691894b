// Tests of the later room floors, rival floors, steel, obsidian and grove cells.
#include "scene/atlas_rooms.h"

#include <gtest/gtest.h>

#include "atlas_test_support.h"

namespace bm {
namespace {

// Cells 130 to 133 are the four steel variants. The same seam and rivet pixels are read in each,
// so these marks may not move with the variant.
TEST(AtlasRooms, SteelSeamsAndRivetsInEveryVariant) {
    for (int32_t v = 0; v < 4; ++v) {
        EXPECT_EQ(atlas_pixel(130 + v, 0, 0), rgba(44, 48, 58));
        EXPECT_EQ(atlas_pixel(130 + v, 2, 2), rgba(170, 176, 190));
        EXPECT_EQ(atlas_pixel(130 + v, 14, 14), rgba(170, 176, 190));
    }
}

// Plate pixels are the base plus 0..10 grain plus 5 in a plate's first row and -5 elsewhere.
TEST(AtlasRooms, SteelPlateFirstRowIsBrighter) {
    for (int32_t v = 0; v < 4; ++v) {
        for (int32_t y = 1; y < 16; ++y) {
            // Row 0 and column 0 are left out of both loops, so the plate's first rows are y = 1
            // and y = 9, where y % 8 is 1.
            for (int32_t x = 1; x < 16; ++x) {
                const Color c = atlas_pixel(130 + v, x, y);
                const int32_t o = c.r - 96;
                // A plate pixel shifts all three channels by the same o. The seam (44, 48, 58)
                // gives o = -52 but green 48 instead of 50, so the channel test drops it. A rivet
                // is the base plus 74 in every channel and would pass that test, which is why it
                // is named separately.
                if (c == rgba(170, 176, 190) || c.g != 102 + o || c.b != 116 + o) continue;  // rivet, seam, stain
                if (y % 8 == 1) EXPECT_TRUE(o >= 5 && o <= 15) << x << "," << y;
                else EXPECT_TRUE(o >= -5 && o <= 5) << x << "," << y;
            }
        }
    }
}

TEST(AtlasRooms, PrisonGrateOnlyInEvenVariants) {
    EXPECT_EQ(atlas_pixel(166, 6, 7), rgba(30, 30, 34));
    EXPECT_NE(atlas_pixel(166, 7, 7), rgba(30, 30, 34));
    EXPECT_EQ(atlas_pixel(168, 10, 10), rgba(30, 30, 34));
    // The odd variants are scanned in full, so the bar colour must not turn up there even by
    // chance of grain.
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            EXPECT_NE(atlas_pixel(167, x, y), rgba(30, 30, 34));
            EXPECT_NE(atlas_pixel(169, x, y), rgba(30, 30, 34));
        }
}

TEST(AtlasRooms, GuardPostFrameAndGlowingLines) {
    for (int32_t v = 0; v < 4; ++v) {
        for (int32_t i = 0; i < 16; ++i) {
            EXPECT_EQ(atlas_pixel(174 + v, i, 0), rgba(120, 30, 34));
            EXPECT_EQ(atlas_pixel(174 + v, 15, i), rgba(120, 30, 34));
        }
    }
    EXPECT_EQ(atlas_pixel(144, 0, 0), rgba(255, 120, 40));
    EXPECT_EQ(atlas_pixel(195, 0, 0), rgba(230, 90, 30));
}

TEST(AtlasRooms, AltarRowZeroCracksOnlyAtTheLeft) {
    // Comparing two booleans tests both directions: columns 0 and 1 must have the crack colour and
    // columns 2 to 15 must not.
    for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(atlas_pixel(182, x, 0) == rgba(150, 20, 30), x <= 1) << x;
}

TEST(AtlasRooms, ArenaRowZeroStripesFollowTheColumnBands) {
    for (int32_t x = 0; x < 8; ++x) {
        const Color c = atlas_pixel(178, x, 0);
        if (c == rgba(110, 60, 40)) continue;  // a stain covers a stripe
        EXPECT_EQ(c == rgba(170, 140, 96), x < 4) << x;
    }
}

// The three rival sides share studs and mortar places; only colours differ.
TEST(AtlasRooms, RivalFloorsShareTheirPattern) {
    const Color studs[3] = {rgba(90, 170, 100), rgba(90, 120, 200), rgba(210, 185, 70)};
    // Indexed in step with studs: side k has its first variant at firsts[k] and its stud colour at
    // studs[k].
    const int32_t firsts[3] = {135, 139, 189};
    int stud_count = 0;
    for (int32_t v = 0; v < 4; ++v) {
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                // Side 0 is the reference, and the other two must have a stud exactly where it has
                // one.
                const bool stud0 = atlas_pixel(firsts[0] + v, x, y) == studs[0];
                stud_count += stud0 ? 1 : 0;
                for (int32_t side = 1; side < 3; ++side)
                    EXPECT_EQ(atlas_pixel(firsts[side] + v, x, y) == studs[side], stud0);
                // mortar: every channel at most 6 above the side's mortar base
                const bool mortar0 = atlas_pixel(firsts[0] + v, x, y).r <= 26 && atlas_pixel(firsts[0] + v, x, y).g <= 42;
                const bool mortar1 = atlas_pixel(firsts[1] + v, x, y).r <= 26 && atlas_pixel(firsts[1] + v, x, y).b <= 50;
                EXPECT_EQ(mortar0, mortar1) << v << " " << x << "," << y;
            }
        }
    }
    // Without this count the comparisons would also pass if no cell had a stud, since false equals
    // false everywhere.
    EXPECT_GT(stud_count, 0);
}

// Glowing dots are tested before the stone blocks, so some land on stones.
TEST(AtlasRooms, GroveGlowDotsAppearInsideStonesToo) {
    int glow_dots_on_stone = 0;
    for (int32_t v = 0; v < 4; ++v) {
        const uint32_t s = variant_salt(static_cast<uint32_t>(v));
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const Color c = atlas_pixel(216 + v, x, y);
                const bool glow_dot = c == rgba(150, 255, 220) || c == rgba(200, 150, 255);
                // Dividing by 3 gives all pixels of a 3 x 3 block one hash, so x = 0, 1 and 2
                // share a block column and x = 15 stands alone in column 5. Remainders 3 and 4
                // mark a stone. The block is worked out from the hash, not the pixel, because a
                // dot hides the stone colour beneath it.
                const bool stone = fold32(lattice_hash(x / 3, y / 3, s + 0x42292A5Eu)) % 5 >= 3;
                if (glow_dot && stone) ++glow_dots_on_stone;
            }
    }
    EXPECT_GT(glow_dots_on_stone, 0);
}

}  // namespace
}  // namespace bm
