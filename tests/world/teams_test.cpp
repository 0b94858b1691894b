// teams: co-op bases and masters, refusals, repeated sides, and the participants' rival records.
#include "world/teams.h"

#include "world/mapgen.h"
#include "world/masters.h"
#include "world/newgame.h"
#include "world_fixtures.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

Game start(uint64_t size) {
    Game g = new_game(generate_map(9, size, size, {}), 9);
    g.known.assign(52, false);
    g.researchable.assign(52, false);
    return g;
}

size_t workers_of(const Game& g, SideIndex side) {
    size_t n = 0;
    for (const Ent& e : g.ents) n += e.kind == UnitKind::Worker && e.side == side;
    return n;
}

TEST(TeamSides, RefusesAndChangesNothing) {
    struct Row {
        std::vector<SideIndex> sides;
        SideIndex local;
        uint64_t size;
    };
    const Row rows[] = {
        {{0}, 0, 96},       // a lone side without all_allied
        {{0, 2}, 0, 64},    // map too small
        {{0, 2}, 0, 71},    // still too small (clamps to 71)
        {{2, 3}, 2, 96},    // no side 0
        {{0, 2}, 3, 96},    // local not among them
        {{1, 5, 6}, 0, 96}, // nothing usable
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.size);
        Game g = start(r.size);
        const Game before = g;
        EXPECT_FALSE(set_team_sides(g, r.sides, r.local));
        EXPECT_EQ(g, before);
    }
    Game alone = start(96);
    alone.all_allied = true;
    EXPECT_TRUE(set_team_sides(alone, {0}, 0));
}

TEST(TeamSides, SetsUpEachPartnerOnce) {
    const std::vector<SideIndex> lists[] = {{0, 2, 2}, {2, 0}, {0, 2, 0, 2}};
    for (const auto& sides : lists) {
        SCOPED_TRACE(sides.size());
        Game g = start(96);
        ASSERT_TRUE(set_team_sides(g, sides, 0));
        EXPECT_EQ(g.cur_side, 0);
        EXPECT_EQ(g.viewer_side, 0);
        ASSERT_EQ(g.masters.size(), 1u);
        EXPECT_EQ(g.masters[0].side, 2);
        EXPECT_EQ(g.masters[0].core, (TilePoint{66, 12}));
        EXPECT_EQ(workers_of(g, 2), 4u);
        EXPECT_EQ(workers_of(g, 0), 4u);
        EXPECT_EQ(test::tile(g, 67, 13).k, TileKind::Core);
        EXPECT_EQ(test::tile(g, 67, 13).o, Side::Rival1);
        EXPECT_EQ(g.map.portals.back(), (TilePoint{72, 12}));
        EXPECT_EQ(g.session_mode, 0);
    }
    // Two partners and a repeat: 2 and 3 get one master each.
    Game g = start(128);
    ASSERT_TRUE(set_team_sides(g, {0, 2, 3, 2}, 3));
    EXPECT_EQ(g.cur_side, 3);
    EXPECT_EQ(g.viewer_side, 3);
    EXPECT_EQ(master_sides(g), (std::vector<SideIndex>{0, 2, 3}));
    EXPECT_EQ(workers_of(g, 3), 4u);
    EXPECT_EQ(g.map.core, (TilePoint{98, 112}));
    EXPECT_TRUE(g.known[11]);
    for (const MasterState& m : g.masters) EXPECT_TRUE(m.known[11]);
}

TEST(Allies, ParticipantsGetRivalRecordsInNetworkPlay) {
    Game g = start(96);
    set_allies(g, {0, 2}, 3);
    EXPECT_TRUE(g.participants.empty());
    EXPECT_TRUE(g.rivals.empty());

    ASSERT_TRUE(set_team_sides(g, {0, 2, 3}, 0));
    g.out_sides = {3};
    set_allies(g, {0, 2, 3, 4}, 2);
    EXPECT_EQ(g.partner_difficulty, 2);
    // The viewer's own seat stays listed: every machine of the session holds the same list.
    EXPECT_EQ(g.participants, (std::vector<SideIndex>{0, 2, 3, 4}));
    ASSERT_EQ(g.rivals.size(), 2u);  // 3 is out, 4 has no master
    EXPECT_EQ(g.rivals[0].side, 0);
    EXPECT_EQ(g.rivals[0].core, g.map.core);
    const Rival& r = g.rivals[1];
    EXPECT_EQ(r.side, 2);
    EXPECT_EQ(r.core, (TilePoint{66, 12}));
    EXPECT_EQ(r.hp, 2000.0f);
    EXPECT_TRUE(r.alive);
    EXPECT_EQ(r.radius, 6);
    EXPECT_EQ(r.gift_t, 60.0f);
    EXPECT_EQ(r.think_t, 1.0f);
    EXPECT_EQ(r.difficulty, 2);
    set_allies(g, {0, 2}, 1);
    EXPECT_EQ(g.rivals.size(), 2u);
}

}  // namespace
}  // namespace bm
