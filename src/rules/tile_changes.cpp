// tile_changes: the tile a worker digs away, the claim test, the worker and helper counts, the
// wander target, unit abilities and the forge's work test.
#include "rules/tile_changes.h"

#include "base/rng.h"
#include "model/feedback.h"
#include "model/stats.h"
#include "model/thread_state.h"
#include "model/tower_deaths.h"
#include "rules/abilities.h"
#include "rules/claim_threats.h"
#include "world/masters.h"
#include "world/paths.h"
#include "model/claim_list.h"
#include "model/ground_side.h"
#include "model/work_ledger.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

// Answers what may be done with a tile and who is at work on it, and carries out digging and
// wandering. The claim test walks through a chain of refusals built on the two kind masks here,
// judged for the acting master. The questions about units take their answer from a work ledger
// where one serves the given units, and otherwise walk the list, so a rule changed in a walk has
// to be changed in the ledger too. Wandering draws from the game's own generator, which makes the
// order of its draws part of the result.
constexpr uint64_t claimable_unowned =
    kind_bit(TileKind::Floor) | kind_bit(TileKind::Treasury) | kind_bit(TileKind::Portal) |
    kind_bit(TileKind::Bridge) | kind_bit(TileKind::LavaBridge) | kind_bit(TileKind::Shard) |
    kind_bit(TileKind::ManaSpring) | kind_bit(TileKind::RuneChest);

// Differs from the mask for unowned ground both ways: a lair or training room can be taken from
// its owner, while a portal, mana spring or rune chest cannot.
constexpr uint64_t claimable_from_others =
    kind_bit(TileKind::Floor) | kind_bit(TileKind::Treasury) | kind_bit(TileKind::Lair) |
    kind_bit(TileKind::Training) | kind_bit(TileKind::Bridge) | kind_bit(TileKind::LavaBridge) |
    kind_bit(TileKind::Shard);

// Mushroom is left out because it depends on more than the kind; is_diggable handles it.
constexpr uint64_t solid_diggable = kind_bit(TileKind::Earth) | kind_bit(TileKind::Gold) |
                                    kind_bit(TileKind::Silver) | kind_bit(TileKind::Ruby) |
                                    kind_bit(TileKind::Diamond) | kind_bit(TileKind::Steel) |
                                    kind_bit(TileKind::Tree);

// A tile beyond the end of enemy_near, or an empty table, counts as free of danger.
bool in_danger(const Game& game, TileIndex tile) {
    return tile < game.enemy_near.size() && game.enemy_near[tile] != 0;
}

// Looks at the orthogonal neighbours alone, so own ground touching at a corner isn't enough. A
// direction that leaves the map yields no tile and is passed over.
bool own_neighbour(const Game& game, TileIndex tile) {
    for (size_t d = 0; d < orthogonal_dirs.size(); ++d) {
        const std::optional<TileIndex> n = neighbour_tile(tile, d);
        if (n && *n < game.map.t.size() && game.map.t[*n].o == game.cur_owner) return true;
    }
    return false;
}

}  // namespace

bool is_diggable(const Tile& tile) {
    if (kind_in(tile.k, solid_diggable)) return true;
    // A mushroom tile can be dug once its f has dropped to 0 or below.
    return tile.k == TileKind::Mushroom && tile.f <= 0.0f;
}

