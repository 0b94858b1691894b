// cursor_strip: the five hand cursors, painted from letter art into one 80 x 16 strip.
#pragma once

#include "gfx/image.h"

namespace bm {

constexpr uint16_t cursor_strip_width = 80;
constexpr uint16_t cursor_strip_height = 16;

// Slot n at x = 16n: 0 pointing hand, 1 open hand, 2 fist, 3 open hand mirrored with three
// white motion strokes at its left, 4 fist with a gold spark above it.
Image paint_cursor_strip();

}  // namespace bm
