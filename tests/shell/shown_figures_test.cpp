// The figures the dungeon's panels and the end screens show, read off the frames of matches played
// as a player plays them, against what the game then does: the lair's arrival pace and the
// portal's next attempt, the creature window's wages and the payday, the end screen's losses
// beside the top bar, and what the key N does on the end screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/lang.h"
#include "campaign/campaign_doc.h"
#include "rules/hash.h"
#include "shell/match_start.h"
#include "tests/support/campaign_asks.h"
#include "tests/support/campaign_entry.h"
#include "tests/support/data_dir.h"
#include "tests/support/end_screen_keys.h"
#include "tests/support/first_mission.h"
#include "tests/support/held_dialog.h"
#include "tests/support/hover_panel.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

using test::DungeonPlayer;

std::vector<hud_test::DrawnText> texts_of(const DungeonPlayer& p) { return hud_test::drawn_texts(p.gfx.calls, p.state.font); }

// The player's lair tiles.
std::vector<TilePoint> lair_tiles(const DungeonPlayer& p) {
    std::vector<TilePoint> out;
    const Map& map = p.state.game.map;
    for (int32_t y = 0; y < static_cast<int32_t>(map.h); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(map.w); ++x)
            if (p.tile(x, y).k == TileKind::Lair && p.tile(x, y).o == Side::Player) out.push_back({x, y});
    return out;
}

// Places the lair has left, as the top bar counts them: its tiles less the creatures.
uint64_t room_left(const DungeonPlayer& p) {
    const uint64_t tiles = lair_tiles(p).size();
    return tiles > p.creatures() ? tiles - p.creatures() : 0;
}

// What a lair tile's hover says, read as a player reads it: the match held with the pause key,
// the pointer moved over the lair's tiles until one shows the lair (a creature asleep on a tile
// shows itself instead), the match let go again only by `resume`.
std::string lair_hover(DungeonPlayer& p) {
    if (!p.state.game.paused) p.key('P');
    const std::vector<TilePoint> tiles = lair_tiles(p);
    if (tiles.empty()) return {};
    p.look_at(static_cast<float>(tiles.front().x) + 0.5f, static_cast<float>(tiles.front().y) + 0.5f);
    for (const TilePoint& t : tiles) {
        p.input.mouse = p.tile_window(t.x, t.y, 0.0f);
        p.step();
        const std::string body = hover_body(p, tr("room.lair"));
        if (!body.empty()) return body;
    }
    return {};
}

// The match let go with the pause key, and its frames until the portal's next arrival attempt has
// set the portal's timer again. The timer then, with the steps of that frame after the attempt
// (at most nine of 0.02 s) still to add back; none when no attempt came.
std::optional<float> resume_until_attempt(DungeonPlayer& p) {
    float last = p.state.game.portal_timer;
    p.key('P');
    for (int i = 0; i < 3000; ++i) {
        if (p.state.game.portal_timer > last) return p.state.game.portal_timer;
        last = p.state.game.portal_timer;
        p.step();
    }
    return std::nullopt;
}

// The pace a lair's hover promises with `room` places left, when it promises one.
std::optional<int> promised_pace(const std::string& body, uint64_t room) {
    for (int pace = 1; pace <= 1000; ++pace)
        if (body.find(tr_args("lair.arrivals", {std::to_string(room), std::to_string(pace)})) != std::string::npos) return pace;
    return std::nullopt;
}

void start_first_mission(DungeonPlayer& p) {
    p.click(MenuItemTag::Campaign);
    p.click(MenuItemTag::CampaignMission, 0, 0);
    p.click(MenuItemTag::StartMission);
    ASSERT_TRUE(p.state.game.mission.has_value());
    ASSERT_FALSE(p.state.menu.screen.has_value());
}

// Every imp taken into the hand with clicks on it, where the view is moved first; false when the
// hand cannot hold them all.
bool hold_every_imp(DungeonPlayer& p) {
    p.choose(test::hand_slot);
    const auto free_imp = [&p]() -> const Ent* {
        for (const Ent& e : p.state.game.ents)
            if (e.side == 0 && !e.hero && e.alive && !e.held && e.kind == UnitKind::Worker) return &e;
        return nullptr;
    };
    for (int tries = 0; tries < 60; ++tries) {
        const Ent* imp = free_imp();
        if (!imp) return true;
        p.look_at(imp->x, imp->y);
        if ((imp = free_imp()) == nullptr) return true;
        p.press_at(p.window_of(imp->draw_x, 0.3f, imp->draw_y));
    }
    return free_imp() == nullptr;
}

