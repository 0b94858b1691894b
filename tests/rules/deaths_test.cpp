// Tests of deaths: rewards, bosses, tamings, captures, graves and messages, burning, and units
// cleared from a tile that changed under them.
#include "rules/deaths.h"

#include "model/master_swap.h"
#include "model/stats.h"
#include "world/masters.h"
#include "worker_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::at;
using test::Drawn;

// The centre tile is water with floor only to its north, so the walker is moved from (1.5, 1.5) to
// (1.5, 0.5), that tile's centre. Once the north tile is water too, there is no neighbour to step
// onto and the same call kills it, with the bane taken from the liquid underfoot.
TEST(ClearUnitsFromTile, StepAsideNorthFirstOrBurn) {
    Drawn d({"W.W", "WWW", "WWW"});
    const size_t walker = d.add(UnitKind::Kobold, 1, 1);
    const size_t bat = d.add(UnitKind::Bat, 1, 1);
    clear_units_from_tile(d.game, at(1, 1));
    EXPECT_EQ(d.unit(walker).x, 1.5f);
    EXPECT_EQ(d.unit(walker).y, 0.5f);
    EXPECT_EQ(d.unit(bat).y, 1.5f);  // flyers are not touched

    d.tile(1, 0).k = TileKind::Water;
    d.unit(walker).y = 1.5f;
    clear_units_from_tile(d.game, at(1, 1));
    EXPECT_FALSE(d.unit(walker).alive);
    EXPECT_EQ(d.unit(walker).bane, bane_water);
}

// Floor surrounds the lava on all sides, yet the walker dies: the step aside that saves a walker
// from water is not offered on lava.
TEST(ClearUnitsFromTile, LavaBurnsAtOnce) {
    Drawn d({"...", ".L.", "..."});
    const size_t walker = d.add(UnitKind::Kobold, 1, 1);
    clear_units_from_tile(d.game, at(1, 1));
    EXPECT_FALSE(d.unit(walker).alive);
    EXPECT_EQ(d.unit(walker).bane, bane_lava);
}

// Tiles and units refer to a worker by its id, so its death has to undo those links. Both tile
// marks return to 0, and the prisoner it carried goes from captive 2 to captive 1 with no carrier.
TEST(KillUnit, FreesTheUnitsClaims) {
    Drawn d({"...."});
    const size_t carrier = d.add(UnitKind::Worker, 0, 0);
    const size_t prisoner = d.add(UnitKind::Knight, 1, 0, 1);
    d.unit(prisoner).captive = 2;
    d.unit(prisoner).carrier = d.unit(carrier).id;
    // Marks hold the id plus one, which leaves 0 free to mean that nobody has claimed the tile.
    d.tile(3, 0).r = d.unit(carrier).id + 1;
    d.tile(2, 0).b = d.unit(carrier).id + 1;
    kill_unit(d.game, carrier);
    EXPECT_FALSE(d.unit(carrier).alive);
    EXPECT_EQ(d.tile(3, 0).r, 0u);
    EXPECT_EQ(d.tile(2, 0).b, 0u);
    EXPECT_EQ(d.unit(prisoner).captive, 1);
    EXPECT_EQ(d.unit(prisoner).carrier, 0u);
}

// Returns the first message with this key, or null when there is none, so tests that read its args
// assert on the pointer first. It points into game.log and holds only until the log changes.
const LogMessage* find_message(const Game& game, std::string_view key) {
    for (const LogMessage& m : game.log) {
        if (m.key == key) return &m;
    }
    return nullptr;
}

size_t add_hero(Drawn& d, UnitKind kind, int x = 1, int y = 0) {
    const size_t h = d.add(kind, x, y, 1);
    d.unit(h).hero = true;
    return h;
}

// Prison cells of the acting master: the Prison tiles and half the Torture tiles.
void give_cells(Game& game, uint64_t prison, uint64_t torture = 0) {
    game.counts[9] = prison;
    game.counts[5] = torture;
}

