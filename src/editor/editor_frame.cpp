// editor_frame: the order of one editor frame and the overlays drawn over the pages.
#include "editor/editor_frame.h"

#include <algorithm>
#include <cmath>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "campaign/builtin_missions.h"
#include "editor/block_commands.h"
#include "editor/block_editor_page.h"
#include "editor/campaign_page.h"
#include "editor/map_mode.h"
#include "editor/mission_page.h"
#include "editor/campaign_bounds.h"
#include "editor/open_dialog.h"
#include "editor/widgets.h"
#include "gfx/text_widgets.h"
#include "menu/menu_draw.h"
#include "menu/toast_queue.h"

namespace bm {

namespace {

constexpr Color background = {4, 3, 5, 255};
constexpr Color tooltip_fill = unit_color(0.04f, 0.03f, 0.03f);
// The room left below a toast, where a page's single line of help stands, times the interface
// scale.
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
        // The palette and the help bar stand above a notice.
        const RoomAboveNotice room = enter_room_above_notice(ed, 192.0f * ed.frame.scale);
        const bool close = draw_block_editor(gfx, ed.block_editor, ed, font, ed.doc.missions[blocks.mission], blocks.target);
        leave_room_above_notice(gfx, ed, room);
        if (close) {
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
// longer than its box scrolls it; neither then reaches the page.
void take_toast_input(EditorState& ed) {
    const ToastTaken taken =
        take_toast_input(*ed.toasts, ed.frame.now, Vec2{ed.mouse_x, ed.mouse_y}, ed.clicked, ed.wheel);
    if (taken.press) ed.clicked = false;
    if (taken.wheel) ed.wheel = 0.0f;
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

void draw_editor_toast(Gfx& gfx, EditorState& ed, const BitmapFont& font, const InterfaceCells& cells, double now) {
    ToastQueue& queue = *ed.toasts;
    advance_toasts(queue, now);
    queue.drawn = ToastDrawn{};
    if (!queue.text) return;
    // Just above the page's help along the bottom edge, and clear of the window's bottom edge;
    // moved off the page's controls and help where it would cover them.
    ToastLook look = toast_look(queue);
    look.bottom = std::min(ed.hint_top - 6.4f * ed.frame.scale, ed.frame.height - toast_floor * ed.frame.scale);
    queue.drawn = draw_toast(gfx, font, cells, *queue.text, now, ed.notice_clear, look);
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
    ed.notice_clear.clear();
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
    // A refused change of a block list leaves no step in that list's undo history.
    if (keep_within_limits(ed, now) && std::holds_alternative<editor_page::Blocks>(page_before))
        forget_refused_step(ed.block_editor);
    if (clicked && ed.pending_delete == armed) ed.pending_delete.reset();
    // A button armed on a page is not armed on the next one.
    if (ed.page != page_before && ed.pending_delete == armed) ed.pending_delete.reset();
    // A question goes with its armed button: once it is done, disarmed or left.
    if (ed.question && ed.pending_delete != ed.question->key) take_back_question(ed, now);
    // Until then it stands: a notice raised meanwhile, or its own time running out, does not take
    // its place; what stood waits behind it.
    else if (ed.question) {
        advance_toasts(*ed.toasts, now);
        if (ed.toasts->text != ed.question->text) ask_toast(*ed.toasts, now, ed.question->text);
    }
    // The overlays go on the interface picture whatever the page left as the target.
    begin_pixel_target(gfx, *view.cells);
    draw_editor_toast(gfx, ed, font, *view.cells, now);
    draw_choice_popup(gfx, ed, font);
    draw_editor_tooltip(gfx, ed, font);
    return action;
}

}  // namespace bm
