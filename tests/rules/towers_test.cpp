// Tests of building and upgrading towers: prices, rune plans and refusals.
#include "rules/towers.h"

#include "worker_fixture.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::at;
using test::Drawn;

bool logged(const Game& game, std::string_view key) {
    return std::any_of(game.log.begin(), game.log.end(), [&](const LogMessage& m) { return m.key == key; });
}

TEST(PlaceTower, BuildPrices) {
    struct Case {
        TowerKind kind;
        float price;
        float hp;
    };
    const Case cases[] = {{TowerKind::Arrow, 250, 300},
                          {TowerKind::Cannon, 450, 450},
                          {TowerKind::Magic, 350, 300},
                          {TowerKind::Rune, 0, 1400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(tower_kind_name(c.kind));
        Drawn d({"PP"});
        d.game.gold = 1000.0f;
        d.game.rune_free = 1;
        const size_t u = d.add(UnitKind::Ogre, 1, 0);
        d.game.next_id = 12;
        place_tower(d.game, c.kind, 1, 0);
        ASSERT_EQ(d.game.towers.size(), 1u);
        const Tower& t = d.game.towers[0];
        EXPECT_EQ(t.id, 12u);
        EXPECT_EQ(t.level, 1u);
        EXPECT_EQ(t.hp, c.hp);
        EXPECT_EQ(t.cd, 1.0f);
        EXPECT_FALSE(t.rune_final);
        EXPECT_FLOAT_EQ(d.game.gold, 1000.0f - c.price);
        EXPECT_EQ(d.tile(1, 0).k, TileKind::Tower);
        EXPECT_EQ(d.unit(u).x, 0.5f);  // stepped off to the first walkable neighbour
    }
}

TEST(PlaceTower, RunePlans) {
    Drawn d({"PPP"});
    d.game.rune_final = 1;
    place_tower(d.game, TowerKind::Rune, 0, 0);
    ASSERT_EQ(d.game.towers.size(), 1u);
    EXPECT_TRUE(d.game.towers[0].rune_final);
    EXPECT_EQ(d.game.rune_final, 0u);
    place_tower(d.game, TowerKind::Rune, 2, 0);
    EXPECT_EQ(d.game.towers.size(), 1u);
    EXPECT_TRUE(logged(d.game, "hint.rune_none"));
}

TEST(PlaceTower, UpgradesKeepTheDamageTaken) {
    Drawn d({"P"});
    d.game.gold = 2000.0f;
    place_tower(d.game, TowerKind::Cannon, 0, 0);
    d.game.towers[0].hp = 400.0f;
    place_tower(d.game, TowerKind::Cannon, 0, 0);
    EXPECT_EQ(d.game.towers[0].level, 2u);
    EXPECT_FLOAT_EQ(d.game.towers[0].hp, 400.0f + 450.0f * 0.4f);
    EXPECT_FLOAT_EQ(d.game.gold, 2000.0f - 450.0f - 350.0f);
    EXPECT_EQ(d.game.log.back().args, (std::vector<std::string>{"@tower.cannon", "2"}));
    place_tower(d.game, TowerKind::Cannon, 0, 0);
    EXPECT_EQ(d.game.towers[0].level, 3u);
    EXPECT_FLOAT_EQ(d.game.gold, 2000.0f - 450.0f - 350.0f - 500.0f);
    place_tower(d.game, TowerKind::Cannon, 0, 0);
    EXPECT_EQ(d.game.towers[0].level, 3u);
    EXPECT_TRUE(logged(d.game, "hint.tower_max"));
}

TEST(PlaceTower, Refusals) {
    struct Case {
        const char* what;
        char ground;
        float gold;
        const char* feedback;
        bool fail_sound;
    };
    const Case cases[] = {
        {"unowned floor", '.', 1000, "hint.tower_where", true},
        {"earth", 'E', 1000, "hint.tower_where", true},
        {"short of gold", 'P', 249, "msg.no_gold", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Drawn d({std::string(1, c.ground)});
        d.game.gold = c.gold;
        place_tower(d.game, TowerKind::Arrow, 0, 0);
        EXPECT_TRUE(d.game.towers.empty());
        EXPECT_EQ(d.game.gold, c.gold);
        EXPECT_TRUE(logged(d.game, c.feedback));
        EXPECT_EQ(!d.game.sounds.empty() && d.game.sounds.back().sound == 28, c.fail_sound);
    }
}

TEST(PlaceTower, AnotherKindOrAHeroesTowerStandsThere) {
    Drawn d({"PP"});
    d.game.gold = 1000.0f;
    place_tower(d.game, TowerKind::Arrow, 0, 0);
    place_tower(d.game, TowerKind::Magic, 0, 0);
    EXPECT_EQ(d.game.towers[0].kind, TowerKind::Arrow);
    EXPECT_TRUE(logged(d.game, "hint.tower_other"));
    Tower fort;
    fort.tile = at(1, 0);
    fort.hero = true;
    d.game.towers.push_back(fort);
    d.game.hint_times.fill(-1000.0f);
    place_tower(d.game, TowerKind::Arrow, 1, 0);
    EXPECT_EQ(d.game.towers[1].level, 1u);
    EXPECT_TRUE(logged(d.game, "hint.tower_where"));
    d.game.log.clear();
    place_tower(d.game, TowerKind::Arrow, 5, 0);
    EXPECT_TRUE(d.game.log.empty());
}

}  // namespace
}  // namespace bm
