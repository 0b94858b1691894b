// cursor_strip: the hand cursors' letter art and extra pixels.
#include "gfx/cursor_strip.h"

#include <array>
#include <string_view>

#include "gfx/sprite_atlas.h"

namespace bm {

namespace {

using Art = std::array<std::string_view, 16>;

// Paints five 16 x 16 pictures side by side from three pieces of letter art. Each piece is 16
// strings, one for each pixel row, written four to a source line. Slots 3 and 4 reuse the open
// hand and the fist, told apart by mirroring and by extra pixels written on top. The array type
// fixes the number of rows but not their length, so an edited row has to be kept at 16 letters by
// hand.
constexpr Art pointing_hand = {
    "..kk............", ".kwwk...........", ".kggk...........", ".kggk...........",
    ".kggkkk.........", ".kggkggkkk......", ".kggkggkggkk....", "kkggggggggggk...",
    "kgkgggggggggk...", "kggggggggggGk...", ".kgggggggggGk...", "..kggggggggGk...",
    "..kgggggggGk....", "...kGGGGGGk.....", "...kkkkkkkk.....", "................",
};

constexpr Art open_hand = {
    "...kk.kk.kk.....", "..klkklkklk.kk..", "..kgkkgkkgk.klk.", "..kgkkgkkgkkgk..",
    "..kgkkgkkgkkgk..", "..kggggggggggk..", "kk.kgggggggggk..", "klkkggggggggGk..",
    "kggkggggggggGk..", ".kgggggggggGGk..", "..kggggggggGk...", "...kgggggggGk...",
    "....kggggGGk....", ".....kkkkkk.....", "................", "................",
};

constexpr Art fist = {
    "................", "................", "....kkkkkkk.....", "...klklklklk....",
    "..kgkgkgkgGk....", "..kgkgkgkgGGk...", ".kkkkkkkggGGk...", "kllllllkgGGk....",
    "kggggggkgGGk....", ".kkkkkkggGGk....", "..kgggggggGk....", "...kggggggGk....",
    "....kGGGGGk.....", ".....kkkkk......", "................", "................",
};

struct StripPixel {
    int32_t x = 0;
    int32_t y = 0;
};

// Slot 3 starts at x = 3 * 16 = 48, so the strokes take its columns 0 to 2 in rows 5, 7 and 9.
constexpr StripPixel motion_strokes[] = {{48, 5}, {49, 5}, {48, 7}, {49, 7}, {50, 7}, {48, 9}, {49, 9}};
// Slot 4 starts at x = 64. The points {68, 2} and {66, 4} fall on outline letters of the fist, so
// the spark has to be written after it.
constexpr StripPixel spark[] = {{64, 0}, {67, 0}, {66, 1}, {65, 2}, {68, 2}, {64, 3}, {66, 4}};
constexpr Color spark_color{255, 220, 80, 255};

}  // namespace

Image paint_cursor_strip() {
    Image strip = make_image(cursor_strip_width, cursor_strip_height);
    paint_letter_sprite(strip, 0, pointing_hand, Mirror::No);
    paint_letter_sprite(strip, 1, open_hand, Mirror::No);
    paint_letter_sprite(strip, 2, fist, Mirror::No);
    paint_letter_sprite(strip, 3, open_hand, Mirror::Yes);
    paint_letter_sprite(strip, 4, fist, Mirror::No);
    // Written after all five slots, in strip coordinates.
    for (StripPixel p : motion_strokes) set_pixel(strip, p.x, p.y, white_color);
    for (StripPixel p : spark) set_pixel(strip, p.x, p.y, spark_color);
    return strip;
}

}  // namespace bm
