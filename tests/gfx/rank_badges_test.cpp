// Tests of the rank insignia: plates, shapes and colours by level.
#include "gfx/rank_badges.h"

#include <set>
#include <utility>

#include <gtest/gtest.h>

#include "gfx/recording_gfx.h"

namespace bm {
namespace {

// The expected colours are spelled out here, so a changed shade in the drawing code fails the
// tests. draw() tells the parts of a badge apart by them: the first rectangle must have the plate
// colour, green blocks belong to the wreath, and all others count as insignia.
constexpr Color plate{13, 8, 10, 217};
constexpr Color bronze{214, 140, 70, 255};
constexpr Color silver{215, 222, 235, 255};
constexpr Color gold{255, 210, 70, 255};
constexpr Color green{90, 170, 80, 255};

// Positions are in blocks relative to the insignia's corner, not in pixels, so expected shapes can
// be written as small grids. Being sets, they ignore the order of drawing; rects counts every
// recorded call, the plate included.
struct Badge {
    Rect plate;
    std::set<std::pair<int, int>> blocks;  // (column, row) of the insignia colour
    std::set<std::pair<int, int>> wreath;
    Color colour;
    size_t rects = 0;
};

// Draws at (20, 30) with 4-pixel blocks and reads the blocks back.
Badge draw(uint32_t level) {
    RecordingGfx gfx;
    draw_rank_badge(gfx, level, 20, 30, 4);
    Badge badge;
    badge.rects = gfx.calls.size();
    for (size_t i = 0; i < gfx.calls.size(); ++i) {
        const GfxCall& call = gfx.calls[i];
        EXPECT_EQ(call.op, GfxOp::DrawRect);
        if (i == 0) {
            EXPECT_EQ(call.color, plate);
            badge.plate = call.rect;
            continue;
        }
        EXPECT_EQ(call.rect.w, 4.0f);
        EXPECT_EQ(call.rect.h, 4.0f);
        // Undoes the origin and the block size: a block at pixel (28, 34) becomes column 2, row 1.
        std::pair<int, int> at{static_cast<int>((call.rect.x - 20) / 4), static_cast<int>((call.rect.y - 30) / 4)};
        if (call.color == green) {
            badge.wreath.insert(at);
        } else {
            badge.colour = call.color;
            badge.blocks.insert(at);
        }
    }
    return badge;
}

// The plate starts one block left of and above the insignia, at 20 - 4 and 30 - 4. Sizes are in
// blocks and include that margin, so a shape five blocks wide needs a plate of seven.
Rect plate_of(float w, float h) { return {16, 26, w * 4, h * 4}; }

std::set<std::pair<int, int>> chevrons(int n) {
    std::set<std::pair<int, int>> s;
    // Each chevron is a tip over two arms and takes two rows, so the next one starts two rows down
    // with no gap.
    for (int i = 0; i < n; ++i)
        for (auto b : {std::pair{2, 0}, {0, 1}, {1, 1}, {3, 1}, {4, 1}}) s.insert({b.first, b.second + 2 * i});
    return s;
}

// The offset is in blocks and lets one pattern serve both a single star and a pair.
std::set<std::pair<int, int>> star_at(int dx, int dy) {
    std::set<std::pair<int, int>> s;
    const char* rows[] = {"..#..", ".###.", "#####", ".###.", "##.##"};
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            if (rows[r][c] == '#') s.insert({c + dx, r + dy});
    return s;
}

TEST(RankBadges, LevelsBelowTwoDrawNothing) {
    // A count of zero rules out the plate too, not just the insignia.
    for (uint32_t level : {0u, 1u}) EXPECT_EQ(draw(level).rects, 0u) << level;
}

TEST(RankBadges, ChevronsAndBars) {
    for (uint32_t level : {2u, 3u, 4u}) {
        SCOPED_TRACE(level);
        Badge b = draw(level);
        EXPECT_EQ(b.plate, plate_of(7, static_cast<float>(2 * level + 1)));
        EXPECT_EQ(b.colour, bronze);
        EXPECT_EQ(b.blocks, chevrons(static_cast<int>(level) - 1));
    }
    for (uint32_t level : {5u, 6u, 7u}) {
        SCOPED_TRACE(level);
        Badge b = draw(level);
        // One bar per level above 4, with an empty row between bars: level 7 has bars in rows 0, 2
        // and 4, and five rows plus the margins give 2 * 7 - 7 = 7.
        EXPECT_EQ(b.plate, plate_of(7, static_cast<float>(2 * level - 7)));
        EXPECT_EQ(b.colour, silver);
        std::set<std::pair<int, int>> bars;
        for (int i = 0; i < static_cast<int>(level) - 4; ++i)
            for (int c = 0; c < 5; ++c) bars.insert({c, 2 * i});
        EXPECT_EQ(b.blocks, bars);
    }
}

TEST(RankBadges, StarsAndTheWreath) {
    Badge eight = draw(8);
    EXPECT_EQ(eight.plate, plate_of(7, 7));
    EXPECT_EQ(eight.colour, gold);
    EXPECT_EQ(eight.blocks, star_at(0, 0));

    Badge nine = draw(9);
    EXPECT_EQ(nine.plate, plate_of(13, 7));
    std::set<std::pair<int, int>> two = star_at(0, 0);
    // The second star starts at column 6, leaving column 5 empty; eleven columns and two of margin
    // make the plate 13 wide.
    two.merge(star_at(6, 0));
    EXPECT_EQ(nine.blocks, two);

    // Every level tried from 10 up shows the same badge. The last one does not fit a signed 32-bit
    // integer, so a narrowing conversion would show here.
    for (uint32_t level : {10u, 11u, 99u, 4000000000u}) {
        SCOPED_TRACE(level);
        Badge b = draw(level);
        EXPECT_EQ(b.plate, plate_of(11, 9));
        EXPECT_EQ(b.colour, gold);
        // This is the star of level 8 moved by (2, 1) to sit inside the wreath, which spans nine
        // columns and seven rows.
        std::set<std::pair<int, int>> star = {{4, 1}, {3, 2}, {4, 2}, {5, 2}, {2, 3}, {3, 3}, {4, 3}, {5, 3},
                                              {6, 3}, {3, 4}, {4, 4}, {5, 4}, {2, 5}, {3, 5}, {5, 5}, {6, 5}};
        std::set<std::pair<int, int>> wreath = {{1, 1}, {7, 1}, {0, 2}, {8, 2}, {0, 3}, {8, 3}, {0, 4},
                                                {8, 4}, {1, 5}, {7, 5}, {2, 6}, {3, 6}, {5, 6}, {6, 6}};
        EXPECT_EQ(b.blocks, star);
        EXPECT_EQ(b.wreath, wreath);
    }
}

}  // namespace
}  // namespace bm
