// Tests of the saturating conversions and the xorshift generator.
#include "base/numeric.h"
#include "base/rng.h"

#include <gtest/gtest.h>

#include <limits>

namespace bm {
namespace {

TEST(Numeric, SaturatingConversions) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { float in; int32_t out; };
    // Fractions are cut towards zero, NaN becomes 0, and values beyond the range, infinities
    // included, stop at its nearest end.
    const Case cases[] = {
        {0.0f, 0}, {1.9f, 1}, {-1.9f, -1}, {std::nanf(""), 0}, {1e12f, INT32_MAX}, {-1e12f, INT32_MIN},
        {inf, INT32_MAX}, {-inf, INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(to_i32(c.in), c.out) << c.in;
    EXPECT_EQ(to_u32(-5.0f), 0u);
    EXPECT_EQ(floor_i32(-0.5f), -1);
    // Halves round away from zero; rounding to even would give 2 and -2.
    EXPECT_EQ(round_i32(2.5f), 3);
    EXPECT_EQ(round_i32(-2.5f), -3);
}

TEST(Rng, XorShiftStepAndDraws) {
    XorShift32 r{1};
    // 1 ^ (1 << 13) = 8193; ^ (8193 >> 17) = 8193; ^ (8193 << 5) = 270369
    EXPECT_EQ(rng_next(r), 270369u);
    // Equal states let the raw draw of one predict the other's real: its top 24 bits over 2^24, at
    // most 16777215/16777216, hence below 1.
    XorShift32 a{0x2545f491u}, b{0x2545f491u};
    uint32_t raw = rng_next(a);
    EXPECT_FLOAT_EQ(rng_real(b), static_cast<float>(raw >> 8) / 16777216.0f);
    EXPECT_LT(rng_real(b), 1.0f);
}

}  // namespace
}  // namespace bm
