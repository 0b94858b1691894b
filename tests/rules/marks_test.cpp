// Attack and guard marks: placing, removing, cancelling, and the guard spot tests.
#include "rules/marks.h"

#include <gtest/gtest.h>

#include "rules_fixture.h"

namespace bm {
namespace {

using test::Match;

// The map is filled with a single kind of tile, so the result hangs on that kind, its owner and
// its raised state. An accepted mark enters the list of its own kind, resets marks_t and gives a
// message with sound 24; a refused one gives a hint with sound 28.
TEST(PlaceOrderMark, TilesThatMayCarryAMark) {
    struct Case {
        const char* what;
        TileKind kind;
        Side owner;
        uint8_t rs;
        MarkKind mark;
        bool placed;
    };
    // Ownership matters to the shield and not to the sword. The value rs = 1 blocks a shield on
    // the player's own drawbridge, yet the same value on the player's own door does not.
    for (Case c : {Case{"sword on rival floor", TileKind::Floor, Side::Rival1, 0, MarkKind::Attack, true},
                   Case{"sword on rock", TileKind::Rock, Side::None, 0, MarkKind::Attack, false},
                   Case{"sword on a raised drawbridge", TileKind::Drawbridge, Side::Hero, 1, MarkKind::Attack, true},
                   Case{"shield on own floor", TileKind::Floor, Side::Player, 0, MarkKind::Guard, true},
                   Case{"shield on rival floor", TileKind::Floor, Side::Rival1, 0, MarkKind::Guard, false},
                   Case{"shield on own raised drawbridge", TileKind::Drawbridge, Side::Player, 1, MarkKind::Guard,
                        false},
                   Case{"shield on own door", TileKind::Door, Side::Player, 1, MarkKind::Guard, true}}) {
        Match m(5, 5, c.kind, c.owner);
        for (Tile& t : m.game.map.t) t.rs = c.rs;
        // Starts away from zero so that the reset on placing shows; from a start at zero the check
        // below would pass even if nothing had been reset.
        m.game.marks_t = 0.5f;
        place_order_mark(m.game, 2, 2, c.mark);
        auto& list = c.mark == MarkKind::Attack ? m.game.attack_marks : m.game.guard_marks;
        EXPECT_EQ(list.size(), c.placed ? 1u : 0u) << c.what;
        if (c.placed) {
            EXPECT_EQ(m.game.marks_t, 0.0f) << c.what;
            EXPECT_TRUE(m.logged(c.mark == MarkKind::Attack ? "msg.mark_attack" : "msg.mark_guard")) << c.what;
            EXPECT_TRUE(m.sounded(24)) << c.what;
        } else {
            EXPECT_TRUE(m.logged(c.mark == MarkKind::Attack ? "hint.order_attack" : "hint.order_guard")) << c.what;
            EXPECT_TRUE(m.sounded(28)) << c.what;
        }
    }
}

// A refused attack mark says why: ground the player has not explored, or ground that is not open.
TEST(PlaceOrderMark, ARefusedAttackMarkSaysWhy) {
    struct Case {
        const char* what;
        TileKind kind;
        bool explored;
        const char* told;
    };
    for (const Case c : {Case{"rock seen", TileKind::Rock, true, "hint.order_attack"},
                         Case{"earth never seen", TileKind::Earth, false, "hint.order_attack_unexplored"},
                         Case{"the player's own Core", TileKind::Core, true, "hint.order_attack"}}) {
        SCOPED_TRACE(c.what);
        Match m(5, 5);
        // The 25 tiles start explored, and then the clicked one, index 2 * 5 + 2 = 12, takes its
        // state from the row.
        m.game.map.explored.assign(25, true);
        m.at(2, 2).k = c.kind;
        m.game.map.explored[2 * 5 + 2] = c.explored;
        place_order_mark(m.game, 2, 2, MarkKind::Attack);
        EXPECT_TRUE(m.game.attack_marks.empty());
        ASSERT_EQ(m.game.log.size(), 1u);
        EXPECT_EQ(m.game.log.front().key, c.told);
        EXPECT_TRUE(m.sounded(28));
    }
}

// A click on an enemy's Core marks the open tile beside the Core nearest to the click, where the
// creatures sent fight for the Core.
TEST(PlaceOrderMark, AClickOnAnEnemysCoreMarksTheGroundBesideIt) {
    struct Case {
        const char* what;
        int32_t x, y;
        int32_t mx, my;
    };
    // The rival's Core fills (4..6, 4..6); earth closes its west side.
    for (const Case c : {Case{"its east edge", 6, 5, 7, 5}, Case{"its north-east corner", 6, 4, 6, 3},
                         Case{"its middle", 5, 5, 5, 3}}) {
        SCOPED_TRACE(c.what);
        Match m(11, 11);
        for (int32_t y = 4; y <= 6; ++y)
            for (int32_t x = 4; x <= 6; ++x) {
                m.at(x, y).k = TileKind::Core;
                m.at(x, y).o = Side::Rival1;
            }
        // With column 3 closed, a click on the middle (5, 5) has three open tiles at distance 2:
        // (7, 5), (5, 3) and (5, 7). The expected one is (5, 3), which has the lowest index. The
        // corner (6, 4) is a tie as well, between (7, 4) and (6, 3), and again the lower index
        // wins.
        for (int32_t y = 0; y <= 10; ++y) m.at(3, y).k = TileKind::Earth;
        place_order_mark(m.game, c.x, c.y, MarkKind::Attack);
        EXPECT_EQ(m.game.attack_marks, std::vector<TileIndex>{static_cast<TileIndex>(c.my * 11 + c.mx)});
        EXPECT_TRUE(m.logged("msg.mark_attack"));
    }
}

// One click has a negative column and the other has row 4, one past the last row of a map four
// tiles high. The empty log shows that such a click is dropped without even a hint.
TEST(PlaceOrderMark, OffTheMapDoesNothing) {
    Match m(4, 4);
    place_order_mark(m.game, -1, 2, MarkKind::Attack);
    place_order_mark(m.game, 2, 4, MarkKind::Guard);
    EXPECT_TRUE(m.game.attack_marks.empty());
    EXPECT_TRUE(m.game.guard_marks.empty());
    EXPECT_TRUE(m.game.log.empty());
}

TEST(PlaceOrderMark, ANinthMarkIsRefusedUntilOneIsRemoved) {
    Match m(30, 3);
    // The marks stand three tiles apart, at x = 0, 3, up to 21. Closer together, a click could
    // count as one on the mark before it and remove that mark instead of adding another.
    for (int i = 0; i < 8; ++i) place_order_mark(m.game, 3 * i, 1, MarkKind::Attack);
    ASSERT_EQ(m.game.attack_marks.size(), 8u);
    place_order_mark(m.game, 27, 1, MarkKind::Attack);
    EXPECT_EQ(m.game.attack_marks.size(), 8u);
    EXPECT_TRUE(m.logged("hint.marks_full"));
    // Removal takes a point in map units, not a tile: (0.5, 1.5) is the centre of tile (0, 1),
    // where the first mark stands.
    remove_order_mark(m.game, 0.5f, 1.5f);
    EXPECT_EQ(m.game.attack_marks.size(), 7u);
    place_order_mark(m.game, 27, 1, MarkKind::Attack);
    EXPECT_EQ(m.game.attack_marks.size(), 8u);
}

TEST(PlaceOrderMark, AClickNextToAMarkOfTheSameKindRemovesIt) {
    Match m(6, 6);
    place_order_mark(m.game, 2, 2, MarkKind::Attack);
    place_order_mark(m.game, 2, 2, MarkKind::Guard);  // another kind: placed beside it
    // Tile (3, 3) touches (2, 2) at a corner, which is near enough to remove the sword. The click
    // is then used up: no new sword is placed at (3, 3), and the shield at the same distance stays
    // because it is of another kind.
    place_order_mark(m.game, 3, 3, MarkKind::Attack);
    EXPECT_TRUE(m.game.attack_marks.empty());
    EXPECT_EQ(m.game.guard_marks.size(), 1u);
    EXPECT_TRUE(m.logged("msg.mark_removed"));
}

TEST(PlaceOrderMark, HintsShareTheirSlot) {
    Match m(30, 3);
    // The ninth click, at x = 24, finds eight marks in place and is refused, which uses up the
    // hint slot.
    for (int i = 0; i < 9; ++i) place_order_mark(m.game, 3 * i, 1, MarkKind::Attack);
    m.game.time = 10.0f;
    // Clearing the log does not free the slot: the hint below is still held back. Without the
    // clearing, older entries could confuse the check.
    m.game.log.clear();
    Match& g = m;
    g.at(29, 0).k = TileKind::Rock;
    place_order_mark(g.game, 29, 0, MarkKind::Attack);  // within 30 s of marks_full: held back
    EXPECT_FALSE(g.logged("hint.order_attack"));
    EXPECT_TRUE(g.sounded(28));
}

// Removing a mark also has to end the orders that came from it. Marchers are matched by the mark's
// own tile, guards by how near their spot lies to the mark, because a guard's job names its spot
// and not the mark.
TEST(RemoveOrderMark, SwordMarchersStopShieldGuardsNearbyAreReleased) {
    Match m(12, 12);
    place_order_mark(m.game, 2, 2, MarkKind::Attack);
    place_order_mark(m.game, 8, 8, MarkKind::Attack);
    TileIndex a = 2 * 12 + 2, b = 8 * 12 + 8;
    Ent& marcher = m.add_unit(UnitKind::Kobold, 5, 5);
    marcher.job = job_at(JobKind::March, a);
    marcher.path = {1, 2};
    Ent& other = m.add_unit(UnitKind::Kobold, 5, 5);
    other.job = job_at(JobKind::March, b);
    // This point lies in tile (2, 3), about 0.63 from the centre of the marked tile (2, 2), so a
    // near miss still removes the mark.
    remove_order_mark(m.game, 2.7f, 3.1f);
    EXPECT_EQ(m.game.attack_marks, std::vector<TileIndex>{b});
    EXPECT_EQ(m.game.ents[0].job, job_none());
    EXPECT_TRUE(m.game.ents[0].path.empty());
    EXPECT_EQ(m.game.ents[1].job, job_at(JobKind::March, b));

    place_order_mark(m.game, 5, 5, MarkKind::Guard);
    // Seen from the mark at (5, 5), the near spot is (2, 1) away, squared distance 5, and the far
    // one (4, 4) away, squared distance 32. The first guard is released and the second keeps its
    // order.
    TileIndex near_spot = 6 * 12 + 7, far_spot = 9 * 12 + 9;
    Ent& guard = m.add_unit(UnitKind::Ogre, 7, 6);
    guard.job = job_at(JobKind::Guard, near_spot);
    guard.path = {3};
    // A reservation holds the unit's id plus one, which leaves 0 to mean unreserved. Releasing the
    // guard must clear it, or the spot would stay blocked for others.
    m.game.map.t[near_spot].r = guard.id + 1;
    Ent& far_guard = m.add_unit(UnitKind::Ogre, 9, 9);
    far_guard.job = job_at(JobKind::Guard, far_spot);
    // Drops the message of the first removal, so that the one checked below must come from this
    // second removal.
    m.game.log.clear();
    remove_order_mark(m.game, 5.5f, 5.5f);
    EXPECT_TRUE(m.game.guard_marks.empty());
    EXPECT_EQ(m.game.ents[2].job, job_none());
    EXPECT_EQ(m.game.ents[2].path, std::vector<TileIndex>{3});  // a released guard keeps its path
    EXPECT_EQ(m.game.map.t[near_spot].r, 0u);
    EXPECT_EQ(m.game.ents[3].job, job_at(JobKind::Guard, far_spot));
    EXPECT_TRUE(m.logged("msg.mark_removed"));
    EXPECT_FALSE(m.logged("msg.orders_cancelled"));
}

// With no marks on the map, the click falls through to the flag if that is near, and otherwise to
// the guard orders as a whole.
TEST(RemoveOrderMark, NearTheFlagTheFlagGoesElseGuardOrdersAreCancelled) {
    Match m(8, 8);
    m.game.flag = TileIndex{3 * 8 + 3};
    remove_order_mark(m.game, 3.9f, 3.9f);
    EXPECT_FALSE(m.game.flag.has_value());
    EXPECT_TRUE(m.logged("msg.flag_removed"));

    m.game.log.clear();
    remove_order_mark(m.game, 6.5f, 6.5f);  // nobody guards: nothing is said
    EXPECT_TRUE(m.game.log.empty());
    Ent& g = m.add_unit(UnitKind::Kobold, 1, 1);
    // Tile 9 is (1, 1), some seven tiles from the click at (6.5, 6.5): cancelling does not depend
    // on how near the guard is.
    g.job = job_at(JobKind::Guard, 9);
    // A worker with the same job keeps it, so cancelling has to look at the unit's kind as well as
    // its job.
    Ent& w = m.add_unit(UnitKind::Worker, 1, 1);
    w.job = job_at(JobKind::Guard, 9);
    remove_order_mark(m.game, 6.5f, 6.5f);
    EXPECT_EQ(m.game.ents[0].job, job_none());
    EXPECT_EQ(m.game.ents[1].job, job_at(JobKind::Guard, 9));
    EXPECT_TRUE(m.logged("msg.orders_cancelled"));
}

TEST(RemoveOrderMark, DropsDebugMarkersNearThePoint) {
    Match m(8, 8);
    // Distances from the click are 0, 1.5 and about 5.7. One click drops both near markers, not
    // just the nearest.
    m.game.debug_markers = {DebugMarker{10, 1.0f, 1.0f}, DebugMarker{10, 2.5f, 1.0f}, DebugMarker{10, 5.0f, 5.0f}};
    remove_order_mark(m.game, 1.0f, 1.0f);
    ASSERT_EQ(m.game.debug_markers.size(), 1u);
    EXPECT_FLOAT_EQ(m.game.debug_markers[0].x, 5.0f);
}

TEST(GuardSpots, FreeOwnStandableUnreservedAndUnguarded) {
    Match m(6, 6);
    TileIndex mark = 2 * 6 + 2;
    EXPECT_EQ(guard_spot_free(m.game, mark, 0, 0), mark);
    // Column 2 - 3 = -1. Without a check on the column, the index 2 * 6 - 1 = 11 would quietly
    // land on the last tile of the row above.
    EXPECT_EQ(guard_spot_free(m.game, mark, -3, 0), std::nullopt);  // off the map
    m.at(3, 2).r = 9;
    EXPECT_EQ(guard_spot_free(m.game, mark, 1, 0), std::nullopt);
    m.at(1, 2).o = Side::Rival1;
    EXPECT_EQ(guard_spot_free(m.game, mark, -1, 0), std::nullopt);
    m.add_unit(UnitKind::Kobold, 0, 0, 3).job = job_at(JobKind::Guard, 2 * 6 + 3);
    EXPECT_EQ(guard_spot_free(m.game, mark, 1, 0), std::nullopt);
    EXPECT_EQ(guard_spot_free(m.game, mark, 0, 1), TileIndex{3 * 6 + 2});
}

// Candidates are offered one by one, and the best so far is passed in and returned. The reference
// is the mark itself here, so dist2 is simply the squared length of the offset.
TEST(GuardSpots, NearestKeepsTheFirstAmongEquals) {
    Match m(6, 6);
    TileIndex mark = 2 * 6 + 2, reference = 2 * 6 + 2;
    GuardSpot best;
    best = nearest_guard_spot(m.game, mark, reference, -1, 0, best);
    EXPECT_EQ(best.tile, TileIndex{2 * 6 + 1});
    EXPECT_EQ(best.dist2, 1);
    // Both neighbours have dist2 = 1, so a candidate must be strictly nearer to replace the best.
    // The order in which offsets are tried therefore decides ties.
    best = nearest_guard_spot(m.game, mark, reference, 1, 0, best);  // as near: the first stays
    EXPECT_EQ(best.tile, TileIndex{2 * 6 + 1});
    best = nearest_guard_spot(m.game, mark, reference, 0, 0, best);
    EXPECT_EQ(best.tile, mark);
    EXPECT_EQ(best.dist2, 0);
}

}  // namespace
}  // namespace bm
