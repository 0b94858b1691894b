// goals_tab: the goal rows, "+ Goal", the next mission, the branch rows and "+ Branch".
#include "editor/goals_tab.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/lang.h"
#include "base/unicode_text.h"
#include "campaign/custom_mission.h"
#include "campaign/mission_doc.h"
#include "editor/mission_graph.h"
#include "editor/widgets.h"
#include "gfx/text_widgets.h"

namespace bm {

namespace {


std::vector<std::string> goal_entries() {
    std::vector<std::string> out;
    for (std::string_view name : goal_choices) out.push_back(goal_name_label(name));
    return out;
}

// The title of the first mission with the key, or "ed.no_next_mission".
std::string title_of_key(const CampaignDoc& doc, const std::optional<std::string>& key) {
    if (key) {
        for (const MissionDoc& m : doc.missions)
            if (m.key == *key) return m.title;
    }
    return tr("ed.no_next_mission");
}

uint32_t stepped_count(uint32_t count, int32_t step, uint32_t unit) {
    const int64_t value = static_cast<int64_t>(count) + static_cast<int64_t>(step) * static_cast<int64_t>(unit);
    return static_cast<uint32_t>(std::clamp<int64_t>(value, 1, 4294967295));
}

void run_goal_rows(Gfx& gfx, EditorState& ed, const BitmapFont& font, size_t i, float x0, float& y,
                   const std::vector<std::string>& entries) {
    const float s = ed.frame.scale;
    std::optional<size_t> remove;
    std::vector<std::string>& goals = ed.doc.missions[i].goals;
    for (size_t r = 0; r < goals.size(); ++r) {
        const NameCount nc = parse_name_count(goals[r]);
        const uint64_t key = static_cast<uint64_t>(i) * 100 + r;
        if (const std::optional<size_t> k = ed_choice_box(gfx, ed, font, widget_id(key, widget_salt::goal_kind),
                                                          Rect{x0, y, 312.0f * s, 25.6f * s}, goal_name_label(nc.name),
                                                          entries);
            k && *k < goal_choices.size())
            goals[r] = goal_after_pick(goals[r], *k);
        if (is_counted_goal(nc.name)) {
            const int32_t step = ed_stepper(gfx, ed, font, Rect{x0 + 324.0f * s, y, 168.0f * s, 25.6f * s},
                                            std::to_string(nc.count));
            if (step != 0) goals[r] = goal_label(nc.name, stepped_count(nc.count, step, goal_count_step(nc.name)));
        }
        if (ed_button(gfx, ed, font, Rect{x0 + 504.0f * s, y, 36.0f * s, 25.6f * s}, "x", ed_color::tan)) remove = r;
        y += 32.0f * s;
    }
    if (remove) goals.erase(goals.begin() + static_cast<std::ptrdiff_t>(*remove));
}

void run_branch_rows(Gfx& gfx, EditorState& ed, const BitmapFont& font, size_t i, float x0, float& y,
                     const std::vector<std::string>& entries, const std::vector<std::string>& titles,
                     const std::vector<std::string>& keys) {
    const float s = ed.frame.scale;
    std::optional<size_t> remove;
    std::vector<BranchDoc>& branches = ed.doc.missions[i].branches;
    for (size_t r = 0; r < branches.size(); ++r) {
        BranchDoc& b = branches[r];
        const NameCount nc = parse_name_count(b.goal);
        const uint64_t key = static_cast<uint64_t>(i) * 100 + r;
        if (const std::optional<size_t> k = ed_choice_box(gfx, ed, font, widget_id(key, widget_salt::branch_goal),
                                                          Rect{x0, y, 264.0f * s, 25.6f * s}, goal_name_label(nc.name),
                                                          entries);
            k && *k < goal_choices.size())
            b.goal = goal_label(goal_choices[*k], goal_default_count(goal_choices[*k]));
        float xa = x0 + 276.0f * s;
        if (is_counted_goal(nc.name)) {
            const int32_t step =
                ed_stepper(gfx, ed, font, Rect{xa, y, 144.0f * s, 25.6f * s}, std::to_string(nc.count));
            if (step != 0) b.goal = goal_label(nc.name, stepped_count(nc.count, step, goal_count_step(nc.name)));
            xa += 156.0f * s;
        }
        draw_glyph(gfx, font, 0x2192, xa, std::floor(y + 4.8f * s), 2.0f * s, ed_color::gold);
        // The next mission's box narrows so that the row's delete button stays on the page, and
        // widens on a wide page until the longest title fits.
        float widest = 0.0f;
        for (const std::string& title : titles) widest = std::max(widest, text_width_2s(title, s));
        const float next_w = std::clamp(ed.frame.width - 24.0f * s - 48.0f * s - (xa + 24.0f * s), 120.0f * s,
                                        std::max(288.0f * s, widest + 36.0f * s));
        if (const std::optional<size_t> k =
                ed_choice_box(gfx, ed, font, widget_id(key, widget_salt::branch_next),
                              Rect{xa + 24.0f * s, y, next_w, 25.6f * s},
                              title_of_key(ed.doc, b.next), titles);
            k && *k < keys.size())
            b.next = keys[*k];
        if (ed_button(gfx, ed, font, Rect{xa + 36.0f * s + next_w, y, 36.0f * s, 25.6f * s}, "x", ed_color::tan))
            remove = r;
        y += 32.0f * s;
    }
    if (remove) branches.erase(branches.begin() + static_cast<std::ptrdiff_t>(*remove));
}

void add_branch(CampaignDoc& doc, size_t i) {
    MissionDoc& m = doc.missions[i];
    const size_t n = m.branches.size() + 1;
    BranchDoc b;
    b.id = "b" + std::to_string(n);
    b.goal = "Loot(3000)";
    b.next = doc.missions.front().key;
    for (const MissionDoc& other : doc.missions) {
        if (other.key != m.key) {
            b.next = other.key;
            break;
        }
    }
    b.priority = static_cast<uint32_t>(n);
    m.branches.push_back(std::move(b));
}

// The goals the mission's map cannot reach, made again when the mission changed.
const GoalsOutOfReach& goals_lacked_by_map(EditorState& ed, size_t mission) {
    const MissionDoc& m = ed.doc.missions[mission];
    if (!ed.lacked_goals || ed.lacked_goals->mission != mission || ed.lacked_goals->made_from != m)
        ed.lacked_goals = LackedGoals{mission, m, goals_out_of_reach(m, mission, 0)};
    return ed.lacked_goals->goals;
}

// Which of the goals out of reach a list names: those the start leaves out, those it keeps though
// the map holds too few for them, Survive kept though the mission sends too few waves for it, or
// those it keeps though the player cannot get to them.
enum class Lacking { LeftOut, TooFew, FewWaves, Sealed, Any };

// The places a goal lies out of reach at, "x, y" each, the first few of them.
std::string places_text(const std::vector<TilePoint>& places) {
    constexpr size_t named = 3;
    std::string out;
    for (size_t k = 0; k < places.size() && k < named; ++k) {
        if (k > 0) out += "; ";
        out += std::to_string(places[k].x) + ", " + std::to_string(places[k].y);
    }
    if (places.size() > named) out += "; …";
    return out;
}

bool lacks(const GoalOutOfReach& g, const std::string& goal, Lacking which) {
    const bool waves = parse_name_count(goal).name == "Survive";
    switch (which) {
        case Lacking::LeftOut: return g.left_out;
        case Lacking::TooFew: return !g.left_out && g.places.empty() && !waves;
        case Lacking::FewWaves: return !g.left_out && g.places.empty() && waves;
        case Lacking::Sealed: return !g.left_out && !g.places.empty();
        case Lacking::Any: return !g.left_out;
    }
    return false;
}

// Each goal out of reach of the kind asked, joined by ", "; empty when none is. A goal the start
// leaves out is named alone (the map has nothing for it); one the player cannot get to, with where
// it lies; one the map holds too few for, with what the map holds (waves for Survive, which the
// mission sends rather than the map).
std::string out_of_reach_list(const std::vector<GoalOutOfReach>& lacked, const std::vector<std::string>& goals,
                              Lacking which) {
    std::string names;
    for (const GoalOutOfReach& g : lacked) {
        if (g.index >= goals.size() || !lacks(g, goals[g.index], which)) continue;
        if (!names.empty()) names += ", ";
        const std::string goal = goal_display_text(goals[g.index]);
        if (g.left_out)
            names += goal;
        else if (!g.places.empty())
            names += tr_args("ed.goal_at", {goal, places_text(g.places)});
        else if (parse_name_count(goals[g.index]).name == "Survive")
            names += tr_args("ed.goal_waves", {goal, std::to_string(g.held)});
        else
            names += tr_args("ed.goal_holds", {goal, std::to_string(g.held)});
    }
    return names;
}

// A red note, wrapped to the page, under the rows it speaks of.
void draw_note(Gfx& gfx, const EditorState& ed, const BitmapFont& font, const std::string& note, float x0, float& y) {
    const float s = ed.frame.scale;
    const size_t columns = std::max<size_t>(chars_in(ed.frame.width - x0 - 24.0f * s, 6.0f * s), 1);
    for (const std::string& line : wrap_text(note, columns)) {
        ed_draw_text(gfx, font, line, x0, y, s, ed_color::red);
        y += 9.6f * s;
    }
}

}  // namespace

bool is_counted_goal(std::string_view name) {
    return name == "Loot" || name == "Survive" || name == "Springs" || name == "Freed";
}

uint32_t goal_count_step(std::string_view name) { return name == "Loot" ? 500 : 1; }
uint32_t goal_default_count(std::string_view name) { return name == "Loot" ? 3000 : 3; }

std::string goal_label(std::string_view name, uint32_t count) {
    if (!is_counted_goal(name)) return std::string(name);
    return std::string(name) + "(" + std::to_string(std::max<uint32_t>(count, 1)) + ")";
}

std::string goal_name_label(std::string_view name) {
    const std::string key = "ed.goal." + unicode_lower(name);
    std::string label = tr(key);
    // A goal no kind is named by (from a file) is shown as it is written, never as a key.
    return label == key ? std::string(name) : label;
}

std::string goal_after_pick(std::string_view goal, size_t choice) {
    const NameCount nc = parse_name_count(goal);
    const std::string_view name = goal_choices[std::min(choice, goal_choices.size() - 1)];
    if (nc.count == 0 && is_counted_goal(name)) return goal_label(name, goal_default_count(name));
    return goal_label(name, std::max<uint32_t>(nc.count, 1));
}

float draw_goals_tab(Gfx& gfx, EditorState& ed, const BitmapFont& font, size_t mission, Vec2 origin) {
    if (mission >= ed.doc.missions.size()) return origin.y;
    const float s = ed.frame.scale;
    const float x0 = origin.x;
    float y = origin.y;
    std::vector<std::string> titles;
    std::vector<std::string> keys;
    for (const MissionDoc& m : ed.doc.missions) {
        titles.push_back(m.title);
        keys.push_back(m.key);
    }
    const std::vector<std::string> entries = goal_entries();

    ed_draw_text(gfx, font, tr("ed.goals"), x0, y, 2.0f * s, ed_color::gold);
    y += 25.6f * s;
    ed_draw_help(gfx, ed, font, tr("ed.goals_hint"), x0, y, s);
    y += 22.4f * s;
    run_goal_rows(gfx, ed, font, mission, x0, y, entries);
    if (ed_button(gfx, ed, font, Rect{x0, y, 216.0f * s, 25.6f * s}, tr("ed.add_goal"), ed_color::tan))
        ed.doc.missions[mission].goals.push_back("KillAll");
    y += 32.0f * s;
    // Goals the map cannot reach are left out or cannot be won when the mission is played: said
    // here, before, each in its own words.
    const std::vector<GoalOutOfReach>& lacked = goals_lacked_by_map(ed, mission).goals;
    if (const std::string names = out_of_reach_list(lacked, ed.doc.missions[mission].goals, Lacking::LeftOut);
        !names.empty())
        draw_note(gfx, ed, font, tr_args("ed.goals_unplaced", {names}), x0, y);
    // A mission whose script can run "Win the mission" is never said to be one that cannot be won.
    const bool script_wins = script_can_win(ed.doc.missions[mission].scripts);
    if (const std::string names = out_of_reach_list(lacked, ed.doc.missions[mission].goals, Lacking::TooFew);
        !names.empty())
        draw_note(gfx, ed, font,
                  tr_args(script_wins ? "ed.goals_unwinnable_script" : "ed.goals_unwinnable", {names}), x0, y);
    // The waves come from the mission, not the map: said in words of their own.
    if (const std::string names = out_of_reach_list(lacked, ed.doc.missions[mission].goals, Lacking::FewWaves);
        !names.empty())
        draw_note(gfx, ed, font,
                  tr_args(script_wins ? "ed.goals_few_waves_script" : "ed.goals_few_waves", {names}), x0, y);
    if (const std::string names = out_of_reach_list(lacked, ed.doc.missions[mission].goals, Lacking::Sealed);
        !names.empty())
        draw_note(gfx, ed, font, tr_args(script_wins ? "ed.goals_sealed_script" : "ed.goals_sealed", {names}), x0, y);
    y += 16.0f * s;

    ed_draw_text(gfx, font, tr("ed.next_mission"), x0, y + 4.0f * s, 2.0f * s, ed_color::gold);
    std::vector<std::string> next_entries{tr("ed.no_next_mission")};
    next_entries.insert(next_entries.end(), titles.begin(), titles.end());
    MissionDoc& m = ed.doc.missions[mission];
    if (const std::optional<size_t> k =
            ed_choice_box(gfx, ed, font, widget_id(mission, widget_salt::next_mission),
                          Rect{x0 + 264.0f * s, y, 360.0f * s, 25.6f * s}, title_of_key(ed.doc, m.next), next_entries)) {
        if (*k == 0)
            m.next.reset();
        else if (*k - 1 < keys.size())
            m.next = keys[*k - 1];
    }
    y += 48.0f * s;

    ed_draw_text(gfx, font, tr("ed.branches"), x0, y, 2.0f * s, ed_color::gold);
    y += 25.6f * s;
    ed_draw_help(gfx, ed, font, tr("ed.branches_hint"), x0, y, s);
    y += 22.4f * s;
    run_branch_rows(gfx, ed, font, mission, x0, y, entries, titles, keys);
    if (ed_button(gfx, ed, font, Rect{x0, y, 216.0f * s, 25.6f * s}, tr("ed.add_branch"), ed_color::tan))
        add_branch(ed.doc, mission);
    y += 25.6f * s;
    // Under the button, as the goals' note is, so that the button stays where it was.
    std::vector<std::string> branch_goals;
    for (const BranchDoc& b : ed.doc.missions[mission].branches) branch_goals.push_back(b.goal);
    // Made again when a row above changed the branches.
    if (const std::string names =
            out_of_reach_list(goals_lacked_by_map(ed, mission).branches, branch_goals, Lacking::Any);
        !names.empty()) {
        y += 9.6f * s;
        draw_note(gfx, ed, font, tr_args("ed.branches_unreached", {names}), x0, y);
    }
    return y;
}

}  // namespace bm
