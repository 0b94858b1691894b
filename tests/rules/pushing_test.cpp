// Tests of pushing units: what ground takes a unit, and lava for walkers.
#include "rules/pushing.h"

#include "model/units.h"
#include "../support/grid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bm {
namespace {

// Pushes one unit on small maps built from text and checks where it stands, whether it lives and
// whether its path survives. The table test spawns it in the middle of the left tile and pushes it
// one tile right, onto the ground under test; the second test aims at places that are no tile. The
// map size is held outside the Game, so each test resets it at the end.
TEST(PushUnit, ByGroundAndKind) {
    struct Case {
        const char* what;
        char ground;
        UnitKind kind;
        bool moves;
        bool dies;
    };
    const Case cases[] = {
        {"floor", '.', UnitKind::Kobold, true, false},
        {"locked door still stands", 'd', UnitKind::Kobold, true, false},
        {"lowered drawbridge", 'B', UnitKind::Kobold, true, false},
        {"raised drawbridge", 'b', UnitKind::Kobold, false, false},
        {"walker into water", 'W', UnitKind::Kobold, false, false},
        {"bat over water", 'W', UnitKind::Bat, true, false},
        {"walker onto lava burns", 'L', UnitKind::Kobold, true, true},
        {"flyer over lava", 'L', UnitKind::Fairy, true, false},
        {"rock", '#', UnitKind::Kobold, false, false},
        {"ore", 'G', UnitKind::Kobold, false, false},
        {"tower", 'T', UnitKind::Kobold, false, false},
        {"mushroom", 'M', UnitKind::Kobold, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        game.map.t = test::grid({std::string(".") + c.ground});
        spawn_unit(game, c.kind, false, 1, 0.5f, 0.5f);
        // Set so that losing it shows; a refused push must leave it in place.
        game.ents[0].path = {1, 2};
        push_unit(game, 0, 1.0f, 0.0f);
        const Ent& e = game.ents[0];
        EXPECT_EQ(e.x, c.moves ? 1.5f : 0.5f);
        EXPECT_EQ(e.alive, !c.dies);
        // A unit that moves loses its path, except a walker that burns in lava.
        EXPECT_EQ(e.path.empty(), c.moves && !c.dies);
        if (c.dies) {
            EXPECT_EQ(e.bane, bane_lava);
        }
    }
    reset_map_size();
}

TEST(PushUnit, NeverPastTheEdgeOrToANonNumber) {
    Game game;
    game.map.t = test::grid({"..", ".."});
    spawn_unit(game, UnitKind::Kobold, false, 1, 0.5f, 0.5f);
    // From (0.5, 0.5) the -0.9 push ends at y = -0.4, which dropping the fraction would turn into
    // row 0, and 1e30 fits no tile index. Each push is refused, so the next starts from the same
    // point.
    for (auto [dx, dy] : {std::pair{-1.0f, 0.0f}, {0.0f, -0.9f}, {2.0f, 0.0f}, {0.0f, 1e30f}, {std::nanf(""), 0.0f}}) {
        push_unit(game, 0, dx, dy);
        EXPECT_EQ(game.ents[0].x, 0.5f);
        EXPECT_EQ(game.ents[0].y, 0.5f);
    }
    reset_map_size();
}

}  // namespace
}  // namespace bm
