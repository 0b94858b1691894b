// A match started from an ended one (N or New Game on a free game's end screen, Try again on a
// test play's) or loaded from a saved game starts as one started afresh: Dig in hand, no palette or window of the lost match
// open, its camera where the new match puts it. Played through the real frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/lang.h"
#include "campaign/campaign_doc.h"
#include "rules/hash.h"
#include "shell/saved_games.h"
#include "tests/support/campaign_asks.h"
#include "tests/support/dungeon_player.h"
#include "tests/support/held_dialog.h"
#include "tests/ui/drawn_text.h"
#include "ui/key_bindings.h"
#include "ui/tools.h"

namespace bm {
namespace {

using test::DungeonPlayer;

// What the player sees of a match apart from the match itself: the tool in hand, the command
// bar's palette, the HUD's windows and the camera.
struct MatchView {
    Tool tool;
    std::optional<uint64_t> locked_tool;
    bool category_open = false;
    uint64_t open_category = 0;
    bool overview_open = false;
    bool overview_hall = false;
    bool talents_open = false;
    bool chat_open = false;
    std::string chat_input;
    std::optional<HudRect> overview_rect;
    int32_t list_scroll = 0;
    uint64_t gift_target = 0;
    Cam cam;
    CamAnchor follow;
    bool operator==(const MatchView&) const = default;
};

MatchView view_of(const AppState& s) {
    const HudState& h = s.hud;
    return MatchView{h.current_tool, h.locked_tool, h.category_open, h.open_category, h.overview_open,
                     h.overview_hall, h.talents_open, h.chat_open,     h.chat_input,    h.overview_rect,
                     h.list_scroll,   h.gift_target, s.cam,           s.cam_follow};
}

void PrintTo(const MatchView& v, std::ostream* os) {
    *os << "{tool slot " << tool_slot(v.tool) << ", locked "
        << (v.locked_tool ? std::to_string(*v.locked_tool) : std::string("none")) << ", palette "
        << (v.category_open ? "open" : "shut") << " on " << v.open_category << ", overview " << v.overview_open
        << " hall " << v.overview_hall << " at " << (v.overview_rect ? std::to_string(v.overview_rect->x) : "none")
        << ", talents " << v.talents_open << ", chat " << v.chat_open << " \"" << v.chat_input << "\", list scroll "
        << v.list_scroll << ", gift target " << v.gift_target << ", camera (" << v.cam.tx << ", " << v.cam.tz
        << ") yaw " << v.cam.yaw << " pitch " << v.cam.pitch << " zoom " << v.cam.zoom << ", follows (" << v.follow.x
        << ", " << v.follow.z << ")" << (v.follow.set ? "" : " unset") << "}";
}

// A tool of the command bar the match has not opened yet, pressed: refused, and remembered as the
// tool refused. None where every tool is open (a campaign file's mission).
void press_a_locked_tool(DungeonPlayer& p) {
    for (uint64_t c = 0; c < tool_category_count; ++c) {
        const auto& slots = tool_category(c).slots;
        if (slots.size() < 2 || std::all_of(slots.begin(), slots.end(), [&](uint64_t slot) {
                return tool_available(p.state.game, slot);
            }))
            continue;
        p.press_hud(0, c);
        for (const HudButton& b : p.state.hud.buttons) {
            if (b.kind != 1 || tool_available(p.state.game, b.slot)) continue;
            const uint64_t slot = b.slot;
            p.press_hud(1, slot);
            ASSERT_EQ(p.state.hud.locked_tool, std::optional<uint64_t>(slot));
            if (p.state.hud.category_open) p.press_hud(0, c);  // its palette closed again
            return;
        }
    }
}

// The player makes the match their own: the view moved on the minimap and turned with the
// rotate key, a locked tool tried, a tool other than Dig chosen on the command bar, the
// creatures overview opened on its hall of the fallen (and drawn in its place) and a palette left
// open.
void make_view_own(DungeonPlayer& p, uint64_t tool) {
    const Cam started = p.state.cam;
    p.look_at(2.0f, 2.0f);
    const KeyCode rotate = static_cast<KeyCode>(key_for_action(p.state.settings.keys, command_action(KeyCommand::RotateLeft)));
    p.input.keys_down = {rotate};
    p.steps(5);
    p.input.keys_down.clear();
    p.step();
    press_a_locked_tool(p);
    p.choose(tool);
    p.press_hud(3, 0);
    p.press_hud(8, 0);
    p.press_hud(0, 2);
    p.step();
    const MatchView own = view_of(p.state);
    ASSERT_EQ(tool_slot(own.tool), tool);
    ASSERT_TRUE(own.overview_open && own.overview_hall && own.category_open);
    ASSERT_TRUE(own.overview_rect) << "the overview drawn in its place";
    ASSERT_NE(own.cam.yaw, started.yaw);
    ASSERT_NE(own.cam.tx, started.tx);
}

// The chain of free-game seeds starts from the clock; this start gives a small map with a Hero
// Gate whose first wave takes the Soul Core of a player who builds nothing.
constexpr uint32_t lost_game_seed = 0x2545f491u;

// A free game from the title, its help closed.
void start_from_title(DungeonPlayer& p) {
    p.click(MenuItemTag::NewGame);
    p.click(MenuItemTag::StartNewGame);
    ASSERT_FALSE(p.state.game.demo);
    ASSERT_FALSE(p.state.game.mission.has_value());
}

TEST(NewMatchView, NOrNewGameAfterALostFreeGameStartsAsTheTitleStartsIt) {
    DungeonPlayer p;
    p.state.new_game_seed = lost_game_seed;
    start_from_title(p);
    if (testing::Test::HasFatalFailure()) return;
    p.key(key_escape);  // the new game's help
    make_view_own(p, test::library_slot);
    if (testing::Test::HasFatalFailure()) return;
    for (int i = 0; i < 6000 && p.state.game.state == 0; ++i) p.step();
    p.until_end_screen();
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(p.state.game.state, 2);
    const AppState at_end = p.state;

    // The free game the title starts from the same seed, in a window of its own.
    DungeonPlayer fresh;
    fresh.state.new_game_seed = at_end.new_game_seed;
    start_from_title(fresh);
    if (testing::Test::HasFatalFailure()) return;
    fresh.steps(2);
    const MatchView expected = view_of(fresh.state);
    EXPECT_EQ(tool_slot(expected.tool), test::dig_slot);
    ASSERT_TRUE(at_end.hud.locked_tool) << "a free game's start holds tools back";

    struct Case {
        const char* name;
        void (*start)(DungeonPlayer&);
    };
    const Case cases[] = {
        {"N", [](DungeonPlayer& w) { w.key('N'); }},
        {"New Game", [](DungeonPlayer& w) { w.click_end(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.state = at_end;
        p.step();
        c.start(p);
        ASSERT_EQ(p.state.game.state, 0);
        EXPECT_EQ(game_state_hash(p.state.game), game_state_hash(fresh.state.game));
        p.steps(2);
        EXPECT_EQ(view_of(p.state), expected);
        EXPECT_TRUE(p.state.hud.help_shown);
    }
}

// A saved game loaded over a match the player has made their own: the loaded match starts with
// Dig in hand and no palette or window of the other match open, its camera where the save put it.
TEST(NewMatchView, ASavedGameDroppedOverAMatchStartsAsOneStartedAfresh) {
    DungeonPlayer p;
    p.state.new_game_seed = lost_game_seed;
    start_from_title(p);
    if (testing::Test::HasFatalFailure()) return;
    p.key(key_escape);  // the new game's help
    p.steps(2);
    MatchView expected = view_of(p.state);
    const std::string saved = write_match_save(p.state);
    make_view_own(p, test::library_slot);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(p.state.hud.locked_tool) << "a free game's start holds tools back";
    const uint64_t loaded_before = p.state.installed_matches;

    p.drop(saved);
    p.steps(2);
    ASSERT_EQ(p.state.installed_matches, loaded_before + 1) << "the saved game is loaded";
    MatchView loaded = view_of(p.state);
    expected.cam = loaded.cam;
    expected.follow = loaded.follow;
    EXPECT_EQ(loaded, expected);
}

// Presses the first text the last frame drew as `label` (the campaign editor draws its own
// buttons).
void press_text(DungeonPlayer& p, const std::string& label) {
    const std::vector<hud_test::DrawnText> texts = hud_test::drawn_texts(p.gfx.calls, p.state.font);
    const std::optional<hud_test::DrawnText> t = hud_test::find_text(texts, label);
    ASSERT_TRUE(t) << "no text " << label;
    const float f = interface_factor(p.state.ui);
    p.press_at(Vec2{(t->x + 3.0f) / f, (t->y + 3.0f) / f});
}

// Past the story page a mission opens with, when it shows one.
void past_story(DungeonPlayer& p) {
    p.steps(2);
    if (menu_screen_eq(p.state.menu.screen, StoryPageScreen{})) p.click(MenuItemTag::Resume);
    ASSERT_FALSE(p.state.menu.screen.has_value());
    p.steps(2);
}

// A campaign file's mission played from the campaign editor, lost when its time runs out: its
// end screen's Try again starts it as Play started it.
TEST(NewMatchView, TryAgainAfterALostTestPlayStartsAsPlayStartedIt) {
    test::HeldDialog dialog;
    DungeonPlayer p;
    CampaignDoc doc = test::frost();
    doc.missions[0].goals.clear();
    doc.missions[0].time_limit = 30.0f;
    test::ask_for_campaign(p);
    if (testing::Test::HasFatalFailure()) return;
    p.drop_campaign(campaign_to_json(doc));
    dialog.cancel();
    p.step();
    ASSERT_TRUE(p.state.editor);
    press_text(p, tr("ed.play"));
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(p.state.test_play);
    past_story(p);
    if (testing::Test::HasFatalFailure()) return;
    const MatchView first = view_of(p.state);
    EXPECT_EQ(tool_slot(first.tool), test::dig_slot);

    make_view_own(p, test::hand_slot);
    if (testing::Test::HasFatalFailure()) return;
    p.until_end_screen();
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(p.state.game.state, 2);
    p.click_end(1);  // Try again
    ASSERT_EQ(p.state.game.state, 0);
    ASSERT_TRUE(p.state.test_play);
    past_story(p);
    if (testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(view_of(p.state), first);
}

}  // namespace
}  // namespace bm
