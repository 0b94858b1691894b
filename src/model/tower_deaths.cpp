// tower_deaths: each side's memory of the tiles where a tower shot its workers dead.
#include "model/tower_deaths.h"

#include <algorithm>

namespace bm {
namespace {

bool tower_stands(const Game& game, uint32_t tower) {
    return std::any_of(game.towers.begin(), game.towers.end(), [&](const Tower& t) { return t.id == tower; });
}

void remember(Game& game, SideIndex side, TileIndex tile, uint32_t tower) {
    std::vector<TowerDeath>& deaths = game.tower_deaths;
    const TowerDeath entry{tile, tower, side};
    if (std::find(deaths.begin(), deaths.end(), entry) != deaths.end()) return;
    const auto of_side = [&](const TowerDeath& d) { return d.side == side; };
    if (static_cast<size_t>(std::count_if(deaths.begin(), deaths.end(), of_side)) >= tower_deaths_kept)
        deaths.erase(std::find_if(deaths.begin(), deaths.end(), of_side));
    deaths.push_back(entry);
}

}  // namespace

void remember_tower_death(Game& game, const Ent& worker, uint32_t tower) {
    if (worker.kind != UnitKind::Worker || worker.hero || worker.side == hero_side || worker.side == neutral_side)
        return;
    const TileIndex stood = tile_at(worker.x, worker.y);
    if (stood >= game.map.t.size()) return;
    remember(game, worker.side, stood, tower);
    if (!worker.path.empty() && worker.path.back() < game.map.t.size() && worker.path.back() != stood)
        remember(game, worker.side, worker.path.back(), tower);
}

void forget_tower_deaths(Game& game, uint32_t tower) {
    std::erase_if(game.tower_deaths, [&](const TowerDeath& d) { return d.tower == tower; });
}

bool deadly_for_workers(const Game& game, SideIndex side, TileIndex tile) {
    for (const TowerDeath& d : game.tower_deaths)
        if (d.tile == tile && d.side == side && tower_stands(game, d.tower)) return true;
    return false;
}

}  // namespace bm
