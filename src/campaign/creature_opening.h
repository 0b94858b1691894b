// creature_opening: a player's opening for a free game that lets creatures live a full life:
// rooms to sleep, eat and train in, a way dug to the portal and one to the nearest gold.
#pragma once

#include "campaign/headless_match.h"
#include "model/game.h"

#include <vector>

namespace bm {

// A lair of 6 tiles, a farm of 4 and a training room of 3 on the floor around the Core, then
// dig marks along the way to the first portal and to the nearest Gold tile, in step order.
// A map without portals gets only the rooms and the gold.
std::vector<ScriptedCommand> creature_opening_script(const Game& game);

}  // namespace bm
