// Tests of the trap, spell and order icons: the painters' edge pixels and the byte conversion.
#include "scene/atlas_icons.h"

#include <gtest/gtest.h>

#include "atlas_test_support.h"

namespace bm {
namespace {

// Checks icon cells pixel by pixel, both as the painters return them and as they end up in the
// atlas. A painter gives a colour in floats or nothing, and nothing must come out as the fully
// transparent colour below. The first tests compare the two stages for a range of cells, and the
// later ones pin chosen pixels at the edges of shapes, where a changed comparison would show
// first.
const Color bare = {0, 0, 0, 0};

TEST(AtlasIcons, EveryByteSurvivesThePainterConversion) {
    // Converting to float and back must return the same byte; plain truncation could lose one
    // where the product falls just under a whole number. Values outside 0 to 1 are clamped.
    for (int32_t b = 0; b < 256; ++b) EXPECT_EQ(icon_channel_byte(static_cast<float>(b) / 255.0f), b);
    EXPECT_EQ(icon_channel_byte(-0.5f), 0);
    EXPECT_EQ(icon_channel_byte(2.0f), 255);
}

TEST(AtlasIcons, PaintersReturnOpaqueColoursOrNothing) {
    for (int32_t cell = 148; cell <= 165; ++cell) {
        SCOPED_TRACE(cell);
        // Counted because a cell that paints nothing would pass the comparisons below; more than
        // 10 pixels must be painted.
        int painted = 0;
        for (int32_t y = 0; y < 16; ++y)
            for (int32_t x = 0; x < 16; ++x) {
                const std::optional<Vec4> c = atlas_icon_pixel(cell, x, y);
                if (!c) {
                    EXPECT_EQ(atlas_pixel(cell, x, y), bare);
                    continue;
                }
                ++painted;
                EXPECT_EQ(c->w, 1.0f);
                const Color got = atlas_pixel(cell, x, y);
                // Alpha is not taken from the painter here, as the line above requires it to be 1.
                EXPECT_EQ(got, rgba(icon_channel_byte(c->x), icon_channel_byte(c->y), icon_channel_byte(c->z)));
            }
        EXPECT_GT(painted, 10);
    }
}

struct PixelCase {
    int32_t cell = 0;
    int32_t x = 0;
    int32_t y = 0;
    Color want;
};

TEST(AtlasIcons, EdgePixels) {
    // Pairs of neighbours fix where a shape ends: in cell 158 row 8, x 14 is painted and x 15 is
    // bare.
    const PixelCase cases[] = {
        // spikes: axis at (6, 3), its neighbours bare until row 7
        {148, 6, 3, rgba(230, 230, 240)},
        {148, 5, 3, bare},
        {148, 7, 3, bare},
        {148, 3, 7, rgba(160, 160, 175)},
        {148, 2, 11, rgba(230, 230, 240)},
        {148, 13, 11, rgba(160, 160, 175)},
        {148, 1, 11, bare},
        // fire: rows 0 and 15 bare, row 1 only its middle
        {150, 8, 1, rgba(255, 120, 30)},
        {150, 7, 1, bare},
        {150, 8, 7, rgba(255, 230, 120)},
        {150, 8, 6, rgba(255, 120, 30)},
        // mine: ring at r 6, nothing at r 7 above the bar
        {153, 8, 2, rgba(90, 200, 255)},
        {153, 2, 8, rgba(90, 200, 255)},
        {153, 8, 1, bare},
        {153, 8, 8, rgba(90, 200, 255)},
        // eye: pupil, and the white ends just before r 7
        {158, 8, 8, rgba(40, 10, 60)},
        {158, 8, 12, bare},
        {158, 15, 8, bare},
        {158, 14, 8, rgba(235, 225, 245)},
        // invisible: chequered
        {163, 8, 8, rgba(200, 220, 255)},
        {163, 8, 7, bare},
        // guard order
        {187, 8, 14, rgba(220, 190, 80)},
        {187, 7, 14, bare},
        {187, 9, 14, bare},
        {187, 8, 10, rgba(220, 190, 80)},
        {187, 6, 10, rgba(150, 30, 36)},
        // attack order and steel plate
        {186, 2, 2, rgba(240, 240, 250)},
        {186, 3, 2, rgba(170, 170, 185)},
        {186, 4, 2, bare},
        {134, 4, 5, rgba(220, 224, 235)},
        {134, 2, 3, rgba(60, 64, 76)},
        {134, 7, 7, rgba(130, 136, 150)},
        {134, 1, 7, bare},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << " at " << c.x << "," << c.y);
        EXPECT_EQ(atlas_pixel(c.cell, c.x, c.y), c.want);
    }
}

TEST(AtlasIcons, WholeRowsAndColumns) {
    for (int32_t x = 0; x < 16; ++x) {
        EXPECT_EQ(atlas_pixel(148, x, 12), rgba(90, 90, 100)) << x;
        // Row 11 covers x 2 to 13, while row 12 below it fills the full width.
        EXPECT_EQ(atlas_pixel(148, x, 11).a, (x >= 2 && x <= 13) ? 255 : 0) << x;
        EXPECT_EQ(atlas_pixel(150, x, 0), bare);
        EXPECT_EQ(atlas_pixel(150, x, 15), bare);
        // Compares two truth values, so the colour must appear from 2 to 14 and be absent at 0, 1
        // and 15.
        EXPECT_EQ(atlas_pixel(187, x, 2) == rgba(220, 190, 80), x >= 2 && x <= 14) << x;
    }
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x : {2, 5, 8, 11, 14}) EXPECT_EQ(atlas_pixel(162, x, y), bare) << x << "," << y;
}

}  // namespace
}  // namespace bm
