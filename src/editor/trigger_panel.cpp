// trigger_panel: one row of widgets per trigger condition kind.
#include "editor/trigger_panel.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "base/lang.h"
#include "base/numeric.h"
#include "base/utf8.h"
#include "base/unicode_text.h"
#include "editor/widgets.h"
#include "model/ent.h"

namespace bm {

namespace {

// Draws the widgets that edit one trigger condition in place, choosing the set by the alternative
// the condition holds. block_settings_panel makes a Row, and the helpers place their widgets at
// its cursor, write a changed value back into the condition and move the cursor on where another
// widget follows. make_room wraps to a new line when a widget would pass the right edge. The
// number of lines used goes back to the caller, which sizes its card by it.
constexpr Color grey = unit_color(0.6f, 0.56f, 0.5f);
// A choice is mapped back by position, so entry 0 stores -1, any side, and entry 2 stores 1.
constexpr int32_t side_numbers[] = {-1, 0, 1, 2, 3, 4};
// These words are what the condition stores; the user sees the translation under "ed.value." plus
// the word. value_row tests for "gold" and "var" by spelling.
constexpr std::string_view value_words[] = {"gold", "mana", "creatures", "heroes", "var"};

// The running place of a settings row: its widgets go left to right, and one that would pass the
// row's right edge starts a new line under the first, so that nothing leaves the page.
struct Row {
    // Filled by position in block_settings_panel, so the order of the members matters; x is passed
    // twice, for cursor and for x0.
    Gfx& gfx;
    EditorState& ed;
    const BitmapFont& font;
    uint64_t id;
    // cursor, y, x0 and right are already scaled pixels, while the widths given to the helpers are
    // in units of s.
    float cursor;
    float y;
    float s;
    float x0 = 0.0f;
    float right = 0.0f;
    size_t lines = 1;
};

// Makes room for a widget `width` wide (in units of s) on the row, on a new line when need be.
void make_room(Row& row, float width) {
    // With s = 1, x0 = 0 and right = 600, a 216 wide box at cursor 432 would end at 648 and so
    // wraps. A widget already at the start of a line never wraps, even if too wide, since a new
    // line would give it no more room.
    if (row.cursor > row.x0 && row.cursor + width * row.s > row.right) {
        row.cursor = row.x0;
        // The same 32 units that draw_scripts_tab adds to its card for each extra line; the two
        // must change together.
        row.y += 32.0f * row.s;
        ++row.lines;
    }
}

// Reserves the place but does not advance the cursor. Callers add the width plus a gap of 12
// themselves when something follows.
Rect box(Row& row, float width) {
    make_room(row, width);
    return Rect{row.cursor, row.y, width * row.s, 25.6f * row.s};
}

void label(Row& row, std::string_view text) {
    // Text at this size takes 12 units a cell. The cursor stays at the start of the label.
    make_room(row, 12.0f * static_cast<float>(text_cells(text)));
    ed_draw_text(row.gfx, row.font, text, row.cursor, row.y + 4.0f * row.s, 2.0f * row.s, grey);
}

// A value shown as a whole number; one that is not a number shows 0.
std::string whole(double v) { return std::to_string(to_i64(std::trunc(v))); }

// Stepping starts from 0 when the value read from a file is not finite, so a stepper never
// keeps or makes a non-finite number.
double finite_or_zero(double v) { return std::isfinite(v) ? v : 0.0; }

void compare_choice(Row& row, std::string& op) {
    std::vector<std::string> entries(compare_ops.begin(), compare_ops.end());
    if (const std::optional<size_t> k =
            ed_choice_box(row.gfx, row.ed, row.font, widget_id(row.id, widget_salt::panel_compare), box(row, 72.0f), op,
                          entries);
        k && *k < entries.size())
        op = entries[*k];
    row.cursor += 84.0f * row.s;
}

void count_stepper(Row& row, double& n, float width, double unit) {
    const int32_t step = ed_stepper(row.gfx, row.ed, row.font, box(row, width), whole(n));
    // Without a step the stored value is left alone, fraction included: 2.9 shows as 2, and one
    // step up makes it 3.9. Stepping 50 gold down by 100 stops at 0.
    if (step != 0) n = std::max(0.0, finite_or_zero(n) + unit * static_cast<double>(step));
}

void name_choice(Row& row, uint64_t salt, std::string& value, std::string_view any_key,
                 std::span<const std::string_view> names) {
    // Entry 0 is the "any" choice and is stored as an empty string; the other entries are stored
    // exactly as shown.
    std::vector<std::string> entries{tr(any_key)};
    for (std::string_view n : names) entries.emplace_back(n);
    const std::string shown = value.empty() ? tr(any_key) : value;
    if (const std::optional<size_t> k =
            ed_choice_box(row.gfx, row.ed, row.font, widget_id(row.id, salt), box(row, 240.0f), shown, entries);
        k && *k < entries.size())
        value = *k == 0 ? std::string() : entries[*k];
}

void value_row(Row& row, trigger::Value& v, const std::vector<std::string>& variable_names) {
    std::vector<std::string> entries;
    for (std::string_view w : value_words) entries.push_back(tr("ed.value." + std::string(w)));
    if (const std::optional<size_t> k =
            ed_choice_box(row.gfx, row.ed, row.font, widget_id(row.id, widget_salt::panel_value_kind), box(row, 192.0f),
                          tr("ed.value." + v.what), entries);
        k && *k < entries.size())
        v.what = std::string(value_words[*k]);
    row.cursor += 204.0f * row.s;
    // Reads the word after the choice above, so the variable box appears in the same frame "var"
    // is picked. v.var is kept when another word is chosen.
    if (v.what == "var") {
        const std::string shown = v.var.empty() ? tr("ed.pick_var") : v.var;
        if (const std::optional<size_t> k = ed_choice_box(row.gfx, row.ed, row.font,
                                                          widget_id(row.id, widget_salt::panel_variable),
                                                          box(row, 192.0f), shown, variable_names);
            k && *k < variable_names.size())
            v.var = variable_names[*k];
        row.cursor += 204.0f * row.s;
    }
    compare_choice(row, v.op);
    // Gold moves by 100 a step, the other values by 1.
    count_stepper(row, v.n, 168.0f, v.what == "gold" ? 100.0 : 1.0);
}

void timer_row(Row& row, trigger::Timer& t) {
    label(row, tr(t.every ? "ed.every" : "ed.after"));
    // The stepper stands clear of the longer of the two labels, so it does not move on a toggle.
    const size_t longest = std::max(text_cells(tr("ed.every")), text_cells(tr("ed.after")));
    // Labels of up to 9 cells keep the 120 minimum; one of 12 cells gives 12 * 12 + 12 = 156.
    row.cursor += std::max(120.0f, 12.0f * static_cast<float>(longest) + 12.0f) * row.s;
    const int32_t step = ed_stepper(row.gfx, row.ed, row.font, box(row, 168.0f), tr_args("val.seconds", {whole(t.secs)}));
    if (step != 0)
        t.secs = std::min(36000.0, std::max(1.0, finite_or_zero(t.secs) + 5.0 * static_cast<double>(step)));
    row.cursor += 180.0f * row.s;
    // The check box takes its position from the cursor directly instead of through box, so room
    // must be made first.
    make_room(row, 26.4f + 12.0f * static_cast<float>(text_cells(tr("ed.repeat"))));
    ed_check_box(row.gfx, row.ed, row.font, tr("ed.repeat"), t.every, row.cursor, row.y);
}

void tower_row(Row& row, trigger::TowerFalls& t) {
    const std::vector<std::string> entries{tr("ed.side.any"), tr("ed.towers_dungeon"), tr("ed.towers_knights")};
    // Sides -1, 0 and 1 become entries 0, 1 and 2. Clamping keeps the index inside the list for
    // any other stored side, and the 64-bit sum cannot overflow.
    const int64_t shown = std::min<int64_t>(2, std::max<int64_t>(0, static_cast<int64_t>(t.side) + 1));
    if (const std::optional<size_t> k =
            ed_choice_box(row.gfx, row.ed, row.font, widget_id(row.id, widget_salt::panel_tower_side), box(row, 264.0f),
                          entries[static_cast<size_t>(shown)], entries);
        k && *k < entries.size())
        t.side = static_cast<int32_t>(*k) - 1;
}

}  // namespace

std::string unit_kind_label(std::string_view name) {
    if (name.empty()) return tr("ed.any_kind");
    // Kind names are matched without regard to case.
    const std::string lower = unicode_lower(name);
    // The UnitKind{} argument only selects which enum's names are listed.
    for (std::string_view kind : json_enum_names(UnitKind{}))
        if (unicode_lower(kind) == lower) return tr("unit." + lower);
    // An unknown name is shown as written, so the user can still see what the condition holds.
    return std::string(name);
}

std::vector<std::string> zone_choice_names(const std::vector<ZoneDoc>& zones) {
    std::vector<std::string> names;
    for (const ZoneDoc& z : zones)
        if (std::find(names.begin(), names.end(), z.name) == names.end()) names.push_back(z.name);
    return names;
}

std::string side_label(int32_t side) {
    switch (side) {
        case 0: return tr("ed.side.player");
        case 1: return tr("ed.side.heroes");
        case 2: return tr("ed.side.mossgrim");
        case 3: return tr("ed.side.nightwell");
        case 4: return tr("ed.side.rival3");
        // Covers -1 and every number outside 0 to 4. Only the label is affected; the stored side
        // stays as it is.
        default: return tr("ed.side.any");
    }
}

namespace {

void pick_zone(Row& row, std::string& zone, const std::vector<std::string>& zone_names) {
    // A stored name is shown even when no zone has it any more, so a broken reference stays
    // visible.
    const std::string shown = zone.empty() ? tr("ed.pick_zone") : zone;
    if (const std::optional<size_t> k = ed_choice_box(row.gfx, row.ed, row.font, widget_id(row.id, widget_salt::panel_zone),
                                                      box(row, 216.0f), shown, zone_names);
        k && *k < zone_names.size())
        zone = zone_names[*k];
    row.cursor += 228.0f * row.s;
}

void pick_side(Row& row, int32_t& side) {
    std::vector<std::string> entries;
    for (int32_t n : side_numbers) entries.push_back(side_label(n));
    if (const std::optional<size_t> k = ed_choice_box(row.gfx, row.ed, row.font, widget_id(row.id, widget_salt::panel_side),
                                                      box(row, 192.0f), side_label(side), entries);
        k && *k < entries.size())
        side = side_numbers[*k];
    row.cursor += 204.0f * row.s;
}

void pick_unit_kind(Row& row, std::string& kind) {
    std::vector<std::string> entries{tr("ed.any_kind")};
    for (std::string_view name : unit_kind_choices) entries.push_back(unit_kind_label(name));
    if (const std::optional<size_t> k = ed_choice_box(row.gfx, row.ed, row.font,
                                                      widget_id(row.id, widget_salt::panel_unit_kind), box(row, 216.0f),
                                                      unit_kind_label(kind), entries);
        k && *k < entries.size())
        kind = *k == 0 ? std::string() : std::string(unit_kind_choices[*k - 1]);
    row.cursor += 228.0f * row.s;
}

}  // namespace

size_t block_settings_panel(Gfx& gfx, EditorState& ed, const BitmapFont& font, uint64_t panel_id, TriggerKind& kind,
                            const std::vector<std::string>& zone_names, float x, float y, float right,
                            const std::vector<std::string>& variable_names) {
    Row row{gfx, ed, font, panel_id, x, y, ed.frame.scale, x, right};
    const auto zone_side_kind = [&](std::string& zone, int32_t& side, std::string& unit) {
        pick_zone(row, zone, zone_names);
        pick_side(row, side);
        pick_unit_kind(row, unit);
    };
    std::visit(
        [&](auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, trigger::ZoneEnter> || std::is_same_v<K, trigger::ZoneLeave> ||
                          std::is_same_v<K, trigger::LineCross>) {
                zone_side_kind(k.zone, k.side, k.kind);
            } else if constexpr (std::is_same_v<K, trigger::ZoneClaimed> || std::is_same_v<K, trigger::ZoneDug>) {
                pick_zone(row, k.zone, zone_names);
            } else if constexpr (std::is_same_v<K, trigger::ZoneCount>) {
                zone_side_kind(k.zone, k.side, k.kind);
                compare_choice(row, k.op);
                count_stepper(row, k.n, 120.0f, 1.0);
            } else if constexpr (std::is_same_v<K, trigger::Timer>) {
                timer_row(row, k);
            } else if constexpr (std::is_same_v<K, trigger::UnitDies>) {
                pick_side(row, k.side);
                pick_unit_kind(row, k.kind);
                // The name's label and field keep together on one line.
                make_room(row, 96.0f + 168.0f);
                label(row, tr("ed.unit_name"));
                ed_text_field(gfx, ed, font, widget_id(panel_id, widget_salt::panel_unit_name),
                              Rect{row.cursor + 96.0f * row.s, row.y, 168.0f * row.s, 25.6f * row.s}, k.name, 20);
            } else if constexpr (std::is_same_v<K, trigger::TowerFalls>) {
                tower_row(row, k);
            } else if constexpr (std::is_same_v<K, trigger::Value>) {
                value_row(row, k, variable_names);
            } else if constexpr (std::is_same_v<K, trigger::RoomBuilt>) {
                name_choice(row, widget_salt::panel_room, k.room, "ed.any_room", trigger_room_names);
            } else if constexpr (std::is_same_v<K, trigger::SpellCast>) {
                name_choice(row, widget_salt::panel_spell, k.spell, "ed.any_spell", trigger_spell_names);
            } else {
                // Slap and Research end up here, and so would a new alternative given no branch
                // above.
                ed_draw_text(gfx, font, tr("ed.no_settings"), x, y + 4.0f * row.s, row.s, grey);
            }
        },
        kind.t);
    // Valid only after the visit, because lines are counted as the widgets are placed.
    return row.lines;
}

}  // namespace bm
