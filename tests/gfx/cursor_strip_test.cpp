// Tests of the hand-cursor strip and the letter-art painting it is made with.
#include "gfx/cursor_strip.h"

#include <gtest/gtest.h>

#include <vector>

#include "gfx/sprite_atlas.h"

namespace bm {
namespace {

TEST(CursorStrip, SlotThreeIsSlotOneMirroredWithItsMotionStrokes) {
    Image strip = paint_cursor_strip();
    ASSERT_EQ(strip.width, 80);
    ASSERT_EQ(strip.height, 16);
    const std::vector<std::pair<int, int>> strokes = {{48, 5}, {49, 5}, {48, 7}, {49, 7}, {50, 7}, {48, 9}, {49, 9}};
    int differences = 0;
    for (int y = 0; y < 16; ++y)
        for (int c = 0; c < 16; ++c) {
            Color three = pixel_at(strip, 48 + c, y);
            Color one = pixel_at(strip, 16 + 15 - c, y);
            bool stroke = false;
            for (auto [sx, sy] : strokes) stroke = stroke || (sx == 48 + c && sy == y);
            if (stroke) {
                EXPECT_EQ(three, white_color) << c << "," << y;
                ++differences;
            } else {
                EXPECT_EQ(three, one) << c << "," << y;
            }
        }
    EXPECT_EQ(differences, 7);
}

TEST(CursorStrip, PaintsTheHandsAndTheSpark) {
    Image strip = paint_cursor_strip();
    EXPECT_EQ(pixel_at(strip, 2, 0), (Color{20, 16, 18, 255}));     // pointing hand: k
    EXPECT_EQ(pixel_at(strip, 2, 1), (Color{236, 230, 208, 255}));  // w
    EXPECT_EQ(pixel_at(strip, 0, 0), transparent_color);
    EXPECT_EQ(pixel_at(strip, 16 + 3, 1), (Color{168, 206, 124, 255}));  // open hand: l
    EXPECT_EQ(pixel_at(strip, 32 + 10, 4), (Color{70, 100, 56, 255}));   // fist: G
    // The fist of slot 4 is slot 2's apart from its seven gold spark pixels.
    const Color gold{255, 220, 80, 255};
    int spark = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            Color four = pixel_at(strip, 64 + x, y);
            if (four == gold) {
                ++spark;
                continue;
            }
            EXPECT_EQ(four, pixel_at(strip, 32 + x, y));
        }
    EXPECT_EQ(spark, 7);
}

TEST(LetterArt, OnlyPaletteLettersAreWritten) {
    Image image = make_filled_image(64, 16, {1, 2, 3, 4});
    std::array<std::string_view, 16> rows{};
    rows[0] = "kx.\u00E9s";  // a multi-byte character is one pixel
    rows[15] = "y";
    paint_letter_sprite(image, 3, rows, Mirror::Yes);
    EXPECT_EQ(pixel_at(image, 63, 0), (Color{20, 16, 18, 255}));
    EXPECT_EQ(pixel_at(image, 62, 0), (Color{1, 2, 3, 4}));
    EXPECT_EQ(pixel_at(image, 59, 0), white_color);
    EXPECT_EQ(pixel_at(image, 63, 15), (Color{255, 220, 80, 255}));
    EXPECT_EQ(pixel_at(image, 47, 0), (Color{1, 2, 3, 4}));
}

TEST(LetterArt, CellInkSeesAnyVisiblePixelAndNothingPastTheBuffer) {
    Image image = make_image(12, 8);
    EXPECT_FALSE(cell_has_ink(image.pixels, 12, 0, 0));
    set_pixel(image, 5, 7, {0, 0, 0, 1});
    EXPECT_TRUE(cell_has_ink(image.pixels, 12, 0, 0));
    EXPECT_FALSE(cell_has_ink(image.pixels, 12, 6, 0));
    // A block reaching past the end is answered from the pixels there are.
    EXPECT_FALSE(cell_has_ink(image.pixels, 12, 6, 4));
    set_pixel(image, 11, 7, {0, 0, 0, 255});
    EXPECT_TRUE(cell_has_ink(image.pixels, 12, 6, 4));
}

}  // namespace
}  // namespace bm
