// The help page read off the real frame as a player opens it: its goal line names the goal of
// the match it opens over (a free game's opponents, a mission's goals, the tutorial's aim), its
// lines name no Hero Gate and no waves where there are none, its keyboard lines name the keys
// bound now, and its last line begins a match or goes back to one.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/lang.h"
#include "campaign/goal_text.h"
#include "campaign/skirmish.h"
#include "shell/match_start.h"
#include "tests/support/dungeon_player.h"
#include "tests/ui/drawn_text.h"
#include "ui/key_bindings.h"

namespace bm {
namespace {

constexpr Color goal_gold = unit_color(1.0f, 0.84f, 0.25f);

// The help page the last frame drew: its lines under its title, top to bottom.
std::vector<hud_test::DrawnText> help_page(const test::FrameWindow& w) {
    const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(w.gfx.calls, w.state.font);
    const auto title = std::find_if(texts.rbegin(), texts.rend(),
                                    [](const hud_test::DrawnText& t) { return t.text == "BryndleMarch"; });
    if (title == texts.rend()) {
        ADD_FAILURE() << "no help page drawn";
        return {};
    }
    return {title.base(), texts.end()};
}

// The page's lines joined into one text, wrapped lines joined again.
std::string page_text(const std::vector<hud_test::DrawnText>& page) {
    std::string all;
    for (const hud_test::DrawnText& t : page) all += (all.empty() ? "" : " ") + t.text;
    return all;
}

// The goal's lines, in the goal's gold, joined.
std::string goal_text_of(const std::vector<hud_test::DrawnText>& page) {
    std::string goal;
    for (const hud_test::DrawnText& t : page)
        if (t.color == goal_gold) goal += (goal.empty() ? "" : " ") + t.text;
    return goal;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The help key as bound now, pressed over the match.
void press_help_key(test::FrameWindow& w) {
    w.key(static_cast<KeyCode>(key_for_action(w.state.settings.keys, command_action(KeyCommand::Help))));
    ASSERT_TRUE(w.state.hud.help_shown);
}

// A start of the seed chain whose next free game has the Hero Gate or has none.
uint32_t chain_for(bool gate) {
    for (uint32_t s = 1;; ++s)
        if (skirmish_has_gate(next_game_seed(s)) == gate) return s;
}

// New game from the title, the map size stepped with the screen's arrows, and Start.
void start_free_game_of_size(test::FrameWindow& w, uint64_t map_w, uint64_t map_h) {
    w.click(MenuItemTag::NewGame);
    while (w.state.settings.map_w != map_w) w.click(MenuItemTag::MapWidthStep, w.state.settings.map_w < map_w ? 1 : -1);
    while (w.state.settings.map_h != map_h) w.click(MenuItemTag::MapHeightStep, w.state.settings.map_h < map_h ? 1 : -1);
    w.click(MenuItemTag::StartNewGame);
    ASSERT_FALSE(w.state.game.demo);
    ASSERT_TRUE(w.state.hud.help_shown);
}

// Free games with rival masters only, with the Hero Gate only and with both, each started from
// the title as a player starts it: the help shown at its start names its opponents' goal, the
// waves only where the Hero Gate sends them, and no Hero Gate where there is none.
TEST(HelpPage, AFreeGamesHelpNamesItsOpponents) {
    test::FrameWindow w(test::DataFolder::English);
    struct Case {
        const char* name;
        bool gate;
        uint64_t map_w, map_h;
        const char* goal;
    };
    const Case cases[] = {
        {"one rival master", false, 64, 64, "help.goal_rival"},
        {"the Hero Gate", true, 64, 64, "help.goal"},
        {"a rival master and the Hero Gate", true, 160, 128, "help.goal_both"},
        {"two rival masters", false, 160, 128, "help.goal_rivals"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, TitleScreen{}));
        w.state.new_game_seed = chain_for(c.gate);
        start_free_game_of_size(w, c.map_w, c.map_h);
        ASSERT_EQ(w.state.game.gate_on, c.gate);
        const std::vector<hud_test::DrawnText> page = help_page(w);
        const std::string all = page_text(page);
        EXPECT_EQ(goal_text_of(page), tr(c.goal));
        EXPECT_EQ(contains(all, "Hero Gate"), c.gate) << all;
        EXPECT_EQ(contains(all, tr("help.s4")), c.gate) << all;
        // Summon comes from the library in a free game.
        EXPECT_TRUE(contains(all, tr("help.s1"))) << all;

        w.key(key_escape);  // the help
        w.key(key_escape);  // the pause menu
        w.click(MenuItemTag::MainMenu);
    }
}

// The first `count` starts of the seed chain whose next free game has the Hero Gate, or has none.
std::vector<uint32_t> chains_for(bool gate, size_t count) {
    std::vector<uint32_t> starts;
    for (uint32_t s = 1; starts.size() < count; ++s)
        if (skirmish_has_gate(next_game_seed(s)) == gate) starts.push_back(s);
    return starts;
}

// The masters whose Soul Cores stand on the map beside the player's.
std::set<Side> rival_cores_on_the_map(const Game& game) {
    std::set<Side> owners;
    for (const Tile& t : game.map.t)
        if (t.k == TileKind::Core && t.o != Side::Player) owners.insert(t.o);
    return owners;
}

bool gate_on_the_map(const Game& game) {
    return std::any_of(game.map.t.begin(), game.map.t.end(), [](const Tile& t) { return t.k == TileKind::Gate; });
}

// The goal line a match of this content is named by.
const char* goal_of(size_t rival_cores, bool gate) {
    if (gate) return rival_cores == 0 ? "help.goal" : "help.goal_both";
    return rival_cores == 1 ? "help.goal_rival" : "help.goal_rivals";
}

// Free games of every kind of opponents, over three seeds each, started from the title at the
// small and the large map size: the goal line of the help each opens with is the one for what
// the map holds (the rival masters' Soul Cores on it, the Hero Gate on it or not), and the line
// of the waves is there only where waves come. For the first seed of each kind the match is then
// played untouched until the first wave comes, or for as long as the slowest first wave takes
// without one.
TEST(HelpPage, AFreeGamesGoalLineIsWhatItsMapHolds) {
    test::DungeonPlayer w;
    // The latest first wave: five minutes and five more for a far gate, then its launch's frame.
    const int first_wave_frames = static_cast<int>(600.0f / 0.2f) + 10;
    std::set<std::string> kinds;
    for (const auto& [map_w, map_h] : {std::pair<uint64_t, uint64_t>{64, 64}, {160, 128}}) {
        for (const bool gate : {false, true}) {
            const std::vector<uint32_t> chains = chains_for(gate, 3);
            for (size_t k = 0; k < chains.size(); ++k) {
                SCOPED_TRACE(testing::Message() << map_w << "x" << map_h << ", " << (gate ? "gate" : "no gate") << " seed, chain " << chains[k]);
                ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, TitleScreen{}));
                w.state.new_game_seed = chains[k];
                start_free_game_of_size(w, map_w, map_h);
                const std::vector<hud_test::DrawnText> page = help_page(w);
                const std::string all = page_text(page);
                const size_t rivals = rival_cores_on_the_map(w.state.game).size();
                const bool gate_there = gate_on_the_map(w.state.game);
                const char* goal = goal_of(rivals, gate_there);
                kinds.insert(goal);
                EXPECT_EQ(goal_text_of(page), tr(goal)) << rivals << " rival cores, gate " << gate_there;
                EXPECT_EQ(contains(all, "Hero Gate"), gate_there) << all;

                w.key(key_escape);  // the help
                if (k == 0) {
                    bool waves = false;
                    for (int i = 0; i < first_wave_frames && !waves && w.state.game.state == 0; ++i) {
                        w.step();
                        waves = w.state.game.wave > 0;
                    }
                    ASSERT_EQ(w.state.game.state, 0) << "the match ended first";
                    EXPECT_EQ(waves, gate_there);
                    EXPECT_EQ(contains(all, tr("help.s4")), waves) << all;
                } else {
                    EXPECT_EQ(contains(all, tr("help.s4")), gate_there) << all;
                }
                w.key(key_escape);  // the pause menu
                w.click(MenuItemTag::MainMenu);
            }
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"help.goal", "help.goal_rival", "help.goal_rivals", "help.goal_both"}));
}

