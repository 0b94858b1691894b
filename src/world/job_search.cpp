// job_search: the searches and tests by which workers and creatures find their next job, the
// torches along claimed ground, and the rewards of claiming a special tile.
#include "world/job_search.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/game.h"
#include "model/thread_state.h"
#include "model/tower_deaths.h"
#include "world/masters.h"
#include "world/paths.h"
#include "model/claim_list.h"
#include "model/ground_side.h"
#include "model/work_ledger.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace bm {
namespace {

constexpr uint64_t torch_floor_kinds =
    kind_bit(TileKind::Floor) | kind_bit(TileKind::Training) | kind_bit(TileKind::Library) |
    kind_bit(TileKind::Torture) | kind_bit(TileKind::Temple) | kind_bit(TileKind::Prison) |
    kind_bit(TileKind::Graveyard) | kind_bit(TileKind::GuardPost) | kind_bit(TileKind::Arena) |
    kind_bit(TileKind::Altar);

struct Area {
    int32_t w;
    int32_t h;
    bool on_map(int32_t x, int32_t y) const { return x >= 0 && x < w && y >= 0 && y < h; }
    TileIndex index(int32_t x, int32_t y) const { return static_cast<TileIndex>(y) * static_cast<TileIndex>(w) + static_cast<TileIndex>(x); }
};

Area current_area() {
    const MapSize s = map_size();
    return {static_cast<int32_t>(s.w), static_cast<int32_t>(s.h)};
}

bool is_diggable(const Tile& t) {
    switch (t.k) {
    case TileKind::Earth:
    case TileKind::Gold:
    case TileKind::Silver:
    case TileKind::Ruby:
    case TileKind::Diamond:
    case TileKind::Steel:
    case TileKind::Tree: return true;
    case TileKind::Mushroom: return t.f <= 0.0f;
    default: return false;
    }
}

bool is_job(const Job& job, JobKind kind, TileIndex tile) { return job.kind == kind && job.target == tile; }

float tower_full_hp(const Tower& t) {
    float base = 300.0f;
    switch (t.kind) {
    case TowerKind::Arrow: base = 300.0f; break;
    case TowerKind::Cannon: base = 450.0f; break;
    case TowerKind::Magic: base = 300.0f; break;
    case TowerKind::Rune: base = 1400.0f; break;
    }
    const float factor = t.level == 1 ? 1.0f : t.level == 2 ? 1.4f : 1.9f;
    return base * factor;
}

MapPoint torch_position(const Torch& torch) {
    MapPoint p = tile_center(torch.wall);
    if (!torch.stand && torch.dir < 4) {
        p.x += 0.58f * static_cast<float>(step_dirs[torch.dir].dx);
        p.y += 0.58f * static_cast<float>(step_dirs[torch.dir].dy);
    }
    return p;
}

bool torch_within(const std::vector<Torch>& torches, MapPoint p, float limit_sq) {
    for (const Torch& t : torches) {
        const MapPoint q = torch_position(t);
        const float dx = q.x - p.x;
        const float dy = q.y - p.y;
        if (dx * dx + dy * dy < limit_sq) return true;
    }
    return false;
}

}  // namespace

std::optional<TileIndex> marked_dig_tile_near(std::span<const Tile> tiles, TileIndex tile, uint32_t key,
                                              SideIndex side) {
    const Area a = current_area();
    const TilePoint p = tile_xy(tile);
    std::optional<TileIndex> free;
    for (const StepDir d : orthogonal_dirs) {
        const int32_t x = p.x + d.dx;
        const int32_t y = p.y + d.dy;
        if (!a.on_map(x, y)) continue;
        const TileIndex i = a.index(x, y);
        const Tile& t = tiles[i];
        if (!t.m || t.mb != side || !is_diggable(t)) continue;
        if (t.r == key) return i;
        if (t.r == 0 && !free) free = i;
    }
    return free;
}

