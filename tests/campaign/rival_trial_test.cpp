// rival_trial: the rivals' first attacks on a player who plays only its opening, and their table.
#include "campaign/rival_trial.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace bm {
namespace {

// The cheapest case that shows a rival which never came: a free game of 128 tiles at Hard,
// where its tunnel, planned only beside its own land, never reached the player.
TEST(RivalTrial, AHardRivalOnA128MapStandsOnThePlayersLandWithinHalfAnHour) {
    const std::vector<RivalTrialCase> cases = rival_trial_cases();
    const auto hard_128 = std::find_if(cases.begin(), cases.end(), [](const RivalTrialCase& c) {
        return !c.mission && c.size == 128 && c.difficulty == 2;
    });
    ASSERT_NE(hard_128, cases.end());
    RivalTrialCase trial = *hard_128;
    trial.minutes = 30;
    const std::vector<RivalTrialRow> rows = play_rival_trial(trial, true);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].aims_at, SideIndex{0});
    ASSERT_TRUE(rows[0].attack);
    ASSERT_TRUE(rows[0].on_land);
    EXPECT_LE(*rows[0].on_land, 30.0f);
    // Never before its hour: seven minutes and a bit at Hard.
    EXPECT_GE(*rows[0].attack, 430.0f / 60.0f);
}

// The trial's player plays the opening of a player who wants creatures: its workers dig the way to
// the portal nearest its Core and claim it, so that the rivals' target is not a Core without an
// army. Every order digs earth or ore, and the portal is the player's within five game minutes.
TEST(RivalTrial, ThePlayerDigsToTheNearestPortalAndClaimsIt) {
    HeadlessMatchSetup setup;
    setup.seed = seed_with_opponents(1, Opponents::Rivals);
    setup.settings.map_w = setup.settings.map_h = 128;
    HeadlessMatch match = start_headless_match(setup);
    const std::vector<ScriptedCommand> dig = portal_dig_orders(match.game, 2);
    ASSERT_FALSE(dig.empty());
    for (const ScriptedCommand& order : dig) {
        EXPECT_EQ(order.act.tag, CommandTag::Dig);
        const TileRect r = act_rect(order.act);
        const TileKind k = match.game.map.t[static_cast<size_t>(r.y0) * match.game.map.w + static_cast<size_t>(r.x0)].k;
        EXPECT_TRUE(k == TileKind::Earth || k == TileKind::Gold || k == TileKind::Silver || k == TileKind::Ruby ||
                    k == TileKind::Diamond)
            << r.x0 << "," << r.y0;
    }
    const auto holds_portal = [](const Game& g) {
        return std::any_of(g.map.t.begin(), g.map.t.end(),
                           [](const Tile& t) { return t.k == TileKind::Portal && t.o == Side::Player; });
    };
    EXPECT_FALSE(holds_portal(match.game));
    match.script = rival_trial_opening(match.game);
    run_headless_steps(match, 5 * 3000);
    EXPECT_TRUE(holds_portal(match.game));
    EXPECT_GT(match_totals(match.game).creatures, 0u);
}

// In mission 5 the way to the portal runs past a grove, which no worker claims: the tunnel dug
// beyond it stays unowned and out of reach of the player's ground. Its diggers, left with nothing
// to do there, walk home; idle out there they would stand until the rival claimed the ground under
// them and its army killed them. Looked at every game second from the second minute to the fourth.
TEST(RivalTrial, WorkersLeftIdleBeyondGroundTheyCannotClaimWalkHome) {
    HeadlessMatchSetup setup;
    setup.mission = 4;
    HeadlessMatch match = start_headless_match(setup);
    const std::vector<ScriptedCommand> dig = portal_dig_orders(match.game, 2);
    ASSERT_FALSE(dig.empty());
    match.script = rival_trial_opening(match.game);
    const TileRect end = act_rect(dig.back().act);
    const TileIndex last_dug = static_cast<TileIndex>(end.y0) * match.game.map.w + static_cast<TileIndex>(end.x0);
    uint64_t idle_abroad = 0, idle_home = 0;
    run_headless_steps(match, 2 * 3000);
    while (match.step < 4 * 3000) {
        run_headless_steps(match, 50);
        for (const Ent& e : match.game.ents) {
            if (!e.alive || e.hero || e.side != player_side || e.kind != UnitKind::Worker || !e.path.empty()) continue;
            if (e.job.kind != JobKind::Wander && e.job.kind != JobKind::None) continue;
            const TileIndex t = tile_at(e.x, e.y);
            ++(match.game.map.t[t].o == Side::Player ? idle_home : idle_abroad);
        }
    }
    // The way was dug and its end is still nobody's ground.
    EXPECT_EQ(match.game.map.t[last_dug].k, TileKind::Floor);
    EXPECT_EQ(match.game.map.t[last_dug].o, Side::None);
    EXPECT_EQ(idle_abroad, 0u);
    EXPECT_GT(idle_home, 0u);
}

// The default free game (64 tiles, one rival) of seeds whose rival's creatures once hunted every
// worker of a player playing its opening through its dungeon, minutes before the rival's hour,
// while no unit of the player's had set foot on the rival's land: now none dies to them before
// it (until a unit of the player's goes onto the rival's land, where its defence meets it), and
// the rival still launches its attack at its hour.
TEST(RivalTrial, ARivalsCreaturesHuntNoWorkerOfThePlayersBeforeTheRivalsHour) {
    struct Case {
        uint32_t seed;
        uint8_t difficulty;
    };
    for (const Case c : {Case{2, 1}, Case{10, 1}, Case{14, 1}, Case{16, 1}, Case{2, 2}, Case{8, 2}, Case{18, 2}}) {
        SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", difficulty " << int{c.difficulty});
        RivalTrialCase trial;
        trial.seed = seed_with_opponents(c.seed, Opponents::Rivals);
        trial.difficulty = c.difficulty;
        const float hour = c.difficulty == 1 ? 625.0f / 60.0f : 430.0f / 60.0f;
        trial.minutes = static_cast<uint64_t>(hour) + 2;
        const std::vector<RivalTrialRow> rows = play_rival_trial(trial);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].early_kills, 0u);
        ASSERT_TRUE(rows[0].attack);
        EXPECT_GE(*rows[0].attack, hour);
        EXPECT_LT(*rows[0].attack, hour + 0.5f);
    }
}

TEST(RivalTrial, TheTableNamesEachRivalAndWhatCameWhen) {
    RivalTrialRow came;
    came.match = "free 128 seed 3";
    came.w = came.h = 128;
    came.difficulty = 2;
    came.side = 2;
    came.aims_at = 0;
    came.attack = 7.2f;
    came.on_land = 7.65f;
    came.played = 9.7f;
    RivalTrialRow waited = came;
    waited.side = 3;
    waited.aims_at = 2;
    waited.attack.reset();
    waited.on_land.reset();
    waited.fell = 14.7f;
    const std::string table = rival_trial_table({came, waited});
    const auto lines = std::count(table.begin(), table.end(), '\n');
    EXPECT_EQ(lines, 3);  // the head and a line a rival
    EXPECT_NE(table.find("free 128 seed 3      128x128   Hard    2      player    7.2           7.7"), std::string::npos)
        << table;
    EXPECT_NE(table.find("rival 2   never         never     14.7"), std::string::npos) << table;
}

}  // namespace
}  // namespace bm
