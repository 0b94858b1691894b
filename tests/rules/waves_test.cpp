// Tests of the hero waves: clock and warning, the goal and its floor, army composition, bosses,
// weights by wave and mission, directions and entries.
#include "rules/waves.h"

#include "model/feedback.h"
#include "world/masters.h"
#include "rules_fixture.h"

#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::Match;

// A 40 x 30 map of earth; the player's ground is the floor square x 4-14, y 10-20 with the Core
// at (8, 14); the Hero Gate stands on unowned floor at (30, 14).
struct WaveMap : Match {
    WaveMap() : Match(40, 30, TileKind::Earth, Side::None) {
        for (int32_t y = 10; y <= 20; ++y)
            for (int32_t x = 4; x <= 14; ++x) at(x, y) = Tile{.k = TileKind::Floor, .o = Side::Player};
        for (int32_t y = 13; y <= 15; ++y)
            for (int32_t x = 8; x <= 10; ++x) at(x, y).k = TileKind::Core;
        for (int32_t y = 13; y <= 15; ++y)
            for (int32_t x = 30; x <= 32; ++x) at(x, y) = Tile{.k = TileKind::Gate};
        game.map.core = TilePoint{8, 13};
        game.map.gate = TilePoint{30, 13};
    }

    size_t heroes() const {
        return static_cast<size_t>(
            std::count_if(game.ents.begin(), game.ents.end(), [](const Ent& e) { return e.alive && e.hero; }));
    }

    const LogMessage* message(const std::string& key) const {
        for (const LogMessage& m : game.log)
            if (m.key == key) return &m;
        return nullptr;
    }
};

TEST(WaveGoal, ScalesWithTheTargetAndNeverFallsBelowTwoKnights) {
    const ArmyList two_knights = {{UnitKind::Knight, 1}, {UnitKind::Knight, 1}};
    EXPECT_FLOAT_EQ(list_power(two_knights), 74.833145f);
    EXPECT_FLOAT_EQ(list_power(ArmyList{}), 0.0f);
    struct Case {
        float power, u;
        uint32_t launched;
        float goal;
    };
    for (const Case& c : {Case{0.0f, 0.9f, 0, 74.833145f}, Case{1000.0f, 0.5f, 0, 600.0f},
                          Case{1000.0f, 0.0f, 4, 0.88f * 800.0f}, Case{1000.0f, 1.0f, 8, 1120.0f},
                          Case{1000.0f, 0.5f, 30, 1000.0f}, Case{100.0f, 0.0f, 0, 74.833145f}}) {
        SCOPED_TRACE(c.launched);
        EXPECT_NEAR(wave_goal(c.power, c.u, c.launched), c.goal, 0.01f);
    }
}

TEST(WaveBoss, EveryFifthWaveInTurnsOfFour) {
    const std::pair<uint32_t, uint8_t> cases[] = {{1, 0}, {4, 0}, {5, 1}, {6, 0}, {10, 2}, {15, 3},
                                                 {20, 4}, {25, 1}, {30, 2}, {45, 1}};
    for (auto [n, boss] : cases) {
        SCOPED_TRACE(n);
        EXPECT_EQ(wave_boss_number(n), boss);
    }
}

TEST(ComposeArmy, StopsAtTheMinimumOnceTheGoalIsMet) {
    Game game;
    const KindWeight knights[] = {{UnitKind::Knight, 1}};
    EXPECT_EQ(compose_army(game, 1, knights, std::nullopt, 0.0f, 2), (ArmyList{{UnitKind::Knight, 1}, {UnitKind::Knight, 1}}));
    // Three level-1 Knights make 112.25; a goal just above needs a fourth.
    EXPECT_EQ(compose_army(game, 1, knights, std::nullopt, 112.0f, 2).size(), 3u);
    EXPECT_EQ(compose_army(game, 1, knights, std::nullopt, 113.0f, 2).size(), 4u);
    const ArmyList gate = compose_army(game, 3, knights, UnitKind::Paladin, 0.0f, 3);
    ASSERT_EQ(gate.size(), 3u);
    EXPECT_EQ(gate[0], (ArmyMember{UnitKind::Paladin, 3}));
    EXPECT_EQ(gate[2], (ArmyMember{UnitKind::Knight, 3}));
}

