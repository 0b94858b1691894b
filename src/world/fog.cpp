// fog: which tiles the local player sees now and which it has ever seen.
#include "world/fog.h"

#include "base/numeric.h"
#include "model/game.h"
#include "model/map_ledger.h"
#include "model/thread_state.h"
#include "world/masters.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace bm {
namespace {

constexpr uint64_t sight_stopping_kinds =
    kind_bit(TileKind::Rock) | kind_bit(TileKind::Earth) | kind_bit(TileKind::Gold) |
    kind_bit(TileKind::Silver) | kind_bit(TileKind::Ruby) | kind_bit(TileKind::Diamond) |
    kind_bit(TileKind::Steel);

constexpr float fog_period = 0.4f;

thread_local bool whole_map_walk = false;

struct Area {
    int32_t w;
    int32_t h;
    bool on_map(int32_t x, int32_t y) const { return x >= 0 && x < w && y >= 0 && y < h; }
    size_t index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); }
};

struct Rect {
    int32_t x0;
    int32_t y0;
    int32_t x1;
    int32_t y1;
    bool contains(int32_t x, int32_t y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Top-left of the acting side's Core: the map's core for side 0, else the least column and the
// least row of that side's Core tiles, or the map's core when it has none.
TilePoint base_corner(const Game& game, const Area& a) {
    if (game.cur_side == player_side) return game.map.core;
    const Side owner = owner_of_side(game.cur_side);
    int32_t min_x = INT32_MAX;
    int32_t min_y = INT32_MAX;
    for (TileIndex i : update_map_ledger(game.map).cores) {
        if (game.map.t[i].o != owner) continue;
        min_x = std::min(min_x, static_cast<int32_t>(i % static_cast<size_t>(a.w)));
        min_y = std::min(min_y, static_cast<int32_t>(i / static_cast<size_t>(a.w)));
    }
    if (min_x == INT32_MAX) return game.map.core;
    return {min_x, min_y};
}

// base_corner by a walk over the whole map.
TilePoint base_corner_walked(const Game& game, const Area& a) {
    if (game.cur_side == player_side) return game.map.core;
    const Side owner = owner_of_side(game.cur_side);
    int32_t min_x = INT32_MAX;
    int32_t min_y = INT32_MAX;
    for (TileIndex i = 0; i < game.map.t.size(); ++i) {
        if (game.map.t[i].k != TileKind::Core || game.map.t[i].o != owner) continue;
        min_x = std::min(min_x, static_cast<int32_t>(i % static_cast<size_t>(a.w)));
        min_y = std::min(min_y, static_cast<int32_t>(i / static_cast<size_t>(a.w)));
    }
    if (min_x == INT32_MAX) return game.map.core;
    return {min_x, min_y};
}

Rect base_rect(TilePoint corner) { return {corner.x - 3, corner.y - 3, corner.x + 5, corner.y + 5}; }

float sky_weather_factor(const Weather& weather) {
    if (weather.shown == 2) return weather.level;
    if (weather.shown == 3) return weather.level * 0.4f;
    return 0.0f;
}

float tower_sight_base(TowerKind kind) {
    switch (kind) {
    case TowerKind::Arrow: return 6.0f;
    case TowerKind::Cannon: return 8.5f;
    case TowerKind::Magic: return 7.0f;
    case TowerKind::Rune: return 10.0f;
    }
    return 6.0f;
}

struct Source {
    size_t tile;
    int32_t radius;
};

// Breadth-first sight over the eight directions: a blocking tile is seen but not seen through,
// and a source inside the base sees only within the base.
class SightFlood {
public:
    // Grows the stamps to `n` tiles; entries of earlier floods never match a new stamp.
    void begin(size_t n) {
        if (stamps_.size() < n) stamps_.resize(n, 0);
    }

    // A flood of radius r queues each tile of the square 2r + 1 wide around its source once at most.
    void reserve(int32_t radius) {
        const size_t side = 2 * static_cast<size_t>(radius) + 1;
        queue_.reserve(side * side);
    }

    void flood(const Map& map, const Area& a, const Rect& base, Source src, std::vector<uint8_t>& seen) {
        if (++stamp_ == 0) {
            std::fill(stamps_.begin(), stamps_.end(), 0);
            stamp_ = 1;
        }
        const int32_t sx = static_cast<int32_t>(src.tile % static_cast<size_t>(a.w));
        const int32_t sy = static_cast<int32_t>(src.tile / static_cast<size_t>(a.w));
        const bool inside_base = base.contains(sx, sy);
        queue_.clear();
        stamps_[src.tile] = stamp_;
        queue_.push_back({src.tile, 0});
        for (size_t head = 0; head < queue_.size(); ++head) {
            const auto [t, d] = queue_[head];
            seen[t] = 1;
            if (d >= src.radius) continue;
            if (t != src.tile && kind_in(map.t[t].k, sight_stopping_kinds)) continue;
            const int32_t x = static_cast<int32_t>(t % static_cast<size_t>(a.w));
            const int32_t y = static_cast<int32_t>(t / static_cast<size_t>(a.w));
            for (const StepDir dir : step_dirs) {
                const int32_t nx = x + dir.dx;
                const int32_t ny = y + dir.dy;
                if (!a.on_map(nx, ny)) continue;
                if (inside_base && !base.contains(nx, ny)) continue;
                const size_t ni = a.index(nx, ny);
                if (stamps_[ni] == stamp_) continue;
                stamps_[ni] = stamp_;
                queue_.push_back({ni, d + 1});
            }
        }
    }

private:
    struct Entry {
        size_t tile;
        int32_t d;
    };
    std::vector<uint32_t> stamps_;
    std::vector<Entry> queue_;
    uint32_t stamp_ = 0;
};

// Working tables of a fog update, kept per thread so that an update allocates nothing.
struct FogScratch {
    std::vector<uint8_t> seen;
    std::vector<uint8_t> rows;
    std::vector<uint8_t> square;
    std::vector<Source> sources;
    SightFlood flood;
    // Per tile: the update that last flooded from it (`pass`) and the radius it flooded with.
    std::vector<uint32_t> flooded_in;
    std::vector<int32_t> flooded_radius;
    uint32_t pass = 0;
};

FogScratch& fog_scratch() {
    static thread_local FogScratch scratch;
    return scratch;
}

bool in_list(const std::vector<SideIndex>& list, SideIndex side) {
    return std::find(list.begin(), list.end(), side) != list.end();
}

// A flood never leaves the square of its radius around the source, so when that whole square is
// already seen it cannot add a tile; crowds standing together are then flooded once.
bool all_seen_around(const Area& a, Source src, const std::vector<uint8_t>& seen) {
    const int32_t sx = static_cast<int32_t>(src.tile % static_cast<size_t>(a.w));
    const int32_t sy = static_cast<int32_t>(src.tile / static_cast<size_t>(a.w));
    const int32_t r = std::max(src.radius, 0);
    for (int32_t y = std::max(sy - r, 0); y <= std::min(sy + r, a.h - 1); ++y)
        for (int32_t x = std::max(sx - r, 0); x <= std::min(sx + r, a.w - 1); ++x)
            if (!seen[a.index(x, y)]) return false;
    return true;
}

// Grows `box` by `d` tiles each way, kept on the map.
Rect grown(const Rect& box, int32_t d, const Area& a) {
    return {std::max(box.x0 - d, 0), std::max(box.y0 - d, 0), std::min(box.x1 + d, a.w - 1),
            std::min(box.y1 + d, a.h - 1)};
}

// Explores every tile within 3 columns and 3 rows of a seen tile: the square is spread along the
// rows first, then down the columns. Every seen tile lies in `box`.
void mark_explored_around(const Area& a, const Rect& box, const std::vector<uint8_t>& seen,
                          std::vector<bool>& explored) {
    const size_t n = seen.size();
    std::vector<uint8_t>& rows = fog_scratch().rows;
    rows.assign(n, 0);
    for (int32_t y = box.y0; y <= box.y1; ++y)
        for (int32_t x = box.x0; x <= box.x1; ++x) {
            if (!seen[a.index(x, y)]) continue;
            for (int32_t tx = std::max(x - 3, 0); tx <= std::min(x + 3, a.w - 1); ++tx) rows[a.index(tx, y)] = 1;
        }
    const Rect row_box = grown(box, 3, a);
    std::vector<uint8_t>& square = fog_scratch().square;
    square.assign(n, 0);
    for (int32_t y = box.y0; y <= box.y1; ++y)
        for (int32_t x = row_box.x0; x <= row_box.x1; ++x) {
            if (!rows[a.index(x, y)]) continue;
            for (int32_t ty = std::max(y - 3, 0); ty <= std::min(y + 3, a.h - 1); ++ty) square[a.index(x, ty)] = 1;
        }
    for (int32_t y = row_box.y0; y <= row_box.y1; ++y)
        for (int32_t x = row_box.x0; x <= row_box.x1; ++x)
            if (square[a.index(x, y)]) explored[a.index(x, y)] = true;
}

void recompute(Game& game, const Area& a) {
    const size_t n = static_cast<size_t>(a.w) * static_cast<size_t>(a.h);
    Map& map = game.map;
    FogScratch& scratch = fog_scratch();
    std::vector<uint8_t>& seen = scratch.seen;
    seen.assign(n, 0);

    std::array<bool, side_count> friendly{};
    friendly[static_cast<size_t>(game.cur_owner)] = true;
    for (SideIndex s : {SideIndex{0}, SideIndex{2}, SideIndex{3}, SideIndex{4}})
        if (s != game.cur_side && are_allied(game, game.cur_side, s)) friendly[static_cast<size_t>(s) + 1] = true;
    auto is_friendly = [&](Side o) {
        const size_t i = static_cast<size_t>(o);
        return i < friendly.size() && friendly[i];
    };

    // Every tile marked seen lies in `box`, so the passes after the marking look only there.
    Rect box{a.w, a.h, -1, -1};
    auto cover = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        box = {std::min(box.x0, x0), std::min(box.y0, y0), std::max(box.x1, x1), std::max(box.y1, y1)};
    };

    const Rect base = base_rect(whole_map_walk ? base_corner_walked(game, a) : base_corner(game, a));
    auto see_around_owned = [&](TileIndex i) {
        const int32_t x = static_cast<int32_t>(i % static_cast<size_t>(a.w));
        const int32_t y = static_cast<int32_t>(i / static_cast<size_t>(a.w));
        const bool in_base = base.contains(x, y);
        for (int32_t ty = y - 1; ty <= y + 1; ++ty)
            for (int32_t tx = x - 1; tx <= x + 1; ++tx)
                if (a.on_map(tx, ty) && (!in_base || base.contains(tx, ty))) seen[a.index(tx, ty)] = 1;
        cover(x - 1, y - 1, x + 1, y + 1);
    };
    if (whole_map_walk) {
        for (TileIndex i = 0; i < n; ++i)
            if (is_friendly(map.t[i].o)) see_around_owned(i);
        cover(0, 0, a.w - 1, a.h - 1);
    } else {
        const MapLedger& ledger = update_map_ledger(map);
        for (size_t owner = 0; owner < friendly.size(); ++owner)
            if (friendly[owner] && owner < ledger.owned.size())
                for (TileIndex i : ledger.owned[owner]) see_around_owned(i);
    }
    for (int32_t y = base.y0; y <= base.y1; ++y)
        for (int32_t x = base.x0; x <= base.x1; ++x)
            if (a.on_map(x, y)) seen[a.index(x, y)] = 1;
    cover(base.x0, base.y0, base.x1, base.y1);

    std::vector<Source>& sources = scratch.sources;
    sources.clear();
    const float weather = sky_weather_factor(game.weather);
    const int32_t sky_radius = std::max(2, round_i32((1.0f - 0.5f * weather) * 6.0f));
    for (const Ent& e : game.ents) {
        if (!e.alive || e.held || e.hero || e.chained) continue;
        if (e.side != game.cur_side && !are_allied(game, game.cur_side, e.side)) continue;
        const size_t tile = tile_at(e.x, e.y);
        const bool sky = tile < map.sky.size() && map.sky[tile];
        sources.push_back({tile, sky ? sky_radius : 6});
    }
    for (const Tower& t : game.towers) {
        if (t.hero || t.tile >= n) continue;
        if (!game.masters.empty() && !is_friendly(map.t[t.tile].o)) continue;
        const float reach = tower_sight_base(t.kind) + 0.75f * (static_cast<float>(t.level) - 1.0f);
        sources.push_back({static_cast<size_t>(t.tile), to_i32(reach) + 1});
    }
    SightFlood& flood = scratch.flood;
    flood.begin(n);
    if (scratch.flooded_in.size() != n) {
        scratch.flooded_in.assign(n, 0);
        scratch.flooded_radius.assign(n, 0);
    }
    if (++scratch.pass == 0) {
        std::fill(scratch.flooded_in.begin(), scratch.flooded_in.end(), 0u);
        scratch.pass = 1;
    }
    for (const Source& s : sources) {
        // A flood depends only on its tile and radius, and reaches no tile a wider one from the
        // same tile did not: a crowd standing on one tile is flooded from once.
        const bool covered = s.tile < n && scratch.flooded_in[s.tile] == scratch.pass &&
                             scratch.flooded_radius[s.tile] >= s.radius;
        if (!covered) {
            if (!all_seen_around(a, s, seen)) flood.flood(map, a, base, s, seen);
            if (s.tile < n) {
                scratch.flooded_in[s.tile] = scratch.pass;
                scratch.flooded_radius[s.tile] = s.radius;
            }
        }
        const int32_t sx = static_cast<int32_t>(s.tile % static_cast<size_t>(a.w));
        const int32_t sy = static_cast<int32_t>(s.tile / static_cast<size_t>(a.w));
        const int32_t r = std::max(s.radius, 0);
        cover(sx - r, sy - r, sx + r, sy + r);
    }

    // What is seen now is explored; a reveal shows tiles without exploring them.
    if (map.explored.size() != n) map.explored.assign(n, false);
    const Rect seen_box = grown(box, 0, a);  // kept on the map
    if (seen_box.x0 <= seen_box.x1 && seen_box.y0 <= seen_box.y1) mark_explored_around(a, seen_box, seen, map.explored);

    for (const auto& r : game.reveals) {
        // A reveal read from a damaged save may lie anywhere: one that reaches no tile is skipped,
        // so the window around it never leaves the int32 range.
        const int32_t rx = to_i32(r.x);
        const int32_t ry = to_i32(r.y);
        if (rx < -8 || ry < -8 || rx > a.w + 8 || ry > a.h + 8) continue;
        for (int32_t ty = ry - 8; ty <= ry + 8; ++ty) {
            for (int32_t tx = rx - 8; tx <= rx + 8; ++tx) {
                if (!a.on_map(tx, ty)) continue;
                const float dx = static_cast<float>(tx) + 0.5f - r.x;
                const float dy = static_cast<float>(ty) + 0.5f - r.y;
                if (dx * dx + dy * dy <= 64.0f) seen[a.index(tx, ty)] = 1;
            }
        }
        cover(rx - 8, ry - 8, rx + 8, ry + 8);
    }

    box = grown(box, 0, a);
    map.visible.assign(n, false);
    if (box.x0 > box.x1 || box.y0 > box.y1) return;
    for (int32_t y = box.y0; y <= box.y1; ++y)
        for (int32_t x = box.x0; x <= box.x1; ++x)
            if (seen[a.index(x, y)]) map.visible[a.index(x, y)] = true;
}

}  // namespace

