// Tests of the world atlas as a whole: size, the unpainted cells, alpha, order independence,
// the shared brick pattern and a pin of every byte.
#include "scene/world_atlas.h"

#include <cstdint>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "atlas_test_support.h"
#include "gfx/geometry.h"

namespace bm {
namespace {

bool is_unpainted_cell(int32_t cell) {
    return (cell >= 89 && cell <= 95) || cell == 188 || cell >= 220;
}

TEST(WorldAtlas, IsA256By224RgbaImage) {
    const Image& atlas = painted_atlas();
    EXPECT_EQ(atlas.width, 256);
    EXPECT_EQ(atlas.height, 224);
    EXPECT_EQ(atlas.pixels.size(), 229376u);
}

TEST(WorldAtlas, DarkenColourTakes18AndClamps) {
    EXPECT_EQ(darken_colour(10, 20, 30), rgba(0, 2, 12));
    EXPECT_EQ(darken_colour(255, 255, 255), rgba(237, 237, 237));
}

TEST(WorldAtlas, UnpaintedCellsAreTransparentBlackEverywhere) {
    for (int32_t cell = 0; cell < atlas_cell_count; ++cell) {
        if (!is_unpainted_cell(cell)) continue;
        SCOPED_TRACE(cell);
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) ASSERT_EQ(atlas_pixel(cell, x, y), rgba(0, 0, 0, 0));
    }
}

// Only the hatching (cell 59) and the crack decal (cell 125) are see-through; bare pixels stay
// all zero.
TEST(WorldAtlas, AlphaIsOpaqueOutsideTheTwoTranslucentCells) {
    for (int32_t cell = 0; cell < atlas_cell_count; ++cell) {
        SCOPED_TRACE(cell);
        std::set<int> alphas;
        for (int32_t y = 0; y < 16; ++y) {
            for (int32_t x = 0; x < 16; ++x) {
                Color c = atlas_pixel(cell, x, y);
                if (c.a == 0) ASSERT_EQ(c, rgba(0, 0, 0, 0));
                else alphas.insert(c.a);
            }
        }
        if (cell == 59) EXPECT_EQ(alphas, (std::set<int>{150, 200}));
        else if (cell == 125) EXPECT_EQ(alphas, (std::set<int>{200}));
        else if (is_unpainted_cell(cell)) EXPECT_TRUE(alphas.empty());
        else EXPECT_EQ(alphas, (std::set<int>{255}));
    }
}

TEST(WorldAtlas, PaintingInReverseOrderGivesTheSameBytes) {
    Image reversed = make_image(atlas_width, atlas_height);
    for (int32_t cell = atlas_cell_count - 1; cell >= 0; --cell) paint_atlas_cell(reversed, cell);
    EXPECT_TRUE(reversed.pixels == painted_atlas().pixels);
}

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 1099511628211ull;
    }
    return h;
}

// Any change to any recipe, hash or rounding shows here; the tables above say where.
TEST(WorldAtlas, WholeImageIsPinned) {
    EXPECT_EQ(fnv1a(painted_atlas().pixels), 0x78EAB381A94009AEull);
}

// ---- brick_pixel ----

constexpr Rgb test_brick{100, 90, 80};
constexpr Rgb test_mortar{30, 30, 30};

bool is_mortar(Color c) {
    return c.r == c.g && c.g == c.b && c.r >= 30 && c.r <= 36;
}

TEST(BrickPixel, CourseRowsAndStaggeredJointsAreMortar) {
    for (uint32_t salt : {0u, 7u, 161u, 331u}) {
        SCOPED_TRACE(salt);
        for (int32_t x = 0; x < 16; ++x) {
            EXPECT_TRUE(is_mortar(brick_pixel(x, 0, salt, test_brick, test_mortar, 10)));
            EXPECT_TRUE(is_mortar(brick_pixel(x, 8, salt, test_brick, test_mortar, 10)));
        }
        for (int32_t y = 1; y < 8; ++y) {
            EXPECT_TRUE(is_mortar(brick_pixel(0, y, salt, test_brick, test_mortar, 10)));
            EXPECT_TRUE(is_mortar(brick_pixel(8, y, salt, test_brick, test_mortar, 10)));
        }
        for (int32_t y = 9; y < 16; ++y) {
            EXPECT_TRUE(is_mortar(brick_pixel(4, y, salt, test_brick, test_mortar, 10)));
            EXPECT_TRUE(is_mortar(brick_pixel(12, y, salt, test_brick, test_mortar, 10)));
        }
    }
}

// The kind of brick (i, k) for salt j, as the pattern picks it.
uint32_t brick_kind(uint32_t i, uint32_t k, uint32_t j) {
    return fold32(lattice_hash(i, k, variant_salt(j) + 0xE4A871E7u)) % 9;
}

// A plain brick's top-left body pixel carries the +10 edge light and its bottom-right the -8
// shade: recomputed from the brick's shade and grain.
TEST(BrickPixel, PlainBricksAreLitTopLeftAndShadedBottomRight) {
    int checked = 0;
    for (uint32_t j = 0; j < 40; ++j) {
        const uint32_t s = variant_salt(j);
        if (brick_kind(0, 0, j) < 4) continue;  // brick (0, 0) spans x 1..7, y 1..7
        const int32_t shade = static_cast<int32_t>(fold32(lattice_hash(0, 0, s + 0x91C35F65u)) % 5);
        for (auto [x, y, edge] : {std::tuple{1, 1, 10}, std::tuple{7, 7, -8}, std::tuple{3, 4, 0}}) {
            SCOPED_TRACE(testing::Message() << "salt " << j << " at " << x << "," << y);
            const int32_t n = grain(lattice_hash(x, y, s), 10.0f);
            const int32_t m = n - 5 + edge + 3 * shade - 6;
            EXPECT_EQ(brick_pixel(x, y, j, test_brick, test_mortar, 10), opaque(100 + m, 90 + m, 80 + m));
        }
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

TEST(NoiseTerm, IsSinglePrecisionStepByStep) {
    EXPECT_EQ(noise_term(0u, 10.0f, -5.0f), -5.0f);
    EXPECT_EQ(noise_term(0xFFFFu, 10.0f, -5.0f), 5.0f);
    // fold16 of 0x0001FFFF is 0xFFFE
    EXPECT_EQ(noise_term(0x0001FFFFu, 6.0f, 0.0f), 65534.0f / 65535.0f * 6.0f);
    EXPECT_EQ(clamp255(-3), 0);
    EXPECT_EQ(clamp255(300), 255);
}

}  // namespace
}  // namespace bm
