// Tests of towers: building and upgrading (prices, rune plans and refusals), their shots at
// units, towers and the gate by kind and level, and their removal.
#include "rules/towers.h"

#include "model/defences.h"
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
    ASSERT_FALSE(d.game.log.empty());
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

TEST(PlaceTower, AnUpgradeDoesNotLookAtTheTilesOwner) {
    Drawn d({"PQ"});
    d.game.gold = 1000.0f;
    d.tile(1, 0).k = TileKind::Tower;
    d.game.towers.push_back(Tower{.id = 5, .kind = TowerKind::Arrow, .tile = at(1, 0), .level = 1, .hp = 300.0f});
    place_tower(d.game, TowerKind::Arrow, 1, 0);
    EXPECT_EQ(d.game.towers[0].level, 2u);
    EXPECT_EQ(d.game.gold, 1000.0f - tower_upgrade_price(TowerKind::Arrow, 2));
    EXPECT_FALSE(logged(d.game, "hint.tower_where"));
}

TEST(PlaceTower, AnUnknownKindIsRefused) {
    Drawn d({"PP"});
    place_tower(d.game, static_cast<TowerKind>(7), 0, 0);
    EXPECT_TRUE(d.game.towers.empty());
    EXPECT_EQ(d.tile(0, 0).k, TileKind::Floor);
}

// A tower standing on tile (x, y) of the drawn map; the tile becomes a Tower tile.
Tower& stand_tower(Drawn& d, TowerKind kind, int x, int y, uint32_t level = 1, bool hero = false) {
    d.tile(x, y).k = TileKind::Tower;
    Tower t;
    t.id = d.game.next_id++;
    t.kind = kind;
    t.tile = at(x, y);
    t.level = level;
    t.hp = tower_max_hp(t);
    t.hero = hero;
    d.game.towers.push_back(t);
    return d.game.towers.back();
}

size_t add_hero(Drawn& d, int x, int y, float hp = 1000.0f) {
    const size_t h = d.add(UnitKind::Knight, x, y, 1);
    d.unit(h).hero = true;
    d.unit(h).max_hp = d.unit(h).hp = hp;
    return h;
}

// A hall without a Hero Gate to shoot at.
Drawn long_hall() {
    Drawn d({"..............", "..............", ".............."});
    d.game.gate_on = false;
    return d;
}

TEST(UpdateTowers, RangeAndDamageByKindAndLevel) {
    struct Case {
        TowerKind kind;
        uint32_t level;
        float range;
        float damage;
        float reload;
    };
    const Case cases[] = {
        {TowerKind::Arrow, 1, 6.0f, 10.0f, 0.8f},    {TowerKind::Arrow, 2, 6.75f, 15.0f, 0.8f},
        {TowerKind::Arrow, 3, 7.5f, 22.0f, 0.8f},    {TowerKind::Cannon, 1, 8.5f, 32.0f, 2.6f},
        {TowerKind::Cannon, 2, 9.25f, 48.0f, 2.6f},  {TowerKind::Cannon, 3, 10.0f, 70.4f, 2.6f},
        {TowerKind::Magic, 1, 7.0f, 24.0f, 1.5f},    {TowerKind::Magic, 2, 7.75f, 36.0f, 1.5f},
        {TowerKind::Magic, 3, 8.5f, 52.8f, 1.5f},    {TowerKind::Rune, 1, 10.0f, 55.0f, 1.3f},
        {TowerKind::Rune, 2, 10.75f, 82.5f, 1.3f},   {TowerKind::Rune, 3, 11.5f, 121.0f, 1.3f},
    };
    for (const Case& c : cases) {
        for (float beyond : {-0.05f, 0.05f}) {
            SCOPED_TRACE(std::string(tower_kind_name(c.kind)) + " level " + std::to_string(c.level) +
                         (beyond > 0.0f ? " out of range" : " in range"));
            Drawn d = long_hall();
            d.game.mana = 100.0f;
            Tower& t = stand_tower(d, c.kind, 0, 1, c.level);
            EXPECT_FLOAT_EQ(tower_range(t), c.range);
            t.cd = 0.01f;
            const size_t h = add_hero(d, 0, 1);
            d.unit(h).x += c.range + beyond;
            update_towers(d.game);
            if (beyond < 0.0f) {
                EXPECT_NEAR(d.unit(h).hp, 1000.0f - c.damage, 1e-3f);
                EXPECT_EQ(d.game.towers[0].cd, c.reload);
                EXPECT_EQ(d.game.mana, c.kind == TowerKind::Magic ? 92.0f : 100.0f);
            } else {
                EXPECT_EQ(d.unit(h).hp, 1000.0f);
                EXPECT_LE(d.game.towers[0].cd, 0.0f);  // it looks again next step
            }
        }
    }
}

TEST(UpdateTowers, TheCannonKeepsItsDistanceAndBlastsOnlyHeroes) {
    for (float distance : {1.9f, 2.0f}) {
        Drawn d = long_hall();
        stand_tower(d, TowerKind::Cannon, 0, 1).cd = 0.0f;
        const size_t h = add_hero(d, 0, 1);
        d.unit(h).x += distance;
        update_towers(d.game);
        EXPECT_EQ(d.unit(h).hp, distance < 2.0f ? 1000.0f : 968.0f) << distance;
    }
    Drawn d = long_hall();
    stand_tower(d, TowerKind::Cannon, 0, 1).cd = 0.0f;
    const size_t rival = d.add(UnitKind::Ogre, 4, 1, 2);
    const size_t hero = add_hero(d, 5, 1);
    update_towers(d.game);
    EXPECT_EQ(d.unit(rival).hp, 100.0f);
    EXPECT_FLOAT_EQ(d.unit(hero).hp, 1000.0f - 32.0f * 0.5f);
    EXPECT_EQ(d.game.towers[0].cd, 2.6f);
}

