// Tests of the language flags: patterns by code, the white fallback and the outline.
#include "ui/language_flags.h"

#include <gtest/gtest.h>

#include "gfx/recording_gfx.h"

namespace bm {
namespace {

// Draws flags into a recording and rebuilds the picture from the recorded calls. drawn_cells turns
// each filled rectangle back into a row and column of a 9 by 12 grid, which the tests compare with
// expected colours. The outline is a separate call, so it is checked on the recording itself.
constexpr Color flag_white{240, 240, 240, 255};

// The drawn cells by (row, column), 12 x 9; unset cells stay transparent.
std::array<std::array<Color, 12>, 9> drawn_cells(const RecordingGfx& gfx, float x, float y, float cell) {
    std::array<std::array<Color, 12>, 9> grid{};
    for (const GfxCall& call : gfx.calls) {
        if (call.op != GfxOp::DrawRect) continue;
        EXPECT_EQ(call.rect.w, cell);
        EXPECT_EQ(call.rect.h, cell);
        // Undoes the flag's origin and scale: with x = 10 and cell 1, a rectangle at 14 is column
        // 4.
        int c = static_cast<int>((call.rect.x - x) / cell);
        int r = static_cast<int>((call.rect.y - y) / cell);
        EXPECT_TRUE(r >= 0 && r < 9 && c >= 0 && c < 12) << call.rect.x << "," << call.rect.y;
        // EXPECT_TRUE does not stop the function, so the range is tested again before writing to
        // the grid.
        if (r >= 0 && r < 9 && c >= 0 && c < 12) grid[r][c] = call.color;
    }
    return grid;
}

TEST(LanguageFlags, UnknownCodesDrawAWhiteFlagWithItsOutline) {
    // Neither a longer code that begins with "en" nor a lone "e" may match English.
    for (const char* code : {"xx", "", "enx", "e"}) {
        SCOPED_TRACE(code);
        RecordingGfx gfx;
        draw_language_flag(gfx, code, 10, 20, 1);
        EXPECT_EQ(gfx.count(GfxOp::DrawRect), 108u);
        for (const auto& row : drawn_cells(gfx, 10, 20, 1))
            for (Color c : row) EXPECT_EQ(c, flag_white);
        ASSERT_EQ(gfx.count(GfxOp::DrawRectLines), 1u);
        const GfxCall& outline = gfx.calls.back();
        ASSERT_EQ(outline.op, GfxOp::DrawRectLines);
        // One unit outside the cells on each side: 10 - 1, 20 - 1, 12 + 2, 9 + 2.
        EXPECT_EQ(outline.rect, (Rect{9, 19, 14, 11}));
        EXPECT_EQ(outline.value, 1.0f);
        EXPECT_EQ(outline.color, (Color{0, 0, 0, 153}));
    }
}

TEST(LanguageFlags, TheEnglishFlagIsSymmetric) {
    RecordingGfx gfx;
    draw_language_flag(gfx, "en", 0, 0, 2);
    auto grid = drawn_cells(gfx, 0, 0, 2);
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 12; ++c) {
            EXPECT_EQ(grid[r][c], grid[8 - r][c]);
            EXPECT_EQ(grid[r][c], grid[r][11 - c]);
        }
    EXPECT_EQ(grid[4][0], (Color{206, 32, 41, 255}));
    EXPECT_EQ(grid[0][2], (Color{1, 33, 105, 255}));
    // The margin stays one unit when cells grow: 12 x 2 + 2 = 26 and 9 x 2 + 2 = 20.
    EXPECT_EQ(gfx.calls.back().rect, (Rect{-1, -1, 26, 20}));
}

TEST(LanguageFlags, PatternsFollowTheCode) {
    RecordingGfx gfx;
    draw_language_flag(gfx, "de", 0, 0, 3);
    auto grid = drawn_cells(gfx, 0, 0, 3);
    EXPECT_EQ(grid[0][0], (Color{16, 16, 16, 255}));
    EXPECT_EQ(grid[4][11], (Color{206, 32, 41, 255}));
    EXPECT_EQ(grid[8][5], (Color{255, 204, 0, 255}));
}

}  // namespace
}  // namespace bm
