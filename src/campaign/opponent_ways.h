// opponent_ways: whether every opponent a match sets against the player has its way to the
// player at the start, and the opening of the ways a generated map has sealed.
#pragma once

#include "model/game.h"

#include <cstdint>
#include <span>
#include <vector>

namespace bm {

// Whether hero waves march from the map's Hero Gate in the match.
enum class WavesCome : uint8_t { No, Yes };

// One opponent's way to the player: a rival master's own tunnel search from beside its core to
// the player's land, or the march of heroes from the Hero Gate or from a place a mission spawns
// them at to the player's Core.
struct OpponentWay {
    enum class From : uint8_t { Rival, Gate, Spawn };
    From from = From::Rival;
    SideIndex side = 0;  // the rival's side
    TilePoint at;        // the rival's core centre, the gate's centre or the spawn tile
    bool open = false;
    bool operator==(const OpponentWay&) const = default;
};

// Every rival in play, then the gate when waves come, then each spawn place, in that order.
std::vector<OpponentWay> opponent_ways(const Game& game, WavesCome waves, std::span<const TilePoint> spawns = {});

// Opens, in the order above, the ways that are sealed (see open_dig_way); a rival with no open
// tile beside its core gets one first. Returns the number of tiles changed.
uint32_t open_opponent_ways(Game& game, WavesCome waves, std::span<const TilePoint> spawns = {});

}  // namespace bm
