// Tests of the value noise, the vertex displacement, noisy polylines and the per-tile grid samplers.
#include "scene/noise.h"

#include "model/thread_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace bm {
namespace {

// An exact value, so a change to the hash or to its mapping onto the range shows up here.
TEST(ValueNoise, LatticeOriginWithSaltZeroIsMinusOne) {
    EXPECT_EQ(value_noise_3d(Vec3{0, 0, 0}, 0), -1.0f);
}

// The points run through both signs on all three axes, with a new salt each time. Both ends of the
// range are allowed, since -1 is reached at the origin.
TEST(ValueNoise, StaysInRange) {
    for (int i = 0; i < 2000; ++i) {
        const Vec3 p{i * 0.173f - 170.0f, i * 0.071f - 60.0f, i * 0.391f - 300.0f};
        const float v = value_noise_3d(p, static_cast<uint32_t>(i));
        ASSERT_GE(v, -1.0f) << i;
        ASSERT_LE(v, 1.0f) << i;
    }
}

TEST(ValueNoise, ContinuousAcrossLatticeFaces) {
    // The smoothing has zero slope at the faces, so a step of 2e-4 across one changes little.
    const float e = 1e-4f;
    // Each point has a whole number on at least one axis, and the last on all three. The negative
    // ones matter because rounding towards zero instead of down would pick the wrong cell there.
    const Vec3 faces[] = {{1, 0.3f, 0.7f}, {0.4f, 2, 0.1f}, {0.6f, 0.2f, -3}, {-1, -0.5f, 5.5f}, {17, 17, 17}};
    for (const Vec3& f : faces) {
        for (uint32_t salt : {0u, 1u, 12u, 0xdeadbeefu}) {
            for (int axis = 0; axis < 3; ++axis) {
                SCOPED_TRACE(testing::Message() << "face " << f.x << "," << f.y << "," << f.z << " salt " << salt
                                                << " axis " << axis);
                // Two copies of the point move apart along one axis, from 1e-4 below to 1e-4
                // above; the other two coordinates stay put.
                Vec3 below = f, above = f;
                (axis == 0 ? below.x : axis == 1 ? below.y : below.z) -= e;
                (axis == 0 ? above.x : axis == 1 ? above.y : above.z) += e;
                EXPECT_NEAR(value_noise_3d(below, salt), value_noise_3d(above, salt), 1e-3f);
            }
        }
    }
}

// 3e9 is beyond the 32-bit integer range, and converting such a float directly would be undefined
// in C++. For NaN the cell is made valid, but the position within it stays NaN and carries through
// to the result.
TEST(ValueNoise, HugeAndNonFiniteCoordinatesDoNotFault) {
    // Lattice coordinates saturate; a NaN coordinate takes cell 0 and yields NaN, not a crash.
    EXPECT_TRUE(std::isfinite(value_noise_3d(Vec3{3e9f, -3e9f, 0.5f}, 7)));
    EXPECT_TRUE(std::isnan(value_noise_3d(Vec3{std::numeric_limits<float>::quiet_NaN(), 0, 0}, 7)));
}

// Both heights are below 0.01 and must give a vertical offset of exactly 0, so the floor stays
// flat.
TEST(NoiseOffset, FloorPointsDoNotMoveVertically) {
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        const float x = i * 0.37f, z = i * 0.53f;
        EXPECT_EQ(noise_offset(Vec3{x, 0.005f, z}).y, 0.0f);
        EXPECT_EQ(noise_offset(Vec3{x, 0.0f, z}).y, 0.0f);
    }
    // From 0.01 up the point may move; over a row of points some do.
    int moved = 0;
    // The comparison yields 0 or 1, so the sum counts the points that moved. More than 40 of 50 is
    // asked for, which leaves room for a few offsets that happen to be 0.
    for (int i = 0; i < 50; ++i) moved += noise_offset(Vec3{i * 0.37f, 0.01f, i * 0.53f}).y != 0.0f;
    EXPECT_GT(moved, 40);
    // A NaN height is not below 0.01: it takes the vertical branch.
    EXPECT_TRUE(std::isnan(noise_offset(Vec3{0.3f, std::numeric_limits<float>::quiet_NaN(), 0.2f}).y));
}

// Heights start at 0.2, above the 0.01 limit, so the vertical offset is active throughout. The
// extra 1e-6 allows for rounding at the edge of the reach.
TEST(NoiseOffset, StaysWithinItsReach) {
    for (int i = 0; i < 3000; ++i) {
        const Vec3 p{i * 0.0137f, 0.2f + i * 0.0003f, 64.0f - i * 0.0211f};
        const Vec3 o = noise_offset(p);
        ASSERT_LE(std::fabs(o.x), 0.1485f + 1e-6f) << i;
        ASSERT_LE(std::fabs(o.y), 0.0891f + 1e-6f) << i;
        ASSERT_LE(std::fabs(o.z), 0.1485f + 1e-6f) << i;
    }
}

