// A tower's kill of a worker is remembered by the worker's side, and forgotten with the tower:
// razed, sold by its master, or fallen with its master's Core.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "model/master_swap.h"
#include "model/tower_deaths.h"
#include "model/units.h"
#include "rules/build_commands.h"
#include "rules/cores.h"
#include "rules/towers.h"
#include "rules_fixture.h"
#include "world/mapgen.h"

namespace bm {
namespace {

constexpr SideIndex mossgrim = 2;

// The player's base on the left of a 40 x 15 field of open floor and Mossgrim's on the right,
// an Arrow tower of each beside them.
struct TwoTowers : test::Match {
    ScopedCurrentSide side_guard{0};
    uint32_t players = 0;
    uint32_t mossgrims = 0;

    TwoTowers() : Match(40, 15, TileKind::Floor, Side::None) {
        stamp_core_area(game.map.t, player_side, 6, 6);
        game.map.core = TilePoint{6, 6};
        place_core(game, mossgrim, 32, 7, 0);
        game.gate_on = false;
        at(11, 11).o = Side::Player;
        place_tower(game, TowerKind::Arrow, 11, 11);
        switch_master(game, mossgrim);
        place_tower(game, TowerKind::Arrow, 29, 11);
        switch_master(game, player_side);
        players = game.towers.at(0).id;
        mossgrims = game.towers.at(1).id;
    }

    TileIndex at_index(int32_t x, int32_t y) const {
        return static_cast<TileIndex>(y) * game.map.w + static_cast<TileIndex>(x);
    }

    size_t index_of(uint32_t tower) const {
        for (size_t i = 0; i < game.towers.size(); ++i)
            if (game.towers[i].id == tower) return i;
        return game.towers.size();
    }
};

// Mossgrim's tower shoots a worker of the player's standing at (26, 11), on Mossgrim's land (before
// its hour Mossgrim's tower shoots an enemy's units nowhere else): the player remembers the tile with
// that tower, and nobody else does.
TEST(TowerMemory, AWorkerShotByATowerIsRememberedByItsSide) {
    TwoTowers f;
    f.at(26, 11).o = owner_of_side(mossgrim);
    Ent& imp = f.add_unit(UnitKind::Worker, 26.5f, 11.5f, player_side);
    imp.hp = 1.0f;
    for (int i = 0; i < 500 && f.game.ents.back().alive; ++i) update_towers(f.game);
    ASSERT_FALSE(f.game.ents.back().alive);
    EXPECT_EQ(f.game.tower_deaths, (std::vector<TowerDeath>{{f.at_index(26, 11), f.mossgrims, player_side}}));
}

// What a side remembers of a tower goes with the tower, and only with it.
TEST(TowerMemory, ATowersKillsAreForgottenWhenItIsRazedSoldOrFallsWithItsCore) {
    struct Case {
        const char* what;
        bool players;  // the player's tower goes, else Mossgrim's
        std::function<void(TwoTowers&)> end;
    };
    const Case cases[] = {
        {"Mossgrim's tower razed by heroes", false,
         [](TwoTowers& f) { remove_tower(f.game, f.index_of(f.mossgrims), hero_side); }},
        {"the player's tower sold", true, [](TwoTowers& f) { apply_sell(f.game, TileRect{11, 11, 11, 11}); }},
        {"Mossgrim's tower falls with his Core", false, [](TwoTowers& f) { core_destroyed(f.game, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoTowers f;
        f.game.tower_deaths = {{f.at_index(26, 11), f.mossgrims, player_side},
                               {f.at_index(14, 11), f.players, mossgrim}};
        const TowerDeath kept = f.game.tower_deaths[c.players ? 0 : 1];
        c.end(f);
        ASSERT_EQ(f.index_of(c.players ? f.players : f.mossgrims), f.game.towers.size());
        EXPECT_EQ(f.game.tower_deaths, std::vector<TowerDeath>{kept});
    }
}

}  // namespace
}  // namespace bm
