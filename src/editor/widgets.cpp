// widgets: the editor's widget set, drawn and handled in one call per frame each.
#include "editor/widgets.h"

#include <algorithm>
#include <cmath>

#include "base/unicode_text.h"
#include "base/utf8.h"
#include "gfx/short_text.h"
#include "menu/toast_queue.h"

namespace bm {

namespace {

constexpr Color popup_border = ed_color::gold;
constexpr uint32_t check_glyph = 0x221A;
constexpr uint32_t down_glyph = 0x25BC;
constexpr uint32_t up_glyph = 0x25B2;
constexpr uint32_t ellipsis_glyph = 0x2026;

float scale_of(const EditorState& ed) { return ed.frame.scale; }

// The y of one line of text centred in a box of height h from y.
float centred_text_y(float y, float h, float s) { return std::floor(y + (h - 16.0f * s) / 2.0f); }

std::u32string decode(std::string_view text) {
    std::u32string out;
    size_t pos = 0;
    while (pos < text.size()) out.push_back(next_code_point(text, pos));
    return out;
}

std::string encode(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        // A bad sequence read from a file is written back as the replacement character.
        append_code_point(out, c == bad_code_point ? 0xFFFDu : static_cast<uint32_t>(c));
    }
    return out;
}

size_t floor_count(float v) { return v > 0.0f ? static_cast<size_t>(std::floor(v)) : 0; }

bool invisible(char32_t c) { return is_default_ignorable(static_cast<uint32_t>(c)); }

// Where the caret may stop: at either end, and before each character that takes a cell but the
// first. The invisible characters (a variation selector, a joiner) thus go with the character
// before them, and those that open the text with the one after: the caret never stands between
// two places drawn at the same x, and Backspace never takes only what cannot be seen.
bool caret_stop(const std::u32string& chars, size_t pos) {
    if (pos == 0 || pos >= chars.size()) return true;
    if (invisible(chars[pos])) return false;
    for (size_t i = 0; i < pos; ++i)
        if (!invisible(chars[i])) return true;
    return false;
}

size_t stop_before(const std::u32string& chars, size_t caret) {
    if (caret == 0) return 0;
    size_t pos = caret - 1;
    while (!caret_stop(chars, pos)) --pos;
    return pos;
}

size_t stop_after(const std::u32string& chars, size_t caret) {
    if (caret >= chars.size()) return chars.size();
    size_t pos = caret + 1;
    while (!caret_stop(chars, pos)) ++pos;
    return pos;
}

// The cells taken by the first `count` characters.
size_t cells_before(const std::u32string& chars, size_t count) {
    size_t cells = 0;
    for (size_t i = 0; i < count && i < chars.size(); ++i)
        if (!invisible(chars[i])) ++cells;
    return cells;
}

}  // namespace

size_t chars_in(float room, float per_char) { return per_char > 0.0f ? floor_count(room / per_char) : 0; }

float text_width_2s(std::string_view text, float s) { return 12.0f * s * static_cast<float>(text_cells(text)); }

std::vector<uint64_t> editor_widget_salts() {
    using namespace widget_salt;
    return {campaign_name, campaign_author, campaign_language, template_box,     mission_title,    mission_briefing,
            goal_kind,     next_mission,    branch_goal,       branch_next,      trigger_name,     trigger_kind,
            panel_zone,    panel_side,      panel_unit_kind,   panel_compare,    panel_value_kind, panel_variable,
            panel_unit_name, panel_tower_side, panel_room,     panel_spell};
}

bool key_pressed(const EditorState& ed, KeyCode key) {
    return std::find(ed.frame.keys_pressed.begin(), ed.frame.keys_pressed.end(), key) != ed.frame.keys_pressed.end();
}

bool point_in_rect(float px, float py, Rect rect) {
    return px >= rect.x && px <= rect.x + rect.w && py >= rect.y && py <= rect.y + rect.h;
}

bool pointer_in(const EditorState& ed, Rect rect) {
    return ed.mouse_y >= ed.input_top && point_in_rect(ed.mouse_x, ed.mouse_y, rect);
}

void ed_draw_text(Gfx& gfx, const BitmapFont& font, std::string_view text, float x, float y, float scale,
                  Color color) {
    draw_text(gfx, font, text, x, y, scale, color);
}

