// traders: the trader who now and then comes through a claimed portal with one offer for gold.
#include "rules/traders.h"

#include "model/work_ledger.h"

#include "base/numeric.h"
#include "base/rng.h"
#include "model/feedback.h"
#include "model/units.h"

#include <array>
#include <string>
#include <vector>

namespace bm {
namespace {

constexpr std::array<TraderOffer, trader_offer_count> offers = {{
    {"trader.rune", 450.0f},
    {"trader.wyrm", 1200.0f},
    {"trader.chainbreaker", 900.0f},
    {"trader.wood", 250.0f},
    {"trader.mana", 200.0f},
}};
constexpr Rgba vanish_colour{192, 96, 255, 255};
constexpr float stay_seconds = 60.0f;

bool trader_present(const Game& game, uint32_t id) {
    for (const Ent& e : game.ents) {
        if (e.id == id && e.alive && !e.held) return true;
    }
    return false;
}

// The middles of the portal's sides (N, E, S, W), then its corners (NE, SE, SW, NW).
std::optional<TileIndex> trader_spot(const Game& game, TilePoint portal) {
    constexpr std::array<TilePoint, 8> around = {
        TilePoint{1, -1}, TilePoint{3, 1}, TilePoint{1, 3}, TilePoint{-1, 1},
        TilePoint{3, -1}, TilePoint{3, 3}, TilePoint{-1, 3}, TilePoint{-1, -1}};
    for (TilePoint d : around) {
        const int64_t x = static_cast<int64_t>(portal.x) + d.x, y = static_cast<int64_t>(portal.y) + d.y;
        if (x < 0 || y < 0 || static_cast<uint64_t>(x) >= game.map.w || static_cast<uint64_t>(y) >= game.map.h)
            continue;
        const TileIndex i = static_cast<TileIndex>(y) * game.map.w + static_cast<TileIndex>(x);
        if (i < game.map.t.size() && is_walkable_tile(game.map.t[i])) return i;
    }
    return std::nullopt;
}

bool claimed_portal(const Game& game, TilePoint p) {
    if (p.x < 0 || p.y < 0 || static_cast<uint64_t>(p.x) >= game.map.w || static_cast<uint64_t>(p.y) >= game.map.h)
        return false;
    const TileIndex i = static_cast<TileIndex>(p.y) * game.map.w + static_cast<TileIndex>(p.x);
    return i < game.map.t.size() && game.map.t[i].o == game.cur_owner;
}

void try_arrival(Game& game) {
    game.trading.t = 540.0f + 180.0f * rng_real(game.rng);
    size_t claimed = 0;
    for (TilePoint p : game.map.portals) claimed += claimed_portal(game, p) ? 1 : 0;
    // The portal is drawn only when the master holds one: without a claimed portal the
    // attempt ends before any draw, so the course of the match does not depend on it.
    if (claimed == 0) return;
    // The drawn one of the claimed portals, counted in map order.
    size_t left = rng_next(game.rng) % claimed;
    TilePoint portal{};
    for (TilePoint p : game.map.portals) {
        if (!claimed_portal(game, p)) continue;
        if (left-- == 0) {
            portal = p;
            break;
        }
    }
    const std::optional<TileIndex> spot = trader_spot(game, portal);
    if (!spot) return;
    const uint8_t offer = static_cast<uint8_t>(rng_next(game.rng) % trader_offer_count);
    const MapPoint at = tile_center(*spot);
    const uint32_t id = spawn_unit(game, UnitKind::Trader, false, 1, at.x, at.y);
    if (const std::optional<size_t> index = unit_index(game, id)) {
        Ent& trader = game.ents[*index];
        trader.side = game.cur_side;
        trader.home = at;
        trader.settled = true;
        trader.happy = 1.0f;
    }
    game.trading.here = TraderVisit{id, offer, stay_seconds};
    post_message(game, "msg.trader_arrives",
                 {MessageArg{"@", offers[offer].key}, std::to_string(to_i64(offers[offer].price))});
    queue_sound(game, 4);
}

}  // namespace

const TraderOffer& trader_offer(uint8_t offer) { return offers[offer < offers.size() ? offer : 0]; }

void trader_step(Game& game) {
    if (game.session_mode != 2 || is_title_demo(game) || game.state != 0) return;
    Trading& trading = game.trading;
    if (trading.here) {
        const float left = trading.here->left - 0.02f;
        if (left <= 0.0f || !trader_present(game, trading.here->unit)) {
            trader_leaves(game, TraderFarewell::Announced);
            return;
        }
        trading.here->left = left;
        return;
    }
    // The first trader of a match comes after seven minutes.
    if (trading.t == 0.0f) trading.t = 420.0f;
    trading.t -= 0.02f;
    if (trading.t > 0.0f) return;
    try_arrival(game);
}

void trader_leaves(Game& game, TraderFarewell farewell) {
    const std::optional<TraderVisit> here = game.trading.here;
    game.trading.here.reset();
    if (!here) return;
    for (Ent& e : game.ents) {
        if (e.id != here->unit || !e.alive || e.held) continue;
        e.alive = false;
        note_unit_changed(e);
        spawn_particles(game, 0, {e.x, e.y, 0.5f}, 18, vanish_colour, 1.6f, 3.0f, 1.4f, 0.04f);
        if (game.effects.size() < max_effects) {
            game.effects.push_back(VisualEffect{e.x, e.y, e.x, e.y, 0.0f, 0.6f, vanish_colour, 0.4f, 0.45f, 1.0f, 7, 0});
        }
        break;
    }
    if (farewell == TraderFarewell::Announced) post_message(game, "msg.trader_left");
}

}  // namespace bm
