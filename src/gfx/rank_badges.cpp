// rank_badges: the insignia shapes and their drawing.
#include "gfx/rank_badges.h"

#include <string_view>

namespace bm {

namespace {

// Turns a level into an insignia by picking a range of levels, laying a dark, slightly see-through
// plate and stamping patterns of square blocks over it. The patterns are rows of characters that
// Blocks turns into filled squares, so the drawing code counts in whole blocks and only Blocks
// knows the origin and block size. The plate has to be filled before the shapes, since later fills
// paint over it.
constexpr Color bronze{214, 140, 70, 255};
constexpr Color silver{215, 222, 235, 255};
constexpr Color gold{255, 210, 70, 255};
constexpr Color wreath_green{90, 170, 80, 255};

// Shapes as rows of blocks: '#' is a block of the shape's colour, 'w' a wreath block.
constexpr std::string_view chevron[] = {"..#..", "##.##"};
constexpr std::string_view bar[] = {"#####"};
constexpr std::string_view star[] = {"..#..", ".###.", "#####", ".###.", "##.##"};
constexpr std::string_view wreath_star[] = {
    ".........", ".w..#..w.", "w..###..w", "w.#####.w", "w..###..w", ".w##.##w.", "..ww.ww..",
};

struct Blocks {
    Gfx& gfx;
    float x;
    float y;
    float p;
    const BitmapFont* font;

    // Scales block units to the caller's: with x = 10 and p = 2, column -1 and width 7 give a
    // rectangle from 8 to 22.
    void fill(float column, float row, float w, float h, Color colour) const {
        fill_rect_inked(gfx, font, {x + column * p, y + row * p, w * p, h * p}, colour);
    }

    template <size_t N>
    void shape(const std::string_view (&rows)[N], float column, float row, Color colour) const {
        for (size_t j = 0; j < N; ++j)
            for (size_t i = 0; i < rows[j].size(); ++i) {
                // A wreath block keeps its own green whatever colour is passed, so one pattern can
                // hold two colours.
                char c = rows[j][i];
                if (c == '.') continue;
                fill(column + static_cast<float>(i), row + static_cast<float>(j), 1.0f, 1.0f,
                     c == 'w' ? wreath_green : colour);
            }
    }
};

}  // namespace

void draw_rank_badge(Gfx& gfx, uint32_t level, float x, float y, float p, const BitmapFont* font) {
    if (level < 2) return;
    Blocks b{gfx, x, y, p, font};
    const Color plate = color_from_unit(0.05f, 0.03f, 0.04f, 0.85f);
    if (level <= 4) {
        b.fill(-1, -1, 7, static_cast<float>(2 * level + 1), plate);
        for (uint32_t i = 0; i + 1 < level; ++i) b.shape(chevron, 0, static_cast<float>(2 * i), bronze);
    } else if (level <= 7) {
        // One bar for each level above 4, on every second row: level 6 puts bars on rows 0 and 2,
        // and the plate's height of 5 covers rows -1 to 3.
        b.fill(-1, -1, 7, static_cast<float>(2 * level - 7), plate);
        for (uint32_t i = 0; i + 4 < level; ++i) b.shape(bar, 0, static_cast<float>(2 * i), silver);
    } else if (level == 8) {
        b.fill(-1, -1, 7, 7, plate);
        b.shape(star, 0, 0, gold);
    } else if (level == 9) {
        b.fill(-1, -1, 13, 7, plate);
        b.shape(star, 0, 0, gold);
        // The second star starts at column 6, one empty column after the first, so both and a
        // one-block margin fill the 13 columns.
        b.shape(star, 6, 0, gold);
    } else {
        b.fill(-1, -1, 11, 9, plate);
        b.shape(wreath_star, 0, 0, gold);
    }
}

}  // namespace bm
