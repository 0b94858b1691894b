// block_canvas: one block list drawn as coloured boxes whose heads hold the inline widgets of
// their fields, inner lists indented below, reporting drop targets and whole-block events.
#include "editor/block_canvas.h"

#include "base/lang.h"
#include "base/unicode_text.h"
#include "editor/block_commands.h"
#include "editor/block_palette.h"
#include "editor/block_value_editor.h"
#include "editor/trigger_panel.h"
#include "editor/widgets.h"
#include "gfx/text_widgets.h"

#include <cmath>

namespace bm {

namespace {

constexpr Color text_colour = unit_color(0.9f, 0.86f, 0.78f);
constexpr Color arrow_grey = unit_color(0.6f, 0.56f, 0.5f);
constexpr Color problem_red = unit_color(0.95f, 0.3f, 0.3f);
constexpr Color grip_colour = unit_color(1.0f, 1.0f, 1.0f, 0.6f);
constexpr Color drop_outline = unit_color(0.4f, 0.33f, 0.25f, 0.8f);

// Each name is both the value stored in a terrain block's kind and the tail of its "ed.terrain."
// label key, so changing one changes both. terrain_choice lists them in this order and maps a pick
// back by index.
constexpr std::string_view terrain_names[] = {"floor", "earth", "rock", "water", "lava", "gold", "grove"};
// Parallel to side_keys: the same index gives the number stored and the label shown, so both
// arrays must keep the same length and order. The -1 entry must stay first, because
// block_pick_side leaves it out by starting at index 1.
constexpr int32_t side_numbers[] = {-1, 0, 1, 2, 3, 4};
constexpr std::string_view side_keys[] = {"ed.side.any",       "ed.side.player",    "ed.side.heroes",
                                          "ed.side.mossgrim",  "ed.side.nightwell", "ed.side.rival3"};

std::string key_of(std::string_view prefix, std::string_view name) {
    std::string key(prefix);
    key += name;
    return key;
}

// Builds text for searching, not for display. A spawn placed in zone gate yields Zone("gate"), so
// it is found by the zone's name and also by the word "zone".
std::string place_debug(const Place& place) {
    if (std::holds_alternative<place::Core>(place.p)) return "Core";
    if (std::holds_alternative<place::Event>(place.p)) return "Event";
    return "Zone(\"" + std::get<place::Zone>(place.p).zone + "\")";
}

// The text a block is searched by besides its label.
std::string searched_text(const Block& block) {
    // The branch is chosen at compile time from the block's kind. Kinds that reach the last branch
    // yield an empty text and can be found by label only. Inner lists are not looked into, since
    // draw_block_list tests each inner block on its own.
    return std::visit(
        [](const auto& b) -> std::string {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, block::Message> || std::is_same_v<T, block::Objective> || std::is_same_v<T, block::Hint>) {
                return b.text;
            } else if constexpr (std::is_same_v<T, block::SetVar> || std::is_same_v<T, block::AddVar> ||
                                 std::is_same_v<T, block::Trigger>) {
                return b.name;
            } else if constexpr (std::is_same_v<T, block::Reveal> || std::is_same_v<T, block::Camera> ||
                                 std::is_same_v<T, block::Terrain> || std::is_same_v<T, block::Kill>) {
                return b.zone;
            } else if constexpr (std::is_same_v<T, block::Spawn>) {
                return b.kind + " " + b.name + " " + place_debug(b.place);
            } else {
                return {};
            }
        },
        block.b);
}

Rect place_box(FlowCursor& flow, float width, float s) { return place_in_flow(flow, width, s); }

void text_field(Gfx& gfx, EditorState& editor, const BitmapFont& font, std::string& text, uint64_t id, float width,
                size_t limit, FlowCursor& flow) {
    const Rect rect = place_box(flow, width, editor.frame.scale);
    (void)ed_text_field(gfx, editor, font, id, rect, text, limit);
}

// Calls on_pick during this call, and only in a frame where the box reports a pick. The index is
// checked against entries first, so callbacks may index their own arrays directly as long as those
// line up with entries.
void choice(Gfx& gfx, EditorState& editor, const BitmapFont& font, uint64_t id, float width, std::string_view label,
            const std::vector<std::string>& entries, FlowCursor& flow, const auto& on_pick) {
    const Rect rect = place_box(flow, width, editor.frame.scale);
    if (std::optional<size_t> picked = ed_choice_box(gfx, editor, font, id, rect, label, entries)) {
        if (*picked < entries.size()) on_pick(*picked);
    }
}

void place_choice(Gfx& gfx, EditorState& editor, const BitmapFont& font, Place& place, uint64_t id,
                  const std::vector<std::string>& zones, FlowCursor& flow) {
    // The two fixed places take entries 0 and 1 and the zones follow, hence the shift by two when
    // a pick is applied: entry 3 is zones[1].
    std::vector<std::string> entries = {tr("blk.place_core"), tr("blk.place_event")};
    for (const std::string& z : zones) entries.push_back(tr_args("blk.place_zone", {z}));
    // The label comes from the place itself and not from the entries, so a zone that is absent
    // from the list still shows its name.
    std::string label;
    if (std::holds_alternative<place::Core>(place.p)) label = entries[0];
    else if (std::holds_alternative<place::Event>(place.p)) label = entries[1];
    else label = tr_args("blk.place_zone", {std::get<place::Zone>(place.p).zone});
    choice(gfx, editor, font, id, 288.0f * editor.frame.scale, label, entries, flow, [&](size_t k) {
        if (k == 0) place.p = place::Core{};
        else if (k == 1) place.p = place::Event{};
        else place.p = place::Zone{zones[k - 2]};
    });
}

void terrain_choice(Gfx& gfx, EditorState& editor, const BitmapFont& font, std::string& kind, uint64_t id,
                    FlowCursor& flow) {
    std::vector<std::string> entries;
    for (std::string_view t : terrain_names) entries.push_back(tr(key_of("ed.terrain.", t)));
    choice(gfx, editor, font, id, 228.0f * editor.frame.scale, tr(key_of("ed.terrain.", kind)), entries, flow,
           [&](size_t k) { kind = std::string(terrain_names[k]); });
}

// The head row's fields of one block, by kind.
void draw_head_fields(Gfx& gfx, BlockEditorState& state, EditorState& editor, const BitmapFont& font, Block& block,
                      const BlockPath& p, FlowCursor& flow, const BlockContext& context) {
    // The widgets edit the block through references, so a change is in the list as soon as its
    // widget returns. They all share one flow cursor, which makes the order of the calls below the
    // order on screen.
    const float s = editor.frame.scale;
    auto label = [&](std::string_view text) { draw_label_centered(flow, gfx, font, text, s); };
    // A kind picked in a value may nest it deeper than a saved script reads back.
    const BlockPath list_path = p.empty() ? BlockPath{} : BlockPath(p.begin(), p.end() - 1);
    // Evaluated when the value editor calls it, so it measures the block as it stands at that
    // moment, edits included. insertion_fits wants the path of the holding list, which is the
    // block's path without its last entry.
    const auto fits = [&] { return insertion_fits(block, list_path, context.target); };
    auto value = [&](Val& v, bool boolean, uint64_t slot) {
        draw_value_editor(gfx, state, editor, font, v, boolean, p, slot, flow, context, fits);
    };
    // Slots tell the widgets of one block apart and must differ within a kind. They need not
    // follow the drawing order: Kill draws its side with slot 2 before its zone with slot 1.
    auto id = [&](uint64_t slot) { return block_widget_id(p, slot); };
    std::visit(
        [&](auto& b) {
            using T = std::decay_t<decltype(b)>;
            if constexpr (std::is_same_v<T, block::Message> || std::is_same_v<T, block::Objective> || std::is_same_v<T, block::Hint>) {
                // The field takes what is left of the row, held between 288 and 720 units. At
                // scale 1, 200 left gives 288, 500 left gives 500 and 1000 left gives 720.
                const float width = std::min(std::max(flow.right - flow.x, 288.0f * s), 720.0f * s);
                text_field(gfx, editor, font, b.text, id(0), width, 200, flow);
            } else if constexpr (std::is_same_v<T, block::Spawn>) {
                value(b.count, false, 1);
                label("\u00d7");
                block_pick_unit_kind(gfx, editor, font, b.kind, false, p, 2, flow);
                label(tr("blk.w_level"));
                value(b.level, false, 3);
                block_pick_side(gfx, editor, font, b.side, false, p, 4, flow);
                label(tr("blk.w_at"));
                place_choice(gfx, editor, font, b.place, id(5), context.zones, flow);
                label(tr("blk.w_name"));
                text_field(gfx, editor, font, b.name, id(6), 120.0f * s, 16, flow);
            } else if constexpr (std::is_same_v<T, block::Wave>) {
                value(b.count, false, 1);
            } else if constexpr (std::is_same_v<T, block::Gold> || std::is_same_v<T, block::Mana> ||
                                 std::is_same_v<T, block::TalentXp>) {
                value(b.amount, false, 1);
            } else if constexpr (std::is_same_v<T, block::SetVar> || std::is_same_v<T, block::AddVar>) {
                text_field(gfx, editor, font, b.name, id(0), 144.0f * s, 24, flow);
                label(tr(std::is_same_v<T, block::SetVar> ? "blk.w_to" : "blk.w_by"));
                value(b.value, false, 1);
            } else if constexpr (std::is_same_v<T, block::If> || std::is_same_v<T, block::Until> || std::is_same_v<T, block::DoUntil>) {
                value(b.cond, true, 1);
            } else if constexpr (std::is_same_v<T, block::Repeat>) {
                value(b.times, false, 1);
                label(tr("blk.w_times"));
            } else if constexpr (std::is_same_v<T, block::Wait>) {
                value(b.secs, false, 1);
                label(tr("blk.w_seconds"));
            } else if constexpr (std::is_same_v<T, block::Reveal> || std::is_same_v<T, block::Camera>) {
                block_pick_zone(gfx, editor, font, b.zone, context.zones, 1, p, flow);
            } else if constexpr (std::is_same_v<T, block::Terrain>) {
                block_pick_zone(gfx, editor, font, b.zone, context.zones, 1, p, flow);
                label(tr("blk.w_to"));
                terrain_choice(gfx, editor, font, b.kind, id(2), flow);
            } else if constexpr (std::is_same_v<T, block::Kill>) {
                block_pick_side(gfx, editor, font, b.side, true, p, 2, flow);
                label(tr("blk.w_in"));
                block_pick_zone(gfx, editor, font, b.zone, context.zones, 1, p, flow);
            } else if constexpr (std::is_same_v<T, block::Trigger>) {
                // The prompt is only shown, never stored: the name stays empty until a trigger is
                // picked.
                const std::string shown = b.name.empty() ? tr("ed.pick_trigger") : b.name;
                choice(gfx, editor, font, id(1), 192.0f * s, shown, context.triggers, flow,
                       [&](size_t k) { b.name = context.triggers[k]; });
                const std::vector<std::string> on_off = {tr("blk.on"), tr("blk.off")};
                choice(gfx, editor, font, id(2), 120.0f * s, b.on ? on_off[0] : on_off[1], on_off, flow,
                       [&](size_t k) { b.on = k == 0; });
            } else if constexpr (std::is_same_v<T, block::Weather>) {
                weather_choices(gfx, editor, font, b.kind, id(2), flow);
                label(tr("blk.w_for"));
                value(b.secs, false, 1);
            }
        },
        block.b);
}

bool pointer_inside(const EditorState& editor, float x, float y, float w, float h) {
    return editor.mouse_x >= x && editor.mouse_x <= x + w && editor.mouse_y >= y && editor.mouse_y <= y + h;
}

// A hit uses the click up, so the first area to ask for it wins and later ones see no click.
// draw_block_list relies on this to let small areas go before the head that contains them. A miss
// leaves the click for the next caller.
bool take_click(EditorState& editor, float x, float y, float w, float h) {
    if (!editor.clicked || !pointer_inside(editor, x, y, w, h)) return false;
    editor.clicked = false;
    return true;
}

}  // namespace