void reserve_fog_lists(size_t sources) {
    std::vector<Source>& list = fog_scratch().sources;
    list.reserve(sources);
    // The widest sight is a Rune tower's at its highest level, 3: its reach and one more.
    fog_scratch().flood.reserve(to_i32(tower_sight_base(TowerKind::Rune) + 0.75f * 2.0f) + 1);
}

void update_fog(Game& game, float dt) {
    Map& map = game.map;
    if (map.explored.empty()) return;
    game.fog_timer -= dt;
    if (game.fog_timer > 0.0f) return;
    game.fog_timer = fog_period;

    const MapSize size = map_size();
    const Area a{static_cast<int32_t>(size.w), static_cast<int32_t>(size.h)};
    const size_t n = static_cast<size_t>(a.w) * static_cast<size_t>(a.h);
    if (map.visible.size() != n) map.visible.assign(n, false);

    if (game.session_mode != 2 && in_list(game.out_sides, game.viewer_side)) {
        map.visible.assign(n, true);
        map.explored.assign(n, true);
        return;
    }
    recompute(game, a);
}

void set_fog_whole_map_walk(bool on) { whole_map_walk = on; }

void reset_fog(Game& game) {
    const MapSize size = map_size();
    const Area a{static_cast<int32_t>(size.w), static_cast<int32_t>(size.h)};
    const size_t n = static_cast<size_t>(a.w) * static_cast<size_t>(a.h);
    Map& map = game.map;
    map.explored.assign(n, false);
    map.visible.assign(n, false);
    game.fog_timer = 0.0f;

    const TilePoint c = base_corner(game, a);
    if (!map.portals.empty()) {
        const TilePoint* nearest = &map.portals.front();
        int64_t best = INT64_MAX;
        for (const TilePoint& p : map.portals) {
            const int64_t dx = p.x - c.x;
            const int64_t dy = p.y - c.y;
            const int64_t d = dx * dx + dy * dy;
            if (d < best) {
                best = d;
                nearest = &p;
            }
        }
        for (int32_t y = nearest->y - 3; y <= nearest->y + 5; ++y)
            for (int32_t x = nearest->x - 3; x <= nearest->x + 5; ++x)
                if (a.on_map(x, y)) map.explored[a.index(x, y)] = true;
    }
    update_fog(game, 1.0f);
}

}  // namespace bm