void dig_out_tile(Game& game, TileIndex tile) {
    if (tile >= game.map.t.size()) return;
    // Torches name the wall they hang on, so they must go with it, or they would stay on open
    // floor.
    std::erase_if(game.torches, [tile](const Torch& torch) { return torch.wall == tile; });

    Tile& t = game.map.t[tile];
    // Must be decided before the kind is overwritten. Bit 0 of rs turns a mushroom tile into a
    // grove, which claim_refusal turns down while unowned; the other tiles become floor, which can
    // be claimed.
    if (t.k == TileKind::Mushroom && (t.rs & 1) != 0) {
        t.k = TileKind::Grove;
        t.rs = 0;
    } else {
        t.k = TileKind::Floor;
    }
    // Digging leaves the ground unowned, even for the master who dug it: it has to be claimed in a
    // separate job.
    t.o = Side::None;
    t.m = false;
    t.rf = false;
    t.r = 0;
    t.h = 0.0f;
    t.g = 0;
    add_stat(game, StatKind::Dug, 1.0f);

    const MapPoint c = tile_center(tile);
    spawn_particles(game, 1, {c.x, c.y, 0.3f}, 4, {80, 80, 90, 255}, 0.3f, 0.5f, 1.6f, 0.2f);
    // With the effect list full, only this effect is dropped; the tile change, the statistic and
    // the sound don't depend on it.
    if (game.effects.size() < max_effects) {
        game.effects.push_back(
            VisualEffect{c.x, c.y, c.x, c.y, 0.0f, 0.6f, {102, 74, 48, 255}, 0.4f, 0.45f, 1.0f, 3, 0});
    }
    queue_sound_at(game, 2, c.x, c.y);
}

// Returns the first reason that applies, so the order of the tests decides which one the caller
// learns: a tile that is both allied and reserved reports Allied.
ClaimRefusal claim_refusal(const Game& game, TileIndex tile, uint32_t key) {
    if (tile >= game.map.t.size()) return ClaimRefusal::Kind;
    const Tile& t = game.map.t[tile];
    if (t.o == game.cur_owner) return ClaimRefusal::Own;
    if (t.o == Side::None) {
        if (t.k == TileKind::Grove) return ClaimRefusal::GroveGround;
        if (!kind_in(t.k, claimable_unowned)) return ClaimRefusal::Kind;
    } else {
        // Hero ground has no alliance to look up, so it goes straight on to the kind test.
        if (t.o != Side::Hero) {
            const SideIndex owner_side = side_of_owner(t.o);
            if (are_allied(game, game.cur_side, owner_side)) return ClaimRefusal::Allied;
        }
        if (!kind_in(t.k, claimable_from_others)) return ClaimRefusal::Kind;
        // Nearby enemies block the taking of owned ground only; unowned tiles skip this test.
        if (in_danger(game, tile)) return ClaimRefusal::EnemyNear;
    }
    // Zero means unreserved, and a worker's own reservation doesn't stop it: with r = 7, key 7
    // passes and key 9 is refused.
    if (t.r != 0 && t.r != key) return ClaimRefusal::Reserved;
    if (!own_neighbour(game, tile)) return ClaimRefusal::NoOwnGroundBeside;
    // The last word is claim_guard's, so a tile that passed the other tests can still be refused
    // here.
    return claim_guard(game, tile);
}

bool can_claim(const Game& game, TileIndex tile, uint32_t key) {
    return claim_refusal(game, tile, key) == ClaimRefusal::None;
}

