// Weather: the draw of the next weather, the fades, rain on burning bridges, and lightning.
#include "rules/weather.h"

#include <gtest/gtest.h>

#include <array>

#include "rules_fixture.h"

namespace bm {
namespace {

using test::Match;

// A surface map of unowned floor, every tile open to the sky.
struct SkyMatch : Match {
    explicit SkyMatch(uint64_t w = 12, uint64_t h = 12) : Match(w, h, TileKind::Floor, Side::None) {
        // The sky holds one entry per tile in row order. Weather does nothing on a map without it,
        // so every test that expects a draw, a fade or a bolt starts from this fixture.
        game.map.sky.assign(w * h, true);
    }
};

// Runs the draw from `kind` at full strength with the given generator state; the new kind.
uint8_t draw_from(uint8_t kind, uint32_t seed, float* left = nullptr) {
    SkyMatch m(4, 4);
    m.game.rng.state = seed;
    // The fields run kind, shown, level, left, strike_t, flash. A step lasts 0.02 s, so 0.01 s
    // left runs out in the single step below and forces a draw, while 100 s on the strike timer
    // keeps lightning away.
    m.game.weather = Weather{kind, kind, 1.0f, 0.01f, 100.0f, 0.0f};
    weather_step(m.game);
    if (left) *left = m.game.weather.left;
    return m.game.weather.kind;
}

TEST(WeatherDraw, NextKindsFollowTheirOddsAndLastTheirTimes) {
    struct Row {
        uint8_t from;
        // Indexed by the numeric weather kind, so the order must match the constants. What is not
        // clear splits 5:3:2 in each row: 0.40 gives 0.20, 0.12, 0.08 and 0.20 gives 0.10, 0.06,
        // 0.04.
        std::array<double, 4> odds;  // clear, rain, fog, storm
        float shortest;
        float longest;
    };
    const Row rows[] = {
        {weather_kind::clear, {0.60, 0.20, 0.12, 0.08}, 180.0f, 420.0f},
        {weather_kind::rain, {0.80, 0.10, 0.06, 0.04}, 90.0f, 420.0f},
        {weather_kind::storm, {0.80, 0.10, 0.06, 0.04}, 90.0f, 420.0f},
    };
    // For odds of 0.60 the standard error over 20000 draws is about 0.0035, so the 0.012 tolerance
    // below is some three and a half of them. Fewer draws would need a wider tolerance. The seeds
    // are fixed, so a run gives the same counts each time.
    constexpr int draws = 20000;
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.from));
        std::array<int, 4> seen{};
        for (int i = 0; i < draws; ++i) {
            float left = 0.0f;
            // The product wraps at 32 bits and scatters neighbouring seeds; the final `| 1u` keeps
            // the state from being zero. For i = 1 it is 0x3c6ef372, made 0x3c6ef373.
            const uint8_t next = draw_from(row.from, 0x9e3779b9u * static_cast<uint32_t>(i + 1) | 1u, &left);
            // Must stop the test here, since `next` indexes the four counters.
            ASSERT_LT(next, 4);
            ++seen[next];
            const bool clear = next == weather_kind::clear;
            // The duration follows the weather drawn, not the one that ended: rain turning to
            // clear lasts 180 to 420 s, clear turning to rain 90 to 240 s.
            EXPECT_GE(left, clear ? 180.0f : 90.0f);
            EXPECT_LE(left, clear ? 420.0f : 240.0f);
        }
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(seen[k] / double(draws), row.odds[k], 0.012) << "kind " << k;
    }
}

TEST(WeatherDraw, TellsThePlayersOnlyOfNews) {
    // From clear, draws that keep the sky clear say nothing; a change says its kind.
    bool saw_clear = false, saw_change = false;
    // Stops once both outcomes have turned up; the check after the loop fails if 199 seeds did not
    // bring both.
    for (uint32_t seed = 1; seed < 200 && !(saw_clear && saw_change); ++seed) {
        SkyMatch m(4, 4);
        m.game.rng.state = 0x9e3779b9u * seed | 1u;
        m.game.weather.left = 0.01f;
        weather_step(m.game);
        if (m.game.weather.kind == weather_kind::clear) {
            saw_clear = true;
            EXPECT_TRUE(m.game.log.empty());
        } else {
            saw_change = true;
            ASSERT_EQ(m.game.log.size(), 1u);
            // Lined up with the weather kinds; the first slot is a filler, as this branch excludes
            // clear.
            const char* keys[] = {"", "msg.weather_rain", "msg.weather_fog", "msg.weather_storm"};
            EXPECT_EQ(m.game.log[0].key, keys[m.game.weather.kind]);
        }
    }
    EXPECT_TRUE(saw_clear && saw_change);

    // Rain drawn again: silent at full strength, told again while it still fades in.
    for (float level : {1.0f, 0.5f}) {
        bool found = false;
        // Rain follows rain in about one draw in ten, so many seeds are tried and the first that
        // repeats it is enough.
        for (uint32_t seed = 1; seed < 5000 && !found; ++seed) {
            SkyMatch m(4, 4);
            m.game.rng.state = 0x9e3779b9u * seed | 1u;
            m.game.weather = Weather{weather_kind::rain, weather_kind::rain, level, 0.01f, 100.0f, 0.0f};
            weather_step(m.game);
            if (m.game.weather.kind != weather_kind::rain) continue;
            found = true;
            // Expects the message for a starting level of 0.5 and silence for 1.0. A repeat is no
            // news once the rain has reached full strength.
            EXPECT_EQ(m.logged("msg.weather_rain"), level < 0.99f) << level;
        }
        EXPECT_TRUE(found);
    }
}

