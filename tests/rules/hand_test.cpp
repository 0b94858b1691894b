// Tests of the master's hand: pick up, drop, the altar, the trader's sale, slaps and gold sent.
#include "rules/hand.h"

#include <gtest/gtest.h>

#include <limits>

#include "model/stats.h"
#include "rules/command_apply.h"
#include "rules_fixture.h"
#include "world/masters.h"

namespace bm {
namespace {

using test::Match;

// Plays the hand against small matches: units are picked up, dropped or slapped and gold is sent,
// through apply_command or by calling the rule directly, and then units, tiles, log and sounds are
// checked. Taken units stay in game.ents with held set, while game.hand lists their ids and gives
// back the last one first. Tiles name a unit by its id + 1, so that 0 means nobody. Some refusals
// show a hint and others are silent, and the tests tell them apart. This helper wraps an act in a
// command whose other two fields are 0.
Command cmd(CommandAct act) { return Command{act, 0, 0}; }

// Turns an id into a position in game.ents. ADD_FAILURE marks the test as failed without stopping
// it, so the 0 returned for an unknown id only lets the caller carry on.
size_t index_of(const Game& game, uint32_t id) {
    for (size_t i = 0; i < game.ents.size(); ++i)
        if (game.ents[i].id == id) return i;
    ADD_FAILURE() << "no unit " << id;
    return 0;
}

TEST(PickUp, WhoTheHandMayTake) {
    struct Case {
        const char* what;
        bool hero;
        SideIndex side;
        uint8_t captive;
        Side ground;
        bool taken;
        bool hint;
    };
    // Side 0 is the acting player, 1 the heroes, 2 a rival master and 6 the neutrals; captive 1 is
    // lying, 2 carried, 3 caged. Foreign creatures are refused in silence, whereas a hero that may
    // not be taken brings the hint and sound 28.
    const Case cases[] = {
        {"own creature", false, 0, 0, Side::Player, true, false},
        {"heroes' side creature", false, 1, 0, Side::Player, true, false},
        {"rival master's creature", false, 2, 0, Side::Player, false, false},
        {"neutral beast", false, 6, 0, Side::Player, false, false},
        {"free hero", true, 1, 0, Side::Player, false, true},
        {"lying prisoner on own ground", true, 1, 1, Side::Player, true, false},
        {"caged prisoner on own ground", true, 1, 3, Side::Player, true, false},
        {"prisoner on a rival's ground", true, 1, 1, Side::Rival1, false, true},
        {"carried prisoner", true, 1, 2, Side::Player, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Match m(4, 4, TileKind::Floor, c.ground);
        Ent& u = m.add_unit(UnitKind::Knight, 1.5f, 1.5f, c.side);
        u.hero = c.hero;
        u.captive = c.captive;
        u.job = job_of(JobKind::Wander);
        u.path = {1, 2};
        const uint32_t id = u.id;
        pick_up(m.game, id);
        const Ent& after = m.game.ents[0];
        EXPECT_EQ(after.held, c.taken);
        EXPECT_EQ(m.game.hand.size(), c.taken ? 1u : 0u);
        EXPECT_EQ(m.logged("hint.pickup_prisoner_where"), c.hint);
        if (c.taken) {
            EXPECT_EQ(after.job.kind, JobKind::None);
            EXPECT_TRUE(after.path.empty());
            EXPECT_TRUE(m.sounded(21));
        }
        if (c.hint) { EXPECT_TRUE(m.sounded(28)); }
    }
}

TEST(PickUp, TakingAUnitFreesItsBedCellAndPrisoner) {
    Match m(4, 4);
    m.at(0, 0).k = TileKind::Lair;
    Ent& jailer = m.add_unit(UnitKind::Jailer, 1.5f, 1.5f);
    // The id is copied because the next add_unit may move the units in memory and leave the
    // reference dangling.
    const uint32_t id = jailer.id;
    // This tile is the jailer's bed, marked by id + 1; the pick-up must set it back to 0, or a
    // unit in the hand would keep the bed taken.
    m.at(0, 0).b = id + 1;
    Ent& prisoner = m.add_unit(UnitKind::Knight, 1.5f, 1.5f, 1);
    prisoner.hero = true;
    prisoner.captive = 2;
    prisoner.carrier = id;
    pick_up(m.game, id);
    EXPECT_EQ(m.at(0, 0).b, 0u);
    // The carried prisoner is not taken along: it goes from captive 2 to 1, lying on the ground,
    // and loses its carrier.
    EXPECT_EQ(m.game.ents[1].captive, 1);
    EXPECT_EQ(m.game.ents[1].carrier, 0u);
    ASSERT_EQ(m.game.hand.size(), 1u);
    EXPECT_EQ(m.game.hand[0], id);
    // A unit in the hand is not found again.
    pick_up(m.game, id);
    EXPECT_EQ(m.game.hand.size(), 1u);
}

TEST(PickUp, AFullHandTakesNothingNotEvenFromTheTrader) {
    Match m(4, 4);
    for (uint32_t i = 0; i < hand_capacity; ++i) m.game.hand.push_back(100 + i);
    Ent& trader = m.add_unit(UnitKind::Trader, 1.5f, 1.5f);
    m.game.trading.here = TraderVisit{trader.id, 3, 30.0f};
    const float gold = m.game.gold;
    pick_up(m.game, trader.id);
    EXPECT_TRUE(m.logged("hint.hand_full"));
    // A full hand is refused before any purchase, so neither the gold nor the trader's visit is
    // touched.
    EXPECT_EQ(m.game.gold, gold);
    EXPECT_TRUE(m.game.trading.here.has_value());
    // The hint shows even when no such unit exists.
    m.game.log.clear();
    m.game.hint_times.fill(-1000.0f);
    pick_up(m.game, 999);
    EXPECT_TRUE(m.logged("hint.hand_full"));
}

TEST(PickUp, BuyingFromTheTrader) {
    struct Case {
        uint8_t offer;
        float gold;
        bool sold;
    };
    // Picking up the trader is the purchase itself. The gold given equals the price, so a sale
    // leaves 0; offer 1 costs 1200, and the case with 1199 fails for one missing piece.
    for (const Case& c : {Case{1, 1199.0f, false}, Case{1, 1200.0f, true}, Case{2, 900.0f, true},
                          Case{0, 450.0f, true}, Case{3, 250.0f, true}, Case{4, 200.0f, true}}) {
        SCOPED_TRACE(testing::Message() << "offer " << int{c.offer} << " gold " << c.gold);
        Match m(4, 4);
        m.game.gold = c.gold;
        m.game.mana = 10.0f;
        m.game.springs = 2;
        m.game.wood = 5.0f;
        Ent& trader = m.add_unit(UnitKind::Trader, 2.5f, 1.5f);
        const uint32_t id = trader.id;
        m.game.trading.here = TraderVisit{id, c.offer, 30.0f};
        apply_command(m.game, cmd(act_with_unit(CommandTag::Pickup, id)));
        EXPECT_TRUE(m.game.hand.empty());
        if (!c.sold) {
            EXPECT_TRUE(m.logged("msg.no_gold"));
            EXPECT_TRUE(m.sounded(28));
            EXPECT_TRUE(m.game.trading.here.has_value());
            EXPECT_TRUE(m.game.ents[0].alive);
            continue;
        }
        EXPECT_FLOAT_EQ(m.game.gold, 0.0f);
        EXPECT_FALSE(m.game.trading.here.has_value());
        EXPECT_FALSE(m.game.ents[0].alive);
        EXPECT_TRUE(m.logged("msg.trader_sold"));
        EXPECT_FALSE(m.logged("msg.trader_left"));
        EXPECT_TRUE(m.sounded(23));
        switch (c.offer) {
            case 0: EXPECT_EQ(m.game.rune_free, 1u); break;
            case 1:
            case 2: {
                ASSERT_EQ(m.game.ents.size(), 2u);
                const Ent& bought = m.game.ents[1];
                EXPECT_EQ(bought.kind, c.offer == 1 ? UnitKind::Wyrm : UnitKind::Chainbreaker);
                EXPECT_EQ(bought.level, c.offer == 1 ? 3u : 4u);
                EXPECT_FALSE(bought.hero);
                EXPECT_FALSE(bought.settled);
                EXPECT_EQ(bought.job.kind, JobKind::Register);
                EXPECT_FLOAT_EQ(bought.x, 2.5f);
                break;
            }
            case 3: EXPECT_FLOAT_EQ(m.game.wood, 35.0f); break;
            // Mana ends at 700 with two springs, while the altar test further down stops at 400
            // without setting any.
            case 4: EXPECT_FLOAT_EQ(m.game.mana, 700.0f); break;
        }
    }
}

struct HandMatch : Match {
    HandMatch() : Match(6, 6) {}

    // Builds the state a pick-up would leave, without calling pick_up: held is set and the id goes
    // to the end of the hand. A hero is put on side 1 with captive 1, because a free hero could
    // not have been taken. The unit held last is dropped first.
    uint32_t held(UnitKind kind, bool hero = false, uint32_t level = 1) {
        Ent& u = add_unit(kind, 0.5f, 0.5f, hero ? 1 : 0, level);
        u.hero = hero;
        u.held = true;
        u.captive = hero ? 1 : 0;
        game.hand.push_back(u.id);
        return u.id;
    }

    void drop(float x, float y) { apply_command(game, cmd(act_with_point(CommandTag::Drop, MapPoint{x, y}))); }
};

TEST(Drop, HeroesBecomePrisonersAndACellTakesOne) {
    HandMatch m;
    m.at(2, 2).k = TileKind::Torture;
    const uint32_t first = m.held(UnitKind::Knight, true);
    const uint32_t second = m.held(UnitKind::Archer, true);
    m.game.ents[index_of(m.game, first)].hp = 10.0f;
    m.game.ents[index_of(m.game, second)].hp = 10.0f;
    // The archer was taken last, so it lands first. The cell is free, so the archer is caged
    // (captive 3), healed to full, moved to the tile's centre at 2.5, 2.5 and entered on the tile
    // as id + 1.
    m.drop(2.2f, 2.7f);
    const Ent& a = m.game.ents[index_of(m.game, second)];
    EXPECT_FALSE(a.held);
    EXPECT_EQ(a.captive, 3);
    EXPECT_FLOAT_EQ(a.hp, a.max_hp);
    EXPECT_FLOAT_EQ(a.x, 2.5f);
    EXPECT_FLOAT_EQ(a.y, 2.5f);
    EXPECT_EQ(m.at(2, 2).b, second + 1);
    EXPECT_TRUE(m.sounded(32));
    // The same cell is now taken, so the knight merely lies where it was let go, at 2.2, 2.7, with
    // its 10 hit points unchanged.
    m.drop(2.2f, 2.7f);
    const Ent& b = m.game.ents[index_of(m.game, first)];
    EXPECT_EQ(b.captive, 1);
    EXPECT_FLOAT_EQ(b.hp, 10.0f);
    EXPECT_FLOAT_EQ(b.x, 2.2f);
    EXPECT_FLOAT_EQ(b.y, 2.7f);
    EXPECT_TRUE(m.game.hand.empty());
}

TEST(Drop, OnlyOnOwnOpenGroundOrALoweredDrawbridge) {
    struct Case {
        const char* what;
        TileKind kind;
        Side owner;
        uint8_t rs;
        bool dropped;
    };
    // An rs of 1 stands for a raised drawbridge. A refused drop keeps the unit in the hand and
    // shows the hint, so the player may try elsewhere.
    const Case cases[] = {
        {"own floor", TileKind::Floor, Side::Player, 0, true},
        {"own lowered drawbridge", TileKind::Drawbridge, Side::Player, 0, true},
        {"own raised drawbridge", TileKind::Drawbridge, Side::Player, 1, false},
        {"rival's floor", TileKind::Floor, Side::Rival1, 0, false},
        {"own earth", TileKind::Earth, Side::Player, 0, false},
        {"own door", TileKind::Door, Side::Player, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandMatch m;
        m.at(3, 3) = Tile{c.kind, c.owner};
        m.at(3, 3).rs = c.rs;
        const uint32_t id = m.held(UnitKind::Ogre);
        m.drop(3.5f, 3.5f);
        EXPECT_EQ(m.game.hand.empty(), c.dropped);
        EXPECT_EQ(m.game.ents[index_of(m.game, id)].held, !c.dropped);
        EXPECT_EQ(m.logged("hint.drop_where"), !c.dropped);
        EXPECT_EQ(m.sounded(22), c.dropped);
    }
}

TEST(Drop, PointsOffTheMapAndIdsWithoutAUnit) {
    HandMatch m;
    const uint32_t id = m.held(UnitKind::Ogre);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The map is 6 tiles wide, so 6.0 is the first x outside it. NaN fails ordered comparisons,
    // and 1e30 or infinity does not fit an int, so the range has to be checked before a point is
    // converted to a tile. These drops leave the hand as it was and log no hint.
    for (MapPoint p : {MapPoint{-0.5f, 1.0f}, MapPoint{6.0f, 1.0f}, MapPoint{1.0f, 1e30f}, MapPoint{nan, 1.0f},
                       MapPoint{1.0f, -std::numeric_limits<float>::infinity()}}) {
        m.drop(p.x, p.y);
        EXPECT_EQ(m.game.hand.size(), 1u);
    }
    EXPECT_TRUE(m.game.log.empty());
    // An id without a unit lies on top of the hand. The drop throws that id away and does nothing
    // more, so the ogre below it stays held.
    m.game.hand.push_back(4242);
    m.drop(1.5f, 1.5f);
    EXPECT_EQ(m.game.hand, std::vector<uint32_t>{id});
    EXPECT_TRUE(m.game.ents[0].held);
    EXPECT_TRUE(m.game.sounds.empty());
}

TEST(Drop, AltarPairsAndBlessings) {
    struct Case {
        const char* what;
        std::vector<UnitKind> given;
        std::optional<UnitKind> gift;
        uint32_t gift_level;
        int blessings;
        std::optional<UnitKind> waiting;
    };
    // The altar remembers the last sacrificed kind in altar_last. A partner that matches it yields
    // the gift and empties the memory; a kind that does not match brings a further blessing and
    // takes its place. Spider then mage therefore gives two blessings and leaves the mage waiting,
    // and a second spider does not pair with the first.
    const Case cases[] = {
        {"spider then ogre", {UnitKind::Spider, UnitKind::Ogre}, UnitKind::Gargoyle, 3, 1, std::nullopt},
        {"spider then mage", {UnitKind::Spider, UnitKind::Mage}, std::nullopt, 0, 2, UnitKind::Mage},
        {"bat then mage", {UnitKind::Bat, UnitKind::Mage}, UnitKind::Owl, 3, 1, std::nullopt},
        {"priestess then jailer", {UnitKind::Priestess, UnitKind::Jailer}, UnitKind::Chainbreaker, 2, 1, std::nullopt},
        {"cogling then kobold", {UnitKind::Cogling, UnitKind::Kobold}, UnitKind::Ogre, 4, 1, std::nullopt},
        {"two spiders", {UnitKind::Spider, UnitKind::Spider}, std::nullopt, 0, 2, UnitKind::Spider},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandMatch m;
        m.at(4, 4).k = TileKind::Altar;
        m.game.mana = 0.0f;
        Ent& pal = m.add_unit(UnitKind::Mage, 1.5f, 1.5f);
        pal.happy = 0.5f;
        std::vector<uint32_t> ids;
        // Filled in reverse, because the hand gives the last unit first: for spider then ogre, the
        // ogre is held first and the spider on top.
        for (auto it = c.given.rbegin(); it != c.given.rend(); ++it) ids.push_back(m.held(*it, false, 2));
        const size_t before = m.game.ents.size();
        for (size_t k = 0; k < c.given.size(); ++k) m.drop(4.5f, 4.5f);
        // The sacrificed units stay in game.ents as dead, so its size grows only by a gift.
        for (uint32_t id : ids) EXPECT_FALSE(m.game.ents[index_of(m.game, id)].alive);
        int blessings = 0;
        for (const LogMessage& msg : m.game.log) blessings += msg.key == "msg.altar_blessing";
        EXPECT_EQ(blessings, c.blessings);
        EXPECT_EQ(m.game.altar_last, c.waiting);
        // A blessing is worth 30 mana and 0.2 happy for these level 2 units: two of them make 60
        // mana and 0.5 + 0.4 = 0.9.
        EXPECT_FLOAT_EQ(m.game.mana, 30.0f * static_cast<float>(c.blessings));
        EXPECT_FLOAT_EQ(m.game.ents[0].happy, 0.5f + 0.2f * static_cast<float>(c.blessings));
        if (c.gift) {
            ASSERT_EQ(m.game.ents.size(), before + 1);
            EXPECT_EQ(m.game.ents.back().kind, *c.gift);
            EXPECT_EQ(m.game.ents.back().level, c.gift_level);
            EXPECT_FLOAT_EQ(m.game.ents.back().happy, 1.0f);
            EXPECT_TRUE(m.logged("msg.altar_gift"));
        } else {
            EXPECT_EQ(m.game.ents.size(), before);
        }
    }
}

TEST(Drop, HeroesOnTheAltarAreNotSacrificedAndBlessingsFillManaToTheCap) {
    HandMatch m;
    m.at(4, 4).k = TileKind::Altar;
    const uint32_t hero = m.held(UnitKind::Knight, true);
    m.drop(4.5f, 4.5f);
    EXPECT_TRUE(m.game.ents[index_of(m.game, hero)].alive);
    EXPECT_EQ(m.game.ents[index_of(m.game, hero)].captive, 1);
    // Five points below the cap of 400, so only part of the blessing's mana finds room.
    m.game.mana = 395.0f;
    m.held(UnitKind::Ogre, false, 3);
    m.drop(4.5f, 4.5f);
    EXPECT_FLOAT_EQ(m.game.mana, 400.0f);
}

TEST(Slap, DrivesOnTheSeatsOwnCreatures) {
    Match m(4, 4);
    m.game.script = ScriptState{};
    Ent& u = m.add_unit(UnitKind::Ogre, 1.5f, 1.5f);
    u.hp = 3.0f;
    u.happy = 0.5f;
    u.job = job_of(JobKind::Sleep);
    const uint32_t id = u.id;
    apply_command(m.game, cmd(act_with_unit(CommandTag::Slap, id)));
    const Ent& a = m.game.ents[0];
    EXPECT_FLOAT_EQ(a.hp, 1.0f);
    EXPECT_FLOAT_EQ(a.boost, 15.0f);
    EXPECT_FLOAT_EQ(a.happy, 0.46f);
    EXPECT_EQ(a.job.kind, JobKind::None);
    EXPECT_TRUE(m.sounded(34));
    ASSERT_EQ(m.game.script->events.size(), 1u);
    EXPECT_EQ(m.game.script->events[0].kind, ScriptEventKind::Slap);
    ASSERT_GE(m.game.stats.c.size(), static_cast<size_t>(stat_kind_count));
    EXPECT_FLOAT_EQ(m.game.stats.c[static_cast<size_t>(StatKind::Slaps)], 1.0f);
    // A second slap at 1 hit point leaves 1: a slap hurts its own creature but cannot kill it.
    apply_command(m.game, cmd(act_with_unit(CommandTag::Slap, id)));
    EXPECT_FLOAT_EQ(m.game.ents[0].hp, 1.0f);
}

TEST(Slap, NeutralsPrisonersAndHeldUnitsAreLeftAlone) {
    Match m(4, 4);
    m.add_unit(UnitKind::CaveBear, 1.5f, 1.5f, neutral_side);
    Ent& prisoner = m.add_unit(UnitKind::Knight, 2.5f, 1.5f, 1);
    prisoner.hero = true;
    prisoner.captive = 1;
    Ent& held = m.add_unit(UnitKind::Knight, 2.5f, 2.5f, 1);
    held.hero = true;
    held.held = true;
    // The whole game is compared, so a refused slap may leave no hint, sound or counter behind; 77
    // belongs to no unit.
    const Game before = m.game;
    for (uint32_t id : {1u, 2u, 3u, 77u}) slap(m.game, id);
    EXPECT_TRUE(m.game == before);
}

TEST(Slap, PunchesHeroesOnOwnGroundAtMostEveryHalfSecond) {
    Match m(6, 4);
    m.at(0, 0).o = Side::Rival1;
    Ent& hero = m.add_unit(UnitKind::Knight, 3.5f, 1.5f, 1);
    hero.hero = true;
    hero.face = 1.0f;
    Ent& away = m.add_unit(UnitKind::Knight, 0.5f, 0.5f, 1);
    away.hero = true;
    slap(m.game, 2);
    EXPECT_TRUE(m.logged("hint.punch_where"));
    EXPECT_FLOAT_EQ(m.game.ents[1].hp, 100.0f);

    m.game.time = 10.0f;
    slap(m.game, 1);
    const Ent& h = m.game.ents[0];
    // With face 1 the knight is thrown 0.8 towards lower x, from 3.5 to 2.7, and loses 15 of its
    // 100 hit points.
    EXPECT_FLOAT_EQ(h.x, 2.7f);
    EXPECT_FLOAT_EQ(h.stun, 1.0f);
    EXPECT_FLOAT_EQ(h.hp, 85.0f);
    EXPECT_FLOAT_EQ(m.game.punch_ready, 10.5f);
    EXPECT_TRUE(m.sounded(35));
    m.game.time = 10.4f;
    slap(m.game, 1);
    EXPECT_FLOAT_EQ(m.game.ents[0].hp, 85.0f);
    // The wait ends at punch_ready itself, so 10.5 counts while 10.4 did not. The shield halves
    // the 15 points to 7.5, which takes 85 to 77.5.
    m.game.time = 10.5f;
    m.game.ents[0].shield = 5.0f;
    slap(m.game, 1);
    EXPECT_FLOAT_EQ(m.game.ents[0].hp, 77.5f);
    // A rival master's creature is punched like a hero.
    Ent& rival = m.add_unit(UnitKind::Ogre, 4.5f, 2.5f, 2);
    rival.hp = 10.0f;
    m.game.time = 20.0f;
    slap(m.game, rival.id);
    EXPECT_FALSE(m.game.ents.back().alive);
}

TEST(SendGold, TheAllyTakesWhatItsTreasuryHolds) {
    Match m(8, 8);
    m.game.all_allied = true;
    m.game.gold = 1200.7f;
    add_master(m.game, 2, 4, 4);
    m.game.masters.back().gold = 1700.0f;  // capacity 2000: room for 300
    apply_command(m.game, cmd(act_send_gold(2, 1000)));
    // Of the 1000 asked for, the ally has room for 2000 - 1700 = 300, so only 300 leave the
    // sender, whose fraction of 0.7 stays.
    EXPECT_FLOAT_EQ(m.game.gold, 900.7f);
    EXPECT_EQ(m.game.cur_side, 0);
    EXPECT_FLOAT_EQ(m.game.masters.back().gold, 2000.0f);
    ASSERT_TRUE(m.logged("msg.gold_sent"));
    ASSERT_FALSE(m.game.log.empty());
    EXPECT_EQ(m.game.log.back().args, (std::vector<std::string>{"300", "@net.side2"}));
    EXPECT_TRUE(m.sounded(4));

    m.game.log.clear();
    apply_command(m.game, cmd(act_send_gold(2, 50)));
    EXPECT_TRUE(m.logged("msg.gold_full"));
    EXPECT_FLOAT_EQ(m.game.gold, 900.7f);
    // Less than one whole piece counts as nothing to send, and this is told even with the ally's
    // treasury still full.
    m.game.gold = 0.9f;
    apply_command(m.game, cmd(act_send_gold(2, 50)));
    EXPECT_TRUE(m.logged("msg.gold_none"));
}

TEST(SendGold, OnlyToAWaitingAlliedMasterInPlay) {
    struct Case {
        const char* what;
        SideIndex to;
        bool allied;
        bool out;
    };
    for (const Case& c : {Case{"to itself", 0, true, false}, Case{"no master", 3, true, false},
                          Case{"not allied", 2, false, false}, Case{"out of the match", 2, true, true}}) {
        SCOPED_TRACE(c.what);
        Match m(8, 8);
        m.game.all_allied = c.allied;
        add_master(m.game, 2, 4, 4);
        if (c.out) m.game.out_sides.push_back(2);
        const Game before = m.game;
        send_gold(m.game, c.to, 100);
        // Equality of the whole game shows that these refusals are silent: no gold moves and no
        // message is logged.
        EXPECT_TRUE(m.game == before);
    }
}

}  // namespace
}  // namespace bm