void keep_notice_clear(EditorState& ed, Rect rect) { ed.notice_clear.push_back(rect); }

float notice_band_top(const EditorState& ed, float least) {
    const float s = ed.frame.scale, H = ed.frame.height;
    const ToastQueue* queue = ed.toasts;
    // Every notice takes the band, the one that goes on its time too: on a page full to its bottom
    // edge there is no other place clear of the controls. Measured from its text, so that the band
    // stands from the notice's first frame on.
    if (!queue || !queue->text) return H;
    // As the frame places a notice: 30.4 s above the bottom edge, with a gap of 4 s above it.
    ToastLook look = toast_look(*queue);
    look.bottom = H - 30.4f * s;
    const Vec2 box = toast_size(Vec2{std::round(ed.frame.width), std::round(H)}, s, *queue->text, look);
    const float top = H - 30.4f * s - box.y - 8.0f * s;
    return std::clamp(top, least, H);
}

KeptPointer pointer_within(EditorState& ed, Rect area) {
    const KeptPointer kept{ed.mouse_x, ed.mouse_y};
    if (!point_in_rect(ed.mouse_x, ed.mouse_y, area)) ed.mouse_x = ed.mouse_y = -1.0e9f;
    return kept;
}

void pointer_back(EditorState& ed, const KeptPointer& kept) {
    ed.mouse_x = kept.mouse_x;
    ed.mouse_y = kept.mouse_y;
}

bool ed_take_click(EditorState& ed, Rect rect) {
    if (!ed.clicked || !pointer_in(ed, rect)) return false;
    ed.clicked = false;
    return true;
}

RoomAboveNotice enter_room_above_notice(EditorState& ed, float least) {
    const RoomAboveNotice room{notice_band_top(ed, least), ed.frame.height, ed.mouse_y};
    if (room.band_top >= room.height) return room;
    if (ed.mouse_y >= room.band_top) ed.mouse_y = -1.0e9f;
    ed.frame.height = room.band_top;
    return room;
}

void leave_room_above_notice(Gfx& gfx, EditorState& ed, const RoomAboveNotice& room) {
    ed.frame.height = room.height;
    ed.mouse_y = room.mouse_y;
    if (room.band_top >= room.height) return;
    const float W = ed.frame.width;
    gfx.draw_rect(Rect{0.0f, room.band_top, W, room.height - room.band_top}, ed_color::header_fill);
    gfx.draw_line(Vec2{0.0f, room.band_top}, Vec2{W, room.band_top}, 1.0f, ed_color::dim);
    // What the band hides is not for the notice to stand clear of, and the page's help stands
    // above it: the notice takes the band.
    std::erase_if(ed.notice_clear, [&](const Rect& r) { return r.y + r.h > room.band_top; });
    ed.hint_top = room.height;
}

void ed_draw_help(Gfx& gfx, EditorState& ed, const BitmapFont& font, std::string_view text, float x, float y,
                  float scale) {
    if (text.empty()) return;
    ed_draw_text(gfx, font, text, x, y, scale, ed_color::help);
    keep_notice_clear(ed, Rect{x, y, 6.0f * scale * static_cast<float>(text_cells(text)), 8.0f * scale});
}


