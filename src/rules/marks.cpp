// marks: the acting master's attack and guard marks, and the guard spot tests of its orders.
#include "rules/marks.h"

#include <algorithm>
#include <vector>

#include "model/feedback.h"
#include "rules/flag.h"

namespace bm {
namespace {

bool on_map(const Game& game, int64_t x, int64_t y) {
    return x >= 0 && y >= 0 && static_cast<uint64_t>(x) < game.map.w && static_cast<uint64_t>(y) < game.map.h;
}

bool standable(const Tile& t) {
    return is_open_kind(t.k) || t.k == TileKind::Door || (t.k == TileKind::Drawbridge && (t.rs & 1) == 0);
}

bool may_carry_attack_mark(const Tile& t) {
    return is_open_kind(t.k) || t.k == TileKind::Door || t.k == TileKind::Drawbridge;
}

bool may_carry_guard_mark(const Game& game, const Tile& t) { return t.o == game.cur_owner && standable(t); }

// Ground the player has not seen yet: it says nothing of what lies there.
bool unexplored(const Game& game, size_t tile) {
    const Map& map = game.map;
    return tile < map.explored.size() && !map.explored[tile] && !(tile < map.sky.size() && map.sky[tile]);
}

// A click on an enemy's Core means its Core: the mark goes on the open tile beside the Core
// nearest to the click (the first in row order among equals), where the creatures sent fight for it.
std::optional<size_t> beside_enemy_core(const Game& game, int32_t x, int32_t y) {
    const size_t w = game.map.w;
    const Tile& clicked = game.map.t[static_cast<size_t>(y) * w + static_cast<size_t>(x)];
    if (clicked.k != TileKind::Core || clicked.o == game.cur_owner) return std::nullopt;
    auto core_at = [&](int64_t cx, int64_t cy) {
        if (!on_map(game, cx, cy)) return false;
        const Tile& t = game.map.t[static_cast<size_t>(cy) * w + static_cast<size_t>(cx)];
        return t.k == TileKind::Core && t.o == clicked.o;
    };
    std::optional<size_t> best;
    int64_t best_d2 = 0;
    for (int64_t dy = -3; dy <= 3; ++dy) {
        for (int64_t dx = -3; dx <= 3; ++dx) {
            const int64_t nx = x + dx, ny = y + dy;
            if (!on_map(game, nx, ny)) continue;
            const size_t tile = static_cast<size_t>(ny) * w + static_cast<size_t>(nx);
            if (!may_carry_attack_mark(game.map.t[tile])) continue;
            bool beside = false;
            for (int64_t ey = -1; ey <= 1 && !beside; ++ey)
                for (int64_t ex = -1; ex <= 1 && !beside; ++ex) beside = core_at(nx + ex, ny + ey);
            const int64_t d2 = dx * dx + dy * dy;
            if (beside && (!best || d2 < best_d2)) {
                best = tile;
                best_d2 = d2;
            }
        }
    }
    return best;
}

float center_dist2(const Game& game, uint64_t tile, float x, float y) {
    auto [cx, cy] = tile_center(static_cast<size_t>(tile));
    float dx = cx - x, dy = cy - y;
    return dx * dx + dy * dy;
}

// A guard that leaves its post gives back every tile it held.
void release_guard(Game& game, Ent& e) {
    uint32_t key = e.id + 1;
    for (Tile& t : game.map.t)
        if (t.r == key) t.r = 0;
    e.job = job_none();
}

bool is_releasable_guard(const Game& game, const Ent& e) {
    return e.job.kind == JobKind::Guard && !e.hero && e.side == game.cur_side && e.kind != UnitKind::Worker &&
           e.kind != UnitKind::Trader && !e.chained;
}

void say_removed(Game& game) {
    post_message(game, "msg.mark_removed", {});
    queue_sound(game, 27);
}

}  // namespace

void place_order_mark(Game& game, int32_t x, int32_t y, MarkKind kind) {
    if (!on_map(game, x, y)) return;
    size_t tile = static_cast<size_t>(y) * game.map.w + static_cast<size_t>(x);
    const bool attack = kind == MarkKind::Attack;
    if (attack) {
        if (const std::optional<size_t> beside = beside_enemy_core(game, x, y)) {
            tile = *beside;
            auto [bx, by] = tile_xy(tile);
            x = static_cast<int32_t>(bx);
            y = static_cast<int32_t>(by);
        }
    }
    const Tile& t = game.map.t[tile];
    if (attack ? !may_carry_attack_mark(t) : !may_carry_guard_mark(game, t)) {
        const char* why = !attack                 ? "hint.order_guard"
                          : unexplored(game, tile) ? "hint.order_attack_unexplored"
                                                   : "hint.order_attack";
        show_hint(game, hint_slot::orders, why);
        queue_sound(game, 28);
        return;
    }
    auto& marks = attack ? game.attack_marks : game.guard_marks;
    // A click next to a mark of the same kind takes that mark back.
    for (uint64_t m : marks) {
        auto [mx, my] = tile_xy(static_cast<size_t>(m));
        if (std::abs(mx - x) <= 1 && std::abs(my - y) <= 1) {
            remove_order_mark(game, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            return;
        }
    }
    if (marks.size() >= marks_max) {
        show_hint(game, hint_slot::orders, "hint.marks_full");
        queue_sound(game, 28);
        return;
    }
    marks.push_back(tile);
    game.marks_t = 0.0f;
    Rgba colour = attack ? Rgba{255, 64, 48, 255} : Rgba{255, 208, 64, 255};
    float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
    push_effect(game, 7, colour, cx, cy, 0.0f, 0.0f, 0.6f);
    queue_sound(game, 24);
    post_message(game, attack ? "msg.mark_attack" : "msg.mark_guard", {});
}

void remove_order_mark(Game& game, float x, float y) {
    std::erase_if(game.debug_markers, [&](const DebugMarker& d) {
        float dx = d.x - x, dy = d.y - y;
        return dx * dx + dy * dy < 4.0f;
    });

    for (size_t k = 0; k < game.attack_marks.size(); ++k) {
        uint64_t mark = game.attack_marks[k];
        if (!(center_dist2(game, mark, x, y) < 2.56f)) continue;
        game.attack_marks.erase(game.attack_marks.begin() + static_cast<std::ptrdiff_t>(k));
        for (Ent& e : game.ents) {
            if (e.job.kind == JobKind::March && e.job.target == mark) {
                e.job = job_none();
                e.path.clear();
            }
        }
        return say_removed(game);
    }
    for (size_t k = 0; k < game.guard_marks.size(); ++k) {
        uint64_t mark = game.guard_marks[k];
        if (!(center_dist2(game, mark, x, y) < 2.56f)) continue;
        game.guard_marks.erase(game.guard_marks.begin() + static_cast<std::ptrdiff_t>(k));
        auto [mx, my] = tile_xy(static_cast<size_t>(mark));
        for (Ent& e : game.ents) {
            if (!is_releasable_guard(game, e)) continue;
            auto [gx, gy] = tile_xy(static_cast<size_t>(e.job.target));
            if (std::abs(gx - mx) <= 2 && std::abs(gy - my) <= 2) release_guard(game, e);
        }
        return say_removed(game);
    }
    if (game.flag && center_dist2(game, *game.flag, x, y) < 2.56f) {
        auto [fx, fy] = tile_xy(static_cast<size_t>(*game.flag));
        toggle_flag(game, fx, fy);
        return;
    }
    cancel_guard_orders(game);
}

void cancel_guard_orders(Game& game) {
    bool released = false;
    for (Ent& e : game.ents) {
        if (!is_releasable_guard(game, e)) continue;
        release_guard(game, e);
        released = true;
    }
    if (released) {
        post_message(game, "msg.orders_cancelled", {});
        queue_sound(game, 27);
    }
}

std::optional<size_t> guard_spot_free(const Game& game, size_t mark, int32_t dx, int32_t dy) {
    auto [mx, my] = tile_xy(mark);
    int64_t sx = int64_t{mx} + dx, sy = int64_t{my} + dy;
    if (!on_map(game, sx, sy)) return std::nullopt;
    size_t s = static_cast<size_t>(sy) * game.map.w + static_cast<size_t>(sx);
    const Tile& t = game.map.t[s];
    if (!standable(t) || t.o != game.cur_owner || t.r != 0) return std::nullopt;
    for (const Ent& e : game.ents)
        if (e.job.kind == JobKind::Guard && e.job.target == s) return std::nullopt;
    return s;
}

GuardSpot nearest_guard_spot(const Game& game, size_t mark, size_t reference, int32_t dx, int32_t dy,
                             GuardSpot best) {
    std::optional<size_t> s = guard_spot_free(game, mark, dx, dy);
    if (!s) return best;
    auto [sx, sy] = tile_xy(*s);
    auto [rx, ry] = tile_xy(reference);
    int64_t ddx = int64_t{sx} - rx, ddy = int64_t{sy} - ry;
    int64_t d2 = ddx * ddx + ddy * ddy;
    if (best.tile && d2 >= best.dist2) return best;
    return {s, d2};
}

}  // namespace bm
