// wages: the acting side's creature count, room left in lair and aerie, payroll and wage paying.
#include "rules/wages.h"

#include <algorithm>
#include <cmath>

#include "base/numeric.h"
#include "model/feedback.h"
#include "model/names.h"
#include "model/thread_state.h"
#include "model/unit_kinds.h"
#include "world/paths.h"

namespace bm {
namespace {

// Walkers and flyers count against this one limit together.
constexpr uint64_t creature_limit = 100;

bool counts_as_creature(const Ent& e, uint8_t side) {
    return e.alive && !e.hero && e.side == side && e.kind != UnitKind::Worker && e.kind != UnitKind::Trader &&
           !e.chained;
}

}  // namespace

bool is_own_creature(const Game& game, const Ent& unit) { return counts_as_creature(unit, game.cur_side); }

uint64_t creature_count(const std::vector<Ent>& units) {
    // The list carries no acting side, so it comes from the thread; the other counts here read
    // game.cur_side.
    uint8_t side = current_side();
    uint64_t n = 0;
    for (const Ent& e : units)
        if (counts_as_creature(e, side)) ++n;
    return n;
}

RoomLeft creature_room_left(const Game& game) {
    uint64_t total = 0, flyers = 0;
    for (const Ent& e : game.ents) {
        if (!is_own_creature(game, e)) continue;
        ++total;
        if (is_flyer(e.kind)) ++flyers;
    }
    uint64_t walkers = total - flyers;
    // The values are unsigned, so each is compared before subtracting to give 0 instead of
    // wrapping. With 97 creatures, 10 of them flyers, and 95 Lair beds, cap is 3 and lair 8, so 3
    // walkers fit. Both results draw on the same cap and must not be added up.
    uint64_t cap = total >= creature_limit ? 0 : creature_limit - total;
    uint64_t lair = game.counts[1] > walkers ? game.counts[1] - walkers : 0;
    uint64_t aerie = game.counts[7] > flyers ? game.counts[7] - flyers : 0;
    return {std::min(cap, lair), std::min(cap, aerie)};
}

float creature_wage(const Game& game, const Ent& unit) {
    const float merchant = 1.0f - 0.06f * static_cast<float>(game.talents.lv[3]);
    return (1.0f + 0.1f * (static_cast<float>(unit.level) - 1.0f)) * static_cast<float>(unit_kind_info(unit.kind).wage) *
           merchant;
}

// Repeats the formula of creature_wage with the discount applied once to the sum, so a change to
// one must be made in both. The training bill is added at full price.
float payroll(const Game& game) {
    float sum = 0.0f;
    for (const Ent& e : game.ents)
        if (is_own_creature(game, e))
            sum += (1.0f + 0.1f * (static_cast<float>(e.level) - 1.0f)) * static_cast<float>(unit_kind_info(e.kind).wage);
    return sum * (1.0f - 0.06f * static_cast<float>(game.talents.lv[3])) + game.training_bill;
}

void pay_wage(Game& game, Ent& unit, std::optional<size_t> tile) {
    float due = unit.pay_due;
    if (tile && *tile < game.map.t.size() && game.map.t[*tile].k == TileKind::Treasury) {
        Tile& t = game.map.t[*tile];
        // Only whole coins leave the tile, and the gold total falls by as much. A due of 12.6 on a
        // tile holding 50 takes 12 and leaves 0.6 for the total below.
        float take = std::floor(std::min(due, static_cast<float>(t.g)));
        t.g -= to_i32(take);
        game.gold -= take;
        due -= take;
    }
    // A negative total counts as nothing, so the due cannot grow here.
    float take = std::min(due, std::max(game.gold, 0.0f));
    game.gold -= take;
    due -= take;
    // A wage not paid now is forgiven, at the cost of the creature's mood.
    unit.pay_due = 0.0f;
    // A rest of up to half a coin still counts as paid.
    if (due > 0.5f) {
        unit.happy -= 0.45f;
        post_message(game, "msg.wage_unpaid", {kind_ref(unit.kind)});
        queue_sound_at(game, 28, unit.x, unit.y);
    } else {
        unit.happy = std::min(unit.happy + 0.2f, 1.0f);
        push_effect(game, 5, Rgba{255, 208, 48, 255}, unit.x, unit.y, 0.0f, 0.0f, 0.6f);
        queue_sound_at(game, 4, unit.x, unit.y);
    }
}

void go_fetch_wage(Game& game, Ent& unit) {
    TileIndex from = tile_at(unit.x, unit.y);
    std::optional<Path> path = path_to_wage_treasury(game, from, is_flyer(unit.kind));
    if (!path) {
        pay_wage(game, unit, std::nullopt);
        return;
    }
    // The goal must be read before the path is moved away. An empty path leaves the unit's own
    // tile as the goal.
    TileIndex last = path->empty() ? from : path->back();
    set_unit_path(unit, std::move(*path));
    unit.job = job_at(JobKind::FetchWage, last);
}

}  // namespace bm
