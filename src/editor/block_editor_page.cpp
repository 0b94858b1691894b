// block_editor_page: the block-script editor page, on which one block list of a mission is built
// from a palette, edited on the canvas, searched, and undone and redone.
#include "editor/block_editor_page.h"

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "campaign/validation.h"
#include "editor/block_canvas.h"
#include "editor/block_commands.h"
#include "editor/block_palette.h"
#include "editor/trigger_panel.h"
#include "editor/widgets.h"
#include "gfx/short_text.h"
#include "gfx/text_widgets.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace bm {

namespace {

// Opaque: nothing of the canvas or the page under it shows through.
constexpr Color panel = unit_color(0.07f, 0.05f, 0.06f);
constexpr Color tan = unit_color(0.62f, 0.52f, 0.36f);
constexpr Color gold = unit_color(0.95f, 0.8f, 0.4f);
constexpr Color text_colour = unit_color(0.9f, 0.86f, 0.78f);
constexpr Color dim = unit_color(0.6f, 0.56f, 0.5f);
constexpr Color marker = unit_color(1.0f, 0.84f, 0.25f);
constexpr Color red = unit_color(0.95f, 0.3f, 0.3f);
constexpr Color green = unit_color(0.45f, 0.9f, 0.45f);
constexpr Color tab = unit_color(0.1f, 0.07f, 0.07f);

bool inside(const EditorState& editor, Rect r) {
    return editor.mouse_x >= r.x && editor.mouse_x <= r.x + r.w && editor.mouse_y >= r.y &&
           editor.mouse_y <= r.y + r.h;
}

std::string kind_label(const Block& block) { return tr("blk." + std::string(block_kind_name(block))); }

struct EditedList {
    std::vector<Block>* list = nullptr;
    std::string title;
    std::string name;  // the trigger's name in the title, kept whole when the title is shortened
};

EditedList edited_list(MissionDoc& mission, const ScriptTarget& target) {
    MissionScripts& scripts = mission.scripts;
    switch (target.kind) {
    case ScriptTargetKind::Start:
        return {&scripts.start, tr("ed.script_start")};
    case ScriptTargetKind::Victory:
        return {&scripts.victory, tr("ed.script_victory")};
    case ScriptTargetKind::Defeat:
        return {&scripts.defeat, tr("ed.script_defeat")};
    case ScriptTargetKind::Tick:
        return {&scripts.tick, tr("ed.script_tick")};
    case ScriptTargetKind::Trigger:
        if (target.trigger >= scripts.triggers.size()) return {};
        TriggerDoc& t = scripts.triggers[target.trigger];
        return {&t.script, tr_args("ed.trigger_script", {t.name}), t.name};
    }
    return {};
}

BlockContext block_context(const MissionDoc& mission, const std::vector<Block>& list, const std::string& search) {
    BlockContext context;
    context.zones = zone_choice_names(mission.zones);
    context.vars = mission_script_vars(mission);
    for (const TriggerDoc& t : mission.scripts.triggers) context.triggers.push_back(t.name);
    context.problems = check_mission_blocks(mission, list);
    context.search = unicode_lower(search);
    return context;
}

struct Tool {
    const char* key;
    BlockCommand command;
};
constexpr Tool edit_tools[] = {{"ed.delete", BlockCommand::Delete},
                               {"ed.paste", BlockCommand::Paste},
                               {"ed.copy", BlockCommand::Copy},
                               {"ed.redo", BlockCommand::Redo},
                               {"ed.undo", BlockCommand::Undo}};

// The width of an edit button: its label at 2 s, or at s when `compact`.
float tool_width(const Tool& tool, float s, bool compact) {
    return (compact ? 6.0f : 12.0f) * s * static_cast<float>(text_cells(tr(tool.key))) + 24.0f * s;
}

// Whether the edit buttons must take half-size labels so that the search field and some of the
// title still fit between them and the Back button.
bool compact_tools(float s, float width) {
    float right = width - 12.0f * s;
    for (const Tool& tool : edit_tools) right -= tool_width(tool, s, false) + 6.0f * s;
    return right + 6.0f * s - 234.0f * s < 168.0f * s + 12.0f * s * 8.0f;
}

// Where the top bar's controls stand: Back at the left, the five edit buttons against the right
// edge (placed from right to left, in the order of `edit_tools`), the search field left of Undo and
// the title between Back and the search field.
struct TopBar {
    bool compact = false;
    Rect back;
    std::array<Rect, std::size(edit_tools)> tools;
    Rect search;
    float title_x = 0.0f;
};

TopBar top_bar(float s, float W) {
    TopBar bar;
    bar.compact = compact_tools(s, W);
    // On a narrow bar Back fits its label at half size, and the title and problem line keep a
    // column of at least 14 half-size characters; the search field takes what is left.
    const float back_w = bar.compact
                             ? std::min(144.0f * s, 24.0f * s + 6.0f * s * static_cast<float>(text_cells(tr("ed.back"))))
                             : 144.0f * s;
    bar.back = {12.0f * s, 11.2f * s, back_w, 27.2f * s};
    float right = W - 12.0f * s;
    for (size_t k = 0; k < std::size(edit_tools); ++k) {
        const float w = tool_width(edit_tools[k], s, bar.compact);
        bar.tools[k] = {right - w, 11.2f * s, w, 27.2f * s};
        right -= w + 6.0f * s;
    }
    const float undo_x = bar.tools.back().x;
    bar.title_x = back_w + 24.0f * s;
    const float title_min = bar.compact ? 96.0f * s : 0.0f;
    const float search_w = std::clamp(undo_x - 18.0f * s - bar.title_x - title_min, 48.0f * s, 216.0f * s);
    bar.search = {undo_x - 18.0f * s - search_w, 11.2f * s, search_w, 27.2f * s};
    return bar;
}

// The top bar is drawn after the canvas, over blocks scrolled up beneath it; its buttons take their
// clicks before the canvas is drawn (ed_take_click), so that the command runs on the list first.
void draw_top_bar(Gfx& gfx, BlockEditorState& state, EditorState& editor, const BitmapFont& font, const TopBar& bar,
                  const EditedList& edited, size_t problems) {
    const float s = editor.frame.scale, W = editor.frame.width;
    gfx.draw_rect({0, 0, W, 51.2f * s}, panel);
    gfx.draw_rect_lines({0, 0, W, 51.2f * s}, 2.0f, tan);
    (void)ed_button(gfx, editor, font, bar.back, tr("ed.back"), tan);
    for (size_t k = 0; k < std::size(edit_tools); ++k)
        (void)ed_button(gfx, editor, font, bar.tools[k], tr(edit_tools[k].key), tan);
    const Rect& search = bar.search;
    (void)ed_text_field(gfx, editor, font, block_search_field_id, search, state.search, 24);
    if (state.search.empty() && editor.focus != block_search_field_id) {
        ed_draw_text(gfx, font, shorten_text(tr("ed.search"), chars_in(search.w - 12.0f * s, 12.0f * s)),
                     search.x + 6.0f * s, 16.0f * s, 2.0f * s, dim);
    }
    // The title ends a character before the search field: at half size where it does not fit whole,
    // and shortened with "…" only then, keeping a trigger's name whole.
    const size_t full_room = chars_in(search.x - bar.title_x - 12.0f * s, 12.0f * s);
    const bool half = bar.compact || text_cells(edited.title) > full_room;
    const float title_g = half ? s : 2.0f * s;
    const size_t title_room = chars_in(search.x - bar.title_x - 12.0f * s, 6.0f * title_g);
    ed_draw_text(gfx, font, shorten_keeping(edited.title, edited.name, title_room), bar.title_x,
                 half ? 18.4f * s : 16.0f * s, title_g, gold);
    // The problem line under the title stops short of the search field too, its count never cut.
    const size_t line_room = chars_in(search.x - bar.title_x - 6.0f * s, 6.0f * s);
    if (problems > 0) {
        const std::string count = std::to_string(problems);
        ed_draw_text(gfx, font, shorten_keeping(tr_args("ed.problems", {count}), count, line_room), bar.title_x,
                     35.2f * s, s, red);
    } else {
        ed_draw_text(gfx, font, shorten_text(tr("ed.no_problems"), line_room), bar.title_x, 35.2f * s, s, green);
    }
}

void draw_palette(Gfx& gfx, BlockEditorState& state, EditorState& editor, const BitmapFont& font) {
    const float s = editor.frame.scale, H = editor.frame.height;
    gfx.draw_rect({0, 51.2f * s, 336.0f * s, H - 51.2f * s}, panel);
    gfx.draw_rect_lines({0, 51.2f * s, 336.0f * s, H - 51.2f * s}, 2.0f, tan);
    state.help.clear();
    for (size_t i = 0; i < block_categories.size(); ++i) {
        const Rect r{6.0f * s + 165.0f * s * static_cast<float>(i % 2), 60.8f * s + 28.8f * s * static_cast<float>(i / 2),
                     159.0f * s, 25.6f * s};
        const Color colour = block_category_colour(block_categories[i]);
        keep_notice_clear(editor, r);
        gfx.draw_rect(r, state.category == i ? colour : tab);
        gfx.draw_rect_lines(r, 2.0f, colour);
        ed_draw_text(gfx, font, tr("blk.cat." + std::string(block_categories[i])), r.x + 6.0f * s, r.y + 4.8f * s,
                     2.0f * s, text_colour);
        if (editor.clicked && inside(editor, r)) {
            editor.clicked = false;
            if (state.category != i) state.palette_scroll = 0;
            state.category = static_cast<uint8_t>(i);
        }
    }
    // The rows stop above the hint; where the page is too low for them all (a notice that stays
    // below it), the wheel over them scrolls them and a count tells which are shown.
    std::vector<const PaletteRow*> rows;
    for (const PaletteRow& row : palette_rows)
        if (row.category == state.category) rows.push_back(&row);
    const float rows_top = 156.8f * s, rows_bottom = H - 102.4f * s;
    const size_t fit = static_cast<size_t>(std::max(std::floor((rows_bottom - rows_top + 6.4f * s) / (35.2f * s)), 1.0f));
    const size_t most = rows.size() > fit ? rows.size() - fit : 0;
    const Rect rows_area{0.0f, rows_top, 336.0f * s, rows_bottom - rows_top};
    if (editor.wheel != 0.0f && !editor.popup && inside(editor, rows_area)) {
        if (editor.wheel > 0.0f) state.palette_scroll = state.palette_scroll > 0 ? state.palette_scroll - 1 : 0;
        else state.palette_scroll += 1;
    }
    state.palette_scroll = std::min(state.palette_scroll, most);
    if (most > 0) {
        const std::string count = std::to_string(state.palette_scroll + 1) + "-" +
                                  std::to_string(state.palette_scroll + fit) + " / " + std::to_string(rows.size());
        ed_draw_help(gfx, editor, font, count, 330.0f * s - 6.0f * s * static_cast<float>(text_cells(count)),
                     rows_top - 9.6f * s, s);
    }
    float y = rows_top;
    const Color colour = block_category_colour(block_categories[std::min<size_t>(state.category, 5)]);
    for (size_t k = state.palette_scroll; k < rows.size() && k < state.palette_scroll + fit; ++k) {
        const PaletteRow& row = *rows[k];
        const Rect r{6.0f * s, y, 324.0f * s, 28.8f * s};
        const bool hovered = inside(editor, r);
        keep_notice_clear(editor, r);
        draw_block_box(gfx, r, colour, hovered, false, s);
        // 24 characters fit the row beside its handle.
        ed_draw_text(gfx, font, shorten_text(tr("blk." + std::string(row.kind)), 24), r.x + 19.2f * s, r.y + 6.4f * s,
                     2.0f * s, text_colour);
        if (hovered) state.help = tr("blk.help." + std::string(row.kind));
        if (hovered && editor.clicked) {
            editor.clicked = false;
            state.drag = BlockDrag{BlockDragKind::New, new_palette_block(row.kind), {}, 0};
        }
        y += 35.2f * s;
    }
    const std::vector<std::string> lines = wrap_text(tr("ed.blocks_hint"), 54);
    for (size_t k = 0; k < lines.size(); ++k) {
        ed_draw_help(gfx, editor, font, lines[k], 6.0f * s, H - 96.0f * s + 9.6f * s * static_cast<float>(k), s);
    }
}

void draw_dragged_block(Gfx& gfx, const EditorState& editor, const BitmapFont& font, const Block& block) {
    const float s = editor.frame.scale;
    const Rect r{editor.mouse_x - 12.0f * s, editor.mouse_y - 8.0f * s, 288.0f * s, 28.8f * s};
    Color colour = block_category_colour(block_category(block));
    colour.a = unit_to_byte(0.85f);
    draw_block_box(gfx, r, colour, true, false, s);
    ed_draw_text(gfx, font, kind_label(block), r.x + 19.2f * s, r.y + 6.4f * s, 2.0f * s, text_colour);
}

}  // namespace