// The offset depends on the position alone, so two lines that share an endpoint still meet there
// after displacement. n segments need n + 1 points, and with 4 of them index 2 is the midpoint, x
// = 5.5.
TEST(NoisyPolyline, EndsAtTheDisplacedEndpoints) {
    const Vec3 a{5, 0.95f, 6}, b{6, 0.95f, 6};
    for (uint64_t n : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(n);
        const std::vector<Vec3> points = noisy_polyline(a, b, n);
        ASSERT_EQ(points.size(), n + 1);
        EXPECT_EQ(points.front(), a + noise_offset(a));
        EXPECT_EQ(points.back(), b + noise_offset(b));
    }
    const std::vector<Vec3> four = noisy_polyline(a, b, 4);
    const Vec3 mid{5.5f, 0.95f, 6};
    EXPECT_EQ(four[2], mid + noise_offset(mid));
}

TEST(SampleGrid, LookupsOnA64By64Map) {
    const ScopedMapSize size{64, 64};
    std::vector<float> grid(64 * 64, 0.0f);
    // The pattern repeats every 7 cells and 64 leaves 1 when divided by 7, so neighbours differ
    // along both rows and columns and a mix with the wrong one would show.
    for (size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<float>(i % 7) * 0.125f + 0.1f;
    struct Case {
        float x, y, want;
    };
    // Values sit at tile centres. (3.5, 2.5) is therefore one cell's own value, while x = 1.0 lies
    // halfway between columns 0 and 1 and y = 1.0 halfway between rows 0 and 1, cells 1 and 65.
    const Case cases[] = {
        {-5.0f, -5.0f, grid[0]},
        {0.5f, 0.5f, grid[0]},
        {1.0f, 0.5f, (grid[0] + grid[1]) * 0.5f},
        {3.5f, 2.5f, grid[2 * 64 + 3]},
        {1.5f, 1.0f, (grid[1] + grid[65]) * 0.5f},
        // The clamp to w - 1.001 leaves 0.001 of the neighbouring column and row in the mix.
        {200.0f, 200.0f, (grid[63 * 64 + 63] * 0.999f + grid[63 * 64 + 62] * 0.001f) * 0.999f +
                             (grid[62 * 64 + 63] * 0.999f + grid[62 * 64 + 62] * 0.001f) * 0.001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_NEAR(sample_grid(grid, c.x, c.y), c.want, 2e-4f);
    }
    // A centre lookup away from the last row and column is exact.
    EXPECT_EQ(sample_grid(grid, 0.5f, 0.5f), grid[0]);
    EXPECT_EQ(sample_grid(grid, -5.0f, -5.0f), grid[0]);
}

// The map needs 64 x 64 = 4096 values. One too few, one too many or none at all must give 0
// instead of a read at a wrong or invalid index.
TEST(SampleGrid, AGridOfTheWrongLengthGivesZero) {
    const ScopedMapSize size{64, 64};
    EXPECT_EQ(sample_grid(std::vector<float>(4095, 1.0f), 3.5f, 3.5f), 0.0f);
    EXPECT_EQ(sample_grid(std::vector<float>(4097, 1.0f), 3.5f, 3.5f), 0.0f);
    EXPECT_EQ(sample_grid({}, 3.5f, 3.5f), 0.0f);
}

// Unequal sides expose swapped axes: column 5, row 2 is index 2 x 8 + 5 = 21.
TEST(SampleGrid, UsesTheCurrentMapSizeRowMajor) {
    const ScopedMapSize size{8, 4};
    std::vector<float> grid(32, 0.0f);
    grid[2 * 8 + 5] = 1.0f;  // column 5, row 2
    EXPECT_EQ(sample_grid(grid, 5.5f, 2.5f), 1.0f);
    // y = 2.0 lies midway between rows 1 and 2, so half of the single 1 is left.
    EXPECT_FLOAT_EQ(sample_grid(grid, 5.5f, 2.0f), 0.5f);
    // Row 5 does not exist on a map of 4 rows and is clamped to the last one, where column 2 is 0.
    EXPECT_EQ(sample_grid(grid, 2.5f, 5.5f), 0.0f);
}

TEST(SampleHeight, MapsGridValuesToLightHeights) {
    const ScopedMapSize size{64, 64};
    struct Case {
        float value, want;
    };
    for (const Case c : {Case{0.0f, 0.15f}, Case{1.0f, 0.6f}}) {
        SCOPED_TRACE(c.value);
        const std::vector<float> grid(64 * 64, c.value);
        // The last point is off the map on both axes. In an even grid the weights add up to 1, so
        // every position must give the same height, clamped or not.
        for (const Vec2 p : {Vec2{0.5f, 0.5f}, Vec2{31.2f, 7.9f}, Vec2{70.0f, -3.0f}}) {
            EXPECT_FLOAT_EQ(sample_height(grid, p.x, p.y), c.want);
        }
    }
}

}  // namespace
}  // namespace bm
