// Tests of the heroes with powers of their own: bosses, thieves, rangers and inquisitors.
#include "rules/hero_powers.h"

#include "model/unit_kinds.h"
#include "rules_fixture.h"
#include "world/masters.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::Match;

// Steps a single hero by hand through its special turn and checks what it did to the match and
// which cooldown it set. The acting hero is a local Ent outside game.ents, so the match's list
// holds just allies, victims and newcomers. Where one hero acts repeatedly, the tests clear
// skill_cd or cd to let it act again. For rangers, inquisitors and bosses a success sets a long
// wait and a fruitless try a short one. This helper fixes the last argument of test::hero_at at 5.
Ent hero_at(UnitKind kind, float x, float y) { return test::hero_at(kind, x, y, 5.0f); }

TEST(StealTreasuryGold, TakesWholePiecesFromTheMasterAndTheTile) {
    Match m(10, 10);
    m.at(3, 3) = Tile{.k = TileKind::Treasury, .o = Side::Player, .g = 10};
    m.game.gold = 7.5f;
    // Tile 33 is x 3, y 3 on a map 10 wide (3 * 10 + 3). Of the 25 asked for, the master's 7.5
    // allow 7 whole pieces, which also leave the tile: 10 - 7 = 3.
    EXPECT_EQ(steal_treasury_gold(m.game, 0, 33, 25), 7u);
    EXPECT_FLOAT_EQ(m.game.gold, 0.5f);
    EXPECT_EQ(m.at(3, 3).g, 3);
    EXPECT_EQ(steal_treasury_gold(m.game, 2, 33, 25), 0u);  // no master of side 2

    add_master(m.game, 2, 6, 6);
    // The master's gold, not the tile's, limits the amount: 25 are taken although the tile holds
    // 3, and the tile stops at 0 instead of going below.
    EXPECT_EQ(steal_treasury_gold(m.game, 2, 33, 25), 25u);
    EXPECT_EQ(m.game.cur_side, 0);
    EXPECT_FLOAT_EQ(waiting_master(m.game, 2)->gold, 1475.0f);
    EXPECT_EQ(m.at(3, 3).g, 0);
}

TEST(Thief, GrabsUpTo250TwentyFiveAtATimeAndTellsOnlyOfTheFirst) {
    Match m(10, 10);
    m.at(3, 3) = Tile{.k = TileKind::Treasury, .o = Side::Player, .g = 100};
    m.game.gold = 1000.0f;
    Ent thief = hero_at(UnitKind::Thief, 3.5f, 3.5f);
    EXPECT_EQ(thief_step(m.game, thief, 0.02f), ThiefStep::Ended);
    EXPECT_EQ(thief.carry, 25);
    EXPECT_EQ(m.at(3, 3).g, 75);
    EXPECT_FLOAT_EQ(m.game.gold, 975.0f);
    EXPECT_TRUE(thief.working);
    thief_step(m.game, thief, 0.02f);  // waits half a second
    EXPECT_EQ(thief.carry, 25);
    thief.cd = 0.0f;
    thief_step(m.game, thief, 0.02f);
    EXPECT_EQ(thief.carry, 50);
    size_t told = 0;
    for (const LogMessage& l : m.game.log) told += l.key == "msg.thief_in_treasury" ? 1 : 0;
    EXPECT_EQ(told, 1u);

    // Only 5 more fit below the limit of 250, so the usual 25 are cut short.
    thief.carry = 245;
    thief.cd = 0.0f;
    thief_step(m.game, thief, 0.02f);
    EXPECT_EQ(thief.carry, 250);
}

TEST(Thief, EscapesThroughTheGateWithItsLoad) {
    Match m(10, 10);
    m.game.map.gate = TilePoint{5, 5};
    Ent thief = hero_at(UnitKind::Thief, 6.0f, 6.0f);
    thief.carry = 250;
    // With a full load at the gate the Thief leaves the match: alive becomes false and the message
    // carries the 250 it took.
    EXPECT_EQ(thief_step(m.game, thief, 0.02f), ThiefStep::Ended);
    EXPECT_FALSE(thief.alive);
    ASSERT_TRUE(m.logged("msg.thief_escaped"));
    ASSERT_FALSE(m.game.log.empty());
    EXPECT_EQ(m.game.log.back().args, std::vector<std::string>{"250"});

    // Without a gate of its own the match leaves the Thief to the common behaviour.
    m.game.gate_on = false;
    Ent stuck = hero_at(UnitKind::Thief, 6.0f, 6.0f);
    stuck.carry = 250;
    EXPECT_EQ(thief_step(m.game, stuck, 0.02f), ThiefStep::GoesOn);
    EXPECT_TRUE(stuck.alive);
}

TEST(Ranger, LaysSnaresOnlyOnAMastersPlainGround) {
    Match m(10, 10);
    m.at(2, 2) = Tile{.k = TileKind::Drawbridge, .o = Side::Player};
    m.at(4, 4).o = Side::None;
    Ent ranger = hero_at(UnitKind::Ranger, 2.5f, 2.5f);
    // The drawbridge is the player's own, yet not plain ground. A failed try sets a wait of 2
    // seconds, which is why skill_cd is cleared before each further one.
    ranger_step(m.game, ranger);
    EXPECT_TRUE(m.game.snares.empty());
    EXPECT_FLOAT_EQ(ranger.skill_cd, 2.0f);
    ranger.skill_cd = 0.0f;
    ranger.x = ranger.y = 4.5f;
    ranger_step(m.game, ranger);
    EXPECT_TRUE(m.game.snares.empty());
    ranger.skill_cd = 0.0f;
    ranger.x = ranger.y = 6.5f;
    // Tile 66 is x 6, y 6, where the ranger now stands, so the trap already occupies the place.
    m.game.traps.push_back(Trap{.tile = 66});
    ranger_step(m.game, ranger);
    EXPECT_TRUE(m.game.snares.empty());
    ranger.skill_cd = 0.0f;
    ranger.x = ranger.y = 5.5f;
    ranger_step(m.game, ranger);
    EXPECT_EQ(m.game.snares, std::vector<TileIndex>{55});
    EXPECT_FLOAT_EQ(ranger.skill_cd, 18.0f);
}

