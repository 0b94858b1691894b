// Tests of the camera request a mission script leaves for the frame loop.
#include "shell/script_camera.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

TEST(ScriptCamera, TheRequestMovesTheCameraOnce) {
    Game game;
    game.script = ScriptState{};
    game.script->camera_request = MapPoint{4.0f, 5.0f};
    Cam cam;
    take_camera_request(game, cam);
    EXPECT_EQ(cam.tx, 4.0f);
    EXPECT_EQ(cam.tz, 5.0f);
    EXPECT_FALSE(game.script->camera_request.has_value());
    cam.tx = 9.0f;
    take_camera_request(game, cam);
    EXPECT_EQ(cam.tx, 9.0f);
    Game no_script;
    take_camera_request(no_script, cam);
    EXPECT_EQ(cam.tx, 9.0f);
}

}  // namespace
}  // namespace bm