TEST(WeatherFade, OldWeatherFadesOutBeforeTheNewFadesIn) {
    SkyMatch m;
    // Storm is already the kind while rain is still shown. The 1000 s left outlast the whole test,
    // so no new draw interferes, and the strike timer is due from the first step.
    m.game.weather = Weather{weather_kind::storm, weather_kind::rain, 1.0f, 1000.0f, 0.01f, 0.0f};
    // Weak enough for one bolt to kill, so its survival below shows that none fell.
    m.add_unit(UnitKind::Kobold, 5.5f, 5.5f).hp = 10.0f;
    int steps = 0;
    while (m.game.weather.shown == weather_kind::rain) {
        weather_step(m.game);
        ++steps;
        ASSERT_LT(steps, 2000);
    }
    EXPECT_NEAR(steps, 1000, 2);  // 20 seconds from full strength
    // The shown weather changes in the same step that brings the level to zero, so the two never
    // mix.
    EXPECT_EQ(m.game.weather.level, 0.0f);
    // The storm climbs back; no bolt falls before it passes 0.6, about 12 seconds on.
    int climbing = 0;
    while (m.game.weather.level <= 0.6f) {
        EXPECT_TRUE(m.game.ents[0].alive);
        // The countdown stands still until the storm is strong enough; it does not run down during
        // the climb and fire at once at the threshold.
        EXPECT_EQ(m.game.weather.strike_t, 0.01f);
        weather_step(m.game);
        ++climbing;
    }
    EXPECT_NEAR(climbing, 600, 2);
    // Twenty steps are 0.4 s, ample for the 0.01 s countdown to end now that the level is past
    // 0.6. The strike then refills the timer.
    for (int i = 0; i < 20; ++i) weather_step(m.game);
    EXPECT_GT(m.game.weather.strike_t, 6.0f - 0.02f);
    EXPECT_EQ(m.game.weather.flash, m.game.time);

    // Clear sky fades the level away and stays there.
    m.game.weather = Weather{weather_kind::clear, weather_kind::clear, 0.002f, 1000.0f, 1.0f, 0.0f};
    // Each step takes 0.001 off the level, so two steps use up the 0.002 and the third shows that
    // it stops at zero.
    weather_step(m.game);
    weather_step(m.game);
    weather_step(m.game);
    EXPECT_EQ(m.game.weather.level, 0.0f);
}

TEST(WeatherFade, AMapWithoutSkyHasNoWeather) {
    Match m(8, 8);
    // A draw, a fade and a strike are all pending here, so any part of the step that ignored the
    // missing sky would change something.
    m.game.weather = Weather{weather_kind::storm, weather_kind::rain, 0.5f, 0.01f, 0.01f, 0.0f};
    const Weather before = m.game.weather;
    const uint32_t rng = m.game.rng.state;
    for (int i = 0; i < 100; ++i) weather_step(m.game);
    EXPECT_EQ(m.game.weather, before);
    // The generator must not advance either: a draw made and then thrown away would still shift
    // the random numbers that follow.
    EXPECT_EQ(m.game.rng.state, rng);
}

TEST(WeatherFires, RainAndStormDouseBridgesUnderTheSkyOnly) {
    struct Row {
        uint8_t shown;
        float level;
        bool doused;
    };
    const Row rows[] = {
        {weather_kind::rain, 0.5f, true},  {weather_kind::storm, 0.5f, true}, {weather_kind::rain, 0.4f, false},
        {weather_kind::fog, 1.0f, false},  {weather_kind::clear, 1.0f, false},
    };
    // The shown weather decides, not the kind, which is clear in all rows. The strength needed
    // lies above 0.4 and at or below 0.5, and fog does not douse even at full strength.
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.shown));
        SkyMatch m(4, 4);
        m.game.map.sky[5] = false;  // under a roof
        // Fading toward clear keeps the shown weather's strength a step above `level`.
        m.game.weather = Weather{weather_kind::clear, row.shown, row.level + 0.001f, 1000.0f, 100.0f, 0.0f};
        // Each entry pairs a tile index with its timer. Tiles 2 and 9 lie open and 5 is roofed, so
        // dousing must leave just the middle entry, its timer unchanged.
        m.game.bridgework.burning = {{2, 1.0f}, {5, 2.0f}, {9, 3.0f}};
        weather_step(m.game);
        if (row.doused) {
            EXPECT_EQ(m.game.bridgework.burning, (std::vector<TileTimer>{{5, 2.0f}}));
        } else {
            EXPECT_EQ(m.game.bridgework.burning.size(), 3u);
        }
    }
}

