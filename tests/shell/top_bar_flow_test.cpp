// The top bar at the smallest window keeps the rows a player plays by: in a campaign mission with
// hero waves and a library at work, in every language, the research, the payday clock and the
// next wave are drawn, and a bar that leaves rows out ends in its mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/lang.h"
#include "campaign/builtin_missions.h"
#include "tests/support/campaign_entry.h"
#include "tests/support/data_dir.h"
#include "tests/support/dungeon_player.h"
#include "tests/ui/drawn_text.h"
#include "ui/hud.h"

namespace bm {
namespace {

using test::DungeonPlayer;

// The first campaign mission late enough that the library is known and sending hero waves, with
// every mission before it stored as won; 0 where there is none.
size_t store_progress_to_a_wave_mission() {
    const std::vector<BuiltinMission> missions = builtin_missions();
    size_t mission = 22;
    while (mission < missions.size() && !missions[mission].waves) ++mission;
    if (mission >= missions.size()) return 0;
    test::store_missions_won_before(mission);
    return mission;
}

// That mission entered through the campaign screen, with a library built: the research row shows.
void play_with_a_library(DungeonPlayer& p, size_t mission) {
    ASSERT_GT(mission, 0u) << "no mission sends waves";
    test::start_campaign_mission_from_screen(p, mission);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(p.build_room(test::library_slot, 2, 2));
    ASSERT_GT(p.state.game.counts[4], 0u) << "no library was built";
}

// The texts drawn on the top bar in the last frame.
std::vector<std::string> bar_texts(const DungeonPlayer& p) {
    std::vector<std::string> bar;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(p.gfx.calls, p.state.font))
        if (t.y < p.state.hud.top_height) bar.push_back(t.text);
    return bar;
}

TEST(TopBarFlow, ResearchPaydayAndTheNextWaveStayInEveryLanguageAtTheSmallestWindow) {
    select_language("en");
    test::ScopedDataDir data;
    const size_t mission = store_progress_to_a_wave_mission();
    DungeonPlayer p(test::DataFolder::Given);
    play_with_a_library(p, mission);
    if (HasFatalFailure()) return;

    p.input.window_size = p.input.screen_size = {800.0f, 500.0f};
    p.step();
    for (const auto& [code, own] : language_list()) {
        p.state.settings.language = code;
        p.state.settings_changed = true;
        p.step();
        p.step();
        ASSERT_EQ(current_language(), code);
        SCOPED_TRACE(code);
        const std::vector<std::string> bar = bar_texts(p);
        // Rows of one colour side by side are read back as one text.
        const auto shows = [&](const std::string& part) {
            return std::any_of(bar.begin(), bar.end(), [&](const std::string& t) { return t.find(part) != std::string::npos; });
        };
        const std::string wave = tr_args("hud.wave", {std::to_string(p.state.game.wave + 1)});
        EXPECT_TRUE(shows(tr("hud.research")));
        EXPECT_TRUE(shows(tr("hud.payday")));
        EXPECT_TRUE(shows(wave)) << wave << " in " << testing::PrintToString(bar);
        // Where not every row flows onto the bar's three lines, its mark says rows are left out.
        const std::vector<TopBarRow> rows = top_bar_rows(p.state.game, p.state.settings);
        const int32_t cols = static_cast<int32_t>(std::floor(ui_screen_size(p.state.ui).x / (12.0f * ui_scale(p.state.ui))));
        if (flow_top_bar(rows, cols).size() < rows.size()) {
            EXPECT_TRUE(shows("\u2026"));
        }
    }
    select_language("en");
}

// The research row's name takes the room the bar has: in Spanish at 1280 x 800 the room's whole
// name shows ("Investigación Sala de…" left 20 cells free); in every language and window, a name
// shown whole where the bar would hold it whole, else cut with its mark.
TEST(TopBarFlow, TheResearchRowShowsTheWholeNameWhereTheBarHasRoom) {
    select_language("en");
    test::ScopedDataDir data;
    const size_t mission = store_progress_to_a_wave_mission();
    DungeonPlayer p(test::DataFolder::Given);
    play_with_a_library(p, mission);
    if (HasFatalFailure()) return;
    for (const auto& [code, own] : language_list()) {
        p.state.settings.language = code;
        p.state.settings_changed = true;
        p.step();
        ASSERT_EQ(current_language(), code);
        for (const Vec2 window : {Vec2{1280.0f, 800.0f}, Vec2{1366.0f, 768.0f}, Vec2{800.0f, 500.0f}}) {
            SCOPED_TRACE(code + " at " + std::to_string(int(window.x)) + "x" + std::to_string(int(window.y)));
            p.input.window_size = p.input.screen_size = window;
            p.steps(2);
            const std::vector<TopBarRow> rows = top_bar_rows(p.state.game, p.state.settings);
            std::string whole;
            for (const TopBarRow& r : rows)
                for (const BarSegment& seg : r.segments)
                    if (seg.shortest > 0) whole = seg.text;
            ASSERT_FALSE(whole.empty()) << "no research row";
            const int32_t cols = static_cast<int32_t>(std::floor(ui_screen_size(p.state.ui).x / (12.0f * ui_scale(p.state.ui))));
            const bool room = flow_top_bar(rows, cols).size() == rows.size();
            if (code == "es" && window.x == 1280.0f) {
                ASSERT_TRUE(room) << "the bar has no room for " << whole;
            }
            const std::vector<std::string> bar = bar_texts(p);
            const bool shown_whole = std::any_of(bar.begin(), bar.end(), [&](const std::string& t) {
                return t.find(whole) != std::string::npos;
            });
            if (room) {
                EXPECT_TRUE(shown_whole) << whole << " in " << testing::PrintToString(bar);
            }
        }
    }
    p.input.window_size = p.input.screen_size = {1280.0f, 800.0f};
    select_language("en");
}

}  // namespace
}  // namespace bm
