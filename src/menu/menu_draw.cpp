// menu_draw: the menu layer's drawing each frame; for now only the toast, one framed line.
#include "menu/menu_draw.h"

#include <algorithm>
#include <cmath>

#include "base/utf8.h"

namespace bm {

void draw_menu(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, const std::optional<std::string>& toast) {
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