bool ed_edit_text(EditorState& ed, std::string& text, size_t limit, TextLines lines) {
    std::u32string chars = decode(text);
    const bool multi = lines == TextLines::Multi;
    ed.caret = multi ? chars.size() : std::min(ed.caret, chars.size());
    bool changed = false;
    if (ed.ctrl && key_pressed(ed, 'A') && ed.focus) {
        ed.all_selected = ed.focus;
        ed.caret = chars.size();
    }
    const bool backspace = key_pressed(ed, key_backspace);
    const bool del = key_pressed(ed, key_delete);
    bool deleted = false;
    // The whole text selected: what is typed next, or a Backspace or Delete, replaces it.
    if (text_all_selected(ed) && (!ed.typed.empty() || backspace || del)) {
        changed = !chars.empty();
        deleted = backspace || del;
        chars.clear();
        ed.caret = 0;
    }
    if (!ed.typed.empty() || backspace || del) ed.all_selected.reset();
    for (char32_t c : ed.typed) {
        if (chars.size() >= limit) break;
        chars.insert(chars.begin() + static_cast<std::ptrdiff_t>(ed.caret), c);
        ++ed.caret;
        changed = true;
    }
    if (backspace && !deleted && ed.caret > 0) {
        const size_t from = stop_before(chars, ed.caret);
        chars.erase(from, ed.caret - from);
        ed.caret = from;
        changed = true;
    }
    if (del && !deleted && ed.caret < chars.size()) {
        chars.erase(ed.caret, stop_after(chars, ed.caret) - ed.caret);
        changed = true;
    }
    const bool enter = key_pressed(ed, key_enter) || key_pressed(ed, key_kp_enter);
    if (!multi) {
        // A move of the caret ends the selection where it leaves the caret.
        const bool left = key_pressed(ed, key_left), right = key_pressed(ed, key_right);
        const bool home = key_pressed(ed, key_home), end = key_pressed(ed, key_end);
        if (text_all_selected(ed) && (left || right || home || end)) {
            ed.all_selected.reset();
            ed.caret = left || home ? 0 : chars.size();
        } else {
            if (left) ed.caret = stop_before(chars, ed.caret);
            if (right) ed.caret = stop_after(chars, ed.caret);
            if (home) ed.caret = 0;
            if (end) ed.caret = chars.size();
        }
        if (enter) ed.focus.reset();
    } else if (enter && chars.size() < limit) {
        chars.push_back(U'\n');
        ed.caret = chars.size();
        changed = true;
        ed.all_selected.reset();
    }
    if (key_pressed(ed, key_escape)) ed.focus.reset();
    if (!ed.focus) ed.all_selected.reset();
    if (changed) text = encode(chars);
    return changed;
}

bool text_all_selected(const EditorState& ed) { return ed.focus && ed.all_selected == ed.focus; }

bool ed_text_field(Gfx& gfx, EditorState& ed, const BitmapFont& font, uint64_t id, Rect rect, std::string& text,
                   size_t limit) {
    const float s = scale_of(ed);
    const bool inside = pointer_in(ed, rect);
    keep_notice_clear(ed, rect);
    gfx.draw_rect(rect, ed_color::field_fill);
    const bool focused_before = ed.focus == id;
    gfx.draw_rect_lines(rect, 2.0f, focused_before ? ed_color::gold : inside ? ed_color::tan : ed_color::dim);
    if (ed.clicked && inside) {
        ed.clicked = false;
        ed.focus = id;
        ed.caret = code_point_count(text);
        ed.all_selected.reset();
    }
    const bool focused = ed.focus == id;
    bool changed = false;
    if (focused) changed = ed_edit_text(ed, text, limit, TextLines::Single);

    // Counted in cells: invisible characters take none, and the caret stands after the cells
    // before it.
    const std::u32string chars = decode(text);
    const size_t caret_cell = cells_before(chars, ed.caret);
    const size_t total = cells_before(chars, chars.size());
    const size_t n = std::max<size_t>(1, floor_count((rect.w - 12.0f * s) / (12.0f * s)));
    // The caret keeps to the last column, or to the one before it where text follows it, so
    // that the cell after the caret is never the mark of hidden text.
    size_t first = 0;
    if (focused) {
        const size_t last = caret_cell < total && n >= 2 ? n - 2 : n - 1;
        if (caret_cell > last) first = caret_cell - last;
    }
    // Text hidden before or after the columns is marked with "…" in the column at that side.
    const bool marks = n >= 3;
    const bool hidden_before = marks && first > 0;
    const bool hidden_after = marks && total > first + n;
    const float ty = centred_text_y(rect.y, rect.h, s);
    const bool selected = focused && text_all_selected(ed) && total > 0;
    auto column_x = [&](size_t column) { return rect.x + 6.0f * s + 12.0f * s * static_cast<float>(column); };
    if (selected) {
        const size_t shown = std::min(total - first, n);
        gfx.draw_rect(Rect{column_x(0), ty, 12.0f * s * static_cast<float>(shown), 16.0f * s}, ed_color::hover_fill);
    }
    size_t cell = 0;
    for (size_t i = 0; i < chars.size() && cell < first + n; ++i) {
        const uint32_t c = static_cast<uint32_t>(chars[i]);
        if (invisible(chars[i])) continue;
        const size_t column = cell - std::min(cell, first);
        const bool mark = (hidden_before && column == 0) || (hidden_after && column == n - 1);
        if (cell >= first && c != ' ' && !mark)
            draw_glyph(gfx, font, c, column_x(column), ty, 2.0f * s, selected ? ed_color::gold : ed_color::text);
        ++cell;
    }
    // In a colour of their own, apart from the text and from the labels beside the field.
    if (hidden_before) draw_glyph(gfx, font, ellipsis_glyph, column_x(0), ty, 2.0f * s, ed_color::tan);
    if (hidden_after) draw_glyph(gfx, font, ellipsis_glyph, column_x(n - 1), ty, 2.0f * s, ed_color::tan);
    if (focused && static_cast<int64_t>(std::floor(2.0 * ed.frame.now)) % 2 == 0) {
        const float cx = column_x(caret_cell - first);
        gfx.draw_rect(Rect{cx, ty, std::max(2.0f * s, 2.0f), 16.0f * s}, ed_color::gold);
    }
    return changed;
}

