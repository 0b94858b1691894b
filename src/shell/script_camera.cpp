// script_camera: the frame loop's share of a script's Camera statement.
#include "shell/script_camera.h"

namespace bm {

void take_camera_request(Game& game, Cam& cam) {
    if (!game.script || !game.script->camera_request) return;
    const MapPoint p = *game.script->camera_request;
    game.script->camera_request.reset();
    cam.tx = p.x;
    cam.tz = p.y;
}

}  // namespace bm
