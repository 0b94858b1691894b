// menu_draw: the menu layer's drawing each frame; for now the title's two lines, the pause word
// and the toast.
#include "menu/menu_draw.h"

#include <algorithm>
#include <cmath>

#include "base/lang.h"
#include "base/utf8.h"

namespace bm {

namespace {

// One line centred across the screen at height y with glyph scale k; returns its rectangle.
MenuHit centred_line(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, const std::string& text, float y,
                     float k, Color colour) {
    const Vec2 screen = ui_screen_size(cells);
    const float w = static_cast<float>(code_point_count(text)) * 6.0f * k;
    const float x = std::max(grid_center_offset(cells, screen.x, w), 0.0f);
    // A dark copy underneath keeps the line readable over the bright parts of the demo world.
    draw_text(gfx, font, text, x + k, y + k, k, unit_color(0.02f, 0.01f, 0.02f, 0.9f));
    draw_text(gfx, font, text, x, y, k, colour);
    return MenuHit{x, y, w, 8.0f * k};
}

void draw_screen_lines(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, MenuState& menu) {
    menu.hits.clear();
    if (!menu.screen) return;
    const float s = static_cast<float>(ui_scale(cells));
    const Vec2 screen = ui_screen_size(cells);
    if (std::holds_alternative<TitleScreen>(*menu.screen)) {
        centred_line(gfx, font, cells, "BryndleMarch", screen.y * 0.3f, 6.0f * s, unit_color(0.95f, 0.8f, 0.4f));
        MenuHit hit = centred_line(gfx, font, cells, tr("end.new"), screen.y * 0.3f + 80.0f * s, 3.0f * s,
                                   unit_color(0.9f, 0.86f, 0.78f));
        // A finger needs a little more than the glyphs.
        hit.x -= 8.0f * s;
        hit.y -= 8.0f * s;
        hit.w += 16.0f * s;
        hit.h += 16.0f * s;
        hit.item = MenuItem::StartFreeGame;
        menu.hits.push_back(hit);
    } else if (std::holds_alternative<PauseScreen>(*menu.screen)) {
        centred_line(gfx, font, cells, tr("ui.pause"), screen.y * 0.4f, 4.0f * s, unit_color(0.95f, 0.8f, 0.4f));
    }
}

}  // namespace

void draw_menu(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, const std::optional<std::string>& toast,
               MenuState* menu) {
    if (menu) draw_screen_lines(gfx, font, cells, *menu);
    if (!toast) return;
    const float s = static_cast<float>(ui_scale(cells));
    const Vec2 screen = ui_screen_size(cells);
    const int32_t columns = static_cast<int32_t>(code_point_count(*toast)) + 4;
    const float x = std::max(grid_center_offset(cells, screen.x, static_cast<float>(columns) * 12.0f * s), 0.0f);
    const float y = 96.0f * s;
    draw_frame(gfx, font, columns, 3, FrameLine::Single, unit_color(0.95f, 0.8f, 0.4f), unit_color(0.06f, 0.04f, 0.05f, 0.92f), x, y,
               2.0f * s);
    draw_text(gfx, font, *toast, x + 24.0f * s, y + 16.0f * s, 2.0f * s, unit_color(0.9f, 0.86f, 0.78f));
}

}  // namespace bm
