// language_screen: the first-run choice of language, a grid of flag buttons over a dimmed frame.
#include "ui/language_screen.h"

#include <algorithm>
#include <cmath>

#include "base/lang.h"
#include "base/numeric.h"
#include "ui/language_flags.h"

namespace bm {
namespace {

// Works out how many flag buttons fit an interface screen and draws them as a centred panel that
// can scroll. draw_language_screen takes its shape from language_grid, pulls the stored scroll
// back into range, then draws the rows in view, the arrows beside them and a hint in two
// languages. The clickable rectangles in HudState are rebuilt with each drawing, so they match
// what was last drawn.
constexpr Color border_gold = unit_color(0.95f, 0.8f, 0.4f);
constexpr Color screen_fill = unit_color(0.05f, 0.03f, 0.04f, 0.97f);
constexpr Color idle_fill = unit_color(0.15f, 0.1f, 0.08f);
constexpr Color hover_fill = unit_color(0.35f, 0.22f, 0.1f);
constexpr Color idle_outline = unit_color(0.62f, 0.52f, 0.36f);
constexpr Color name_color = unit_color(0.9f, 0.86f, 0.78f);
constexpr Color hint_color = unit_color(0.6f, 0.56f, 0.5f);
// language_grid derives its rows from this number while the drawing loop walks language_list(), so
// the two must change together, or the last rows cannot be scrolled to.
constexpr int32_t language_count = 18;

// Beside the grid's right edge, while not every language fits: an arrow up at the first shown
// row and one down at the last, bright while the list can move that way. Both can be clicked.
void draw_scroll_arrows(Gfx& gfx, HudState& hud, const BitmapFont& font, const LanguageGrid& g, float x, float py,
                        float s) {
    // Emptied before the early return, so that a grid that fits leaves no arrow of an earlier
    // frame to click.
    hud.language_arrows.clear();
    if (g.rows <= g.visible_rows) return;
    const float ch = 16.0f * s;
    const float up_y = py + 2.0f * ch;
    const float down_y = py + (3.0f * static_cast<float>(g.visible_rows - 1) + 2.0f) * ch;
    const bool more_above = hud.language_scroll > 0;
    const bool more_below = hud.language_scroll + static_cast<uint64_t>(g.visible_rows) < static_cast<uint64_t>(g.rows);
    draw_glyph(gfx, font, 0x25B2, x, up_y, 2.0f * s, more_above ? border_gold : idle_outline);
    draw_glyph(gfx, font, 0x25BC, x, down_y + ch, 2.0f * s, more_below ? border_gold : idle_outline);
    hud.language_arrows.push_back({HudRect{x, up_y, 12.0f * s, 2.0f * ch}, -1});
    hud.language_arrows.push_back({HudRect{x, down_y, 12.0f * s, 2.0f * ch}, 1});
}

}  // namespace

LanguageGrid language_grid(const InterfaceCells& cells) {
    const float s = static_cast<float>(ui_scale(cells));
    const Vec2 screen = ui_screen_size(cells);
    LanguageGrid g;
    const int32_t across = to_i32(screen.x / (12.0f * s));
    // A button takes 24 cells with its gap. 960 pixels at scale 1 are 80 cells: (80 - 6) / 24
    // gives 3 columns, the 18 languages fill 6 rows, and the panel is min(80, 76) = 76 cells wide.
    g.columns = std::clamp((across - 6) / 24, 1, 3);
    g.rows = (language_count + g.columns - 1) / g.columns;
    g.panel_cols = std::min(across, 24 * g.columns + 4);
    g.panel_rows = std::min(to_i32(screen.y / (16.0f * s)), 3 * g.rows + 6);
    // A row of buttons takes 3 cells and 6 are kept for the edges and hints. A screen 20 cells
    // high shows (20 - 6) / 3 = 4 rows; a tiny one still counts 1.
    g.visible_rows = std::max((g.panel_rows - 6) / 3, 1);
    return g;
}

void draw_language_screen(Gfx& gfx, HudState& hud, const BitmapFont& font, const InterfaceCells& cells) {
    const float s = static_cast<float>(ui_scale(cells));
    const Vec2 screen = ui_screen_size(cells);
    // Opaque: the match under the first run's choice is hidden whole, never its HUD cut at the
    // panel's edges.
    gfx.draw_rect({0, 0, screen.x, screen.y}, Color{4, 3, 5, 255});
    const LanguageGrid g = language_grid(cells);
    const float cw = 12.0f * s;
    const float ch = 16.0f * s;
    const float pc = static_cast<float>(g.panel_cols);
    const float pr = static_cast<float>(g.panel_rows);
    const float px = std::max(std::floor(((screen.x - cw * pc) / 2.0f) / cw) * cw, 0.0f);
    const float py = std::max(std::floor(((screen.y - ch * pr) / 2.0f) / ch) * ch, 0.0f);
    draw_panel(gfx, font, g.panel_cols, g.panel_rows, FrameLine::Double, border_gold, screen_fill, px, py, 2.0f * s,
               tr_in("en", "langsel.title"), border_gold);

    hud.language_buttons.clear();
    const Vec2 mouse = ui_mouse(cells);
    const uint64_t max_scroll = static_cast<uint64_t>(std::max(g.rows - g.visible_rows, 0));
    // After a resize more rows may fit than before, so the old scroll is cut before any row is
    // counted from it.
    hud.language_scroll = std::min(hud.language_scroll, max_scroll);
    // Centres the columns: n buttons of 264 units with gaps of 24 span 288n - 24, hence the 24
    // added back.
    const float x0 = px + (cw * pc - 288.0f * s * static_cast<float>(g.columns) + 24.0f * s) / 2.0f;
    const auto list = language_list();
    for (size_t i = 0; i < list.size(); ++i) {
        // Signed, because rows scrolled off above the top come out negative and are skipped.
        const int64_t r = static_cast<int64_t>(i / static_cast<size_t>(g.columns)) - static_cast<int64_t>(hud.language_scroll);
        if (r < 0 || r >= g.visible_rows) continue;
        const float x = x0 + 288.0f * s * static_cast<float>(i % static_cast<size_t>(g.columns));
        const float y = py + (3.0f * static_cast<float>(r) + 2.0f) * ch;
        const float bw = 264.0f * s;
        const float bh = 32.0f * s;
        const bool hovered = x <= mouse.x && mouse.x <= x + bw && y <= mouse.y && mouse.y <= y + bh;
        gfx.draw_rect({x, y, bw, bh}, hovered ? hover_fill : idle_fill);
        gfx.draw_rect_lines({x, y, bw, bh}, 2.0f, hovered ? border_gold : idle_outline);
        draw_language_flag(gfx, list[i].first, std::floor(x + 9.0f * s), std::floor(y + (32.0f * s - 18.0f * s) / 2.0f), 2.0f * s);
        draw_text(gfx, font, cut_chars(list[i].second, 17), x + 45.0f * s, std::floor(y + 8.0f * s), 2.0f * s, name_color);
        hud.language_buttons.push_back({HudRect{x, y, bw, bh}, list[i].first});
    }
    draw_scroll_arrows(gfx, hud, font, g, px + cw * static_cast<float>(g.panel_cols - 2), py, s);
    // Hints are drawn at half the size of the names, so two characters fit a cell; two cells stay
    // free on each side.
    const size_t hint_chars = static_cast<size_t>(2 * std::max(g.panel_cols - 4, 0));
    const char* codes[2] = {"en", "de"};
    for (int j = 0; j < 2; ++j) {
        const float y = std::floor(py + (3.0f * static_cast<float>(g.visible_rows) + 2.5f) * ch + ch * static_cast<float>(j));
        draw_text(gfx, font, cut_chars(tr_in(codes[j], "langsel.hint"), hint_chars), px + 24.0f * s, y, s, hint_color);
    }
    hud.panels.push_back({0, 0, screen.x, screen.y});
}

}  // namespace bm