namespace {

// Counts the workers of all sides together, as does the claiming count below; callers who want one
// side must pass a list holding just that side.
uint32_t walked_workers(std::span<const Ent> units) {
    count_unit_walk(units.size());
    return static_cast<uint32_t>(std::count_if(units.begin(), units.end(), [](const Ent& e) {
        return e.alive && !e.hero && e.kind == UnitKind::Worker;
    }));
}

uint32_t walked_claiming_workers(std::span<const Ent> units) {
    count_unit_walk(units.size());
    return static_cast<uint32_t>(std::count_if(units.begin(), units.end(), [](const Ent& e) {
        return e.alive && !e.hero && e.kind == UnitKind::Worker && e.job.kind == JobKind::Claim;
    }));
}

// A helper counts once it has arrived: its path is used up and it stands less than 1.6 from the
// tile's centre on both axes, which is a square and not a circle. The result is cut to limit, so
// it can't tell a full crew from a larger one.
uint32_t walked_helpers_near(std::span<const Ent> units, TileIndex tile, SideIndex side, uint32_t limit) {
    count_unit_walk(units.size());
    const MapPoint c = tile_center(tile);
    const Job help = job_at(JobKind::Help, tile);
    const auto n = static_cast<uint32_t>(std::count_if(units.begin(), units.end(), [&](const Ent& e) {
        return e.alive && e.kind == UnitKind::Worker && e.side == side && e.job == help && e.path.empty() &&
               std::fabs(e.x - c.x) < 1.6f && std::fabs(e.y - c.y) < 1.6f;
    }));
    return std::min(n, limit);
}

// The ledger's answer where it serves, checked against the walk in tests; else the walk's.
uint32_t counted(std::span<const Ent> units, uint32_t WorkLedger::*field, uint32_t (*walk)(std::span<const Ent>)) {
    WorkLedger* ledger = work_ledger_for(units);
    if (ledger == nullptr) return walk(units);
    ++ledger->visits;
    // In check mode a mismatch is only tallied; the ledger's number is returned either way. The
    // field and the walk passed in must therefore count the same thing.
    if (ledger->check && walk(units) != ledger->*field) ++ledger->disagreements;
    return ledger->*field;
}

}  // namespace

uint32_t count_workers(std::span<const Ent> units) { return counted(units, &WorkLedger::workers, walked_workers); }

uint32_t count_claiming_workers(std::span<const Ent> units) {
    return counted(units, &WorkLedger::claiming, walked_claiming_workers);
}

bool anyone_lying_captive(std::span<const Ent> units) {
    // Has to stay free of captures, since counted takes a plain function pointer.
    const auto walk = [](std::span<const Ent> all) {
        count_unit_walk(all.size());
        return static_cast<uint32_t>(std::count_if(all.begin(), all.end(), [](const Ent& e) {
            // A captive being carried has a carrier other than 0 and is not lying, so it doesn't
            // count.
            return e.alive && e.captive == 1 && e.carrier == 0;
        }));
    };
    return counted(units, &WorkLedger::lying, walk) > 0;
}

uint32_t helpers_near(std::span<const Ent> units, TileIndex tile, SideIndex side, uint32_t limit) {
    WorkLedger* ledger = work_ledger_for(units);
    // A ledger may serve the units and still not keep this tile; the walk then answers, as it does
    // with no ledger at all.
    if (ledger == nullptr || !ledger_keeps(*ledger, tile)) return walked_helpers_near(units, tile, side, limit);
    const uint32_t n = ledger_helpers_near(*ledger, *ledger->game, tile, limit, side);
    if (ledger->check && walked_helpers_near(units, tile, side, limit) != n) ++ledger->disagreements;
    return n;
}

// True when a worker of the side has a dig, claim or reinforce job on the tile, even if it is
// still on its way. A helper's job doesn't count.
bool tile_worked(std::span<const Ent> units, TileIndex tile, SideIndex side) {
    const auto walk = [&] {
        count_unit_walk(units.size());
        return std::any_of(units.begin(), units.end(), [tile, side](const Ent& e) {
            return e.alive && !e.hero && e.kind == UnitKind::Worker && e.side == side &&
                   (e.job == job_at(JobKind::Dig, tile) || e.job == job_at(JobKind::Claim, tile) ||
                    e.job == job_at(JobKind::Reinforce, tile));
        });
    };
    WorkLedger* ledger = work_ledger_for(units);
    if (ledger == nullptr || !ledger_keeps(*ledger, tile)) return walk();
    const bool worked = ledger_tile_worked(*ledger, tile, side);
    if (ledger->check && walk() != worked) ++ledger->disagreements;
    return worked;
}

void release_reservations(Game& game, uint32_t key) { free_claims(game, key, 0); }

