// rival_trial: the rivals' first attacks on a player who plays only its opening, and their table.
#include "campaign/rival_trial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

// A tower's kill of a worker of side 0 at `time` seconds, and a unit's standing at (x, y).
WorkerKill tower_kill(float time, uint32_t tower, SideIndex side = 0) {
    WorkerKill kill;
    kill.time = time;
    kill.side = side;
    kill.tower = true;
    kill.killer = tower;
    kill.killer_side = 2;
    kill.killer_x = 35.5f;
    kill.killer_y = 41.5f;
    kill.x = 35.0f + time / 100.0f;
    kill.y = 43.0f;
    return kill;
}

WorkerKill unit_kill(float time, uint32_t unit, float x, float y, SideIndex side = 0) {
    WorkerKill kill = tower_kill(time, unit, side);
    kill.tower = false;
    kill.killer_x = x;
    kill.killer_y = y;
    return kill;
}

WorkerKill passing(WorkerKill kill) {
    kill.passing = true;
    return kill;
}

// What killed a worker of a side kills another of it from where it stands: a tower always stands
// there, a unit while it moved less than a tile. Two workers struck in one volley (within a
// second, before either could keep away) are not counted; other sides' workers, other killers, a
// unit that has moved on and one that struck first while passing on the attack are not either.
TEST(RivalTrial, AWorkerKilledAgainByWhatStandsWhereItKilledOneOfItsSideIsARepeat) {
    struct Case {
        const char* what;
        std::vector<WorkerKill> kills;
        std::vector<float> repeats;  // the times of the kills judged repeats
    };
    const std::vector<Case> cases = {
        {"one tower, three workers on three tiles", {tower_kill(294, 7), tower_kill(305, 7), tower_kill(431, 7)}, {305, 431}},
        {"one volley of a tower", {tower_kill(273, 7), tower_kill(273.5f, 7)}, {}},
        {"a volley, then a kill a volley later", {tower_kill(273, 7), tower_kill(273.5f, 7), tower_kill(277, 7)}, {277}},
        {"two towers", {tower_kill(294, 7), tower_kill(305, 8)}, {}},
        {"a worker of another side", {tower_kill(294, 7, 0), tower_kill(305, 7, 2)}, {}},
        {"a unit and a tower of the same id", {tower_kill(294, 7), unit_kill(305, 7, 35.5f, 41.5f)}, {}},
        {"a unit that stood still", {unit_kill(100, 40, 34.0f, 68.0f), unit_kill(104, 40, 34.5f, 68.4f)}, {104}},
        {"a unit that moved on", {unit_kill(100, 40, 34.0f, 68.0f), unit_kill(104, 40, 36.0f, 68.0f)}, {}},
        {"a unit's volley", {unit_kill(100, 40, 34.0f, 68.0f), unit_kill(100.4f, 40, 34.0f, 68.0f)}, {}},
        {"a unit passing on the attack", {passing(unit_kill(100, 40, 34.0f, 68.0f)), unit_kill(104, 40, 34.5f, 68.4f)}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> times;
        for (const WorkerKill& kill : repeat_kills(c.kills)) times.push_back(kill.time);
        EXPECT_EQ(times, c.repeats);
    }
}

// A row of a rival that keeps every promise of the trial's, and the same row with one figure made
// bad: each new promise fails on its own bad row, with the match, the side, the figure and the
// limit named, and not on the good one, nor where the promise does not hold.
TEST(RivalTrial, EachPromiseOfGrowthAndWorkersFailsOnABadRowOnly) {
    RivalTrialRow good;
    good.match = "mission 30 (m30)";
    good.mission = 29;
    good.w = good.h = 96;
    good.difficulty = 2;
    good.side = 2;
    good.aims_at = 0;
    good.played = 40.0f;
    good.launched = 1;
    good.arrived = 1;
    good.rooms_at_5 = 33;
    good.rooms_at_20 = 120;
    good.creatures_at_5 = 12;
    good.creatures_at_20 = 30;
    good.first_army = 14;
    good.largest_army = 14;
    good.workers_at_3 = 4;
    RivalTrialRow free_64 = good;
    free_64.match = "free 64 seed 3";
    free_64.mission.reset();
    free_64.w = free_64.h = 64;
    RivalTrialRow mission_25 = good;
    mission_25.match = "mission 25 (m25)";
    mission_25.mission = 24;

    struct Case {
        const char* what;
        RivalTrialRow row;
        std::vector<std::string> named;  // what the one fault says; none when empty
    };
    std::vector<Case> cases;
    const auto add = [&](const char* what, const RivalTrialRow& base, const auto& change, std::vector<std::string> named) {
        RivalTrialRow row = base;
        change(row);
        cases.push_back({what, row, std::move(named)});
    };
    const auto same = [](RivalTrialRow&) {};
    add("mission 30, grown", good, same, {});
    add("mission 30, rooms held", good, [](RivalTrialRow& r) { r.rooms_at_20 = 33; },
        {"mission 30 (m30), rival 2", "room tiles 33 at minute 5 and 33 at minute 20", "must grow"});
    add("mission 30, creatures held", good, [](RivalTrialRow& r) { r.creatures_at_20 = 12; },
        {"mission 30 (m30), rival 2", "creatures 12 at minute 5 and 12 at minute 20", "must grow"});
    add("mission 30, fallen before minute 20", good,
        [](RivalTrialRow& r) {
            r.rooms_at_20.reset();
            r.fell = 12.5f;
        },
        {"mission 30 (m30), rival 2", "no room tiles at minute 20"});
    add("mission 25, workers kept", mission_25, same, {});
    add("mission 25, workers lost", mission_25, [](RivalTrialRow& r) { r.workers_at_3 = 0; },
        {"mission 25 (m25)", "workers at 3 minutes 0", "at least 3"});
    add("mission 20, workers lost", good,
        [](RivalTrialRow& r) {
            r.match = "mission 20 (m20)";
            r.mission = 19;
            r.workers_at_3 = 0;
            r.largest_army = 0;
        },
        {});
    add("free 64, no early kill", free_64, same, {});
    add("free 64, an early kill on the player's ground", free_64,
        [](RivalTrialRow& r) {
            r.own_ground_kills = 1;
            r.own_ground_kill_list = {tower_kill(294, 7)};
        },
        {"free 64 seed 3, rival 2", "1 of the player's workers killed on the player's own ground", "at most 0",
         "tower 7 of side 2 at (35.5, 41.5)", "4:54"});
    add("free 128, an early kill on the player's ground", free_64,
        [](RivalTrialRow& r) {
            r.match = "free 128 seed 3";
            r.w = r.h = 128;
            r.own_ground_kills = 1;
            r.own_ground_kill_list = {tower_kill(294, 7)};
        },
        {});
    add("free 128, a repeat kill", free_64,
        [](RivalTrialRow& r) {
            r.match = "free 128 seed 3";
            r.w = r.h = 128;
            r.repeats = {tower_kill(305, 7)};
        },
        {"free 128 seed 3", "killed again", "tower 7 of side 2", "side 0", "5:05"});
    add("free 128, a unit's repeat kill, printed", free_64,
        [](RivalTrialRow& r) {
            r.match = "free 128 seed 3";
            r.w = r.h = 128;
            WorkerKill kill = tower_kill(305, 7);
            kill.tower = false;
            r.repeats = {kill};
        },
        {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::string> faults = rival_trial_faults({c.row}, true);
        if (c.named.empty()) {
            EXPECT_TRUE(faults.empty()) << faults.front();
            continue;
        }
        ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "" : faults.front());
        for (const std::string& part : c.named) EXPECT_NE(faults[0].find(part), std::string::npos) << faults[0];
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

// Below the rows: each early kill on the player's ground under its rival's row, and each repeat
// kill once a match, with the killer, where it stood, the worker's side, place and time.
TEST(RivalTrial, TheTableNamesWhatKilledWorkersEarlyOrAgainAndWhere) {
    RivalTrialRow row;
    row.match = "free 64 seed 3";
    row.w = row.h = 64;
    row.difficulty = 2;
    row.side = 2;
    row.own_ground_kills = 1;
    row.own_ground_kill_list = {tower_kill(294, 44)};
    row.own_ground_kill_list[0].own_ground = true;
    row.repeats = {unit_kill(431, 27, 34.0f, 68.0f, 3)};
    RivalTrialRow other = row;
    other.side = 3;
    other.own_ground_kills = 0;
    other.own_ground_kill_list.clear();
    const std::string table = rival_trial_table({row, other});
    EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 5) << table;  // the head, two rows, two kills
    EXPECT_NE(table.find("free 64 seed 3, early: tower 44 of side 2 at (35.5, 41.5) killed a worker of side 0 at "
                         "(37.9, 43.0) on its own ground at 4:54\n"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("free 64 seed 3, again: unit 27 of side 2 at (34.0, 68.0) killed a worker of side 3 at "
                         "(39.3, 43.0) at 7:11\n"),
              std::string::npos)
        << table;
}

}  // namespace
}  // namespace bm