std::optional<TileIndex> adjacent_wall_plan(const Game& game, TileIndex tile, uint32_t key) {
    const Area a = current_area();
    const TilePoint p = tile_xy(tile);
    for (const StepDir d : orthogonal_dirs) {
        const int32_t x = p.x + d.dx;
        const int32_t y = p.y + d.dy;
        if (!a.on_map(x, y)) continue;
        const TileIndex i = a.index(x, y);
        const auto plan = std::find_if(game.wall_plans.begin(), game.wall_plans.end(),
                                       [&](const WallPlan& w) { return w.tile == i && w.side == game.cur_side; });
        if (plan == game.wall_plans.end()) continue;
        const uint32_t r = game.map.t[i].r;
        if (r == 0 || r == key) return i;
    }
    return std::nullopt;
}

bool any_wall_plan_open(const Game& game, uint32_t key) {
    return std::any_of(game.wall_plans.begin(), game.wall_plans.end(), [&](const WallPlan& w) {
        if (w.side != game.cur_side || w.tile >= game.map.t.size()) return false;
        const uint32_t r = game.map.t[w.tile].r;
        return r == 0 || r == key;
    });
}

std::optional<TileIndex> reinforceable_wall_near(const Game& game, TileIndex tile, uint32_t key) {
    if (game.map.t[tile].o != game.cur_owner) return std::nullopt;
    const Area a = current_area();
    const TilePoint p = tile_xy(tile);
    for (const StepDir d : orthogonal_dirs) {
        const int32_t x = p.x + d.dx;
        const int32_t y = p.y + d.dy;
        if (!a.on_map(x, y)) continue;
        const TileIndex i = a.index(x, y);
        const Tile& t = game.map.t[i];
        if (t.k == TileKind::Earth && !t.rf && !t.m && (t.r == 0 || t.r == key)) return i;
    }
    return std::nullopt;
}

namespace {

// A tower on the acting side's ground: its workers mend no other side's towers.
bool own_tower(const Game& game, const Tower& t) {
    return !t.hero && t.tile < game.map.t.size() && game.map.t[t.tile].o == game.cur_owner;
}

}  // namespace

std::optional<uint32_t> tower_needs_repair(const Game& game, TileIndex tile) {
    const TilePoint p = tile_xy(tile);
    for (const Tower& t : game.towers) {
        if (!own_tower(game, t)) continue;
        const TilePoint q = tile_xy(t.tile);
        if (std::abs(q.x - p.x) > 1 || std::abs(q.y - p.y) > 1) continue;
        if (t.hp < tower_full_hp(t) - 1.0f) return t.id;
    }
    return std::nullopt;
}

bool any_tower_needs_repair(const Game& game) {
    return std::any_of(game.towers.begin(), game.towers.end(),
                       [&](const Tower& t) { return own_tower(game, t) && t.hp < tower_full_hp(t) - 1.0f; });
}

std::optional<uint32_t> prisoner_near(std::span<const Ent> units, TileIndex tile) {
    const TilePoint p = tile_xy(tile);
    for (const Ent& e : units) {
        if (!e.alive || !e.hero || e.captive != 1 || e.carrier != 0) continue;
        if (std::abs(to_i32(e.x) - p.x) <= 1 && std::abs(to_i32(e.y) - p.y) <= 1) return e.id;
    }
    return std::nullopt;
}

namespace {

HelperBonus bonus_of(uint32_t helpers) {
    const uint32_t n = std::min<uint32_t>(helpers, 4);
    return {n, 1.0f + 0.25f * static_cast<float>(n)};
}

HelperBonus walked_helper_bonus(std::span<const Ent> units, TileIndex tile, SideIndex side) {
    count_unit_walk(units.size());
    const MapPoint c = tile_center(tile);
    uint32_t n = 0;
    for (const Ent& e : units) {
        if (!e.alive || e.kind != UnitKind::Worker || e.side != side || !is_job(e.job, JobKind::Help, tile) ||
            !e.path.empty())
            continue;
        if (std::fabs(e.x - c.x) < 1.6f && std::fabs(e.y - c.y) < 1.6f) ++n;
    }
    return bonus_of(n);
}

// The help targets of `side` as the list gives them: the tile of every worker of that side that
// digs, claims or reinforces it, in list order, while fewer than four units help there.
void walk_help_targets(std::span<const Ent> units, SideIndex side, std::vector<TileIndex>& targets) {
    targets.clear();
    count_unit_walk(units.size());
    for (const Ent& e : units) {
        if (!e.alive || e.hero || e.kind != UnitKind::Worker || e.side != side) continue;
        const JobKind k = e.job.kind;
        if (k != JobKind::Dig && k != JobKind::Claim && k != JobKind::Reinforce) continue;
        const TileIndex a = e.job.target;
        size_t helpers = 0;
        count_unit_walk(units.size());
        for (const Ent& h : units)
            if (h.alive && is_job(h.job, JobKind::Help, a)) ++helpers;
        if (helpers < 4) targets.push_back(a);
    }
}

}  // namespace

