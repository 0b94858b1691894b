// treasury: the acting master's gold capacity, gold income, and the piles on the treasury tiles.
#include "rules/treasury.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/numeric.h"
#include "base/rng.h"
#include "model/map_ledger.h"
#include "model/stats.h"

namespace bm {
namespace {

// The most gold one tile holds. What finds no place under this limit ends up in game.reserve, so
// the total may be larger than the tiles can show.
constexpr int32_t pile_max = 500;

float append_income(Game& game, uint8_t pile, std::optional<size_t> tile, float amount) {
    // Gold can stand above the capacity, for instance after it has shrunk; the lower bound then
    // makes the room zero instead of negative.
    float room = std::max(treasury_capacity(game) - game.gold, 0.0f);
    // With a capacity of 2000, gold of 1900 and an amount of 250, only 100 is added and returned;
    // the caller learns from this how much was taken in.
    float added = std::min(amount, room);
    game.gold += added;
    if (added > 0.0f) {
        // The gold counts at once. The deposit only tells the next reconcile_treasury which pile
        // kind to use and where it arrived.
        game.incoming.push_back(GoldDeposit{added, pile, tile});
        add_stat(game, StatKind::Gold, added);
    }
    return added;
}

// Working lists of the reconcile, kept per thread so that a step allocates nothing.
struct ReconcileScratch {
    std::vector<GoldDeposit> deposits;
    std::vector<size_t> piles;
    std::vector<size_t> near;
};

// Each call on a thread returns the same lists, still filled from the last use, so users clear or
// assign them first.
ReconcileScratch& reconcile_scratch() {
    static thread_local ReconcileScratch scratch;
    return scratch;
}

// Which tiles a pass may use: piles of the same kind, empty tiles, or both at once in the order of
// the list.
enum class PassKind : uint8_t { SamePile, Empty, OpenOrSame };

// Puts up to `left` gold on the listed tiles in order; returns what did not fit.
float fill_pass(Game& game, const std::vector<size_t>& tiles, PassKind pass, uint8_t pile, float left) {
    for (size_t i : tiles) {
        if (!(left > 0.5f)) break;
        Tile& t = game.map.t[i];
        bool take = false;
        switch (pass) {
            case PassKind::SamePile: take = t.g > 0 && t.rs == pile; break;
            case PassKind::Empty: take = t.g <= 0; break;
            case PassKind::OpenOrSame: take = t.g <= 0 || (t.g <= pile_max - 1 && t.rs == pile); break;
        }
        if (!take) continue;
        float room = static_cast<float>(pile_max - t.g);
        // Tiles hold whole coins. With 620.5 left and two empty tiles, the first gets 500 and the
        // second 120; the 0.5 is returned, and the caller puts it in the reserve.
        int32_t put = floor_i32(std::min(left, room));
        // A full pile yields 0 and is passed over with its kind unchanged.
        if (put >= 1) {
            t.g += put;
            t.rs = pile;
            left -= static_cast<float>(put);
        }
    }
    return left;
}

}  // namespace

float treasury_capacity(const Game& game) {
    float f = 1.0f;
    // Each level above the first adds a quarter: a count of 4 at level 3 gives 4 * 500 * 1.5 +
    // 2000 = 5000. A missing level list or a level of 0 counts as level 1.
    if (!game.room_level.empty()) f = 1.0f + 0.25f * static_cast<float>(std::max(int{game.room_level[0]} - 1, 0));
    return static_cast<float>(game.counts[0]) * 500.0f * f + 2000.0f;
}

float add_gold(Game& game, float amount) { return append_income(game, 0, std::nullopt, amount); }

float add_gold_at(Game& game, uint8_t pile, size_t tile, float amount) {
    return append_income(game, pile, tile, amount);
}

TreasurySurvey survey_treasuries(Game& game) {
    TreasurySurvey survey;
    survey_treasuries(game, survey);
    return survey;
}

// Fills the caller's survey, reusing its storage. It also changes the map, clearing stray gold at
// the end, so it is more than a reading.
void survey_treasuries(Game& game, TreasurySurvey& survey) {
    MapLedger& ledger = update_map_ledger(game.map);
    for (size_t owner = 0; owner < survey.tiles.size(); ++owner) {
        const std::vector<TileIndex>& listed = ledger.treasury[owner];
        survey.tiles[owner].assign(listed.begin(), listed.end());
        float shown = 0.0f;
        for (TileIndex i : listed)
            if (game.map.t[i].g != 0) shown += static_cast<float>(game.map.t[i].g);
        survey.shown[owner] = shown;
    }
    // Gold left on a tile that can no longer hold it (a sold room) vanishes; its owner's reconcile
    // stores the same amount again from `gold`.
    for (TileIndex i : ledger.stray_gold) {
        // The flag is lowered for every listed tile, also those that keep their gold, because the
        // list itself is emptied below.
        ledger.in_stray_gold[i] = 0;
        Tile& t = game.map.t[i];
        if (t.g == 0 || holds_ore_or_treasure(t.k)) continue;
        t.g = 0;
        t.rs = 0;
    }
    ledger.stray_gold.clear();
}

void reconcile_treasury(Game& game) {
    TreasurySurvey survey = survey_treasuries(game);
    reconcile_treasury(game, survey);
}

void reserve_treasury_lists(TreasurySurvey& survey, size_t tiles, size_t deposits) {
    for (std::vector<size_t>& list : survey.tiles)
        list.reserve(tiles);
    // The scratch lists belong to the calling thread, so this only helps reconciles that run on
    // the same one.
    ReconcileScratch& scratch = reconcile_scratch();
    scratch.piles.reserve(tiles);
    scratch.near.reserve(tiles);
    scratch.deposits.reserve(deposits);
}

void reconcile_treasury(Game& game, const TreasurySurvey& survey) {
    const size_t owner = static_cast<size_t>(game.cur_owner);
    static const std::vector<size_t> none;
    // An owner outside the survey is treated as one without a treasury: all his gold goes to the
    // reserve.
    const std::vector<size_t>& treasury = owner < survey.tiles.size() ? survey.tiles[owner] : none;
    const float shown = owner < survey.shown.size() ? survey.shown[owner] : 0.0f;
    // game.gold is the truth, and the piles plus the reserve are made to match it. Gold of 1200
    // with 900 shown and 100 in reserve leaves 200 to be placed. Differences up to half a coin are
    // ignored, since piles hold whole coins only.
    float diff = game.gold - (shown + game.reserve);
    ReconcileScratch& scratch = reconcile_scratch();
    std::vector<GoldDeposit>& deposits = scratch.deposits;
    deposits.clear();
    // Taken over before any return, so that deposits of this step are not counted again in a later
    // one. The swap also leaves game.incoming empty with the storage of the scratch list.
    deposits.swap(game.incoming);

    if (diff < -0.5f) {
        // The treasury shows more than the master owns: take it from random piles, then the reserve.
        float need = -diff;
        while (true) {
            std::vector<size_t>& piles = scratch.piles;
            piles.clear();
            for (size_t i : treasury)
                if (game.map.t[i].g > 0) piles.push_back(i);
            if (piles.empty()) break;
            // Drawn from game.rng, so the order of the piles and the number of draws are part of
            // the course of the match.
            size_t pick = piles[rng_next(game.rng) % piles.size()];
            Tile& t = game.map.t[pick];
            // Rounded up to whole coins: a need of 30.4 takes 31 from a large enough pile and ends
            // the loop. A smaller pile is emptied and another is drawn.
            int32_t take = std::min(to_i32(std::ceil(need)), int32_t{t.g});
            t.g -= take;
            need -= static_cast<float>(take);
            if (!(need > 0.5f)) break;
        }
        // Only a need left after all piles ran out lowers the reserve; one overshot below zero by
        // the rounding must not raise it.
        game.reserve = std::max(game.reserve - std::max(need, 0.0f), 0.0f);
        return;
    }
    if (!(diff > 0.5f)) return;

    float listed = 0.0f;
    for (const GoldDeposit& d : deposits) listed += d.amount;
    // Gold that came without a deposit is placed as kind 0 from nowhere in particular: a
    // difference of 200 with deposits of 150 adds one of 50.
    if (listed < diff) deposits.push_back(GoldDeposit{diff - listed, 0, std::nullopt});

    const int64_t w = static_cast<int64_t>(game.map.w);
    float remaining = diff;
    for (const GoldDeposit& d : deposits) {
        // Deposits can also exceed the difference, when gold was spent in the same step. With 150
        // and 100 listed for a difference of 200, the second is cut to 50.
        float amount = std::min(d.amount, remaining);
        if (treasury.empty()) {
            game.reserve += std::max(amount, 0.0f);
        } else {
            float left = amount;
            if (d.tile) {
                // Income that arrived somewhere goes to the nearest pile that can take it.
                int64_t dx0 = static_cast<int64_t>(*d.tile) % w, dy0 = static_cast<int64_t>(*d.tile) / w;
                std::vector<size_t>& near = scratch.near;
                near.assign(treasury.begin(), treasury.end());
                // The list is in index order, so breaking ties by index keeps a stable sort's order
                // without its buffer.
                std::sort(near.begin(), near.end(), [&](size_t a, size_t b) {
                    int64_t ax = static_cast<int64_t>(a) % w - dx0, ay = static_cast<int64_t>(a) / w - dy0;
                    int64_t bx = static_cast<int64_t>(b) % w - dx0, by = static_cast<int64_t>(b) / w - dy0;
                    const int64_t da = ax * ax + ay * ay, db = bx * bx + by * by;
                    return da != db ? da < db : a < b;
                });
                left = fill_pass(game, near, PassKind::OpenOrSame, d.kind, left);
            } else {
                // Without a place of arrival, piles of the same kind are topped up before a new
                // one is begun on an empty tile.
                left = fill_pass(game, treasury, PassKind::SamePile, d.kind, left);
                left = fill_pass(game, treasury, PassKind::Empty, d.kind, left);
            }
            game.reserve += std::max(left, 0.0f);
        }
        // The full amount is taken off, since whatever did not fit on the tiles has gone to the
        // reserve.
        remaining -= amount;
    }
}

}  // namespace bm
