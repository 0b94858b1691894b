// Applying commands: the acts that reach the economy, and argument bytes outside their tables.
#include "rules/command_apply.h"

#include <gtest/gtest.h>

#include "rules_fixture.h"

namespace bm {
namespace {

using test::Match;

Command cmd(CommandAct act) { return Command{act, 0, 0}; }

TEST(ApplyCommand, ArgumentBytesOutsideTheirTablesAreRefused) {
    struct Case {
        const char* what;
        CommandAct act;
    };
    for (const Case& c : {Case{"room 14", act_with_rect(CommandTag::Room, TileRect{0, 0, 3, 3}, 14)},
                          Case{"room 255", act_with_rect(CommandTag::Room, TileRect{0, 0, 3, 3}, 255)},
                          Case{"tower kind 4", act_with_tile(CommandTag::Tower, TilePoint{1, 1}, 4)},
                          Case{"trap kind 10", act_with_tile(CommandTag::Trap, TilePoint{1, 1}, 10)},
                          Case{"spell 9", act_with_point(CommandTag::Cast, MapPoint{1.5f, 1.5f}, 9)},
                          Case{"talent tree 4", act_plain(CommandTag::Talent, 4)}}) {
        Match m(4, 4);
        Game before = m.game;
        apply_command(m.game, cmd(c.act));
        EXPECT_TRUE(m.game == before) << c.what;
    }
    Match m(4, 4);
    CommandAct bad = act_plain(CommandTag::CancelOrders);
    bad.tag = static_cast<CommandTag>(24);
    Game before = m.game;
    apply_command(m.game, cmd(bad));
    EXPECT_TRUE(m.game == before);
}

TEST(ApplyCommand, RoomsBridgesAndSpellsOfTheHand) {
    Match m(6, 6);
    m.game.mana = 400;
    apply_command(m.game, cmd(act_with_rect(CommandTag::Room, TileRect{3, 0, 0, 0}, 13)));
    EXPECT_EQ(m.at(0, 0).k, TileKind::Altar);
    EXPECT_EQ(m.game.counts[13], 4u);
    apply_command(m.game, cmd(act_with_point(CommandTag::Summon, MapPoint{4.5f, 4.5f})));
    ASSERT_EQ(m.game.ents.size(), 1u);
    EXPECT_FLOAT_EQ(m.game.mana, 320);
    m.game.ents[0].hp = 1;
    apply_command(m.game, cmd(act_with_point(CommandTag::Heal, MapPoint{4.5f, 4.5f})));
    EXPECT_GT(m.game.ents[0].hp, 1);
    apply_command(m.game, cmd(act_with_tile(CommandTag::Guard, TilePoint{2, 2})));
    EXPECT_EQ(m.game.guard_marks.size(), 1u);
    apply_command(m.game, cmd(act_with_point(CommandTag::Unmark, MapPoint{2.5f, 2.5f})));
    EXPECT_TRUE(m.game.guard_marks.empty());
}

TEST(ApplyCommand, AttackOnEmptyGroundSetsAMark) {
    Match m(8, 8);
    Ent& hero = m.add_unit(UnitKind::Knight, 3.5f + 1.6f, 3.5f, 0);
    hero.hero = true;
    apply_command(m.game, cmd(act_attack(MapPoint{3.5f, 3.5f}, std::nullopt)));
    EXPECT_EQ(m.game.attack_marks, std::vector<TileIndex>{3 * 8 + 3});
}

TEST(ApplyCommand, AttackOnAnEnemySendsTheFitCreaturesNearby) {
    Match m(40, 8);
    Ent& hero = m.add_unit(UnitKind::Knight, 3.5f + 1.4f, 3.5f, 0);
    hero.hero = true;
    uint32_t target = hero.id;
    m.add_unit(UnitKind::Kobold, 10, 3);                // sent
    m.add_unit(UnitKind::Kobold, 10, 3).hp = 25;        // a quarter of its hit points: stays
    m.add_unit(UnitKind::Kobold, 30, 3);                // more than 18 tiles away: stays
    m.add_unit(UnitKind::Kobold, 10, 3).job = job_of(JobKind::Register);
    m.add_unit(UnitKind::Worker, 10, 3);
    apply_command(m.game, cmd(act_attack(MapPoint{3.5f, 3.5f}, std::nullopt)));
    EXPECT_TRUE(m.game.attack_marks.empty());
    EXPECT_EQ(m.game.ents[1].job, job_on(JobKind::Attack, target));
    for (size_t i = 2; i < m.game.ents.size(); ++i) EXPECT_NE(m.game.ents[i].job, job_on(JobKind::Attack, target)) << i;
    ASSERT_TRUE(m.logged("msg.order_attack"));
    ASSERT_FALSE(m.game.log.empty());
    EXPECT_EQ(m.game.log.back().args, std::vector<std::string>{"1"});
}

// An attack on an enemy with none of the player's creatures near enough to take it on is the
// army's order: the mark goes where the player clicked, and the creatures far off are sent by it.
// A tower of the heroes with nobody near is still refused.
TEST(ApplyCommand, AttackOnAnEnemyWithNobodyNearSetsAMarkThere) {
    struct Case {
        const char* what;
        bool given;  // the enemy named by the click, or found beside the point
        bool tower;
    };
    for (const Case c : {Case{"an enemy clicked", true, false}, Case{"an enemy beside the point", false, false},
                         Case{"a tower of the heroes", false, true}}) {
        SCOPED_TRACE(c.what);
        Match m(60, 8);
        std::optional<uint32_t> clicked;
        if (c.tower) {
            m.game.towers.push_back(Tower{});
            m.game.towers.back().id = 9;
            m.game.towers.back().tile = 3 * 60 + 3;
            m.game.towers.back().hero = true;
        } else {
            Ent& guard = m.add_unit(UnitKind::Kobold, 3.5f + 1.0f, 3.5f, 2);
            if (c.given) clicked = guard.id;
        }
        m.add_unit(UnitKind::Ogre, 50.5f, 3.5f);  // far from the enemy: more than 18 tiles
        apply_command(m.game, cmd(act_attack(MapPoint{3.5f, 3.5f}, clicked)));
        if (c.tower) {
            EXPECT_TRUE(m.game.attack_marks.empty());
            EXPECT_TRUE(m.logged("hint.order_nobody"));
            continue;
        }
        EXPECT_EQ(m.game.attack_marks, std::vector<TileIndex>{3 * 60 + 3});
        EXPECT_TRUE(m.logged("msg.mark_attack"));
        EXPECT_FALSE(m.logged("hint.order_nobody"));
    }
}

}  // namespace
}  // namespace bm
