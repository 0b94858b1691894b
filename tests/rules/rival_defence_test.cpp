// Rival masters: defence against intruders, attacks started, watched and called off, tunnels.
#include "rules/rival_defence.h"

#include <gtest/gtest.h>

#include <optional>

#include "rival_fixture.h"
#include "rules/power.h"
#include "rules/research.h"

namespace bm {
namespace {

using test::RivalMatch;

// A floor world: the rival's core centred on (10, 10), the player's (top-left) at (30, 9).
struct FieldMatch : RivalMatch {
    explicit FieldMatch(uint8_t difficulty = 0, TileKind ground = TileKind::Floor)
        : RivalMatch(44, 22, 10, 10, difficulty, ground, TilePoint{30, 9}) {
        game.time = 1000.0f;
        game.mana = 0.0f;
    }
    void army(uint32_t n, SideIndex side, float x, float y) {
        for (uint32_t i = 0; i < n; ++i) add_unit(UnitKind::Kobold, x, y + 0.1f * static_cast<float>(i), side);
    }
    void turn() { rival_fight_turn(game, 0); }
};

TEST(RivalAttack, NeedsFourCreaturesTheHourAndTheStrength) {
    struct Row {
        uint8_t difficulty;
        uint32_t own;
        uint32_t foes;
        float time;
        bool attacks;
    };
    const Row rows[] = {
        {0, 3, 0, 1000.0f, false}, {0, 4, 0, 1000.0f, true}, {0, 8, 0, 939.0f, false},
        {0, 4, 4, 1000.0f, true},  // equal power: difficulty 0 goes
        {1, 4, 4, 1000.0f, false}, // difficulty 1 wants 1.2 times
        {2, 4, 0, 430.0f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.difficulty) << " " << row.own << " " << row.foes);
        FieldMatch m(row.difficulty);
        m.game.time = row.time;
        m.army(row.own, 2, 12.5f, 12.5f);
        m.army(row.foes, 0, 33.5f, 12.5f);
        m.turn();
        EXPECT_EQ(m.rival().attacking, row.attacks);
        if (!row.attacks) {
            EXPECT_FALSE(m.game.flag);
            continue;
        }
        // The flag goes two steps north of the player's core centre.
        EXPECT_EQ(m.game.flag, m.idx(31, 8));
        EXPECT_EQ(m.rival().army0, side_power(m.game, 2));
    }
}

TEST(RivalAttack, OnlyTheAttackedViewerHearsAndTheKeyNamesTheAttacker) {
    for (SideIndex viewer : {0, 3}) {
        FieldMatch m;
        m.game.viewer_side = viewer;
        m.army(4, 2, 12.5f, 12.5f);
        m.turn();
        ASSERT_TRUE(m.rival().attacking);
        switch_master(m.game, 0);
        const bool heard = m.logged("msg.rival1_attack");
        EXPECT_EQ(heard, viewer == 0);
        if (heard) {
            ASSERT_FALSE(m.game.log.empty());
            EXPECT_EQ(m.game.log.back().args, (std::vector<std::string>{"4"}));
            EXPECT_TRUE(m.sounded(15));
        }
    }
}

TEST(RivalAttack, IsCalledOffWhenTheArmyShrinksOrTheCoreIsGone) {
    for (int how = 0; how < 3; ++how) {
        SCOPED_TRACE(how);
        FieldMatch m;
        m.army(6, 2, 12.5f, 12.5f);
        m.turn();
        ASSERT_TRUE(m.rival().attacking);
        if (how == 0) {
            for (int i = 0; i < 3; ++i) m.game.ents[static_cast<size_t>(i)].alive = false;  // half remain
        } else if (how == 1) {
            for (int i = 0; i < 4; ++i) m.game.ents[static_cast<size_t>(i)].alive = false;  // a third remains
        } else {
            m.game.masters[0].core_hp = 0.0f;
        }
        m.turn();
        const bool goes_on = how == 0;  // sqrt(1/2 x 1/2) = 0.5 of the power is above 0.45
        EXPECT_EQ(m.rival().attacking, goes_on);
        EXPECT_EQ(m.game.flag.has_value(), goes_on);
    }
}

TEST(RivalDefence, IntrudersCancelTheAttackAndDrawTheFlagAndTheSpells) {
    FieldMatch m;
    m.army(4, 2, 12.5f, 12.5f);
    m.turn();
    ASSERT_TRUE(m.rival().attacking);
    // Two intruders equally near their midpoint: the first in unit order is the target.
    m.add_unit(UnitKind::Kobold, 7.5f, 7.5f, 0);
    m.add_unit(UnitKind::Kobold, 13.5f, 7.5f, 0);
    Ent& far_wounded = m.add_unit(UnitKind::Kobold, 14.5f, 14.5f, 2);
    far_wounded.hp = 10.0f;
    Ent& near_wounded = m.add_unit(UnitKind::Kobold, 8.5f, 9.5f, 2);
    near_wounded.hp = 10.0f;
    const uint32_t near_id = near_wounded.id;
    m.game.mana = 200.0f;
    m.turn();
    EXPECT_FALSE(m.rival().attacking);
    EXPECT_TRUE(m.rival().defending);
    EXPECT_EQ(m.game.flag, m.idx(7, 7));
    EXPECT_FLOAT_EQ(m.game.mana, 200.0f - 50.0f - 60.0f);  // a bolt and a heal
    for (const Ent& e : m.game.ents) {
        if (e.id == near_id) { EXPECT_GT(e.hp, 10.0f); }
        if (e.x == 14.5f) { EXPECT_EQ(e.hp, 10.0f); }  // more than 6 tiles away
    }
    // The next turn without intruders clears the flag and then may start an attack again.
    std::erase_if(m.game.ents, [](const Ent& e) { return e.side == 0; });
    m.turn();
    EXPECT_FALSE(m.rival().defending);
    EXPECT_TRUE(m.rival().attacking);
}

// A piece of the rival's land at (3, 3), ringed by water or open: a player's worker claiming it
// is driven off when the army can walk there; when it cannot, the worker does not hold the army
// at home, and the rival goes on to attack.
TEST(RivalDefence, AnIntruderTheArmyCannotWalkToDoesNotStopItsAttacks) {
    for (const bool sealed : {false, true}) {
        SCOPED_TRACE(sealed);
        FieldMatch m;
        m.at(3, 3).o = m.game.cur_owner;
        if (sealed)
            for (int32_t y = 2; y <= 4; ++y)
                for (int32_t x = 2; x <= 4; ++x)
                    if (x != 3 || y != 3) m.at(x, y).k = TileKind::Water;
        m.army(4, 2, 12.5f, 12.5f);
        m.add_unit(UnitKind::Worker, 3.5f, 3.5f, 0);
        m.turn();
        EXPECT_EQ(m.rival().defending, !sealed);
        EXPECT_EQ(m.rival().attacking, sealed);
        EXPECT_EQ(m.game.flag, sealed ? m.idx(31, 8) : m.idx(3, 3));
    }
}

TEST(RivalDefence, SpellsKeepTheirReserveAndObeyTheToolList) {
    struct Row {
        float mana;
        bool lightning_known;
        float after;
    };
    const Row rows[] = {{89.0f, true, 89.0f}, {90.0f, true, 40.0f}, {200.0f, false, 200.0f}};
    for (const Row& row : rows) {
        FieldMatch m;
        m.game.known.assign(tool_slot_count, true);
        m.game.known[9] = row.lightning_known;
        m.add_unit(UnitKind::Kobold, 9.5f, 13.5f, 0);
        m.game.mana = row.mana;
        m.turn();
        EXPECT_FLOAT_EQ(m.game.mana, row.after) << row.mana;
    }
}

// A reinforced wall that the rival marked means its tunnel is being cut, and no other is planned;
// but only while its workers can get to it: one they cannot reach (here walled in by earth) would
// never be dug and would hold back every plan for good. Another side's mark on a reinforced wall
// beside its land is no tunnel of the rival's.
TEST(RivalTunnel, AWalledInTargetGetsATunnelUnlessAReinforcedTileIsMarkedWithinTheWorkersReach) {
    struct Case {
        const char* what;
        std::optional<TilePoint> marked_wall;
        SideIndex marked_by;
        bool planned;
    };
    const Case cases[] = {
        {"no marked wall", std::nullopt, 2, true},
        {"its own marked wall beside its land", TilePoint{5, 10}, 2, false},
        {"the player's marked wall beside its land", TilePoint{5, 10}, 0, true},
        {"another rival's marked wall beside its land", TilePoint{5, 10}, 3, true},
        {"its own marked wall out of its workers' reach", TilePoint{1, 1}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FieldMatch m(0, TileKind::Earth);
        m.army(4, 2, 12.5f, 12.5f);
        if (c.marked_wall) {
            m.at(c.marked_wall->x, c.marked_wall->y).rf = true;
            m.at(c.marked_wall->x, c.marked_wall->y).m = true;
            m.at(c.marked_wall->x, c.marked_wall->y).mb = c.marked_by;
        }
        m.turn();
        EXPECT_FALSE(m.rival().attacking);
        // The earth between the rival's land (x = 6 ... 14) and the player's (x = 27 ...) is one
        // stretch, and the way up to it is the rival's own land: all of it is marked, beyond the
        // reach of that land too.
        for (int32_t x = 15; x <= 26; ++x) {
            uint32_t marked = 0;
            for (int32_t y = 0; y < 22; ++y) marked += m.at(x, y).m && m.at(x, y).mb == 2;
            EXPECT_EQ(marked, c.planned ? 1u : 0u) << x;
        }
    }
}

// A rock world with the rival's land in the east and the player's in the west (its core's
// top-left at (3, 11)), joined by an open corridor along row 12 whose earth plugs are given.
struct CorridorMatch : RivalMatch {
    CorridorMatch(uint64_t w, std::initializer_list<std::pair<int32_t, int32_t>> plugs, uint8_t difficulty = 2)
        : RivalMatch(w, 24, static_cast<int32_t>(w) - 11, 12, difficulty, TileKind::Rock, TilePoint{3, 11}) {
        game.time = 1000.0f;
        for (int32_t x = 9; x <= static_cast<int32_t>(w) - 16; ++x) at(x, 12).k = TileKind::Floor;
        for (const auto& [from, to] : plugs)
            for (int32_t x = from; x <= to; ++x) at(x, 12).k = TileKind::Earth;
        for (int i = 0; i < 4; ++i) add_rival_unit(UnitKind::Kobold, static_cast<float>(w) - 10.5f, 10.5f);
    }
    void turn() { rival_fight_turn(game, 0); }
    bool marked(int32_t x, int32_t y) const {
        const Tile& t = game.map.t[idx(x, y)];
        return t.m && t.mb == 2;
    }
    void dig(int32_t from, int32_t to) {
        for (int32_t x = from; x <= to; ++x) {
            at(x, 12).k = TileKind::Floor;
            at(x, 12).m = false;
        }
    }
};

TEST(RivalTunnel, FollowsALongOpenWayAcrossTheWholeMapToItsFirstDig) {
    // The earth lies beside the player's land, 230 tiles from the rival's: beyond any reach of
    // its land and beyond two hundred tiles from its core.
    CorridorMatch m(256, {{9, 12}});
    m.turn();
    EXPECT_FALSE(m.rival().attacking);
    for (int32_t x = 9; x <= 12; ++x) EXPECT_TRUE(m.marked(x, 12)) << x;
    EXPECT_EQ(m.marked_tiles(), 4u);
    // Once it is dug the army walks: the flag goes two steps north of the player's core centre.
    m.dig(9, 12);
    m.turn();
    EXPECT_TRUE(m.rival().attacking);
    EXPECT_EQ(m.game.flag, m.idx(4, 10));
}

TEST(RivalTunnel, MarksTheNextStretchAndTheOneAfterItOnceTheWayUpToThemIsOpen) {
    // The rival's land reaches x = 105; its reach ends at x = 100.
    CorridorMatch m(120, {{90, 91}, {60, 61}, {9, 12}});
    m.turn();
    for (int32_t x : {90, 91, 60, 61}) EXPECT_TRUE(m.marked(x, 12)) << x;
    for (int32_t x = 9; x <= 12; ++x) EXPECT_FALSE(m.marked(x, 12)) << x;
    m.dig(90, 91);
    m.turn();
    for (int32_t x : {60, 61, 9, 10, 11, 12}) EXPECT_TRUE(m.marked(x, 12)) << x;
}

TEST(RivalTunnel, LandOfTheTargetCutOffFromItsCoreLeadsOnToTheCore) {
    // A piece of the player's floor in the corridor can be walked to, but earth parts it from
    // the player's core: the tunnel goes on past it.
    CorridorMatch m(120, {{9, 12}});
    for (int32_t x = 40; x <= 42; ++x) m.at(x, 12).o = Side::Player;
    m.turn();
    EXPECT_FALSE(m.rival().attacking);
    for (int32_t x = 9; x <= 12; ++x) EXPECT_TRUE(m.marked(x, 12)) << x;
}

TEST(RivalTunnel, AnArmyDigsBeforeItsHourAndGoesOnlyWhenTheHourAndItsStrengthHaveCome) {
    struct Row {
        bool way_open;
        float time;
        uint32_t player_army;
        bool marks;
        bool attacks;
    };
    const Row rows[] = {
        {false, 0.0f, 0, true, false},    // before the hour, no way: it digs
        {false, 1000.0f, 8, true, false},  // weaker than its target, no way: it digs
        {true, 0.0f, 0, false, false},    // a way, before the hour: it waits
        {true, 1000.0f, 8, false, false},  // a way, weaker: it waits
        {true, 1000.0f, 0, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.way_open << " " << row.time << " " << row.player_army);
        CorridorMatch m(80, {});
        if (!row.way_open) m.at(20, 12).k = TileKind::Earth;
        m.game.time = row.time;
        for (uint32_t i = 0; i < row.player_army; ++i) m.add_unit(UnitKind::Ogre, 4.5f, 9.5f, 0, 3);
        m.turn();
        EXPECT_EQ(m.marked(20, 12), row.marks);
        EXPECT_EQ(m.rival().attacking, row.attacks);
    }
    // Three creatures are no army: nothing is dug.
    CorridorMatch few(80, {{20, 20}});
    few.game.ents.pop_back();
    few.turn();
    EXPECT_EQ(few.marked_tiles(), 0u);
}

TEST(RivalTunnel, GroundClosingBehindAnAttackEndsItAndTheTunnelIsPlannedAnew) {
    CorridorMatch m(80, {});
    m.turn();
    ASSERT_TRUE(m.rival().attacking);
    m.at(30, 12).k = TileKind::Earth;  // a quake fills the corridor
    m.turn();
    EXPECT_FALSE(m.rival().attacking);
    EXPECT_FALSE(m.game.flag);
    m.turn();
    EXPECT_TRUE(m.marked(30, 12));
}

// An open field between the lands, parted by a rock wall at x = 40 with a one-tile gap on the
// straight way (row 12) and another ten rows north of it.
struct WalledFieldMatch : RivalMatch {
    WalledFieldMatch(TileKind straight_gap)
        : RivalMatch(80, 24, 69, 12, 2, TileKind::Floor, TilePoint{3, 11}) {
        for (int32_t y = 0; y < 24; ++y) at(40, y).k = TileKind::Rock;
        at(40, 12).k = straight_gap;
        at(40, 2).k = TileKind::Earth;
        for (int i = 0; i < 4; ++i) add_rival_unit(UnitKind::Kobold, 69.5f, 10.5f);
    }
    bool marked(int32_t x, int32_t y) const {
        const Tile& t = game.map.t[idx(x, y)];
        return t.m && t.mb == 2;
    }
};

TEST(RivalTunnel, TakesNoOreFarFromHomeNorGroundANeutralCampStrikesWhenAWayRoundIsCheaper) {
    // Through the earth of the straight gap.
    {
        WalledFieldMatch m(TileKind::Earth);
        rival_fight_turn(m.game, 0);
        EXPECT_TRUE(m.marked(40, 12));
        EXPECT_FALSE(m.marked(40, 2));
    }
    // Gold far from the rival's land goes home load by load along the whole tunnel: the way
    // round costs twenty steps more and is taken.
    {
        WalledFieldMatch m(TileKind::Gold);
        m.at(40, 12).g = 300;
        rival_fight_turn(m.game, 0);
        EXPECT_FALSE(m.marked(40, 12));
        EXPECT_TRUE(m.marked(40, 2));
    }
    // Cave bears at home beside the straight gap would kill the diggers.
    {
        WalledFieldMatch m(TileKind::Earth);
        Ent& bear = m.add_unit(UnitKind::CaveBear, 38.5f, 14.5f, neutral_side);
        bear.home = MapPoint{38.5f, 14.5f};
        rival_fight_turn(m.game, 0);
        EXPECT_FALSE(m.marked(40, 12));
        EXPECT_TRUE(m.marked(40, 2));
    }
}

TEST(RivalPartner, AFellowPlayersRivalMirrorsItsAllysFlag) {
    FieldMatch m;
    m.game.all_allied = true;
    m.game.participants = {2};
    m.army(8, 2, 12.5f, 12.5f);
    m.add_unit(UnitKind::Kobold, 9.5f, 9.5f, 1).hero = true;  // a hero on its land is left alone
    m.game.masters[0].flag = m.idx(33, 3);
    m.turn();
    EXPECT_EQ(m.game.flag, m.idx(33, 3));
    EXPECT_FALSE(m.rival().attacking);
    EXPECT_FALSE(m.rival().defending);
    m.game.masters[0].flag.reset();
    m.turn();
    EXPECT_FALSE(m.game.flag);
}

TEST(RivalTunnel, OpenTilesAroundACore) {
    FieldMatch m(0, TileKind::Earth);
    const std::array<TilePoint, 8> around = {{{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}}};
    EXPECT_EQ(next_open_tile_around(m.game, 30, 9, around), (TilePoint{31, 8}));
    for (int32_t x = 29; x <= 33; ++x) m.at(x, 8).k = TileKind::Earth;
    EXPECT_EQ(next_open_tile_around(m.game, 30, 9, around), (TilePoint{33, 10}));
    EXPECT_FALSE(next_open_tile_around(m.game, 60, 9, around));
}

}  // namespace
}  // namespace bm
