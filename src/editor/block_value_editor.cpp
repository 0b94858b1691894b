// block_value_editor: one expression of a block drawn inline in its head row and edited in
// place: a kind button, the fields of its kind, nested values drawn by calling itself.
#include "editor/block_value_editor.h"

#include "base/lang.h"
#include "editor/block_canvas.h"
#include "editor/block_palette.h"
#include "editor/trigger_panel.h"
#include "editor/widgets.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace bm {

namespace {

// Shorthand for the leaf values from which default_val builds its nested defaults.
Val num(double n) { return Val{val::Num{n}}; }
Val yes_no(bool b) { return Val{val::Bool{b}}; }

}  // namespace

// Builds a complete value, nested parts included, so a newly picked kind can be drawn and edited
// at once: "math" starts as 0 + 1, "cmp" as gold > 1000. The names must match those in
// numeric_value_kinds and boolean_value_kinds, because draw_value_editor looks the picked menu
// entry up here and leaves the slot unchanged when nothing comes back.
std::optional<Val> default_val(std::string_view name) {
    if (name == "num") return num(0);
    if (name == "var") return Val{val::Var{}};
    if (name == "gold") return Val{val::Gold{}};
    if (name == "mana") return Val{val::Mana{}};
    if (name == "time") return Val{val::Time{}};
    if (name == "creatures") return Val{val::Creatures{0, ""}};
    if (name == "inzone") return Val{val::InZone{"", -1, ""}};
    if (name == "random") return Val{val::Random{num(1), num(6)}};
    if (name == "math") return Val{val::Math{"+", num(0), num(1)}};
    if (name == "cmp") return Val{val::Cmp{">", Val{val::Gold{}}, num(1000)}};
    if (name == "and") return Val{val::And{yes_no(true), yes_no(true)}};
    if (name == "or") return Val{val::Or{yes_no(true), yes_no(false)}};
    if (name == "not") return Val{val::Not{yes_no(true)}};
    if (name == "bool") return yes_no(true);
    if (name == "eventkind") return Val{val::EventKind{"Knight"}};
    if (name == "weatheris") return Val{val::WeatherIs{"rain"}};
    return std::nullopt;
}

uint64_t value_widget_id(const BlockPath& path, uint64_t slot, ValueWidget widget) {
    // The four offsets are consecutive and slots lie 31 apart, so widgets of one block do not
    // share an id: slot 1 gives 7950 to 7953 before the hash is mixed in, slot 2 gives 7981 to
    // 7984. A fifth widget needs an offset within the same span of 31. The arithmetic wraps at 64
    // bits.
    return (path_hash(path) ^ (31 * slot + static_cast<uint64_t>(widget))) * fnv_prime;
}

std::string format_block_number(double n) {
    // Fixed notation in its shortest round-trip form: whole numbers carry no point and large
    // ones are written out in full.
    char buf[400];
    // Without an exponent a double can need over 300 characters: the largest has 309 digits, and
    // the smallest have more than 300 zeros after the point. 400 leaves room for these with the
    // sign.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed);
    if (ec != std::errc{}) return "0";
    // to_chars writes no terminating zero, so the string is cut at the returned end.
    return std::string(buf, end);
}

// Reads the whole text or nothing, independent of the locale. As "," only ever means the decimal
// point, "1,5" gives 1.5 and "1,000" gives 1, not a thousand.
std::optional<double> parse_block_number(std::string_view text) {
    std::string t(text);
    for (char& c : t) {
        if (c == ',') c = '.';
    }
    const char* first = t.data();
    const char* last = t.data() + t.size();
    // from_chars takes a leading "-" but no "+", so one plus is stepped over here. "+-5" has to be
    // refused by hand, since the rest would read as -5; "++5" fails in from_chars itself.
    if (first != last && *first == '+') {
        ++first;
        if (first != last && *first == '-') return std::nullopt;
    }
    double n = 0.0;
    auto [end, ec] = std::from_chars(first, last, n);
    // Stopping before the end means trailing characters, as in "12a"; a number too large for a
    // double, such as "1e999", comes back as an error.
    if (ec != std::errc{} || end != last || first == last) return std::nullopt;
    // from_chars also accepts "inf" and "nan" as words.
    if (!std::isfinite(n)) return std::nullopt;
    return n;
}

bool is_arithmetic_operator(std::string_view op) {
    return op == "+" || op == "-" || op == "*" || op == "/";
}

