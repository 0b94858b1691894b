// Tests of the command bar, the tool palette and the tooltip.
#include "ui/command_bar.h"

#include <gtest/gtest.h>

#include "base/lang.h"
#include "gfx/recording_gfx.h"
#include "hud_fixture.h"

namespace bm {
namespace {

// Runs the command bar, the palette and the tooltip against a recorder instead of a screen and
// checks what they leave behind. Drawing fills two places: the recorder's list of calls, and the
// buttons and panels in HudState, which later lines read back. Layout, slot lists and tooltip
// lines are plain return values and are compared directly. The handle here marks icon draws, so
// that they can be told from other textures in the same recording.
constexpr uint32_t atlas_id = 9;

// The tint of each world-atlas icon drawn, by its cell.
std::map<uint32_t, Color> icon_tints(const RecordingGfx& gfx) {
    // Keyed by cell, so when an icon is drawn twice the tint of the later draw is the one kept.
    std::map<uint32_t, Color> out;
    for (const GfxCall& c : gfx.calls) {
        if (c.op != GfxOp::DrawTexture || c.handle != atlas_id) continue;
        // Cells are 16 pixels square, 16 to a row: a source at x 16, y 208 gives 13 * 16 + 1 =
        // 209.
        const uint32_t cell = static_cast<uint32_t>(c.texture_draw.source.y / 16.0f) * 16 +
                              static_cast<uint32_t>(c.texture_draw.source.x / 16.0f);
        out[cell] = c.texture_draw.tint;
    }
    return out;
}

TEST(CommandBar, NarrowScreenButtonsAndRoomsPalette) {
    const InterfaceCells cells = hud_test::cells_of(480, 360);
    const HudGrid grid = hud_grid(cells);
    ASSERT_EQ(grid.cols, 40);
    EXPECT_EQ(command_button_cells(grid.cols), 4);
    const PaletteLayout lay = palette_layout(grid, 2, 17);
    EXPECT_EQ(lay.per_row, 9);
    // 17 entries at 9 a row fill one row and leave 8 for a second.
    EXPECT_EQ(lay.rows, 2);
    EXPECT_EQ(command_button_cells(200), 8);

    Game game;
    HudState hud;
    RecordingGfx gfx;
    const std::vector<std::string> keys(52, "K");
    draw_command_bar(gfx, hud, game, hud_test::full_font(), grid, {{atlas_id}, &keys, 0.0});
    ASSERT_EQ(hud.buttons.size(), 10u);
    // Four cells of 12 pixels make 48, less a gap of 2.
    EXPECT_EQ(hud.buttons[0].rect.w, 48.0f - 2.0f);
    EXPECT_EQ(hud.buttons[9].kind, 2);
}

TEST(CommandBar, TowersPaletteWithoutRunesAndLockedSiegeWithoutForge) {
    Game game;
    EXPECT_EQ(palette_slots(game, 3), (std::vector<uint64_t>{14, 15, 16}));
    game.rune_free = 1;
    EXPECT_EQ(palette_slots(game, 3).size(), 4u);
    // Back to zero, so that the Rune tower added next is the sole reason for the fourth slot.
    // Marking that same tower as a hero's then takes the slot away again.
    game.rune_free = 0;
    game.towers.push_back(Tower{.kind = TowerKind::Rune});
    EXPECT_EQ(palette_slots(game, 3).size(), 4u);
    game.towers.back().hero = true;
    EXPECT_EQ(palette_slots(game, 3).size(), 3u);

    const InterfaceCells cells = hud_test::cells_of(1280, 800);
    HudState hud;
    hud.category_open = true;
    hud.open_category = 4;
    RecordingGfx gfx;
    const std::vector<std::string> keys(52, "");
    const PaletteResult result =
        draw_palette(gfx, hud, game, hud_test::full_font(), hud_grid(cells), {{atlas_id}, &keys, 0.0});
    ASSERT_TRUE(result.top);
    const auto tints = icon_tints(gfx);
    // at() throws for a cell that was not drawn, so a missing icon fails the test instead of
    // passing as tinted.
    EXPECT_NE(tints.at(209), white_color);  // ram
    EXPECT_NE(tints.at(210), white_color);  // catapult
    EXPECT_EQ(tints.at(148), white_color);  // spikes
    EXPECT_EQ(hud.buttons.size(), 13u);
    EXPECT_EQ(hud.panels.size(), 1u);
}

TEST(CommandBar, TooltipAtTheRightEdgeIsPulledBackInside) {
    select_language("en");
    InterfaceCells cells = hud_test::cells_of(1280, 800);
    cells.mouse = {1279.0f, 700.0f};
    const HudGrid grid = hud_grid(cells);
    Game game;
    RecordingGfx gfx;
    const HudRect r = draw_tooltip(gfx, game, hud_test::full_font(), grid, 16, "T", std::nullopt);
    EXPECT_EQ(r.w, 34.0f * 12.0f);
    // The box is 408 wide and the pointer is on the last pixel column, so it has to start at 872
    // to end at 1280.
    EXPECT_EQ(r.x + r.w, 1280.0f);
    EXPECT_EQ(r.y + r.h, grid.bottom_top);
}

TEST(CommandBar, ATooltipTallerThanTheRoomAboveThePaletteStartsAtTheTop) {
    select_language("en");
    InterfaceCells cells = hud_test::cells_of(800, 500);
    cells.mouse = {400.0f, 60.0f};
    const HudGrid grid = hud_grid(cells);
    Game game;
    RecordingGfx gfx;
    const HudRect r = draw_tooltip(gfx, game, hud_test::full_font(), grid, 16, "T", 40.0f);
    EXPECT_EQ(r.y, 0.0f);
    for (const GfxCall& c : gfx.calls) {
        if (c.op == GfxOp::DrawTexture) {
            EXPECT_GE(c.a.y, 0.0f);
        }
    }
}

TEST(CommandBar, TooltipLinesWithCostAndKey) {
    select_language("en");
    Game game;
    const auto lines = tooltip_lines(game, 16, "T", 30, false);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.back().first, "Key: T");
    EXPECT_EQ(lines.back().second, hud_color::dim);
    bool cost = false;
    // rfind with position 0 asks whether the line starts with the text; what follows the price is
    // left open.
    for (const auto& [text, color] : lines) cost = cost || (color == hud_color::gold && text.rfind("Cost: 350 gold", 0) == 0);
    EXPECT_TRUE(cost);
    EXPECT_EQ(tooltip_lines(game, 0, "1", 30, true).back().second, hud_color::text);  // Dig: no cost, no key
    // Summoning costs more past four imps.
    for (uint32_t i = 0; i < 6; ++i) game.ents.push_back(Ent{});
    EXPECT_EQ(tooltip_cost_text(game, tool_at_slot(11)), "120 mana");
    EXPECT_EQ(tooltip_cost_text(game, tool_at_slot(3)), "80 gold/tile");
}

}  // namespace
}  // namespace bm
