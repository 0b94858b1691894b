// demo_map: the worked-over map of the demo's first mission: five zones around the player's heart,
// a den walled in and dug out, and a tunnel to dig.
#pragma once

#include "model/game.h"
#include "model/script_records.h"

#include <vector>

namespace bm {

// The five zones of "demo1" around the player's heart; the den is walled in by solid ground and
// dug out, the tunnel's tiles become Earth.
std::vector<ZoneDoc> carve_demo_map(Game& game);

}  // namespace bm
