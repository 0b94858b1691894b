// cores: the masters' Soul Cores: rival cores placed at a match's start, marches on cores, their fall.
#include "rules/cores.h"

#include <algorithm>
#include <array>

#include "model/master_swap.h"
#include "model/units.h"
#include "rules/economy.h"
#include "world/mapgen.h"
#include "world/masters.h"

namespace bm {
namespace {

constexpr std::array<float, 3> starting_gold = {1500.0f, 2500.0f, 3500.0f};

}  // namespace

void place_core(Game& game, SideIndex side, int32_t x, int32_t y, uint8_t tier) {
    stamp_core_area(game.map.t, side, x - 1, y - 1);
    stamp_portal(game, side, x - 1, y - 1);
    Rival rival;
    rival.side = side;
    rival.core = TilePoint{x - 1, y - 1};
    rival.hp = 2000.0f;
    rival.alive = true;
    rival.radius = 5;
    rival.grow_t = 20.0f;
    rival.spawn_t = 5.0f;
    rival.difficulty = tier;
    rival.gift_t = 60.0f;
    rival.think_t = 2.0f;
    game.rivals.push_back(rival);
    add_master_at(game, side, x - 1, y - 1, tier, WithWorkers::Yes);
}

void add_master_at(Game& game, SideIndex side, int32_t x, int32_t y, uint8_t tier, WithWorkers workers) {
    if (has_master(game, side)) return;
    SideIndex before = game.cur_side;
    add_master(game, side, x, y);
    switch_master(game, side);
    game.gold = starting_gold[std::min<uint8_t>(tier, 2)];
    game.mana = 150.0f;
    recount_rooms(game);
    if (workers == WithWorkers::Yes) {
        float wx = static_cast<float>(x) - 0.5f, wy = static_cast<float>(y);
        for (float dy : {0.3f, 1.0f, 1.7f, 2.4f}) spawn_unit(game, UnitKind::Worker, false, 1, wx, wy + dy);
    }
    for (Ent& e : game.ents) {
        if (e.alive && !e.hero && e.side == side) {
            e.home.reset();
            e.target.reset();
        }
    }
    switch_master(game, before);
}

// Stand-in until the masters' cores take blows: no march has a target to reach.
bool march_on_core(Game&, Ent& unit, float) {
    unit.target.reset();
    return false;
}

}  // namespace bm
