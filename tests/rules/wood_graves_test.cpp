// Felled wood, graves for the dead, and the fallen remembered in hall and stone.
#include "rules/wood_graves.h"

#include <gtest/gtest.h>

#include "model/stats.h"
#include "rules_fixture.h"

namespace bm {
namespace {

using test::Match;

TEST(HarvestWood, TreesGiveThreeAndMushroomsFourAndGrowBack) {
    Match m(4, 4);
    m.at(1, 0).k = TileKind::Tree;
    m.at(2, 0).k = TileKind::Mushroom;
    // Cleared so that the sums below count the harvest alone.
    m.game.wood = 0;
    harvest_wood(m.game, 1);
    EXPECT_FLOAT_EQ(m.game.wood, 3);
    // A felled tree is not queued to grow back; the mushroom harvested next is, as its tile index
    // 2 with a 90 second timer.
    EXPECT_TRUE(m.game.woodwork.regrow.empty());
    harvest_wood(m.game, 2);
    EXPECT_FLOAT_EQ(m.game.wood, 7);
    EXPECT_EQ(m.game.woodwork.regrow, std::vector<TileTimer>{(TileTimer{2, 90.0f})});
    // The statistic adds up both harvests, 3 + 4, just as the stock does.
    EXPECT_FLOAT_EQ(m.game.stats.c[static_cast<size_t>(StatKind::Wood)], 7);
    EXPECT_EQ(m.at(1, 0).k, TileKind::Tree);  // the tile is the caller's to change
}

TEST(DigGrave, OnTheNearestFreeOwnGraveyardTile) {
    Match m(8, 8);
    for (int x : {2, 3, 6}) m.at(x, 0).k = TileKind::Graveyard;
    // A free graveyard tile of another side, which must stay unused even when the player's own two
    // are full.
    m.at(6, 0).o = Side::Rival1;
    // The count of own graveyard tiles is set by hand because dig_grave relies on it and digs
    // nothing when it is zero.
    m.game.counts[10] = 2;
    // From (0.5, 1.6): (2, 0) is 2.3 away squared 4.81, (3, 0) squared 8.81: the nearer one.
    dig_grave(m.game, 0.5f, 1.6f);
    ASSERT_EQ(m.game.graves.size(), 1u);
    EXPECT_EQ(m.game.graves[0], (Grave{2, 0.0f, false}));
    // Tile 2 now holds a grave, so the same spot gets the next nearest, tile 3.
    dig_grave(m.game, 0.5f, 1.6f);
    ASSERT_EQ(m.game.graves.size(), 2u);
    EXPECT_EQ(m.game.graves[1].tile, 3u);
    dig_grave(m.game, 0.5f, 1.6f);  // every own tile holds a grave
    EXPECT_EQ(m.game.graves.size(), 2u);
}

TEST(DigGrave, DistancesAreComparedAsWholeNumbers) {
    Match m(8, 8);
    m.at(4, 0).k = TileKind::Graveyard;
    m.at(0, 2).k = TileKind::Graveyard;
    m.game.counts[10] = 2;
    // Squared distances 4.25 and 4.45 both truncate to 4: the lower index wins.
    dig_grave(m.game, 2.5f, 0.5f);
    ASSERT_EQ(m.game.graves.size(), 1u);
    EXPECT_EQ(m.game.graves[0].tile, 4u);
}

TEST(DigGrave, NoGraveyardNoGrave) {
    Match m(4, 4, TileKind::Graveyard);
    // Graveyard tiles cover the whole map, yet the zero count alone rules out a grave and its
    // effect.
    m.game.counts[10] = 0;
    dig_grave(m.game, 1, 1);
    EXPECT_TRUE(m.game.graves.empty());
    EXPECT_TRUE(m.game.effects.empty());
}

// Builds a dead unit without adding it to a match. Kills and bane are fixed at 3 and 6, which the
// hall entry must repeat, and a name of 0 stands for a nameless unit.
Ent fallen(UnitKind kind, uint32_t level, SideIndex side, uint32_t name, float x = 5.5f, float y = 5.5f) {
    Ent e;
    e.id = 9;
    e.kind = kind;
    e.level = level;
    e.side = side;
    e.name = name;
    e.x = x;
    e.y = y;
    e.kills = 3;
    e.bane = 6;
    return e;
}

TEST(RecordFallen, HallForTheViewerStoneForVeteransOfEveryMaster) {
    struct Case {
        const char* what;
        Ent unit;
        bool hall, stone;
    };
    // High enough in level for both hall and stone, so that being a hero is the one thing that
    // keeps it out.
    Ent hero = fallen(UnitKind::Knight, 12, 0, 5);
    hero.hero = true;
    // The viewer's units enter the hall at level 5 here and a stone is set at level 10 for a rival
    // too. A missing name or the neutral side rules out both.
    for (const Case& c : {Case{"level 2", fallen(UnitKind::Ogre, 2, 0, 5), false, false},
                          Case{"level 5 of the viewer", fallen(UnitKind::Ogre, 5, 0, 5), true, false},
                          Case{"level 10 of a rival", fallen(UnitKind::Ogre, 10, 2, 5), false, true},
                          Case{"level 10 of the viewer", fallen(UnitKind::Ogre, 10, 0, 5), true, true},
                          Case{"nameless veteran", fallen(UnitKind::Ogre, 10, 0, 0), false, false},
                          Case{"hero", hero, false, false},
                          Case{"neutral", fallen(UnitKind::Dwarf, 10, 6, 5), false, false}}) {
        Match m(12, 12);
        // A stone needs floor of the unit's own side. The side index becomes a Side by adding one;
        // neutral 6 has no such owner, so its floor stays unowned.
        for (Tile& t : m.game.map.t) t.o = c.unit.side <= 4 ? static_cast<Side>(c.unit.side + 1) : Side::None;
        m.game.time = 42;
        // The result tells whether a stone was set, not whether the hall took the name: level 5 of
        // the viewer returns false with one hall entry.
        EXPECT_EQ(record_fallen(m.game, c.unit), c.stone) << c.what;
        EXPECT_EQ(m.game.hall.size(), c.hall ? 1u : 0u) << c.what;
        EXPECT_EQ(m.game.memorials.size(), c.stone ? 1u : 0u) << c.what;
        if (c.hall) {
            EXPECT_EQ(m.game.hall[0], (Fallen{c.unit.kind, 5, c.unit.level, 3, 6, 42.0f, 0})) << c.what;
        }
        if (c.stone) {
            // The unit fell at (5.5, 5.5) on its own free floor, so the stone stands on that very
            // tile, 5 * 12 + 5 = 65.
            EXPECT_EQ(m.game.memorials[0], (Memorial{5 * 12 + 5, c.unit.kind, 5, c.unit.level})) << c.what;
            // A rival's stone is set without a message; the viewer hears of its own dead.
            EXPECT_EQ(m.logged("msg.creature_fallen"), c.unit.side == 0) << c.what;
        }
    }
}

TEST(RecordFallen, StoneGoesToTheNearestFreeOwnFloorInTheSquare) {
    // Unowned rock everywhere, so the tiles changed below are the sole candidates and each call
    // uses one up.
    Match m(20, 20, TileKind::Rock, Side::None);
    m.at(5, 5).k = TileKind::Floor;  // a rival's floor would be skipped
    m.at(5, 5).o = Side::Rival1;
    m.at(8, 4).k = TileKind::Floor;
    m.at(8, 4).o = Side::Player;
    m.at(2, 6).k = TileKind::Floor;
    m.at(2, 6).o = Side::Player;
    // Its squared distance is 36 + 36 = 72, far outside a circle of radius 6, so this tile tells a
    // square search area from a round one.
    m.at(11, 11).k = TileKind::Floor;  // 6 away on both axes: in the square
    m.at(11, 11).o = Side::Player;
    // Both (8, 4) and (2, 6) lie 10 away squared; the upper row is scanned first.
    EXPECT_TRUE(record_fallen(m.game, fallen(UnitKind::Ogre, 10, 0, 5)));
    EXPECT_EQ(m.game.memorials.back().tile, TileIndex{4 * 20 + 8});
    EXPECT_TRUE(record_fallen(m.game, fallen(UnitKind::Ogre, 10, 0, 5)));
    EXPECT_EQ(m.game.memorials.back().tile, TileIndex{6 * 20 + 2});
    EXPECT_TRUE(record_fallen(m.game, fallen(UnitKind::Ogre, 10, 0, 5)));
    EXPECT_EQ(m.game.memorials.back().tile, TileIndex{11 * 20 + 11});
    EXPECT_FALSE(record_fallen(m.game, fallen(UnitKind::Ogre, 10, 0, 5)));  // no free tile: hall only
    // All four deaths reached the hall, including the last, which found no place for a stone.
    EXPECT_EQ(m.game.hall.size(), 4u);
}

TEST(RecordFallen, TheThirtyFirstStoneReplacesTheOldest) {
    Match m(40, 40);
    // Each unit falls one tile further right, from (1, 1) to (31, 1), so every stone gets its own
    // tile and the search for a free one plays no part.
    for (int i = 0; i < 31; ++i)
        EXPECT_TRUE(record_fallen(m.game, fallen(UnitKind::Ogre, 10, 0, 5, 1.5f + static_cast<float>(i), 1.5f)));
    ASSERT_EQ(m.game.memorials.size(), 30u);
    // Stones are kept in the order they were set. The first, on tile 41, is gone, and the second,
    // on tile 42, has moved to the front.
    EXPECT_EQ(m.game.memorials.front().tile, TileIndex{1 * 40 + 2});
}

}  // namespace
}  // namespace bm