// One defeat runs two steps on the same unit. The boss reward is paid and the boss mark cleared,
// so that a later defeat cannot pay it again; then the unit is treated as a hero and, with one
// cell free, captured at 1 hp. The gold shows the order: the reward fills the room below the
// limit, 1750 + 250 = 2000, so the capture can credit 0.
TEST(KillUnit, ABossPaysOnceAndIsThenCapturedWithWhatRoomIsLeft) {
    Drawn d({"...."});
    d.game.gold = 1750.0f;  // 250 below the 2000 a master without a Treasury can hold
    give_cells(d.game, 1);
    const size_t boss = add_hero(d, UnitKind::Paladin);
    d.unit(boss).boss = 1;
    kill_unit(d.game, boss);
    EXPECT_EQ(d.game.rune_free, 1u);
    EXPECT_EQ(d.unit(boss).boss, 0);
    const LogMessage* slain = find_message(d.game, "msg.boss_slain");
    ASSERT_NE(slain, nullptr);
    EXPECT_EQ(slain->args, (std::vector<std::string>{"@boss.aldric", "250"}));
    const LogMessage* captured = find_message(d.game, "msg.hero_captured");
    ASSERT_NE(captured, nullptr);
    EXPECT_EQ(captured->args, (std::vector<std::string>{"@unit.paladin", "0"}));
    EXPECT_TRUE(d.unit(boss).alive);
    EXPECT_EQ(d.unit(boss).captive, 1);
    EXPECT_EQ(d.unit(boss).hp, 1.0f);
    EXPECT_EQ(d.game.gold, 2000.0f);
}

// A beast of side 6 either changes sides or dies, depending on free cells. Tamed, it joins side 0
// with 40% of its maximum, 420 x 0.4 = 168, and loses its home. With no cell it is slain under the
// message key that dwarves use, and the reward given there is 0.
TEST(KillUnit, AWildBeastIsTamedWhenACellIsFree) {
    for (uint64_t prison : {2u, 0u}) {
        SCOPED_TRACE(prison);
        Drawn d({"...."});
        give_cells(d.game, prison);
        const size_t bear = d.add(UnitKind::CaveBear, 1, 0, 6);
        d.unit(bear).max_hp = 420.0f;
        d.unit(bear).hp = -3.0f;
        d.unit(bear).home = MapPoint{3.5f, 0.5f};
        kill_unit(d.game, bear);
        if (prison > 0) {
            EXPECT_TRUE(d.unit(bear).alive);
            EXPECT_EQ(d.unit(bear).side, 0);
            EXPECT_EQ(d.unit(bear).hp, 168.0f);
            EXPECT_FALSE(d.unit(bear).home);
            EXPECT_NE(find_message(d.game, "msg.beast_tamed"), nullptr);
        } else {
            EXPECT_FALSE(d.unit(bear).alive);
            const LogMessage* m = find_message(d.game, "msg.dwarf_slain");
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->args, (std::vector<std::string>{"0"}));
        }
    }
}

// The held knight fills the one cell although it is in captive state 3, so that state takes up
// room as well. The second knight therefore dies and pays its bounty: 1500 at the start plus 120
// makes 1620.
TEST(KillUnit, AHeroDiesWhenEveryCellIsTaken) {
    Drawn d({"...."});
    give_cells(d.game, 1);
    const size_t held = add_hero(d, UnitKind::Knight, 0);
    d.unit(held).captive = 3;
    const size_t hero = add_hero(d, UnitKind::Knight, 2);
    kill_unit(d.game, hero);
    EXPECT_FALSE(d.unit(hero).alive);
    const LogMessage* m = find_message(d.game, "msg.hero_slain");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->args, (std::vector<std::string>{"@unit.knight", "120"}));
    EXPECT_EQ(d.game.gold, 1620.0f);
}

// The 200 gold is the 80 the thief carried plus a bounty of 120. The whole sum counts as gold for
// experience, so the gain is a flat 100, one Heroes weight and 200 Gold weights.
TEST(KillUnit, AThiefGivesBackWhatItCarried) {
    Drawn d({"...."});
    d.game.gold = 0.0f;
    const size_t thief = add_hero(d, UnitKind::Thief);
    d.unit(thief).carry = 80;
    const float xp = d.game.talents.xp;
    kill_unit(d.game, thief);
    EXPECT_EQ(d.game.gold, 200.0f);
    EXPECT_FLOAT_EQ(d.game.talents.xp - xp,
                    100.0f + stat_xp_weight(StatKind::Heroes) + 200.0f * stat_xp_weight(StatKind::Gold));
}

