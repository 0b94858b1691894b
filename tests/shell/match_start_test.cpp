// The free-game start and the installed demo world.
#include "shell/match_start.h"

#include <gtest/gtest.h>

#include "campaign/skirmish.h"
#include "model/map_ledger.h"
#include "model/thread_state.h"
#include "rules/commands.h"
#include "shell/saved_games.h"
#include "tests/support/frame_window.h"
#include "ui/key_bindings.h"

namespace bm {
namespace {

TEST(MatchStart, TheSeedChainStepsAndKeepsTheLowBit) {
    EXPECT_EQ(next_game_seed(1), 1103527591u);  // 1103515245 + 12345, already odd
    EXPECT_EQ(next_game_seed(0), 12345u);
    EXPECT_EQ(next_game_seed(2) & 1u, 1u);
    EXPECT_EQ(next_game_seed(0xffffffffu), (0xffffffffu * 1103515245u + 12345u) | 1u);
}

TEST(MatchStart, AFreeGameReplacesTheDemoAndClearsEveryRun) {
    AppState state;
    state.new_game_seed = 41;
    state.settings.hints = false;
    state.settings.debug_command_markers = true;
    state.settings.map_w = 96;
    state.settings.map_h = 80;
    install_demo_world(state);
    ASSERT_TRUE(state.game.demo);
    EXPECT_EQ(state.cam.zoom, 21.0f);

    state.autosave_long_timer = 90.0f;
    state.autosave_timer = 7.0f;
    state.coop_match = state.coop_team_setup = state.coop_campaign_run = state.coop_local_start = true;
    state.tutorial_run = state.mission_end_done = true;
    start_free_game(state);

    const uint32_t seed = next_game_seed(41);
    EXPECT_EQ(state.new_game_seed, seed);
    SkirmishStart expect = start_skirmish(seed, free_game_settings(state.settings));
    EXPECT_FALSE(state.game.demo);
    EXPECT_EQ(state.game.map, expect.game.map);
    EXPECT_EQ(state.game.map.w, 96u);
    EXPECT_EQ(map_size().w, 96u);
    EXPECT_EQ(state.cam, expect.cam);
    EXPECT_EQ(state.cam_follow, expect.anchor);
    EXPECT_FALSE(state.game.hints_on);
    EXPECT_TRUE(state.game.show_markers);
    EXPECT_EQ(state.autosave_long_timer, 0.0f);
    EXPECT_EQ(state.autosave_timer, 7.0f);  // the short timer runs on across matches
    EXPECT_FALSE(state.coop_match || state.coop_team_setup || state.coop_campaign_run || state.coop_local_start);
    EXPECT_FALSE(state.tutorial_run || state.mission_end_done);

    start_free_game(state);
    EXPECT_EQ(state.new_game_seed, next_game_seed(seed));
}

// What a match's first step would otherwise do once before its work is done when the player
// starts or loads the match. Held under the help, a free game started from the title, and then a
// saved game dropped over it, wait with their map's lists taken: their first step, once the help
// is closed, takes none of them again and leaves the unit list where it is.
TEST(MatchStart, AStartedOrLoadedMatchIsReadyBeforeItsFirstStep) {
    test::FrameWindow w(test::DataFolder::English);
    auto first_step_after_the_help = [&w](const char* match) {
        SCOPED_TRACE(match);
        ASSERT_TRUE(w.state.hud.help_shown);
        const uint64_t tick = w.state.game.tick;
        const uint64_t retakes = map_ledger().retakes;
        const Ent* units = w.state.game.ents.data();
        w.steps(3);
        ASSERT_EQ(w.state.game.tick, tick);  // held
        w.key(key_escape);
        ASSERT_FALSE(w.state.hud.help_shown);
        w.steps(2);
        ASSERT_GT(w.state.game.tick, tick);
        EXPECT_EQ(map_ledger().retakes, retakes);
        EXPECT_EQ(w.state.game.ents.data(), units);
    };
    w.click(MenuItemTag::NewGame);
    w.click(MenuItemTag::StartNewGame);
    ASSERT_FALSE(w.state.game.demo);
    first_step_after_the_help("a new free game");

    w.steps(50);
    std::string save = write_match_save(w.state);
    w.key(static_cast<KeyCode>(key_for_action(w.state.settings.keys, command_action(KeyCommand::Help))));
    const uint64_t installed = w.state.installed_matches;
    w.drop(std::move(save));
    ASSERT_EQ(w.state.installed_matches, installed + 1);
    first_step_after_the_help("a loaded game");
}

}  // namespace
}  // namespace bm