bool block_matches_search(const Block& block, std::string_view search) {
    // An empty search must be caught here, because find would locate an empty text at position 0
    // of every label and mark every block as matched.
    if (search.empty()) return false;
    // Only the block's texts are lowered here. The search text must arrive in lower case, or its
    // capitals can never match.
    const std::string label = unicode_lower(tr(key_of("blk.", block_kind_name(block))));
    if (label.find(search) != std::string::npos) return true;
    return unicode_lower(searched_text(block)).find(search) != std::string::npos;
}

void block_pick_unit_kind(Gfx& gfx, EditorState& editor, const BitmapFont& font, std::string& kind, bool allow_any,
                          const BlockPath& path, uint64_t slot, FlowCursor& flow) {
    std::vector<std::string> entries;
    if (allow_any) entries.push_back(tr("ed.any_kind"));
    for (std::string_view name : unit_kind_choices) entries.push_back(unit_kind_label(name));
    choice(gfx, editor, font, block_widget_id(path, slot), 204.0f * editor.frame.scale, unit_kind_label(kind),
           entries, flow, [&](size_t k) {
               // With "any" allowed, entry 0 clears the name and the other entries sit one further
               // on: entry 1 is unit_kind_choices[0]. Without it, entry 0 is already the first
               // kind.
               if (allow_any && k == 0) kind.clear();
               else kind = std::string(unit_kind_choices[allow_any ? k - 1 : k]);
           });
}