// Tries up to six random tiles in the square around the unit and takes the first that is walkable,
// on the acting master's land and within a short walk. If none will do, the unit gets no new path
// but still the wander job and its timer.
void random_walkable_near(Game& game, Ent& unit, int32_t radius) {
    const MapSize size = map_size();
    const TileIndex from = tile_at(unit.x, unit.y);
    const TilePoint u = tile_xy(from);
    // Radius 3 gives a span of 7, so the remainder less the radius runs from -3 to 3.
    const uint32_t span = static_cast<uint32_t>(2 * radius + 1);
    for (int attempt = 0; attempt < 6; ++attempt) {
        // Both numbers are drawn before any test, so a rejected attempt uses up exactly two draws.
        const uint32_t s1 = rng_next(game.rng);
        const uint32_t s2 = rng_next(game.rng);
        // Signed 64-bit sums let a tile left of or above the map show up as negative instead of
        // wrapping to a large index.
        const int64_t cx = static_cast<int64_t>(u.x) - radius + static_cast<int64_t>(s1 % span);
        const int64_t cy = static_cast<int64_t>(u.y) - radius + static_cast<int64_t>(s2 % span);
        if (cx < 0 || cy < 0 || static_cast<uint64_t>(cx) >= size.w || static_cast<uint64_t>(cy) >= size.h) continue;
        const TileIndex cand = static_cast<TileIndex>(cy) * size.w + static_cast<TileIndex>(cx);
        if (cand >= game.map.t.size()) continue;
        const Tile& t = game.map.t[cand];
        if (!is_walkable_tile(t) || t.o != game.cur_owner) continue;
        // The search is limited to 2 * radius + 2, which is 8 for radius 3, so a near tile behind
        // a long detour is given up.
        std::optional<Path> path = find_short_walk(game.map.t, from, cand, static_cast<size_t>(2 * radius + 2));
        // A worker wanders neither to nor past a tile where a standing tower shot one of its side,
        // nor onto another master's land, where it is an intruder.
        const auto deadly = [&](TileIndex t) {
            const Side owner = game.map.t[t].o;
            return deadly_for_workers(game, unit.side, t) || (owner != Side::None && owner != game.cur_owner);
        };
        if (path && unit.kind == UnitKind::Worker && std::any_of(path->begin(), path->end(), deadly)) {
            // The refused path is handed back for reuse before the next attempt looks for another.
            recycle_path(std::move(*path));
            continue;
        }
        if (path) {
            set_unit_path(unit, std::move(*path));
            break;
        }
    }
    const float s = rng_real(game.rng);
    unit.job = job_of(JobKind::Wander);
    unit.timer = 1.0f + 2.0f * s;
}

// A hero has no ability here, and a creature must have reached the level its kind's ability asks
// for.
bool has_ability(const Ent& unit, std::string_view name) {
    if (unit.hero) return false;
    const std::optional<CreatureAbility> ability = creature_ability(unit.kind);
    return ability && ability->name == name && unit.level >= ability->level;
}

bool forge_has_work(const Game& game) {
    // A trap at stage 0 is work in itself, whatever gear is in stock.
    for (const Trap& trap : game.traps) {
        if (trap.stage == 0) return true;
    }
    uint8_t top = 1;
    // The size test comes first and guards both lookups: a list shorter than 32 gives the top
    // grade 3 without being read. Otherwise entry 31 gives 3, entry 19 gives 2, and neither leaves
    // 1.
    if (game.known.size() < 32 || game.known[31]) {
        top = 3;
    } else if (game.known[19]) {
        top = 2;
    }
    // Grades start at 1 and the stock at index 0, so top 2 looks at gear_stock[1]. A piece of the
    // top grade still in stock means no new one is needed.
    if (game.gear_stock.size() >= top && game.gear_stock[top - 1] > 0) return false;
    const SideIndex seat = current_side();
    // Otherwise there is work while a free fighting creature of this side wears gear below the top
    // grade.
    return std::any_of(game.ents.begin(), game.ents.end(), [&](const Ent& e) {
        return e.alive && !e.hero && e.side == seat && e.kind != UnitKind::Worker && e.kind != UnitKind::Trader &&
               !e.chained && e.gear < top;
    });
}

}  // namespace bm