// The order must stay that of the kind arrays: draw_value_editor uses the picked index on the
// array itself, not on these translated texts.
std::vector<std::string> value_kind_menu(bool boolean) {
    std::vector<std::string> entries;
    if (boolean) {
        for (std::string_view k : boolean_value_kinds) entries.push_back(tr(std::string("blk.v.") + std::string(k)));
        return entries;
    }
    for (std::string_view k : numeric_value_kinds) {
        // The two counts read alike where they stand in a block, before their settings; the menu
        // says what each counts.
        if (k == "creatures") entries.push_back(tr("blk.menu_count_units"));
        else if (k == "inzone") entries.push_back(tr("blk.menu_count_in_zone"));
        else entries.push_back(tr(std::string("blk.v.") + std::string(k)));
    }
    return entries;
}

namespace {

void draw_number_field(Gfx& gfx, BlockEditorState& state, EditorState& editor, const BitmapFont& font,
                       double& n, uint64_t id, FlowCursor& flow) {
    const float s = editor.frame.scale;
    const bool focused = editor.focus == id;
    // A focused field shows the text as typed, not the number formatted again; otherwise "1."
    // would turn into "1" before the next digit could follow. The state holds one such text,
    // tagged with the field's id, and it is filled from n when another field takes the focus.
    std::string shown = focused && state.num_edit_id == id ? state.num_edit_text : format_block_number(n);
    if (focused && state.num_edit_id != id) {
        state.num_edit_id = id;
        state.num_edit_text = shown;
    }
    const Rect rect = place_in_flow(flow, 96.0f * s, s);
    if (ed_text_field(gfx, editor, font, id, rect, shown, 10)) {
        state.num_edit_text = shown;
        // Half-typed text such as "-" does not parse and leaves n at its last good number.
        if (std::optional<double> parsed = parse_block_number(shown)) n = *parsed;
    }
}

void draw_operator_choice(Gfx& gfx, EditorState& editor, const BitmapFont& font, std::string& op, uint64_t id,
                          FlowCursor& flow) {
    const float s = editor.frame.scale;
    std::vector<std::string> entries;
    // Math and Cmp share this box, so the current operator decides the list. A pick comes from
    // that same list, so a sum cannot turn into a comparison here.
    if (is_arithmetic_operator(op)) {
        for (std::string_view o : arithmetic_operators) entries.emplace_back(o);
    } else {
        for (std::string_view o : compare_ops) entries.emplace_back(o);
    }
    // Room for the two-character comparisons beside the box's arrow.
    const Rect rect = place_in_flow(flow, 60.0f * s, s);
    if (std::optional<size_t> picked = ed_choice_box(gfx, editor, font, id, rect, op, entries)) {
        if (*picked < entries.size()) op = entries[*picked];
    }
}

}  // namespace

Rect place_in_flow(FlowCursor& flow, float width, float s) {
    // The second condition keeps an item wider than the row from wrapping at the row's start,
    // which would only add an empty row. With s = 1, left 10 and right 220, a 96 wide item at x =
    // 150 would end at 246, so it moves down 35.2 to x = 10 and leaves x at 113.2.
    if (flow.x + width > flow.right && flow.x > flow.left + 1.0f) {
        flow.y += 35.2f * s;
        flow.rows += 1;
        flow.x = flow.left;
    }
    const Rect rect{flow.x, flow.y, width, 24.0f * s};
    flow.x += width + 7.2f * s;
    return rect;
}