HelperBonus helper_bonus(std::span<const Ent> units, TileIndex tile, SideIndex side) {
    WorkLedger* ledger = work_ledger_for(units);
    if (ledger == nullptr || !ledger_keeps(*ledger, tile)) return walked_helper_bonus(units, tile, side);
    const HelperBonus bonus = bonus_of(ledger_helpers_near(*ledger, *ledger->game, tile, 4, side));
    if (ledger->check && walked_helper_bonus(units, tile, side).count != bonus.count) ++ledger->disagreements;
    return bonus;
}

std::optional<std::vector<TileIndex>> path_to_dig_job(std::span<const Tile> tiles, TileIndex start, uint32_t key,
                                                      SideIndex side) {
    return nearest_path(tiles, start, false,
                        [&](TileIndex t) { return marked_dig_tile_near(tiles, t, key, side).has_value(); });
}

std::optional<std::vector<TileIndex>> path_to_damaged_tower(const Game& game, TileIndex start) {
    if (!any_tower_needs_repair(game)) return std::nullopt;
    return nearest_path(std::span<const Tile>(game.map.t), start, false, [&](TileIndex t) {
        return tower_needs_repair(game, t).has_value() && !deadly_for_workers(game, game.cur_side, t);
    });
}

std::optional<std::vector<TileIndex>> path_to_wall_plan(const Game& game, TileIndex start, uint32_t key) {
    if (!any_wall_plan_open(game, key)) return std::nullopt;
    return nearest_path(std::span<const Tile>(game.map.t), start, false, [&](TileIndex t) {
        return adjacent_wall_plan(game, t, key).has_value() && !deadly_for_workers(game, game.cur_side, t);
    });
}

std::optional<std::vector<TileIndex>> path_to_reinforce_spot(const Game& game, TileIndex start, uint32_t key) {
    return nearest_path(std::span<const Tile>(game.map.t), start, false,
                        [&](TileIndex t) { return reinforceable_wall_near(game, t, key).has_value(); });
}

std::optional<TileIndex> help_spot(std::span<const TileIndex> targets, std::span<const Tile> tiles, TileIndex tile) {
    for (TileIndex target : targets) {
        if (target == tile && is_walkable_tile(tiles[tile])) return target;
        if (tiles_adjacent(target, tile)) return target;
    }
    return std::nullopt;
}

