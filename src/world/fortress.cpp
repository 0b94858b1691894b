// fortress: the heroes' walled fortresses stamped onto a map from a fort plan.
#include "world/fortress.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/game.h"
#include "model/thread_state.h"

#include <algorithm>
#include <cmath>

namespace bm {
namespace {

constexpr float two_pi = 6.2831855f;

struct Grid {
    std::vector<Tile>& t;
    int32_t w;
    int32_t h;
    bool inner(int32_t x, int32_t y) const { return x >= 1 && x <= w - 2 && y >= 1 && y <= h - 2; }
    bool on_map(int32_t x, int32_t y) const { return x >= 0 && x < w && y >= 0 && y < h; }
    size_t index(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x); }
    Tile& at(int32_t x, int32_t y) { return t[index(x, y)]; }
};

Grid grid_of(std::vector<Tile>& tiles) {
    const MapSize s = map_size();
    return {tiles, static_cast<int32_t>(s.w), static_cast<int32_t>(s.h)};
}

void hero_wall(Tile& t) {
    t.k = TileKind::Earth;
    t.o = Side::Hero;
    t.rf = true;
    t.h = 30.0f;
    t.g = 0;
    t.m = false;
}

void hero_floor(Grid& g, int32_t x, int32_t y, TileKind kind) {
    if (!g.inner(x, y)) return;
    Tile& t = g.at(x, y);
    t.k = kind;
    t.o = Side::Hero;
    t.rf = false;
    t.h = 0.0f;
    t.g = 0;
    t.m = false;
}

bool approachable(TileKind k) {
    return k == TileKind::Earth || k == TileKind::Gold || k == TileKind::Silver || k == TileKind::Ruby ||
           k == TileKind::Diamond || k == TileKind::Steel;
}

void open_gates(Grid& g, const FortPlan& plan, int32_t x1, int32_t y1, int32_t cx, int32_t cy) {
    for (uint64_t side : plan.gates) {
        // No plan names a fifth side; a document that does is ignored rather than trusted.
        if (side > 3) continue;
        const StepDir d = step_dirs[side];
        for (int32_t i = -1; i <= 1; ++i) {
            int32_t ox = 0;
            int32_t oy = 0;
            switch (side) {
            case 0: ox = cx + i, oy = plan.y; break;
            case 1: ox = x1, oy = cy + i; break;
            case 2: ox = cx + i, oy = y1; break;
            default: ox = plan.x, oy = cy + i; break;
            }
            hero_floor(g, ox, oy, TileKind::Floor);
            for (int32_t step = 1; step <= 2; ++step) {
                const int32_t ax = ox + d.dx * step;
                const int32_t ay = oy + d.dy * step;
                // The outer ring stays as it is, like everything the passes build.
                if (!g.inner(ax, ay)) continue;
                Tile& t = g.at(ax, ay);
                if (!approachable(t.k)) continue;
                t.k = TileKind::Floor;
                t.o = Side::None;
                t.g = 0;
            }
        }
    }
}

void build_vaults(Game& game, Grid& g, const FortPlan& plan) {
    struct Room {
        int32_t x;
        int32_t y;
        bool door_east;
    };
    const Room rooms[4] = {{plan.x + 1, plan.y + 1, true},
                           {plan.x + plan.w - 6, plan.y + 1, false},
                           {plan.x + 1, plan.y + plan.h - 6, true},
                           {plan.x + plan.w - 6, plan.y + plan.h - 6, false}};
    const uint32_t count = std::min<uint32_t>(plan.vaults, 4);
    const int32_t gold = std::max(plan.vault_gold / 9, 1);
    for (uint32_t v = 0; v < count; ++v) {
        const Room r = rooms[v];
        wall_rectangle(g.t, r.x, r.y, r.x + 4, r.y + 4, TileKind::Treasury);
        hero_floor(g, r.door_east ? r.x + 4 : r.x, r.y + 2, TileKind::Floor);
        for (int32_t y = r.y + 1; y <= r.y + 3; ++y) {
            for (int32_t x = r.x + 1; x <= r.x + 3; ++x) {
                const float f = rng_real(game.rng);
                if (!g.inner(x, y)) continue;
                Tile& t = g.at(x, y);
                t.g = gold;
                t.rs = f < 0.08f ? 3 : f < 0.25f ? 2 : f < 0.45f ? 1 : 0;
            }
        }
    }
}

float tower_base_hp(TowerKind kind) {
    switch (kind) {
    case TowerKind::Arrow: return 300.0f;
    case TowerKind::Cannon: return 450.0f;
    case TowerKind::Magic: return 300.0f;
    case TowerKind::Rune: return 1400.0f;
    }
    return 300.0f;
}

void build_towers(Game& game, Grid& g, const FortPlan& plan, int32_t x1, int32_t y1, int32_t cx, int32_t cy) {
    int32_t xl = plan.x + 2;
    int32_t xr = x1 - 2;
    const int32_t yt = plan.y + 2;
    const int32_t yb = y1 - 2;
    int32_t corner_l = xl;
    int32_t corner_r = xr;
    if (plan.vaults > 0) {
        corner_l = xl < cx ? xl + 5 : xl - 5;
        corner_r = xr >= cx ? xr - 5 : xr + 5;
    }
    const TilePoint slots[8] = {{corner_l, yt}, {corner_r, yt}, {corner_l, yb}, {corner_r, yb},
                                {cx, yt},       {cx, yb},       {xl, cy},       {xr, cy}};
    const uint32_t level = plan.tower_level >= 3 ? 3 : plan.tower_level == 2 ? 2 : 1;
    const float factor = level == 3 ? 1.9f : level == 2 ? 1.4f : 1.0f;
    const size_t count = std::min<size_t>(plan.tower_kinds.size(), 8);
    for (size_t i = 0; i < count; ++i) {
        const TilePoint s = slots[i];
        // A kind no tower table has (from a document) leaves its slot empty.
        if (plan.tower_kinds[i] > static_cast<uint8_t>(TowerKind::Rune)) continue;
        if (!g.on_map(s.x, s.y) || g.at(s.x, s.y).k != TileKind::Floor) continue;
        const TowerKind kind = static_cast<TowerKind>(plan.tower_kinds[i]);
        g.at(s.x, s.y).k = TileKind::Tower;
        Tower tower;
        tower.tile = g.index(s.x, s.y);
        tower.id = game.next_id++;
        tower.level = level;
        tower.hp = tower_base_hp(kind) * factor;
        tower.cd = 1.0f;
        tower.aim = 0.0f;
        tower.flash = 0.0f;
        tower.kind = kind;
        tower.hero = true;
        tower.rune_final = false;
        game.towers.push_back(tower);
    }
}

void place_garrison(Game& game, Grid& g, const FortPlan& plan, int32_t cx, int32_t cy) {
    const size_t n = plan.garrison.size();
    const float rx = std::max(static_cast<float>(plan.w) * 0.5f - 3.5f, 1.0f);
    const float ry = std::max(static_cast<float>(plan.h) * 0.5f - 3.5f, 1.0f);
    const float yt = static_cast<float>(plan.y + 2) + 0.5f;
    for (size_t k = 0; k < n; ++k) {
        const float a = static_cast<float>(k) / static_cast<float>(n) * two_pi;
        float px = static_cast<float>(cx) + 0.5f + 0.6f * rx * std::cos(a);
        float py = static_cast<float>(cy) + 0.5f + 0.6f * ry * std::sin(a);
        if (!walkable_at(g.t, to_i32(px), to_i32(py))) {
            px = static_cast<float>(cx) + 0.5f;
            py = yt;
        }
        const auto [kind, level] = plan.garrison[k];
        spawn_unit(game, kind, true, std::max<uint32_t>(level, 1), px, py);
        Ent& e = game.ents.back();
        e.guard = true;
        e.home = MapPoint{px, py};
    }
}

void send_patrols(Game& game, Grid& g, const FortPlan& plan, int32_t x1, int32_t y1, int32_t cx, int32_t cy) {
    const TilePoint candidates[4] = {
        {plan.x + 3, cy + 2}, {cx + 2, plan.y + 3}, {x1 - 3, cy - 2}, {cx - 2, y1 - 3}};
    std::vector<TilePoint> waypoints;
    for (const TilePoint& p : candidates)
        if (walkable_at(g.t, p.x, p.y)) waypoints.push_back(p);
    const size_t m = waypoints.size();
    if (m == 0) return;
    for (size_t group = 0; group < plan.patrols.size(); ++group) {
        const auto& members = plan.patrols[group];
        if (members.empty()) continue;
        const size_t start = (2 * group) % m;
        const size_t next = start + 1 == m ? 0 : start + 1;
        const float sx = static_cast<float>(waypoints[start].x);
        const float sy = static_cast<float>(waypoints[start].y);
        for (size_t j = 0; j < members.size(); ++j) {
            const auto [kind, level] = members[j];
            const float x = sx + 0.5f + 0.4f * (static_cast<float>(j) - 0.5f);
            spawn_unit(game, kind, true, std::max<uint32_t>(level, 1), x, sy + 0.5f);
            Ent& e = game.ents.back();
            e.patrol = waypoints;
            e.patrol_k = next;
        }
    }
}

}  // namespace

