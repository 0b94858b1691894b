// The free-game start and the installed demo world.
#include "shell/match_start.h"

#include <gtest/gtest.h>

#include "campaign/skirmish.h"
#include "model/thread_state.h"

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

}  // namespace
}  // namespace bm
