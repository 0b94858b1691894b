// A rival master played through the frames: the campaign's twentieth mission, entered from the
// campaign screen as a player enters it, sets a hard rival across a lava river against the
// player, and her creatures come onto the player's land.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/lang.h"
#include "tests/support/campaign_entry.h"
#include "tests/support/data_dir.h"

namespace bm {
namespace {

constexpr size_t nightwells_gambit = 19;

TEST(RivalArrival, NightwellsForcesReachThePlayersLand) {
    select_language("en");
    test::ScopedDataDir data;
    test::store_missions_won_before(nightwells_gambit);
    test::DungeonPlayer p(test::DataFolder::Given);
    test::start_campaign_mission_from_screen(p, nightwells_gambit);
    if (HasFatalFailure()) return;
    ASSERT_EQ(p.state.game.rivals.size(), 1u);
    const SideIndex nightwell = p.state.game.rivals[0].side;
    EXPECT_EQ(p.state.game.rivals[0].difficulty, 2);

    // The player only watches. Within half an hour of game time (ten steps a frame) a creature
    // of hers stands on the player's ground.
    const auto on_players_land = [&] {
        const Game& g = p.state.game;
        return std::any_of(g.ents.begin(), g.ents.end(), [&](const Ent& e) {
            if (!e.alive || e.hero || e.side != nightwell || e.kind == UnitKind::Worker) return false;
            const TileIndex t = tile_at(e.x, e.y);
            return t < g.map.t.size() && g.map.t[t].o == Side::Player;
        });
    };
    EXPECT_TRUE(p.wait_until(on_players_land, 30 * 60 * 5)) << "Nightwell's forces never came";
}

}  // namespace
}  // namespace bm