TEST(ComposeArmy, RaisesTheWholeArmyALevelAtATimeUpToTen) {
    Game game;
    const KindWeight knights[] = {{UnitKind::Knight, 1}};
    // 18 level-1 Knights make 673.5; more needs level 2 for all of them.
    const ArmyList raised = compose_army(game, 1, knights, std::nullopt, 700.0f, 2);
    EXPECT_TRUE(std::all_of(raised.begin(), raised.end(), [](const ArmyMember& m) { return m.level == 2; }));
    EXPECT_GE(list_power(raised), 700.0f);

    const ArmyList capped = compose_army(game, 4, knights, UnitKind::Paladin, 1e9f, 2);
    ASSERT_EQ(capped.size(), 18u);
    EXPECT_EQ(capped.front().kind, UnitKind::Paladin);
    EXPECT_TRUE(std::all_of(capped.begin(), capped.end(), [](const ArmyMember& m) { return m.level == 10; }));
    EXPECT_EQ(compose_army(game, 14, knights, std::nullopt, 0.0f, 2).front().level, 10u);
}

TEST(WaveWeights, GrowWithTheWaveAndTheMissionIndex) {
    auto has = [](const std::vector<KindWeight>& w, UnitKind k) {
        return std::any_of(w.begin(), w.end(), [k](const KindWeight& x) { return x.kind == k; });
    };
    Game game;
    EXPECT_EQ(wave_weights(game, 1), (std::vector<KindWeight>{{UnitKind::Knight, 4}, {UnitKind::Archer, 3}}));
    EXPECT_TRUE(has(wave_weights(game, 3), UnitKind::Thief));
    EXPECT_FALSE(has(wave_weights(game, 8), UnitKind::Inquisitor));
    EXPECT_TRUE(has(wave_weights(game, 9), UnitKind::Inquisitor));

    game.mission = MissionState{.index = 3, .waves = true};
    EXPECT_FALSE(has(wave_weights(game, 20), UnitKind::Thief));
    game.mission->index = 4;
    EXPECT_TRUE(has(wave_weights(game, 3), UnitKind::Thief));
    EXPECT_FALSE(has(wave_weights(game, 20), UnitKind::Monk));

    EXPECT_FALSE(has(wave_weights(game, 4), UnitKind::Ram));
    game.traps.push_back(Trap{.kind = TrapKind::WoodDoor});
    EXPECT_FALSE(has(wave_weights(game, 3), UnitKind::Ram));
    EXPECT_TRUE(has(wave_weights(game, 4), UnitKind::Ram));

    game.towers.push_back(Tower{.hero = true});
    EXPECT_FALSE(has(wave_weights(game, 6), UnitKind::Catapult));
    game.towers.push_back(Tower{});
    EXPECT_FALSE(has(wave_weights(game, 5), UnitKind::Catapult));
    EXPECT_TRUE(has(wave_weights(game, 6), UnitKind::Catapult));
}

TEST(EntryDirection, EightCompassWordsSeenFromTheCoreCentre) {
    const TilePoint core{10, 10};  // centre tile (11, 11); y grows to the south
    const std::pair<TilePoint, std::string_view> cases[] = {
        {{20, 11}, "dir.e"}, {{18, 18}, "dir.se"}, {{11, 20}, "dir.s"}, {{4, 18}, "dir.sw"},
        {{1, 11}, "dir.w"},  {{4, 4}, "dir.nw"},   {{11, 1}, "dir.n"},  {{18, 4}, "dir.ne"}};
    for (auto [entry, key] : cases) {
        SCOPED_TRACE(key);
        EXPECT_EQ(entry_direction(core, entry), key);
    }
}

TEST(WavesRun, TheGateOfAFreeGameOrAMissionsWavesUpToItsLimit) {
    Game game;
    EXPECT_TRUE(waves_run(game));
    game.gate_on = false;
    EXPECT_FALSE(waves_run(game));
    game.mission = MissionState{.waves = true, .wave_limit = 3};
    game.wave = 2;
    EXPECT_TRUE(waves_run(game));
    game.wave = 3;
    EXPECT_FALSE(waves_run(game));
    game.mission->wave_limit = 0;
    EXPECT_TRUE(waves_run(game));
}

TEST(WaveEntries, FacesTheGateAndAvoidsTheLastEntries) {
    WaveMap m;
    wave_entry_candidates(m.game);
    ASSERT_FALSE(m.game.planned_entries.empty());
    ASSERT_LE(m.game.planned_entries.size(), 2u);
    const TilePoint first = m.game.planned_entries[0];
    // On the frontier, in the half of the ground east of the Core's centre column.
    EXPECT_TRUE(first.x == 14 || first.y == 10 || first.y == 20);
    EXPECT_GE(first.x, 9);
    if (m.game.planned_entries.size() == 2) {
        const TilePoint second = m.game.planned_entries[1];
        const int32_t dx = second.x - first.x, dy = second.y - first.y;
        EXPECT_GE(dx * dx + dy * dy, 100);
    }
    // A gate straight west puts the entries on the west edge.
    m.game.map.gate = TilePoint{0, 13};
    wave_entry_candidates(m.game);
    ASSERT_FALSE(m.game.planned_entries.empty());
    for (TilePoint p : m.game.planned_entries) EXPECT_LE(p.x, 9);
}

