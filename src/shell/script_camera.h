// script_camera: the frame loop's share of a script's Camera statement.
#pragma once

#include "model/camera.h"
#include "model/game.h"


namespace bm {

// Takes the running match's camera request once, moving the orbit camera's target there.
void take_camera_request(Game& game, Cam& cam);

}  // namespace bm
