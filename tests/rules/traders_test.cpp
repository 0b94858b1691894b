// Traders: when they come, where they stand, what they offer and how they leave.
#include "rules/traders.h"

#include <gtest/gtest.h>

#include "rules_fixture.h"

namespace bm {
namespace {

using test::Match;

// Rock with one 3 x 3 portal at (5, 5) owned by `owner`, ringed by unowned floor.
struct PortalMatch : Match {
    explicit PortalMatch(Side owner = Side::Player) : Match(12, 12, TileKind::Rock, Side::None) {
        for (int32_t y = 4; y <= 8; ++y)
            for (int32_t x = 4; x <= 8; ++x) at(x, y).k = TileKind::Floor;
        for (int32_t y = 5; y <= 7; ++y)
            for (int32_t x = 5; x <= 7; ++x) at(x, y) = Tile{.k = TileKind::Portal, .o = owner};
        game.map.portals = {TilePoint{5, 5}};
    }
    // Runs steps until a trader is here, at most `limit` steps; the steps taken.
    int until_arrival(int limit) {
        for (int i = 1; i <= limit; ++i) {
            trader_step(game);
            if (game.trading.here) return i;
        }
        return -1;
    }
};

TEST(Traders, TheFirstComesAfterSevenMinutesWithOneOffer) {
    PortalMatch m;
    m.game.time = 0.0f;
    const int steps = m.until_arrival(30000);
    EXPECT_NEAR(steps, 21000, 10);  // 420 s, as f32 steps count them
    ASSERT_TRUE(m.game.trading.here);
    EXPECT_GE(m.game.trading.t, 540.0f);
    EXPECT_LE(m.game.trading.t, 720.0f);
    const TraderVisit visit = *m.game.trading.here;
    EXPECT_EQ(visit.left, 60.0f);
    ASSERT_EQ(m.game.ents.size(), 1u);
    const Ent& trader = m.game.ents[0];
    EXPECT_EQ(trader.id, visit.unit);
    EXPECT_EQ(trader.kind, UnitKind::Trader);
    EXPECT_EQ(trader.side, 0);
    EXPECT_EQ(trader.home, (MapPoint{6.5f, 4.5f}));  // the middle of the north side
    EXPECT_EQ(trader.x, 6.5f);
    EXPECT_TRUE(trader.settled);
    EXPECT_EQ(trader.happy, 1.0f);
    ASSERT_TRUE(m.logged("msg.trader_arrives"));
    const TraderOffer& offer = trader_offer(visit.offer);
    ASSERT_FALSE(m.game.log.empty());
    EXPECT_EQ(m.game.log.back().args,
              (std::vector<std::string>{"@" + std::string(offer.key), std::to_string(static_cast<int>(offer.price))}));
    EXPECT_TRUE(m.sounded(4));
}

TEST(Traders, OffersAndPrices) {
    const std::pair<const char*, float> offers[] = {{"trader.rune", 450.0f},
                                                    {"trader.wyrm", 1200.0f},
                                                    {"trader.chainbreaker", 900.0f},
                                                    {"trader.wood", 250.0f},
                                                    {"trader.mana", 200.0f}};
    for (uint8_t i = 0; i < 5; ++i) {
        EXPECT_EQ(trader_offer(i).key, offers[i].first);
        EXPECT_EQ(trader_offer(i).price, offers[i].second);
    }
    EXPECT_EQ(trader_offer(5).key, "trader.rune");  // a loaded index beyond the table
}

TEST(Traders, NoClaimedPortalMeansNoTraderAndNoPortalDraw) {
    PortalMatch m(Side::Rival1);
    m.game.trading.t = 0.01f;
    XorShift32 expected = m.game.rng;
    const float u = rng_real(expected);
    trader_step(m.game);
    EXPECT_FALSE(m.game.trading.here);
    EXPECT_EQ(m.game.rng.state, expected.state);  // only the draw of the next attempt's time
    EXPECT_EQ(m.game.trading.t, 540.0f + 180.0f * u);
    EXPECT_TRUE(m.game.ents.empty());
}

TEST(Traders, TheSpotIsTheFirstFreeTileAroundThePortal) {
    struct Row {
        std::vector<TilePoint> free;
        std::optional<MapPoint> home;
    };
    const Row rows[] = {
        {{}, std::nullopt},
        {{{4, 4}}, MapPoint{4.5f, 4.5f}},                    // only the north-west corner
        {{{4, 4}, {4, 6}}, MapPoint{4.5f, 6.5f}},            // the west middle comes first
        {{{8, 8}, {6, 8}}, MapPoint{6.5f, 8.5f}},            // south middle before south-east
    };
    for (const Row& row : rows) {
        PortalMatch m;
        for (int32_t y = 4; y <= 8; ++y)
            for (int32_t x = 4; x <= 8; ++x)
                if (m.at(x, y).k == TileKind::Floor) m.at(x, y).k = TileKind::Earth;
        for (TilePoint p : row.free) m.at(p.x, p.y).k = TileKind::Floor;
        m.game.trading.t = 0.01f;
        trader_step(m.game);
        if (!row.home) {
            EXPECT_FALSE(m.game.trading.here);
            EXPECT_GE(m.game.trading.t, 540.0f);
            continue;
        }
        ASSERT_TRUE(m.game.trading.here);
        EXPECT_EQ(m.game.ents[0].home, row.home);
    }
}

// Of three portals in map order the middle one is a rival's: the draw picks among the other two,
// in map order, whatever the draw.
TEST(Traders, ThePortalIsDrawnAmongTheClaimedOnesInMapOrder) {
    bool seen[2] = {false, false};
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        Match m(32, 12, TileKind::Rock, Side::None);
        const int32_t xs[] = {5, 15, 25};
        const Side owners[] = {Side::Player, Side::Rival1, Side::Player};
        for (size_t p = 0; p < 3; ++p) {
            for (int32_t y = 4; y <= 8; ++y)
                for (int32_t x = xs[p] - 1; x <= xs[p] + 3; ++x) m.at(x, y).k = TileKind::Floor;
            for (int32_t y = 5; y <= 7; ++y)
                for (int32_t x = xs[p]; x <= xs[p] + 2; ++x) m.at(x, y) = Tile{.k = TileKind::Portal, .o = owners[p]};
            m.game.map.portals.push_back(TilePoint{xs[p], 5});
        }
        m.game.rng.state = seed * 0x9e3779b9u;
        m.game.trading.t = 0.01f;
        XorShift32 expected = m.game.rng;
        rng_real(expected);  // the next attempt's time comes first
        const size_t pick = rng_next(expected) % 2;
        trader_step(m.game);
        ASSERT_TRUE(m.game.trading.here);
        const float px = static_cast<float>(pick == 0 ? xs[0] : xs[2]);
        EXPECT_EQ(m.game.ents[0].home, (MapPoint{px + 1.5f, 4.5f})) << "seed " << seed;
        seen[pick] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

TEST(Traders, AVisitEndsAfterAMinuteOrWhenTheTraderIsGone) {
    enum class End { Time, Held, Dead, Bought };
    for (End end : {End::Time, End::Held, End::Dead, End::Bought}) {
        SCOPED_TRACE(static_cast<int>(end));
        PortalMatch m;
        m.game.trading.t = 0.01f;
        trader_step(m.game);
        ASSERT_TRUE(m.game.trading.here);
        m.game.log.clear();
        const float t = m.game.trading.t;
        int steps = 0;
        if (end == End::Held) m.game.ents[0].held = true;
        if (end == End::Dead) m.game.ents[0].alive = false;
        if (end == End::Bought) {
            trader_leaves(m.game, TraderFarewell::Silent);
        } else {
            while (m.game.trading.here && steps < 4000) {
                trader_step(m.game);
                ++steps;
            }
        }
        EXPECT_FALSE(m.game.trading.here);
        EXPECT_EQ(m.game.trading.t, t);  // the next attempt waits while he is here
        EXPECT_EQ(m.logged("msg.trader_left"), end != End::Bought);
        if (end == End::Time) {
            EXPECT_NEAR(steps, 3000, 1);
            EXPECT_FALSE(m.game.ents[0].alive);
            EXPECT_EQ(m.game.effects.back().kind, 7);
        }
        if (end == End::Held) { EXPECT_TRUE(m.game.ents[0].alive); }  // the hand keeps him
    }
}

TEST(Traders, NoneComeOutsideARunningLocalMatch) {
    for (int mode = 0; mode < 3; ++mode) {
        PortalMatch m;
        m.game.trading.t = 0.01f;
        m.game.trading.here = TraderVisit{99, 1, 30.0f};
        if (mode == 0) m.game.session_mode = 0;
        if (mode == 1) m.game.demo = DemoState{};
        if (mode == 2) m.game.state = 1;
        const Trading before = m.game.trading;
        for (int i = 0; i < 10; ++i) trader_step(m.game);
        EXPECT_EQ(m.game.trading, before);
    }
}

}  // namespace
}  // namespace bm
