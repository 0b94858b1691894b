// traders: the trader who now and then comes through a claimed portal with one offer for gold.
#pragma once

#include "model/game.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bm {

// One offer: the message key that names it and its price in gold.
struct TraderOffer {
    std::string_view key;
    float price = 0.0f;
};
inline constexpr size_t trader_offer_count = 5;

// Offers 0-4: rune tower plans, an ember wyrm, a chainbreaker, 30 wood, a mana potion. An index
// beyond the table (from a loaded game) reads as offer 0.
const TraderOffer& trader_offer(uint8_t offer);

enum class TraderFarewell : uint8_t { Silent, Announced };

// One 0.02-second step of the trader for the acting master: a present trader's time runs
// down; otherwise the timer to the next arrival attempt does. Only in local play, outside the
// title demo and while the match runs.
void trader_step(Game& game);

// The present trader goes: his unit vanishes in a burst and the visit ends; "msg.trader_left"
// is posted when announced (a purchase is not). Nothing when no trader is here.
void trader_leaves(Game& game, TraderFarewell farewell);

}  // namespace bm
