// The top bar at the smallest window keeps the rows a player plays by: in a campaign mission with
// hero waves and a library at work, in every language, the research, the payday clock and the
// next wave are drawn, and a bar that leaves rows out ends in its mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "campaign/builtin_missions.h"
#include "campaign/progress.h"
#include "tests/support/data_dir.h"
#include "tests/support/dungeon_player.h"
#include "tests/ui/drawn_text.h"
#include "ui/hud.h"

namespace bm {
namespace {

using test::DungeonPlayer;

TEST(TopBarFlow, ResearchPaydayAndTheNextWaveStayInEveryLanguageAtTheSmallestWindow) {
    select_language("en");
    const std::vector<BuiltinMission> missions = builtin_missions();
    // Late enough in the campaign that the library is known.
    size_t mission = 22;
    while (mission < missions.size() && !missions[mission].waves) ++mission;
    ASSERT_LT(mission, missions.size()) << "no mission sends waves";
    test::ScopedDataDir data;
    Progress won;
    won.done.assign(30, false);
    won.carry.resize(30);
    for (size_t i = 0; i < mission; ++i) won.done[i] = true;
    save_campaign_progress(process_store(), won);
    wait_for_writes(process_writer());
    DungeonPlayer p(test::DataFolder::Given);
    p.click(MenuItemTag::Campaign);
    for (int i = 0; i < 40 && !p.hit_of(menu_item(MenuItemTag::CampaignMission, 0, mission)); ++i) {
        p.input.wheel = {0.0f, -1.0f};
        p.step();
    }
    p.click(MenuItemTag::CampaignMission, 0, mission);
    p.click(MenuItemTag::StartMission);
    if (p.state.menu.screen) p.click(MenuItemTag::Resume);
    ASSERT_TRUE(p.state.game.mission.has_value());
    if (p.state.hud.help_shown) p.key(key_escape);
    ASSERT_FALSE(p.state.menu.screen.has_value());
    ASSERT_TRUE(p.build_room(test::library_slot, 2, 2));
    ASSERT_GT(p.state.game.counts[4], 0u) << "no library was built";

    p.input.window_size = p.input.screen_size = {800.0f, 500.0f};
    p.step();
    for (const auto& [code, own] : language_list()) {
        p.state.settings.language = code;
        p.state.settings_changed = true;
        p.step();
        p.step();
        ASSERT_EQ(current_language(), code);
        SCOPED_TRACE(code);
        std::vector<std::string> bar;
        for (const hud_test::DrawnText& t : hud_test::drawn_texts(p.gfx.calls, p.state.font))
            if (t.y < p.state.hud.top_height) bar.push_back(t.text);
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

}  // namespace
}  // namespace bm
