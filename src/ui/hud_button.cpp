// hud_button: drawing the HUD's square buttons.
#include "ui/hud_button.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "base/unicode_text.h"
#include "base/utf8.h"

namespace bm {

namespace {

constexpr Color fill_selected = unit_color(0.42f, 0.26f, 0.1f);
constexpr Color fill_highlighted = unit_color(0.18f, 0.13f, 0.1f);
constexpr Color fill_plain = unit_color(0.1f, 0.07f, 0.07f);
constexpr Color gold = unit_color(0.95f, 0.8f, 0.4f);
constexpr Color outline_plain = unit_color(0.35f, 0.28f, 0.2f);
constexpr Color icon_locked = unit_color(0.25f, 0.22f, 0.2f);
constexpr Color text_muted = unit_color(0.6f, 0.56f, 0.5f);
constexpr Color text_plain = unit_color(0.9f, 0.86f, 0.78f);
constexpr int32_t max_label_chars = 11;

}  // namespace

bool hud_button_blink(double time) { return sat_cast<int64_t>(time * 2.5) % 2 == 0; }

Rect draw_hud_button(Gfx& gfx, const BitmapFont& font, const HudButtonContext& context, uint32_t icon,
                     std::string_view key, std::string_view label, float x, float y, float w, bool selected,
                     bool highlighted, bool locked) {
    const float s = context.scale;
    const Rect button{x + s, y, w - 2.0f * s, 48.0f * s};
    gfx.draw_rect(button, selected ? fill_selected : highlighted ? fill_highlighted : fill_plain);
    if (selected)
        gfx.draw_rect_lines(button, 3.0f * s, context.blink ? white_color : gold);
    else
        gfx.draw_rect_lines(button, 2.0f * s, outline_plain);

    TextureDraw picture;
    picture.source = {static_cast<float>((icon % 16) * 16), static_cast<float>((icon / 16) * 16), 16.0f, 16.0f};
    picture.size = {32.0f * s, 32.0f * s};
    picture.tint = locked ? icon_locked : white_color;
    gfx.draw_texture(context.world_atlas, {x + (w - 32.0f * s) / 2.0f, y + 4.0f * s}, picture);

    if (!key.empty()) draw_text(gfx, font, key, x + 3.0f * s, y + 3.0f * s, s, selected ? gold : text_muted);

    const int32_t fits = floor_i32((w - 2.0f * s) / (glyph_width * s));
    const int32_t m = std::clamp(fits, 0, max_label_chars);
    const std::string_view shown = text_cells_prefix(label, static_cast<size_t>(m));
    const float n = static_cast<float>(text_cells(shown));
    const float cell = glyph_width * s;
    // On the cell grid, but never left of the outline: a label that fills the button starts
    // inside it.
    const float label_x = std::max(x + std::floor((w - cell * n) / cell * 0.5f) * cell, button.x);
    draw_text(gfx, font, shown, label_x, y + 36.0f * s, s, selected ? gold : locked ? text_muted : text_plain);
    return button;
}

}  // namespace bm
