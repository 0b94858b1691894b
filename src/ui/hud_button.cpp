// hud_button: drawing the HUD's square buttons.
#include "ui/hud_button.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "gfx/short_text.h"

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

// Whole cells of `cell` pixels in `room`; none in a negative or undefined room.
size_t cells_in(float room, float cell) {
    const int32_t n = floor_i32(room / cell);
    return n > 0 ? static_cast<size_t>(n) : 0;
}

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

    // The key name stands in the top left corner. The icon, centred, gives way to its right as
    // far as the button holds it; a key name longer than that leaves is shortened with its mark
    // ("Οπισ…"), never drawn over the icon.
    const float cell = glyph_width * s;
    const float icon_size = 32.0f * s;
    const float icon_centred = x + (w - icon_size) / 2.0f;
    const float icon_rightmost = std::max(icon_centred, x + w - 4.0f * s - icon_size);
    // A pixel clear of the thickest outline (the selected one's, 3s inside the button's edge).
    const float inset = 5.0f * s;
    const float key_x = x + inset;
    const std::string key_shown = shorten_text(key, cells_in(icon_rightmost - s - key_x, cell));
    const float key_end = key_x + cell * static_cast<float>(text_cells(key_shown));
    const float icon_x = key_shown.empty() ? icon_centred : std::clamp(key_end + s, icon_centred, icon_rightmost);

    TextureDraw picture;
    picture.source = {static_cast<float>((icon % 16) * 16), static_cast<float>((icon / 16) * 16), 16.0f, 16.0f};
    picture.size = {icon_size, icon_size};
    picture.tint = locked ? icon_locked : white_color;
    gfx.draw_texture(context.world_atlas, {icon_x, y + 4.0f * s}, picture);

    if (!key_shown.empty()) draw_text(gfx, font, key_shown, key_x, y + inset, s, selected ? gold : text_muted);

    // The label is cut only where the room inside the outline ends, and then with its mark.
    const std::string shown = shorten_text(label, cells_in(w - 2.0f * inset, cell));
    const float n = static_cast<float>(text_cells(shown));
    // On the cell grid, but never on the outline: a label that fills the button starts inside it.
    const float label_x = std::max(x + std::floor((w - cell * n) / cell * 0.5f) * cell, x + inset);
    draw_text(gfx, font, shown, label_x, y + 36.0f * s, s, selected ? gold : locked ? text_muted : text_plain);
    return button;
}

}  // namespace bm
