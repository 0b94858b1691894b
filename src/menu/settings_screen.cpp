// settings_screen: the six-tab settings screen, the language chooser row and the key-capture box.
#include "menu/settings_screen.h"

#include <algorithm>
#include <cmath>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "gfx/short_text.h"
#include "gfx/text_widgets.h"
#include "menu/settings_rows.h"
#include "ui/key_bindings.h"

namespace bm {

namespace {

// Draws the settings panel in immediate style: each call lays everything out again from the window
// size and the scale, and appends a hit rectangle for each control it draws. The settings are only
// read here; a click is described by the item stored in its hit. The keys tab also writes the
// scroll position and page size into the menu state. The key-capture box relies on that, since it
// first draws the keys tab and then sizes its frame from the page just written.
constexpr uint32_t world_events_row = 22;

// Counts text cells rather than bytes, so widths hold for translated text. A cell is 6 units wide
// per unit of text scale, hence 12 * s for text drawn at 2 * s.
float chars(std::string_view text) { return static_cast<float>(text_cells(text)); }

// cols and rows count cells of 12 * s by 16 * s, while x and y are already in window units.
struct Panel {
    int32_t cols = 0;
    int32_t rows = 0;
    float x = 0.0f;
    float y = 0.0f;
};

Panel settings_panel(const MenuUi& ui) {
    const float s = ui.s;
    Panel p;
    // Two cells are held back in each direction, so a small window keeps a margin. The origin is
    // then snapped down to the cell grid. At 1280 by 720 with s = 1 the panel is 66 by 34 cells;
    // the free width of 488 halves to 244 and snaps to x = 240, and the free height of 176 halves
    // to 88 and snaps to y = 80.
    p.cols = std::min(static_cast<int32_t>(std::trunc(ui.w / (12.0f * s))) - 2, 66);
    p.rows = std::min(static_cast<int32_t>(std::trunc(ui.h / (16.0f * s))) - 2, 34);
    p.x = std::max(0.0f, std::floor(((ui.w - static_cast<float>(p.cols) * 12.0f * s) / 2.0f) / (12.0f * s)) * 12.0f * s);
    p.y = std::max(0.0f, std::floor(((ui.h - static_cast<float>(p.rows) * 16.0f * s) / 2.0f) / (16.0f * s)) * 16.0f * s);
    return p;
}

void draw_tabs(MenuState& menu, const MenuUi& ui, const Panel& p, uint64_t tab) {
    const float s = ui.s;
    float x = p.x + 24.0f * s;
    const float y = p.y + 24.0f * s;
    const float h = 32.0f * s;
    // Labels at 2 s when the row of tabs fits inside the panel, else all at s (a long language
    // would otherwise run the last tab past the frame).
    float row_width = -12.0f * s;
    // At the large scale a tab takes 12 * s per cell, 24 * s of padding and a 12 * s gap. The sum
    // starts at minus one gap because no gap follows the last tab. It must fit the panel less 24 *
    // s at each side.
    for (uint64_t i = 0; i < settings_tab_count; ++i)
        row_width += chars(tr(settings_tab_key(i))) * 12.0f * s + 36.0f * s;
    const float g = row_width <= static_cast<float>(p.cols) * 12.0f * s - 48.0f * s ? 2.0f * s : s;
    for (uint64_t i = 0; i < settings_tab_count; ++i) {
        const std::string label = tr(settings_tab_key(i));
        // Width, padding and gap all follow g, so the small scale halves the whole row; the height
        // stays the same, which keeps the rows below in place.
        const float w = chars(label) * 6.0f * g + 12.0f * g;
        const bool current = i == tab;
        ui.gfx.draw_rect(Rect{x, y, w, h}, current ? menu_colour::lit_fill : unit_color(0.1f, 0.07f, 0.07f));
        const bool lit = current || point_in(ui.mouse, x, y, w, h);
        ui.gfx.draw_rect_lines(Rect{x, y, w, h}, 2.0f, lit ? menu_colour::gold : menu_colour::edge);
        menu_text(ui, label, x + 6.0f * g, std::floor(y + (h - 8.0f * g) / 2.0f), g,
                  current ? menu_colour::gold : menu_colour::text);
        menu.hits.push_back(MenuHit{x, y, w, h, menu_item(MenuItemTag::SettingsTab, 0, i)});
        x += w + 6.0f * g;
    }
}

void draw_rows(MenuState& menu, const MenuUi& ui, const Settings& settings, const Panel& p, uint64_t tab,
               float top, bool touch_now, uint8_t size_drawn_as) {
    const float s = ui.s;
    const std::span<const uint32_t> rows = settings_tab_rows(tab);
    std::vector<std::string> values;
    size_t widest = 0;
    for (const uint32_t r : rows) {
        // The language row gets an empty value: draw_language_list draws its name, so that name
        // must not widen the span. The entry is still added to keep values and rows at the same
        // indices.
        values.push_back(r == 0 ? std::string() : setting_value_text(r, settings, touch_now, size_drawn_as));
        widest = std::max(widest, text_cells(values.back()));
    }
    // One span for the whole tab, wide enough for its longest value, so the arrows line up.
    const float label_x = p.x + 36.0f * s;
    const StepperSpan span = stepper_span(ui, label_x, p.x + static_cast<float>(p.cols) * 12.0f * s - 36.0f * s, widest);
    for (size_t i = 0; i < rows.size(); ++i) {
        const uint32_t r = rows[i];
        const float y = top + static_cast<float>(i) * 40.0f * s;
        if (r == 0) {
            draw_row_label(ui, tr(setting_label_key(r)), label_x, y, span.x);
            draw_language_list(menu, ui, span.x, y, span.w);
            continue;
        }
        draw_stepper_row(ui, tr(setting_label_key(r)), values[i], label_x, y, span);
        const float bw = 30.0f * s;
        const float bh = 32.0f * s;
        // The item carries the position within the tab, not the row id: on the sound tab, position
        // 3 means row 25. It has to be looked up in settings_tab_rows for the same tab.
        menu.hits.push_back(MenuHit{span.x, y, bw, bh, menu_item(MenuItemTag::SettingStep, -1, i)});
        menu.hits.push_back(MenuHit{span.x + span.w - bw, y, bw, bh, menu_item(MenuItemTag::SettingStep, 1, i)});
        // The area between the arrows steps forward as well. The three rectangles meet without
        // overlapping, so a point inside the row belongs to one step direction.
        menu.hits.push_back(
            MenuHit{span.x + bw, y, span.w - 2.0f * bw, bh, menu_item(MenuItemTag::SettingStep, 1, i)});
    }
    // World events are read when a free game starts: the game tab says so under its rows, also
    // over a match in progress, which keeps what it started with.
    if (std::find(rows.begin(), rows.end(), world_events_row) == rows.end()) return;
    // Six cells less than the panel matches the 36 * s margin on both sides. The floor of 1
    // matters because a negative count would become a huge width in the cast.
    const size_t width = static_cast<size_t>(std::max(p.cols - 6, 1));
    float y = top + static_cast<float>(rows.size()) * 40.0f * s + 8.0f * s;
    for (const std::string& line : wrap_text(tr("set.events_note"), width)) {
        menu_text(ui, line, label_x, y, 2.0f * s, menu_colour::hint);
        y += 16.0f * s;
    }
}

void draw_keys(MenuState& menu, const MenuUi& ui, const Settings& settings, const Panel& p, float top) {
    const float s = ui.s;
    const std::vector<KeyAction> actions = bindable_actions();
    // Rounded up, so with an odd count the first column is the longer one: 41 actions give 21
    // lines, and index 21 opens the second column.
    const uint64_t per_col = (actions.size() + 1) / 2;
    // Counts the lines between top and the sixth row from the panel's bottom. With 34 rows that is
    // 448 - 80 = 368 units at s = 1, so 23 lines; the hint and the buttons use the space below. At
    // least one line is shown, however small the panel.
    const float fit_f = std::floor((static_cast<float>(p.rows - 6) * 16.0f * s + p.y - top) / (16.0f * s));
    const uint64_t fit = fit_f >= 1.0f ? static_cast<uint64_t>(fit_f) : 1;
    const uint64_t shown = std::min(fit, per_col);
    menu.scroll_page = shown;
    // Pulls the scroll back when a larger window shows more lines. The subtraction cannot wrap, as
    // shown is at most per_col. With 30 lines and 23 shown, the largest scroll is 7.
    menu.scroll = std::min(menu.scroll, per_col - shown);
    // In a 66-cell panel each column is 360 * s wide; two of them with the 24 * s gap leave 24 * s
    // free at both edges.
    const float cw = static_cast<float>(p.cols - 6) * 12.0f * s / 2.0f;
    const float line_h = 16.0f * s;
    for (uint64_t k = 0; k < actions.size(); ++k) {
        const uint64_t column = k / per_col;
        const uint64_t line = k % per_col;
        // Both columns scroll together because the test uses the line within the column, not the
        // action index.
        if (line < menu.scroll || line >= menu.scroll + shown) continue;
        const float x = p.x + 24.0f * s + static_cast<float>(column) * (cw + 24.0f * s);
        const float y = top + static_cast<float>(line - menu.scroll) * line_h;
        if (point_in(ui.mouse, x, y - 2.0f, cw, line_h - 2.0f))
            ui.gfx.draw_rect(Rect{x, y - 2.0f, cw, line_h - 2.0f}, unit_color(0.25f, 0.16f, 0.08f));
        const std::string key = "[" + key_shown(key_for_action(settings.keys, actions[k])) + "]";
        const float key_chars = chars(key);
        // The key is placed first, against the right edge, because the label is then shortened to
        // end before it.
        const float key_x = x + cw - key_chars * 12.0f * s - 6.0f * s;
        menu_text(ui, key, key_x, y, 2.0f * s, menu_colour::value);
        menu_text(ui, shorten_before(binding_label(actions[k]), x + 6.0f * s, key_x, 12.0f * s), x + 6.0f * s, y,
                  2.0f * s, menu_colour::text);
        // k indexes bindable_actions(), the same list in which draw_key_capture looks up its
        // action.
        menu.hits.push_back(MenuHit{x, y - 2.0f, cw, line_h - 2.0f, menu_item(MenuItemTag::BindKey, 0, k)});
    }
    // Shown only when the list is cut, and it counts lines rather than actions: "1-23/30" stands
    // for up to 46 actions.
    if (fit < per_col) {
        const std::string pos = std::to_string(menu.scroll + 1) + "-" + std::to_string(menu.scroll + shown) + "/" +
                                std::to_string(per_col);
        menu_text(ui, pos, p.x + static_cast<float>(p.cols) * 12.0f * s - chars(pos) * 6.0f * s - 24.0f * s,
                  top - 19.2f * s, s, menu_colour::hint);
    }
    menu_text(ui, tr("set.keys_hint"), p.x + 24.0f * s, top + static_cast<float>(shown) * line_h + 8.0f * s, s,
              menu_colour::hint);
    const std::string reset = tr("set.reset_keys");
    const float rw = chars(reset) * 12.0f * s + 48.0f * s;
    const MenuItem item = menu_item(MenuItemTag::ResetKeys);
    // The frame takes the danger colour while this button is the selected item; selected may be
    // empty, so that is tested first.
    const bool armed = menu.selected && menu_item_eq(*menu.selected, item);
    menu_button(menu, ui, p.x + static_cast<float>(p.cols) * 12.0f * s - rw - 24.0f * s,
                p.y + static_cast<float>(p.rows - 4) * 16.0f * s, rw, 32.0f * s, reset, item,
                armed ? menu_colour::danger : menu_colour::edge);
}

}  // namespace

void draw_settings(MenuState& menu, const MenuUi& ui, const Settings& settings, uint64_t tab, bool touch_now,
                   uint8_t size_drawn_as) {
    const float s = ui.s;
    const Panel p = settings_panel(ui);
    menu_panel(ui, p.cols, p.rows, p.x, p.y, tr("menu.settings"));
    draw_tabs(menu, ui, p, tab);
    const float top = p.y + 80.0f * s;
    // Tab 5 has no row ids and takes its own path. A tab number past it would reach draw_rows with
    // an empty span and draw no rows.
    if (tab == 5)
        draw_keys(menu, ui, settings, p, top);
    else
        draw_rows(menu, ui, settings, p, tab, top, touch_now, size_drawn_as);
    const std::string back = tr("menu.back");
    menu_button(menu, ui, p.x + 24.0f * s, p.y + static_cast<float>(p.rows - 4) * 16.0f * s,
                chars(back) * 12.0f * s + 72.0f * s, 32.0f * s, back, menu_item(MenuItemTag::Back));
}

void draw_language_list(MenuState& menu, const MenuUi& ui, float x, float y, float w) {
    const float s = ui.s;
    const float h = 32.0f * s;
    // The list counts as open here only if the stored rectangle equals this one exactly, so
    // whoever opens it must store the same four values as the hit below. This function draws just
    // the field and its arrow, not the open list.
    const bool open_here = menu.dropdown && *menu.dropdown == MenuRect{x, y, w, h};
    const bool lit = point_in(ui.mouse, x, y, w, h) || open_here;
    ui.gfx.draw_rect(Rect{x, y, w, h}, lit ? menu_colour::lit_fill : menu_colour::row_fill);
    ui.gfx.draw_rect_lines(Rect{x, y, w, h}, 2.0f, lit ? menu_colour::gold : menu_colour::edge);
    // The code itself is the fallback name when the language list does not contain it.
    std::string name = menu.language_code;
    for (const auto& [code, own] : language_list())
        if (code == menu.language_code) name = own;
    draw_list_row(ui, menu.language_code, name, x, y, w, h, lit ? menu_colour::gold : menu_colour::text);
    draw_glyph(ui.gfx, ui.font, open_here ? 0x25B2 : 0x25BC, x + w - 18.0f * s, y + 8.0f * s, 2.0f * s,
               lit ? menu_colour::gold : menu_colour::hint);
    menu.hits.push_back(MenuHit{x, y, w, h, menu_item(MenuItemTag::LanguageList)});
}

void draw_key_capture(MenuState& menu, const MenuUi& ui, const Settings& settings, uint64_t action, bool) {
    // Must come before the frame is sized, since it sets scroll_page. The touch and size arguments
    // do not matter, as the keys tab uses neither.
    draw_settings(menu, ui, settings, 5, false, 0);
    // Drops the hits just recorded, so the tabs, keys and buttons still visible around the prompt
    // do not react while a key is awaited.
    menu.hits.clear();
    const float s = ui.s;
    const std::vector<KeyAction> actions = bindable_actions();
    // An index past the list gives an empty label instead of an invalid read.
    const std::string label = action < actions.size() ? binding_label(actions[action]) : std::string();
    const std::string text = tr_args("set.press_key", {label});
    // The prompt takes the list's place whole, from the line above it that tells where the list
    // stands to the hint under it: no key of the list shows half beside the prompt, and the tabs
    // and buttons around stay whole.
    const Panel p = settings_panel(ui);
    const int32_t cols = std::max(p.cols - 2, 1);
    // Three lines more than the list cover the position text above it and the hint below. With 23
    // lines shown and s = 1, the frame runs from 56 to 472 below the panel's top, and the hint
    // ends at 464.
    const int32_t rows = static_cast<int32_t>(menu.scroll_page) + 3;
    const float x = p.x + 12.0f * s;
    const float y = p.y + 56.0f * s;
    draw_frame(ui.gfx, ui.font, cols, rows, FrameLine::Double, menu_colour::gold, menu_colour::panel, x, y, 2.0f * s);
    std::vector<std::pair<std::string, Color>> lines;
    for (std::string& l : wrap_text(text, static_cast<size_t>(std::max(cols - 4, 1)))) lines.emplace_back(std::move(l), menu_colour::text);
    lines.emplace_back(std::string(), menu_colour::hint);
    for (std::string& l : wrap_text(tr("set.esc_cancel"), static_cast<size_t>(std::max(cols - 4, 1))))
        lines.emplace_back(std::move(l), menu_colour::hint);
    const float line_h = 16.0f * s;
    // Centres the text block in whole lines, so it stays on the frame's grid: 3 lines in 26 rows
    // leave 11.5 above, floored to 11.
    float ty = y + std::floor((static_cast<float>(rows) * line_h - static_cast<float>(lines.size()) * line_h) / 2.0f / line_h) * line_h;
    for (const auto& [line, colour] : lines) {
        menu_text(ui, line, grid_centred_x(ui, static_cast<float>(text_cells(line)) * 12.0f * s), ty, 2.0f * s, colour);
        ty += line_h;
    }
}

}  // namespace bm
