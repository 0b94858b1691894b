// fog: sight radii by weather and tower, the base rectangle, walls, reveals and the timer.
#include "world/fog.h"

#include "bench/bench_games.h"
#include "campaign/headless_match.h"
#include "model/master_swap.h"
#include "model/thread_state.h"
#include "model/units.h"
#include "world/masters.h"
#include "world_fixtures.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

using test::blank_game;
using test::tile;

// Tiles are stored row by row. There is no bounds check, and the list is empty until the fog has
// been set up, so call reset_fog first and keep x and y on the map.
bool visible(const Game& g, int32_t x, int32_t y) { return g.map.visible[static_cast<size_t>(y) * g.map.w + static_cast<size_t>(x)]; }
bool explored(const Game& g, int32_t x, int32_t y) {
    return g.map.explored[static_cast<size_t>(y) * g.map.w + static_cast<size_t>(x)];
}

// An open 64 x 64 map whose base lies in the far corner, so only the sources under test see.
Game open_map() {
    Game g = blank_game(64, 64);
    g.map.core = {55, 55};
    return g;
}

// How far east of (x, y) along its row the visible tiles reach.
int32_t reach_east(const Game& g, int32_t x, int32_t y) {
    // Counts from the neighbour of (x, y), not the tile itself, and gives 0 when that neighbour is
    // dark. It stops before column 63, so a source must stand far enough west for its sight to end
    // first.
    int32_t r = 0;
    while (x + r + 1 < 63 && visible(g, x + r + 1, y)) ++r;
    return r;
}

// A kobold sees 6 tiles. Under the sky, shown 2 at full level cuts that to 3 and at half level to
// 5, shown 3 cuts it to 5, and shown 1 changes nothing. Without sky the weather does not count.
TEST(Fog, UnitSightUnderTheSkyShrinksWithFogAndStorm) {
    struct Row {
        uint8_t shown;
        float level;
        bool sky;
        int32_t want;
    };
    const Row rows[] = {
        {0, 1.0f, true, 6},  {2, 1.0f, true, 3},  {3, 1.0f, true, 5},  {2, 0.5f, true, 5},
        {1, 1.0f, true, 6},  {2, 1.0f, false, 6}, {3, 1.0f, false, 6},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << int(r.shown) << " " << r.level << " " << r.sky);
        Game g = open_map();
        g.weather.shown = r.shown;
        g.weather.level = r.level;
        if (r.sky) g.map.sky.assign(64 * 64, true);
        spawn_unit(g, UnitKind::Kobold, false, 1, 20.5f, 20.5f);
        reset_fog(g);
        EXPECT_EQ(reach_east(g, 20, 20), r.want);
        // The tile one past the reach to the north is dark too, so the sight is cut in more than
        // one direction.
        EXPECT_FALSE(visible(g, 20, 20 - r.want - 1));
    }
}

TEST(Fog, TowerSightByKindAndLevel) {
    // Rows are tower kinds and columns are levels; levels count from 1, hence the level - 1 below.
    const int32_t want[4][3] = {{7, 7, 8}, {9, 10, 11}, {8, 8, 9}, {11, 11, 12}};
    for (int kind = 0; kind < 4; ++kind) {
        for (uint32_t level = 1; level <= 3; ++level) {
            SCOPED_TRACE(testing::Message() << kind << " level " << level);
            Game g = open_map();
            // The tile is an index, row times width plus column, so this is (25, 25).
            g.towers.push_back(Tower{.id = 1, .kind = static_cast<TowerKind>(kind), .tile = 25 * 64 + 25, .level = level});
            reset_fog(g);
            EXPECT_EQ(reach_east(g, 25, 25), want[kind][level - 1]);
        }
    }
}

// The hero tower does not light even its own tile. Once a second master is in the match, a tower
// of the player's sees only from ground the player owns.
TEST(Fog, HeroTowersNeverRevealAndOtherMastersNeedOwnedGround) {
    Game g = open_map();
    g.towers.push_back(Tower{.id = 1, .kind = TowerKind::Rune, .tile = 25 * 64 + 25, .level = 3, .hero = true});
    reset_fog(g);
    EXPECT_FALSE(visible(g, 25, 25));

    Game m = open_map();
    m.towers.push_back(Tower{.id = 1, .kind = TowerKind::Arrow, .tile = 25 * 64 + 25, .level = 1});
    add_master(m, 2, 40, 10);
    reset_fog(m);
    EXPECT_FALSE(visible(m, 27, 25));
    tile(m, 25, 25).o = Side::Player;
    reset_fog(m);
    // Five tiles out is past the single ring that owned ground lights by itself, so this light
    // must come from the tower.
    EXPECT_TRUE(visible(m, 30, 25));
}

