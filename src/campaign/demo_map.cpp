// demo_map: the worked-over map of the demo's first mission.
#include "campaign/demo_map.h"

#include "model/thread_state.h"
#include "rules/script_zones.h"
#include "rules/tile_changes.h"

#include <algorithm>

namespace bm {

namespace {

// Places five named zones at set offsets from the player's core and reshapes the ground under two
// of them. The zones are computed first, then the den is walled and dug out, and the tunnel's
// tiles are turned to Earth last, so the tunnel wins where the two overlap. The zones are returned
// for the mission document, and the carving picks them out of that list by position.
MapPoint point(int32_t x, int32_t y) { return MapPoint{static_cast<float>(x), static_cast<float>(y)}; }

ZoneDoc zone_of(const char* name, const char* shape) {
    ZoneDoc z;
    z.name = name;
    z.shape = shape;
    return z;
}

std::vector<ZoneDoc> demo_zones(const Game& game) {
    const int32_t cx = game.map.core.x;
    const int32_t cy = game.map.core.y;
    const int32_t w = static_cast<int32_t>(game.map.w);
    const int32_t h = static_cast<int32_t>(game.map.h);
    // Keeps zone corners two tiles off the map's edge. On a map 80 wide the range is 2..77, so
    // with the core at x 70 both ends of "field" land on 77 and the zone shrinks to one column.
    const auto cl_x = [w](int32_t x) { return std::clamp(x, 2, w - 3); };
    const auto cl_y = [h](int32_t y) { return std::clamp(y, 2, h - 3); };

    ZoneDoc vault = zone_of("vault", "rect");
    vault.from = point(cl_x(cx + 7), cl_y(cy - 2));
    vault.to = point(cl_x(cx + 10), cl_y(cy + 2));
    ZoneDoc den = zone_of("den", "circle");
    // The den keeps clear of the west edge by more than the other zones.
    den.at = point(std::min(std::max(cx - 11, 5), w - 3), cl_y(cy + 1));
    // With the centre at x 5 or more, this radius ends the circle at 2.5 or further east, which
    // leaves columns for the wall on its west side.
    den.radius = 2.5f;
    ZoneDoc border = zone_of("border", "line");
    border.from = point(cl_x(cx + 14), cl_y(cy - 8));
    border.to = point(cl_x(cx + 14), cl_y(cy + 8));
    ZoneDoc field = zone_of("field", "rect");
    field.from = point(cl_x(cx + 16), cl_y(cy - 5));
    field.to = point(cl_x(cx + 22), cl_y(cy + 5));
    ZoneDoc tunnel = zone_of("tunnel", "tiles");
    tunnel.tiles = std::vector<TilePoint>{};
    // Three columns by two rows, between the den and the core. Near the west edge clamping can
    // list a tile twice (core x 8 gives columns 3, 2 and 2); turning it to Earth again changes
    // nothing.
    for (int32_t k = 5; k <= 7; ++k) {
        tunnel.tiles->push_back({cl_x(cx - k), cl_y(cy + 1)});
        tunnel.tiles->push_back({cl_x(cx - k), cl_y(cy + 2)});
    }
    // carve_demo_map uses index 1 as the den and index 4 as the tunnel, so this order must be
    // kept.
    return {std::move(vault), std::move(den), std::move(border), std::move(field), std::move(tunnel)};
}

// Kinds that already close the den and stay as they are in its ring. Any other neighbour, water
// and lava included, becomes Earth.
constexpr uint64_t den_wall_kinds = kind_bit(TileKind::Rock) | kind_bit(TileKind::Earth) | kind_bit(TileKind::Gold) |
                                    kind_bit(TileKind::Silver) | kind_bit(TileKind::Ruby) |
                                    kind_bit(TileKind::Diamond) | kind_bit(TileKind::Steel);
// Inside the den water and lava are dug out too, not just solid ground.
constexpr uint64_t den_dug_kinds = den_wall_kinds | kind_bit(TileKind::Water) | kind_bit(TileKind::Lava);

// Works in three passes: close the ring, dig the inside, clear the owners. The ring is complete
// before the first tile is dug.
void carve_den(Game& game, const ZoneDoc& den) {
    const std::vector<TileIndex> tiles = zone_tiles(den);
    // A linear search is enough here, as a radius of 2.5 covers only about twenty tiles.
    const auto in_den = [&tiles](TileIndex i) { return std::find(tiles.begin(), tiles.end(), i) != tiles.end(); };
    const int64_t w = static_cast<int64_t>(game.map.w);
    const int64_t h = static_cast<int64_t>(game.map.h);
    // Diagonals are included so that the ring has no open corners.
    constexpr int dirs[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (TileIndex i : tiles) {
        const int64_t x = static_cast<int64_t>(i) % w;
        const int64_t y = static_cast<int64_t>(i) / w;
        for (const auto& d : dirs) {
            // Signed arithmetic lets a neighbour beyond the edge come out as -1 and be skipped.
            const int64_t nx = x + d[0];
            const int64_t ny = y + d[1];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const auto n = static_cast<TileIndex>(ny * w + nx);
            if (in_den(n)) continue;
            Tile& t = game.map.t[n];
            if (kind_in(t.k, den_wall_kinds)) continue;
            t.k = TileKind::Earth;
            t.o = Side::None;
        }
    }
    for (TileIndex i : tiles) {
        if (kind_in(game.map.t[i].k, den_dug_kinds)) dig_out_tile(game, i);
    }
    // Runs after all digging, so the den ends up unowned whatever dig_out_tile did with the owner.
    for (TileIndex i : tiles) game.map.t[i].o = Side::None;
}

}  // namespace

std::vector<ZoneDoc> carve_demo_map(Game& game) {
    // The den's tiles are looked up on the game's own map.
    ScopedMapSize size(game.map.w, game.map.h);
    std::vector<ZoneDoc> zones = demo_zones(game);
    carve_den(game, zones[1]);
    for (const TilePoint& p : *zones[4].tiles) {
        Tile& t = game.map.t[static_cast<uint64_t>(p.y) * game.map.w + static_cast<uint64_t>(p.x)];
        t.k = TileKind::Earth;
        t.o = Side::None;
    }
    return zones;
}

}  // namespace bm
