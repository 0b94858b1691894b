// The treasury: capacity, gold income and the piles that follow the master's gold.
#include "rules/treasury.h"

#include <gtest/gtest.h>

#include "model/stats.h"
#include "model/master_swap.h"
#include "rules_fixture.h"
#include "world/masters.h"

namespace bm {
namespace {

using test::Match;

TEST(AddGoldAt, IncomeIsCappedByTheTreasury) {
    struct Case {
        const char* what;
        uint64_t treasury_tiles;
        std::vector<uint8_t> levels;
        float gold, offered, taken;
    };
    // The cases bear out a cap of 2000 plus 500 per treasury tile at level 1: two tiles give 3000,
    // so 2900 gold has room for 100 of the 250 offered. At level 3 each tile adds 750, so the cap
    // is 3500 and 600 of 1000 fits.
    for (const Case& c : {
             Case{"room left", 2, {}, 2900, 250, 100},
             Case{"at the cap", 2, {}, 3000, 250, 0},
             Case{"above the cap", 0, {}, 2500, 10, 0},
             Case{"level 3 treasury", 2, {3, 1}, 2900, 1000, 600},
             Case{"level 0 counts as 1", 2, {0}, 2900, 250, 100},
             Case{"no treasury", 0, {}, 1900, 250, 100},
         }) {
        Match m(4, 4);
        m.game.counts[0] = c.treasury_tiles;
        m.game.room_level = c.levels;
        m.game.gold = c.gold;
        float taken = add_gold_at(m.game, 2, 5, c.offered);
        // Gold already over the cap is not cut back: 2500 with no tiles stays 2500, and the offer
        // is simply refused.
        EXPECT_FLOAT_EQ(taken, c.taken) << c.what;
        EXPECT_FLOAT_EQ(m.game.gold, c.gold + c.taken) << c.what;
        if (c.taken > 0) {
            ASSERT_EQ(m.game.incoming.size(), 1u) << c.what;
            EXPECT_EQ(m.game.incoming[0], (GoldDeposit{c.taken, 2, TileIndex{5}})) << c.what;
            EXPECT_FLOAT_EQ(m.game.stats.c[static_cast<size_t>(StatKind::Gold)], c.taken) << c.what;
        } else {
            // A refused offer must leave no trace, neither an empty deposit for the next reconcile
            // nor a grown statistics list.
            EXPECT_TRUE(m.game.incoming.empty()) << c.what;
            EXPECT_TRUE(m.game.stats.c.empty()) << c.what;
        }
    }
}

TEST(AddGold, DepositHasNoTileAndNoPileKind) {
    Match m(4, 4);
    m.game.gold = 0;
    EXPECT_FLOAT_EQ(add_gold(m.game, 300), 300);
    ASSERT_EQ(m.game.incoming.size(), 1u);
    EXPECT_EQ(m.game.incoming[0], (GoldDeposit{300, 0, std::nullopt}));
}

// Treasury tiles in a row along y = 0 of a 6 x 2 map.
struct Vault : Match {
    // The map is six tiles wide, so at most six piles fit. Pile kinds and owners keep their
    // defaults, and a test that depends on them sets them afterwards.
    explicit Vault(std::vector<int32_t> piles) : Match(6, 2) {
        for (size_t x = 0; x < piles.size(); ++x) {
            at(static_cast<int32_t>(x), 0).k = TileKind::Treasury;
            at(static_cast<int32_t>(x), 0).g = piles[x];
        }
    }
    std::vector<int32_t> piles(size_t n) {
        std::vector<int32_t> out;
        for (size_t x = 0; x < n; ++x) out.push_back(at(static_cast<int32_t>(x), 0).g);
        return out;
    }
};

TEST(ReconcileTreasury, SurplusIsStoredInPilesOfAtMost500AndTheRestInReserve) {
    Vault v({0});
    // Reconciling makes piles plus reserve equal the master's gold: of the surplus of 1200 the
    // single tile takes 500, and 700 is left for the reserve.
    v.game.gold = 1200;
    reconcile_treasury(v.game);
    EXPECT_EQ(v.piles(1), std::vector<int32_t>{500});
    EXPECT_FLOAT_EQ(v.game.reserve, 700);
}

TEST(ReconcileTreasury, ShortfallComesOutOfPilesThenReserve) {
    Vault v({300});
    // Stored gold is 300 + 50 = 350 against 100 owned, so 250 must go. The pile covers all of it
    // and the reserve is not touched.
    v.game.gold = 100;
    v.game.reserve = 50;
    reconcile_treasury(v.game);
    EXPECT_EQ(v.piles(1), std::vector<int32_t>{50});
    EXPECT_FLOAT_EQ(v.game.reserve, 50);

    Vault empty({0, 0});
    // With nothing in the piles the reserve pays the whole shortfall, 100 - 90 = 10.
    empty.game.gold = 10;
    empty.game.reserve = 100;
    reconcile_treasury(empty.game);
    EXPECT_FLOAT_EQ(empty.game.reserve, 10);
}

TEST(ReconcileTreasury, ShortfallDrawsRandomPilesUntilCovered) {
    Vault v({200, 200, 200});
    // 600 is stored and 350 has to go, more than one pile of 200 can give, so at least two are
    // drawn. Which ones depends on the generator, so only the sum is checked.
    v.game.gold = 250;
    uint32_t before = v.game.rng.state;
    reconcile_treasury(v.game);
    auto piles = v.piles(3);
    EXPECT_EQ(piles[0] + piles[1] + piles[2], 250);
    EXPECT_NE(v.game.rng.state, before);
    EXPECT_FLOAT_EQ(v.game.reserve, 0);
}

TEST(ReconcileTreasury, DepositsAreStoredInOrderUpToTheDifference) {
    Vault v({0, 0});
    v.game.gold = 500;
    // The deposits total 700 but only 500 is missing from the piles, so the second is cut to 200.
    // It opens a new pile because its kind differs from the first.
    v.game.incoming = {GoldDeposit{300, 1, std::nullopt}, GoldDeposit{400, 2, std::nullopt}};
    reconcile_treasury(v.game);
    EXPECT_EQ(v.piles(2), (std::vector<int32_t>{300, 200}));
    EXPECT_EQ(v.at(0, 0).rs, 1);
    EXPECT_EQ(v.at(1, 0).rs, 2);
    EXPECT_TRUE(v.game.incoming.empty());
}

TEST(ReconcileTreasury, DepositWithATileGoesToTheNearestOpenOrSamePile) {
    // Piles at x = 0..4: a full silver pile, a ruby pile, an empty tile, a silver pile of 100, empty.
    Vault v({500, 100, 0, 100, 0});
    v.at(0, 0).rs = 1;
    v.at(1, 0).rs = 2;
    v.at(3, 0).rs = 1;
    v.game.reserve = 0;
    // The piles already hold 700, so exactly the deposit of 60 is missing and nothing is left over
    // to blur where it went.
    v.game.gold = 700 + 60;
    v.game.incoming = {GoldDeposit{60, 1, TileIndex{6 + 1}}};  // arrived at (1, 1)
    reconcile_treasury(v.game);
    // (1, 0) holds rubies and (0, 0) is full: the silver goes to the empty tile (2, 0).
    EXPECT_EQ(v.piles(5), (std::vector<int32_t>{500, 100, 60, 100, 0}));
    EXPECT_EQ(v.at(2, 0).rs, 1);
}

TEST(ReconcileTreasury, WithoutTreasuryTilesEverythingGoesToReserve) {
    Match m(3, 3);
    m.game.gold = 1234;
    reconcile_treasury(m.game);
    EXPECT_FLOAT_EQ(m.game.reserve, 1234);
}

TEST(ReconcileTreasury, GoldOnATileThatCannotHoldItVanishes) {
    Vault v({100});
    // The piles already match the gold, so the stray 77 must be wiped without being counted as
    // stored; otherwise the real pile would be drawn down.
    v.at(3, 1).g = 77;  // gold on plain floor, as after a sold room
    v.at(4, 1).k = TileKind::Gold;
    v.at(4, 1).g = 900;  // ore is left alone
    v.game.gold = 100;
    reconcile_treasury(v.game);
    EXPECT_EQ(v.at(3, 1).g, 0);
    EXPECT_EQ(v.at(4, 1).g, 900);
    EXPECT_EQ(v.at(0, 0).g, 100);
}

TEST(ReconcileTreasury, SmallDifferencesAreLeftAlone) {
    Vault v({100});
    v.game.gold = 100.4f;
    // Piles hold whole numbers, so a difference of 0.4 moves nothing, yet the deposit is still
    // dropped and does not wait for a later step.
    v.game.incoming = {GoldDeposit{0.4f, 0, std::nullopt}};
    reconcile_treasury(v.game);
    EXPECT_EQ(v.at(0, 0).g, 100);
    EXPECT_TRUE(v.game.incoming.empty());
}

TEST(ReconcileTreasury, OnlyTheActingOwnersTilesCount) {
    Vault v({0, 0});
    v.at(1, 0).o = Side::Rival1;
    v.game.gold = 600;
    reconcile_treasury(v.game);
    EXPECT_EQ(v.piles(2), (std::vector<int32_t>{500, 0}));
    EXPECT_FLOAT_EQ(v.game.reserve, 100);
}

TEST(ReconcileTreasury, OneSurveyServesEverySideAsSeparateWalksWould) {
    auto build = [](Match& m) {
        for (int x = 0; x < 3; ++x) {
            m.at(x, 0).k = TileKind::Treasury;
            m.at(x, 0).g = 100 * x;
            m.at(x, 1).k = TileKind::Treasury;
            m.at(x, 1).o = Side::Rival1;
            m.at(x, 1).g = 50 * x;
        }
        m.at(4, 2).g = 33;  // stray gold
        add_master(m.game, 2, 0, 1);
        m.game.gold = 1234;
        m.game.incoming = {GoldDeposit{10, 1, TileIndex{5}}};
    };
    Match one(6, 3), each(6, 3);
    build(one);
    build(each);
    // The survey is taken once, before either side reconciles, and must still serve the second
    // side after the first has changed its piles. The other match surveys afresh for each call,
    // and comparing whole games also catches a difference in generator draws.
    TreasurySurvey survey = survey_treasuries(one.game);
    reconcile_treasury(one.game, survey);
    switch_master(one.game, 2);
    reconcile_treasury(one.game, survey);
    reconcile_treasury(each.game);
    switch_master(each.game, 2);
    reconcile_treasury(each.game);
    EXPECT_TRUE(one.game == each.game);
    // Equality alone would also hold if both ways had left the stray gold lying.
    EXPECT_EQ(one.at(4, 2).g, 0);
}

}  // namespace
}  // namespace bm
