// editor_frame: the order of one editor frame and the overlays drawn over the pages.
#include "editor/editor_frame.h"

#include <algorithm>
#include <cmath>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "campaign/builtin_missions.h"
#include "editor/block_editor_page.h"
#include "editor/campaign_page.h"
#include "editor/map_mode.h"
#include "editor/mission_page.h"
#include "editor/campaign_bounds.h"
#include "editor/open_dialog.h"
#include "editor/widgets.h"
#include "gfx/short_text.h"
#include "gfx/text_widgets.h"

namespace bm {

namespace {

constexpr Color background = {4, 3, 5, 255};
constexpr Color toast_fill = unit_color(0.05f, 0.03f, 0.04f, 0.95f);
constexpr Color toast_ink = unit_color(1.0f, 0.84f, 0.25f);
constexpr Color tooltip_fill = unit_color(0.04f, 0.03f, 0.03f, 0.97f);
constexpr double toast_seconds = 4.0;
// A toast's widest line in cells: a line a reader follows across.
constexpr size_t toast_columns = 64;
// The least room left between a toast and the window's sides and top, and below it, where a
// page's single line of help stands, times the interface scale.
constexpr float toast_margin = 24.0f;
constexpr float toast_floor = 30.4f;
constexpr size_t tooltip_columns = 46;

bool is_control_character(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool held(const FrameInput& input, KeyCode key) { return is_key_down(input, key); }

// The interface picture, filled with the background: the pages draw on it directly. A picture
// that is the window itself (direct mode, or a picture of the window's own size) is the window
// the frame began by filling: it is not filled again.
void begin_page_picture(Gfx& gfx, EditorView& view) {
    begin_pixel_target(gfx, *view.cells, true);
    const InterfaceCells& cells = *view.cells;
    if (cells.virtual_rows == 0 || !cells.pixel_target) return;
    gfx.clear(background);
}

// The page's part of the frame; the interface picture is begun for every page but the map mode,
// which draws its 3D view first.
EditorAction run_page(Gfx& gfx, EditorState& ed, const BitmapFont& font, EditorView& view, float dt, double now) {
    if (std::holds_alternative<editor_page::Campaign>(ed.page)) {
        begin_page_picture(gfx, view);
        return campaign_page(gfx, ed, font);
    }
    if (const auto* page = std::get_if<editor_page::Mission>(&ed.page)) {
        begin_page_picture(gfx, view);
        return draw_mission_page(gfx, ed, font, page->mission);
    }
    if (const auto* page = std::get_if<editor_page::Blocks>(&ed.page)) {
        const editor_page::Blocks blocks = *page;
        if (blocks.mission >= ed.doc.missions.size()) {
            ed.page = editor_page::Campaign{};
            return editor_action::None{};
        }
        begin_page_picture(gfx, view);
        if (draw_block_editor(gfx, ed.block_editor, ed, font, ed.doc.missions[blocks.mission], blocks.target)) {
            ed.page = editor_page::Mission{blocks.mission};
            ed.mission_tab = MissionTab::Scripts;
        }
        return editor_action::None{};
    }
    const size_t mission = std::get<editor_page::Map>(ed.page).mission;
    if (!ed.map_painter || mission >= ed.doc.missions.size()) {
        ed.page = editor_page::Mission{mission};
        begin_page_picture(gfx, view);
        return editor_action::None{};
    }
    run_map_mode(gfx, ed, font, view, dt, now);
    return editor_action::None{};
}

// The toast lies over the page: a click on one that stays closes it, and the wheel over one
// longer than its box scrolls it; neither then reaches the page. Judged by where the last frame
// drew it.
void take_toast_input(EditorState& ed) {
    if (!ed.toast_text || !(ed.toast_box.w > 0.0f)) return;
    const Rect& box = ed.toast_box;
    const bool over = ed.mouse_x >= box.x && ed.mouse_x < box.x + box.w && ed.mouse_y >= box.y &&
                      ed.mouse_y < box.y + box.h;
    if (!over) return;
    if (ed.clicked && ed.toast_stays) {
        close_editor_toast(ed, ed.frame.now);
        ed.clicked = false;
    }
    if (ed.wheel != 0.0f && ed.toast_max_scroll > 0) {
        ed.toast_scroll = ed.wheel > 0.0f ? (ed.toast_scroll > 0 ? ed.toast_scroll - 1 : 0)
                                          : std::min(ed.toast_scroll + 1, ed.toast_max_scroll);
        ed.wheel = 0.0f;
    }
}

}  // namespace

void sample_editor_input(EditorState& ed, const FrameInput& input, const InterfaceCells& cells, double now) {
    const Vec2 mouse = ui_mouse(cells);
    const Vec2 size = ui_screen_size(cells);
    ed.mouse_x = mouse.x;
    ed.mouse_y = mouse.y;
    ed.clicked = input.left.pressed;
    ed.released = input.left.released;
    ed.held = input.left.down;
    ed.right_clicked = input.right.pressed;
    ed.wheel = input.wheel.y;
    ed.ctrl = held(input, key_left_control) || held(input, key_right_control) || held(input, key_left_super);
    ed.shift = held(input, key_left_shift) || held(input, key_right_shift);
    ed.typed.clear();
    for (char32_t c : input.typed)
        if (!is_control_character(c)) ed.typed.push_back(c);
    ed.frame.keys_pressed = input.keys_pressed;
    ed.frame.keys_down = input.keys_down;
    ed.frame.window_mouse = input.mouse;
    ed.frame.right_held = input.right.down;
    ed.frame.middle_held = input.middle.down;
    ed.frame.width = size.x;
    ed.frame.height = size.y;
    ed.frame.scale = static_cast<float>(ui_scale(cells));
    ed.frame.now = now;
}

std::string builtin_mission_label(size_t i) {
    static const std::vector<BuiltinMission> missions = builtin_missions();
    const std::string key = i < missions.size() ? missions[i].key : std::string();
    return std::to_string(i + 1) + ". " + tr("camp." + key + ".title");
}

void draw_editor_toast(Gfx& gfx, EditorState& ed, const BitmapFont& font, double now) {
    ed.toast_box = Rect{};
    // A toast that goes on its time goes; one waiting behind it follows.
    while (ed.toast_text && !ed.toast_stays && !(now - ed.toast_time < toast_seconds)) close_editor_toast(ed, now);
    if (!ed.toast_text) return;
    const float s = ed.frame.scale;
    // Lines of a reading width, never wider than the window leaves inside its margins. Every line
    // is there: a save's notice names the file written and each file left on the way with its
    // folder. The toast grows upwards from just above the page's help as far as the window's top
    // margin; the lines beyond that scroll under the wheel.
    const float room = std::floor((ed.frame.width - 2.0f * toast_margin * s - 24.0f * s) / (12.0f * s));
    const size_t width = room > 1.0f ? std::min(static_cast<size_t>(room), toast_columns) : 1;
    const std::vector<std::string> lines = wrap_marked(*ed.toast_text, width);
    if (lines.empty()) return;
    const std::string close = ed.toast_stays ? shorten_text(tr("notice.close"), width) : std::string();
    const float bottom = std::min(ed.hint_top - 6.4f * s, ed.frame.height - toast_floor * s);
    const float tallest = bottom - toast_margin * s;
    const size_t rows = tallest > 25.6f * s ? static_cast<size_t>((tallest - 25.6f * s) / (16.0f * s)) + 1 : 1;
    const size_t text_rows = std::max<size_t>(ed.toast_stays && rows > 1 ? rows - 1 : rows, 1);
    ed.toast_max_scroll = lines.size() > text_rows ? lines.size() - text_rows : 0;
    ed.toast_scroll = std::min(ed.toast_scroll, ed.toast_max_scroll);
    const size_t shown = std::min(lines.size() - ed.toast_scroll, text_rows);
    size_t longest = text_cells(close);
    for (size_t i = 0; i < shown; ++i) longest = std::max(longest, text_cells(lines[ed.toast_scroll + i]));
    const size_t drawn_rows = shown + (ed.toast_stays ? 1 : 0);
    const float w = 12.0f * s * static_cast<float>(longest) + 24.0f * s;
    const float h = 25.6f * s + static_cast<float>(drawn_rows - 1) * 16.0f * s;
    const float left = std::floor(((ed.frame.width - w) / 2.0f) / (12.0f * s)) * 12.0f * s;
    const float top = std::max(bottom - h, toast_margin * s);
    const Rect box{left, top, w, h};
    gfx.draw_rect(box, toast_fill);
    gfx.draw_rect_lines(box, 2.0f, toast_ink);
    const auto row_y = [&](size_t row) { return top + 4.8f * s + static_cast<float>(row) * 16.0f * s; };
    for (size_t i = 0; i < shown; ++i)
        ed_draw_text(gfx, font, lines[ed.toast_scroll + i], left + 12.0f * s, row_y(i), 2.0f * s, toast_ink);
    if (ed.toast_stays) ed_draw_text(gfx, font, close, left + 12.0f * s, row_y(shown), 2.0f * s, ed_color::tan);
    // Where more lies above or below, a mark in the right margin.
    if (ed.toast_scroll > 0) draw_glyph(gfx, font, 0x25B2, left + w - 11.0f * s, row_y(0), s, ed_color::tan);
    if (ed.toast_scroll < ed.toast_max_scroll)
        draw_glyph(gfx, font, 0x25BC, left + w - 11.0f * s, row_y(shown - 1) + 8.0f * s, s, ed_color::tan);
    ed.toast_box = box;
}

void draw_editor_tooltip(Gfx& gfx, EditorState& ed, const BitmapFont& font) {
    if (!ed.tooltip) return;
    const std::string text = std::move(*ed.tooltip);
    ed.tooltip.reset();
    const float s = ed.frame.scale;
    const std::vector<std::string> lines = wrap_text(text, tooltip_columns);
    size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, text_cells(line));
    const float w = static_cast<float>(longest) * 6.0f * s + 24.0f * s;
    const float h = 8.0f * s * static_cast<float>(lines.size()) + 16.0f * s;
    // Beside the pointer, moved back inside the window where it would run past an edge.
    const float left = std::max(std::min(ed.mouse_x + 18.0f * s, ed.frame.width - w - 2.0f), 0.0f);
    const float top = std::max(std::min(ed.mouse_y + 24.0f * s, ed.frame.height - h - 2.0f), 0.0f);
    gfx.draw_rect(Rect{left, top, w, h}, tooltip_fill);
    gfx.draw_rect_lines(Rect{left, top, w, h}, 2.0f, ed_color::tan);
    for (size_t k = 0; k < lines.size(); ++k)
        ed_draw_text(gfx, font, lines[k], left + 12.0f * s, std::floor(top + 8.0f * s + 8.0f * s * static_cast<float>(k)),
                     s, ed_color::text);
}

EditorAction editor_frame(Gfx& gfx, EditorState& ed, const BitmapFont& font, EditorView& view, const FrameInput& input,
                          float dt, double now) {
    gfx.set_default_camera();
    gfx.clear(background);
    sample_editor_input(ed, input, *view.cells, now);
    // The toast lies over the page: a click that closes it, or the wheel that scrolls it, is its own.
    take_toast_input(ed);
    ed.hint_top = ed.frame.height;
    ed.pick.reset();
    ed.tooltip.reset();
    ed.had_focus = ed.focus.has_value();
    // A click that neither confirms nor arms a two-click button disarms the one armed.
    const bool clicked = ed.clicked;
    const std::optional<uint64_t> armed = ed.pending_delete;
    const bool pending_click = run_popup_input(ed);

    // The page under the open dialog is drawn but gets no mouse.
    const bool dialog_before = ed.open_dialog;
    const bool kept_released = ed.released;
    const float kept_wheel = ed.wheel;
    const std::vector<KeyCode> kept_keys = ed.frame.keys_pressed;
    if (dialog_before) {
        ed.clicked = false;
        ed.released = false;
        ed.wheel = 0.0f;
        // Escape belongs to the dialog: it must not also leave the page underneath.
        std::erase(ed.frame.keys_pressed, key_escape);
    }
    const EditorPage page_before = ed.page;
    EditorAction action = run_page(gfx, ed, font, view, dt, now);
    if (dialog_before) ed.frame.keys_pressed = kept_keys;
    if (ed.open_dialog) {
        ed.clicked = pending_click;
        if (dialog_before) {
            ed.released = kept_released;
            ed.wheel = kept_wheel;
        }
        begin_pixel_target(gfx, *view.cells);
        action = run_open_dialog(gfx, ed, font, std::move(action));
    }
    // What an act just did that takes the campaign beyond what a campaign file may hold is undone,
    // and told.
    keep_within_limits(ed, now);
    if (clicked && ed.pending_delete == armed) ed.pending_delete.reset();
    // A button armed on a page is not armed on the next one.
    if (ed.page != page_before && ed.pending_delete == armed) ed.pending_delete.reset();
    // A question goes with its armed button: once it is done, disarmed or left.
    if (ed.prompt_for && ed.pending_delete != ed.prompt_for) {
        ed.prompt_for.reset();
        close_editor_toast(ed, now);
    }
    // The overlays go on the interface picture whatever the page left as the target.
    begin_pixel_target(gfx, *view.cells);
    draw_editor_toast(gfx, ed, font, now);
    draw_choice_popup(gfx, ed, font);
    draw_editor_tooltip(gfx, ed, font);
    return action;
}

}  // namespace bm