// The campaign's first mission, played as a player plays it.
//
// The lair is built before the garden. Without the garden, and again once the lair is full, the
// lair promises no arrival and the portal's next attempt brings none; in between, each pace the
// lair promises is the one the portal's next attempt keeps: its wait is that pace's share of a
// base period of 20 to 34 seconds.
//
// When the knights of the fort have fallen, their talent point goes to the merchant, the imps are
// held in the hand so that the fort's shard waits, and the creature window, open until the next
// payday, shows the wage bill that payday gives out.
TEST(ShownFigures, TheFirstMissionsLairAndCreatureWindowTellWhatThePortalAndThePaydayDo) {
    DungeonPlayer p;
    start_first_mission(p);
    if (testing::Test::HasFatalFailure()) return;
    const TilePoint portal = p.state.game.map.portals.at(0);
    ASSERT_TRUE(p.dig_to(portal));
    ASSERT_TRUE(p.build_room(test::lair_slot, 3, 2));
    ASSERT_TRUE(p.wait_until([&] { return p.tile(portal.x, portal.y).o == Side::Player; }, 2000)) << "the portal was never claimed";
    ASSERT_EQ(lair_tiles(p).size(), 6u);

    // No garden: no creature can come.
    std::string body = lair_hover(p);
    EXPECT_NE(body.find(tr_args("lair.no_arrivals", {"6"})), std::string::npos) << body;
    EXPECT_FALSE(promised_pace(body, 6)) << body;
    ASSERT_TRUE(resume_until_attempt(p));
    EXPECT_EQ(p.creatures(), 0u);

    ASSERT_TRUE(p.build_room(test::farm_slot, 3, 2));
    int attempts = 0;
    while (room_left(p) > 0 && attempts < 12) {
        ++attempts;
        const uint64_t room = room_left(p);
        body = lair_hover(p);
        const std::optional<int> pace = promised_pace(body, room);
        ASSERT_TRUE(pace) << room << " places left: " << body;
        const size_t before = p.creatures();
        const std::optional<float> wait = resume_until_attempt(p);
        ASSERT_TRUE(wait) << "the portal made no attempt";
        // The pace is rounded to a whole percent.
        const double shortest = *wait * (*pace - 0.5) / 100.0;
        const double longest = (*wait + 0.18) * (*pace + 0.5) / 100.0;
        EXPECT_LE(shortest, 34.0) << "pace " << *pace << "% but a wait of " << *wait << " s";
        EXPECT_GE(longest, 20.0) << "pace " << *pace << "% but a wait of " << *wait << " s";
        EXPECT_EQ(p.creatures(), before + 1) << "no creature came at a pace of " << *pace << "%";
    }
    ASSERT_EQ(room_left(p), 0u);

    // The full lair promises nothing, and nothing comes.
    body = lair_hover(p);
    EXPECT_NE(body.find(tr_args("lair.no_arrivals", {"0"})), std::string::npos) << body;
    EXPECT_FALSE(promised_pace(body, 0)) << body;
    const size_t full = p.creatures();
    ASSERT_TRUE(resume_until_attempt(p));
    EXPECT_EQ(p.creatures(), full);

    test::take_first_mission_fort_with_creatures(p);
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_TRUE(hold_every_imp(p)) << "the hand cannot hold every imp";
    p.press_hud(4, 0);  // the talents window
    const auto merchant = std::find_if(p.state.hud.buttons.begin(), p.state.hud.buttons.end(),
                                       [](const HudButton& b) { return b.kind == 5 && b.arg == 3; });
    ASSERT_NE(merchant, p.state.hud.buttons.end()) << "no talent point to learn the merchant with";
    p.click_ui(Vec2{merchant->rect.x + merchant->rect.w / 2, merchant->rect.y + merchant->rect.h / 2});
    ASSERT_EQ(p.state.game.talents.lv[3], 1);
    p.press_hud(3, 0);  // the creature window
    ASSERT_TRUE(p.state.hud.overview_open);

    // The last frame before the payday's, and the payday's.
    ASSERT_TRUE(p.wait_until([&] { return p.state.game.payday <= 0.2f; }, 1000));
    ASSERT_EQ(p.state.game.state, 0) << "the mission ended before the payday";
    const std::vector<hud_test::DrawnText> before = texts_of(p);
    p.step();
    const auto paid = std::find_if(p.state.hud.feed.rbegin(), p.state.hud.feed.rend(),
                                   [](const FeedEntry& f) { return f.msg_key == "msg.payday_walk"; });
    ASSERT_NE(paid, p.state.hud.feed.rend()) << "no payday";
    ASSERT_EQ(paid->msg_args.size(), 2u);
    // The summary's head count and wage bill; the mood is not the payday's.
    const std::string summary = tr_args("ov.summary", {paid->msg_args[0], paid->msg_args[1], "\x01"});
    const std::string lead = summary.substr(0, summary.find('\x01'));
    EXPECT_TRUE(std::any_of(before.begin(), before.end(), [&](const hud_test::DrawnText& t) { return t.text.starts_with(lead); }))
        << "the window did not show the payday's bill: " << lead;
}