// The help opened from the title speaks of the free game New game starts next: its goal and
// waves are those of the help that game opens with, and no match has begun.
TEST(HelpPage, TheTitlesHelpIsThatOfTheNextFreeGame) {
    test::FrameWindow w(test::DataFolder::English);
    for (const bool gate : {false, true}) {
        SCOPED_TRACE(gate ? "the Hero Gate" : "a rival master");
        ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, TitleScreen{}));
        w.state.new_game_seed = chain_for(gate);
        w.click(MenuItemTag::Help);
        ASSERT_TRUE(w.state.hud.help_shown);
        const std::vector<hud_test::DrawnText> title_page = help_page(w);
        EXPECT_TRUE(page_text(title_page).ends_with(tr("help.start")));
        w.press_at({640.0f, 400.0f});
        ASSERT_FALSE(w.state.hud.help_shown);

        start_free_game_of_size(w, 64, 64);
        ASSERT_EQ(w.state.game.gate_on, gate);
        const std::vector<hud_test::DrawnText> game_page = help_page(w);
        EXPECT_EQ(goal_text_of(title_page), goal_text_of(game_page));
        EXPECT_EQ(contains(page_text(title_page), tr("help.s4")), gate);
        w.key(key_escape);  // the help
        w.key(key_escape);  // the pause menu
        w.click(MenuItemTag::MainMenu);
    }
}

