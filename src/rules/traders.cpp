// traders: the offers a visiting trader brings and his leaving.
#include "rules/traders.h"

#include "model/feedback.h"

#include <array>

namespace bm {

namespace {

constexpr std::array<TraderOffer, trader_offer_count> offers = {{
    {"trader.rune", 450.0f},
    {"trader.wyrm", 1200.0f},
    {"trader.chainbreaker", 900.0f},
    {"trader.wood", 250.0f},
    {"trader.mana", 200.0f},
}};

}  // namespace

const TraderOffer& trader_offer(uint8_t offer) { return offers[offer < offers.size() ? offer : 0]; }

void trader_leaves(Game& game, TraderFarewell farewell) {
    const std::optional<TraderVisit> visit = game.trading.here;
    game.trading.here.reset();
    if (!visit) return;
    for (Ent& e : game.ents) {
        if (e.id != visit->unit || !e.alive || e.held) continue;
        e.alive = false;
        constexpr Rgba violet = {192, 96, 255, 255};
        spawn_particles(game, 0, {e.x, e.y, 0.5f}, 18, violet, 1.6f, 3.0f, 1.4f, 0.04f);
        push_effect(game, 7, violet, e.x, e.y, e.x, e.y, 0.6f);
        break;
    }
    if (farewell == TraderFarewell::Announced) post_message(game, "msg.trader_left");
}

}  // namespace bm
