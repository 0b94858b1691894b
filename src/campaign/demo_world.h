// demo_world: the small battle that plays by itself behind the title screen.
#pragma once

#include <cstdint>

#include "model/camera.h"
#include "model/game.h"

namespace bm {

struct DemoWorld {
    Game game;
    Cam cam;
    CamAnchor anchor;
};

// The demo cavern from a seed: the player's creatures, towers and traps in the west, heroes
// with their Gate in the east, a lava and water front between them, and no hero waves. The
// same seed always gives the same world. Sets MapSize to the world's 72 x 64 map.
DemoWorld build_demo_world(uint32_t seed);

}  // namespace bm