TEST(WaveClock, WarnsThirtySecondsAheadAndLaunchesAtZero) {
    WaveMap m;
    m.game.wave_timer = 30.03f;
    hero_waves_step(m.game);
    EXPECT_FALSE(m.game.warned);
    hero_waves_step(m.game);
    EXPECT_TRUE(m.game.warned);
    const LogMessage* warn = m.message("msg.wave_warn_two");
    if (warn == nullptr) warn = m.message("msg.wave_warn_dir");
    ASSERT_NE(warn, nullptr);
    EXPECT_EQ(warn->args[0], "1");
    EXPECT_EQ(warn->args[1], "@" + std::string(entry_direction(m.game.map.core, m.game.planned_entries[0])));
    EXPECT_TRUE(m.sounded(15));

    m.game.wave_timer = 0.02f;
    hero_waves_step(m.game);
    EXPECT_EQ(m.game.wave, 1u);
    EXPECT_FALSE(m.game.warned);
    EXPECT_GE(m.game.wave_timer, 180.0f);
    EXPECT_LT(m.game.wave_timer, 220.0f);
    EXPECT_GE(m.heroes(), 2u);
    EXPECT_GE(m.game.last_wave_value, 74.833145f);
    const LogMessage* wave = m.message("msg.wave");
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->args, (std::vector<std::string>{"1", std::to_string(m.heroes())}));
    for (const Ent& e : m.game.ents) {
        EXPECT_TRUE(e.hero);
        EXPECT_EQ(e.level, 1u);
        EXPECT_TRUE(e.waypoint.has_value());
        EXPECT_GE(e.x, 30.5f);
        EXPECT_LT(e.x, 32.5f);
    }
    EXPECT_EQ(m.game.entry_history.size(), m.heroes() >= 6 && m.game.planned_entries.size() == 2 ? 2u : 1u);
}

TEST(WaveClock, TheFirstWaveComesAfterFiveMinutes) {
    WaveMap m;
    int steps = 0;
    while (m.game.wave == 0 && steps < 20000) {
        hero_waves_step(m.game);
        ++steps;
    }
    EXPECT_NEAR(steps, 15000, 1);  // 300 s, give or take the rounding of the countdown
}

TEST(WaveLaunch, TheFifthWaveIsLedByItsBoss) {
    WaveMap m;
    m.game.wave = 4;
    m.game.warned = true;
    m.game.wave_timer = 0.01f;
    hero_waves_step(m.game);
    ASSERT_FALSE(m.game.ents.empty());
    const Ent& boss = m.game.ents.front();
    EXPECT_EQ(boss.kind, UnitKind::Paladin);
    EXPECT_EQ(boss.boss, 1);
    EXPECT_EQ(boss.level, 2u);
    EXPECT_FLOAT_EQ(boss.max_hp, 700.0f * 1.15f * 2.5f);
    EXPECT_FLOAT_EQ(boss.hp, boss.max_hp);
    EXPECT_FLOAT_EQ(boss.ab_cd, 4.0f);
    const LogMessage* comes = m.message("msg.boss_comes");
    ASSERT_NE(comes, nullptr);
    EXPECT_EQ(comes->args, std::vector<std::string>{"@boss.aldric"});
    EXPECT_NE(m.message("msg.wave_boss"), nullptr);
}

