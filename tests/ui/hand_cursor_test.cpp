// Tests of the hand cursor: sprite and offset by case, the held creature and count, the badge.
#include "ui/hand_cursor.h"

#include <gtest/gtest.h>

#include "drawn_text.h"
#include "gfx/recording_gfx.h"
#include "hud_fixture.h"
#include "model/game.h"

namespace bm {
namespace {

using hud_test::cells_of;
using hud_test::drawn_texts;
using hud_test::full_font;

// Each texture has its own handle so that the recorded draws can be told apart: below, 11 is
// looked up for the held creature, 12 for the cursor and 13 for the badge.
constexpr CursorTextures textures{{11}, {12}, {13}};

// Keeps the calls in the order they were drawn, so index 0 is the first draw with that handle.
std::vector<GfxCall> of_texture(const RecordingGfx& gfx, uint32_t id) {
    std::vector<GfxCall> out;
    for (const GfxCall& c : gfx.calls)
        if (c.op == GfxOp::DrawTexture && c.handle == id) out.push_back(c);
    return out;
}

// Each row sets every input the pose is tested on, so rows do not depend on their order. Together
// they fix the precedence: a running flash beats the menu and the held creature, a menu beats the
// hand tool, and holding beats the open hand.
TEST(HandCursor, PoseByCase) {
    HudState hud;
    Game game;
    hud.current_tool.tag = ToolTag::Hand;
    struct Case {
        const char* name;
        std::optional<SlapFlash> flash;
        bool holding, overlay, hand_tool;
        double now;
        uint8_t sprite;
        float dx, dy;
    };
    for (const Case& c : {
             // The flash carries its start time, 10.0. The slap swings from 12 at once to -8 after
             // 0.2 s, and at exactly 0.25 s the flash no longer counts, so the "flash over" row
             // falls back to the holding hand.
             Case{"slap start", SlapFlash{1, 10.0}, false, false, true, 10.0, 3, 12, 0},
             Case{"slap end", SlapFlash{1, 10.0}, false, false, true, 10.2, 3, -8, 0},
             Case{"hero jab", SlapFlash{2, 10.0}, false, true, false, 10.1, 4, -6, -6},
             Case{"hero back", SlapFlash{2, 10.0}, true, false, true, 10.2, 4, -2, -2},
             Case{"flash over", SlapFlash{2, 10.0}, true, false, true, 10.25, 2, 0, 0},
             Case{"pointer bob", std::nullopt, false, false, false, 0.2, 0, 0, 2},
             Case{"pointer up", std::nullopt, false, false, false, 0.7, 0, 0, 0},
             Case{"hand in menu", std::nullopt, true, true, true, 0.7, 0, 0, 0},
             Case{"holding", std::nullopt, true, false, true, 0.2, 2, 0, 0},
             Case{"open hand", std::nullopt, false, false, true, 0.2, 1, 2, 0},
             Case{"open hand rest", std::nullopt, false, false, true, 0.8, 1, 0, 0},
             Case{"nan clock", std::nullopt, false, false, true, NAN, 1, 2, 0},
         }) {
        SCOPED_TRACE(c.name);
        hud.slap_flash = c.flash;
        hud.current_tool.tag = c.hand_tool ? ToolTag::Hand : ToolTag::Dig;
        // No unit with id 5 is in the game, so the holding pose must follow from the hand's list
        // alone.
        game.hand = c.holding ? std::vector<uint32_t>{5} : std::vector<uint32_t>{};
        const CursorPose p = hand_cursor_pose(hud, game, c.overlay, c.now, 1.0f);
        EXPECT_EQ(p.sprite, c.sprite);
        // Offsets are compared exactly, though 10.1 - 10.0 is not exactly 0.1 in floating point:
        // the jab must still give -6, not a value near it.
        EXPECT_EQ(p.dx, c.dx);
        EXPECT_EQ(p.dy, c.dy);
    }
}

TEST(HandCursor, HeldCreatureCountAndBadge) {
    HudState hud;
    hud.current_tool.tag = ToolTag::Hand;
    Game game;
    Ent ogre;
    ogre.id = 7;
    ogre.kind = UnitKind::Ogre;
    game.ents = {ogre};
    // Only id 7 has a unit, so the ogre is the one creature that can be drawn, while the count
    // still covers all three ids.
    game.hand = {3, 4, 7};
    InterfaceCells cells = cells_of(1280, 800);
    cells.mouse = {100, 100};
    RecordingGfx gfx;
    draw_hand_cursor(gfx, hud, textures, full_font(), game, cells, false, 0.2);
    // The hand's corner lies 14 pixels up and left of the mouse, at (86, 86); the creature and the
    // count are placed from there.
    const float cx = 100 - 14, cy = 100 - 14;
    const auto sprite = of_texture(gfx, 11);
    ASSERT_EQ(sprite.size(), 1u);
    EXPECT_EQ(sprite[0].texture_draw.source, (Rect{12 * 4 + 1, 1, 10, 10}));
    EXPECT_EQ(sprite[0].texture_draw.rotation, 0.3f);
    EXPECT_EQ(sprite[0].a.x, cx + 6);
    const auto cursor = of_texture(gfx, 12);
    ASSERT_EQ(cursor.size(), 1u);
    // The holding hand is sprite 2 and its cell starts at x = 32; the pointer, sprite 0, starts at
    // 0.
    EXPECT_EQ(cursor[0].texture_draw.source.x, 32.0f);
    EXPECT_EQ(cursor[0].a.x, cx);
    const auto texts = drawn_texts(gfx.calls, full_font());
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1].text, "3");
    EXPECT_EQ(texts[1].x, cx + 30);
    EXPECT_EQ(texts[1].y, cy + 20);
    EXPECT_TRUE(of_texture(gfx, 13).empty());

    // The held unit has left: only the count.
    game.ents.clear();
    // A recorder keeps adding to its calls, so each draw gets a new one.
    RecordingGfx gone;
    draw_hand_cursor(gone, hud, textures, full_font(), game, cells, false, 0.2);
    EXPECT_TRUE(of_texture(gone, 11).empty());
    EXPECT_EQ(drawn_texts(gone.calls, full_font()).size(), 2u);

    // Over a menu: the pointer alone.
    RecordingGfx menu;
    draw_hand_cursor(menu, hud, textures, full_font(), game, cells, true, 0.2);
    EXPECT_TRUE(drawn_texts(menu.calls, full_font()).empty());
    EXPECT_TRUE(of_texture(menu, 13).empty());
    EXPECT_EQ(of_texture(menu, 12)[0].texture_draw.source.x, 0.0f);

    // Another tool over the view: the pointer with the tool's badge; over a menu, none.
    hud.current_tool.tag = ToolTag::Dig;
    RecordingGfx dig;
    draw_hand_cursor(dig, hud, textures, full_font(), game, cells, false, 0.7);
    const auto badge = of_texture(dig, 13);
    ASSERT_EQ(badge.size(), 1u);
    // The pointer's corner is 4 pixels from the mouse, not the hand's 14, so the badge lands at
    // 118. The hand still lists three ids here: the tool decides the badge.
    EXPECT_EQ(badge[0].a.x, 100 - 4 + 22);
    RecordingGfx dig_menu;
    draw_hand_cursor(dig_menu, hud, textures, full_font(), game, cells, true, 0.7);
    EXPECT_TRUE(of_texture(dig_menu, 13).empty());
}

}  // namespace
}  // namespace bm