bool ed_list_row(Gfx& gfx, EditorState& ed, const BitmapFont& font, Rect rect, std::string_view label, bool selected,
                 Color& text_color) {
    const float s = scale_of(ed);
    const bool inside = pointer_in(ed, rect);
    keep_notice_clear(ed, rect);
    if (inside && !ed.popup)
        gfx.draw_rect(rect, ed_color::hover_fill);
    else if (selected)
        gfx.draw_rect(rect, ed_color::selected_fill);
    if (selected) text_color = ed_color::gold;
    const size_t n = std::max<size_t>(1, floor_count(rect.w / (12.0f * s)) > 0 ? floor_count(rect.w / (12.0f * s)) - 1 : 0);
    ed_draw_text(gfx, font, shorten_text(label, n), rect.x + 6.0f * s, centred_text_y(rect.y, rect.h, s), 2.0f * s,
                 text_color);
    if (ed.clicked && inside) {
        ed.clicked = false;
        return true;
    }
    return false;
}

bool ed_check_box(Gfx& gfx, EditorState& ed, const BitmapFont& font, std::string_view label, bool& value, float x,
                  float y) {
    const float s = scale_of(ed);
    const Rect extent{x, y, 12.0f * s * static_cast<float>(text_cells(label)) + 36.0f * s, 24.0f * s};
    const bool inside = pointer_in(ed, extent);
    keep_notice_clear(ed, extent);
    const bool hovered = inside && !ed.popup;
    const Rect square{x, y + 1.6f * s, 19.2f * s, 20.8f * s};
    gfx.draw_rect(square, ed_color::field_fill);
    gfx.draw_rect_lines(square, 2.0f, hovered ? ed_color::gold : ed_color::tan);
    if (value)
        draw_glyph(gfx, font, check_glyph, std::floor(x + 3.6f * s), std::floor(y + 4.0f * s), 2.0f * s, ed_color::value);
    ed_draw_text(gfx, font, label, x + 26.4f * s, y + 4.0f * s, 2.0f * s, hovered ? ed_color::gold : ed_color::text);
    // An open list does not shield the box: the frame start has already closed it on a click.
    if (ed.clicked && inside) {
        ed.clicked = false;
        value = !value;
        return true;
    }
    return false;
}