bool find_help_job(Game& game, Ent& worker) {
    static thread_local std::vector<TileIndex> targets;
    const std::span<const Tile> tiles = game.map.t;
    // The ledger knows each tile's workers and helpers: the spot a tile offers is found at the
    // tile and its four neighbours, instead of listing the targets and going through the list.
    // A worker helps only its own side's workers: helping an enemy's digging speeds the enemy and
    // walks the worker into the enemy's dungeon.
    const SideIndex side = worker.side;
    WorkLedger* ledger = work_ledger_for(game);
    if (ledger != nullptr) {
        const uint32_t open = ledger->open_targets[ledger_side_bucket(side)];
        if (ledger->check) {
            walk_help_targets(game.ents, side, targets);
            // Targets beyond the row past the map's end stand beside no tile a search reaches.
            const bool any_near = std::any_of(targets.begin(), targets.end(),
                                              [&](TileIndex t) { return ledger_keeps(*ledger, t); });
            if (any_near != (open > 0)) ++ledger->disagreements;
        }
        if (open == 0) return false;
    } else {
        walk_help_targets(game.ents, side, targets);
        if (targets.empty()) return false;
    }
    const auto spot = [&](TileIndex t) -> std::optional<TileIndex> {
        if (ledger == nullptr) return help_spot(targets, tiles, t);
        const std::optional<TileIndex> found = ledger_help_spot(*ledger, tiles, t, side);
        if (ledger->check && help_spot(targets, tiles, t) != found) ++ledger->disagreements;
        return found;
    };

    // The helper neither stands nor walks on another master's floor, whose defence kills an
    // intruder there however near the work is to home.
    const auto foreign = [&](TileIndex t) {
        const Side owner = tiles[t].o;
        return owner != Side::None && owner != Side::Hero && owner != owner_of_side(side) &&
               !are_allied(game, side, side_of_owner(owner));
    };
    const TileIndex start = tile_at(worker.x, worker.y);
    const auto helping = [&](TileIndex t) {
        return spot(t).has_value() && !deadly_for_workers(game, side, t) && !foreign(t);
    };
    auto path = is_flyer(worker.kind) ? nearest_path(tiles, start, true, helping)
                                      : nearest_path_avoiding(tiles, start, helping, foreign);
    if (!path) return false;
    const TileIndex last = path->empty() ? start : path->back();
    const TileIndex target = *spot(last);
    set_unit_path(worker, std::move(*path));
    worker.job = job_at(JobKind::Help, target);
    worker.think = 1.5f;
    return true;
}

bool path_to_treasury(Game& game, Ent& worker) {
    const std::span<const Tile> tiles = game.map.t;
    const Side owner = game.cur_owner;
    const bool no_treasury = game.counts[0] == 0;
    const auto delivering = [&](TileIndex t) {
        const Tile& tile = tiles[t];
        // A side without a Treasury delivers beside its own Core, never beside another's.
        const bool place = (tile.k == TileKind::Treasury && tile.o == owner) ||
                           (no_treasury && adjacent_core(tiles, t, owner).has_value());
        return place && !deadly_for_workers(game, worker.side, t);
    };
    const TileIndex start = tile_at(worker.x, worker.y);
    auto path = no_treasury ? nearest_path(tiles, start, false, delivering)
                            : nearest_room_path(tiles, start, false, TileKind::Treasury, delivering);
    if (!path) return false;
    set_unit_path(worker, std::move(*path));
    worker.job = job_of(JobKind::Deliver);
    return true;
}

std::optional<std::vector<TileIndex>> path_to_room(const Game& game, const Ent& unit, TileKind room, uint32_t key,
                                                   bool need_growth) {
    const std::span<const Tile> tiles = game.map.t;
    const Side owner = game.cur_owner;
    const auto free_room = [&](TileIndex t) {
        const Tile& tile = tiles[t];
        if (tile.k != room || tile.o != owner || (tile.r != 0 && tile.r != key)) return false;
        return !need_growth || tile.f >= 1.0f;
    };
    return nearest_room_path(tiles, tile_at(unit.x, unit.y), is_flyer(unit.kind), room, free_room);
}

void path_to_target(Game& game, Ent& unit) {
    unit.job = job_of(JobKind::Leave);
    const std::span<const Tile> tiles = game.map.t;
    auto path = nearest_path(tiles, tile_at(unit.x, unit.y), false,
                             [&](TileIndex t) { return tiles[t].k == TileKind::Portal; });
    if (path) {
        set_unit_path(unit, std::move(*path));
        return;
    }
    unit.alive = false;
    free_claims(game, unit.id + 1, unit.id + 1);
}

