// Tests of the 3D view's screen camera: the drawn target, the eye, the view height and the matrix.
#include "scene/screen_camera.h"

#include <cmath>

#include <gtest/gtest.h>

namespace bm {
namespace {

TEST(ScreenCamera, TheDrawnTargetIsTheFollowPointOnceItIsSet) {
    Cam cam;
    cam.tx = 10.0f;
    cam.tz = 20.0f;
    Vec2 unset = drawn_target(cam, CamAnchor{});
    EXPECT_EQ(unset.x, 10.0f);
    EXPECT_EQ(unset.y, 20.0f);
    Vec2 set = drawn_target(cam, CamAnchor{11.5f, 19.0f, true});
    EXPECT_EQ(set.x, 11.5f);
    EXPECT_EQ(set.y, 19.0f);
    Vec3 eye = eye_position(cam, CamAnchor{11.5f, 19.0f, true});
    EXPECT_NEAR(eye.x, 11.5f + 60.0f * std::cos(cam.pitch) * std::sin(cam.yaw), 1e-4f);
    EXPECT_NEAR(eye.y, 60.0f * std::sin(cam.pitch), 1e-4f);
    EXPECT_NEAR(eye.z, 19.0f + 60.0f * std::cos(cam.pitch) * std::cos(cam.yaw), 1e-4f);
}

TEST(ScreenCamera, ATallWindowWidensTheViewHeightSoTheWidthStaysZoom) {
    Cam cam;
    cam.zoom = 18.0f;
    struct Case {
        ScreenMetrics screen;
        float height;
    };
    const Case cases[] = {
        {{1920.0f, 1080.0f, 1.0f}, 18.0f},
        {{500.0f, 800.0f, 1.0f}, 28.8f},
        {{1000.0f, 1600.0f, 2.0f}, 28.8f},   // DPI does not change the shape
        {{400.0f, 800.0f, 1.0f}, 36.0f},
        {{0.0f, 0.0f, 1.0f}, 18.0f},         // a minimised window
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.height);
        EXPECT_FLOAT_EQ(view_height(cam, c.screen), c.height);
    }
}

TEST(ScreenCamera, TheTargetProjectsToTheWindowCentre) {
    Cam cam;
    cam.yaw = 1.1f;
    cam.pitch = 0.8f;
    cam.zoom = 12.0f;
    CamAnchor follow{30.0f, 40.0f, true};
    ScreenMetrics screen{2560.0f, 1600.0f, 2.0f};
    Camera3D camera = screen_camera(cam, follow, screen);
    EXPECT_EQ(camera.projection, Projection::Orthographic);
    EXPECT_EQ(camera.near_plane, 1.0f);
    EXPECT_EQ(camera.far_plane, 200.0f);
    EXPECT_FLOAT_EQ(camera.aspect, 1.6f);
    Vec2 centre = project_to_screen(screen_matrix(cam, follow, screen), {30.0f, 0.0f, 40.0f}, screen);
    EXPECT_NEAR(centre.x, 640.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 400.0f, 1e-2f);
    // A point one view height above the target along the screen's up leaves the top edge.
    Vec3 up{-std::sin(cam.yaw) * std::sin(cam.pitch), std::cos(cam.pitch), -std::cos(cam.yaw) * std::sin(cam.pitch)};
    Vec3 top = Vec3{30.0f, 0.0f, 40.0f} + up * 6.0f;
    EXPECT_NEAR(project_to_screen(screen_matrix(cam, follow, screen), top, screen).y, 0.0f, 1e-2f);
}

}  // namespace
}  // namespace bm
