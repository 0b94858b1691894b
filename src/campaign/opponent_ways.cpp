// opponent_ways: whether every opponent a match sets against the player has its way to the
// player at the start, and the opening of the ways a generated map has sealed.
#include "campaign/opponent_ways.h"

#include "model/master_swap.h"
#include "rules/rival_ai.h"
#include "rules/rival_defence.h"
#include "world/open_ways.h"
#include "world/paths.h"

namespace bm {
namespace {

TilePoint player_core(const Game& game) {
    if (game.cur_side == 0) return game.map.core;
    const MasterState* player = waiting_master(game, 0);
    return player ? player->core : game.map.core;
}

bool gate_stands(const Game& game) {
    const TilePoint g = centre_of(game.map.gate);
    return on_map(game, g) && game.map.t[index_of(game, g)].k == TileKind::Gate;
}

bool rival_way_open(const Game& game, const Rival& rival) {
    const TilePoint c = centre_of(rival.core), target = player_core(game);
    Path path;
    return find_rival_tunnel(path, game, rival.side, c.x, c.y, Side::Player, target.x, target.y);
}

bool march_open(const Game& game, TilePoint from) {
    if (!on_map(game, from)) return false;
    std::optional<Path> path = find_dig_path_to_core(game.map.t, index_of(game, from));
    if (!path) return false;
    recycle_path(std::move(*path));
    return true;
}

// A rival whose four tiles beside its core are all closed gets the first of them opened: a
// bridge over water or lava, its own floor otherwise.
uint32_t open_rival_door(Game& game, const Rival& rival) {
    const TilePoint c = centre_of(rival.core);
    if (rival_start_tile(game, c.x, c.y)) return 0;
    const TilePoint door{c.x, c.y + 2};
    if (!on_map(game, door)) return 0;
    Tile& t = game.map.t[index_of(game, door)];
    if (t.k == TileKind::Core || t.k == TileKind::Tower) return 0;
    if (t.k == TileKind::Water || t.k == TileKind::Lava) {
        t.k = t.k == TileKind::Water ? TileKind::Bridge : TileKind::LavaBridge;
        t.o = Side::None;
    } else {
        t.k = TileKind::Floor;
        t.o = owner_of_side(rival.side);
    }
    t.g = 0;
    t.m = false;
    t.rf = false;
    return 1;
}

}  // namespace

std::vector<OpponentWay> opponent_ways(const Game& game, WavesCome waves, std::span<const TilePoint> spawns) {
    std::vector<OpponentWay> ways;
    for (const Rival& r : game.rivals) {
        if (!r.alive) continue;
        ways.push_back({OpponentWay::From::Rival, r.side, centre_of(r.core), rival_way_open(game, r)});
    }
    if (waves == WavesCome::Yes && gate_stands(game)) {
        const TilePoint g = centre_of(game.map.gate);
        ways.push_back({OpponentWay::From::Gate, 0, g, march_open(game, g)});
    }
    for (TilePoint s : spawns) ways.push_back({OpponentWay::From::Spawn, 0, s, march_open(game, s)});
    return ways;
}

uint32_t open_opponent_ways(Game& game, WavesCome waves, std::span<const TilePoint> spawns) {
    uint32_t changed = 0;
    const TilePoint target = player_core(game);
    // The goal of the rival's own search, and that of the heroes' march.
    const auto rival_goal = [&](TileIndex i) { return rival_tunnel_goal(game, i, Side::Player, target.x, target.y); };
    const auto beside_core = [&](TileIndex i) { return adjacent_core(game.map.t, i, Side::Player).has_value(); };
    for (const Rival& r : game.rivals) {
        if (!r.alive) continue;
        changed += open_rival_door(game, r);
        if (rival_way_open(game, r)) continue;
        const TilePoint c = centre_of(r.core);
        const std::optional<TilePoint> start = rival_start_tile(game, c.x, c.y);
        if (start) changed += open_dig_way(game.map, index_of(game, *start), goal_test(rival_goal));
    }
    const auto open_march = [&](TilePoint from) {
        if (on_map(game, from) && !march_open(game, from))
            changed += open_dig_way(game.map, index_of(game, from), goal_test(beside_core));
    };
    if (waves == WavesCome::Yes && gate_stands(game)) open_march(centre_of(game.map.gate));
    for (TilePoint s : spawns) open_march(s);
    return changed;
}

}  // namespace bm
