// World events: where each can happen, what it does to the tiles, and how the masters hear of it.
#include "rules/events.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/lang.h"
#include "model/feedback.h"
#include "model/master_swap.h"
#include "rules_fixture.h"
#include "world/masters.h"

namespace bm {
namespace {

using test::Match;

// Unowned rock with the player's land, a 3 x 3 floor around (cx, cy), and its core beside it.
struct EventMatch : Match {
    // The core is set to the floor's north-west tile, which puts its centre on tile (cx, cy);
    // compass words are measured from that centre.
    EventMatch(uint64_t w, uint64_t h, int32_t cx, int32_t cy) : Match(w, h, TileKind::Rock, Side::None) {
        for (int32_t y = cy - 1; y <= cy + 1; ++y)
            for (int32_t x = cx - 1; x <= cx + 1; ++x) at(x, y) = Tile{.k = TileKind::Floor, .o = Side::Player};
        game.map.core = TilePoint{cx - 1, cy - 1};
    }

    TileIndex idx(int32_t x, int32_t y) const { return static_cast<TileIndex>(y) * game.map.w + static_cast<TileIndex>(x); }

    // next(from) gives the first site at or after from, so going on from *s + 1 lists the sites in
    // rising index order and ends when none is left.
    template <typename Next>
    std::vector<TileIndex> sites(const Next& next) const {
        std::vector<TileIndex> out;
        for (auto s = next(0); s; s = next(*s + 1)) out.push_back(*s);
        return out;
    }
};

// The check covers row y + dy from x - r to x + r, ends included: with r = 1, x = 3 reaches the
// rival's floor at 2 and x = 4 does not. Around x = 15 there are just solid earth and a heroes'
// floor, so nothing is found. Rows 21 and -1 lie off the map and count as empty.
TEST(EventSites, MasterFloorInRowSkipsTilesOffTheMapAndNeedsAWalkableOwnedTile) {
    EventMatch m(20, 20, 10, 10);
    m.at(2, 3) = Tile{.k = TileKind::Floor, .o = Side::Rival2};
    m.at(15, 3) = Tile{.k = TileKind::Earth, .o = Side::Player};  // owned but solid
    m.at(17, 3) = Tile{.k = TileKind::Floor, .o = Side::Hero};    // the heroes are no master
    struct Row {
        int32_t r, x, y, dy;
        bool found;
    };
    const Row rows[] = {
        {5, 0, 3, 0, true},    {5, 8, 3, 0, false},  {1, 3, 3, 0, true},  {1, 4, 3, 0, false},
        {5, 15, 3, 0, false},  {5, 10, 5, 5, true},  {5, 10, 5, 6, true}, {5, 10, 5, 7, false},
        {3, 10, 18, 3, false}, {6, 10, 0, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.r << " " << row.x << " " << row.y << " " << row.dy);
        EXPECT_EQ(master_floor_in_row(row.r, m.game.map, row.x, row.y, row.dy), row.found);
    }
}

// One tile passes each filter and its neighbours in the test miss it by one rule. The land begins
// at row 14, so earth in row 10 is 4 away and a vein site, while row 8 is 6 away and not. For
// quakes, x = 20 is 4 from the land's edge at 16 and x = 23 is 7.
TEST(EventSites, EachEventHasItsFilter) {
    EventMatch m(30, 30, 15, 15);
    // Earth within 5 of the land, and the same beyond; one reinforced.
    m.at(15, 10).k = TileKind::Earth;
    m.at(16, 10) = Tile{.k = TileKind::Earth, .rf = true};
    m.at(15, 8).k = TileKind::Earth;
    // Unowned floor: inside 6, beyond 6, under the sky, too near the edge.
    m.at(20, 15).k = TileKind::Floor;
    m.at(23, 15).k = TileKind::Floor;
    m.at(15, 20).k = TileKind::Floor;
    m.game.map.sky.assign(m.game.map.t.size(), false);
    m.game.map.sky[m.idx(15, 20)] = true;
    m.at(2, 14).k = TileKind::Floor;
    m.at(2, 13) = Tile{.k = TileKind::Floor, .o = Side::Player};
    EXPECT_EQ(m.sites([&](TileIndex f) { return next_vein_site(m.game.map, f); }),
              (std::vector<TileIndex>{m.idx(15, 10)}));
    EXPECT_EQ(m.sites([&](TileIndex f) { return next_quake_site(m.game.map, f); }),
              (std::vector<TileIndex>{m.idx(20, 15)}));

    // Liquids: lava never spills under the sky, water may.
    EventMatch s(12, 12, 6, 6);
    s.game.map.sky.assign(s.game.map.t.size(), false);
    // A spill reaches floor that touches the liquid: (3, 2) is beside the lava at (4, 2), while
    // (2, 2) is one tile further and no site.
    for (int32_t x : {2, 3}) s.at(x, 2).k = TileKind::Floor;
    s.at(4, 2).k = TileKind::Lava;
    s.at(5, 2).k = TileKind::Floor;
    s.game.map.sky[s.idx(5, 2)] = true;
    s.at(4, 3).k = TileKind::Floor;
    s.at(4, 3).o = Side::Player;  // owned: never a site
    s.at(9, 9).k = TileKind::Water;
    s.at(9, 10).k = TileKind::Floor;
    s.game.map.sky[s.idx(9, 10)] = true;
    EXPECT_EQ(s.sites([&](TileIndex f) { return next_spill_site(s.game.map, f, TileKind::Lava); }),
              (std::vector<TileIndex>{s.idx(3, 2)}));
    EXPECT_EQ(s.sites([&](TileIndex f) { return next_spill_site(s.game.map, f, TileKind::Water); }),
              (std::vector<TileIndex>{s.idx(9, 10)}));
}

// Both ways of finding sites must give the same tiles in the same order. The sizes include maps
// narrower than a search square, where its sides are cut off by the map's edge.
TEST(EventSites, TheOnePassCollectionFindsWhatTheIteratorsYield) {
    // A scattered map: masters' floor, doors, raised and lowered bridges, owned rock, heroes'
    // floor, unowned floor and earth, some reinforced, some under the sky.
    for (const auto& [w, h] : {std::pair<uint64_t, uint64_t>{61, 47}, {13, 9}, {7, 30}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        EventMatch m(w, h, static_cast<int32_t>(w / 2), static_cast<int32_t>(h / 2));
        m.game.map.sky.assign(m.game.map.t.size(), false);
        uint64_t state = 0x9e3779b97f4a7c15ull ^ w;
        const auto draw = [&](uint64_t n) {
            // A linear congruential generator seeded from the width gives the same map on each
            // run. Its low bits repeat quickly, so the upper 31 are used.
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            return (state >> 33) % n;
        };
        // Masters' walkable tiles are rare, so that a square's edge decides many sites.
        const Side masters[] = {Side::Player, Side::Rival1, Side::Rival3};
        const TileKind walkable[] = {TileKind::Floor, TileKind::Door, TileKind::Drawbridge};
        for (TileIndex i = 0; i < m.game.map.t.size(); ++i) {
            Tile& t = m.game.map.t[i];
            if (t.o == Side::Player) continue;
            // Of 200 values, 0 gives a master's walkable tile, 1 a heroes' floor, 2 and 3 a
            // rival's rock, and the other 196 unowned earth or floor.
            const uint64_t roll = draw(200);
            if (roll == 0) {
                t = Tile{.k = walkable[draw(3)], .o = masters[draw(3)]};
                t.rs = static_cast<uint8_t>(draw(2));  // a raised drawbridge is no floor
            } else if (roll < 4) {
                t = Tile{.k = roll == 1 ? TileKind::Floor : TileKind::Rock, .o = roll == 1 ? Side::Hero : Side::Rival2};
            } else {
                t = Tile{.k = draw(2) == 0 ? TileKind::Earth : TileKind::Floor};
                t.rf = draw(4) == 0;
                m.game.map.sky[i] = draw(6) == 0;
            }
        }
        std::vector<TileIndex> veins;
        collect_vein_sites(m.game.map, veins);
        EXPECT_EQ(veins, m.sites([&](TileIndex f) { return next_vein_site(m.game.map, f); }));
        std::vector<TileIndex> quakes;
        collect_quake_sites(m.game.map, quakes);
        EXPECT_EQ(quakes, m.sites([&](TileIndex f) { return next_quake_site(m.game.map, f); }));
        // Two empty lists would agree as well, so each map must really have sites.
        EXPECT_FALSE(veins.empty());
        EXPECT_FALSE(quakes.empty());
    }
}

TEST(EventEffects, AVeinTurnsTheEarthNearItsCentreToGold) {
    EventMatch m(30, 30, 15, 15);
    // Seven sites in a row: a centre at either end turns 3 of them to gold, one in the middle 5.
    // The tiles start with h = 2.5 to show that the change to gold keeps it.
    for (int32_t x = 12; x <= 18; ++x) m.at(x, 12) = Tile{.k = TileKind::Earth, .h = 2.5f};
    m.add_unit(UnitKind::Worker, 15.5f, 15.5f);  // an imp of the player's to bring the news
    m.game.rng.state = 5;
    event_gold_vein(m.game);
    int gold = 0;
    for (int32_t x = 12; x <= 18; ++x) {
        if (m.at(x, 12).k != TileKind::Gold) continue;
        ++gold;
        EXPECT_EQ(m.at(x, 12).g, 900);
        EXPECT_EQ(m.at(x, 12).h, 2.5f);
    }
    EXPECT_GE(gold, 3);  // the centre and every site within 2 of it
    EXPECT_LE(gold, 5);
    EXPECT_TRUE(m.logged("msg.event_vein"));
    EXPECT_TRUE(m.sounded(17));
}

// The vein is the imps' news: a master with no imp of its own hears nothing of it, though the
// vein is there all the same.
TEST(EventEffects, OnlyAMasterWithAnImpHearsOfAVein) {
    struct Row {
        const char* what;
        int player_imps;
        bool player_imp_dead;
        int rival_imps;
        bool told;
    };
    const Row rows[] = {
        {"the player has an imp", 1, false, 0, true},
        {"the player has none, the rival has two", 0, false, 2, false},
        {"the player's only imp has died", 1, true, 1, false},
        {"nobody has an imp", 0, false, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EventMatch m(30, 30, 15, 15);
        // Three tiles in a row lie within 2 of one another, so the vein takes all 3 whichever is
        // drawn as its centre, and the rows differ only in who is told.
        for (int32_t x = 14; x <= 16; ++x) m.at(x, 12) = Tile{.k = TileKind::Earth};  // north of the core
        add_master(m.game, 2, 3, 3);
        for (int i = 0; i < row.player_imps; ++i) m.add_unit(UnitKind::Worker, 15.5f, 15.5f).alive = !row.player_imp_dead;
        for (int i = 0; i < row.rival_imps; ++i) m.add_unit(UnitKind::Worker, 4.5f, 4.5f, 2);
        m.game.rng.state = 5;
        event_gold_vein(m.game);
        // However the news goes round the masters, the acting side has to be 0 again afterwards.
        EXPECT_EQ(m.game.cur_side, 0);
        int gold = 0;
        for (int32_t x = 14; x <= 16; ++x) gold += m.at(x, 12).k == TileKind::Gold ? 1 : 0;
        EXPECT_EQ(gold, 3);
        EXPECT_EQ(m.sounded(17), row.told);
        if (!row.told) {
            EXPECT_TRUE(m.game.log.empty());
            continue;
        }
        ASSERT_EQ(m.game.log.size(), 1u);
        const LogMessage& said = m.game.log[0];
        EXPECT_EQ(said.key, "msg.event_vein");
        // The log holds keys, not text, so the same entry can be read in either language, the
        // compass word included.
        EXPECT_EQ(tr_args(said.key, said.args), "The imps report a new gold vein in the north!");
        select_language("de");
        EXPECT_EQ(tr_args(said.key, said.args), "Die Wichtel melden eine neue Goldader im Norden!");
        // The selected language outlives this test, so it is set back for those that follow.
        select_language("en");
    }
}

// Six water tiles with floor on both sides make twelve sites, of which eight flood. The lava call
// finds no lava to spread from, returns false and leaves the sites for the water call.
TEST(EventEffects, AnOverflowFloodsAtMostEightOfTheLowestSitesNearItsCentre) {
    EventMatch m(30, 30, 15, 15);
    for (int32_t y = 3; y <= 8; ++y) {
        m.at(5, y).k = TileKind::Water;
        m.at(4, y).k = TileKind::Floor;
        m.at(6, y).k = TileKind::Floor;
    }
    Ent& swimmer = m.add_unit(UnitKind::Kobold, 6.5f, 5.5f);
    swimmer.side = 0;
    EXPECT_FALSE(event_lava_or_flood(m.game, TileKind::Lava));
    EXPECT_TRUE(event_lava_or_flood(m.game, TileKind::Water));
    int flooded = 0;
    for (int32_t y = 3; y <= 8; ++y) flooded += (m.at(4, y).k == TileKind::Water) + (m.at(6, y).k == TileKind::Water);
    EXPECT_EQ(flooded, 8);
    EXPECT_TRUE(m.logged("msg.event_flood"));
}

// The quake has five sites with a unit on each, so it changes no tile. The step then makes a vein
// in the earth three rows north of the land, posts no quake message and still restarts the timer
// at 480 to 720 s.
TEST(EventEffects, AQuakeThatChangesNothingBecomesAVein) {
    EventMatch m(30, 30, 15, 15);
    for (int32_t x = 17; x <= 21; ++x) {
        m.at(x, 15).k = TileKind::Floor;
        m.add_unit(UnitKind::Kobold, static_cast<float>(x) + 0.5f, 15.5f);  // every site is occupied
    }
    m.add_unit(UnitKind::Worker, 17.5f, 15.5f);  // an imp of the player's to bring the news
    m.at(15, 11).k = TileKind::Earth;
    m.game.happenings = Events{0.01f};
    // Draws that pick the earthquake.
    for (uint32_t seed = 1;; ++seed) {
        XorShift32 probe{0x9e3779b9u * seed | 1u};
        rng_next(probe);
        if ((rng_next(probe) & 3u) == 0) {
            m.game.rng.state = 0x9e3779b9u * seed | 1u;
            break;
        }
    }
    events_step(m.game);
    for (int32_t x = 17; x <= 21; ++x) EXPECT_EQ(m.at(x, 15).k, TileKind::Floor);
    EXPECT_EQ(m.at(15, 11).k, TileKind::Gold);
    EXPECT_TRUE(m.logged("msg.event_vein"));
    EXPECT_FALSE(m.logged("msg.event_quake"));
    EXPECT_GE(m.game.happenings->t, 480.0f);
    EXPECT_LE(m.game.happenings->t, 720.0f);
}

// The kind of event depends on the seed, so seeds are tried until three quakes have been seen, and
// runs that bring something else are passed over. The count at the end proves that the checks
// really ran.
TEST(EventEffects, AQuakeFillsFreeCavesWithFreshEarth) {
    int quakes = 0;
    for (uint32_t seed = 1; seed < 400 && quakes < 3; ++seed) {
        EventMatch m(30, 30, 15, 15);
        // m starts true so that its clearing by the fresh earth can be seen.
        for (int32_t x = 17; x <= 21; ++x) m.at(x, 15) = Tile{.k = TileKind::Floor, .m = true};
        m.add_unit(UnitKind::Kobold, 19.5f, 15.5f);
        m.game.happenings = Events{0.01f};
        m.game.rng.state = 0x9e3779b9u * seed | 1u;
        events_step(m.game);
        if (!m.logged("msg.event_quake")) continue;
        ++quakes;
        EXPECT_EQ(m.at(19, 15).k, TileKind::Floor);  // a unit stands there
        for (int32_t x : {17, 18, 20, 21}) {
            // A quake need not fill every free tile, so those still floor are skipped.
            if (m.at(x, 15).k != TileKind::Earth) continue;
            EXPECT_EQ(m.at(x, 15).h, 6.0f);
            EXPECT_FALSE(m.at(x, 15).m);
            EXPECT_EQ(m.at(x, 15).o, Side::None);
        }
    }
    EXPECT_EQ(quakes, 3);
}

// y grows southward, so (20, 18), 5 east and 3 south of the core, is south-east; the two offsets
// need not be equal. There is a rival master as well, yet the log gets one line and the map one
// marker.
TEST(EventDirection, EveryMasterHearsItOnceInCompassWordsFromTheActingCore) {
    struct Row {
        int32_t x, y;
        const char* word;
    };
    // The core's centre is (15, 15).
    const Row rows[] = {
        {20, 15, "@dir.e"}, {20, 18, "@dir.se"}, {15, 25, "@dir.s"}, {5, 15, "@dir.w"},
        {15, 2, "@dir.n"},  {20, 10, "@dir.ne"}, {10, 10, "@dir.nw"}, {10, 20, "@dir.sw"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        EventMatch m(30, 30, 15, 15);
        add_master(m.game, 2, 3, 3);
        m.game.show_markers = true;
        post_event_direction(m.game, "msg.event_flood", m.idx(row.x, row.y));
        ASSERT_EQ(m.game.log.size(), 1u);
        EXPECT_EQ(m.game.log[0].args, (std::vector<std::string>{row.word}));
        EXPECT_EQ(m.game.cur_side, 0);
        ASSERT_EQ(m.game.debug_markers.size(), 1u);
        EXPECT_EQ(m.game.debug_markers[0].code, 3);
        EXPECT_EQ(m.game.debug_markers[0].side, 255);
        EXPECT_EQ(m.game.debug_markers[0].x, static_cast<float>(row.x) + 0.5f);
    }
}

// Without happenings a step draws no random number. With 1 s set, 49 steps of 0.02 s use up 0.98 s
// and still draw nothing; the event comes in one of the next two, and the new timer shows that it
// ran.
TEST(EventTimer, OnlyAFreeGameWithEventsCountsDown) {
    EventMatch m(20, 20, 10, 10);
    const uint32_t rng = m.game.rng.state;
    events_step(m.game);
    EXPECT_EQ(m.game.rng.state, rng);
    m.game.happenings = Events{1.0f};
    for (int i = 0; i < 49; ++i) events_step(m.game);
    EXPECT_EQ(m.game.rng.state, rng);
    events_step(m.game);
    events_step(m.game);  // 51 steps of 0.02 s pass a second whatever the rounding
    EXPECT_NE(m.game.rng.state, rng);
    EXPECT_GE(m.game.happenings->t, 480.0f);
}

}  // namespace
}  // namespace bm