// The side of the dead unit picks both message and pay: 2 is a rival, 6 the dwarves, and 0 the
// player, whose own loss earns nothing and has no amount in its message.
TEST(KillUnit, RewardsAndMessagesBySide) {
    struct Case {
        UnitKind kind;
        SideIndex side;
        const char* key;
        std::vector<std::string> args;
        float gold;
    };
    const Case cases[] = {
        {UnitKind::Ogre, 2, "msg.rival_unit_slain", {"@unit.ogre", "75"}, 75.0f},
        {UnitKind::Dwarf, 6, "msg.dwarf_slain", {"50"}, 50.0f},
        {UnitKind::Kobold, 0, "msg.creature_died", {"@unit.kobold"}, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Drawn d({"...."});
        d.game.gold = 0.0f;
        const size_t u = d.add(c.kind, 1, 0, c.side);
        kill_unit(d.game, u);
        EXPECT_FALSE(d.unit(u).alive);
        EXPECT_EQ(d.game.gold, c.gold);
        const LogMessage* m = find_message(d.game, c.key);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->args, c.args);
    }
}

// A loss is its owner's news whoever acts when it comes: the player hears of its own dead and
// drowned in a rival's turn, and of no one else's as if they were its own; the loot stays the
// acting side's.
TEST(KillUnit, TheOwnerHearsOfItsLossWhoeverActs) {
    struct Case {
        const char* what;
        SideIndex side;   // the lost unit's
        SideIndex acting;
        bool burnt;
        std::vector<std::string> heard;  // by the viewer
        // Sounds are counted apart from messages because the two differ: a rival's imp drowning in
        // the player's turn leaves a sound but no line in the log.
        size_t sounds;
        SideIndex viewer = player_side;
    };
    const Case cases[] = {
        {"the player's imp slain in its own turn", 0, 0, false, {"msg.creature_died"}, 1},
        {"the player's imp slain in Mossgrim's turn", 0, 2, false, {"msg.creature_died"}, 1},
        {"Mossgrim's imp slain in the player's turn", 2, 0, false, {"msg.rival_unit_slain"}, 1},
        {"Mossgrim's imp slain in his own turn", 2, 2, false, {}, 0},
        {"the player's imp drowned in its own turn", 0, 0, true, {"msg.creature_burned"}, 1},
        {"the player's imp drowned in Mossgrim's turn", 0, 2, true, {"msg.creature_burned"}, 1},
        {"Mossgrim's imp drowned in the player's turn", 2, 0, true, {}, 1},
        // Mossgrim's seat watching: his losses in the player's turn are his news.
        {"Mossgrim's imp slain in the player's turn, seen by Mossgrim", 2, 0, false, {"msg.creature_died"}, 1, 2},
        {"Mossgrim's imp drowned in the player's turn, seen by Mossgrim", 2, 0, true, {"msg.creature_burned"}, 1, 2},
        {"the player's imp slain in Mossgrim's turn, seen by Mossgrim", 0, 2, false, {}, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({"....", "WWWW"});
        add_master(d.game, 2, 0, 0);
        d.game.viewer_side = c.viewer;
        const size_t imp = d.add(UnitKind::Worker, 1, 1, c.side);
        if (c.acting != d.game.cur_side) switch_master(d.game, c.acting);
        if (c.burnt) {
            burn_unit(d.game, imp);
        } else {
            kill_unit(d.game, imp);
        }
        EXPECT_FALSE(d.unit(imp).alive);
        std::vector<std::string> heard;
        // The full list of keys is compared, so an extra line meant for another side fails the
        // case just as a missing one does.
        for (const LogMessage& m : d.game.log) heard.push_back(m.key);
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(d.game.sounds.size(), c.sounds);
        // The rival message is left out because its args also hold a gold amount; the other keys
        // carry just the unit's name.
        if (heard == c.heard && !heard.empty() && heard[0] != "msg.rival_unit_slain") {
            ASSERT_FALSE(d.game.log.empty());
            EXPECT_EQ(d.game.log[0].args, std::vector<std::string>{"@unit.worker"});
        }
    }
}

// The test supplies a Graveyard tile and sets counts[10] by hand, since it calls no recount
// itself. With the same room on offer, the unit's kind alone decides about the grave.
TEST(KillUnit, GravesForAllButWorkersAndRevenants) {
    struct Case {
        UnitKind kind;
        bool grave;
    };
    for (const Case c : {Case{UnitKind::Kobold, true}, Case{UnitKind::Worker, false}, Case{UnitKind::Revenant, false}}) {
        SCOPED_TRACE(unit_kind_name(c.kind));
        Drawn d({"PPPP"});
        d.tile(3, 0).k = TileKind::Graveyard;
        d.game.counts[10] = 1;
        const size_t u = d.add(c.kind, 0, 0, 0);
        kill_unit(d.game, u);
        EXPECT_EQ(d.game.graves.size(), c.grave ? 1u : 0u);
    }
}

// burn_unit takes the bane from the tile under the unit: x = 0 is lava, x = 1 is water. The
// archer's bounty of 100 is paid, while the two ogres add no gold but leave a hall entry with the
// same bane as their own.
TEST(BurnUnit, ABurnedHeroPaysItsBountyACreatureIsRemembered) {
    Drawn d({"LW.."});
    d.game.gold = 0.0f;
    const size_t hero = add_hero(d, UnitKind::Archer, 0);
    burn_unit(d.game, hero);
    EXPECT_FALSE(d.unit(hero).alive);
    EXPECT_EQ(d.game.gold, 100.0f);
    const LogMessage* m = find_message(d.game, "msg.hero_burned");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->args, (std::vector<std::string>{"@unit.archer", "100"}));

    for (int x : {0, 1}) {
        const size_t creature = d.add(UnitKind::Ogre, x, 0, 0, 4);
        d.unit(creature).name = 11;
        d.unit(creature).held = true;
        // 99 is a second id in the hand and must stay there: burning a held unit takes out its own
        // entry alone.
        d.game.hand = {d.unit(creature).id, 99};
        burn_unit(d.game, creature);
        EXPECT_FALSE(d.unit(creature).held);
        EXPECT_EQ(d.game.hand, (std::vector<uint32_t>{99}));
        EXPECT_EQ(d.unit(creature).bane, x == 0 ? bane_lava : bane_water);
        ASSERT_FALSE(d.game.hall.empty());
        EXPECT_EQ(d.game.hall.back().bane, d.unit(creature).bane);
    }
    EXPECT_NE(find_message(d.game, "msg.creature_burned"), nullptr);
    EXPECT_EQ(d.game.gold, 100.0f);  // no reward for a creature, no grave
    EXPECT_TRUE(d.game.graves.empty());

    // Comparing the whole Game shows that burning a dead hero again pays no second bounty and adds
    // no message.
    const Game before = d.game;
    burn_unit(d.game, hero);  // already dead: nothing
    EXPECT_EQ(d.game, before);
}

// The bat and the knight share the lava tile, and flying decides who is touched. The knight's
// death goes into the Drowned statistic although the liquid is lava.
TEST(ClearUnitsFromTile, HeroesCountAsDrownedAndFlyersStayOverLava) {
    Drawn d({"...", ".L.", "..."});
    const size_t bat = d.add(UnitKind::Bat, 1, 1);
    const size_t hero = add_hero(d, UnitKind::Knight, 1, 1);
    clear_units_from_tile(d.game, at(1, 1));
    EXPECT_TRUE(d.unit(bat).alive);
    EXPECT_FALSE(d.unit(hero).alive);
    ASSERT_EQ(d.game.stats.c.size(), static_cast<size_t>(stat_kind_count));
    EXPECT_EQ(d.game.stats.c[static_cast<size_t>(StatKind::Drowned)], 1.0f);
}

}  // namespace
}  // namespace bm
