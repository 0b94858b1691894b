// Tests of the nine spells: their costs with warlock ranks, their effects and their refusals.
#include "rules/spells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/stats.h"
#include "rules_fixture.h"
#include "world/masters.h"

namespace bm {
namespace {

using test::Match;

// Holds enough mana for several casts and an engaged script, so a test can read
// `game.script->events` straight after casting. On the default 9 x 9 map the usual aim of (4.5,
// 4.5) is the centre of the middle tile, four tiles from each edge.
struct SpellMatch : Match {
    SpellMatch(uint64_t w = 9, uint64_t h = 9) : Match(w, h) {
        game.mana = 1000.0f;
        game.script = ScriptState{};
    }

    // The reference points into `game.ents`, a vector, so set fields through it before adding
    // another unit, which may move the storage. Later checks go by index in order of adding.
    Ent& hero(UnitKind kind, float x, float y) {
        Ent& e = add_unit(kind, x, y, hero_side);
        e.hero = true;
        return e;
    }

    // The counter list may be shorter than the index asked for, and a missing entry reads as 0
    // rather than past the end.
    float spells_counted() const {
        const size_t k = static_cast<size_t>(StatKind::Spells);
        return game.stats.c.size() > k ? game.stats.c[k] : 0.0f;
    }
};

TEST(SpellCost, BaseManaLessSixPercentPerWarlockRank) {
    // Indexed by the numeric value of `Spell`, so reordering that enum means reordering these
    // figures too. A base of 100 at rank 5 gives 100 * (1 - 0.30) = 70.
    const float base[spell_count] = {40, 70, 30, 40, 100, 50, 80, 90, 80};
    for (int s = 0; s < spell_count; ++s) {
        for (uint8_t rank : {0, 1, 5}) {
            SCOPED_TRACE(testing::Message() << spell_name(static_cast<Spell>(s)) << " rank " << int{rank});
            Match m(4, 4);
            m.game.talents.lv[2] = rank;
            // The factor 0.06 has no exact float form, hence the tolerance here; the next test
            // pins chosen costs exactly.
            EXPECT_NEAR(spell_cost(m.game, static_cast<Spell>(s)), base[s] * (1.0f - 0.06f * rank), 1e-4f);
        }
    }
}

TEST(SpellCost, RoundCostsAreExactAtEveryRank) {
    struct Case {
        Spell spell;
        uint8_t rank;
        float cost;
    };
    const Case cases[] = {{Spell::GoldRain, 5, 70.0f}, {Spell::CaveIn, 5, 49.0f}, {Spell::Quake, 5, 63.0f},
                          {Spell::Eye, 1, 37.6f},      {Spell::Freeze, 3, 65.6f}, {Spell::Haste, 0, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << spell_name(c.spell) << " rank " << int{c.rank});
        Match m(4, 4);
        m.game.talents.lv[2] = c.rank;
        // Exact equality is intended. A cost a hair above 70 would refuse a master who holds just
        // the 70 shown, which is the case the following test casts with.
        EXPECT_EQ(spell_cost(m.game, c.spell), c.cost);
    }
}

TEST(CastSpell, AMasterHoldingExactlyTheCostShownCasts) {
    SpellMatch m;
    m.game.talents.lv[2] = 5;
    // Rank 5 brings 100 down to 70, so mana equals the cost. The affordability check has to accept
    // equality, and the remainder must be exactly 0, not a tiny residue.
    m.game.mana = 70.0f;
    cast_spell(m.game, Spell::GoldRain, 4.5f, 4.5f);
    EXPECT_FALSE(m.logged("msg.no_mana_cost"));
    EXPECT_EQ(m.game.mana, 0.0f);
}

TEST(CastSpell, ShortOfManaOnlyTellsTheWholeCost) {
    SpellMatch m;
    m.game.talents.lv[2] = 5;
    // Only 0.1 short of 70. The message must name the full price, "70", and not the missing part
    // or the 69.9 in hand.
    m.game.mana = 69.9f;
    const Game before = m.game;
    cast_spell(m.game, Spell::GoldRain, 4.5f, 4.5f);
    ASSERT_TRUE(m.logged("msg.no_mana_cost"));
    ASSERT_FALSE(m.game.log.empty());
    EXPECT_EQ(m.game.log.back().args, std::vector<std::string>{"70"});
    EXPECT_TRUE(m.sounded(28));
    // Lack of mana leaves no script event, unlike a cast refused for its target, which the next
    // test shows is reported.
    EXPECT_TRUE(m.game.script->events.empty());
    EXPECT_FLOAT_EQ(m.game.mana, 69.9f);
    EXPECT_EQ(m.game.gold, before.gold);
}

TEST(CastSpell, ARefusedCastIsStillToldToTheScriptButCostsNothing) {
    struct Case {
        Spell spell;
        const char* hint;
    };
    // The map holds no units, so the creature spells and the plague find no target, while the two
    // lines that fill the map and the treasury take away the grounds for the other two spells.
    for (const Case& c : {Case{Spell::CaveIn, "hint.cavein_where"}, Case{Spell::Haste, "hint.spell_own"},
                          Case{Spell::Stoneskin, "hint.spell_own"}, Case{Spell::Invisible, "hint.spell_own"},
                          Case{Spell::Plague, "hint.spell_foe"}, Case{Spell::GoldRain, "hint.treasury_full"}}) {
        SCOPED_TRACE(spell_name(c.spell));
        SpellMatch m;
        for (Tile& t : m.game.map.t) t.k = TileKind::Lair;  // nothing to cave in
        m.game.gold = 2000.0f;                             // the treasury is full
        cast_spell(m.game, c.spell, 4.5f, 4.5f);
        EXPECT_TRUE(m.logged(c.hint));
        EXPECT_TRUE(m.sounded(28));
        EXPECT_FLOAT_EQ(m.game.mana, 1000.0f);
        EXPECT_FLOAT_EQ(m.spells_counted(), 0.0f);
        // One event, neither none nor two, although mana and the spell counter stay put. The
        // assertion also guards the indexing below it.
        ASSERT_EQ(m.game.script->events.size(), 1u);
        EXPECT_EQ(m.game.script->events[0].kind, ScriptEventKind::Spell);
        EXPECT_EQ(m.game.script->events[0].spell, spell_name(c.spell));
    }
}

TEST(CastSpell, APointThatIsNotANumberCastsNothing) {
    SpellMatch m;
    const Game before = m.game;
    cast_spell(m.game, Spell::Eye, std::numeric_limits<float>::quiet_NaN(), 1.0f);
    cast_spell(m.game, Spell::Quake, 1.0f, std::numeric_limits<float>::infinity());
    // Comparing the whole game covers log, mana and script events at once, so this is stricter
    // than a refusal: not even the script hears of it. Infinity is turned away just as NaN is.
    EXPECT_TRUE(m.game == before);
}

TEST(CastSpell, APointOffTheMapCastsNothing) {
    // An Eye stored at such a point once reached the fog pass, which overflowed on it.
    const MapPoint points[] = {{4.5f, -2.66e36f}, {-0.5f, 4.5f}, {9.0f, 4.5f}, {4.5f, 9.0f}, {3e38f, 3e38f}};
    // Valid coordinates here run from 0 up to but not including 9. The -0.5 matters because
    // conversion to int truncates it to 0, a real tile, so the test must be made on the float.
    // Values such as 3e38 are finite but do not fit an int, and converting them is undefined.
    for (const MapPoint& p : points) {
        for (Spell spell : {Spell::Eye, Spell::Quake, Spell::Freeze, Spell::GoldRain}) {
            SCOPED_TRACE(testing::Message() << spell_name(spell) << " at " << p.x << ", " << p.y);
            SpellMatch m;
            const Game before = m.game;
            cast_spell(m.game, spell, p.x, p.y);
            EXPECT_TRUE(m.game == before);
        }
    }
}

TEST(CastSpell, EyeRevealsForTwentySeconds) {
    SpellMatch m;
    cast_spell(m.game, Spell::Eye, 3.25f, 5.5f);
    ASSERT_EQ(m.game.reveals.size(), 1u);
    // The reveal keeps the aimed point as given, not snapped to the tile centre, with its 20
    // seconds as the third value.
    EXPECT_EQ(m.game.reveals[0], (Reveal{3.25f, 5.5f, 20.0f}));
    EXPECT_FLOAT_EQ(m.game.mana, 960.0f);
    EXPECT_FLOAT_EQ(m.spells_counted(), 1.0f);
}

TEST(CastSpell, CaveInBuriesTheFloorAndThrowsUnitsOut) {
    SpellMatch m;
    m.at(3, 3).k = TileKind::Lair;  // rooms stand
    m.at(5, 5).o = Side::Rival1;    // floor of any owner falls
    // The block around tile (4, 4) spans 3 to 5 both ways, so this ogre stands on its northern
    // edge. It takes 60 from 100 and lands two tiles away, at y = 3.5 - 2 = 1.5.
    m.add_unit(UnitKind::Ogre, 4.5f, 3.5f);  // thrown out of the fallen ground
    Ent& hero = m.hero(UnitKind::Knight, 5.5f, 5.5f);
    // Less than the blow of 60, so this hero dies where the ogre survives with 40.
    hero.hp = 50.0f;
    cast_spell(m.game, Spell::CaveIn, 4.5f, 4.5f);
    for (int y = 3; y <= 5; ++y) {
        for (int x = 3; x <= 5; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            if (x == 3 && y == 3) {
                EXPECT_EQ(m.at(x, y).k, TileKind::Lair);
                continue;
            }
            EXPECT_EQ(m.at(x, y).k, TileKind::Earth);
            EXPECT_EQ(m.at(x, y).o, Side::None);
            EXPECT_FLOAT_EQ(m.at(x, y).h, 6.0f);
        }
    }
    const Ent& a = m.game.ents[0];
    EXPECT_FLOAT_EQ(a.hp, 40.0f);
    EXPECT_FLOAT_EQ(a.x, 4.5f);  // two tiles north
    EXPECT_FLOAT_EQ(a.y, 1.5f);
    EXPECT_FALSE(m.game.ents[1].alive);
    EXPECT_FLOAT_EQ(m.game.mana, 930.0f);
    EXPECT_TRUE(m.sounded(2));
}

TEST(CastSpell, CaveInSparesTheOuterRingsAndLeavesUnitsWithNowhereToGo) {
    SpellMatch m(5, 5);
    // Only (2, 2) lies two tiles from every edge of a 5 x 5 map.
    for (Tile& t : m.game.map.t) t.k = TileKind::Floor;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if ((x == 0 || x == 4 || y == 0 || y == 4) && !(x == 2 && y == 2)) m.at(x, y).k = TileKind::Rock;
    Ent& u = m.add_unit(UnitKind::Ogre, 2.5f, 2.5f);
    u.path = {1};
    // The block covers tiles 0 to 2, but only (2, 2) may fall. Two steps from there lead to
    // coordinates 0, 2 or 4, and each such tile other than (2, 2) itself is rock, so the ogre
    // stays put, keeps its path and still takes the blow.
    cast_spell(m.game, Spell::CaveIn, 1.5f, 1.5f);
    EXPECT_EQ(m.at(1, 1).k, TileKind::Floor);
    EXPECT_EQ(m.at(2, 2).k, TileKind::Earth);
    EXPECT_FLOAT_EQ(m.game.ents[0].x, 2.5f);
    EXPECT_FLOAT_EQ(m.game.ents[0].hp, 40.0f);
    EXPECT_EQ(m.game.ents[0].path.size(), 1u);
}

// A unit on each of nine falling floor tiles: with floor around the block every unit is thrown
// out onto ground that stands through the whole cast, whatever order the tiles fall in (a tile two
// steps away inside the block falls too, earlier or later); with earth all around there is nowhere
// to go and each stays. Either way each is struck once.
TEST(CastSpell, CaveInThrowsOnlyOntoGroundThatStandsAndStrikesEachUnitOnce) {
    for (const bool floor_around : {true, false}) {
        SCOPED_TRACE(floor_around ? "floor around the block" : "earth around the block");
        SpellMatch m;
        if (!floor_around)
            for (Tile& t : m.game.map.t) t.k = TileKind::Earth;
        for (int y = 3; y <= 5; ++y) {
            for (int x = 3; x <= 5; ++x) {
                m.at(x, y).k = TileKind::Floor;
                Ent& e = m.add_unit(UnitKind::Ogre, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                // Enough health to outlive repeated blows: a second strike would show as 380
                // instead of 440, rather than being hidden by death.
                e.max_hp = 1000.0f;
                e.hp = 500.0f;
            }
        }
        // A copy, because the cast moves units in place; index i names the same unit in both
        // lists.
        const std::vector<Ent> before = m.game.ents;
        cast_spell(m.game, Spell::CaveIn, 4.5f, 4.5f);
        for (size_t i = 0; i < before.size(); ++i) {
            const Ent& e = m.game.ents[i];
            SCOPED_TRACE(testing::Message() << "the unit from " << before[i].x << "," << before[i].y);
            EXPECT_FLOAT_EQ(e.hp, 440.0f) << "one blow of 60";
            const Tile& under = m.at(static_cast<int>(e.x), static_cast<int>(e.y));
            if (floor_around) {
                EXPECT_EQ(under.k, TileKind::Floor) << "ends in " << e.x << "," << e.y;
                // A throw is two tiles along a row, a column or a diagonal, so each offset is 0 or
                // 2 and not both are 0. Exact comparison works because halves and whole numbers
                // this small are exact floats.
                const float dx = std::fabs(e.x - before[i].x);
                const float dy = std::fabs(e.y - before[i].y);
                EXPECT_TRUE((dx == 0.0f || dx == 2.0f) && (dy == 0.0f || dy == 2.0f) && dx + dy > 0.0f)
                    << "thrown to " << e.x << "," << e.y;
            } else {
                EXPECT_EQ(e.x, before[i].x);
                EXPECT_EQ(e.y, before[i].y);
            }
        }
    }
}

TEST(CastSpell, HasteAndStoneskinTouchOnlyThePlayersSeatsCreatures) {
    for (Spell s : {Spell::Haste, Spell::Stoneskin}) {
        SCOPED_TRACE(spell_name(s));
        SpellMatch m;
        m.game.all_allied = true;
        add_master(m.game, 2, 6, 6);
        m.add_unit(UnitKind::Ogre, 4.5f, 5.5f);
        m.add_unit(UnitKind::Ogre, 4.5f, 6.2f);     // 1.7 tiles away
        m.add_unit(UnitKind::Ogre, 4.5f, 4.0f, 2);  // the partner's own
        m.hero(UnitKind::Knight, 4.5f, 4.5f);
        switch_master(m.game, 2);
        // Set after the switch, so that 100 is what the cast draws on whatever the switch did to
        // the mana.
        m.game.mana = 100.0f;
        cast_spell(m.game, s, 4.5f, 4.5f);
        auto timer = [&](size_t i) { return s == Spell::Haste ? m.game.ents[i].haste : m.game.ents[i].shield; };
        // Master 2 is switched in, yet the units added with the default owner are the ones helped.
        // The first lies 1 tile away and is reached, the second at 1.7 is not; the partner's ogre
        // at 0.5 and the hero at the very point are passed over.
        EXPECT_FLOAT_EQ(timer(0), 30.0f);
        EXPECT_FLOAT_EQ(timer(1), 0.0f);
        EXPECT_FLOAT_EQ(timer(2), 0.0f);
        EXPECT_FLOAT_EQ(timer(3), 0.0f);
        EXPECT_FLOAT_EQ(m.game.mana, s == Spell::Haste ? 70.0f : 60.0f);
    }
}

TEST(CastSpell, GoldRainFillsTheTreasuryUpTo250) {
    struct Case {
        float gold;
        float added;
    };
    // The treasury holds 2000, so 1900 leaves room for 100 of the 250. The mana price stays at the
    // full 100 either way.
    for (const Case& c : {Case{1000.0f, 250.0f}, Case{1900.0f, 100.0f}}) {
        SCOPED_TRACE(c.gold);
        SpellMatch m;
        m.game.gold = c.gold;
        cast_spell(m.game, Spell::GoldRain, 4.5f, 4.5f);
        EXPECT_FLOAT_EQ(m.game.gold, c.gold + c.added);
        EXPECT_FLOAT_EQ(m.game.mana, 900.0f);
        ASSERT_EQ(m.game.incoming.size(), 1u);
        // The record carries what was really added, not the nominal 250, and names no tile as its
        // source.
        EXPECT_FLOAT_EQ(m.game.incoming[0].amount, c.added);
        EXPECT_FALSE(m.game.incoming[0].tile.has_value());
        EXPECT_TRUE(m.sounded(23));
    }
}

TEST(CastSpell, InvisibleCloaksTheNearestCreatureButNoWorker) {
    SpellMatch m;
    m.add_unit(UnitKind::Worker, 4.5f, 4.5f);
    m.add_unit(UnitKind::Ogre, 5.5f, 4.5f);
    m.add_unit(UnitKind::Spider, 4.5f, 5.0f);
    m.add_unit(UnitKind::Mage, 4.5f, 4.0f);  // as near as the spider, later in the list
    // The worker at distance 0 is skipped, and the ogre at 1 loses to the two at 0.5. Of those the
    // earlier in the list wins, so reordering the units above changes the outcome.
    cast_spell(m.game, Spell::Invisible, 4.5f, 4.5f);
    EXPECT_FLOAT_EQ(m.game.ents[0].invis, 0.0f);
    EXPECT_FLOAT_EQ(m.game.ents[1].invis, 0.0f);
    EXPECT_FLOAT_EQ(m.game.ents[2].invis, 25.0f);
    EXPECT_FLOAT_EQ(m.game.ents[3].invis, 0.0f);
}

TEST(CastSpell, CursesStrikeEnemiesButNeverAMonk) {
    SpellMatch m;
    m.hero(UnitKind::Knight, 4.5f, 5.5f);            // 1 tile
    m.hero(UnitKind::Monk, 4.5f, 4.5f);              // at the point
    m.add_unit(UnitKind::Ogre, 6.4f, 4.5f, 2);       // 1.9 tiles, a rival's creature
    m.add_unit(UnitKind::Ogre, 4.5f, 3.5f);          // the seat's own
    m.hero(UnitKind::Archer, 4.5f, 7.2f);            // 2.7 tiles
    Ent& prisoner = m.hero(UnitKind::Archer, 5.0f, 4.5f);
    prisoner.captive = 1;

    cast_spell(m.game, Spell::Plague, 4.5f, 4.5f);
    // Entries follow the order of adding. The plague reaches 1.9 tiles but not 2.7, and it passes
    // over the monk, the seat's own ogre and the captive.
    const float plague[] = {12, 0, 12, 0, 0, 0};
    for (size_t i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(m.game.ents[i].plague, plague[i]) << i;

    cast_spell(m.game, Spell::Quake, 4.5f, 4.5f);
    // The quake takes 40 and reaches further than the plague: the archer at 2.7 tiles is hit too.
    // Whoever loses health is also stunned for 2, which is why the stun is derived from this
    // table.
    const float hp[] = {60, 100, 60, 100, 60, 100};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(m.game.ents[i].hp, hp[i]) << i;
        EXPECT_FLOAT_EQ(m.game.ents[i].stun, hp[i] < 100 ? 2.0f : 0.0f) << i;
    }

    for (Tile& t : m.game.map.t) t.k = TileKind::Lava;
    m.at(4, 7).k = TileKind::Floor;
    cast_spell(m.game, Spell::Freeze, 4.5f, 4.5f);
    // The three casts share one state, so health carries over: 100 - 40 from the quake - 20 from
    // the freeze = 40.
    EXPECT_FLOAT_EQ(m.game.ents[0].hp, 40.0f);
    EXPECT_FLOAT_EQ(m.game.ents[0].slow, 4.0f);
    EXPECT_FLOAT_EQ(m.game.ents[2].hp, 40.0f);
    EXPECT_FLOAT_EQ(m.game.ents[4].hp, 60.0f);  // 2.7 tiles: out of reach
    // Freeze also works on the ground, turning lava at the aimed tile to obsidian.
    EXPECT_EQ(m.at(4, 4).k, TileKind::Obsidian);
    EXPECT_FLOAT_EQ(m.game.mana, 1000.0f - 80.0f - 90.0f - 80.0f);
}

TEST(CastSpell, QuakeAndFreezeCostTheirManaWithNobodyInReach) {
    for (Spell s : {Spell::Quake, Spell::Freeze}) {
        SCOPED_TRACE(spell_name(s));
        SpellMatch m;
        // The monk is immune, so nobody is affected, yet the cast goes through, is paid for and is
        // counted. The plague without a target is refused instead.
        m.hero(UnitKind::Monk, 4.5f, 4.5f);
        cast_spell(m.game, s, 4.5f, 4.5f);
        EXPECT_FLOAT_EQ(m.game.mana, 1000.0f - spell_cost(m.game, s));
        EXPECT_FLOAT_EQ(m.game.ents[0].hp, 100.0f);
        EXPECT_FLOAT_EQ(m.spells_counted(), 1.0f);
    }
}

}  // namespace
}  // namespace bm
