// scripts_tab: the Scripts tab of the mission page: the special scripts and the triggers, each
// opening in the block-script editor; triggers are added, named, set up and deleted here.
#include "editor/scripts_tab.h"

#include <algorithm>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "base/utf8.h"
#include "campaign/validation.h"
#include "editor/trigger_panel.h"
#include "editor/widgets.h"
#include "gfx/short_text.h"

namespace bm {

namespace {

// Draws the page that lists a mission's special scripts and triggers, and supplies the names and
// conditions new triggers start with. draw_scripts_tab rebuilds the rows from the mission document
// each frame, and edits go straight into that document. Deleting a trigger or opening a script is
// only noted while the rows are drawn and carried out after the loop. A delete takes two clicks,
// linked across frames by ed.pending_delete, which is compared with trigger_delete_base plus the
// row number.
constexpr uint64_t trigger_delete_base = 10000;

// The list is a pointer to member, so one constant table serves whichever mission is being drawn;
// it is applied to m.scripts for each row.
struct SpecialScript {
    ScriptTargetKind target;
    std::vector<Block> MissionScripts::*list;
    std::string_view label;
};

// Rows appear in this order. Target and list must name the same script, or a row would count the
// blocks of one and open another.
constexpr SpecialScript special_scripts[] = {
    {ScriptTargetKind::Start, &MissionScripts::start, "ed.script_start"},
    {ScriptTargetKind::Victory, &MissionScripts::victory, "ed.script_victory"},
    {ScriptTargetKind::Defeat, &MissionScripts::defeat, "ed.script_defeat"},
    {ScriptTargetKind::Tick, &MissionScripts::tick, "ed.script_tick"},
};

std::string kind_label(size_t index) { return tr("ed.trig." + std::string(TRIGGER_KIND_NAMES[index])); }

}  // namespace

std::optional<TriggerKind> default_trigger(std::string_view name) {
    using namespace trigger;
    // An empty zone name means none is picked yet, so trigger_zone_missing reports it until the
    // user chooses one. An empty unit kind stands for any kind.
    if (name == "zone_enter") return TriggerKind{ZoneEnter{"", 0, ""}};
    if (name == "zone_leave") return TriggerKind{ZoneLeave{"", 0, ""}};
    // Side -1 is any side, while the two zone conditions above start with side 0, the player.
    if (name == "line_cross") return TriggerKind{LineCross{"", -1, ""}};
    if (name == "zone_claimed") return TriggerKind{ZoneClaimed{""}};
    if (name == "zone_dug") return TriggerKind{ZoneDug{""}};
    if (name == "zone_count") return TriggerKind{ZoneCount{"", 1, "", ">=", 3.0}};
    if (name == "timer") return TriggerKind{Timer{60.0, false}};
    if (name == "unit_dies") return TriggerKind{UnitDies{1, "", ""}};
    if (name == "tower_falls") return TriggerKind{TowerFalls{1}};
    if (name == "value") return TriggerKind{Value{"gold", "", ">=", 5000.0}};
    if (name == "room_built") return TriggerKind{RoomBuilt{""}};
    if (name == "spell_cast") return TriggerKind{SpellCast{""}};
    if (name == "slap") return TriggerKind{Slap{}};
    if (name == "research") return TriggerKind{Research{}};
    return std::nullopt;
}

std::string new_trigger_name(const std::vector<TriggerDoc>& triggers) {
    // Gaps are not reused: with only trigger2 and trigger3 left, the search starts at 3, finds it
    // taken and returns trigger4.
    for (size_t n = triggers.size() + 1;; ++n) {
        std::string name = "trigger" + std::to_string(n);
        bool taken = false;
        for (const TriggerDoc& t : triggers) taken = taken || t.name == name;
        if (!taken) return name;
    }
}

TriggerDoc new_trigger(const MissionDoc& mission) {
    TriggerDoc t;
    t.name = new_trigger_name(mission.scripts.triggers);
    if (!mission.zones.empty()) {
        t.kind = TriggerKind{trigger::ZoneEnter{mission.zones.front().name, 0, ""}};
    } else {
        // The optional is dereferenced unchecked, which holds only while default_trigger knows the
        // name "timer".
        t.kind = *default_trigger("timer");
    }
    t.once = true;
    t.enabled = true;
    return t;
}

bool trigger_zone_missing(const TriggerKind& kind, const std::vector<ZoneDoc>& zones) {
    const std::string* zone = trigger_zone(kind);
    // Null means this kind of condition has no zone, so nothing can be missing.
    if (zone == nullptr) return false;
    for (const ZoneDoc& z : zones) {
        if (z.name == *zone) return false;
    }
    // Also reached when the mission has no zones at all, so a zone condition then always counts as
    // missing.
    return true;
}

void open_block_page(EditorState& ed, ScriptTarget target, size_t mission) {
    // The block editor state is shared by all scripts, so what was left from the previous one must
    // go before another is shown.
    reset_block_editor(ed.block_editor);
    ed.page = editor_page::Blocks{target, mission};
}

float draw_scripts_tab(Gfx& gfx, EditorState& ed, const BitmapFont& font, size_t mission, Vec2 origin, float width) {
    if (mission >= ed.doc.missions.size()) return origin.y;
    MissionDoc& m = ed.doc.missions[mission];
    const float s = ed.frame.scale;
    const float x0 = origin.x, wc = width;
    float y = origin.y;
    std::optional<ScriptTarget> open;

    ed_draw_text(gfx, font, tr("ed.special_scripts"), x0, y, 2.0f * s, ed_color::gold);
    y += 28.8f * s;
    for (const SpecialScript& special : special_scripts) {
        const std::vector<Block>& list = m.scripts.*special.list;
        const size_t problems = check_mission_blocks(m, list).size();
        const std::string n = std::to_string(list.size());
        // On a narrow page the Edit button keeps to the page and the texts before it shorten.
        const float edit_x = std::min(x0 + 648.0f * s, x0 + wc - 48.0f * s - 168.0f * s);
        const float count_x = std::min(x0 + 408.0f * s, edit_x - 180.0f * s);
        ed_draw_text(gfx, font, shorten_text(tr(special.label), chars_in(count_x - x0 - 12.0f * s, 12.0f * s)), x0,
                     y + 4.0f * s, 2.0f * s, ed_color::text);
        const size_t count_room = chars_in(edit_x - count_x - 12.0f * s, 6.0f * s);
        if (problems > 0) {
            const std::string count = tr_args("ed.blocks_problems", {n, std::to_string(problems)});
            ed_draw_text(gfx, font, shorten_text(count, count_room), count_x, y + 4.0f * s, s, ed_color::red);
        } else {
            ed_draw_help(gfx, ed, font, shorten_text(tr_args("ed.blocks_count", {n}), count_room), count_x, y + 4.0f * s, s);
        }
        if (ed_button(gfx, ed, font, {edit_x, y, 168.0f * s, 25.6f * s}, tr("ed.edit_blocks"), ed_color::tan)) {
            open = ScriptTarget{special.target, 0};
        }
        y += 32.0f * s;
    }

    y += 16.0f * s;
    ed_draw_text(gfx, font, tr("ed.triggers"), x0, y, 2.0f * s, ed_color::gold);
    y += 25.6f * s;
    ed_draw_help(gfx, ed, font, tr("ed.triggers_hint"), x0, y, s);
    y += 25.6f * s;

    const std::vector<std::string> zones = zone_choice_names(m.zones);
    const std::vector<std::string> vars = mission_script_vars(m);
    std::vector<std::string> labels;
    for (size_t i = 0; i < TRIGGER_KIND_NAMES.size(); ++i) labels.push_back(kind_label(i));

    // Erasing inside the loop would shift the rows and leave the reference t pointing at the wrong
    // trigger, so the row is only remembered here.
    std::optional<size_t> marked;
    for (size_t r = 0; r < m.scripts.triggers.size(); ++r) {
        TriggerDoc& t = m.scripts.triggers[r];
        // Base for the widget ids of this row, for example 2005 for row 5 of mission 2; salts then
        // tell the widgets of one row apart.
        const uint64_t k = static_cast<uint64_t>(mission) * 1000 + r;
        // Worked out before the widgets run, so a zone or kind changed in this frame recolours the
        // border on the next one.
        const bool flagged = !check_mission_blocks(m, t.script).empty() || trigger_zone_missing(t.kind, m.zones);
        // The right edge of the card, matching the rectangle drawn below: x0 - 6 + wc - 12 in
        // units of s.
        const float xr = x0 - 18.0f * s + wc;
        // The switches stand a long label apart; when they and the two buttons do not fit beside
        // the name and kind, they go to a third line under the settings, and the card grows.
        auto check_w = [&](std::string_view key) {
            return 26.4f * s + 12.0f * s * static_cast<float>(text_cells(tr(key)));
        };
        // A "once" label of 4 cells leaves this at 648; one of 10 cells needs 528 + 146.4 + 12 =
        // 686.4.
        const float enabled_at = std::max(528.0f * s + check_w("ed.once") + 12.0f * s, 648.0f * s);
        const bool split = x0 + enabled_at + check_w("ed.enabled") + 12.0f * s > xr - 312.0f * s;
        const float extra = split ? 32.0f * s : 0.0f;
        // Cancels the 528 offset used below, so on a split row the first switch starts at x0.
        const float xc = split ? x0 - 528.0f * s : x0;
        (void)ed_text_field(gfx, ed, font, widget_id(k, widget_salt::trigger_name), {x0, y, 216.0f * s, 25.6f * s},
                            t.name, 24);
        // The variant index picks the label, so the alternatives of TriggerKind must stay in the
        // order of TRIGGER_KIND_NAMES.
        if (std::optional<size_t> picked =
                ed_choice_box(gfx, ed, font, widget_id(k, widget_salt::trigger_kind),
                              {x0 + 228.0f * s, y, 288.0f * s, 25.6f * s}, labels[t.kind.t.index()], labels)) {
            if (*picked < TRIGGER_KIND_NAMES.size()) {
                // The whole condition is replaced, so the zone, side and other settings of the old
                // kind are lost; name, switches and blocks stay.
                if (std::optional<TriggerKind> fresh = default_trigger(TRIGGER_KIND_NAMES[*picked])) t.kind = *fresh;
            }
        }
        // The settings wrap inside the card, which grows by their lines; split switches go under them.
        const size_t lines = block_settings_panel(gfx, ed, font, k, t.kind, zones, x0, y + 35.2f * s, xr - 12.0f * s, vars);
        // The panel reports at least one line, so the unsigned subtraction cannot wrap. Three
        // lines add 64 units.
        const float grown = 32.0f * s * static_cast<float>(lines - 1);
        const float yc = split ? y + 35.2f * s + 32.0f * s * static_cast<float>(lines) : y;
        (void)ed_check_box(gfx, ed, font, tr("ed.once"), t.once, xc + 528.0f * s, yc);
        (void)ed_check_box(gfx, ed, font, tr("ed.enabled"), t.enabled, xc + enabled_at, yc);
        if (ed_button(gfx, ed, font, {xr - 312.0f * s, yc, 192.0f * s, 25.6f * s},
                      tr_args("ed.edit_trigger_blocks", {std::to_string(t.script.size())}), ed_color::tan)) {
            open = ScriptTarget{ScriptTargetKind::Trigger, r};
        }
        const bool armed = ed.pending_delete == trigger_delete_base + r;
        if (ed_button(gfx, ed, font, {xr - 108.0f * s, yc, 96.0f * s, 25.6f * s}, armed ? "?" : "x", ed_color::red)) {
            if (armed) {
                marked = r;
            } else {
                show_editor_prompt(ed, trigger_delete_base + r, tr("ed.click_again"), ed.frame.now);
            }
        }
        // Drawn after the widgets because its height depends on how many lines the settings took.
        gfx.draw_rect_lines({x0 - 6.0f * s, y - 4.8f * s, wc - 12.0f * s, 73.6f * s + extra + grown}, 1.0f,
                            flagged ? ed_color::red : ed_color::dim);
        y += 83.2f * s + extra + grown;
    }
    if (marked) {
        m.scripts.triggers.erase(m.scripts.triggers.begin() + static_cast<ptrdiff_t>(*marked));
        // Later triggers have moved down one row, so a kept id would arm the delete button of a
        // different trigger.
        ed.pending_delete.reset();
    }

    // Adding waits until the loop is over, since push_back may move the triggers; the new card
    // shows on the next frame.
    if (ed_button(gfx, ed, font, {x0, y, 240.0f * s, 25.6f * s}, tr("ed.add_trigger"), ed_color::tan)) {
        m.scripts.triggers.push_back(new_trigger(m));
    }
    if (open) open_block_page(ed, *open, mission);
    return y + 25.6f * s;
}

}  // namespace bm