// A campaign mission late enough that its library has no tool left to teach, reached with the
// missions before it won: a library built there researches the rooms' upgrades at once, and its
// hover names the upgrade under research, the one the top bar's research row shows.
TEST(ShownFigures, ALibraryWithNoToolLeftNamesTheRoomUpgradeItResearches) {
    select_language("en");
    constexpr size_t mission = 22;
    test::ScopedDataDir data;
    test::store_missions_won_before(mission);
    DungeonPlayer p(test::DataFolder::Given);
    test::start_campaign_mission_from_screen(p, mission);
    if (HasFatalFailure()) return;

    ASSERT_TRUE(p.build_room(test::library_slot, 2, 2));
    ASSERT_GT(p.state.game.counts[4], 0u) << "no library was built";
    const std::string upgrade = tr("room.lair") + " II";
    // The row's title and the name under research are drawn one after the other.
    const std::vector<hud_test::DrawnText> bar = texts_of(p);
    bool shown = false;
    for (size_t i = 0; i + 1 < bar.size(); ++i)
        shown = shown || (bar[i].text == tr("hud.research") && bar[i + 1].text == upgrade && bar[i].y == bar[i + 1].y);
    EXPECT_TRUE(shown) << "the top bar shows no research of the upgrade";

    p.key('P');
    std::string body;
    for (int32_t y = 0; y < static_cast<int32_t>(p.state.game.map.h) && body.empty(); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(p.state.game.map.w) && body.empty(); ++x) {
            if (p.tile(x, y).k != TileKind::Library || p.tile(x, y).o != Side::Player) continue;
            p.look_at(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            p.input.mouse = p.tile_window(x, y, 0.0f);
            p.step();
            body = hover_body(p, tr("room.library"));
        }
    EXPECT_NE(body.find(tr_args("research.now", {upgrade, "0"})), std::string::npos) << body;
    EXPECT_EQ(body.find(tr("research.done")), std::string::npos) << body;
}

// Free games of three seeds, started from the title, where a way is dug to the unclaimed portal
// nearest the Soul Core and a lair and a garden are built: while the lair has room, each pace its
// hover promises, at its first two arrivals, is the one the portal's next attempt keeps, and that
// attempt brings a creature.
TEST(ShownFigures, AFreeGamesLairWithRoomTellsThePaceItsPortalKeeps) {
    select_language("en");
    for (const uint32_t seed : {4321u, 77u, 0x2545f491u}) {
        SCOPED_TRACE(testing::Message() << "seed chain " << seed);
        DungeonPlayer p;
        p.state.new_game_seed = seed;
        p.click(MenuItemTag::NewGame);
        p.click(MenuItemTag::StartNewGame);
        p.key(key_escape);  // the help
        ASSERT_FALSE(p.state.game.demo);
        const TilePoint core = p.state.game.map.core;
        std::optional<TilePoint> portal;
        for (const TilePoint& at : p.state.game.map.portals) {
            if (p.tile(at.x, at.y).o != Side::None) continue;
            const auto far = [&](TilePoint q) { return std::abs(q.x - core.x) + std::abs(q.y - core.y); };
            if (!portal || far(at) < far(*portal)) portal = at;
        }
        ASSERT_TRUE(portal) << "no portal to claim";
        ASSERT_TRUE(p.dig_to(*portal));
        ASSERT_TRUE(p.build_room(test::lair_slot, 3, 2));
        ASSERT_TRUE(p.build_room(test::farm_slot, 3, 2));
        ASSERT_TRUE(p.wait_until([&] { return p.tile(portal->x, portal->y).o == Side::Player; }, 2000))
            << "the portal was never claimed";
        for (int attempt = 0; attempt < 2 && room_left(p) > 0; ++attempt) {
            SCOPED_TRACE(attempt);
            const uint64_t room = room_left(p);
            const std::string body = lair_hover(p);
            const std::optional<int> pace = promised_pace(body, room);
            ASSERT_TRUE(pace) << room << " places left: " << body;
            const size_t before = p.creatures();
            const std::optional<float> wait = resume_until_attempt(p);
            ASSERT_TRUE(wait) << "the portal made no attempt";
            // The pace is rounded to a whole percent.
            const double shortest = *wait * (*pace - 0.5) / 100.0;
            const double longest = (*wait + 0.18) * (*pace + 0.5) / 100.0;
            EXPECT_LE(shortest, 34.0) << "pace " << *pace << "% but a wait of " << *wait << " s";
            EXPECT_GE(longest, 20.0) << "pace " << *pace << "% but a wait of " << *wait << " s";
            EXPECT_EQ(p.creatures(), before + 1) << "no creature came at a pace of " << *pace << "%";
        }
    }
}

// What the shell keeps of the runs a match belongs to, compared after N and after New Game.
struct Runs {
    bool coop_match, coop_team_setup, coop_campaign_run, coop_local_start, tutorial_run, mission_end_done;
    bool played_campaign, played_progress, played_mission;
    bool operator==(const Runs&) const = default;
};
Runs runs_of(const AppState& s) {
    return {s.coop_match,   s.coop_team_setup,  s.coop_campaign_run,         s.coop_local_start,          s.tutorial_run,
            s.mission_end_done, s.played_campaign.has_value(), s.played_progress.has_value(), s.played_mission.has_value()};
}

// The chain of free-game seeds starts from the clock; a fixed start makes the game the same on
// every run: a small map with a Hero Gate whose first wave takes the Soul Core.
constexpr uint32_t lost_game_seed = 0x2545f491u;

// A free game in which the player builds nothing: no creature ever comes, and the first wave
// kills the imps and takes the Soul Core. The end screen's count of the fallen names the imps
// it counts, as the top bar counts imps apart from creatures. N there starts the very game the
// screen's New Game starts, with no run of a campaign or a co-op match left behind.
TEST(ShownFigures, AFreeGameLostWithOnlyImpsFallenAndItsNewGameByKeyOrButton) {
    DungeonPlayer p;
    p.state.new_game_seed = lost_game_seed;
    p.click(MenuItemTag::NewGame);
    p.click(MenuItemTag::StartNewGame);
    p.key(key_escape);  // the new game's help
    ASSERT_FALSE(p.state.game.demo);
    ASSERT_FALSE(p.state.game.mission.has_value());
    const size_t imps = p.imps();
    size_t most_creatures = 0;
    for (int i = 0; i < 6000 && p.state.game.state == 0; ++i) {
        p.step();
        most_creatures = std::max(most_creatures, p.creatures());
    }
    p.until_end_screen();
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(p.state.game.state, 2);
    ASSERT_EQ(most_creatures, 0u);
    ASSERT_LT(p.imps(), imps) << "no imp fell";
    const std::vector<hud_test::DrawnText> texts = texts_of(p);
    const auto drawn = [&](const std::string& text) {
        return std::any_of(texts.begin(), texts.end(), [&](const hud_test::DrawnText& t) { return t.text == text; });
    };
    const auto drawn_within = [&](const std::string& text) {
        return std::any_of(texts.begin(), texts.end(), [&](const hud_test::DrawnText& t) { return t.text.find(text) != std::string::npos; });
    };

    // The top bar, still drawn under the end screen, counts no creature and the imps left.
    EXPECT_TRUE(drawn_within(tr("hud.creatures") + " 0/0"));
    EXPECT_TRUE(drawn_within(tr("hud.workers") + " " + std::to_string(p.imps())));
    // The end screen counts the fallen imps, and says that it counts imps.
    const std::vector<float>& c = p.state.game.stats.c;
    ASSERT_GE(c.size(), 16u);
    const auto whole = [&](size_t i) { return std::to_string(static_cast<int32_t>(c[i])); };
    const std::string fallen = std::to_string(imps - p.imps());
    const std::string line = tr_args("end.stats2", {whole(0), fallen, whole(3), whole(15), whole(4)});
    EXPECT_TRUE(drawn(line)) << line;
    EXPECT_NE(line.find(" imps lost " + fallen), std::string::npos) << line;

    // The tool keys and the help key do nothing here; H leaves no hidden help for Esc to close,
    // so one Esc opens the menu, which offers no help the end screen would cover.
    test::press_tool_keys_on_end_screen(p);
    p.key(key_escape);
    ASSERT_TRUE(menu_screen_eq(p.state.menu.screen, PauseScreen{}));
    EXPECT_TRUE(p.shows(MenuItemTag::Resume));
    EXPECT_FALSE(p.shows(MenuItemTag::Help));
    p.key(key_escape);
    ASSERT_FALSE(p.state.menu.screen.has_value());

    // N, and in the same state the button: the same new free game, no run kept.
    const AppState at_end = p.state;
    p.key('N');
    ASSERT_EQ(p.state.game.state, 0);
    const uint64_t by_key = game_state_hash(p.state.game);
    const uint32_t seed_by_key = p.state.new_game_seed;
    const Runs runs_by_key = runs_of(p.state);
    const bool allied_by_key = p.state.game.all_allied;
    EXPECT_EQ(runs_by_key, Runs{});
    EXPECT_NE(seed_by_key, at_end.new_game_seed);

    p.state = at_end;
    p.step();
    p.click_end(0);
    ASSERT_EQ(p.state.game.state, 0);
    EXPECT_EQ(p.state.new_game_seed, seed_by_key);
    EXPECT_EQ(game_state_hash(p.state.game), by_key);
    EXPECT_EQ(runs_of(p.state), runs_by_key);
    EXPECT_EQ(p.state.game.all_allied, allied_by_key);
}

// Presses the first text the last frame drew as `label`, inside the button that carries it (the
// campaign editor draws its own buttons).
void press_text(DungeonPlayer& p, const std::string& label) {
    const std::optional<hud_test::DrawnText> t = hud_test::find_text(texts_of(p), label);
    if (!t) {
        ADD_FAILURE() << "no text " << label;
        return;
    }
    const float f = interface_factor(p.state.ui);
    p.press_at(Vec2{(t->x + 3.0f) / f, (t->y + 3.0f) / f});
}

std::vector<uint8_t> end_kinds(const DungeonPlayer& p) {
    std::vector<uint8_t> kinds;
    for (const auto& [rect, kind] : p.state.hud.end_buttons) kinds.push_back(kind);
    return kinds;
}

// A campaign file dropped on the window when the campaign screen asks for one opens in the
// campaign editor, whose Play plays its mission; lost when its time runs out, the mission's end
// screen offers "Try again" and "Campaign". N there starts nothing: the lost match and its run
// stay, and "Try again" still plays the mission again.
TEST(ShownFigures, NOnAMissionsEndScreenStartsNothing) {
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
    ASSERT_TRUE(p.state.test_play);
    p.steps(2);
    if (menu_screen_eq(p.state.menu.screen, StoryPageScreen{})) p.click(MenuItemTag::Resume);
    ASSERT_FALSE(p.state.menu.screen.has_value());
    ASSERT_TRUE(p.state.game.mission.has_value());
    p.until_end_screen();
    if (testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(p.state.game.state, 2);
    ASSERT_EQ(end_kinds(p), (std::vector<uint8_t>{1, 2}));

    const uint64_t installed = p.state.installed_matches;
    const uint32_t seed = p.state.new_game_seed;
    const Runs runs = runs_of(p.state);
    ASSERT_TRUE(runs.played_campaign);
    test::press_tool_keys_on_end_screen(p);
    test::press_n_on_end_screen_without_new_game(p);
    EXPECT_EQ(p.state.installed_matches, installed);
    EXPECT_EQ(p.state.game.state, 2);
    EXPECT_TRUE(p.state.game.mission.has_value());
    EXPECT_EQ(p.state.new_game_seed, seed);
    EXPECT_EQ(runs_of(p.state), runs);
    EXPECT_TRUE(p.state.test_play);
    EXPECT_EQ(end_kinds(p), (std::vector<uint8_t>{1, 2}));

    p.click_end(1);  // Try again
    EXPECT_EQ(p.state.game.state, 0);
    ASSERT_TRUE(p.state.game.mission.has_value());
    EXPECT_GT(p.state.installed_matches, installed);
    EXPECT_EQ(p.state.played_mission, std::optional<uint64_t>{0});
}

}  // namespace
}  // namespace bm
