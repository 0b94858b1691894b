// Tests of the badge canvas: its primitives, the cell rule of the atlas and the painted atlas.
#include "profile/badge_canvas.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace bm {
namespace {

// Checks badge painting from single cells up to the finished atlas. A BadgeCanvas holds a ramp and
// a shade for each of its 32x32 cells, and the primitives, shapes and painters write only those.
// Converting the canvas to an Image is what turns them into colours and adds the outline, so
// shading and outline tests read pixels, while coverage tests read the ramp array directly. The
// last tests build the whole atlas and compare it with a drawn-out badge and a hash.
Color pixel(const Image& image, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4;
    return Color{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
}

bool same(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The steel ramp's tones and the outline, as the atlas writes them.
const Color steel[4] = {{0x42, 0x48, 0x5A, 255}, {0x74, 0x7C, 0x90, 255}, {0xA6, 0xAE, 0xBE, 255}, {0xDE, 0xE4, 0xEE, 255}};
const Color outline{18, 12, 16, 255};
// Transparent pixels are expected to have zero colour as well, since same() compares all four
// channels.
const Color clear{0, 0, 0, 0};

// Places the canvas in the only slot of a 32x32 image, so canvas and image coordinates agree.
Image convert(const BadgeCanvas& c) {
    Image image = make_image(32, 32);
    convert_badge_canvas(c, image, 0, 0);
    return image;
}

// The tone of each cell of a block, read back from its colour (-1 for anything else).
std::vector<std::vector<int>> tones(const Image& image, int x0, int y0, int w, int h) {
    std::vector<std::vector<int>> rows;
    for (int y = y0; y < y0 + h; ++y) {
        rows.emplace_back();
        for (int x = x0; x < x0 + w; ++x) {
            int tone = -1;
            for (int t = 0; t < 4; ++t)
                if (same(pixel(image, x, y), steel[t])) tone = t;
            rows.back().push_back(tone);
        }
    }
    return rows;
}

size_t covered(const BadgeCanvas& c) {
    size_t n = 0;
    // Ramp 0 marks an empty cell, whatever its shade says.
    for (uint8_t r : c.ramp) n += r != 0;
    return n;
}

TEST(BadgeCells, LoneCellIsToneOneWithFourOutlinePixels) {
    BadgeCanvas c;
    badge_cell(c, 1, badge_auto, 10, 10);
    const Image image = convert(c);
    EXPECT_TRUE(same(pixel(image, 10, 10), steel[1]));
    for (auto [x, y] : {std::pair{11, 10}, {9, 10}, {10, 11}, {10, 9}}) EXPECT_TRUE(same(pixel(image, x, y), outline));
    for (auto [x, y] : {std::pair{9, 9}, {11, 11}, {9, 11}, {11, 9}}) EXPECT_TRUE(same(pixel(image, x, y), clear));
}

TEST(BadgeCells, BlocksShadeFromTheTopLeft) {
    BadgeCanvas two;
    badge_rect(two, 1, badge_auto, 4, 4, 5, 5);
    // The wanted tones fit one rule: start at 1, add one for each open side above or to the left,
    // take one off for each open side below or to the right, and hold the result to 0 to 3. The
    // top-left cell gets 1 + 2 = 3, the top-right 1 + 1 - 1 = 1, and the bottom-right 1 - 2, held
    // at 0.
    EXPECT_EQ(tones(convert(two), 4, 4, 2, 2), (std::vector<std::vector<int>>{{3, 1}, {1, 0}}));
    BadgeCanvas three;
    badge_rect(three, 1, badge_auto, 4, 4, 6, 6);
    EXPECT_EQ(tones(convert(three), 4, 4, 3, 3), (std::vector<std::vector<int>>{{3, 2, 1}, {2, 1, 0}, {1, 0, 0}}));
}

TEST(BadgeCells, ExplicitShadesAboveThreeActAsThree) {
    BadgeCanvas c;
    // The two cells leave column 4 free between them, and their shades are given outright, so
    // neighbours play no part in the tone.
    badge_cell(c, 1, 7, 3, 3);
    badge_cell(c, 1, 0, 5, 3);
    const Image image = convert(c);
    EXPECT_TRUE(same(pixel(image, 3, 3), steel[3]));
    EXPECT_TRUE(same(pixel(image, 5, 3), steel[0]));
}

TEST(BadgeCells, GlowCastsNoOutlineButSteelStillDoes) {
    BadgeCanvas c;
    badge_cell(c, 20, 2, 10, 10);
    badge_cell(c, 21, 1, 20, 10);
    badge_cell(c, 1, 1, 22, 10);  // (21, 10) lies between a glow and a steel cell
    const Image image = convert(c);
    for (auto [x, y] : {std::pair{9, 10}, {11, 10}, {10, 9}, {10, 11}, {19, 10}, {20, 9}})
        EXPECT_TRUE(same(pixel(image, x, y), clear));
    // One steel neighbour is enough for an outline; the glow on the other side does not prevent
    // it.
    EXPECT_TRUE(same(pixel(image, 21, 10), outline));
}

TEST(BadgeCells, NoOutlineFromOutsideTheCanvasOrIntoTheNextSlot) {
    BadgeCanvas c;
    badge_rect(c, 1, badge_auto, 0, 0, 31, 0);
    Image atlas = make_image(64, 32);
    // The canvas goes into the right-hand slot. An outline to the left of its cell (0, 0) would
    // land on atlas pixel (31, 0), inside the neighbouring slot, which must stay clear. Atlas
    // pixel (40, 1) is canvas cell (8, 1), just under the painted row.
    convert_badge_canvas(c, atlas, 32, 0);
    EXPECT_TRUE(same(pixel(atlas, 31, 0), clear));
    EXPECT_TRUE(same(pixel(atlas, 40, 1), outline));
}

TEST(BadgePrimitives, DiscOfHalfACellCoversOneCellAndTheBoundaryCounts) {
    BadgeCanvas c;
    // A cell counts by its centre, and that of cell (10, 10) is (10.5, 10.5). The nearest other
    // centres are 1 away, out of reach of a radius of 0.5.
    badge_disc(c, 1, 1, 10.5f, 10.5f, 0.5f);
    EXPECT_EQ(covered(c), 1u);
    BadgeCanvas d;
    badge_disc(d, 1, 1, 10.5f, 10.5f, 1.0f);  // the four edge neighbours lie exactly 1 away
    EXPECT_EQ(covered(d), 5u);
}

TEST(BadgePrimitives, PolygonEdgeThroughACentreDoesNotCountIt) {
    BadgeCanvas c;
    // A square whose right edge runs through the centres of column 12.
    badge_polygon(c, 1, 1, {{10, 10}, {12.5f, 10}, {12.5f, 12}, {10, 12}});
    // Column 11 has its centre at 11.5, inside the square; column 12 has its centre on the edge at
    // 12.5 and is left out. Columns 10 and 11 in rows 10 and 11 make the four cells.
    EXPECT_EQ(c.ramp[10 * 32 + 11], 1);
    EXPECT_EQ(c.ramp[10 * 32 + 12], 0);
    EXPECT_EQ(covered(c), 4u);
}

TEST(BadgePrimitives, LineWithEqualEndsIsADiscAndAThinLineOnAGridLineCoversNothing) {
    BadgeCanvas line, disc;
    // A line of no length has no direction, yet it must still paint its round end. The last
    // argument is the reach to each side, not the full width, as it matches the disc's radius.
    badge_line(line, 1, 1, 8.5f, 8.5f, 8.5f, 8.5f, 2.0f);
    badge_disc(disc, 1, 1, 8.5f, 8.5f, 2.0f);
    EXPECT_EQ(line, disc);
    BadgeCanvas thin;
    // The line runs along x = 5, and the nearest centres, at 4.5 and 5.5, are 0.5 away, more than
    // the reach of 0.4.
    badge_line(thin, 1, 1, 5, 2, 5, 20, 0.4f);
    EXPECT_EQ(covered(thin), 0u);
}

TEST(BadgePrimitives, RingEllipseWaveAndSparkle) {
    BadgeCanvas ring;
    badge_ring(ring, 1, 1, 16, 16, 1, 1.6f);  // centres at distance 0.71 and 1.58
    EXPECT_EQ(covered(ring), 8u);
    BadgeCanvas ellipse;
    // In rows 15 and 16 the centres are 0.5 from the middle, which leaves a half-width of 3 *
    // sqrt(0.75), about 2.6. Offsets of 0.5, 1.5 and 2.5 fit on each side.
    badge_ellipse(ellipse, 1, 1, 16, 16, 3, 1, 0);
    EXPECT_EQ(covered(ellipse), 12u);  // two rows of six cells
    BadgeCanvas turned;
    badge_ellipse(turned, 1, 1, 16, 16, 3, 1, 1.5707964f);
    EXPECT_EQ(covered(turned), 12u);
    // This centre lies 2.5 above the middle, which is inside only when the long axis stands
    // upright. The count alone could not tell a turned ellipse from an unturned one.
    EXPECT_EQ(turned.ramp[13 * 32 + 15], 1);
    BadgeCanvas wave;
    badge_wave_fill(wave, 1, 1, 0, 32, 20, 18, 0, 1, 0);  // flat: rows 18 and 19
    EXPECT_EQ(covered(wave), 64u);
    BadgeCanvas sparkle;
    // The centre sits in column 0, so anything further left falls off the canvas and must not be
    // written elsewhere.
    badge_sparkle(sparkle, 0, 5);
    EXPECT_EQ(covered(sparkle), 4u);
    EXPECT_EQ(sparkle.shade[5 * 32 + 0], 2);
    EXPECT_EQ(sparkle.shade[5 * 32 + 1], 0);
}

TEST(BadgePrimitives, RampZeroErases) {
    BadgeCanvas c;
    badge_rect(c, 1, badge_auto, 4, 4, 9, 9);
    badge_rect(c, 0, badge_auto, 6, 6, 7, 7);
    // The block has 36 cells and the hole takes 4 of them.
    EXPECT_EQ(covered(c), 32u);
    const Image image = convert(c);
    // The erased cell touches cell (5, 6), which is still steel, so the hole's rim gets an outline
    // instead of staying clear.
    EXPECT_TRUE(same(pixel(image, 6, 6), outline));
}

TEST(BadgeShapes, HourglassFrameIsSymmetric) {
    BadgeCanvas c;
    paint_badge_shape(c, 3, 3, 13, 8);
    for (int y : {3, 4, 27, 28})
        for (int x = 5; x <= 20; ++x) EXPECT_EQ(c.ramp[static_cast<size_t>(y * 32 + x)], 3) << x << "," << y;
    for (int y = 5; y <= 26; ++y) {
        EXPECT_EQ(c.ramp[static_cast<size_t>(y * 32 + 5)], 3) << y;
        EXPECT_EQ(c.ramp[static_cast<size_t>(y * 32 + 20)], 3) << y;
    }
    // Cells 5 to 20 span x = 5 to 21, eight to each side of 13. The cells just beyond both ends
    // must be empty, or the frame is a column too wide.
    EXPECT_EQ(c.ramp[4 * 32 + 4], 0);
    EXPECT_EQ(c.ramp[4 * 32 + 21], 0);
}

TEST(BadgeShapes, StarWithALightCore) {
    BadgeCanvas c;
    paint_badge_star(c, badge_auto, 4.2f, 10);
    // The core must be painted after the large star, because it overwrites the shade in the
    // middle. The point at (16, 8) lies outside the core and keeps badge_auto.
    paint_badge_star(c, 3, 1.8f, 4);
    EXPECT_EQ(c.ramp[15 * 32 + 16], 2);
    EXPECT_EQ(c.shade[15 * 32 + 16], 3);
    EXPECT_EQ(c.ramp[8 * 32 + 16], 2);  // in the top point
    EXPECT_EQ(c.shade[8 * 32 + 16], badge_auto);
    EXPECT_EQ(c.ramp[3 * 32 + 16], 0);
}

// The ramps each badge may use, in slot order.
const std::vector<std::set<int>> badge_ramps = {
    {1, 12, 5, 20},       {10, 2, 12, 5, 8},     {4, 1, 3, 12, 2},     {2, 20},
    {3, 10, 1, 15, 12},   {13, 12},              {4, 3, 12, 2},        {10, 11, 17, 20, 5},
    {14, 20, 11, 10},     {1, 4, 12, 5},         {12, 11, 10, 6, 4},   {7, 1, 12, 5, 16},
    {6, 3, 12, 21},       {15, 3, 4, 1, 12},     {1, 12},              {4, 12, 3, 7, 1},
    {5, 2, 15},           {8, 4, 20},            {14, 5, 11, 12, 10, 20}, {16, 3, 10, 18, 12, 6},
    {19, 2, 8, 20},       {10, 2, 16, 18},       {2, 8, 5, 20},        {9, 18, 5, 20},
    {10, 22, 19, 21},     {9, 2, 5},             {5, 10, 12, 6, 18, 21}, {14, 12, 10, 5, 1, 13, 9, 11, 18},
};

TEST(BadgePainters, EachUsesItsRampsAndLegalShadesTheSameEveryTime) {
    // Stops the test on a mismatch, since the loop indexes badge_ramps by slot. A new painter
    // needs its set of ramps added at the same position.
    ASSERT_EQ(badge_ramps.size(), badge_count);
    for (size_t slot = 0; slot < badge_count; ++slot) {
        BadgeCanvas c, again;
        badge_painters[slot](c);
        badge_painters[slot](again);
        EXPECT_EQ(c, again) << slot;
        EXPECT_GT(covered(c), 100u) << slot;
        for (size_t i = 0; i < c.ramp.size(); ++i) {
            // Empty cells are skipped because ramp 0 is in none of the sets.
            if (c.ramp[i] == 0) continue;
            // Only ramps missing from the set fail; a listed ramp that the painter no longer uses
            // goes unnoticed. The cast prints the ramp as a number, not as a character.
            EXPECT_TRUE(badge_ramps[slot].count(c.ramp[i])) << "slot " << slot << " ramp " << int(c.ramp[i]);
            EXPECT_TRUE(c.shade[i] <= 3 || c.shade[i] == badge_auto) << slot;
        }
    }
}

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 1469598103934665603ull;
    // Each byte is mixed in before the multiplication, so the order of the bytes matters. Unsigned
    // overflow wraps, which gives the same result on every platform.
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

TEST(BadgeAtlas, OpaqueOrClearWithTheLastFourSlotsEmptyAndTheSameEveryBuild) {
    const Image atlas = build_badge_atlas();
    ASSERT_EQ(atlas.width, 256);
    ASSERT_EQ(atlas.height, 128);
    // Starting at 3 in steps of 4 visits just the alpha bytes.
    for (size_t i = 3; i < atlas.pixels.size(); i += 4) ASSERT_TRUE(atlas.pixels[i] == 0 || atlas.pixels[i] == 255);
    // The atlas has 8 by 4 slots of 32 pixels. The 28 badges fill the first three rows and half of
    // the fourth, leaving x from 128 and y from 96 empty.
    for (int y = 96; y < 128; ++y)
        for (int x = 128; x < 256; ++x) ASSERT_TRUE(same(pixel(atlas, x, y), clear)) << x << "," << y;
    EXPECT_EQ(atlas.pixels, build_badge_atlas().pixels);
}

// The legend badge as the atlas holds it: '.' clear, 'o' outline, the tones 0 to 3 of the green
// ramp as digits, of the gold ramp as A to D and of the red ramp as w to z.
const char* const legend_rows[32] = {
        "................................",
        "................................",
        "................................",
        ".....o....................o.....",
        "....o1o..................o1o....",
        "....o21o................o30o....",
        "....o20o.......oo.......o20o....",
        "..o.o110o.....oDBo.....o010o.o..",
        ".o1o.o0o......oCAo......o0o.o1o.",
        ".o21oo0o......oCAo......o0oo30o.",
        ".o10o0ooo....oDBBBo....ooo0o20o.",
        "..o121211oooooCBBAooooo112120o..",
        "oo.o000BCCCCCCBBBBCCCCCCB100o.oo",
        "31oo0oooBBBBBBBDDBBBBBBAooo0oo31",
        "111o0221oBBBDDDDDDDDBBAo1220o310",
        "o101100o.oBABBDDDDBBAAo.o101100o",
        ".ooo0ooo..ooCBDDDDBAoo..ooo0ooo.",
        "oooo0o31o..oCBDDDDBAo..o11o0oooo",
        "121o020o...oCBBBBBBAo...o120o321",
        "o10200ooo.oDBBBAABBBBo.ooo20200o",
        ".oo1o0o31ooCBAAooBABAoo31o0o1oo.",
        "...oo0210ooCAoo..ooBAoo1120oo...",
        "..o32010o1BAo......oBB1o11021o..",
        ".o11100oo21oo......oo30oo00111o.",
        "..o10oo0o2011o....o3100o0oo10o..",
        "...oo.oo00oo21o..o30oo10oo.oo...",
        ".....o320o0010o..o2100o221o.....",
        "....o1000oo0000oo0000oo1001o....",
        ".....ooooo310zyyyyx211ooooo.....",
        "........o3100xwwwww1011o........",
        "........o10oooooooooo10o........",
        ".........oo..........oo.........",
};

char legend_code(Color c) {
    static const uint8_t ramps[3][4][3] = {
        {{0x22, 0x42, 0x1E}, {0x3A, 0x6C, 0x2A}, {0x62, 0x96, 0x3A}, {0x98, 0xCA, 0x5C}},
        {{0x7C, 0x4C, 0x16}, {0xC4, 0x8A, 0x26}, {0xEE, 0xC0, 0x46}, {0xFF, 0xF0, 0x96}},
        {{0x60, 0x12, 0x18}, {0x9C, 0x22, 0x24}, {0xCC, 0x3E, 0x32}, {0xF0, 0x7A, 0x5C}}};
    static const char* const codes[3] = {"0123", "ABCD", "wxyz"};
    // Alpha is tested first, so a transparent pixel reads as '.' whatever its colour. A colour
    // from no listed ramp becomes '?', which appears in no wanted row and so fails the comparison.
    if (c.a == 0) return '.';
    if (same(c, outline)) return 'o';
    for (int r = 0; r < 3; ++r)
        for (int t = 0; t < 4; ++t)
            if (c.r == ramps[r][t][0] && c.g == ramps[r][t][1] && c.b == ramps[r][t][2]) return codes[r][t];
    return '?';
}

TEST(BadgeAtlas, LegendBadgePixelForPixel) {
    const Image atlas = build_badge_atlas();
    for (int y = 0; y < 32; ++y) {
        std::string row;
        // The badge is in column 1 of slot row 3, which is slot 3 * 8 + 1 = 25 counted from 0.
        // Moving it to another slot means changing both offsets.
        for (int x = 0; x < 32; ++x) row += legend_code(pixel(atlas, 32 + x, 96 + y));
        EXPECT_EQ(row, legend_rows[y]) << "row " << y;
    }
}

// Changed only on purpose: a change of any badge shows here.
TEST(BadgeAtlas, GoldenHash) { EXPECT_EQ(fnv1a(build_badge_atlas().pixels), 7471178217448546270ull); }

}  // namespace
}  // namespace bm
