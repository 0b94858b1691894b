// The free-game start and the installed demo world.
#include "shell/match_start.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "base/lang.h"
#include "campaign/skirmish.h"
#include "model/map_ledger.h"
#include "model/thread_state.h"
#include "rules/commands.h"
#include "menu/menu_widgets.h"
#include "menu/new_game_screen.h"
#include "shell/saved_games.h"
#include "tests/support/frame_window.h"
#include "tests/ui/drawn_text.h"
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

// The line a game's opponents are named by: the Hero Gate or not, and its rival masters.
std::string opponents_key_of(const Game& game) {
    if (game.gate_on) return game.rivals.empty() ? "newgame.opponents_humans" : "newgame.opponents_both";
    return game.rivals.size() == 1 ? "newgame.opponents_rivals1" : "newgame.opponents_rivals2";
}

// The opponents line the last frame drew on the New game screen: the grey lines under the rows
// joined, after the information line.
std::string drawn_opponents(const test::FrameWindow& w) {
    const uint64_t p = free_game_portals(w.state.settings.map_w, w.state.settings.map_h);
    const std::string info = tr_args("newgame.info", {std::to_string(p), std::to_string(p - 1)});
    std::string joined;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font))
        if (t.color == menu_colour::hint) joined += (joined.empty() ? "" : " ") + t.text;
    if (!joined.starts_with(info + " ")) {
        ADD_FAILURE() << "the grey lines read \"" << joined << "\", not the information line first";
        return joined;
    }
    return joined.substr(info.size() + 1);
}

// The New game screen names the opponents of the game its Start makes: free games started from
// the title one after another, each left for the title through the pause menu, at each size
// until both kinds of game that size has (a gate game or a rival game) were started. The size
// is set with the screen's arrows, and the line is read from the frame the player clicks on.
TEST(MatchStart, TheNewGameScreenNamesTheOpponentsOfTheGameStartMakes) {
    test::FrameWindow w(test::DataFolder::English);
    // The chain starts from the clock; a fixed start makes the games the same on every run.
    w.state.new_game_seed = 0x2545f491u;
    struct Size {
        uint64_t w, h;
        std::set<std::string> kinds;  // the lines a game of this size can be named by
    };
    const Size sizes[] = {
        {64, 64, {"newgame.opponents_rivals1", "newgame.opponents_humans"}},
        {128, 128, {"newgame.opponents_rivals1", "newgame.opponents_humans"}},
        {160, 128, {"newgame.opponents_rivals2", "newgame.opponents_both"}},
        {256, 256, {"newgame.opponents_rivals2", "newgame.opponents_both"}},
    };
    // The small map's line and the large one's for the same seed.
    const std::map<std::string, std::string> across_the_line = {
        {"newgame.opponents_rivals1", "newgame.opponents_rivals2"},
        {"newgame.opponents_humans", "newgame.opponents_both"},
    };
    // The size stepped with the screen's arrows as a player steps it: the line stays with the
    // seed, and changes to its other size's line at each step across the large-map line.
    int crossings = 0;
    const auto step_to = [&](uint64_t map_w, uint64_t map_h) {
        while (w.state.settings.map_w != map_w || w.state.settings.map_h != map_h) {
            const bool width = w.state.settings.map_w != map_w;
            const uint64_t now = width ? w.state.settings.map_w : w.state.settings.map_h;
            const uint64_t want = width ? map_w : map_h;
            const bool large_before = w.state.settings.map_w * w.state.settings.map_h > 16384;
            const std::string before = drawn_opponents(w);
            w.click(width ? MenuItemTag::MapWidthStep : MenuItemTag::MapHeightStep, now < want ? 1 : -1);
            const bool large_after = w.state.settings.map_w * w.state.settings.map_h > 16384;
            if (large_before == large_after) {
                EXPECT_EQ(drawn_opponents(w), before);
                continue;
            }
            ++crossings;
            bool known = false;
            for (const auto& [small, large] : across_the_line)
                if (before == tr(large_before ? large : small)) {
                    known = true;
                    EXPECT_EQ(drawn_opponents(w), tr(large_before ? small : large));
                }
            EXPECT_TRUE(known) << "\"" << before << "\" is no line of a " << (large_before ? "large" : "small") << " map";
        }
    };
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.w << "x" << size.h);
        std::set<std::string> seen;
        for (int round = 0; round < 16 && seen != size.kinds; ++round) {
            ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, TitleScreen{}));
            w.click(MenuItemTag::NewGame);
            ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, NewGameScreen{}));
            step_to(size.w, size.h);
            const std::string named = drawn_opponents(w);
            const uint64_t installed = w.state.installed_matches;
            w.click(MenuItemTag::StartNewGame);
            ASSERT_EQ(w.state.installed_matches, installed + 1);
            ASSERT_FALSE(w.state.game.demo);
            const std::string key = opponents_key_of(w.state.game);
            EXPECT_TRUE(size.kinds.contains(key)) << key;
            EXPECT_EQ(named, tr(key)) << "round " << round;
            seen.insert(key);

            w.key(key_escape);  // the help
            w.key(key_escape);  // the pause menu
            ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, PauseScreen{}));
            w.click(MenuItemTag::MainMenu);
        }
        EXPECT_EQ(seen, size.kinds);
    }
    // And back down across the line.
    w.click(MenuItemTag::NewGame);
    step_to(128, 128);
    EXPECT_EQ(crossings, 2);
}

}  // namespace
}  // namespace bm
