// world_step: one step of everything in the world that is not one master's economy.
#include "rules/world_step.h"

#include <algorithm>
#include <vector>

#include "base/numeric.h"
#include "base/rng.h"
#include "model/master_swap.h"
#include "world/masters.h"
#include "rules/towers.h"
#include "rules/units.h"
#include "world/fog.h"

namespace bm {
namespace {

void swap_in(Game& game, SideIndex side) {
    if (side != game.cur_side) switch_master(game, side);
}

void rebuild_danger(Game& game) {
    game.enemy_near.assign(game.map.t.size(), 0);
    const int64_t w = static_cast<int64_t>(game.map.w), h = static_cast<int64_t>(game.map.h);
    for (const Ent& e : game.ents) {
        if (!e.alive || e.held || e.captive != 0) continue;
        bool hostile = e.hero || (e.side != 0 && !(game.all_allied && e.side >= 2 && e.side <= 4) &&
                                  !are_allied(game, 0, e.side));
        if (!hostile) continue;
        int64_t ux = to_i32(e.x), uy = to_i32(e.y);
        for (int64_t y = uy - 2; y <= uy + 2; ++y)
            for (int64_t x = ux - 2; x <= ux + 2; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h) game.enemy_near[static_cast<size_t>(y * w + x)] = 1;
    }
}

void age_graves(Game& game) {
    std::vector<TileIndex> rising;
    for (Grave& g : game.graves) {
        g.t += 0.02f;
        if (g.t > 75.0f && !g.tried) {
            g.tried = true;
            if (rng_real(game.rng) < 0.5f) rising.push_back(g.tile);
        }
    }
    std::erase_if(game.graves, [&](const Grave& g) {
        return std::find(rising.begin(), rising.end(), g.tile) != rising.end() || g.t >= 240.0f ||
               g.tile >= game.map.t.size() || game.map.t[g.tile].k != TileKind::Graveyard;
    });
    // The Revenants that rise from the chosen graves come with the world step proper.
}

void count_down_regrowth(Game& game) {
    auto& regrow = game.woodwork.regrow;
    for (size_t i = 0; i < regrow.size();) {
        regrow[i].t -= 0.02f;
        if (regrow[i].t > 0.0f) {
            ++i;
            continue;
        }
        // Stand-in: the Mushroom's growing back comes with the world step proper.
        regrow[i] = regrow.back();
        regrow.pop_back();
    }
}

}  // namespace

// Stand-in until the world step lands: the sections that other rules rely on already run
// (the danger map, the units, the towers, reveals, graves, regrowth and dwarf timers, the fog).
void world_step(Game& game) {
    std::vector<SideIndex> sides = master_sides(game);
    SideIndex lowest = sides.empty() ? game.cur_side : sides.front();
    swap_in(game, lowest);
    rebuild_danger(game);
    update_units(game);
    swap_in(game, lowest);
    // Towers shoot after every unit has acted; a Magic tower pays from the lowest side's mana.
    update_towers(game);
    for (Reveal& r : game.reveals) r.t -= 0.02f;
    std::erase_if(game.reveals, [](const Reveal& r) { return r.t <= 0.0f; });
    age_graves(game);
    game.dwarf_t -= 0.02f;
    if (game.dwarf_t <= 0.0f && !game.dwarf_caves.empty()) game.dwarf_t = 30.0f;
    count_down_regrowth(game);
    swap_in(game, game.viewer_side);
    update_fog(game, 0.02f);
}

}  // namespace bm
