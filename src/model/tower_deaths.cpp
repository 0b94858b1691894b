// tower_deaths: each side's memory of the towers and units that killed its workers.
#include "model/tower_deaths.h"

#include "model/unit_kinds.h"

#include <algorithm>

namespace bm {
namespace {

// A tile counts as in reach when its centre is this much beyond the reach: a worker anywhere on
// it may stand nearer than its centre.
constexpr float tile_margin = 0.75f;

// Beyond any tower's range: a Rune tower's 10 tiles and its two levels' 0.75 each.
constexpr float longest_tower_range = 11.5f;

// A wild beast goes for what comes within this many tiles of its home.
constexpr float beast_hunting_reach = 7.0f;
// Any other unit strikes a little beyond its kind's reach.
constexpr float strike_slack = 0.45f;

bool remembered_worker(const Ent& worker) {
    return worker.kind == UnitKind::Worker && !worker.hero && worker.side != hero_side &&
           worker.side != neutral_side;
}

bool wild_beast(const Ent& unit) { return unit.side == neutral_side && !unit.hero && unit.home.has_value(); }

// The point a killing unit holds: a wild beast's home, any other unit's own place.
MapPoint held_point(const Ent& unit) { return wild_beast(unit) ? *unit.home : MapPoint{unit.x, unit.y}; }

float dist_sq(MapPoint a, MapPoint b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

bool within(MapPoint a, MapPoint b, float r) { return dist_sq(a, b) <= r * r; }

// By the game's own width: a saved game is checked before the map's size is set for play.
MapPoint centre_of(const Game& game, TileIndex tile) {
    const uint64_t w = game.map.w == 0 ? 1 : game.map.w;
    return MapPoint{static_cast<float>(tile % w) + 0.5f, static_cast<float>(tile / w) + 0.5f};
}

const Tower* standing_tower(const Game& game, uint32_t tower) {
    const auto it = std::find_if(game.towers.begin(), game.towers.end(), [&](const Tower& t) { return t.id == tower; });
    return it == game.towers.end() ? nullptr : &*it;
}

const Ent* living_unit(const Game& game, uint32_t id) {
    const auto it = std::find_if(game.ents.begin(), game.ents.end(), [&](const Ent& e) { return e.id == id; });
    return it == game.ents.end() || !it->alive ? nullptr : &*it;
}

void remember(Game& game, const TowerDeath& entry) {
    std::vector<TowerDeath>& deaths = game.tower_deaths;
    if (std::find(deaths.begin(), deaths.end(), entry) != deaths.end()) return;
    const auto of_side = [&](const TowerDeath& d) { return d.side == entry.side; };
    if (static_cast<size_t>(std::count_if(deaths.begin(), deaths.end(), of_side)) >= tower_deaths_kept)
        deaths.erase(std::find_if(deaths.begin(), deaths.end(), of_side));
    deaths.push_back(entry);
}

}  // namespace

void remember_tower_death(Game& game, const Ent& worker, uint32_t tower) {
    if (!remembered_worker(worker)) return;
    const TileIndex stood = tile_at(worker.x, worker.y);
    if (stood >= game.map.t.size()) return;
    remember(game, TowerDeath{stood, tower, worker.side});
    if (!worker.path.empty() && worker.path.back() < game.map.t.size() && worker.path.back() != stood)
        remember(game, TowerDeath{worker.path.back(), tower, worker.side});
}

KillerPlace killer_place(const Ent& killer) {
    const float reach = wild_beast(killer) ? beast_hunting_reach : unit_kind_info(killer.kind).reach + strike_slack;
    return KillerPlace{killer.id, held_point(killer), reach};
}

void remember_unit_kill(Game& game, const Ent& worker, const KillerPlace& killer) {
    if (!remembered_worker(worker) || killer.id == 0) return;
    const TileIndex place = tile_at(killer.held.x, killer.held.y);
    if (place >= game.map.t.size()) return;
    remember(game, TowerDeath{place, killer.id, worker.side, killer.reach});
}

void forget_tower_deaths(Game& game, uint32_t tower) {
    std::erase_if(game.tower_deaths, [&](const TowerDeath& d) { return d.reach == 0.0f && d.tower == tower; });
}

void forget_departed_killers(Game& game) {
    if (game.tower_deaths.empty()) return;
    std::erase_if(game.tower_deaths, [&](const TowerDeath& d) { return d.reach > 0.0f && !killer_stands(game, d); });
}

bool tower_stands(const Game& game, uint32_t tower) { return standing_tower(game, tower) != nullptr; }

bool killer_stands(const Game& game, const TowerDeath& death) {
    if (death.reach == 0.0f) return tower_stands(game, death.tower);
    const Ent* killer = living_unit(game, death.tower);
    return killer != nullptr && within(held_point(*killer), centre_of(game, death.tile), killer_leaves_at);
}

bool deadly_for_workers(const Game& game, SideIndex side, TileIndex tile) {
    const MapPoint at = centre_of(game, tile);
    for (const TowerDeath& d : game.tower_deaths) {
        if (d.side != side) continue;
        // A unit's entry is dropped within the step it leaves or dies.
        if (d.reach > 0.0f) {
            if (within(at, centre_of(game, d.tile), d.reach + tile_margin)) return true;
            continue;
        }
        // The death lay in the tower's range: a tile twice the longest range from it is in no
        // reach of that tower, and the towers are not looked up for it.
        const bool same = d.tile == tile;
        if (!same && !within(at, centre_of(game, d.tile), 2.0f * (longest_tower_range + tile_margin))) continue;
        const Tower* tower = standing_tower(game, d.tower);
        if (tower == nullptr) continue;
        if (same || within(at, centre_of(game, tower->tile), tower_range(*tower) + tile_margin)) return true;
    }
    return false;
}

}  // namespace bm
