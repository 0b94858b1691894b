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
constexpr Color panel_fill = unit_color(0.05f, 0.03f, 0.04f, 0.97f);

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

void draw_help(Gfx& gfx, HudState& hud, const BitmapFont& font, const InterfaceCells& cells,
               const std::vector<HelpEntry>& page) {
    const float s = static_cast<float>(ui_scale(cells));
    const Vec2 screen = ui_screen_size(cells);
    const int32_t columns = std::min(to_i32(screen.x / (12.0f * s)), 74);
    // On a short screen the page gives up room step by step until the start line is on screen:
    // first its blank lines, then the blank row under the title and over the bottom edge, then
    // the side margins (the text then runs beside the frame).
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
    for (const Layout& l : layouts) {
        layout = l;
        // help_lines wraps at columns - 6: three cells of margin on each side.
        lines = help_lines(page, columns + 6 - 2 * l.margin_cols, l.spacing);
        if (static_cast<int32_t>(lines.size()) + 2 * l.margin_rows <= fit) break;
    }
    const int32_t margin = layout.margin_rows;
    const int32_t rows = static_cast<int32_t>(lines.size()) + 2 * margin;
    const float x = std::max(12.0f * s * std::floor(((screen.x - 12.0f * s * static_cast<float>(columns)) / 2.0f) / (12.0f * s)), 0.0f);
    const float y = std::max(16.0f * s * std::floor(((screen.y - 16.0f * s * static_cast<float>(rows)) / 2.0f) / (16.0f * s)), 0.0f);
    draw_panel(gfx, font, columns, rows, FrameLine::Double, gold, panel_fill, x, y, 2.0f * s, "BryndleMarch", gold);
    for (size_t i = 0; i < lines.size(); ++i)
        draw_text(gfx, font, lines[i].text, x + 12.0f * s * static_cast<float>(layout.margin_cols),
                  std::floor(y + 16.0f * s * (static_cast<float>(i) + static_cast<float>(margin))), 2.0f * s,
                  lines[i].color);
    hud.panels.push_back({0, 0, screen.x, screen.y});
}

void draw_pause_box(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, std::string_view pause_key) {
    const float s = static_cast<float>(ui_scale(cells));
    const Vec2 screen = ui_screen_size(cells);
    const float top = 0.35f * screen.y;
    const std::string title = tr("ui.pause");
    const std::string hint = tr_args("ui.pause_hint", {std::string(pause_key)});
    // 24 cells, or as many as the title (two cells a letter) or the hint takes with a cell and
    // more beside it, as far as the screen has them.
    const float needed = std::max({24.0f, 2.0f * chars(title) + 4.0f, chars(hint) + 4.0f});
    const int32_t columns = std::min(to_i32(needed), to_i32(screen.x / (12.0f * s)));
    draw_frame(gfx, font, columns, 5, FrameLine::Double, gold, box_fill,
               grid_centred(screen.x, 12.0f * s * static_cast<float>(columns), s), top, 2.0f * s);
    draw_text(gfx, font, title, grid_centred(screen.x, 24.0f * s * chars(title), s), top + 16.0f * s, 4.0f * s, gold);
    draw_text(gfx, font, hint, grid_centred(screen.x, 12.0f * s * chars(hint), s), top + 48.0f * s, 2.0f * s, dim_text);
}

}  // namespace bm
