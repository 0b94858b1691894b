// hud_state: the grid of a frame, named colours, and small text helpers of the HUD.
#include "ui/hud_state.h"

#include "base/numeric.h"
#include "base/unicode_text.h"
#include "base/utf8.h"

#include <cmath>

namespace bm {

// Provides the geometry, colours and text helpers that HUD windows share. hud_grid turns the
// interface cells into one frame's scale and character grid, and draw_hud_panel takes its glyph
// scale from that grid. The text helpers measure in character cells rather than bytes, so cutting
// and padding agree on width.
bool rect_contains(const HudRect& rect, float px, float py) {
    return rect.x <= px && px <= rect.x + rect.w && rect.y <= py && py <= rect.y + rect.h;
}

HudGrid hud_grid(const InterfaceCells& cells) {
    HudGrid g;
    g.s = static_cast<float>(ui_scale(cells));
    const Vec2 screen = ui_screen_size(cells);
    g.width = screen.x;
    g.height = screen.y;
    g.cell_w = 12.0f * g.s;
    g.cell_h = 16.0f * g.s;
    g.cols = floor_i32(g.width / g.cell_w);
    // Snaps the panel's top up to a whole row: at scale 1 and height 600, (600 - 80) / 16 is 32.5,
    // floored to 32, which gives 512.
    g.bottom_top = g.cell_h * std::floor((g.height - 80.0f * g.s) / g.cell_h);
    g.mouse = ui_mouse(cells);
    g.touch = cells.touch_mode;
    return g;
}

Color side_color(uint32_t side) {
    switch (side) {
        case 0: return unit_color(1.0f, 0.85f, 0.45f);
        case 1: return unit_color(0.85f, 0.55f, 0.25f);
        case 2: return unit_color(0.35f, 0.95f, 0.4f);
        case 3: return unit_color(0.4f, 0.6f, 1.0f);
        case 4: return unit_color(0.85f, 0.75f, 0.3f);
        default: return hud_color::text;
    }
}

void draw_hud_panel(Gfx& gfx, const BitmapFont& font, const HudGrid& grid, int32_t columns, int32_t rows,
                    float x, float y, Color border, std::string_view title, Color title_color) {
    // Without a title only the frame is drawn, and title_color has no effect.
    if (title.empty()) {
        draw_frame(gfx, font, columns, rows, FrameLine::Single, border, hud_color::window_fill, x, y, 2.0f * grid.s);
        return;
    }
    draw_panel(gfx, font, columns, rows, FrameLine::Single, border, hud_color::window_fill, x, y, 2.0f * grid.s,
               title, title_color);
}

std::string clock_text(double seconds) {
    // Clamped before the split, so negative times read 0:00. For 125 seconds the parts are 2 and
    // 5, and the added zero makes 2:05.
    const int64_t t = std::max<int64_t>(to_i64(seconds), 0);
    const int64_t sec = t % 60;
    return std::to_string(t / 60) + (sec < 10 ? ":0" : ":") + std::to_string(sec);
}

size_t char_count(std::string_view text) { return text_cells(text); }

std::string cut_chars(std::string_view text, size_t n) { return std::string(text_cells_prefix(text, n)); }

std::string pad_left(std::string_view text, size_t width) {
    const size_t n = char_count(text);
    // The comparison guards the unsigned subtraction, which would wrap to a huge count for text
    // wider than `width`.
    return std::string(n < width ? width - n : 0, ' ') + std::string(text);
}

std::string pad_right(std::string_view text, size_t width) {
    const size_t n = char_count(text);
    return std::string(text) + std::string(n < width ? width - n : 0, ' ');
}

}  // namespace bm