int32_t ed_stepper(Gfx& gfx, EditorState& ed, const BitmapFont& font, Rect rect, std::string_view value_text) {
    const float s = scale_of(ed);
    keep_notice_clear(ed, rect);
    gfx.draw_rect(rect, ed_color::field_fill);
    int32_t step = 0;
    if (ed_button(gfx, ed, font, Rect{rect.x, rect.y, 24.0f * s, rect.h}, "<", ed_color::tan)) step = -1;
    if (ed_button(gfx, ed, font, Rect{rect.x + rect.w - 24.0f * s, rect.y, 24.0f * s, rect.h}, ">", ed_color::tan))
        step = 1;
    const size_t room = rect.w < 60.0f * s ? 0 : floor_count((rect.w - 48.0f * s) / (12.0f * s));
    const std::string shown = shorten_text(value_text, room);
    const float width = 12.0f * s * static_cast<float>(text_cells(shown));
    ed_draw_text(gfx, font, shown, std::floor(rect.x + (rect.w - width) / 2.0f), centred_text_y(rect.y, rect.h, s),
                 2.0f * s, ed_color::value);
    if (pointer_in(ed, rect) && ed.wheel != 0.0f && !ed.popup) {
        step = ed.wheel > 0.0f ? 1 : -1;
        ed.wheel = 0.0f;
    }
    if (ed.shift) step *= 10;
    return step;
}

bool ed_button(Gfx& gfx, EditorState& ed, const BitmapFont& font, Rect rect, std::string_view label, Color border) {
    const float s = scale_of(ed);
    const bool inside = pointer_in(ed, rect);
    keep_notice_clear(ed, rect);
    const bool hovered = inside && !ed.popup;
    if (hovered) border = ed_color::gold;
    gfx.draw_rect(rect, hovered ? ed_color::hover_fill : ed_color::button_fill);
    gfx.draw_rect_lines(rect, 2.0f, border);
    // The label at 2 s when it fits with a character to spare, else at s (a narrow window's
    // toolbars size their buttons for that), shortened with "…" if need be.
    const size_t cells = floor_count(rect.w / (12.0f * s));
    const size_t chars = text_cells(label);
    const bool small = chars + 1 > cells;
    const float g = small ? s : 2.0f * s;
    const size_t room = small ? floor_count((rect.w - 12.0f * s) / (6.0f * s)) : chars;
    const std::string shown = shorten_text(label, std::max<size_t>(1, room));
    const float width = 6.0f * g * static_cast<float>(text_cells(shown));
    ed_draw_text(gfx, font, shown, std::floor(rect.x + (rect.w - width) / 2.0f), std::floor(rect.y + (rect.h - 8.0f * g) / 2.0f),
                 g, hovered ? ed_color::gold : ed_color::text);
    return ed_take_click(ed, rect);
}

void open_choice_popup(EditorState& ed, uint64_t id, Rect rect, std::string_view label,
                       const std::vector<std::string>& entries) {
    const float s = scale_of(ed);
    const float row_h = 24.0f * s;
    const size_t n = entries.size();
    size_t widest = 0;
    for (const std::string& e : entries) widest = std::max(widest, text_cells(e));
    const float pw = std::max(rect.w, static_cast<float>(widest) * 12.0f * s + 24.0f * s);
    const size_t below = floor_count((ed.frame.height - (rect.y + rect.h) - 16.0f * s) / row_h);
    const size_t above = floor_count((rect.y - 16.0f * s) / row_h);
    const bool down = below >= std::min<size_t>(n, 8) || below >= above;
    const size_t rows = std::min<size_t>(std::max<size_t>(std::min(down ? below : above, n), 1), 16);
    const float ph = static_cast<float>(rows) * row_h;
    ChoicePopup popup;
    popup.entries = entries;
    popup.owner = id;
    popup.x = std::max(0.0f, std::min(rect.x, ed.frame.width - pw));
    popup.y = down ? rect.y + rect.h : rect.y - ph;
    popup.w = pw;
    popup.h = ph;
    popup.rows = rows;
    size_t selected = 0;
    for (size_t i = 0; i < n; ++i) {
        if (entries[i] == label) {
            selected = i;
            break;
        }
    }
    const size_t centred = selected > rows / 2 ? selected - rows / 2 : 0;
    popup.first = std::min(n > rows ? n - rows : 0, centred);
    ed.popup = std::move(popup);
}