TEST(WaveLaunch, SplitsOnlyFromSixUnitsOverTwoEntries) {
    for (size_t units : {5u, 6u}) {
        SCOPED_TRACE(units);
        WaveMap m;
        m.game.warned = true;
        m.game.planned_entries = {TilePoint{14, 11}, TilePoint{14, 20}};
        // A strong player asks for a big wave; a goal that 5 or 6 Knights or Archers meet.
        m.game.wave_timer = 0.01f;
        const size_t before = m.game.ents.size();
        Game probe = m.game;
        // Size the target's power so that the composed army has the wished number of units.
        for (int i = 0; i < 40; ++i) {
            Game g = m.game;
            for (int k = 0; k < i; ++k) {
                Ent e;
                e.id = 900 + static_cast<uint32_t>(k);
                e.kind = UnitKind::Ogre;
                e.max_hp = 230.0f;
                e.hp = 230.0f;
                g.ents.push_back(e);
            }
            hero_waves_step(g);
            size_t heroes = 0;
            for (const Ent& e : g.ents) heroes += e.hero ? 1 : 0;
            if (heroes != units) continue;
            std::vector<TilePoint> ways;
            for (const Ent& e : g.ents)
                if (e.hero) ways.push_back(*e.waypoint);
            if (units == 5) {
                EXPECT_TRUE(std::all_of(ways.begin(), ways.end(), [](TilePoint p) { return p == TilePoint{14, 11}; }));
                EXPECT_EQ(g.planned_entries, std::vector<TilePoint>{TilePoint({14, 11})});
                EXPECT_EQ(g.entry_history, std::vector<TilePoint>{TilePoint({14, 11})});
            } else {
                for (size_t k = 0; k < ways.size(); ++k) EXPECT_EQ(ways[k], g.planned_entries[k % 2]);
                EXPECT_EQ(g.entry_history, g.planned_entries);
            }
            probe = g;
            break;
        }
        EXPECT_NE(probe.ents.size(), before) << "no army of that size was composed";
    }
}

// A 60 x 40 map of earth with the Core at (10, 18), its centre tile (11, 19), and the Hero Gate
// due east at (50, 18). The player's ground facing the gate is one or two corridors of floor.
enum class Corridors { EastOnly, EastAndNorth };

struct CorridorMap : Match {
    explicit CorridorMap(Corridors layout) : Match(60, 40, TileKind::Earth, Side::None) {
        for (int32_t y = 18; y <= 20; ++y)
            for (int32_t x = 10; x <= 12; ++x) at(x, y) = Tile{.k = TileKind::Core, .o = Side::Player};
        for (int32_t y = 18; y <= 20; ++y)
            for (int32_t x = 50; x <= 52; ++x) at(x, y) = Tile{.k = TileKind::Gate};
        game.map.core = TilePoint{10, 18};
        game.map.gate = TilePoint{50, 18};
        if (layout == Corridors::EastOnly) {
            // Every tile of it lies due east of the Core: any two entries share one direction.
            for (int32_t x = 13; x <= 40; ++x) at(x, 19) = Tile{.k = TileKind::Floor, .o = Side::Player};
        } else {
            // Two corridors of nine tiles, east and north: no two tiles of one lie ten tiles apart,
            // and every tile of one lies ten tiles or more from the other's end. The second entry
            // is always in the other corridor, whichever the first is.
            for (int32_t x = 13; x <= 21; ++x) at(x, 19) = Tile{.k = TileKind::Floor, .o = Side::Player};
            for (int32_t y = 9; y <= 17; ++y) at(11, y) = Tile{.k = TileKind::Floor, .o = Side::Player};
        }
    }
};

// The directions the wave's warnings named, each message's own once.
std::set<std::string> named_directions(const Game& game) {
    std::set<std::string> named;
    for (const LogMessage& m : game.log) {
        if (m.key != "msg.wave_warn" && m.key != "msg.wave_warn_dir" && m.key != "msg.wave_warn_two") continue;
        const std::set<std::string> own(m.args.begin() + 1, m.args.end());
        EXPECT_EQ(own.size(), m.args.size() - 1) << m.key << " names a direction twice";
        named.insert(own.begin(), own.end());
    }
    return named;
}

