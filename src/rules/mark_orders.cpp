// mark_orders: sends the acting master's idle creatures to its guard and attack marks.
#include "rules/mark_orders.h"

#include "model/thread_state.h"
#include "rules/flag.h"
#include "rules/marks.h"
#include "rules/tile_changes.h"
#include "world/paths.h"
#include "model/claim_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

namespace bm {

namespace {

constexpr uint32_t guards_per_mark = 3;
constexpr float guard_stays = 1000000000.0f;

bool own_creature(const Game& game, const Ent& e) {
    return e.alive && !e.held && !e.hero && e.side == game.cur_side && e.kind != UnitKind::Worker &&
           e.kind != UnitKind::Trader && !e.chained;
}

std::optional<TileIndex> tile_on_map(const Game& game, int64_t x, int64_t y) {
    const MapSize size = map_size();
    if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= size.w || static_cast<uint64_t>(y) >= size.h) return std::nullopt;
    const TileIndex t = static_cast<TileIndex>(y) * size.w + static_cast<TileIndex>(x);
    if (t >= game.map.t.size()) return std::nullopt;
    return t;
}

float dist_to_mark(const Ent& e, TilePoint m) {
    const float dx = e.x - (static_cast<float>(m.x) + 0.5f);
    const float dy = e.y - (static_cast<float>(m.y) + 0.5f);
    return dx * dx + dy * dy;
}

void tidy_marks(Game& game) {
    std::erase_if(game.guard_marks, [&](TileIndex t) {
        return t >= game.map.t.size() || game.map.t[t].o != game.cur_owner || !is_walkable_tile(game.map.t[t]);
    });
    // An attack mark may lie on a door or on a drawbridge in any state, whoever owns it.
    std::erase_if(game.attack_marks, [&](TileIndex t) {
        if (t >= game.map.t.size()) return true;
        const TileKind k = game.map.t[t].k;
        return !(is_open_kind(k) || k == TileKind::Door || k == TileKind::Drawbridge);
    });
}

// The free spot within two tiles of the mark nearest to it; ties go to the first in row order.
std::optional<TileIndex> guard_spot(const Game& game, TilePoint m) {
    // The free tiles around the mark, in row order; whether a unit already guards each is found
    // in one look through the units rather than one for each tile.
    struct Spot {
        TileIndex tile = 0;
        int32_t d = 0;
        bool guarded = false;
    };
    std::array<Spot, 25> spots;
    size_t count = 0;
    for (int32_t dy = -2; dy <= 2; ++dy) {
        for (int32_t dx = -2; dx <= 2; ++dx) {
            const std::optional<TileIndex> t = tile_on_map(game, static_cast<int64_t>(m.x) + dx,
                                                           static_cast<int64_t>(m.y) + dy);
            if (!t) continue;
            const Tile& tile = game.map.t[*t];
            if (!is_walkable_tile(tile) || tile.o != game.cur_owner || tile.r != 0) continue;
            spots[count++] = Spot{*t, dx * dx + dy * dy};
        }
    }
    if (count == 0) return std::nullopt;
    for (const Ent& e : game.ents) {
        if (e.job.kind != JobKind::Guard) continue;
        for (size_t i = 0; i < count; ++i)
            if (e.job == job_at(JobKind::Guard, spots[i].tile)) spots[i].guarded = true;
    }
    std::optional<TileIndex> best;
    int32_t best_d = 0;
    for (size_t i = 0; i < count; ++i) {
        const Spot& spot = spots[i];
        if (spot.guarded || (best && spot.d >= best_d)) continue;
        best = spot.tile;
        best_d = spot.d;
    }
    return best;
}

bool willing_guard(const Game& game, const Ent& e) {
    // A creature on its way to an attack (asleep on the way, or at a tower) is not taken from it.
    if (!own_creature(game, e) || on_the_attack(game, e)) return false;
    switch (e.job.kind) {
        case JobKind::Leave:
        case JobKind::Register:
        case JobKind::MakeBed:
        case JobKind::Attack:
        case JobKind::Rally:
        case JobKind::Guard:
        case JobKind::March: return false;
        default: return e.hp > 0.25f * e.max_hp;
    }
}

void post_guards(Game& game, TileIndex mark) {
    const TilePoint m = tile_xy(mark);
    uint32_t count = 0;
    for (const Ent& e : game.ents) {
        const bool own = e.alive && !e.hero && e.side == game.cur_side && e.kind != UnitKind::Worker &&
                         e.kind != UnitKind::Trader && !e.chained;
        if (!own || e.job.kind != JobKind::Guard) continue;
        const TilePoint t = tile_xy(e.job.target);
        if (std::abs(static_cast<int64_t>(t.x) - m.x) <= 2 && std::abs(static_cast<int64_t>(t.y) - m.y) <= 2) ++count;
    }
    while (count < guards_per_mark) {
        const std::optional<TileIndex> spot = guard_spot(game, m);
        if (!spot) return;
        std::optional<size_t> guard;
        for (size_t i = 0; i < game.ents.size(); ++i) {
            if (!willing_guard(game, game.ents[i])) continue;
            if (guard && !(dist_to_mark(game.ents[i], m) < dist_to_mark(game.ents[*guard], m))) continue;
            guard = i;
        }
        if (!guard) return;
        Ent& unit = game.ents[*guard];
        std::optional<Path> path =
            find_path(game.map.t, is_flyer(unit.kind), tile_at(unit.x, unit.y), *spot);
        if (!path) return;
        release_reservations(game, unit.id + 1);
        game.map.t[*spot].r = unit.id + 1;
        note_claim(game, *spot);
        unit.job = job_at(JobKind::Guard, *spot);
        set_unit_path(unit, std::move(*path));
        unit.timer = guard_stays;
        ++count;
    }
}

bool willing_attacker(const Game& game, const Ent& e) {
    if (!own_creature(game, e)) return false;
    const JobKind j = e.job.kind;
    if (j != JobKind::None && j != JobKind::Wander && j != JobKind::Train && j != JobKind::Study &&
        j != JobKind::March)
        return false;
    return e.hp > 0.5f * e.max_hp && e.energy > 0.15f;
}

void send_attackers(Game& game) {
    // The willing are counted first and then sent in list order: sending one changes no other's
    // willingness, so the second pass meets the same creatures the first counted.
    const size_t willing = static_cast<size_t>(
        std::count_if(game.ents.begin(), game.ents.end(), [&](const Ent& e) { return willing_attacker(game, e); }));
    const size_t marks = game.attack_marks.size();
    const size_t quota = (willing + marks - 1) / marks;
    // A click places at most `marks_max` marks; only a loaded game's list may be longer.
    std::array<size_t, marks_max> few{};
    std::vector<size_t> many;
    if (marks > marks_max) many.assign(marks, 0);
    const std::span<size_t> load = marks > marks_max ? std::span<size_t>(many) : std::span<size_t>(few.data(), marks);
    for (size_t k = 0; k < marks; ++k) {
        const Job march = job_at(JobKind::March, game.attack_marks[k]);
        load[k] = static_cast<size_t>(std::count_if(game.ents.begin(), game.ents.end(),
                                                    [&](const Ent& e) { return e.alive && e.job == march; }));
    }
    for (Ent& unit : game.ents) {
        if (!willing_attacker(game, unit) || unit.job.kind == JobKind::March) continue;
        std::optional<size_t> best;
        for (size_t k = 0; k < marks; ++k) {
            if (load[k] >= quota) continue;
            const TilePoint m = tile_xy(game.attack_marks[k]);
            if (best && !(dist_to_mark(unit, m) < dist_to_mark(unit, tile_xy(game.attack_marks[*best])))) continue;
            best = k;
        }
        if (!best) return;
        load[*best] += 1;
        release_reservations(game, unit.id + 1);
        unit.job = job_at(JobKind::March, game.attack_marks[*best]);
        unit.path.clear();
        unit.repath = 0.0f;
    }
}

}  // namespace

void update_mark_orders(Game& game) {
    game.marks_t -= 0.02f;
    if (game.marks_t > 0.0f) return;
    if (game.guard_marks.empty() && game.attack_marks.empty()) return;
    game.marks_t = 1.0f;
    tidy_marks(game);
    for (size_t i = 0; i < game.guard_marks.size(); ++i) post_guards(game, game.guard_marks[i]);
    if (!game.attack_marks.empty()) send_attackers(game);
}

}  // namespace bm