TEST(Fog, WallsAreSeenButNotSeenThrough) {
    Game g = open_map();
    for (int32_t y = 1; y < 63; ++y) tile(g, 24, y).k = TileKind::Earth;
    spawn_unit(g, UnitKind::Kobold, false, 1, 21.5f, 20.5f);
    reset_fog(g);
    EXPECT_TRUE(visible(g, 24, 20));
    EXPECT_FALSE(visible(g, 25, 20));
    // Explored spreads three tiles past what was seen, even behind the wall.
    EXPECT_TRUE(explored(g, 26, 20));
    // The wall at column 24 is the last tile seen, and 24 + 3 = 27 is the last one explored.
    EXPECT_FALSE(explored(g, 28, 20));
}

// The worker at column 25 stands on the base's last column and adds nothing beyond it. One tile
// further east, the same worker has its full sight of 6.
TEST(Fog, ASourceInsideTheBaseSeesOnlyTheBase) {
    Game g = blank_game(64, 64);
    g.map.core = {20, 20};  // base rectangle 17..25
    spawn_unit(g, UnitKind::Worker, false, 1, 25.5f, 21.5f);
    reset_fog(g);
    EXPECT_TRUE(visible(g, 25, 21));
    EXPECT_FALSE(visible(g, 26, 21));

    Game out = blank_game(64, 64);
    out.map.core = {20, 20};
    spawn_unit(out, UnitKind::Worker, false, 1, 26.5f, 21.5f);
    reset_fog(out);
    EXPECT_EQ(reach_east(out, 26, 21), 6);
}

// An owned tile lights itself and the ring around it, so (11, 11) is seen and (12, 10) is not.
TEST(Fog, OwnedGroundAndPortalSurroundings) {
    Game g = open_map();
    tile(g, 10, 10).o = Side::Player;
    g.map.portals = {{40, 40}, {30, 30}};
    reset_fog(g);
    EXPECT_TRUE(visible(g, 11, 11));
    EXPECT_FALSE(visible(g, 12, 10));
    // The portal nearest the base (55, 55) gets its 9 x 9 square explored, not seen.
    EXPECT_TRUE(explored(g, 37, 37));
    // The square is centred one tile in from the portal's corner: (41, 41) give or take 4 is 37 to
    // 45 on each axis. The other portal's square would start at 27.
    EXPECT_TRUE(explored(g, 45, 45));
    EXPECT_FALSE(visible(g, 37, 37));
    EXPECT_FALSE(explored(g, 27, 27));
}

// The reveal lights 7 tiles to the east, so its third value, 20, is not its reach. Other sight
// also marks tiles as explored, which a reveal must not do.
TEST(Fog, RevealsAreSeenButNotExplored) {
    Game g = open_map();
    g.reveals.push_back(Reveal{30.0f, 30.0f, 20.0f});
    reset_fog(g);
    EXPECT_TRUE(visible(g, 30, 30));
    EXPECT_TRUE(visible(g, 37, 30));
    EXPECT_FALSE(visible(g, 38, 30));
    EXPECT_FALSE(explored(g, 30, 30));
}

TEST(Fog, RevealsFarOffTheMapShowNothing) {
    // A damaged save may hold any point; the window around it must not overflow.
    Game g = open_map();
    reset_fog(g);
    // What the map shows with no reveals at all; each far reveal must leave exactly this.
    const std::vector<bool> plain = g.map.visible;
    // The first two do not fit an int32_t, and the next two lie at its ends, where stepping by a
    // reach can leave the range. The last two are just out of reach: 72 - 7 = 65 is past column
    // 63, and -9.5 + 7 is still below 0.
    for (float far : {-2.66e36f, 3e38f, 2147483520.0f, -2147483648.0f, 72.0f, -9.5f}) {
        SCOPED_TRACE(far);
        Game h = open_map();
        h.reveals = {Reveal{far, 30.0f, 20.0f}, Reveal{30.0f, far, 20.0f}, Reveal{far, far, 20.0f}};
        reset_fog(h);
        EXPECT_EQ(h.map.visible, plain);
    }
}

// While explored is empty, update_fog leaves both lists empty, however much time passes.
TEST(Fog, TimerThrottlesAndEmptyExploredMeansNoFog) {
    Game g = open_map();
    update_fog(g, 1.0f);
    EXPECT_TRUE(g.map.explored.empty());
    EXPECT_TRUE(g.map.visible.empty());

    reset_fog(g);
    spawn_unit(g, UnitKind::Kobold, false, 1, 20.5f, 20.5f);
    // Nineteen steps make 0.38 s, before the next refresh is due. The twentieth lands at about
    // 0.40 s, where float rounding could tip it either way, so the test looks again only after the
    // twenty-first, at 0.42 s.
    for (int i = 0; i < 19; ++i) update_fog(g, 0.02f);
    EXPECT_FALSE(visible(g, 20, 20));
    update_fog(g, 0.02f);
    update_fog(g, 0.02f);
    EXPECT_TRUE(visible(g, 20, 20));
}