// The campaign's first mission, started from its briefing, and the tutorial, started from the
// title: the help opened with its key names the mission's own goal or the tutorial's aim, no Hero
// Gate and no waves, and says that imps can be summoned from the start, which they can.
TEST(HelpPage, AMissionsHelpNamesItsGoalsAndTheTutorialsItsAim) {
    select_language("en");
    {
        SCOPED_TRACE("mission 1");
        test::DungeonPlayer p;
        p.click(MenuItemTag::Campaign);
        p.click(MenuItemTag::CampaignMission, 0, 0);
        p.click(MenuItemTag::StartMission);
        ASSERT_TRUE(p.state.game.mission.has_value());
        p.steps(2);
        press_help_key(p);
        const std::vector<hud_test::DrawnText> page = help_page(p);
        const std::string all = page_text(page);
        ASSERT_EQ(p.state.game.mission->goals.size(), 1u);
        // (The text reader leaves out the arrow that heads each goal.)
        EXPECT_EQ(goal_text_of(page), tr("help.goal_mission") + " " + goal_text(p.state.game.mission->goals[0]));
        EXPECT_FALSE(contains(all, "Hero Gate")) << all;
        EXPECT_FALSE(contains(all, tr("help.s4"))) << all;
        EXPECT_TRUE(contains(all, tr("help.s1_summon"))) << all;

        // The imps' line holds: one more imp, summoned at once from the command bar.
        p.key(key_escape);
        const size_t imps = p.imps();
        const std::optional<test::DigRun> spot = test::free_floor(p.state.game, 1, 1, p.state.game.map.core);
        ASSERT_TRUE(spot);
        p.summon_imps(spot->from.x, spot->from.y, 1);
        p.steps(2);
        EXPECT_EQ(p.imps(), imps + 1);
    }
    {
        SCOPED_TRACE("tutorial");
        test::DungeonPlayer p;
        p.click(MenuItemTag::Tutorial);
        p.click(MenuItemTag::Resume);  // its story page
        p.steps(2);
        press_help_key(p);
        const std::vector<hud_test::DrawnText> page = help_page(p);
        const std::string all = page_text(page);
        EXPECT_EQ(goal_text_of(page), tr("help.goal_tutorial"));
        EXPECT_FALSE(contains(all, "Hero Gate")) << all;
        EXPECT_FALSE(contains(all, tr("help.s4"))) << all;
        EXPECT_TRUE(contains(all, tr("help.s1_summon"))) << all;
    }
}

// A free game handed over by the lobby: sides of two teams fight each other, and the goal names
// the other master's core; sides of one team stand together against the Hero Gate.
TEST(HelpPage, ATeamMatchsHelpNamesTheOtherTeams) {
    struct Case {
        const char* name;
        std::vector<TeamPair> teams;
        const char* goal;
    };
    const Case cases[] = {
        {"two teams", {}, "help.goal_rival"},
        {"one team", {{0, 1}, {2, 1}}, "help.goal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FrameWindow w(test::DataFolder::English);
        MatchSetup setup;
        setup.sides = {0, 2};
        setup.teams = c.teams;
        setup.map_w = 72;
        setup.map_h = 72;
        setup.seed = 21;
        // As the lobby's start order arrives.
        w.state.lobby.start_order = setup;
        w.step();
        ASSERT_EQ(w.state.game.session_mode, 0);
        ASSERT_FALSE(w.state.menu.screen.has_value());
        w.state.toasts.text.reset();  // the match's title, drawn over the help
        w.state.toasts.waiting.clear();
        press_help_key(w);
        EXPECT_EQ(goal_text_of(help_page(w)), tr(c.goal));
    }
}

// The words of the page from its keyboard lines on, one per line as drawn.
std::vector<std::string> page_lines(const test::FrameWindow& w) {
    std::vector<std::string> lines;
    for (const hud_test::DrawnText& t : help_page(w)) lines.push_back(t.text);
    return lines;
}

// Every word of the page, its signs taken off: the keys a line names stand alone.
std::set<std::string> words_of(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        while (!word.empty() && (word.back() == ',' || word.back() == '.' || word.back() == ':')) word.pop_back();
        words.insert(word);
    }
    return words;
}

