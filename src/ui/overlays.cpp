// overlays: the boxes laid over the play view: the spectator banner, the help page and the
// pause box.
#include "ui/overlays.h"

#include <algorithm>
#include <cmath>

#include "base/lang.h"
#include "base/numeric.h"
#include "gfx/text_widgets.h"

namespace bm {
namespace {

constexpr Color gold = unit_color(0.95f, 0.8f, 0.4f);
constexpr Color red = unit_color(0.95f, 0.3f, 0.3f);
constexpr Color bright_gold = unit_color(1.0f, 0.84f, 0.25f);
constexpr Color text_color = unit_color(0.9f, 0.86f, 0.78f);
constexpr Color dim_text = unit_color(0.6f, 0.56f, 0.5f);
constexpr Color box_fill = unit_color(0.06f, 0.04f, 0.05f, 0.92f);
// Opaque: nothing of the match's HUD or feed shows through the help.
constexpr Color panel_fill = unit_color(0.05f, 0.03f, 0.04f);
// Under the help, over the whole screen: a page over the match hides it whole, never a bar or a
// panel of the HUD cut at the page's edge.
constexpr Color backdrop = Color{4, 3, 5, 255};

// The left edge that centres `width` on the screen, snapped to whole cells.
float grid_centred(float screen_w, float width, float s) { return 12.0f * s * std::floor(((screen_w - width) / 2.0f) / (12.0f * s)); }

float chars(std::string_view text) { return static_cast<float>(char_count(text)); }

}  // namespace

void draw_spectator_banner(Gfx& gfx, const HudState& hud, const BitmapFont& font, const InterfaceCells& cells) {
    const float s = static_cast<float>(ui_scale(cells));
    const Vec2 screen = ui_screen_size(cells);
    const std::string text = tr("net.spectating");
    const float n = chars(text);
    const int32_t columns = std::min(to_i32(screen.x / (12.0f * s)), static_cast<int32_t>(n) + 4);
    const float top = hud.top_height + 8.0f * s;
    draw_frame(gfx, font, columns, 3, FrameLine::Single, red, box_fill,
               grid_centred(screen.x, 12.0f * s * static_cast<float>(columns), s), top, 2.0f * s);
    draw_text(gfx, font, text, grid_centred(screen.x, 12.0f * s * n, s), top + 16.0f * s, 2.0f * s, red);
}

std::vector<HelpLine> help_lines(const std::vector<HelpEntry>& page, int32_t columns, HelpSpacing spacing) {
    std::vector<HelpLine> lines;
    const size_t width = static_cast<size_t>(std::max(columns - 6, 0));
    for (const HelpEntry& e : page) {
        const Color color = e.tone == HelpTone::Goal ? bright_gold : e.tone == HelpTone::Last ? gold : text_color;
        if (e.text.empty()) {
            if (spacing == HelpSpacing::Spaced) lines.push_back({"", color});
            continue;
        }
        for (std::string& l : wrap_text(e.text, width)) lines.push_back({std::move(l), color});
    }
    return lines;
}

void scroll_help(HudState& hud, int32_t step) {
    hud.help_scroll = std::clamp(hud.help_scroll + step, 0, std::max(hud.help_scroll_last, 0));
}

namespace {

// A page taller than the screen even without its blank lines and margins: it fills the screen,
// its line back to the match stays at the bottom and the lines above it scroll between marks in
// a column of their own at the right, so that a mark never reads as the cut of a line.
void draw_scrolled_help(Gfx& gfx, HudState& hud, const BitmapFont& font, float s, Vec2 screen, int32_t columns,
                        int32_t fit, const std::vector<HelpEntry>& page) {
    std::vector<HelpEntry> body, last;
    for (const HelpEntry& e : page) (e.tone == HelpTone::Last ? last : body).push_back(e);
    // Text from the second column to the fourth from the right; the marks in the second from
    // the right, a blank column apart.
    const int32_t text_columns = columns - 4;
    const std::vector<HelpLine> lines = help_lines(body, text_columns + 6, HelpSpacing::Compact);
    const std::vector<HelpLine> back = help_lines(last, text_columns + 6, HelpSpacing::Compact);
    const int32_t shown = std::max(fit - 2 - static_cast<int32_t>(back.size()), 1);
    hud.help_page_lines = shown;
    hud.help_scroll_last = std::max(static_cast<int32_t>(lines.size()) - shown, 0);
    scroll_help(hud, 0);
    const float cw = 12.0f * s;
    const float ch = 16.0f * s;
    const float x = std::max(cw * std::floor(((screen.x - cw * static_cast<float>(columns)) / 2.0f) / cw), 0.0f);
    draw_panel(gfx, font, columns, fit, FrameLine::Double, gold, panel_fill, x, 0.0f, 2.0f * s, "BryndleMarch", gold);
    const size_t first = static_cast<size_t>(hud.help_scroll);
    for (size_t k = 0; k < static_cast<size_t>(shown) && first + k < lines.size(); ++k)
        draw_text(gfx, font, lines[first + k].text, x + cw, ch * static_cast<float>(k + 1), 2.0f * s,
                  lines[first + k].color);
    const float mark_x = x + cw * static_cast<float>(columns - 2);
    if (hud.help_scroll > 0) draw_text(gfx, font, "\u25B2", mark_x, ch, 2.0f * s, gold);
    if (hud.help_scroll < hud.help_scroll_last)
        draw_text(gfx, font, "\u25BC", mark_x, ch * static_cast<float>(shown), 2.0f * s, gold);
    const int32_t back_row = fit - 1 - static_cast<int32_t>(back.size());
    for (size_t k = 0; k < back.size(); ++k)
        draw_text(gfx, font, back[k].text, x + cw, ch * static_cast<float>(back_row + static_cast<int32_t>(k)), 2.0f * s,
                  back[k].color);
}

}  // namespace

void draw_help(Gfx& gfx, HudState& hud, const BitmapFont& font, const InterfaceCells& cells,
               const std::vector<HelpEntry>& page) {
    const float s = static_cast<float>(ui_scale(cells));
    const Vec2 screen = ui_screen_size(cells);
    const int32_t columns = std::min(to_i32(screen.x / (12.0f * s)), 74);
    // On a short screen the page gives up room step by step until the start line is on screen:
    // first its blank lines, then the blank row under the title and over the bottom edge, then
    // the side margins (the text then runs beside the frame). Past that it scrolls.
    struct Layout {
        HelpSpacing spacing;
        int32_t margin_rows;
        int32_t margin_cols;
    };
    static constexpr Layout layouts[] = {
        {HelpSpacing::Spaced, 2, 3}, {HelpSpacing::Compact, 2, 3}, {HelpSpacing::Compact, 1, 3}, {HelpSpacing::Compact, 1, 1}};
    const int32_t fit = to_i32(screen.y / (16.0f * s));
    std::vector<HelpLine> lines;
    Layout layout = layouts[0];
    bool fits = false;
    for (const Layout& l : layouts) {
        layout = l;
        // help_lines wraps at columns - 6: three cells of margin on each side.
        lines = help_lines(page, columns + 6 - 2 * l.margin_cols, l.spacing);
        fits = static_cast<int32_t>(lines.size()) + 2 * l.margin_rows <= fit;
        if (fits) break;
    }
    hud.panels.push_back({0, 0, screen.x, screen.y});
    gfx.draw_rect(Rect{0.0f, 0.0f, screen.x, screen.y}, backdrop);
    if (!fits) {
        draw_scrolled_help(gfx, hud, font, s, screen, columns, fit, page);
        return;
    }
    hud.help_scroll = hud.help_scroll_last = 0;
    hud.help_page_lines = static_cast<int32_t>(lines.size());
    const int32_t margin = layout.margin_rows;
    const int32_t rows = static_cast<int32_t>(lines.size()) + 2 * margin;
    const float x = std::max(12.0f * s * std::floor(((screen.x - 12.0f * s * static_cast<float>(columns)) / 2.0f) / (12.0f * s)), 0.0f);
    const float y = std::max(16.0f * s * std::floor(((screen.y - 16.0f * s * static_cast<float>(rows)) / 2.0f) / (16.0f * s)), 0.0f);
    draw_panel(gfx, font, columns, rows, FrameLine::Double, gold, panel_fill, x, y, 2.0f * s, "BryndleMarch", gold);
    for (size_t i = 0; i < lines.size(); ++i)
        draw_text(gfx, font, lines[i].text, x + 12.0f * s * static_cast<float>(layout.margin_cols),
                  std::floor(y + 16.0f * s * (static_cast<float>(i) + static_cast<float>(margin))), 2.0f * s,
                  lines[i].color);
}

HudRect pause_box_rect(const InterfaceCells& cells, std::string_view pause_key) {
    const float s = static_cast<float>(ui_scale(cells));
    const Vec2 screen = ui_screen_size(cells);
    const std::string title = tr("ui.pause");
    const std::string hint = tr_args("ui.pause_hint", {std::string(pause_key)});
    // 24 cells, or as many as the title (two cells a letter) or the hint takes with a cell and
    // more beside it, as far as the screen has them.
    const float needed = std::max({24.0f, 2.0f * chars(title) + 4.0f, chars(hint) + 4.0f});
    const int32_t columns = std::min(to_i32(needed), to_i32(screen.x / (12.0f * s)));
    const float w = 12.0f * s * static_cast<float>(columns);
    return {grid_centred(screen.x, w, s), 0.35f * screen.y, w, 5.0f * 16.0f * s};
}

void draw_pause_box(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, std::string_view pause_key) {
    const float s = static_cast<float>(ui_scale(cells));
    const Vec2 screen = ui_screen_size(cells);
    const std::string title = tr("ui.pause");
    const std::string hint = tr_args("ui.pause_hint", {std::string(pause_key)});
    const HudRect box = pause_box_rect(cells, pause_key);
    const float top = box.y;
    draw_frame(gfx, font, to_i32(box.w / (12.0f * s)), 5, FrameLine::Double, gold, box_fill, box.x, top, 2.0f * s);
    draw_text(gfx, font, title, grid_centred(screen.x, 24.0f * s * chars(title), s), top + 16.0f * s, 4.0f * s, gold);
    draw_text(gfx, font, hint, grid_centred(screen.x, 12.0f * s * chars(hint), s), top + 48.0f * s, 2.0f * s, dim_text);
}

}  // namespace bm
