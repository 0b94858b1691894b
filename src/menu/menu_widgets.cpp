// menu_widgets: the menu colours, the button list, the text field and the language row.
#include "menu/menu_widgets.h"

#include <algorithm>
#include <cmath>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "gfx/short_text.h"
#include "gfx/text_widgets.h"
#include "ui/language_flags.h"

namespace bm {

namespace {

// The code points that take a cell: Default_Ignorable ones are left out.
std::vector<uint32_t> drawn_code_points(std::string_view text) {
    std::vector<uint32_t> out;
    // next_code_point moves `pos` past what it read, which is why the loop has no step of its own.
    for (size_t pos = 0; pos < text.size();) {
        const uint32_t cp = next_code_point(text, pos);
        if (!is_default_ignorable(cp)) out.push_back(cp);
    }
    return out;
}

// Turns code points back into UTF-8. Input that did not decode arrives as bad_code_point and is
// written as U+FFFD, so it still takes one visible cell.
std::string encode(const std::vector<uint32_t>& cps) {
    std::string out;
    for (uint32_t c : cps) append_code_point(out, c == bad_code_point ? 0xFFFDu : c);
    return out;
}

}  // namespace

// The span is set against `right` and grows leftwards, towards the label. At S = 1 a value of 11
// characters needs 132 + 84 = 216, just the minimum; one of 15 needs 264.
StepperSpan stepper_span(const MenuUi& ui, float label_x, float right, size_t value_chars) {
    const float s = ui.s;
    // The two 30 S arrows and a cell of air around the value.
    const float wanted = std::max(216.0f * s, 12.0f * s * static_cast<float>(value_chars) + 84.0f * s);
    // Seven cells are the label's six characters and the clear one before the span.
    const float widest = right - (label_x + 7.0f * 12.0f * s);
    // The outer max comes last, so in a very narrow row the 216 S minimum wins over the label's
    // six characters.
    const float w = std::max(std::min(wanted, widest), 216.0f * s);
    return StepperSpan{right - w, w};
}

void draw_row_label(const MenuUi& ui, std::string_view label, float label_x, float y, float span_x) {
    const float s = ui.s;
    menu_text(ui, shorten_before(label, label_x, span_x, 12.0f * s), label_x, std::floor(y + 8.0f * s), 2.0f * s,
              menu_colour::text);
}

// The arrow rectangles must agree with the 30 S by 32 S hits that a caller records at both ends of
// the span, as draw_new_game_screen does; change the sizes in both places.
void draw_stepper_row(const MenuUi& ui, std::string_view label, std::string_view value, float label_x, float y,
                      StepperSpan span) {
    const float s = ui.s;
    draw_row_label(ui, label, label_x, y, span.x);
    const float bw = 30.0f * s;
    const float bh = 32.0f * s;
    const float rx = span.x + span.w - bw;
    draw_button(ui.gfx, ui.font, Rect{span.x, y, bw, bh}, "<", point_in(ui.mouse, span.x, y, bw, bh),
                menu_colour::edge, s);
    draw_button(ui.gfx, ui.font, Rect{rx, y, bw, bh}, ">", point_in(ui.mouse, rx, y, bw, bh), menu_colour::edge, s);
    // Centred between the arrows with a clear cell beside each, as if it began a cell after the
    // left one.
    const float cell = 12.0f * s;
    // With S = 1 and a span of 216, the text starts 42 in and must end a cell before 186, which
    // leaves 132, or 11 characters: the same count that stepper_span fits into 216.
    const std::string shown = shorten_before(value, span.x + bw + cell, rx, cell);
    // Counted after the shortening, so that a cut value is centred by what is really drawn.
    const float n = static_cast<float>(text_cells(shown));
    menu_text(ui, shown, span.x + (span.w - n * 12.0f * s) / 2.0f, std::floor(y + 8.0f * s), 2.0f * s,
              menu_colour::value);
}

MenuUi menu_ui(Gfx& gfx, const BitmapFont& font, const InterfaceCells& cells, double now) {
    const Vec2 screen = ui_screen_size(cells);
    return MenuUi{gfx, font, static_cast<float>(ui_scale(cells)), std::round(screen.x), std::round(screen.y),
                  ui_mouse(cells), now};
}

bool point_in(Vec2 p, float x, float y, float w, float h) { return x <= p.x && p.x <= x + w && y <= p.y && p.y <= y + h; }

// Rounds down to whole cells: at S = 1, a width of 480 in a screen of 1280 gives 400 / 12 = 33.3,
// so x = 396. A width beyond the screen's gives a negative x; a caller that minds must clamp it.
float grid_centred_x(const MenuUi& ui, float width) {
    const float cell = 12.0f * ui.s;
    return cell * std::floor(((ui.w - width) / 2.0f) / cell);
}

void menu_text(const MenuUi& ui, std::string_view text, float x, float y, float scale, Color colour) {
    draw_text(ui.gfx, ui.font, text, x, y, scale, colour);
}

void menu_panel(const MenuUi& ui, int32_t cols, int32_t rows, float x, float y, std::string_view title) {
    draw_panel(ui.gfx, ui.font, cols, rows, FrameLine::Double, menu_colour::gold, menu_colour::panel, x, y, 2.0f * ui.s,
               title, menu_colour::gold);
}

// The hit takes the same rectangle as the drawing. Like the other widgets here it only appends to
// `menu.hits`, and none of them empties the list.
void menu_button(MenuState& menu, const MenuUi& ui, float x, float y, float w, float h, std::string_view label,
                 const MenuItem& item, Color outline) {
    draw_button(ui.gfx, ui.font, Rect{x, y, w, h}, label, point_in(ui.mouse, x, y, w, h), outline, ui.s);
    menu.hits.push_back(MenuHit{x, y, w, h, item});
}

// With a `pitch` above 32 S the gap between two buttons belongs to neither; below 32 S
// neighbouring hits would overlap.
void draw_button_list(MenuState& menu, const MenuUi& ui, std::span<const std::pair<MenuItem, std::string>> items,
                      float x, float y, float width, float pitch) {
    const Vec2 p = ui.mouse;
    const bool in_column = x <= p.x && p.x <= x + width;
    const float h = 32.0f * ui.s;
    for (size_t i = 0; i < items.size(); ++i) {
        const float yi = static_cast<float>(i) * pitch + y;
        const bool hovered = in_column && yi <= p.y && p.y <= yi + h;
        draw_button(ui.gfx, ui.font, Rect{x, yi, width, h}, items[i].second, hovered, menu_colour::edge, ui.s);
        menu.hits.push_back(MenuHit{x, yi, width, h, items[i].first});
    }
}

void text_input_field(MenuState& menu, const MenuUi& ui, std::string_view label, uint64_t field, bool masked,
                      float x, float y, float w) {
    const float s = ui.s;
    const float h = 32.0f * s;
    // The label's column is 192 S, or 16 cells; the box takes the rest of `w`.
    const float bx = x + 192.0f * s;
    menu_text(ui, shorten_before(label, x, bx, 12.0f * s), x, y + 8.0f * s, 2.0f * s, menu_colour::text);
    const float bw = w - 192.0f * s;
    const bool focused = menu.focus == field;
    ui.gfx.draw_rect(Rect{bx, y, bw, h}, unit_color(0.02f, 0.01f, 0.02f));
    ui.gfx.draw_rect_lines(Rect{bx, y, bw, h}, 2.0f, focused ? menu_colour::gold : menu_colour::edge);
    // An id above 3 shows the text of field 3, while the focus test and the recorded hit keep the
    // id as given.
    const std::string& held = menu.fields[std::min<uint64_t>(field, 3)];
    // A secret shows a star for each of its characters, the seen and the unseen.
    std::vector<uint32_t> cps = masked ? std::vector<uint32_t>(code_point_count(held), '*') : drawn_code_points(held);
    // The box has 12 S of padding on each side. At S = 1 and w = 600 it is 408 wide, so (408 - 24)
    // / 12 = 32 cells: 31 characters and the caret.
    const float cap = std::trunc((bw - 24.0f * s) / (12.0f * s));
    // Tested before the cast, because a negative float has no valid size_t value. A capacity of 1
    // leaves no characters, only the caret.
    const size_t capacity = cap >= 1.0f ? static_cast<size_t>(cap) : 1;
    // The tail stays in view with room for the caret.
    const size_t keep = capacity - 1;
    if (cps.size() > keep) cps.erase(cps.begin(), cps.end() - static_cast<std::ptrdiff_t>(keep));
    // Shown for the first half of each second. It is added after the cut, in the cell kept free
    // for it, so blinking never shifts the text.
    if (focused && static_cast<int64_t>(std::floor(2.0 * ui.now)) % 2 == 0) cps.push_back('_');
    menu_text(ui, encode(cps), bx + 12.0f * s, y + 8.0f * s, 2.0f * s, menu_colour::value);
    menu.hits.push_back(MenuHit{bx, y, bw, h, menu_item(MenuItemTag::TextField, 0, field)});
}

// The flag (18 S high) and the text (16 S high) are centred separately in `h`: in a row of 32 S
// they start 7 S and 8 S down.
void draw_list_row(const MenuUi& ui, std::string_view code, std::string_view text, float x, float y, float w,
                   float h, Color colour) {
    const float s = ui.s;
    draw_language_flag(ui.gfx, code, std::floor(x + 9.0f * s), std::floor(y + (h - 18.0f * s) / 2.0f), 2.0f * s);
    const float tx = x + 45.0f * s;
    // The row's arrow (or the list's scroll mark) stands in its last cell but a half.
    menu_text(ui, shorten_before(text, tx, x + w - 18.0f * s, 12.0f * s), tx, y + (h - 16.0f * s) / 2.0f, 2.0f * s,
              colour);
}

std::string version_line() { return tr("menu.version") + " v202611-00076"; }

}  // namespace bm
