// Tests of the letter-art painters: the unit sprite atlas, strip sprites and the ink test.
#include "gfx/sprite_atlas.h"

#include <array>

#include <gtest/gtest.h>

namespace bm {
namespace {

constexpr int knight = 5, ogre = 4, spider = 2, worker = 0;
constexpr Color eye{255, 240, 80, 255};
constexpr Color spider_body{92, 40, 124, 255};
constexpr Color plume{200, 40, 40, 255};
constexpr Color horn{232, 222, 200, 255};
constexpr Color crown{255, 230, 90, 255};

const SpriteAtlas& atlas() {
    static const SpriteAtlas built = build_sprite_atlas();
    return built;
}

Color cell_pixel(int kind, int view, int stage, int x, int y) {
    return pixel_at(atlas(), 12 * kind + x, 120 * view + 24 * stage + y);
}

int count_in_cell(int kind, int view, int stage, Color colour) {
    int n = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) n += cell_pixel(kind, view, stage, x, y) == colour;
    return n;
}

TEST(SpriteAtlas, SizeMarginAndWorkerPixels) {
    ASSERT_EQ(atlas().width, 372);
    ASSERT_EQ(atlas().height, 600);
    ASSERT_EQ(atlas().pixels.size(), 372u * 600u * 4u);
    EXPECT_EQ(pixel_at(atlas(), 1, 2), (Color{22, 16, 22, 255}));
    EXPECT_EQ(pixel_at(atlas(), 1, 14), white_color);
    EXPECT_EQ(pixel_at(atlas(), 0, 0), transparent_color);
    // The margin of every base sprite stays empty, and the silhouette is white exactly where
    // the sprite is painted.
    for (int kind = 0; kind < sprite_kinds; ++kind)
        for (int i = 0; i < 12; ++i) {
            SCOPED_TRACE(kind);
            EXPECT_EQ(cell_pixel(kind, 0, 0, i, 0).a, 0);
            EXPECT_EQ(cell_pixel(kind, 0, 0, 0, i).a, 0);
            EXPECT_EQ(cell_pixel(kind, 0, 0, i, 11).a, 0);
            EXPECT_EQ(cell_pixel(kind, 0, 0, 11, i).a, 0);
        }
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            bool painted = cell_pixel(worker, 0, 0, x, y).a != 0;
            EXPECT_EQ(cell_pixel(worker, 0, 0, x, y + 12), painted ? white_color : transparent_color);
        }
}

TEST(SpriteAtlas, TheSpidersBackIsItsMirrorWithBodyColouredEyes) {
    int eyes = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            Color front = cell_pixel(spider, 0, 0, 11 - x, y);
            Color back = cell_pixel(spider, 4, 0, x, y);
            if (front == eye) {
                ++eyes;
                EXPECT_EQ(back, spider_body) << x << "," << y;
            } else {
                EXPECT_EQ(back, front) << x << "," << y;
            }
        }
    EXPECT_EQ(eyes, 2);
}

TEST(SpriteAtlas, ViewsTurnTheFace) {
    // Looking aside moves both eyes one column right; the side view shows one eye.
    std::vector<std::pair<int, int>> front, aside;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            if (cell_pixel(spider, 0, 0, x, y) == eye) front.push_back({x + 1, y});
            if (cell_pixel(spider, 1, 0, x, y) == eye) aside.push_back({x, y});
        }
    EXPECT_EQ(front, aside);
    EXPECT_EQ(count_in_cell(spider, 2, 0, eye), 1);
    for (int kind = 0; kind < sprite_kinds; ++kind) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(count_in_cell(kind, 3, 0, eye), 0);
        EXPECT_EQ(count_in_cell(kind, 4, 0, eye), 0);
    }
}

TEST(SpriteAtlas, HelmetsCarryAPlumeOrHorns) {
    // Knight: the head's top row is cell row 1, columns 4 to 7.
    EXPECT_EQ(count_in_cell(knight, 0, 2, plume), 1);
    EXPECT_EQ(cell_pixel(knight, 0, 2, 5, 0), plume);
    EXPECT_EQ(count_in_cell(knight, 0, 2, horn), 0);
    // Ogre: the top row spans columns 3 to 8, so the horns stand at 2 and 9, two pixels high.
    EXPECT_EQ(count_in_cell(ogre, 0, 2, horn), 4);
    for (int x : {2, 9})
        for (int y : {0, 1}) EXPECT_EQ(cell_pixel(ogre, 0, 2, x, y), horn) << x << "," << y;
    EXPECT_EQ(count_in_cell(ogre, 0, 2, plume), 0);
    EXPECT_EQ(count_in_cell(ogre, 0, 1, horn), 0);  // no helmet before stage 2
}