// Waves of 3, 5, 6 and 12 heroes with two planned entries, in one compass direction and in two:
// what the warnings say, from the one thirty seconds ahead to the launch, names exactly the
// directions the heroes break in by, and each of them once. The wave's size follows from the
// player's strength: creatures are added until the wave has the size wanted.
TEST(WaveWarning, NamesTheDirectionsItsHeroesTake) {
    struct Case {
        Corridors layout;
        size_t heroes;
    };
    for (const Case c : {Case{Corridors::EastOnly, 3}, Case{Corridors::EastOnly, 5}, Case{Corridors::EastOnly, 6},
                         Case{Corridors::EastOnly, 12}, Case{Corridors::EastAndNorth, 3}, Case{Corridors::EastAndNorth, 5},
                         Case{Corridors::EastAndNorth, 6}, Case{Corridors::EastAndNorth, 12}}) {
        SCOPED_TRACE(testing::Message() << (c.layout == Corridors::EastOnly ? "east only, " : "east and north, ")
                                        << c.heroes << " heroes");
        CorridorMap m(c.layout);
        m.game.wave_timer = 30.01f;
        bool sized = false;
        for (int creatures = 0; creatures < 400 && !sized; ++creatures) {
            Game g = m.game;
            for (int k = 0; k < creatures; ++k) {
                Ent e;
                e.id = 1000 + static_cast<uint32_t>(k);
                e.kind = UnitKind::Kobold;
                e.x = e.y = 1.5f;  // far from every entry
                e.max_hp = e.hp = 100.0f;
                g.ents.push_back(e);
            }
            // The clock runs from just above the warning to the launch.
            std::vector<std::string> warned;
            for (int step = 0; step < 2000 && g.wave == 0; ++step) {
                hero_waves_step(g);
                if (g.warned && warned.empty()) {
                    ASSERT_EQ(g.planned_entries.size(), 2u) << "the map plans two entries";
                    const std::string_view a = entry_direction(g.map.core, g.planned_entries[0]);
                    const std::string_view b = entry_direction(g.map.core, g.planned_entries[1]);
                    ASSERT_EQ(a == b, c.layout == Corridors::EastOnly) << a << " " << b;
                    for (const LogMessage& msg : g.log) warned.push_back(msg.key);
                }
            }
            ASSERT_EQ(g.wave, 1u);
            std::set<std::string> taken;
            size_t heroes = 0;
            for (const Ent& e : g.ents) {
                if (!e.hero) continue;
                ++heroes;
                ASSERT_TRUE(e.waypoint);
                taken.insert("@" + std::string(entry_direction(g.map.core, *e.waypoint)));
            }
            if (heroes != c.heroes) continue;
            sized = true;
            EXPECT_EQ(named_directions(g), taken);
            // Thirty seconds ahead the warning names the first entry, which every wave takes.
            EXPECT_EQ(warned, std::vector<std::string>{"msg.wave_warn_dir"});
        }
        EXPECT_TRUE(sized) << "no wave of that size came";
    }
}

TEST(SpawnGroup, OnePuffOfDustThroughTheEffectsPreset) {
    Match m(20, 20);
    m.game.map.gate = {8, 8};
    spawn_group(m.game, {}, GroupRole::March);
    ASSERT_EQ(m.game.effects.size(), 1u);
    const auto dust = std::count_if(m.game.particles.begin(), m.game.particles.end(), [](const Particle& p) {
        return p.kind == 1 && p.colour == Rgba{80, 80, 90, 255};
    });
    EXPECT_EQ(dust, 4);
}

TEST(WaveLaunch, HistoryKeepsTheLastFourEntries) {
    WaveMap m;
    m.game.entry_history = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
    m.game.planned_entries = {TilePoint{14, 11}};
    m.game.warned = true;
    m.game.wave_timer = 0.01f;
    hero_waves_step(m.game);
    EXPECT_EQ(m.game.entry_history, (std::vector<TilePoint>{{2, 2}, {3, 3}, {4, 4}, {14, 11}}));
}

TEST(WaveLaunch, AWaveOnAComputerMasterMarchesOnItsCore) {
    WaveMap m;
    Rival rival;
    rival.side = 2;
    rival.alive = true;
    m.game.rivals.push_back(rival);
    m.game.gold = 0.0f;  // the rival outscores the player only by its army
    Ent ogre;
    ogre.id = 77;
    ogre.kind = UnitKind::Ogre;
    ogre.side = 2;
    ogre.max_hp = ogre.hp = 230.0f;
    m.game.ents.push_back(ogre);
    m.game.warned = true;
    m.game.planned_entries = {TilePoint{14, 11}};
    m.game.wave_timer = 0.01f;
    hero_waves_step(m.game);
    EXPECT_TRUE(m.game.planned_entries.empty());
    for (const Ent& e : m.game.ents) {
        if (!e.hero) continue;
        EXPECT_EQ(e.target, std::optional<SideIndex>(2));
        EXPECT_FALSE(e.waypoint.has_value());
    }
    EXPECT_NE(m.message("msg.wave_on_rival1"), nullptr);
}

TEST(WaveClock, AWarningForAnotherMasterGoesToItAndTheClockWaitsAStep) {
    WaveMap m;
    add_master(m.game, 2, 30, 2);
    m.game.masters[0].gold = 100000.0f;  // the richest master draws the wave
    m.game.wave_timer = 0.01f;            // the launch would be due in the same step
    hero_waves_step(m.game);
    EXPECT_TRUE(m.game.warned);
    EXPECT_EQ(m.game.wave, 0u);
    EXPECT_TRUE(m.game.planned_entries.empty());
    EXPECT_EQ(m.game.cur_side, 0);
    EXPECT_TRUE(m.game.log.empty());  // the player is not the one warned
    hero_waves_step(m.game);
    EXPECT_EQ(m.game.wave, 1u);
    for (const Ent& e : m.game.ents) EXPECT_EQ(e.target, std::optional<SideIndex>(2));
}

}  // namespace
}  // namespace bm
