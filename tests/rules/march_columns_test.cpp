// Tests of the march columns: who marches on which mark, who lies down on the way there, and the
// column's pace, as the unit step takes them and as the units stand.
#include "rules/march_columns.h"

#include "model/unit_kinds.h"
#include "worker_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace bm {
namespace {

using test::at;
using test::Drawn;

// Two marks: one at the far end of the row, one beside the player's Core at the near end.
struct TwoColumns {
    Drawn d{std::string(80, 'P'), std::string(80, 'P')};
    TileIndex far = at(79, 0);
    TileIndex near = at(0, 1);
    size_t ogre = 0;
    size_t far_sleeper = 0;

    TwoColumns() {
        d.game.gate_hp = 0.0f;
        d.game.attack_marks = {far, near};
        d.unit(d.add(UnitKind::Spider, 40, 0)).job = job_at(JobKind::March, far);
        ogre = d.add(UnitKind::Ogre, 41, 0);
        d.unit(ogre).job = job_at(JobKind::March, far);
        d.unit(d.add(UnitKind::Kobold, 20, 1)).job = job_at(JobKind::March, near);
        d.unit(d.add(UnitKind::Ogre, 42, 0, SideIndex{2})).job = job_at(JobKind::March, far);
        // Lying down off their beds: nearer the far mark, nearer the near one, and at home.
        far_sleeper = lying_down(60, 0);
        lying_down(30, 1);
        lying_down(4, 0);
        // Asleep in its own bed on the way.
        const size_t in_bed = d.add(UnitKind::Ogre, 50, 1);
        d.unit(in_bed).bed = at(50, 1);
        d.unit(in_bed).job = job_at(JobKind::Sleep, at(50, 1));
    }

    size_t lying_down(int x, int y) {
        const size_t i = d.add(UnitKind::Bat, x, y);
        d.unit(i).bed = at(0, 0);
        d.unit(i).job = job_at(JobKind::Sleep, at(x, y));
        return i;
    }
};

void expect_columns(const Game& game, TileIndex far, TileIndex near) {
    const MarchColumn to_far = march_column(game, player_side, far);
    EXPECT_EQ(to_far.marching, 2u);
    EXPECT_EQ(to_far.resting, 1u);
    EXPECT_EQ(to_far.slowest, unit_kind_info(UnitKind::Ogre).speed);
    const MarchColumn to_near = march_column(game, player_side, near);
    EXPECT_EQ(to_near.marching, 1u);
    EXPECT_EQ(to_near.resting, 1u);
    EXPECT_EQ(to_near.slowest, unit_kind_info(UnitKind::Kobold).speed);
}

// A column holds its side's creatures marching on its mark and those lying down off their beds away
// from home whose nearest goal the mark is: not another master's, not one asleep in its bed, not
// one lying down at home. The unit step's columns answer as the units stood when it began.
TEST(MarchColumns, AColumnHoldsItsMarchersAndThoseLyingDownOnTheWay) {
    TwoColumns c;
    Game& game = c.d.game;
    {
        SCOPED_TRACE("as the units stand");
        expect_columns(game, c.far, c.near);
    }
    open_march_columns(game);
    c.d.unit(c.ogre).job = job_none();
    c.d.unit(c.far_sleeper).job = job_at(JobKind::March, c.far);
    {
        SCOPED_TRACE("as the step began");
        expect_columns(game, c.far, c.near);
    }
    close_march_columns();
    const MarchColumn now = march_column(game, player_side, c.far);
    EXPECT_EQ(now.marching, 2u);
    EXPECT_EQ(now.resting, 0u);
    EXPECT_EQ(now.slowest, unit_kind_info(UnitKind::Spider).speed);
}

}  // namespace
}  // namespace bm