void wall_rectangle(std::vector<Tile>& tiles, int32_t x0, int32_t y0, int32_t x1, int32_t y1, TileKind inner) {
    if (x1 < x0 || y1 < y0) return;
    Grid g = grid_of(tiles);
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            if (!g.inner(x, y)) continue;
            if (x == x0 || x == x1 || y == y0 || y == y1) {
                hero_wall(g.at(x, y));
            } else {
                hero_floor(g, x, y, inner);
            }
        }
    }
}

void build_fortress(Game& game, const FortPlan& plan) {
    Grid g = grid_of(game.map.t);
    // A fort that does not lie on the map at all (a broken document) is left out whole, as every
    // pass leaves out a site it cannot place.
    if (plan.w < 1 || plan.h < 1 || plan.x < 0 || plan.y < 0 || plan.x + plan.w > g.w || plan.y + plan.h > g.h)
        return;
    const int32_t x1 = plan.x + plan.w - 1;
    const int32_t y1 = plan.y + plan.h - 1;
    const int32_t cx = (plan.x + x1) / 2;
    const int32_t cy = (plan.y + y1) / 2;

    wall_rectangle(g.t, plan.x, plan.y, x1, y1, TileKind::Floor);
    open_gates(g, plan, x1, y1, cx, cy);
    if (plan.hero_gate) {
        for (int32_t y = cy - 1; y <= cy + 1; ++y)
            for (int32_t x = cx - 1; x <= cx + 1; ++x) hero_floor(g, x, y, TileKind::Gate);
        game.map.gate = {cx - 1, cy - 1};
    }
    if (plan.keep) {
        const int32_t ky = plan.hero_gate ? cy + 3 : cy;
        wall_rectangle(g.t, cx - 2, ky - 2, cx + 2, ky + 2, TileKind::Floor);
        hero_floor(g, cx, ky + 2, TileKind::Floor);
        hero_floor(g, cx, ky, TileKind::Shard);
    }
    build_vaults(game, g, plan);
    build_towers(game, g, plan, x1, y1, cx, cy);
    place_garrison(game, g, plan, cx, cy);
    send_patrols(game, g, plan, x1, y1, cx, cy);
}

}  // namespace bm