std::optional<size_t> ed_choice_box(Gfx& gfx, EditorState& ed, const BitmapFont& font, uint64_t id, Rect rect,
                                    std::string_view label, const std::vector<std::string>& entries) {
    const float s = scale_of(ed);
    const bool inside = pointer_in(ed, rect);
    keep_notice_clear(ed, rect);
    const bool lit = (ed.popup && ed.popup->owner == id) || (!ed.popup && inside);
    gfx.draw_rect(rect, lit ? ed_color::hover_fill : ed_color::field_fill);
    gfx.draw_rect_lines(rect, 2.0f, lit ? ed_color::gold : ed_color::tan);
    const size_t cells = floor_count(rect.w / (12.0f * s));
    const float ty = centred_text_y(rect.y, rect.h, s);
    // A choice longer than the box ends in "…", so that it never reads as a whole word.
    ed_draw_text(gfx, font, shorten_text(label, std::max<size_t>(1, cells > 3 ? cells - 3 : 0)), rect.x + 6.0f * s, ty,
                 2.0f * s, lit ? ed_color::gold : ed_color::text);
    draw_glyph(gfx, font, down_glyph, std::floor(rect.x + rect.w - 18.0f * s), ty, 2.0f * s, ed_color::arrow);
    if (ed.clicked && inside) {
        ed.clicked = false;
        if (!entries.empty()) open_choice_popup(ed, id, rect, label, entries);
    }
    if (ed.pick && ed.pick->box == id) return ed.pick->index;
    return std::nullopt;
}

bool run_popup_input(EditorState& ed) {
    if (!ed.popup) {
        if (!ed.clicked) return false;
        ed.focus.reset();
        return true;
    }
    // Escape closes the open list first, never the page under it.
    if (key_pressed(ed, key_escape)) {
        ed.popup.reset();
        std::erase(ed.frame.keys_pressed, key_escape);
        ed.clicked = false;
        return false;
    }
    ChoicePopup& popup = *ed.popup;
    const Rect area{popup.x, popup.y, popup.w, popup.h};
    const bool inside = pointer_in(ed, area);
    const size_t n = popup.entries.size();
    if (ed.wheel != 0.0f && inside) {
        const size_t last = n > popup.rows ? n - popup.rows : 0;
        if (ed.wheel > 0.0f)
            popup.first = popup.first > 0 ? popup.first - 1 : 0;
        else
            popup.first = std::min(popup.first + 1, last);
        ed.wheel = 0.0f;
    }
    if (ed.clicked) {
        if (inside) {
            const size_t row = floor_count((ed.mouse_y - popup.y) / (24.0f * ed.frame.scale));
            // The bottom edge belongs to the last row, not to a hidden one below it.
            const size_t shown = std::min(row, popup.rows - 1);
            if (popup.first + shown < n) ed.pick = WidgetPick{popup.owner, popup.first + shown};
        }
        ed.popup.reset();
        ed.clicked = false;
    }
    return false;
}

void draw_choice_popup(Gfx& gfx, const EditorState& ed, const BitmapFont& font) {
    if (!ed.popup) return;
    const ChoicePopup& popup = *ed.popup;
    const float s = scale_of(ed);
    const float row_h = 24.0f * s;
    const Rect area{popup.x, popup.y, popup.w, popup.h};
    gfx.draw_rect(area, ed_color::popup_fill);
    const size_t n = popup.entries.size();
    for (size_t i = popup.first; i < popup.first + popup.rows && i < n; ++i) {
        const float top = popup.y + static_cast<float>(i - popup.first) * row_h;
        const bool hovered = ed.mouse_x >= popup.x && ed.mouse_x <= popup.x + popup.w && ed.mouse_y >= top &&
                             ed.mouse_y < top + row_h;
        if (hovered) gfx.draw_rect(Rect{popup.x, top, popup.w, row_h}, ed_color::hover_fill);
        ed_draw_text(gfx, font, popup.entries[i], popup.x + 6.0f * s, std::floor(top + 4.0f * s), 2.0f * s,
                     hovered ? ed_color::gold : ed_color::text);
    }
    const float mark_x = std::floor(popup.x + popup.w - 15.6f * s);
    if (popup.first > 0) draw_glyph(gfx, font, up_glyph, mark_x, std::floor(popup.y), 2.0f * s, ed_color::arrow);
    if (popup.first + popup.rows < n)
        draw_glyph(gfx, font, down_glyph, mark_x, std::floor(popup.y + popup.h - 16.0f * s), 2.0f * s, ed_color::arrow);
    gfx.draw_rect_lines(area, 2.0f, popup_border);
}

}  // namespace bm