// Being listed in out_sides lifts the fog only once session_mode is set, and 0 counts as a set
// value.
TEST(Fog, AViewerOutOfANetworkMatchSeesEverything) {
    Game g = open_map();
    g.out_sides = {0};
    reset_fog(g);
    EXPECT_FALSE(visible(g, 5, 5));
    g.session_mode = 0;
    reset_fog(g);
    for (size_t i = 0; i < g.map.t.size(); ++i) {
        EXPECT_TRUE(g.map.visible[i]);
        EXPECT_TRUE(g.map.explored[i]);
    }
}

TEST(Fog, ACrowdSeesAndExploresWhatItsMembersDoAlone) {
    struct Member {
        float x, y;
    };
    // Holds the cases where units could share work wrongly: two on the same spot, close
    // neighbours, units on both sides of the rock at column 23, and one at the edge of the map.
    const Member crowd[] = {{20.5f, 20.5f}, {20.5f, 20.5f}, {21.5f, 20.5f}, {26.5f, 22.5f}, {3.5f, 0.5f}, {24.5f, 20.5f}};
    auto walled = [] {
        Game g = open_map();
        for (int32_t y = 14; y <= 26; ++y) g.map.t[static_cast<size_t>(y) * 64 + 23].k = TileKind::Rock;
        return g;
    };
    Game together = walled();
    for (const Member& c : crowd) spawn_unit(together, UnitKind::Kobold, false, 1, c.x, c.y);
    reset_fog(together);
    // The expected result is the union of what each member sees and explores when alone on the
    // same map.
    std::vector<bool> seen(64 * 64, false);
    std::vector<bool> known(64 * 64, false);
    for (const Member& c : crowd) {
        Game alone = walled();
        spawn_unit(alone, UnitKind::Kobold, false, 1, c.x, c.y);
        reset_fog(alone);
        for (size_t i = 0; i < seen.size(); ++i) {
            if (alone.map.visible[i]) seen[i] = true;
            if (alone.map.explored[i]) known[i] = true;
        }
    }
    EXPECT_EQ(together.map.visible, seen);
    EXPECT_EQ(together.map.explored, known);
    // Sight of 6 from row 0 ends at row 6, and the spread of three makes row 9 the last one
    // explored.
    EXPECT_TRUE(explored(together, 0, 9));   // three past the edge of a sight at the map's corner
    EXPECT_FALSE(explored(together, 0, 10));
}

// The fog that follows the owned tiles and bounds its passes to what can be seen sees and explores
// what the walk over the whole map does: two copies of a rival match in step, one walking, compared
// after every step, and every 50 steps from a rival's side too.
TEST(Fog, FollowingTheOwnedTilesSeesWhatAWholeMapWalkSees) {
    // Both matches start from the same arguments and run the same script, so a difference between
    // them can only come from the way the fog is worked out.
    HeadlessMatch followed = start_headless_match(bench::free_game(128, 128, Opponents::Rivals));
    HeadlessMatch walked = start_headless_match(bench::free_game(128, 128, Opponents::Rivals));
    followed.script = opening_script(followed.game);
    walked.script = opening_script(walked.game);
    // With explored empty there would be no fog, and every comparison below would pass without
    // testing anything.
    ASSERT_FALSE(followed.game.map.explored.empty());
    // The switch is not part of a Game, so it is on only while the walked match runs; left on, it
    // would make the followed match walk as well.
    auto walking = [](auto&& run) {
        set_fog_whole_map_walk(true);
        run();
        set_fog_whole_map_walk(false);
    };
    // Looks through master 2 and then hands the match back to the side that had it, or the steps
    // that follow would run from the wrong side. A full second is longer than the wait between
    // refreshes, so the fog is worked out at once.
    auto rival_view = [](Game& game) {
        ScopedMapSize size(game.map.w, game.map.h);
        const SideIndex viewer = game.cur_side;
        switch_master(game, 2);
        update_fog(game, 1.0f);
        switch_master(game, viewer);
    };
    for (int n = 0; n < 3 * 60 * 50; ++n) {
        run_headless_steps(followed, 1);
        walking([&] { run_headless_steps(walked, 1); });
        if (n % 50 == 0) {
            rival_view(followed.game);
            walking([&] { rival_view(walked.game); });
        }
        // Stops at the first step that differs, because later differences would only follow from
        // it.
        ASSERT_EQ(followed.game.map.visible, walked.game.map.visible) << "step " << n;
        ASSERT_EQ(followed.game.map.explored, walked.game.map.explored) << "step " << n;
    }
    // The tiles themselves must end up equal too, so the way the fog is worked out has not changed
    // the course of the match.
    EXPECT_EQ(followed.game.map.t, walked.game.map.t);
}

}  // namespace
}  // namespace bm