// The Keys tab from the match: Escape, Settings, its last tab.
void open_keys_tab(test::FrameWindow& w) {
    w.key(key_escape);
    ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, PauseScreen{}));
    w.click(MenuItemTag::Settings);
    w.click(MenuItemTag::SettingsTab, 0, 5);
}

// One action of the Keys tab clicked, the wheel turned until its line is shown, and a key pressed.
void rebind(test::FrameWindow& w, uint64_t action, KeyCode key) {
    for (int i = 0; i < 40 && !w.hit_of(menu_item(MenuItemTag::BindKey, 0, action)); ++i) {
        w.input.mouse = {640.0f, 400.0f};
        w.input.wheel = {0.0f, -1.0f};
        w.step();
    }
    w.click(MenuItemTag::BindKey, 0, action);
    ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, KeyCaptureScreen{false, action}));
    w.key(key);
}

// Back from the Keys tab to the match: Back, then Resume on the pause menu.
void back_to_match(test::FrameWindow& w) {
    w.click(MenuItemTag::Back);
    w.click(MenuItemTag::Resume);
    ASSERT_FALSE(w.state.menu.screen.has_value());
}

// The Keys tab rebinds Heal (a tool), the camera's forward key, the pause key and the help key:
// the help, opened with its new key, names the new keys, spelled as the Keys tab spells them,
// and none of the old ones; after Reset keys it reads as it did with the default keys.
TEST(HelpPage, TheKeyLinesNameTheKeysBoundNow) {
    test::FrameWindow w(test::DataFolder::English);
    w.click(MenuItemTag::NewGame);
    w.click(MenuItemTag::StartNewGame);
    w.key(key_escape);  // the help of the new game
    w.steps(3);
    press_help_key(w);
    const std::vector<std::string> defaults = page_lines(w);
    const std::string default_page = page_text(help_page(w));
    EXPECT_TRUE(contains(default_page, tr_args("help.k_pan", {"W", "A", "S", "D"}))) << default_page;
    EXPECT_TRUE(contains(default_page, tr_args("help.k_misc", {"P", "M", "=", "Minus", "G"}))) << default_page;
    w.key(key_escape);

    const uint64_t heal = 10, cam_forward = 52, pause = 60, help = 65;
    const KeyCode f2 = key_f1 + 1;
    open_keys_tab(w);
    rebind(w, heal, 'Z');
    rebind(w, cam_forward, 'I');
    rebind(w, pause, 'L');
    rebind(w, help, f2);
    // The Keys tab's own spelling of the new keys.
    const std::string tab = page_text(hud_test::drawn_texts(w.gfx.calls, w.state.font));
    for (const char* shown : {"[I]", "[L]", "[F2]"}) EXPECT_TRUE(contains(tab, shown)) << shown;
    back_to_match(w);

    w.key('H');  // no longer the help key
    EXPECT_FALSE(w.state.hud.help_shown);
    w.key(f2);
    ASSERT_TRUE(w.state.hud.help_shown);
    const std::string rebound = page_text(help_page(w));
    EXPECT_TRUE(contains(rebound, tr_args("help.k_pan", {"I", "A", "S", "D"}))) << rebound;
    EXPECT_TRUE(contains(rebound, tr_args("help.k_rot", {"Q", "E", "R", "F"}))) << rebound;
    EXPECT_TRUE(contains(rebound, tr_args("help.k_tools", {"1 2 3 4 5 6 7 8 9 0 Z V K J B C T U Y O N"}))) << rebound;
    EXPECT_TRUE(contains(rebound, tr_args("help.k_misc", {"L", "M", "=", "Minus", "G"}))) << rebound;
    EXPECT_TRUE(contains(rebound, tr_args("help.k_misc2", {"F2"}))) << rebound;
    const std::set<std::string> words = words_of(rebound);
    for (const char* old : {"W", "X", "P", "H"}) EXPECT_FALSE(words.contains(old)) << old << " in " << rebound;
    w.key(key_escape);

    // The new pause key holds the match, and the paused box names it.
    w.key('L');
    ASSERT_TRUE(w.state.game.paused);
    w.step();
    const std::string paused = page_text(hud_test::drawn_texts(w.gfx.calls, w.state.font));
    EXPECT_TRUE(contains(paused, "Press L to carry on.")) << paused;
    w.key('L');
    ASSERT_FALSE(w.state.game.paused);

    // Reset keys asks for a second click.
    open_keys_tab(w);
    w.click(MenuItemTag::ResetKeys);
    w.click(MenuItemTag::ResetKeys);
    back_to_match(w);
    press_help_key(w);
    EXPECT_EQ(page_lines(w), defaults);
}