// One strike at full storm with the given generator state.
void strike(uint32_t seed, Match& m) {
    m.game.rng.state = seed;
    // The strike timer ends within the one step, and the 1000 s left prevent a weather draw from
    // using the generator before the bolt does.
    m.game.weather = Weather{weather_kind::storm, weather_kind::storm, 1.0f, 1000.0f, 0.01f, 0.0f};
    weather_step(m.game);
}

TEST(Lightning, StrikesAUnitATreeOrBareGround) {
    bool unit_hit = false, tree_hit = false;
    for (uint32_t seed = 1; seed < 300 && !(unit_hit && tree_hit); ++seed) {
        SkyMatch m(6, 6);
        m.game.viewer_side = 0;
        m.at(1, 1).k = TileKind::Tree;
        m.at(1, 1).o = Side::Player;
        m.at(1, 1).m = true;
        // Row 4, column 4 of a map six wide is index 28, the tile under the first kobold.
        m.game.map.sky[m.game.map.w * 4 + 4] = false;
        m.add_unit(UnitKind::Kobold, 4.5f, 4.5f).hp = 30.0f;  // under the roof: safe
        // Exactly the damage of one bolt, the 40 that takes a hero from 100 to 60 in the next
        // test, so this also checks that reaching zero kills.
        m.add_unit(UnitKind::Kobold, 2.5f, 2.5f).hp = 40.0f;  // dies from a strike
        // Set before the strike, so that the flash can be recognised as the game's time rather
        // than its starting zero.
        m.game.time = 77.0f;
        strike(seed, m);
        EXPECT_TRUE(m.game.ents[0].alive);
        EXPECT_EQ(m.game.weather.flash, 77.0f);
        EXPECT_TRUE(m.sounded(42));
        // A seed gives one of three results: the open unit dies, the tree burns down to unowned
        // floor, or bare ground is hit, which needs no further checks.
        if (!m.game.ents[1].alive) {
            unit_hit = true;
            EXPECT_EQ(m.game.ents[1].bane, bane_lightning);
            ASSERT_TRUE(m.logged("msg.lightning_unit"));
            ASSERT_FALSE(m.game.log.empty());
            EXPECT_EQ(m.game.log.back().args, (std::vector<std::string>{"@unit.kobold"}));
            // A bolt that finds a unit leaves the tree standing; one strike has one victim.
            EXPECT_EQ(m.at(1, 1).k, TileKind::Tree);
        } else if (m.at(1, 1).k == TileKind::Floor) {
            tree_hit = true;
            EXPECT_EQ(m.at(1, 1).o, Side::None);
            EXPECT_FALSE(m.at(1, 1).m);
            EXPECT_EQ(m.at(1, 1).h, 0.0f);
        }
    }
    EXPECT_TRUE(unit_hit);
    EXPECT_TRUE(tree_hit);
}

TEST(Lightning, HeroesAreHurtWithoutAMessage) {
    bool hit = false;
    for (uint32_t seed = 1; seed < 200 && !hit; ++seed) {
        SkyMatch m(3, 3);
        Ent& hero = m.add_unit(UnitKind::Knight, 1.5f, 1.5f, 1);
        hero.hero = true;
        strike(seed, m);
        // Full health means the bolt missed, so another seed is tried; the small map keeps the
        // search short.
        if (m.game.ents[0].hp == 100.0f) continue;
        hit = true;
        EXPECT_EQ(m.game.ents[0].hp, 60.0f);
        EXPECT_EQ(m.game.ents[0].flash, 0.3f);
        EXPECT_TRUE(m.game.ents[0].alive);
        EXPECT_FALSE(m.logged("msg.lightning_unit"));
    }
    EXPECT_TRUE(hit);
}

TEST(Lightning, FogThrowsNoBolt) {
    SkyMatch m(3, 3);
    m.game.weather = Weather{weather_kind::fog, weather_kind::fog, 1.0f, 1000.0f, 0.01f, 0.0f};
    for (int i = 0; i < 100; ++i) weather_step(m.game);
    // Exact equality shows that the countdown does not run in fog, although the level is full and
    // the timer was due at once.
    EXPECT_EQ(m.game.weather.strike_t, 0.01f);
    EXPECT_TRUE(m.game.sounds.empty());
}

}  // namespace
}  // namespace bm
