// Research, room upgrades, tool unlocks, and the forge's traps and gear.
#include "rules/research.h"

#include <gtest/gtest.h>

#include "rules_fixture.h"

namespace bm {
namespace {

using test::Match;

// Feeds research points and forge work to the rules one step at a time and checks what each step
// buys. tool_unlocks_for fills the known and researchable lists; research_step then takes the next
// open tool in order, and turns to room upgrades once no researchable tool is left. forge_step
// gives its work to a queued trap first and to gear only when no trap waits. The tests set points,
// work, levels and tile owners directly on the match's game.
TEST(ToolUnlocks, CampaignMissionsUnlockByThreshold) {
    Match m(4, 4);
    tool_unlocks_for(m.game, UnlockMode::Campaign, 7);
    ASSERT_EQ(m.game.known.size(), 52u);
    ASSERT_EQ(m.game.researchable.size(), 52u);
    for (size_t slot : {5, 9, 10, 15, 22}) EXPECT_TRUE(m.game.known[slot]) << slot;  // training .. spikes
    EXPECT_FALSE(m.game.known[32]);                                                  // eye, threshold 9
    // Research reaches further ahead than knowledge: in mission 7 threshold 9 is open to research
    // but not yet known, while threshold 22 is neither.
    EXPECT_TRUE(m.game.researchable[32]);
    EXPECT_FALSE(m.game.known[39]);  // quake, threshold 22
    EXPECT_FALSE(m.game.researchable[39]);
    EXPECT_TRUE(m.game.known[20]);  // the rune tower, known from mission 0 ...
    EXPECT_FALSE(m.game.researchable[20]);  // ... but never researched
}

TEST(ToolUnlocks, FreePlayKnowsTheStartingToolsAndMayResearchAll) {
    Match m(4, 4);
    // Leftover points, to show that setting up the unlocks clears them.
    m.game.research = 55;
    tool_unlocks_for(m.game, UnlockMode::FreePlay, 0);
    std::vector<size_t> known;
    for (size_t k = 0; k < 52; ++k) {
        if (m.game.known[k]) known.push_back(k);
        EXPECT_TRUE(m.game.researchable[k]) << k;
    }
    EXPECT_EQ(known, (std::vector<size_t>{0, 1, 2, 3, 4, 6, 7, 8, 9, 14, 17, 20, 45, 46, 49}));
    EXPECT_EQ(m.game.research, 0.0f);
}

TEST(Research, BuysTheOpenItemsStrictlyInOrder) {
    Match m(4, 4);
    tool_unlocks_for(m.game, UnlockMode::FreePlay, 0);
    // These are positions in the research order, not tool slots: position 0 is Training, slot 5,
    // and position 1 is the heal tool, slot 10. The list shows four at a time.
    EXPECT_EQ(upcoming_research(m.game), (std::vector<size_t>{0, 1, 2, 3}));
    m.game.research = 199;
    research_step(m.game);
    EXPECT_FALSE(m.game.known[5]);  // Training costs 200; points wait
    // Enough for both tools in turn: 460 - 200 = 260 after Training, then 260 - 250 = 10 after the
    // heal tool.
    m.game.research = 460;
    research_step(m.game);
    EXPECT_TRUE(m.game.known[5]);
    EXPECT_FLOAT_EQ(m.game.research, 260);
    EXPECT_FALSE(m.game.known[10]);  // one item a step
    ASSERT_TRUE(m.logged("msg.researched"));
    // The name goes in as its key, so the message reads in the language it is shown in.
    ASSERT_FALSE(m.game.log.empty());
    EXPECT_EQ(m.game.log.back().args, (std::vector<std::string>{"@room.training"}));
    research_step(m.game);
    EXPECT_TRUE(m.game.known[10]);
    EXPECT_EQ(m.game.log.back().args, (std::vector<std::string>{"@tool.heal.name"}));
    EXPECT_FLOAT_EQ(m.game.research, 10);
    EXPECT_EQ(upcoming_research(m.game), (std::vector<size_t>{2, 3, 4, 5}));
}

TEST(Research, RowsNotResearchableAreSkipped) {
    Match m(4, 4);
    tool_unlocks_for(m.game, UnlockMode::Campaign, 0);
    // Mission 0 may research only up to threshold 4: of the research order that is Training.
    EXPECT_EQ(upcoming_research(m.game), std::vector<size_t>{0});
    EXPECT_FALSE(next_research_step(m.game).upgrade_due);
    // Training was the only open row, so the list runs empty although many slots are still
    // unknown; those are not researchable and do not hold the upgrades back.
    m.game.known[5] = true;
    EXPECT_TRUE(upcoming_research(m.game).empty());
    // With no tool left to research, the room upgrades come next.
    EXPECT_TRUE(next_research_step(m.game).upgrade_due);
}

TEST(NextResearchStep, UpgradesFollowOnceEveryToolIsKnown) {
    Match m(4, 4);
    EXPECT_FALSE(next_research_step(m.game).upgrade_due);  // empty tool list: nothing due
    m.game.known.assign(52, true);
    m.game.researchable.assign(52, true);
    ResearchStep s = next_research_step(m.game);
    EXPECT_TRUE(s.upgrade_due);
    EXPECT_EQ(s.step, 0u);  // Lair to 2
    // Steps 0 to 2 raise the first three rooms to level 2; with those done, the next step is the
    // first one whose room is still below its target.
    m.game.room_level = {2, 2, 2, 1, 1, 1, 1, 1};
    EXPECT_EQ(next_research_step(m.game).step, 3u);  // Library to 2
    m.game.room_level.assign(14, 3);
    EXPECT_FALSE(next_research_step(m.game).upgrade_due);
}

TEST(Research, UpgradeRaisesTheRoomAndRecordsItOnTheMap) {
    Match m(4, 4);
    m.game.known.assign(52, true);
    m.game.researchable.assign(52, true);
    // Two entries for room 1, the lair. Only the one starting with 0 belongs to this upgrade: it
    // is taken out and added again at the end with level 2, so the other moves to the front
    // unchanged.
    m.game.map.upgrades = {RoomUpgrade{0, 1, 1}, RoomUpgrade{2, 1, 2}};
    // The upgrade costs 500, which leaves 20. The level list starts empty and is filled to 14
    // rooms at level 1 before the lair is raised.
    m.game.research = 520;
    research_step(m.game);
    ASSERT_EQ(m.game.room_level.size(), 14u);
    EXPECT_EQ(m.game.room_level[1], 2);
    EXPECT_EQ(m.game.room_level[0], 1);
    EXPECT_FLOAT_EQ(m.game.research, 20);
    EXPECT_EQ(m.game.map.upgrades, (std::vector<RoomUpgrade>{RoomUpgrade{2, 1, 2}, RoomUpgrade{0, 1, 2}}));
    ASSERT_TRUE(m.logged("msg.room_upgraded"));
    ASSERT_FALSE(m.game.log.empty());
    EXPECT_EQ(m.game.log.back().args, (std::vector<std::string>{"@room.lair", "II"}));
}

TEST(AddResearch, PointsAreKeptOnlyWhileSomethingIsLeft) {
    Match m(4, 4);
    tool_unlocks_for(m.game, UnlockMode::FreePlay, 0);
    add_research(m.game, 5);
    EXPECT_FLOAT_EQ(m.game.research, 5);
    m.game.known.assign(52, true);
    add_research(m.game, 5);  // upgrades still due
    EXPECT_FLOAT_EQ(m.game.research, 10);
    // Every tool known and every room at level 3: nothing is left to buy, so the next 5 points are
    // dropped and the total stays at 10.
    m.game.room_level.assign(14, 3);
    add_research(m.game, 5);
    EXPECT_FLOAT_EQ(m.game.research, 10);
}

TEST(RoomLevelFactor, AQuarterPerLevelAboveOne) {
    // Indexed by room: treasury 3 gives 1 + 0.25 x 2 = 1.5, farm 2 gives 1.25. The lair's 0 counts
    // as level 1, not as 0.75.
    std::vector<uint8_t> levels = {3, 0, 2};
    EXPECT_FLOAT_EQ(room_level_factor(levels, TileKind::Treasury), 1.5f);
    EXPECT_FLOAT_EQ(room_level_factor(levels, TileKind::Lair), 1.0f);
    EXPECT_FLOAT_EQ(room_level_factor(levels, TileKind::Farm), 1.25f);
    EXPECT_FLOAT_EQ(room_level_factor(levels, TileKind::Altar), 1.0f);  // beyond the list
    EXPECT_FLOAT_EQ(room_level_factor(levels, TileKind::Core), 1.0f);
}

// Three own Forge tiles in row 0 of a 5 x 2 map.
struct Forge : Match {
    // The tiles are changed directly, so the count of Forge tiles has to be set by hand to agree
    // with them.
    Forge() : Match(5, 2) {
        for (int x : {0, 2, 4}) at(x, 0).k = TileKind::Forge;
        game.counts[8] = 3;
    }
    // Queues a trap on tile 6, which is (1, 1) on this map. The reference points into the trap
    // list, so use it before the next order, which may move the list.
    Trap& order(TrapKind kind, uint32_t id) {
        Trap t;
        t.id = id;
        t.kind = kind;
        t.tile = 6;
        game.traps.push_back(t);
        return game.traps.back();
    }
};

TEST(ForgeStep, AFinishedTrapGoesToTheForgeTileByItsId) {
    Forge f;
    f.order(TrapKind::Spikes, 7);
    // One short of the 40 that spikes need. The step moves this work into the trap's progress, so
    // the single point given next finishes it.
    f.game.forge_work = 39;
    forge_step(f.game);
    EXPECT_EQ(f.game.traps[0].stage, 0);
    f.game.forge_work = 1;
    forge_step(f.game);
    EXPECT_EQ(f.game.traps[0].stage, 1);
    EXPECT_EQ(f.game.traps[0].crate_tile, 2u);  // 7 mod 3 = 1: the second forge tile
    EXPECT_EQ(f.game.forge_work, 0.0f);
    ASSERT_TRUE(f.logged("msg.trap_made"));
    ASSERT_FALSE(f.game.log.empty());
    EXPECT_EQ(f.game.log.back().args, std::vector<std::string>{"@trap.spikes"});
}

TEST(ForgeStep, WithoutAForgeTheFinishedTrapWaits) {
    Forge f;
    // Only the owners change, while the Forge count stays at 3: a finished trap needs an own Forge
    // tile on the map to be put on.
    for (int x : {0, 2, 4}) f.at(x, 0).o = Side::Rival1;
    f.order(TrapKind::Alarm, 1).progress = 100;
    forge_step(f.game);
    EXPECT_EQ(f.game.traps[0].stage, 0);
    // The surplus is not kept: progress is cut from 100 to 25 while the trap waits.
    EXPECT_FLOAT_EQ(f.game.traps[0].progress, 25);
}

TEST(ForgeStep, GearIsMadeOnlyWhenNoTrapWaitsAndThenHandedOut) {
    Forge f;
    f.game.known.assign(52, true);  // slot 31 known: the best gear is level 3
    // Despite its name this is the level 2 unit, and the other is level 1. Its fields are set
    // before the second unit is added, since growing the unit list may leave this reference
    // dangling; later checks go by index.
    Ent& low = f.add_unit(UnitKind::Kobold, 1, 1, 0, 2);
    low.gear = 1;
    low.max_hp = 100;
    low.hp = 50;
    Ent& other = f.add_unit(UnitKind::Kobold, 1, 1, 0, 1);
    (void)other;
    f.order(TrapKind::Spikes, 1);
    f.game.forge_work = 20;
    forge_step(f.game);
    EXPECT_FLOAT_EQ(f.game.gear_work, 0);  // the queued trap took the work
    f.game.traps.clear();
    f.game.gold = 1000;
    // Enough work for one piece of level 3 gear, which costs 280 gold: 1000 - 280 = 720.
    f.game.forge_work = 110;
    forge_step(f.game);
    EXPECT_FLOAT_EQ(f.game.gold, 720);
    EXPECT_EQ(f.game.ents[0].gear, 3);  // the highest level gets it
    // The old gear's factor 1.1 is divided out before the new 1.38 goes in, giving about 125.5.
    // Health scales alike, so a unit at half health stays at half.
    EXPECT_NEAR(f.game.ents[0].max_hp, 100 * 1.38f / 1.1f, 1e-3);
    EXPECT_NEAR(f.game.ents[0].hp, 50 * 1.38f / 1.1f, 1e-3);
    EXPECT_EQ(f.game.ents[1].gear, 0);
    // The piece passes through the stock and is handed out in the same step, so none remains.
    EXPECT_EQ(f.game.gear_stock, (std::vector<uint16_t>{0, 0, 0}));
}

TEST(ForgeStep, GearWaitsForGold) {
    Forge f;
    f.game.known.assign(52, false);
    f.add_unit(UnitKind::Kobold, 1, 1);
    f.game.gold = 50;
    f.game.forge_work = 45;
    forge_step(f.game);  // top is 1 (no steel, no magic door): 40 work, 60 gold
    // The work is enough but the gold is 10 short, so the work stays banked in gear_work instead
    // of being lost.
    EXPECT_FLOAT_EQ(f.game.gear_work, 45);
    EXPECT_EQ(f.game.ents[0].gear, 0);
}

TEST(TrapUpkeep, UnbuiltTrapsOnLostGroundAreDropped) {
    Forge f;
    // On a map 5 wide, tiles 6, 7 and 8 are (1, 1), (2, 1) and (3, 1); the last two go to another
    // side below.
    f.order(TrapKind::Spikes, 1).tile = 6;  // own floor
    f.order(TrapKind::Spikes, 2).tile = 7;
    f.order(TrapKind::Spikes, 3).tile = 8;
    f.game.traps[2].stage = 3;  // installed: stays whatever the ground
    f.at(2, 1).o = Side::Hero;
    f.at(3, 1).o = Side::Hero;
    trap_upkeep(f.game);
    ASSERT_EQ(f.game.traps.size(), 2u);
    EXPECT_EQ(f.game.traps[0].id, 1u);
    EXPECT_EQ(f.game.traps[1].id, 3u);
    // One call advances the clocks by 0.02: cd counts down and is not stopped at zero, while fired
    // counts up.
    EXPECT_FLOAT_EQ(f.game.traps[0].cd, -0.02f);
    EXPECT_FLOAT_EQ(f.game.traps[0].fired, 0.02f);
}

}  // namespace
}  // namespace bm
