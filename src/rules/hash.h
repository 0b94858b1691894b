// hash: the match's check value that co-op peers compare, and the demo director's camp strength.
#pragma once

#include <cstdint>
#include <vector>

#include "base/json_value.h"
#include "model/game.h"

namespace bm {

// FNV-1a over whole values of everything the peers must agree on. It does not depend on
// which master happens to be swapped in; visuals, fog and feedback queues are left out.
uint64_t game_state_hash(const Game& game);

struct CampStrength {
    uint64_t count = 0;
    float strength = 0.0f;
};

// The alive, free units whose hero flag equals `hero`: their number and sqrt(H x D) from the
// unit kind table by kind and level (the units' own hit points and gear play no part).
CampStrength camp_strength(const std::vector<Ent>& units, bool hero);

// A tile rectangle as the JSON object {"x0", "y0", "x1", "y1"} of a command message.
JsonValue write_rect_value(const TileRect& rect);

}  // namespace bm