TEST(Inquisitor, ConvertsTheNearestKoboldOrSpiderInClearSight) {
    Match m(20, 10);
    for (int32_t y = 0; y < 10; ++y) m.at(8, y).k = TileKind::Earth;  // a wall at x 8
    m.add_unit(UnitKind::Spider, 9.5f, 5.5f);   // behind the wall, nearest
    m.add_unit(UnitKind::Ogre, 6.5f, 5.5f);     // not a kind it converts
    m.add_unit(UnitKind::Kobold, 2.4f, 5.5f);   // 5.1 tiles away
    // At 3.5 tiles this kobold is the one to convert: the spider is only 2 tiles away but hidden,
    // and the other kobold lies beyond the reach.
    m.add_unit(UnitKind::Kobold, 4.0f, 5.5f);
    // The tile is reserved by id + 1, and the conversion must release it, or a unit that has
    // changed sides would keep its claim.
    m.at(4, 5).r = m.game.ents[3].id + 1;
    Ent inquisitor = hero_at(UnitKind::Inquisitor, 7.5f, 5.5f);
    // The converted kobold inherits this target, so the two go on against the same side.
    inquisitor.target = 2;
    inquisitor_step(m.game, inquisitor);
    EXPECT_FLOAT_EQ(inquisitor.skill_cd, 20.0f);
    const Ent& kobold = m.game.ents[3];
    EXPECT_TRUE(kobold.hero);
    EXPECT_EQ(kobold.side, hero_side);
    EXPECT_EQ(kobold.target, std::optional<SideIndex>(2));
    EXPECT_EQ(m.at(4, 5).r, 0u);
    EXPECT_FALSE(m.game.ents[0].hero);
    EXPECT_FALSE(m.game.ents[2].hero);
    ASSERT_TRUE(m.logged("msg.converted"));
    ASSERT_FALSE(m.game.log.empty());
    EXPECT_EQ(m.game.log.back().args, std::vector<std::string>{"@unit.kobold"});

    inquisitor.skill_cd = 0.0f;
    inquisitor_step(m.game, inquisitor);  // nobody left in sight and reach
    EXPECT_FLOAT_EQ(inquisitor.skill_cd, 1.0f);
    EXPECT_FALSE(m.game.ents[2].hero);
}

TEST(BossAbility, EachBossHasItsOwnDeed) {
    EXPECT_EQ(boss_key(1), "aldric");
    EXPECT_EQ(boss_key(4), "rothgar");
    EXPECT_EQ(boss_key(5), "aldric");

    Match m(20, 20);
    Ent& ally = m.add_unit(UnitKind::Knight, 6.0f, 5.0f);
    ally.hero = true;
    ally.hp = 10.0f;
    Ent aldric = hero_at(UnitKind::Paladin, 5.0f, 5.0f);
    aldric.boss = 1;
    // 0.01 seconds remain and the step lasts 0.02, so the deed falls due within this call.
    aldric.ab_cd = 0.01f;
    boss_ability(m.game, aldric, 0.02f);
    EXPECT_FLOAT_EQ(m.game.ents[0].hp, 70.0f);
    EXPECT_FLOAT_EQ(m.game.ents[0].shield, 6.0f);
    EXPECT_FLOAT_EQ(aldric.ab_cd, 12.0f);

    Ent seraphine = hero_at(UnitKind::Paladin, 15.0f, 15.0f);
    seraphine.boss = 2;
    boss_ability(m.game, seraphine, 0.02f);
    EXPECT_FLOAT_EQ(seraphine.ab_cd, 1.0f);  // nobody near: tries again soon

    Ent halvard = hero_at(UnitKind::Paladin, 10.0f, 10.0f);
    halvard.boss = 3;
    halvard.level = 3;
    halvard.target = 2;
    boss_ability(m.game, halvard, 0.02f);
    // Two helpers join the one knight; the one checked is a level below its leader's 3 and has
    // taken over its target.
    ASSERT_EQ(m.game.ents.size(), 3u);
    EXPECT_EQ(m.game.ents[2].level, 2u);
    EXPECT_EQ(m.game.ents[2].target, std::optional<SideIndex>(2));
    EXPECT_FLOAT_EQ(halvard.ab_cd, 18.0f);

    Ent& victim = m.add_unit(UnitKind::Ogre, 14.0f, 10.0f);
    // With 200 hit points the ogre outlives the 50 it loses, so the pull from 14 to 13.2 and the
    // stun can be read afterwards.
    victim.hp = 200.0f;
    Ent rothgar = hero_at(UnitKind::Paladin, 10.0f, 10.0f);
    rothgar.boss = 4;
    boss_ability(m.game, rothgar, 0.02f);
    const Ent& hooked = m.game.ents.back();
    EXPECT_FLOAT_EQ(hooked.x, 13.2f);
    EXPECT_FLOAT_EQ(hooked.hp, 150.0f);
    EXPECT_FLOAT_EQ(hooked.stun, 1.5f);
    EXPECT_FLOAT_EQ(rothgar.ab_cd, 9.0f);
}

}  // namespace
}  // namespace bm
