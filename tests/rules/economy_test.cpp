// The master's step: room counts, mana, portal arrivals, paydays and wages.
#include "rules/economy.h"

#include <gtest/gtest.h>

#include "rules/wages.h"
#include "rules_fixture.h"

namespace bm {
namespace {

using test::Match;

// Room left is the tiles minus the own creatures that use them, not below zero, and is then cut by
// a limit of 100 for walkers and flyers together: with 200 tiles of both rooms, 60 and 30 leave
// 10, while 60 and 40 leave 0.
TEST(CreatureRoomLeft, WalkersFillTheLairAndFlyersTheAerie) {
    struct Case {
        uint64_t lair, aerie;
        int walkers, flyers;
        RoomLeft left;
    };
    for (Case c : {Case{12, 3, 10, 2, {2, 1}}, Case{0, 0, 0, 0, {0, 0}}, Case{5, 5, 9, 9, {0, 0}},
                   Case{200, 200, 60, 40, {0, 0}}, Case{200, 200, 60, 30, {10, 10}}}) {
        Match m(4, 4);
        m.game.counts[1] = c.lair;
        m.game.counts[7] = c.aerie;
        for (int i = 0; i < c.walkers; ++i) m.add_unit(UnitKind::Kobold, 1, 1);
        for (int i = 0; i < c.flyers; ++i) m.add_unit(UnitKind::Bat, 1, 1);
        // These three must not use up room: a worker, a chained kobold and a rival's kobold.
        // Counting one of the kobolds would turn the 2 of the first case into 1.
        m.add_unit(UnitKind::Worker, 1, 1);
        m.add_unit(UnitKind::Kobold, 1, 1).chained = true;
        m.add_unit(UnitKind::Kobold, 1, 1, 2);
        RoomLeft left = creature_room_left(m.game);
        EXPECT_EQ(left.lair, c.left.lair) << c.walkers << "/" << c.flyers;
        EXPECT_EQ(left.aerie, c.left.aerie) << c.walkers << "/" << c.flyers;
    }
}

// An ogre of level 5 costs 210 and a kobold of level 1 costs 40, so with the open training bill of
// 15 the kobold's case gives 55. Two merchant ranks take 12% off the wage. Workers cost nothing.
TEST(Payroll, WagesGrowWithLevelAndShrinkWithMerchantRanks) {
    struct Case {
        UnitKind kind;
        uint32_t level;
        uint8_t merchant;
        float bill;
        float total;
    };
    for (Case c : {Case{UnitKind::Ogre, 5, 0, 0, 210}, Case{UnitKind::Ogre, 5, 2, 0, 210 * 0.88f},
                   Case{UnitKind::Kobold, 1, 0, 15, 55}, Case{UnitKind::Worker, 3, 0, 0, 0}}) {
        Match m(4, 4);
        m.add_unit(c.kind, 1, 1, 0, c.level);
        m.game.talents.lv[3] = c.merchant;
        m.game.training_bill = c.bill;
        EXPECT_NEAR(payroll(m.game), c.total, 1e-3) << static_cast<int>(c.kind);
    }
}

// Payday hands out debts, not gold: 210 and 40 go into pay_due and leave the total later, while
// the training bill of 30 is taken at once, 1000 to 970. The message names two creatures and 210 +
// 40 + 30 = 280.
TEST(Payday, AssignsWagesWithOneDrawPerCreatureAndTheTrainingBill) {
    Match m(4, 4);
    m.add_unit(UnitKind::Ogre, 1, 1, 0, 5);
    m.add_unit(UnitKind::Kobold, 1, 1);
    m.add_unit(UnitKind::Worker, 1, 1);
    m.add_unit(UnitKind::Kobold, 1, 1, 2);
    m.game.payday = 0.0f;
    m.game.payday_warned = true;
    m.game.training_bill = 30;
    m.game.gold = 1000;
    // The random state is saved so that the expected draws can be replayed: one for the ogre, one
    // for the kobold. The worker and the rival's kobold must draw nothing, or later random results
    // would shift.
    uint32_t before = m.game.rng.state;
    payday(m.game);
    EXPECT_FLOAT_EQ(m.game.payday, 150);
    EXPECT_FALSE(m.game.payday_warned);
    EXPECT_FLOAT_EQ(m.game.gold, 970);
    EXPECT_FLOAT_EQ(m.game.training_bill, 0);
    EXPECT_FLOAT_EQ(m.game.ents[0].pay_due, 210);
    EXPECT_FLOAT_EQ(m.game.ents[1].pay_due, 40);
    EXPECT_EQ(m.game.ents[2].pay_due, 0);
    EXPECT_EQ(m.game.ents[3].pay_due, 0);
    EXPECT_LT(m.game.ents[0].pay_t, 55.0f);
    XorShift32 expect{before};
    rng_next(expect);
    rng_next(expect);
    EXPECT_EQ(m.game.rng.state, expect.state);
    ASSERT_TRUE(m.logged("msg.payday_walk"));
    ASSERT_FALSE(m.game.log.empty());
    EXPECT_EQ(m.game.log.back().args, (std::vector<std::string>{"2", "280"}));
    EXPECT_TRUE(m.sounded(23));
}

// Silence must not stop the timer: it restarts at 150 even when no wage or bill is due.
TEST(Payday, NothingToPaySaysNothing) {
    Match m(4, 4);
    m.game.payday = 0;
    payday(m.game);
    EXPECT_TRUE(m.game.log.empty());
    EXPECT_TRUE(m.game.sounds.empty());
    EXPECT_FLOAT_EQ(m.game.payday, 150);
}

// 20.01 is less than one step of 0.02 s above twenty. The hint comes along because 100 gold does
// not cover the 210 due. The second call adds no line, even though payday is still ahead.
TEST(PaydayWarning, WarnsOnceTwentySecondsAhead) {
    Match m(4, 4);
    m.add_unit(UnitKind::Ogre, 1, 1, 0, 5);
    m.game.gold = 100;
    m.game.payday = 20.01f;
    payday_warning(m.game);
    ASSERT_TRUE(m.logged("msg.payday_soon"));
    ASSERT_FALSE(m.game.log.empty());
    EXPECT_EQ(m.game.log[0].args, (std::vector<std::string>{"20", "210"}));
    EXPECT_TRUE(m.logged("hint.payday_short"));
    size_t lines = m.game.log.size();
    payday_warning(m.game);
    EXPECT_EQ(m.game.log.size(), lines);
}

// The total includes what lies on treasury tiles: for a wage of 10.7 the tile gives its 3 and the
// total falls by the full 10.7 to 89.3. A paid creature gains 0.2 happiness, even when nothing was
// due. Short by 6, it loses 0.45 and pay_due still becomes 0, so the rest is not owed later; short
// by 0.4 counts as paid.
TEST(PayWage, TakesFromTheTileThenTheTotalAndForgivesTheRest) {
    struct Case {
        const char* what;
        int32_t tile_gold;
        float gold, due;
        int32_t tile_left;
        float gold_left, happy;
        bool unpaid;
    };
    for (Case c : {Case{"tile and total", 3, 100, 10.7f, 0, 89.3f, 0.7f, false},
                   Case{"nothing due", 3, 100, 0, 3, 100, 0.7f, false},
                   Case{"short", 0, 4, 10, 0, 0, 0.05f, true},
                   Case{"half a coin short is paid", 0, 9.6f, 10, 0, 0, 0.7f, false}}) {
        Match m(4, 4);
        m.at(1, 1).k = TileKind::Treasury;
        m.at(1, 1).g = c.tile_gold;
        m.game.gold = c.gold;
        Ent& e = m.add_unit(UnitKind::Kobold, 1.5f, 1.5f);
        e.happy = 0.5f;
        e.pay_due = c.due;
        pay_wage(m.game, e, TileIndex{5});
        EXPECT_EQ(m.at(1, 1).g, c.tile_left) << c.what;
        EXPECT_NEAR(m.game.gold, c.gold_left, 1e-4) << c.what;
        EXPECT_EQ(e.pay_due, 0.0f) << c.what;
        EXPECT_NEAR(e.happy, c.happy, 1e-6) << c.what;
        EXPECT_EQ(m.logged("msg.wage_unpaid"), c.unpaid) << c.what;
    }
}

// With gold on the tile the creature gets a job and a path ending there, and the debt stays at 20
// for now. The second half reuses that debt: the treasury tile is empty, so the wage comes out of
// the total at once, 1500 - 20 = 1480.
TEST(GoFetchWage, WalksToAFullTreasuryOrIsPaidOnTheSpot) {
    Match m(6, 3);
    m.at(4, 1).k = TileKind::Treasury;
    m.at(4, 1).g = 50;
    m.game.counts[0] = 1;
    Ent& e = m.add_unit(UnitKind::Kobold, 1.5f, 1.5f);
    e.pay_due = 20;
    go_fetch_wage(m.game, e);
    EXPECT_EQ(e.job, job_at(JobKind::FetchWage, 1 * 6 + 4));
    EXPECT_EQ(e.path.back(), TileIndex{1 * 6 + 4});
    EXPECT_FLOAT_EQ(e.pay_due, 20);

    m.at(4, 1).g = 0;  // treasury tiles but none with gold: no path, paid at once
    e.job = job_none();
    e.path.clear();
    go_fetch_wage(m.game, e);
    EXPECT_EQ(e.job, job_none());
    EXPECT_EQ(e.pay_due, 0.0f);
    EXPECT_FLOAT_EQ(m.game.gold, 1480);
}

// A step adds 0.02 mana and 0.012 more for each spring, 0.044 with two. Two warlock ranks raise
// the base by 30% to 0.026. The limit is 400 without springs and 700 with two, and mana above it
// is cut down at once, as 720 to 700.
TEST(ManaAndCore, RegenerateUpToTheirCaps) {
    struct Case {
        uint64_t springs;
        uint8_t warlock;
        float mana, expect;
    };
    for (Case c : {Case{0, 0, 100, 100.02f}, Case{1, 0, 100, 100.032f}, Case{0, 2, 100, 100.026f},
                   Case{0, 0, 400, 400}, Case{0, 0, 700, 400}, Case{2, 0, 650, 650.044f}, Case{2, 0, 720, 700}}) {
        Match m(4, 4);
        m.game.springs = c.springs;
        m.game.talents.lv[2] = c.warlock;
        m.game.mana = c.mana;
        m.game.core_hp = 1999.995f;
        regenerate_mana_and_core(m.game);
        EXPECT_NEAR(m.game.mana, c.expect, 1e-4) << c.springs << " " << c.mana;
        EXPECT_FLOAT_EQ(m.game.core_hp, 2000);
    }
}

// Index 0 is Treasury, 1 Lair and 13 Altar. The rival's lair is left out for the acting player,
// and the spring goes into springs.
TEST(RecountRooms, CountsOnlyTheActingOwnersRoomsAndSprings) {
    Match m(4, 4);
    m.at(0, 0).k = TileKind::Treasury;
    m.at(1, 0).k = TileKind::Altar;
    m.at(2, 0).k = TileKind::ManaSpring;
    m.at(3, 0).k = TileKind::Lair;
    m.at(3, 0).o = Side::Rival1;
    m.at(0, 1).k = TileKind::Portal;
    recount_rooms(m.game);
    EXPECT_EQ(m.game.counts[0], 1u);
    EXPECT_EQ(m.game.counts[13], 1u);
    EXPECT_EQ(m.game.counts[1], 0u);
    EXPECT_EQ(m.game.springs, 1u);
}

// A 10 x 10 dungeon of own floor with a portal at (1, 1) and the given rooms in row 8.
struct Dungeon : Match {
    Dungeon(int lair, int aerie, int farm) : Match(10, 10) {
        portal();
        int x = 0;
        for (int i = 0; i < lair; ++i) at(x++, 8).k = TileKind::Lair;
        for (int i = 0; i < farm; ++i) at(x++, 8).k = TileKind::Farm;
        x = 0;
        for (int i = 0; i < aerie; ++i) at(x++, 9).k = TileKind::Aerie;
        // The recount has to follow the tiles so that counts match them. The timer is left shorter
        // than one step of 0.02 s, so the first portal_arrivals call already tries to bring a
        // creature.
        recount_rooms(game);
        game.portal_timer = 0.01f;
    }
    void portal() {
        for (int y = 1; y < 4; ++y)
            for (int x = 1; x < 4; ++x) at(x, y).k = TileKind::Portal;
        game.map.portals = {TilePoint{1, 1}};
    }
};

// A refusal restarts the timer, or the attempt would repeat at each step. Having neither lair nor
// aerie gives the no-lair hint, but three aerie tiles without a lair are lodging that is too small
// and give the full hint.
TEST(PortalArrivals, RefusalsGiveTheirHintAndStillResetTheTimer) {
    struct Case {
        const char* what;
        int lair, aerie, farm, creatures;
        const char* hint;
    };
    for (Case c : {Case{"no lair", 0, 0, 2, 0, "hint.portal_no_lair"}, Case{"no farm", 3, 0, 0, 0, "hint.no_farm"},
                   Case{"full", 2, 0, 2, 2, "hint.lair_full"},
                   Case{"aerie too small for a bat", 0, 3, 2, 0, "hint.lair_full"},
                   Case{"a hundred creatures", 9, 9, 2, 100, "hint.creature_max"}}) {
        Dungeon d(c.lair, c.aerie, c.farm);
        for (int i = 0; i < c.creatures; ++i) d.add_unit(UnitKind::Kobold, 5, 5);
        size_t before = d.game.ents.size();
        portal_arrivals(d.game);
        EXPECT_EQ(d.game.ents.size(), before) << c.what;
        EXPECT_TRUE(d.logged(c.hint)) << c.what;
        EXPECT_GT(d.game.portal_timer, 0.0f) << c.what;
    }
}

TEST(PortalArrivals, AKoboldArrivesAtThePortalCentre) {
    Dungeon d(3, 0, 2);
    portal_arrivals(d.game);
    ASSERT_EQ(d.game.ents.size(), 1u);
    const Ent& e = d.game.ents[0];
    EXPECT_EQ(e.kind, UnitKind::Kobold);  // the only candidate with a small lair and farm
    EXPECT_FLOAT_EQ(e.x, 2.5f);
    EXPECT_FLOAT_EQ(e.y, 2.5f);
    EXPECT_FALSE(e.settled);
    EXPECT_EQ(e.job, job_of(JobKind::Register));
    EXPECT_FLOAT_EQ(e.timer, 2.0f);
    ASSERT_TRUE(d.logged("msg.creature_arrived"));
    ASSERT_FALSE(d.game.log.empty());
    EXPECT_EQ(d.game.log.back().args, std::vector<std::string>{"@unit.kobold"});
    // 8 / (3 + 0 + 2) = 1.6, times a period of 20-34 s over one portal.
    EXPECT_GE(d.game.portal_timer, 1.6f * 20.0f);
    EXPECT_LT(d.game.portal_timer, 1.6f * 34.0f);
}

// One tile decides the portal's owner here: the other eight stay the player's, yet once the listed
// tile (1, 1) is a rival's the timer no longer runs.
TEST(PortalArrivals, WithoutAnOwnPortalTheTimerStands) {
    Dungeon d(3, 0, 2);
    d.at(1, 1).o = Side::Rival1;
    d.game.portal_timer = 5;
    portal_arrivals(d.game);
    EXPECT_FLOAT_EQ(d.game.portal_timer, 5);
    EXPECT_TRUE(d.game.ents.empty());
}

TEST(WallCorners, EarthBetweenTwoReinforcedWallsIsReinforcedEveryTwoSeconds) {
    Match m(5, 5, TileKind::Earth, Side::None);
    m.at(2, 2).o = Side::None;
    m.at(3, 2).rf = true;
    m.at(2, 3).rf = true;
    m.at(3, 3).k = TileKind::Floor;
    m.at(3, 3).o = Side::Player;
    m.game.time = 3.0f;  // not a two-second boundary
    reinforce_wall_corners(m.game);
    EXPECT_FALSE(m.at(2, 2).rf);
    // 4.01 is less than one step of 0.02 s past the even second, so this is the step that crosses
    // it. The corner has reinforced earth to its east and south and the player's floor diagonally
    // between them.
    m.game.time = 4.01f;
    reinforce_wall_corners(m.game);
    EXPECT_TRUE(m.at(2, 2).rf);
    EXPECT_FLOAT_EQ(m.at(2, 2).h, 12.0f);
}

// What stands on tile 1 goes because the ground has no owner, and on tile 2 because a lair is
// there, although the player owns it. The last torch is also on tile 1 but is not standing, so it
// stays in the list.
TEST(Upkeep, StandingTorchesAndStonesNeedOwnedGround) {
    Match m(4, 1);
    m.at(1, 0).o = Side::None;
    m.at(2, 0).k = TileKind::Lair;
    m.game.torches = {Torch{0, 0, true}, Torch{1, 0, true}, Torch{2, 0, true}, Torch{1, 2, false}};
    m.game.memorials = {Memorial{0}, Memorial{1}, Memorial{2}};
    torch_and_memorial_upkeep(m.game);
    EXPECT_EQ(m.game.torches, (std::vector<Torch>{Torch{0, 0, true}, Torch{1, 2, false}}));
    ASSERT_EQ(m.game.memorials.size(), 1u);
    EXPECT_EQ(m.game.memorials[0].tile, 0u);
}

}  // namespace
}  // namespace bm
