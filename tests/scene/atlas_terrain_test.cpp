// Tests of the terrain and floor cells 0-55: the pixel facts each family promises.
#include "scene/atlas_terrain.h"

#include <array>
#include <utility>

#include <gtest/gtest.h>

#include "atlas_test_support.h"

namespace bm {
namespace {

constexpr int32_t rock = 0;
constexpr int32_t earth = 4;
constexpr int32_t gold_vein = 8;
constexpr int32_t gold_lattice = 24;
constexpr int32_t planks = 36;
constexpr int32_t carpet = 40;
constexpr int32_t waved_stone = 52;

TEST(AtlasTerrain, RockFissuresMoveWithTheVariant) {
    const Color fissure = rgba(40, 40, 48);
    EXPECT_EQ(atlas_pixel(rock + 0, 0, 0), fissure);
    EXPECT_NE(atlas_pixel(rock + 1, 0, 0), fissure);
    EXPECT_EQ(atlas_pixel(rock + 1, 0, 1), fissure);
    EXPECT_EQ(atlas_pixel(rock + 1, 0, 6), fissure);
    EXPECT_EQ(atlas_pixel(rock + 0, 3, 6), fissure);  // 2x - y = 0
}

// (2x - y + v) runs from -15 to 33; with a truncating signed remainder only 0 and 31 are
// multiples of 31. Unsigned arithmetic would also take -4 (2^32 leaves 4 mod 31).
TEST(AtlasTerrain, RockFissureTestHoldsForNegativeValues) {
    for (int32_t v = 0; v < 4; ++v) {
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                SCOPED_TRACE(testing::Message() << "v " << v << " at " << x << "," << y);
                const int32_t a = x + 3 * y + 5 * v;
                const int32_t b = 2 * x - y + v;
                const bool fissure = a % 23 == 0 || b == 0 || b == 31;
                EXPECT_EQ(atlas_pixel(rock + v, x, y) == rgba(40, 40, 48), fissure);
            }
        }
    }
}

TEST(AtlasTerrain, EarthStaysInItsBandOutsidePebblesAndGrains) {
    auto in_band = [](Color c) {
        return c.r >= 83 && c.r <= 113 && c.g >= 53 && c.g <= 83 && c.b >= 29 && c.b <= 59 && c.r - c.g == 30 &&
               c.g - c.b == 24;
    };
    for (int32_t cell : {earth, earth + 1, earth + 2, earth + 3, gold_vein, gold_vein + 3}) {
        SCOPED_TRACE(cell);
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                const Color c = atlas_pixel(cell, x, y);
                if (c == rgba(150, 120, 90) || c == rgba(62, 42, 28)) continue;
                if (cell >= gold_vein && (c == rgba(255, 240, 150) || c == rgba(240, 196, 52) || c == rgba(168, 118, 30)))
                    continue;
                EXPECT_TRUE(in_band(c)) << x << "," << y;
            }
        }
    }
}

// The nugget centres come from the hash; these are the centres the family is known by.
TEST(AtlasTerrain, GoldVeinNuggetCentresOfTheFourVariants) {
    using Centres = std::array<std::pair<int32_t, int32_t>, 6>;
    const Centres expected[4] = {
        {{{8, 11}, {8, 3}, {5, 4}, {13, 9}, {5, 9}, {8, 13}}},
        {{{7, 13}, {7, 8}, {10, 8}, {10, 13}, {4, 10}, {8, 7}}},
        {{{8, 6}, {9, 5}, {2, 13}, {10, 3}, {13, 7}, {3, 13}}},
        {{{6, 5}, {3, 10}, {7, 10}, {12, 3}, {2, 3}, {10, 10}}},
    };
    for (uint32_t v = 0; v < 4; ++v) {
        const uint32_t salt = variant_salt(v) + 0xECD7A298u;
        for (uint32_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(testing::Message() << "v " << v << " nugget " << i);
            const int32_t cx = 2 + static_cast<int32_t>(fold32(lattice_hash(i, 1, salt)) % 12);
            const int32_t cy = 2 + static_cast<int32_t>(fold32(lattice_hash(i, 2, salt)) % 12);
            EXPECT_EQ(std::pair(cx, cy), expected[v][i]);
            // every centre (d = -0.5 for even nuggets, 0 for odd) is the brightest colour
            EXPECT_EQ(atlas_pixel(gold_vein + static_cast<int32_t>(v), cx, cy), rgba(255, 240, 150));
        }
    }
}

TEST(AtlasTerrain, EvenNuggetsAreLargerThanOddOnes) {
    // Variant 0: nugget 0 at (8, 11) is even (d - 0.5): one step away d = 0.5 < 0.6, bright;
    // nugget 3 at (13, 9) is odd: one step away d = 1, the middle gold.
    EXPECT_EQ(atlas_pixel(gold_vein, 8, 12), rgba(255, 240, 150));
    EXPECT_EQ(atlas_pixel(gold_vein, 14, 9), rgba(240, 196, 52));
}

TEST(AtlasTerrain, PlankSeamRowsAreWholeInEveryVariant) {
    for (int32_t v = 0; v < 4; ++v)
        for (int32_t y : {0, 4, 8, 12})
            for (int32_t x = 0; x < 16; ++x) EXPECT_EQ(atlas_pixel(planks + v, x, y), rgba(58, 38, 24)) << v << " " << x << "," << y;
}

TEST(AtlasTerrain, CarpetFrameCornerIsGoldAndTheBorderStartsWithAGap) {
    for (int32_t v = 0; v < 4; ++v) {
        EXPECT_EQ(atlas_pixel(carpet + v, 3, 3), rgba(170, 130, 50));
        EXPECT_EQ(atlas_pixel(carpet + v, 12, 12), rgba(170, 130, 50));
        EXPECT_EQ(atlas_pixel(carpet + v, 0, 0), rgba(40, 24, 16));
    }
}

TEST(AtlasTerrain, GoldLatticeBarsRunAlongRowAndColumnZero) {
    for (int32_t v = 0; v < 4; ++v) {
        for (int32_t i = 0; i < 16; ++i) {
            for (Color c : {atlas_pixel(gold_lattice + v, i, 0), atlas_pixel(gold_lattice + v, 0, i)}) {
                const int32_t n = c.r - 65;
                EXPECT_TRUE(n >= 0 && n <= 10 && c.g == 47 + n && c.b == 17 + n) << v << " " << i;
            }
        }
    }
}

TEST(AtlasTerrain, WavedStoneStartsOnAWaveLine) {
    EXPECT_EQ(atlas_pixel(waved_stone, 0, 0), rgba(150, 150, 165));
    // t = 0.7 x + 3 sin(0.5 y) + 4 v; for v 0, y 0: x 0 and 1 (t 0, 0.7) truncate to 0.
    EXPECT_EQ(atlas_pixel(waved_stone, 1, 0), rgba(150, 150, 165));
    EXPECT_NE(atlas_pixel(waved_stone, 2, 0), rgba(150, 150, 165));
}

TEST(AtlasTerrain, RivetedFlagstonesCarryRivetsOnlyAtPlateCentres) {
    for (int32_t v = 0; v < 4; ++v) {
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                if (atlas_pixel(16 + v, x, y) == rgba(150, 60, 80)) { EXPECT_TRUE(x % 8 == 4 && y % 8 == 4); }
            }
        }
    }
}

}  // namespace
}  // namespace bm
