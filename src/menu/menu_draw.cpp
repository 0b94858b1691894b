// menu_draw: the menu's drawing each frame: the backdrop, the current screen, the language
// drop-down and the toast, recording the hits the next frame's click is resolved against.
#include "menu/menu_draw.h"

#include <algorithm>
#include <cmath>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "gfx/short_text.h"
#include "gfx/text_widgets.h"
#include "menu/briefing_screen.h"
#include "menu/campaign_chooser_screen.h"
#include "menu/campaign_files_screen.h"
#include "menu/lobby_screen.h"
#include "menu/menu_widgets.h"
#include "menu/new_game_screen.h"
#include "menu/pause_screen.h"
#include "menu/settings_screen.h"
#include "menu/story_page_screen.h"
#include "menu/title_screen.h"

namespace bm {

namespace {

// `size_as`: the largest interface size the window draws as tall as the chosen one.
void draw_screen_of(MenuState& menu, const MenuUi& ui, const Settings& settings, const MenuContext& context,
                    uint8_t size_as) {
    // The screen is copied: a screen may not change it, but the drawing must not hold a
    // reference into the variant either way.
    const MenuScreen screen = *menu.screen;
    std::visit(
        [&](const auto& shown) {
            using S = std::decay_t<decltype(shown)>;
            if constexpr (std::is_same_v<S, TitleScreen>) draw_title_screen(menu, ui, context.account_user);
            else if constexpr (std::is_same_v<S, PauseScreen>) draw_pause_screen(menu, ui);
            else if constexpr (std::is_same_v<S, SettingsScreen>) draw_settings(menu, ui, settings, shown.tab, context.touch_now, size_as);
            else if constexpr (std::is_same_v<S, NewGameScreen>) draw_new_game_screen(menu, ui, settings, context.free_game_seed);
            else if constexpr (std::is_same_v<S, KeyCaptureScreen>) draw_key_capture(menu, ui, settings, shown.action, shown.from_title);
            else if constexpr (std::is_same_v<S, CampaignChooserScreen>) draw_campaign_chooser_screen(menu, ui);
            else if constexpr (std::is_same_v<S, CampaignFilesScreen>) draw_campaign_files_screen(menu, ui);
            else if constexpr (std::is_same_v<S, BriefingScreen>) draw_briefing_screen(menu, ui);
            else if constexpr (std::is_same_v<S, StoryPageScreen>) draw_story_page_screen(menu, ui);
            else if constexpr (std::is_same_v<S, LobbyScreen>) draw_lobby(menu, ui);
            else if constexpr (std::is_same_v<S, SavesScreen> || std::is_same_v<S, LoginScreen> ||
                               std::is_same_v<S, AccountScreen> || std::is_same_v<S, BestiaryScreen> ||
                               std::is_same_v<S, HallScreen>) {
                if (context.draw_upper_screen) context.draw_upper_screen(menu);
            }
        },
        screen);
}

void draw_dropdown(MenuState& menu, const MenuUi& ui) {
    const float s = ui.s;
    const float row_h = 32.0f * s;
    const MenuRect anchor = *menu.dropdown;
    const auto languages = language_list();
    const uint64_t n = languages.size();
    const auto rows_in = [&](float room) -> uint64_t {
        const float r = std::floor(room / row_h);
        return r > 0.0f ? static_cast<uint64_t>(r) : 0;
    };
    const uint64_t below = rows_in(ui.h - (anchor.y + anchor.h) - 16.0f * s);
    const uint64_t above = rows_in(anchor.y - 16.0f * s);
    const bool down = below >= std::min<uint64_t>(n, 6) || below >= above;
    menu.dropdown_shown = std::max<uint64_t>(std::min(down ? below : above, n), 1);
    menu.dropdown_scroll = std::min(menu.dropdown_scroll, n > menu.dropdown_shown ? n - menu.dropdown_shown : 0);
    const float wd = std::max(anchor.w, 240.0f * s);
    const float x = std::max(0.0f, std::min(anchor.x, ui.w - wd - 6.0f * s));
    const float shown_h = static_cast<float>(menu.dropdown_shown) * row_h;
    const float y = down ? anchor.y + anchor.h : anchor.y - shown_h;
    ui.gfx.draw_rect(Rect{x, y, wd, shown_h}, unit_color(0.06f, 0.04f, 0.05f, 0.98f));
    for (uint64_t k = 0; k < menu.dropdown_shown && menu.dropdown_scroll + k < n; ++k) {
        const auto& [code, name] = languages[menu.dropdown_scroll + k];
        const float ry = y + static_cast<float>(k) * row_h;
        const bool hovered = point_in(ui.mouse, x, ry, wd, row_h);
        const bool current = code == menu.language_code;
        if (hovered)
            ui.gfx.draw_rect(Rect{x, ry, wd, row_h}, menu_colour::lit_fill);
        else if (current)
            ui.gfx.draw_rect(Rect{x, ry, wd, row_h}, unit_color(0.2f, 0.13f, 0.08f));
        draw_list_row(ui, code, name, x, ry, wd, row_h, hovered || current ? menu_colour::gold : menu_colour::text);
        menu.dropdown_rows.push_back(DropdownRow{x, ry, wd, row_h, code});
    }
    if (menu.dropdown_scroll > 0)
        draw_glyph(ui.gfx, ui.font, 0x25B2, std::floor(x + wd - 18.0f * s), std::floor(y + 8.0f * s), 2.0f * s,
                   menu_colour::hint);
    if (menu.dropdown_scroll + menu.dropdown_shown < n)
        draw_glyph(ui.gfx, ui.font, 0x25BC, std::floor(x + wd - 18.0f * s), std::floor(y + shown_h - 24.0f * s),
                   2.0f * s, menu_colour::hint);
}

// Overlap beyond a shared edge.
bool overlaps(const Rect& a, const Rect& b) {
    const float e = 0.5f;
    return a.x + e < b.x + b.w && b.x + e < a.x + a.w && a.y + e < b.y + b.h && b.y + e < a.y + a.h;
}

// Where a toast box of bw x bh stands: centred on the grid a little above the bottom, unless a
// button lies under it there, since a covered button cannot be read for the toast's time. Then
// the free place nearest to that in the same column (next to one of the buttons, or at the
// window's edge), else the same at the left or the right edge. With no free place, the usual one.
Vec2 toast_place(const MenuUi& ui, float bottom, float bw, float bh, std::span<const Rect> buttons) {
    const float s = ui.s;
    const float cell = 12.0f * s;
    const float gap = 4.0f * s;  // kept between the box and a button
    const Vec2 usual{std::floor(((ui.w - bw) / 2.0f) / cell) * cell, bottom - bh};
    const auto free_at = [&](float x, float y) {
        if (x < 0.0f || y < 0.0f || x + bw > ui.w || y + bh > ui.h) return false;
        const Rect box{x - gap, y - gap, bw + 2.0f * gap, bh + 2.0f * gap};
        return std::none_of(buttons.begin(), buttons.end(), [&](const Rect& b) { return overlaps(box, b); });
    };
    if (free_at(usual.x, usual.y)) return usual;
    std::vector<float> ys = {usual.y, ui.h - bh - gap, gap};
    for (const Rect& b : buttons) {
        ys.push_back(std::ceil(b.y + b.h + gap));
        ys.push_back(std::floor(b.y - bh - gap));
    }
    // Nearest first; of two as near, the lower one, where the toast stands anyway.
    std::stable_sort(ys.begin(), ys.end(), [&](float a, float b) {
        const float da = std::abs(a - usual.y), db = std::abs(b - usual.y);
        return da != db ? da < db : a > b;
    });
    const float right = std::floor((ui.w - bw - cell) / cell) * cell;
    for (const float x : {usual.x, cell, right})
        for (const float y : ys)
            if (free_at(x, y)) return Vec2{x, y};
    return usual;
}

// The lines of a toast and the box that holds them, for a surface `w` wide at scale `s`.
struct ToastLayout {
    std::vector<std::string> lines;
    std::string close;
    size_t scroll = 0;
    size_t max_scroll = 0;
    size_t shown = 0;
    float bw = 0.0f;
    float bh = 0.0f;
    float bottom = 0.0f;
};

ToastLayout toast_layout(float w, float h, float s, const std::string& text, const ToastLook& look) {
    ToastLayout out;
    const float cols = std::max(std::trunc(w / (12.0f * s)) - 8.0f, 0.0f);
    const size_t width = static_cast<size_t>(std::clamp(cols, 10.0f, 70.0f));
    // No more lines than stand above the toast's usual place, one of them for the way to close a
    // notice that stays: the rest is scrolled to, never left out.
    out.lines = wrap_marked(text, width);
    out.bottom = look.bottom.value_or(h - 128.0f * s);
    const size_t rows = static_cast<size_t>(std::max(std::trunc(out.bottom / (16.0f * s)) - 1.0f, 1.0f));
    out.close = look.stays ? shorten_text(tr("notice.close"), width) : std::string();
    const size_t text_rows = std::max<size_t>(look.stays && rows > 1 ? rows - 1 : rows, 1);
    out.max_scroll = out.lines.size() > text_rows ? out.lines.size() - text_rows : 0;
    out.scroll = std::min(look.scroll, out.max_scroll);
    out.shown = std::min(out.lines.size() - std::min(out.lines.size(), out.scroll), text_rows);
    size_t longest = text_cells(out.close);
    for (size_t i = out.scroll; i < out.scroll + out.shown; ++i) longest = std::max(longest, text_cells(out.lines[i]));
    out.bw = static_cast<float>(longest) * 12.0f * s + 48.0f * s;
    const size_t drawn_rows = out.shown + (look.stays ? 1 : 0);
    out.bh = static_cast<float>(drawn_rows + 1) * 16.0f * s;
    return out;
}

ToastDrawn draw_toast(const MenuUi& ui, const std::string& text, std::span<const Rect> buttons,
                      const ToastLook& look) {
    const float s = ui.s;
    const ToastLayout layout = toast_layout(ui.w, ui.h, s, text, look);
    const std::vector<std::string>& lines = layout.lines;
    const std::string& close = layout.close;
    const float bottom = layout.bottom, bw = layout.bw, bh = layout.bh;
    const size_t scroll = layout.scroll, max_scroll = layout.max_scroll, shown = layout.shown;
    const Vec2 at = toast_place(ui, bottom, bw, bh, buttons);
    // Opaque: over the play it stands on the message feed, whose text must not show through.
    ui.gfx.draw_rect(Rect{at.x, at.y, bw, bh}, unit_color(0.05f, 0.03f, 0.04f, 1.0f));
    ui.gfx.draw_rect_lines(Rect{at.x, at.y, bw, bh}, 2.0f, menu_colour::value);
    const auto row_y = [&](size_t row) { return std::floor(at.y + (static_cast<float>(row) + 0.5f) * 16.0f * s); };
    for (size_t i = 0; i < shown; ++i)
        menu_text(ui, lines[scroll + i], at.x + 24.0f * s, row_y(i), 2.0f * s, menu_colour::value);
    if (look.stays) menu_text(ui, close, at.x + 24.0f * s, row_y(shown), 2.0f * s, menu_colour::hint);
    // Where more lies above or below, a mark at the right edge: the wheel over the toast scrolls.
    if (scroll > 0)
        draw_glyph(ui.gfx, ui.font, 0x25B2, std::floor(at.x + bw - 18.0f * s), row_y(0), 2.0f * s, menu_colour::hint);
    if (scroll < max_scroll)
        draw_glyph(ui.gfx, ui.font, 0x25BC, std::floor(at.x + bw - 18.0f * s), row_y(shown - 1), 2.0f * s,
                   menu_colour::hint);
    return ToastDrawn{Rect{at.x, at.y, bw, bh}, scroll, max_scroll};
}

// The buttons the menu drew in this frame: its hits, the open drop-down's rows and, on the
// screens drawn by the layers above, theirs.
std::vector<Rect> drawn_buttons(const MenuState& menu, const MenuContext& context) {
    std::vector<Rect> out;
    for (const MenuHit& hit : menu.hits) out.push_back(Rect{hit.x, hit.y, hit.w, hit.h});
    for (const DropdownRow& row : menu.dropdown_rows) out.push_back(Rect{row.x, row.y, row.w, row.h});
    const bool upper = std::holds_alternative<SavesScreen>(*menu.screen) ||
                       std::holds_alternative<LoginScreen>(*menu.screen) ||
                       std::holds_alternative<AccountScreen>(*menu.screen);
    if (upper && context.upper_hits)
        for (const OnlineHit& hit : *context.upper_hits) out.push_back(hit.rect);
    return out;
}

}  // namespace

void draw_menu(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, MenuState& menu,
               const Settings& settings, const std::optional<std::string>& toast, const MenuContext& context) {
    menu.hits.clear();
    menu.dropdown_rows.clear();
    menu.language_code = settings.language;
    menu.match_size = settings.match_size;
    if (!menu.screen) {
        menu.dropdown.reset();
        return;
    }
    const MenuUi ui = menu_ui(gfx, font, cells, context.now);
    const bool title = std::holds_alternative<TitleScreen>(*menu.screen);
    const Color backdrop = context.over_match ? Color{4, 3, 5, 255}
                                              : unit_color(0.0f, 0.0f, 0.0f, title ? 0.55f : 0.45f);
    gfx.draw_rect(Rect{0.0f, 0.0f, ui.w, ui.h}, backdrop);
    draw_screen_of(menu, ui, settings, context, size_drawn_as(cells, settings.ui_factor));
    if (menu.dropdown) draw_dropdown(menu, ui);
    if (!toast) return;
    const ToastDrawn drawn = draw_toast(ui, *toast, drawn_buttons(menu, context), context.toast_look);
    if (context.toast_drawn) *context.toast_drawn = drawn;
}

ToastDrawn draw_toast(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, const std::string& text,
                      double now, std::span<const Rect> buttons, const ToastLook& look) {
    return draw_toast(menu_ui(gfx, font, cells, now), text, buttons, look);
}

Vec2 toast_size(Vec2 room, float scale, const std::string& text, const ToastLook& look) {
    const ToastLayout layout = toast_layout(room.x, room.y, scale, text, look);
    return Vec2{layout.bw, layout.bh};
}

}  // namespace bm