void random_tile_near(Game& game, Ent& unit) {
    const Area a = current_area();
    const TileIndex start = tile_at(unit.x, unit.y);
    const TilePoint c = tile_xy(start);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int32_t x = c.x - 14 + static_cast<int32_t>(rng_below(game.rng, 29));
        const int32_t y = c.y - 14 + static_cast<int32_t>(rng_below(game.rng, 29));
        if (!a.on_map(x, y)) continue;
        const TileIndex goal = a.index(x, y);
        const Tile& t = game.map.t[goal];
        if (!is_walkable_tile(t) && t.k != TileKind::Water && t.k != TileKind::Lava) continue;
        auto path = find_path_flying(game.map.t, start, goal);
        if (!path) continue;
        if (path->size() > 40) {
            recycle_path(std::move(*path));
            continue;
        }
        set_unit_path(unit, std::move(*path));
        break;
    }
    const float r = rng_real(game.rng);
    unit.job = job_of(JobKind::Wander);
    unit.timer = 2.0f + 3.0f * r;
}

void place_torches(Game& game, TileIndex tile) {
    const Area a = current_area();
    const TilePoint p = tile_xy(tile);
    const std::vector<Tile>& tiles = game.map.t;
    for (uint64_t d = 0; d < 4; ++d) {
        const int32_t x = p.x + step_dirs[d].dx;
        const int32_t y = p.y + step_dirs[d].dy;
        if (!a.on_map(x, y)) continue;
        const TileIndex wall = a.index(x, y);
        if (!kind_in(tiles[wall].k, solid_kinds)) continue;
        const Torch torch{wall, (d + 2) % 4, false};
        if (torch_within(game.torches, torch_position(torch), 12.25f)) continue;
        game.torches.push_back(torch);
    }

    const Tile& t = tiles[tile];
    if (t.o != game.cur_owner || !kind_in(t.k, torch_floor_kinds)) return;
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            if (!a.on_map(p.x + dx, p.y + dy)) return;
            if (kind_in(tiles[a.index(p.x + dx, p.y + dy)].k, solid_kinds)) return;
        }
    }
    if (torch_within(game.torches, tile_center(tile), 20.25f)) return;
    game.torches.push_back(Torch{tile, 0, true});
}

void refresh_torches(Game& game) {
    const std::vector<Tile>& tiles = game.map.t;
    std::erase_if(game.torches, [&](const Torch& t) {
        if (t.wall >= tiles.size()) return true;
        const TileKind k = tiles[t.wall].k;
        return t.stand ? !kind_in(k, torch_floor_kinds) : !kind_in(k, solid_kinds);
    });
    for (TileIndex i = 0; i < game.map.t.size(); ++i)
        if (game.map.t[i].o == game.cur_owner) place_torches(game, i);
}

void claim_special_tile(Game& game, TileIndex tile) {
    Tile& t = game.map.t[tile];
    const MapPoint p = tile_center(tile);
    switch (t.k) {
    case TileKind::Treasury: {
        if (t.g <= 0) return;
        const int32_t g = t.g;
        game.gold += static_cast<float>(g);
        game.loot += static_cast<float>(g);
        push_effect(game, 5, Rgba{255, 208, 48, 255}, p.x, p.y, 0.0f, 0.0f, 1.0f);
        queue_sound_at(game, 23, p.x, p.y);
        post_message(game, "msg.vault_taken", {std::to_string(g)});
        return;
    }
    case TileKind::Shard:
        game.shards_taken += 1;
        push_effect(game, 7, Rgba{255, 96, 96, 255}, p.x, p.y, 0.0f, 0.0f, 1.2f);
        queue_sound_at(game, 20, p.x, p.y);
        post_message(game, "msg.shard_taken");
        return;
    case TileKind::ManaSpring:
        push_effect(game, 7, Rgba{96, 224, 255, 255}, p.x, p.y, 0.0f, 0.0f, 1.2f);
        queue_sound_at(game, 31, p.x, p.y);
        post_message(game, "msg.spring_taken");
        return;
    case TileKind::RuneChest:
        t.k = TileKind::Floor;
        game.rune_free += 1;
        push_effect(game, 7, Rgba{255, 192, 64, 255}, p.x, p.y, 0.0f, 0.0f, 1.4f);
        queue_sound_at(game, 20, p.x, p.y);
        post_message(game, "msg.rune_chest");
        return;
    default: return;
    }
}

}  // namespace bm