void block_pick_side(Gfx& gfx, EditorState& editor, const BitmapFont& font, int32_t& side, bool allow_any,
                     const BlockPath& path, uint64_t slot, FlowCursor& flow) {
    // The same offset is used for building the entries and for reading the pick. When anyone is
    // not allowed, entry 0 is index 1 of the tables and stores side 0.
    const size_t first = allow_any ? 0 : 1;
    std::vector<std::string> entries;
    for (size_t i = first; i < std::size(side_keys); ++i) entries.push_back(tr(side_keys[i]));
    choice(gfx, editor, font, block_widget_id(path, slot), 192.0f * editor.frame.scale, side_label(side), entries,
           flow, [&](size_t k) { side = side_numbers[first + k]; });
}

void block_pick_zone(Gfx& gfx, EditorState& editor, const BitmapFont& font, std::string& zone,
                     const std::vector<std::string>& zones, uint64_t slot, const BlockPath& path, FlowCursor& flow) {
    const std::string shown = zone.empty() ? tr("ed.pick_zone") : zone;
    choice(gfx, editor, font, block_widget_id(path, slot), 168.0f * editor.frame.scale, shown, zones, flow,
           [&](size_t k) { zone = zones[k]; });
}

// Recursive, with paths that alternate a block's index and a branch number: {2, 0, 1} is the
// second block in the first inner list of the third block. Deleting and dragging are only queued
// as events, so the list keeps its length and the indexes stay true while the loop runs.
float draw_block_list(Gfx& gfx, BlockEditorState& state, EditorState& editor, const BitmapFont& font,
                      std::vector<Block>& list, const BlockPath& path, float x, float y, float w,
                      const BlockContext& context, std::vector<CanvasEvent>& events,
                      std::vector<DropTarget>& targets) {
    const float s = editor.frame.scale;
    // An empty list has no block to carry targets, so it offers one of its own at index 0. The
    // outline and hint appear for inner lists only, while the page's own list stays blank but
    // still accepts a drop. The returned height keeps room open in the enclosing block.
    if (list.empty()) {
        targets.push_back(DropTarget{path, Rect{x, y, w, 25.6f * s}, 0});
        if (!path.empty()) {
            gfx.draw_rect_lines({x, y, 216.0f * s, 22.4f * s}, 1.0f, drop_outline);
            ed_draw_text(gfx, font, tr("ed.drop_here"), x + 6.0f * s, y + 3.2f * s, s, arrow_grey);
        }
        return 27.2f * s;
    }
    float cy = y;
    for (size_t i = 0; i < list.size(); ++i) {
        BlockPath p = path;
        p.push_back(i);
        Block& block = list[i];
        const Color colour = block_category_colour(block_category(block));
        const uint64_t key = line_count_key(p);
        const auto known = state.line_counts.find(key);
        // The box has to be drawn beneath widgets that have not been laid out yet, so its height
        // uses the row count noted when this path was last drawn. A path without a count gets one
        // row, 35.2 units; three rows give 105.6. When fields wrap differently, the box follows on
        // the next draw.
        const float h0 = static_cast<float>(known == state.line_counts.end() ? 1 : known->second) * 35.2f * s;
        const BlockProblem* problem = nullptr;
        // When several problems name this block, the first in the context's order supplies the
        // tooltip.
        for (const BlockProblem& candidate : context.problems) {
            if (candidate.path == p) {
                problem = &candidate;
                break;
            }
        }
        const bool selected = state.selection == p;
        const bool matched = block_matches_search(block, context.search);

        // The upper half of the head inserts before the block and the lower half after it. At
        // scale 1 with cy 100 and one row, the first target spans 95.2 to 117.6 and the second
        // 117.6 to 135.2. Starting 4.8 above the box covers the 4 unit gap between blocks, so no
        // strip between neighbours is left without a target.
        targets.push_back(DropTarget{path, Rect{x, cy - 4.8f * s, w, 4.8f * s + h0 / 2.0f}, i});
        targets.push_back(DropTarget{path, Rect{x, cy + h0 / 2.0f, w, h0 / 2.0f}, i + 1});
        draw_block_box(gfx, {x, cy, w, h0}, colour, selected, matched, s);
        const bool in_head = pointer_inside(editor, x, cy, w, h0);
        if (problem != nullptr) {
            gfx.draw_rect_lines({x - 2.0f, cy - 2.0f, w + 4.0f, h0 + 4.0f}, 3.0f, problem_red);
            const std::string message = tr(problem->key);
            if (in_head && !message.empty()) editor.tooltip = message;
        }
        draw_glyph(gfx, font, 0x2261, std::floor(x + 3.6f * s), std::floor(cy + 9.6f * s), 2.0f * s, grip_colour);
        // The grip must ask for the click before the head's final Select test, whose area includes
        // it; otherwise pressing the grip would select the block instead of lifting it.
        if (take_click(editor, x, cy, 16.8f * s, h0)) events.push_back(CanvasEvent{CanvasEventKind::Drag, p});

        const std::string_view kind = block_kind_name(block);
        // The right limit stays 30 units inside the box, clear of the delete cross, whose click
        // area begins 24 units from the edge.
        FlowCursor flow{0, x + 21.6f * s, cy + 5.6f * s, x + 36.0f * s, x + w - 30.0f * s};
        draw_label_centered(flow, gfx, font, tr(key_of("blk.", kind)), s);
        draw_head_fields(gfx, state, editor, font, block, p, flow, context);
        // Stored after the fields have flowed, for the height used on the next draw. The key comes
        // from the path, so the count belongs to a position in the script and not to a particular
        // block.
        state.line_counts[key] = flow.rows + 1;

        if (in_head) {
            draw_glyph(gfx, font, 0x00D7, std::floor(x + w - 19.2f * s), std::floor(cy + 8.8f * s), 2.0f * s,
                       text_colour);
            if (take_click(editor, x + w - 24.0f * s, cy + 6.4f * s, 19.2f * s, 22.4f * s)) {
                events.push_back(CanvasEvent{CanvasEventKind::Delete, p});
            }
            state.help = tr(key_of("blk.help.", kind));
        }
        // Takes whatever click the grip, the fields and the cross have left, so it has to stay the
        // last test on the head.
        if (take_click(editor, x, cy, w, h0)) events.push_back(CanvasEvent{CanvasEventKind::Select, p});

        float end = cy + h0;
        // The inner list is drawn first because its height is known only on return; the coloured
        // arm at its left is then drawn to match. The 9.6 added is 4.8 above the list and 4.8
        // below. At scale 1 an empty list with top 100 ends at 136.8.
        auto draw_inner = [&](std::vector<Block>& inner, uint64_t branch, float top) {
            BlockPath inner_path = p;
            inner_path.push_back(branch);
            const float h = draw_block_list(gfx, state, editor, font, inner, inner_path, x + 30.0f * s, top + 4.8f * s,
                                            w - 30.0f * s, context, events, targets);
            const float bottom = top + h + 9.6f * s;
            gfx.draw_rect({x, top, 14.4f * s, bottom - top}, colour);
            return bottom;
        };
        auto close = [&](float bottom) {
            gfx.draw_rect({x, bottom, 0.3f * w, 9.6f * s}, colour);
            return bottom + 9.6f * s;
        };
        // Branch 0 is the then list or a loop's body and branch 1 the else list. These numbers go
        // into the paths of events and drop targets, which the edit commands later resolve with
        // list_at, so both sides must agree on them. At scale 1, an If with a one-row head and two
        // empty lists takes 35.2 + 36.8 + 22.4 + 36.8 + 9.6 = 140.8.
        if (auto* b = std::get_if<block::If>(&block.b)) {
            const float bottom = draw_inner(b->then, 0, cy + h0);
            gfx.draw_rect({x, bottom, 0.4f * w, 22.4f * s}, colour);
            ed_draw_text(gfx, font, tr("blk.else"), x + 19.2f * s, std::floor(bottom + 3.2f * s), 2.0f * s,
                         text_colour);
            end = close(draw_inner(b->els, 1, bottom + 22.4f * s));
        } else if (auto* r = std::get_if<block::Repeat>(&block.b)) {
            end = close(draw_inner(r->body, 0, cy + h0));
        } else if (auto* u = std::get_if<block::Until>(&block.b)) {
            end = close(draw_inner(u->body, 0, cy + h0));
        } else if (auto* d = std::get_if<block::DoUntil>(&block.b)) {
            end = close(draw_inner(d->body, 0, cy + h0));
        }
        cy = end + 4.0f * s;
    }
    // Includes the 4 unit gap after the last block: a single one-row block without inner lists
    // returns 39.2 at scale 1.
    return cy - y;
}

}  // namespace bm
