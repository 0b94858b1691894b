// heavy_scene: the fixed heavy scene the 3D view's frame benchmarks draw: a generated 128 x 128
// free game, all explored, zoom 18, crowded with units, towers, traps, a battle's effects and
// particles, furnished rooms, a dig drag and a storm.
#pragma once

#include "model/camera.h"
#include "model/game.h"
#include "scene/scene_cursor.h"

namespace bm {

struct HeavyScene {
    Game game;
    Cam cam;
    CamAnchor follow;
    SceneCursor cursor;
};

HeavyScene heavy_scene();

}  // namespace bm
