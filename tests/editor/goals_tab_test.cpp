// The Goals tab: goal strings, the goal list's changes, the next mission and the branches.
#include "editor/goals_tab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "base/lang.h"
#include "campaign/custom_mission.h"
#include "campaign/doc_building.h"
#include "campaign/goal_text.h"
#include "editor/mission_graph.h"
#include "editor/widgets.h"
#include "save/game_json.h"
#include "editor_fixture.h"
#include "ui/hud.h"

namespace bm {
namespace {

using namespace editor_test;

TEST(GoalLabel, CountedGoalsCarryTheirCount) {
    EXPECT_EQ(goal_label("Loot", 0), "Loot(1)");
    EXPECT_EQ(goal_label("KillAll", 7), "KillAll");
    EXPECT_EQ(goal_label("Survive", 12), "Survive(12)");
    EXPECT_EQ(goal_label("", 3), "");
}

// A goal kind has one name in every language: the editor lists it by the name the briefing shows
// (with a counted goal's count after a colon) and the mission card and the goals panel show
// before the goal's count or progress, so no count stands after a noun it would have to agree
// with. A goal no kind is named by is shown as it is written.
TEST(GoalNames, OneNameInTheEditorTheBriefingAndTheGoalsPanel) {
    const std::string kept = current_language();
    for (const auto& [code, own] : language_list()) {
        select_language(code);
        for (std::string_view name : goal_choices) {
            SCOPED_TRACE(code + " " + std::string(name));
            const std::optional<Goal> goal = parse_goal(goal_label(name, 7));
            ASSERT_TRUE(goal);
            const std::string listed = goal_name_label(name);
            EXPECT_EQ(goal_name(goal->kind), listed);
            EXPECT_EQ(goal_text(*goal), goal_has_count(goal->kind) ? listed + ": 7" : listed);
            EXPECT_EQ(goal_display_text(goal_label(name, 7)), goal_text(*goal));
            Game game;
            game.mission = MissionState{};
            game.mission->goals = {*goal};
            const std::string line = goal_line(game, *goal).first;
            EXPECT_EQ(line.substr(line.find(' ') + 1, listed.size() + 2), listed + ": ") << line;
        }
    }
    select_language(kept);
    EXPECT_EQ(goal_name_label("Dragons"), "Dragons");
    EXPECT_EQ(goal_display_text("Dragons(3)"), "Dragons(3)");
}

TEST(GoalsTab, PickingAGoalKeepsOrDropsTheCount) {
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Survive(12)", "Springs", "Springs(12)"},
        {"KillAll", "Loot", "Loot(3000)"},
        {"Loot(3000)", "Heart", "Heart"},
        {"Loot", "Survive", "Survive(3)"},
    };
    for (const auto& [before, name, after] : cases) {
        SCOPED_TRACE(before);
        size_t choice = 0;
        while (goal_choices[choice] != name) ++choice;
        EXPECT_EQ(goal_after_pick(before, choice), after);
    }
}

// The Goals tab of mission 0 at scale 1: rows from y 144, 32 apart.
FrameRig on_goals(std::vector<std::string> goals) {
    FrameRig rig;
    rig.ed.page = editor_page::Mission{0};
    rig.ed.mission_tab = MissionTab::Goals;
    rig.ed.doc.missions[0].goals = std::move(goals);
    return rig;
}
constexpr float row0 = 96.0f + 25.6f + 22.4f;

bool any_text_starting(const FrameRig& rig, const std::string& start) {
    for (const hud_test::DrawnText& t : drawn_texts(rig.gfx.calls, rig.font))
        if (t.text.rfind(start, 0) == 0) return true;
    return false;
}

TEST(GoalsTab, TheCountStepperMovesByTheGoalsStepAndNeverBelowOne) {
    struct Case {
        const char* goal;
        bool up;
        bool shift;
        const char* after;
    };
    const Case cases[] = {
        {"Loot(3000)", true, false, "Loot(3500)"}, {"Loot(3000)", true, true, "Loot(8000)"},
        {"Loot(400)", false, false, "Loot(1)"},    {"Loot", true, false, "Loot(500)"},
        {"Freed(3)", false, false, "Freed(2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.goal);
        FrameRig rig = on_goals({c.goal});
        rig.shift = c.shift;
        const float x = c.up ? 24.0f + 324.0f + 168.0f - 12.0f : 24.0f + 324.0f + 12.0f;
        rig.click(x, row0 + 12.0f);
        EXPECT_EQ(rig.ed.doc.missions[0].goals, std::vector<std::string>{c.after});
    }
}

TEST(GoalsTab, GoalsAreAddedRemovedAndPicked) {
    FrameRig rig = on_goals({});
    rig.click(24.0f + 50.0f, row0 + 10.0f);  // "+ Goal" where the first row would be
    EXPECT_EQ(rig.ed.doc.missions[0].goals, std::vector<std::string>{"KillAll"});
    rig.ed.doc.missions[0].goals = {"KillAll", "Survive(12)", "Heart"};
    rig.click(24.0f + 504.0f + 10.0f, row0 + 32.0f + 10.0f);  // "x" of row 1
    EXPECT_EQ(rig.ed.doc.missions[0].goals, (std::vector<std::string>{"KillAll", "Heart"}));
    // Opening the first kind box and picking "Loot gold".
    rig.click(24.0f + 50.0f, row0 + 10.0f);
    ASSERT_TRUE(rig.ed.popup);
    const ChoicePopup popup = *rig.ed.popup;
    rig.click(popup.x + 20.0f, popup.y + (5 - static_cast<float>(popup.first)) * 24.0f + 10.0f);
    EXPECT_EQ(rig.ed.doc.missions[0].goals, (std::vector<std::string>{"Loot(3000)", "Heart"}));
}

TEST(GoalsTab, NewBranchesCountOnFromTheListLength) {
    FrameRig rig = on_goals({"KillAll"});
    // Branches heading y: row0 + one goal row + "+ Goal" 48 + next 48 + 25.6 + 22.4.
    const float branch_row0 = row0 + 32.0f + 48.0f + 48.0f + 25.6f + 22.4f;
    rig.click(24.0f + 50.0f, branch_row0 + 10.0f);  // "+ Branch" with no branch yet
    ASSERT_EQ(rig.ed.doc.missions[0].branches.size(), 1u);
    // One mission: the branch leads back to it.
    EXPECT_EQ(rig.ed.doc.missions[0].branches[0],
              (BranchDoc{"b1", "Loot(3000)", "", rig.ed.doc.missions[0].key, 1u}));

    add_mission(rig.ed.doc);
    rig.ed.doc.missions[0].branches = {BranchDoc{"b3", "Heart", "", "m01", 1}, BranchDoc{"b2", "Heart", "", "m01", 2}};
    rig.click(24.0f + 50.0f, branch_row0 + 64.0f + 10.0f);
    ASSERT_EQ(rig.ed.doc.missions[0].branches.size(), 3u);
    EXPECT_EQ(rig.ed.doc.missions[0].branches[2], (BranchDoc{"b3", "Loot(3000)", "", "m02", 3u}));
}

TEST(GoalsTab, ABranchGoalPickTakesTheDefaultCount) {
    FrameRig rig = on_goals({"KillAll"});
    rig.ed.doc.missions[0].branches = {BranchDoc{"b1", "Survive(12)", "", "m01", 1}};
    const float branch_row0 = row0 + 32.0f + 48.0f + 48.0f + 25.6f + 22.4f;
    rig.click(24.0f + 50.0f, branch_row0 + 10.0f);
    ASSERT_TRUE(rig.ed.popup);
    const ChoicePopup popup = *rig.ed.popup;
    rig.click(popup.x + 20.0f, popup.y + (7 - static_cast<float>(popup.first)) * 24.0f + 10.0f);
    EXPECT_EQ(rig.ed.doc.missions[0].branches[0].goal, "Springs(3)");
}

// A goal the map cannot have (no rival on a map generated without rivals) is named on the tab
// before play, and the note goes once the map has one.
TEST(GoalsTab, AGoalTheMapCannotHaveIsNamedBeforePlay) {
    FrameRig rig = on_goals({"KillAll", "Rivals"});
    rig.ed.doc.missions[0].gen.rivals = 0;
    rig.frame(-50.0f, -50.0f);
    const std::string note = tr_args("ed.goals_unplaced", {goal_display_text("Rivals")});
    const std::string first_words = note.substr(0, 20);
    EXPECT_TRUE(any_text_starting(rig, first_words)) << note;
    rig.ed.doc.missions[0].gen.rivals = 1;
    rig.frame(-50.0f, -50.0f);
    EXPECT_FALSE(any_text_starting(rig, first_words));
}

// The red lines the last frame drew, read as one text.
std::string red_text(const FrameRig& rig) {
    std::string out;
    for (const hud_test::DrawnText& t : drawn_texts(rig.gfx.calls, rig.font)) {
        if (!(t.color == ed_color::red)) continue;
        if (!out.empty()) out += ' ';
        out += t.text;
    }
    return out;
}

// On a painted map with two mana springs and no chained creature, "Free creatures 3" and "Claim
// mana springs 3" are named with what the map holds, among the goals and among the branches: the
// start keeps both, so the mission cannot be won.
TEST(GoalsTab, GoalsTheMapHoldsTooFewForAreNamedWithWhatItHolds) {
    FrameRig rig = on_goals({"Freed(3)", "Springs(3)"});
    MissionDoc& m = rig.ed.doc.missions[0];
    Game g;
    {
        const KeptMapSize kept;
        g = start_custom_mission(m, 0, 0, false);
    }
    for (Tile& t : g.map.t)
        if (t.k == TileKind::ManaSpring) t.k = TileKind::Floor;
    size_t springs = 0;
    for (size_t i = g.map.w * 10; i < g.map.t.size() && springs < 2; ++i)
        if (g.map.t[i].k == TileKind::Floor) g.map.t[i].k = TileKind::ManaSpring, ++springs;
    for (Ent& e : g.ents) e.chained = false;
    m.map = MapDoc{MapKind::Fixed, game_to_json(g)};
    m.size = {g.map.w, g.map.h};
    m.branches = {BranchDoc{"b1", "Freed(3)", "", m.key, 1}, BranchDoc{"b2", "Springs(3)", "", m.key, 2}};
    rig.frame(-50.0f, -50.0f);
    const std::string names = tr_args("ed.goal_holds", {goal_display_text("Freed(3)"), "0"}) + ", " +
                              tr_args("ed.goal_holds", {goal_display_text("Springs(3)"), "2"});
    const std::string red = red_text(rig);
    EXPECT_NE(red.find(tr_args("ed.goals_unwinnable", {names})), std::string::npos) << red;
    EXPECT_NE(red.find(tr_args("ed.branches_unreached", {names})), std::string::npos) << red;
    EXPECT_EQ(red.find(tr_args("ed.goals_unplaced", {""}).substr(0, 20)), std::string::npos) << red;

    // With a third spring and three chained creatures both notes go.
    for (size_t i = g.map.w * 20; i < g.map.t.size(); ++i)
        if (g.map.t[i].k == TileKind::Floor) {
            g.map.t[i].k = TileKind::ManaSpring;
            break;
        }
    size_t chained = 0;
    for (Ent& e : g.ents)
        if (!e.hero && chained < 3) e.chained = true, ++chained;
    ASSERT_EQ(chained, 3u);
    m.map = MapDoc{MapKind::Fixed, game_to_json(g)};
    rig.frame(-50.0f, -50.0f);
    EXPECT_EQ(red_text(rig), "");
}

// A map with two springs and one chained creature, without shards or rivals: the goals the start
// drops from the match are told as left out, and those it keeps but the map cannot give ("Claim
// mana springs 3", "Free creatures 3") as a mission that cannot be won, each in its own words.
TEST(GoalsTab, GoalsLeftOutAndGoalsThatCannotBeWonAreToldApart) {
    const std::vector<std::string> goals = {"KillAll", "Shards", "Rivals", "Springs(3)", "Freed(3)"};
    FrameRig rig = on_goals(goals);
    MissionDoc& m = rig.ed.doc.missions[0];
    m.gen.rivals = 0;
    Game g;
    {
        const KeptMapSize kept;
        g = start_custom_mission(m, 0, 0, false);
    }
    size_t springs = 0;
    for (Tile& t : g.map.t)
        if (t.k == TileKind::ManaSpring || t.k == TileKind::Shard) t.k = TileKind::Floor;
    for (size_t i = g.map.w * 10; i < g.map.t.size() && springs < 2; ++i)
        if (g.map.t[i].k == TileKind::Floor) g.map.t[i].k = TileKind::ManaSpring, ++springs;
    bool one = false;
    for (Ent& e : g.ents) {
        e.chained = !one && !e.hero;
        one |= e.chained;
    }
    ASSERT_TRUE(one);
    m.map = MapDoc{MapKind::Fixed, game_to_json(g)};
    m.size = {g.map.w, g.map.h};

    // What the start keeps, by its own rule: the match it makes for the mission.
    std::vector<std::string> kept_goals, dropped_goals;
    {
        const KeptMapSize kept;
        const Game started = start_custom_mission(m, 0, 0, false);
        for (const std::string& text : goals) {
            const GoalKind kind = parse_goal(text)->kind;
            const bool keeps = std::any_of(started.mission->goals.begin(), started.mission->goals.end(),
                                           [&](const Goal& goal) { return goal.kind == kind; });
            (keeps ? kept_goals : dropped_goals).push_back(text);
        }
    }
    const auto has = [](const std::vector<std::string>& list, const char* goal) {
        return std::find(list.begin(), list.end(), goal) != list.end();
    };
    ASSERT_TRUE(has(kept_goals, "Springs(3)") && has(kept_goals, "Freed(3)"));
    ASSERT_TRUE(has(dropped_goals, "Shards") && has(dropped_goals, "Rivals"));

    rig.frame(-50.0f, -50.0f);
    const std::string red = red_text(rig);
    std::string left_out;
    for (const std::string& goal : dropped_goals) left_out += (left_out.empty() ? "" : ", ") + goal_display_text(goal);
    EXPECT_NE(red.find(tr_args("ed.goals_unplaced", {left_out})), std::string::npos) << red;
    const std::string cannot = tr_args("ed.goal_holds", {goal_display_text("Springs(3)"), "2"}) + ", " +
                               tr_args("ed.goal_holds", {goal_display_text("Freed(3)"), "1"});
    EXPECT_NE(red.find(tr_args("ed.goals_unwinnable", {cannot})), std::string::npos) << red;
    EXPECT_NE(red.find("cannot be won"), std::string::npos) << red;
    // A goal kept is never told as left out, nor one left out as keeping the mission from a win.
    for (const std::string& goal : kept_goals)
        EXPECT_EQ(left_out.find(goal_display_text(goal)), std::string::npos) << goal;
    for (const std::string& goal : dropped_goals)
        EXPECT_EQ(cannot.find(goal_display_text(goal)), std::string::npos) << goal;
}

// How the rival's core is closed off from the rest of its map.
enum class Ring { Rock, Water, Lava, Earth };

// A map of one rival, generated as the start makes it, whose rival's core and land are ringed two
// tiles thick by `ring` well outside its land; the rival's core centre.
TilePoint ring_rival(MissionDoc& m, Ring ring) {
    m.gen.rivals = 1;
    Game g;
    {
        const KeptMapSize kept;
        g = start_custom_mission(m, 0, 0, false);
    }
    EXPECT_EQ(g.rivals.size(), 1u);
    if (g.rivals.empty()) return {};
    const TilePoint centre{g.rivals[0].core.x + 1, g.rivals[0].core.y + 1};
    const TileKind kind = ring == Ring::Rock    ? TileKind::Rock
                          : ring == Ring::Water ? TileKind::Water
                          : ring == Ring::Lava  ? TileKind::Lava
                                                : TileKind::Earth;
    // The ring stays clear of the player's land: the rival's search must still find it beyond.
    const TilePoint core{g.map.core.x + 1, g.map.core.y + 1};
    const int32_t radius = 7;
    EXPECT_GT(std::max(std::abs(core.x - centre.x), std::abs(core.y - centre.y)), radius + 4);
    for (int32_t y = 0; y < static_cast<int32_t>(g.map.h); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(g.map.w); ++x) {
            const int32_t d = std::max(std::abs(x - centre.x), std::abs(y - centre.y));
            if (d != radius && d != radius + 1) continue;
            Tile& t = g.map.t[static_cast<size_t>(y) * g.map.w + static_cast<size_t>(x)];
            t.k = kind;
            t.o = Side::None;
            t.g = 0;
            t.rf = false;
        }
    // Nothing of the player's or the rival's stands on the ring.
    std::erase_if(g.towers, [&](const Tower& t) {
        const int32_t x = static_cast<int32_t>(t.tile % g.map.w), y = static_cast<int32_t>(t.tile / g.map.w);
        const int32_t d = std::max(std::abs(x - centre.x), std::abs(y - centre.y));
        return d == radius || d == radius + 1;
    });
    m.map = MapDoc{MapKind::Fixed, game_to_json(g)};
    m.size = {g.map.w, g.map.h};
    return centre;
}

std::string at_text(TilePoint p) { return std::to_string(p.x) + ", " + std::to_string(p.y); }

// Each line of the Goals tab is true of its mission: a rival whose core no way by walking or
// digging joins to the player's (rock, water or lava around it) is named with where it stands, one
// that the player can dig to is not; a mission whose script can run "Win the mission" is never
// said to be one that cannot be won; Survive's count is named with the waves the mission sends,
// in words of the mission's waves.
// In English and in Spanish.
TEST(GoalsTab, EachLineOfTheGoalsTabIsTrueOfItsMission) {
    struct Case {
        const char* name;
        std::vector<std::string> goals;
        std::optional<Ring> ring;
        bool script_wins;
        // The red note expected, made from the rival's core centre and what the map holds of the
        // goal; empty when none is.
        std::function<std::string(TilePoint, uint64_t)> note;
    };
    const auto rival_at = [](TilePoint at) { return tr_args("ed.goal_at", {goal_display_text("Rivals"), at_text(at)}); };
    const auto sealed_rival = [rival_at](TilePoint at, uint64_t) { return tr_args("ed.goals_sealed", {rival_at(at)}); };
    const std::vector<Case> cases = {
        {"rock", {"Rivals"}, Ring::Rock, false, sealed_rival},
        {"water", {"Rivals"}, Ring::Water, false, sealed_rival},
        {"lava", {"Rivals"}, Ring::Lava, false, sealed_rival},
        {"earth", {"Rivals"}, Ring::Earth, false, [](TilePoint, uint64_t) { return std::string(); }},
        {"rock with a script that wins", {"Rivals"}, Ring::Rock, true,
         [rival_at](TilePoint at, uint64_t) { return tr_args("ed.goals_sealed_script", {rival_at(at)}); }},
        {"too few springs with a script that wins", {"Springs(40)"}, std::nullopt, true,
         [](TilePoint, uint64_t held) {
             return tr_args("ed.goals_unwinnable_script",
                            {tr_args("ed.goal_holds", {goal_display_text("Springs(40)"), std::to_string(held)})});
         }},
        {"survive", {"Survive(5)"}, std::nullopt, false,
         [](TilePoint, uint64_t) {
             return tr_args("ed.goals_few_waves", {tr_args("ed.goal_waves", {goal_display_text("Survive(5)"), "3"})});
         }},
    };
    // The words that say a mission cannot be won, after the goals they name.
    const auto tail = [](const char* key) {
        const std::string text = tr(key);
        return text.substr(text.find("{0}") + 3);
    };
    const std::string kept_language = current_language();
    for (const char* code : {"en", "es"}) {
        select_language(code);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(code) + " " + c.name);
            FrameRig rig = on_goals(c.goals);
            MissionDoc& m = rig.ed.doc.missions[0];
            m.waves = true;
            m.wave_limit = 3;
            TilePoint at;
            if (c.ring) at = ring_rival(m, *c.ring);
            if (c.script_wins) {
                TriggerDoc t;
                t.name = "end";
                t.script = {Block{block::Win{}}};
                m.scripts.triggers.push_back(std::move(t));
            }
            const GoalsOutOfReach lacked = goals_out_of_reach(m, 0, 0);
            const uint64_t held = lacked.goals.empty() ? 0 : lacked.goals[0].held;
            rig.frame(-50.0f, -50.0f);
            const std::string red = red_text(rig);
            const std::string note = c.note(at, held);
            if (note.empty())
                EXPECT_EQ(red, "");
            else
                EXPECT_NE(red.find(note), std::string::npos) << "expected: " << note << "\nred: " << red;
            if (c.script_wins) {
                EXPECT_EQ(red.find(tail("ed.goals_unwinnable")), std::string::npos) << red;
                EXPECT_EQ(red.find(tail("ed.goals_sealed")), std::string::npos) << red;
            }
        }
    }
    select_language(kept_language);
}

TEST(GoalsTab, TheNextBoxShowsNoneForAnUnknownKey) {
    FrameRig rig = on_goals({"KillAll"});
    rig.ed.doc.missions[0].title = "Only";
    rig.ed.doc.missions[0].next = "zz";
    rig.frame(-50.0f, -50.0f);
    EXPECT_TRUE(rig.text("none"));
    EXPECT_EQ(rig.ed.doc.missions[0].next, "zz");
}

}  // namespace
}  // namespace bm