TEST(UpdateTowers, OfEquallyNearFoesTheFirstInTheListIsShot) {
    Drawn d = long_hall();
    stand_tower(d, TowerKind::Magic, 5, 1).cd = 0.0f;
    d.game.mana = 100.0f;
    const size_t first = add_hero(d, 3, 1);
    const size_t second = add_hero(d, 7, 1);
    update_towers(d.game);
    EXPECT_EQ(d.unit(first).hp, 976.0f);
    EXPECT_EQ(d.unit(first).slow, 2.0f);
    EXPECT_EQ(d.unit(second).hp, 1000.0f);  // four tiles away: out of the chain's reach
}

TEST(UpdateTowers, ArrowsPierceAndRuneBoltsJump) {
    struct Case {
        TowerKind kind;
        std::vector<float> hurt;  // of the heroes at x 2 to 6 in that order
    };
    const Case cases[] = {
        {TowerKind::Arrow, {10.0f, 6.0f, 6.0f, 0.0f, 0.0f}},  // two more at the most
        {TowerKind::Rune, {55.0f, 41.25f, 35.75f, 30.25f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(tower_kind_name(c.kind));
        Drawn d = long_hall();
        stand_tower(d, c.kind, 0, 1).cd = 0.0f;
        std::vector<size_t> heroes;
        for (int x = 2; x <= 6; ++x) heroes.push_back(add_hero(d, x, 1));
        update_towers(d.game);
        for (size_t i = 0; i < heroes.size(); ++i) {
            EXPECT_NEAR(1000.0f - d.unit(heroes[i]).hp, c.hurt[i], 1e-3f) << i;
        }
    }
}

TEST(UpdateTowers, AMagicTowerWithoutManaWaits) {
    Drawn d = long_hall();
    d.game.mana = 7.0f;
    stand_tower(d, TowerKind::Magic, 0, 1).cd = 0.0f;
    const size_t h = add_hero(d, 3, 1);
    update_towers(d.game);
    EXPECT_EQ(d.unit(h).hp, 1000.0f);
    EXPECT_EQ(d.game.towers[0].cd, 1.0f);
    EXPECT_EQ(d.game.mana, 7.0f);
    EXPECT_TRUE(logged(d.game, "hint.tower_mana"));
}

TEST(UpdateTowers, CampsShootEachOtherAndTheMastersShootTheGate) {
    Drawn d = long_hall();
    stand_tower(d, TowerKind::Arrow, 0, 1).cd = 0.0f;
    stand_tower(d, TowerKind::Arrow, 1, 0).cd = 0.0f;  // the same camp: never shot
    stand_tower(d, TowerKind::Arrow, 5, 1, 1, true).cd = 0.0f;
    update_towers(d.game);
    EXPECT_EQ(d.game.towers[0].hp, 300.0f);
    EXPECT_EQ(d.game.towers[1].hp, 290.0f);  // the heroes shoot the nearer one
    EXPECT_EQ(d.game.towers[2].hp, 280.0f);

    d.game.towers[2].hp = 5.0f;
    d.game.towers[0].cd = 0.0f;
    update_towers(d.game);
    ASSERT_EQ(d.game.towers.size(), 2u);
    EXPECT_EQ(d.tile(5, 1).k, TileKind::Floor);
    EXPECT_EQ(d.game.towers_razed, 1u);
    ASSERT_TRUE(logged(d.game, "msg.enemy_tower_destroyed"));
    ASSERT_FALSE(d.game.log.empty());
    EXPECT_EQ(d.game.log.back().args, (std::vector<std::string>{"@tower.arrow"}));

    Drawn g({"..........", "..........", "..........", ".......HHH", ".......HHH", ".......HHH"});
    g.game.gate_on = true;
    g.game.map.gate = TilePoint{7, 3};
    g.game.time = 42.0f;
    stand_tower(g, TowerKind::Arrow, 2, 4).cd = 0.0f;
    stand_tower(g, TowerKind::Rune, 9, 0, 1, true).cd = 0.0f;  // out of the Arrow's range
    update_towers(g.game);
    EXPECT_EQ(g.game.gate_hp, 2990.0f);
    EXPECT_EQ(g.game.gate_hit_t, 42.0f);
    g.game.gate_on = false;
    g.game.towers[0].cd = 0.0f;
    update_towers(g.game);
    EXPECT_EQ(g.game.gate_hp, 2990.0f);
}

TEST(HeroTowerNear, NearestHeroesTowerStrictlyInside) {
    Drawn d = long_hall();
    stand_tower(d, TowerKind::Arrow, 1, 1);
    const uint32_t near = stand_tower(d, TowerKind::Arrow, 3, 1, 1, true).id;
    const uint32_t far = stand_tower(d, TowerKind::Arrow, 0, 1, 1, true).id;
    EXPECT_EQ(hero_tower_near(d.game.towers, 2.5f, 1.5f, 3.0f), near);
    EXPECT_EQ(hero_tower_near(d.game.towers, 0.0f, 1.5f, 3.0f), far);
    EXPECT_EQ(hero_tower_near(d.game.towers, 6.5f, 1.5f, 3.0f), std::nullopt);
}

}  // namespace
}  // namespace bm