void draw_value_editor(Gfx& gfx, BlockEditorState& state, EditorState& editor, const BitmapFont& font, Val& value,
                       bool boolean, const BlockPath& path, uint64_t slot, FlowCursor& flow,
                       const BlockContext& context, const std::function<bool()>& fits) {
    const float s = editor.frame.scale;
    // The kind button keeps room for a short field beside it on its row.
    if (flow.x + 115.2f * s > flow.right && flow.x > flow.left + 1.0f) {
        flow.y += 35.2f * s;
        flow.rows += 1;
        flow.x = flow.left;
    }
    const std::vector<std::string> menu = value_kind_menu(boolean);
    const Rect kind_rect{flow.x, flow.y, 19.2f * s, 24.0f * s};
    if (std::optional<size_t> picked =
            ed_choice_box(gfx, editor, font, value_widget_id(path, slot, ValueWidget::Kind), kind_rect, "", menu)) {
        const std::string_view kind =
            boolean ? (*picked < boolean_value_kinds.size() ? boolean_value_kinds[*picked] : "")
                    : (*picked < numeric_value_kinds.size() ? numeric_value_kinds[*picked] : "");
        if (std::optional<Val> fresh = default_val(kind)) {
            // fits takes no argument and judges the block as it stands, so the new value must be
            // in place before the call. The old one is kept whole, nested parts included, until
            // the answer is known. Picking the current kind again also resets it to its defaults.
            Val old = std::exchange(value, std::move(*fresh));
            if (!fits()) value = std::move(old);
        }
    }
    flow.x += 21.6f * s;

    auto label = [&](std::string_view text) { draw_label_centered(flow, gfx, font, text, s); };
    // Parts keep the block's path, so only the slot number tells their widgets apart: part 2 of
    // slot 1 is slot 33, and part 3 of that is 1026. The same fits is handed down, so a kind
    // picked at any depth is checked against the whole block.
    auto nested = [&](Boxed<Val>& part, bool part_boolean, uint64_t part_slot) {
        draw_value_editor(gfx, state, editor, font, *part, part_boolean, path, nested_slot(slot, part_slot), flow,
                          context, fits);
    };
    // Shared by the yes/no, variable and weather boxes; a value has one kind at a time, so only
    // one of them is drawn per slot.
    const uint64_t choice_id = value_widget_id(path, slot, ValueWidget::Choice);

    // Must come after the kind pick: v refers into the value now in place, and a new kind shows
    // its fields in the same frame.
    std::visit(
        [&](auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, val::Num>) {
                draw_number_field(gfx, state, editor, font, v.n, value_widget_id(path, slot, ValueWidget::Number),
                                  flow);
            } else if constexpr (std::is_same_v<T, val::Bool>) {
                const Rect rect = place_in_flow(flow, 84.0f * s, s);
                const std::vector<std::string> entries = {tr("blk.yes"), tr("blk.no")};
                if (std::optional<size_t> picked =
                        ed_choice_box(gfx, editor, font, choice_id, rect, v.b ? entries[0] : entries[1], entries)) {
                    v.b = *picked == 0;
                }
            } else if constexpr (std::is_same_v<T, val::Var>) {
                const Rect rect = place_in_flow(flow, 180.0f * s, s);
                // A stored name is shown even when context.vars does not list it, and stays until
                // another is picked.
                const std::string shown = v.name.empty() ? tr("ed.pick_var") : v.name;
                if (std::optional<size_t> picked = ed_choice_box(gfx, editor, font, choice_id, rect, shown, context.vars)) {
                    if (*picked < context.vars.size()) v.name = context.vars[*picked];
                }
            } else if constexpr (std::is_same_v<T, val::Gold>) {
                label(tr("blk.v.gold"));
            } else if constexpr (std::is_same_v<T, val::Mana>) {
                label(tr("blk.v.mana"));
            } else if constexpr (std::is_same_v<T, val::Time>) {
                label(tr("blk.v.time"));
            } else if constexpr (std::is_same_v<T, val::Creatures>) {
                label(tr("blk.v.creatures"));
                block_pick_unit_kind(gfx, editor, font, v.kind, true, path, nested_slot(slot, 2), flow);
                block_pick_side(gfx, editor, font, v.side, true, path, nested_slot(slot, 3), flow);
            } else if constexpr (std::is_same_v<T, val::InZone>) {
                label(tr("blk.v.inzone"));
                block_pick_unit_kind(gfx, editor, font, v.kind, true, path, nested_slot(slot, 2), flow);
                block_pick_side(gfx, editor, font, v.side, true, path, nested_slot(slot, 3), flow);
                label(tr("blk.w_in"));
                block_pick_zone(gfx, editor, font, v.zone, context.zones, nested_slot(slot, 4), path, flow);
            } else if constexpr (std::is_same_v<T, val::Random>) {
                label(tr("blk.v.random"));
                nested(v.a, false, 2);
                label("..");
                nested(v.b, false, 3);
            } else if constexpr (std::is_same_v<T, val::Math> || std::is_same_v<T, val::Cmp>) {
                label("(");
                nested(v.a, false, 2);
                draw_operator_choice(gfx, editor, font, v.op, value_widget_id(path, slot, ValueWidget::Operator), flow);
                // The right side is part 4 here but part 3 in the other two-sided kinds. Part
                // numbers feed the widget ids, so they must differ within one value.
                nested(v.b, false, 4);
                label(")");
            } else if constexpr (std::is_same_v<T, val::And> || std::is_same_v<T, val::Or>) {
                label("(");
                // Both sides are condition slots, whereas those of Cmp, Math and Random are number
                // slots. The flag picks the menu, so it must match the sort of value the part
                // holds.
                nested(v.a, true, 2);
                label(tr(std::is_same_v<T, val::And> ? "blk.and" : "blk.or"));
                nested(v.b, true, 3);
                label(")");
            } else if constexpr (std::is_same_v<T, val::Not>) {
                label(tr("blk.not"));
                nested(v.a, true, 2);
            } else if constexpr (std::is_same_v<T, val::EventKind>) {
                label(tr("blk.v.eventkind"));
                block_pick_unit_kind(gfx, editor, font, v.kind, false, path, nested_slot(slot, 2), flow);
            } else if constexpr (std::is_same_v<T, val::WeatherIs>) {
                label(tr("blk.v.weatheris"));
                weather_choices(gfx, editor, font, v.kind, choice_id, flow);
            }
        },
        value.v);
}

}  // namespace bm
