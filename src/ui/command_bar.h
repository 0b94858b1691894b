// command_bar: the ten buttons of the bottom bar, the palette of the open tool category and the
// tooltip of the tool under the pointer.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ui/hud_state.h"
#include "ui/tools.h"

namespace bm {

struct Game;

// What the command bar's drawing needs beyond the HUD state.
struct CommandBarContext {
    TextureId world_atlas;
    const std::vector<std::string>* key_names = nullptr;  // 52, by slot
    double now = 0.0;
};

// Button width in cells: floor((cols - 2) / 10) clamped to 4..8.
int32_t command_button_cells(int32_t cols);
// Left edge of the ten buttons, centred on the cell grid.
float command_bar_left(const HudGrid& grid);

// Draws the ten buttons, records them (kinds 0, 2, 3, 4) and returns the hovered one-slot tool.
std::optional<uint64_t> draw_command_bar(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font,
                                         const HudGrid& grid, const CommandBarContext& context);

// The slots the open category's palette shows (the rune tower only while one can be had).
std::vector<uint64_t> palette_slots(const Game& game, uint64_t category);

struct PaletteLayout {
    int32_t per_row = 1;
    int32_t rows = 1;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float buttons_y = 0.0f;  // the top of the first row of buttons, the same with a refusal or without
    float button_w = 0.0f;   // as wide as the bar's buttons, or wider where a label needs it whole
};
PaletteLayout palette_layout(const HudGrid& grid, uint64_t category, size_t count, int32_t note_rows = 0);

// The lines of a refusal from the open palette, still to be told in it at `now`; empty when none.
std::vector<std::string> palette_refusal_lines(const HudState& hud, const Game& game, const HudGrid& grid, double now);
// Where the open palette stands this frame, refusal line included; none while no palette is open.
std::optional<PaletteLayout> open_palette_layout(const HudState& hud, const Game& game, const HudGrid& grid,
                                                 double now);

// The slot of the open palette under the pointer this frame, if any (never in touch mode).
std::optional<uint64_t> palette_hovered_slot(const HudState& hud, const Game& game, const HudGrid& grid, double now);

// Draws the palette while `category_open`; records kind 1 buttons; returns its top and the
// hovered slot.
struct PaletteResult {
    std::optional<float> top;
    std::optional<uint64_t> hovered;
};
PaletteResult draw_palette(Gfx& gfx, HudState& hud, const Game& game, const BitmapFont& font, const HudGrid& grid,
                           const CommandBarContext& context);

// The tooltip's price text (empty for tools without one).
std::string tooltip_cost_text(const Game& game, const Tool& tool);
// The tooltip's lines: description, why the slot is locked (while it is), price, key (outside
// touch mode), each wrapped to `width`.
std::vector<std::pair<std::string, Color>> tooltip_lines(const Game& game, uint64_t slot, const std::string& key,
                                                         size_t width, bool touch);

// Where the tooltip of `slot` stands: above the palette (when open) or the bottom panel.
HudRect tooltip_rect(const Game& game, const HudGrid& grid, uint64_t slot, const std::string& key,
                     std::optional<float> palette_top);
// Draws the tooltip of `slot` at `tooltip_rect`; returns its rectangle.
HudRect draw_tooltip(Gfx& gfx, const Game& game, const BitmapFont& font, const HudGrid& grid, uint64_t slot,
                     const std::string& key, std::optional<float> palette_top);

}  // namespace bm