bool draw_block_editor(Gfx& gfx, BlockEditorState& state, EditorState& editor, const BitmapFont& font,
                       MissionDoc& mission, const ScriptTarget& target) {
    EditedList edited = edited_list(mission, target);
    if (edited.list == nullptr) return true;
    std::vector<Block>& list = *edited.list;
    const float s = editor.frame.scale, W = editor.frame.width, H = editor.frame.height;

    BlockContext context = block_context(mission, list, state.search);
    context.target = target;
    const std::string frame_start = block_list_text(list);
    if (state.baseline.empty()) state.baseline = frame_start;
    state.step.reset();

    // The top bar's buttons take their clicks; the bar itself is drawn over the canvas below.
    const TopBar bar = top_bar(s, W);
    bool close = ed_take_click(editor, bar.back);
    if (key_pressed(editor, key_escape) && !editor.had_focus && state.drag.kind == BlockDragKind::None) close = true;
    BlockCommand button = BlockCommand::None;
    for (size_t k = 0; k < std::size(edit_tools); ++k)
        if (ed_take_click(editor, bar.tools[k])) button = edit_tools[k].command;

    // Shortcuts and commands.
    const BlockKeys keys{editor.had_focus,          editor.ctrl,
                         key_pressed(editor, 'F'),  key_pressed(editor, 'Z'),
                         key_pressed(editor, 'Y'),  key_pressed(editor, 'C'),
                         key_pressed(editor, 'V'),  key_pressed(editor, key_delete)};
    const CommandChoice choice = choose_block_command(button, keys);
    if (choice.focus_search) {
        editor.focus = block_search_field_id;
        editor.caret = code_point_count(state.search);
        editor.all_selected.reset();
    }
    run_block_command(state, list, choice.command, frame_start, target);

    draw_palette(gfx, state, editor, font);

    // Canvas.
    const Rect canvas{336.0f * s, 51.2f * s, W - 336.0f * s, H - 83.2f * s};
    const bool over_canvas = inside(editor, canvas);
    if (over_canvas && editor.wheel != 0.0f && !editor.popup) {
        state.scroll = std::max(0.0f, state.scroll - 48.0f * s * (editor.wheel > 0.0f ? 1.0f : -1.0f));
    }
    std::vector<CanvasEvent> events;
    std::vector<DropTarget> targets;
    const float top = 67.2f * s - state.scroll;
    // Blocks scrolled beyond the canvas lie beneath the top bar and the help bar, which are drawn
    // over them: there the pointer reaches none of them.
    const KeptPointer pointer = pointer_within(editor, canvas);
    const size_t cleared_before = editor.notice_clear.size();
    const float h = draw_block_list(gfx, state, editor, font, list, {}, 360.0f * s, top, W - 384.0f * s, context,
                                    events, targets);
    pointer_back(editor, pointer);
    // What lies wholly beneath them is nothing a notice must stand clear of.
    editor.notice_clear.erase(std::remove_if(editor.notice_clear.begin() + static_cast<std::ptrdiff_t>(cleared_before),
                                             editor.notice_clear.end(),
                                             [&](const Rect& r) { return r.y > canvas.y + canvas.h || r.y + r.h < canvas.y; }),
                              editor.notice_clear.end());
    // Nor is a block dropped where the canvas is not seen.
    if (!over_canvas) targets.clear();
    state.scroll = std::min(state.scroll, std::max(0.0f, h - canvas.h / 2.0f));
    if (list.empty()) {
        const float empty_room = std::floor((W - 384.0f * s) / (12.0f * s));
        ed_draw_text(gfx, font, shorten_text(tr("ed.empty_script"), empty_room > 0.0f ? static_cast<size_t>(empty_room) : 0),
                     360.0f * s, 83.2f * s - state.scroll, 2.0f * s, dim);
    }
    apply_canvas_events(state, list, events);
    // Where the list runs on above or below the canvas, a mark in the strip right of its blocks:
    // the wheel brings the rest.
    const float mark_x = std::floor(W - 18.0f * s);
    if (state.scroll > 0.0f) draw_glyph(gfx, font, 0x25B2, mark_x, std::floor(canvas.y + 4.0f * s), 2.0f * s, gold);
    if (top + h > canvas.y + canvas.h + 0.5f)
        draw_glyph(gfx, font, 0x25BC, mark_x, std::floor(canvas.y + canvas.h - 20.0f * s), 2.0f * s, gold);

    // Drag and drop.
    if (state.drag.kind != BlockDragKind::None && state.drag.block) {
        const std::optional<size_t> under = drop_target_under(targets, editor.mouse_x, editor.mouse_y);
        if (under) {
            const Rect& r = targets[*under].rect;
            gfx.draw_rect({r.x, r.y + r.h / 2.0f - 2.0f, canvas.w / 2.0f, 4.0f}, marker);
        } else if (over_canvas) {
            gfx.draw_rect({360.0f * s, top + h + 8.0f * s - 2.0f, canvas.w / 2.0f, 4.0f}, marker);
        }
    }

    // Help bar.
    editor.hint_top = H - 32.0f * s;
    keep_notice_clear(editor, {336.0f * s, H - 32.0f * s, W - 336.0f * s, 32.0f * s});
    gfx.draw_rect({336.0f * s, H - 32.0f * s, W - 336.0f * s, 32.0f * s}, panel);
    gfx.draw_rect_lines({336.0f * s, H - 32.0f * s, W - 336.0f * s, 32.0f * s}, 2.0f, tan);
    if (!state.help.empty()) {
        // One line at full size where it fits, else up to three at half size; the last shortened
        // with "…" if the help is longer still.
        const float chars = std::max(0.0f, std::trunc((W - 336.0f * s) / (12.0f * s)) - 2.0f);
        if (text_cells(state.help) <= static_cast<size_t>(chars)) {
            ed_draw_text(gfx, font, state.help, 348.0f * s, H - 24.0f * s, 2.0f * s, text_colour);
        } else {
            const size_t narrow = std::max<size_t>(static_cast<size_t>(2.0f * chars), 1);
            std::vector<std::string> lines = wrap_text(state.help, narrow);
            if (lines.size() > 3) {
                std::string rest = lines[2];
                for (size_t k = 3; k < lines.size(); ++k) rest += " " + lines[k];
                lines.resize(3);
                lines[2] = shorten_text(rest, narrow);
            }
            const float top = H - 16.0f * s - 4.0f * s * static_cast<float>(lines.size());
            for (size_t k = 0; k < lines.size(); ++k)
                ed_draw_text(gfx, font, lines[k], 348.0f * s, top + 8.0f * s * static_cast<float>(k), s, text_colour);
        }
    }

    draw_top_bar(gfx, state, editor, font, bar, edited, context.problems.size());

    // The block in hand goes over everything, the top bar too; let go, it is dropped.
    if (state.drag.kind != BlockDragKind::None && state.drag.block) {
        draw_dragged_block(gfx, editor, font, *state.drag.block);
        if (!editor.held) {
            const std::optional<DropPlace> place =
                drop_place(targets, editor.mouse_x, editor.mouse_y, over_canvas, list.size());
            release_block_drag(state, list, place, editor.mouse_x < 336.0f * s, target);
        }
    }

    check_block_changes(state, list, choice.command, editor.had_focus, editor.frame.now);
    return close;
}

}  // namespace bm