TEST(SpriteAtlas, StageFourWearsACrownAndACape) {
    for (int kind = 0; kind < sprite_kinds; ++kind)
        for (int view = 0; view < sprite_views; ++view) {
            SCOPED_TRACE(testing::Message() << kind << " view " << view);
            EXPECT_EQ(count_in_cell(kind, view, 4, crown), 2);
            Color cape = is_hero_sprite(kind) ? Color{44, 74, 156, 255} : Color{128, 22, 34, 255};
            EXPECT_GE(count_in_cell(kind, view, 4, cape), 2);
            EXPECT_EQ(count_in_cell(kind, view, 2, cape), 0);
        }
}

TEST(SpriteAtlas, ShoulderPiecesTakeTheStageColours) {
    // Stage 1 paints shoulders in the bronze gear colour, with the darker shade below them.
    EXPECT_GE(count_in_cell(worker, 0, 1, {196, 126, 60, 255}), 2);
    EXPECT_GE(count_in_cell(worker, 0, 1, {118, 76, 36, 255}), 1);
    EXPECT_EQ(count_in_cell(worker, 0, 0, {196, 126, 60, 255}), 0);
}

TEST(SpriteAtlas, CrownCountsTheHornsOfTheTopRow) {
    // A head in the art's first column: the horns take the cell's columns 0 and 2, and the crown
    // is centred over the row with its horns.
    UnitArt edge = {"..........", "k.........", "k.........", "..........", "..........",
                    "..........", "..........", "..........", "..........", ".........."};
    Image cell = paint_unit_cell(edge, 0, 4, false);
    EXPECT_EQ(pixel_at(cell, 0, 1), crown);
    EXPECT_EQ(pixel_at(cell, 1, 1), crown);
    EXPECT_EQ(pixel_at(cell, 2, 1), horn);
    EXPECT_EQ(pixel_at(cell, 0, 2), horn);
}

TEST(LetterSprite, MirroredSlotsAndUntouchedPixels) {
    Image strip = make_filled_image(80, 16, {1, 2, 3, 4});
    std::array<std::string_view, 16> rows{};
    rows[0] = "kx";
    rows[1] = "\xc3\xa9" "g";  // a two-byte character takes one pixel
    paint_letter_sprite(strip, 3, rows, Mirror::Yes);
    EXPECT_EQ(pixel_at(strip, 63, 0), (Color{20, 16, 18, 255}));
    EXPECT_EQ(pixel_at(strip, 62, 0), (Color{1, 2, 3, 4}));  // x is not in the palette
    EXPECT_EQ(pixel_at(strip, 62, 1), (Color{112, 152, 84, 255}));
    EXPECT_EQ(pixel_at(strip, 63, 1), (Color{1, 2, 3, 4}));
    paint_letter_sprite(strip, 0, rows, Mirror::No);
    EXPECT_EQ(pixel_at(strip, 0, 0), (Color{20, 16, 18, 255}));
    EXPECT_EQ(pixel_at(strip, 1, 1), (Color{112, 152, 84, 255}));
}

TEST(CellInk, BlocksAndTheEndOfTheBuffer) {
    Image image = make_image(12, 8);
    EXPECT_FALSE(cell_has_ink(image.pixels, 12, 0, 0));
    EXPECT_FALSE(cell_has_ink(image.pixels, 12, 6, 0));
    set_pixel(image, 11, 7, {0, 0, 0, 1});
    EXPECT_TRUE(cell_has_ink(image.pixels, 12, 6, 0));
    EXPECT_FALSE(cell_has_ink(image.pixels, 12, 0, 0));
    // A block reaching past the buffer is answered from the pixels that exist.
    EXPECT_TRUE(cell_has_ink(image.pixels, 12, 10, 4));
    EXPECT_FALSE(cell_has_ink(image.pixels, 12, 0, 40));
}

}  // namespace
}  // namespace bm