// The help a free game opens with ends with the words to begin it; opened later from the pause
// menu and with its key, with the words to go back to the match that waits.
TEST(HelpPage, TheLastLineBeginsTheMatchOrGoesBackToIt) {
    test::FrameWindow w(test::DataFolder::English);
    const auto last_line = [&w] { return page_lines(w).back(); };
    w.click(MenuItemTag::NewGame);
    w.click(MenuItemTag::StartNewGame);
    ASSERT_TRUE(w.state.hud.help_shown);
    w.step();
    EXPECT_EQ(last_line(), tr("help.start"));
    w.press_at({640.0f, 400.0f});  // a click begins the match
    ASSERT_FALSE(w.state.hud.help_shown);
    w.steps(5);
    ASSERT_GT(w.state.game.time, 0.0f);

    w.key(key_escape);
    ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, PauseScreen{}));
    w.click(MenuItemTag::Help);
    ASSERT_TRUE(w.state.hud.help_shown);
    EXPECT_EQ(last_line(), tr("help.back"));
    w.press_at({640.0f, 400.0f});  // back to the pause menu, the match still held
    ASSERT_FALSE(w.state.hud.help_shown);
    ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, PauseScreen{}));
    w.click(MenuItemTag::Resume);

    press_help_key(w);
    EXPECT_EQ(last_line(), tr("help.back"));
    w.key(key_escape);
}

// The goal of the opponents the New game screen names, read off its drawing by the first words of
// its line of opponents.
std::string new_game_goal(const test::FrameWindow& w) {
    const std::pair<const char*, const char*> lines[] = {{"newgame.opponents_humans", "help.goal"},
                                                         {"newgame.opponents_both", "help.goal_both"},
                                                         {"newgame.opponents_rivals1", "help.goal_rival"},
                                                         {"newgame.opponents_rivals2", "help.goal_rivals"}};
    const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(w.gfx.calls, w.state.font);
    for (const auto& [line, goal] : lines) {
        const std::string first_words = tr(line).substr(0, 14);
        for (const hud_test::DrawnText& t : texts)
            if (t.text.rfind(first_words, 0) == 0) return goal;
    }
    return {};
}

// From the first run's language screen, English chosen, through New game and Start, as a newcomer
// goes, over many start-up seeds: the opponents the New game screen names, the help's goal line
// and what the match holds are the same.
TEST(HelpPage, TheFirstRunsNewGameScreenHelpAndMatchNameTheSameOpponents) {
    std::set<std::string> goals;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(testing::Message() << "start-up seed " << seed * 2654435761u);
        test::FrameWindow w(test::DataFolder::Fresh);
        ASSERT_TRUE(w.state.hud.language_select);
        w.state.new_game_seed = seed * 2654435761u;
        w.step();
        for (const auto& [rect, code] : w.state.hud.language_buttons)
            if (code == "en") w.click_rect(rect.x, rect.y, rect.w, rect.h);
        ASSERT_FALSE(w.state.hud.language_select);
        ASSERT_EQ(w.state.settings.language, "en");
        w.steps(3);
        w.click(MenuItemTag::NewGame);
        w.step();
        const std::string named = new_game_goal(w);
        w.click(MenuItemTag::StartNewGame);
        ASSERT_FALSE(w.state.game.demo);
        ASSERT_TRUE(w.state.hud.help_shown);
        const std::string goal = goal_text_of(help_page(w));
        const char* held = goal_of(rival_cores_on_the_map(w.state.game).size(), gate_on_the_map(w.state.game));
        goals.insert(held);
        EXPECT_EQ(goal, tr(held));
        EXPECT_EQ(named, held);
    }
    EXPECT_GE(goals.size(), 2u);
}

}  // namespace
}  // namespace bm
