// Camera control: keys, edges, middle clicks, wheel, right button, clamps and the follow point.
#include "shell/camera_control.h"

#include <cmath>

#include <gtest/gtest.h>

#include "model/thread_state.h"
#include "scene/screen_camera.h"
#include "tests/support/frame_window.h"

namespace bm {
namespace {

// Feeds invented input frames to steer_camera and settle_camera and checks where the camera ends
// up. steer_camera turns keys, pointer, wheel and finger events into a new target, angle or zoom;
// settle_camera then holds the target on the map and brings the follow anchor to it. CamPointer
// carries what must outlast a frame, such as clicks and drags, so a test of a gesture passes the
// same one to each call. Tests that compare floor points shift the anchor by hand, because
// steer_camera leaves it alone. The last test runs the whole game through FrameWindow instead.
CamFrame frame_at(Vec2 mouse, double now = 1.0) {
    CamFrame f;
    f.dt = 0.05f;
    f.now = now;
    f.mouse = mouse;
    f.window_size = {1280.0f, 800.0f};
    f.screen = ScreenMetrics{1280.0f, 800.0f, 1.0f};
    return f;
}

// The target is the middle of a 64 by 64 map, and the yaw and pitch are the ones a double middle
// click restores.
Cam centre_cam() { return Cam{32.0f, 32.0f, 0.785f, 0.6155f, 18.0f}; }

TEST(CameraControl, ARestingPointerOnTheEdgeScrollsOnlyAfterTheMouseMoved) {
    Cam cam = centre_cam();
    CamPointer pointer;
    Settings settings;
    // The pointer is two pixels from the left edge in all three frames, so even the first sight of
    // it there must not count as a move.
    for (int i = 0; i < 3; ++i) steer_camera(cam, {}, pointer, frame_at({2.0f, 400.0f}), settings);
    EXPECT_EQ(cam, centre_cam());
    // One pixel is enough to count as a move, and the view scrolls in that same frame.
    steer_camera(cam, {}, pointer, frame_at({3.0f, 400.0f}), settings);
    EXPECT_NE(cam, centre_cam());
}

TEST(CameraControl, KeysPanAwayFromTheEyeAndToTheScreensRight) {
    ScopedMapSize size(64, 64);
    Settings settings;
    const CamAnchor follow{32.0f, 32.0f, true};
    const ScreenMetrics screen{1280.0f, 800.0f, 1.0f};
    for (float yaw : {0.0f, 0.785f, 2.5f}) {
        SCOPED_TRACE(yaw);
        Cam start = centre_cam();
        start.yaw = yaw;
        // Both points are projected with the matrix of the starting view, so their difference on
        // screen is the pan itself; a matrix of the moved camera would hide it.
        const Mat4 m = screen_matrix(start, follow, screen);
        const Vec2 c = project_to_screen(m, {32.0f, 0.0f, 32.0f}, screen);
        CamKeys right_key;
        right_key.right = true;
        CamKeys fwd_key;
        fwd_key.forward = true;
        for (auto [keys, screen_dx, screen_dy] : {std::tuple{right_key, 1.0f, 0.0f}, std::tuple{fwd_key, 0.0f, -1.0f}}) {
            Cam cam = start;
            CamPointer pointer;
            CamFrame f = frame_at({640.0f, 400.0f});
            f.keys = keys;
            steer_camera(cam, follow, pointer, f, settings);
            const Vec2 p = project_to_screen(m, {cam.tx, 0.0f, cam.tz}, screen);
            // The speed grows with the zoom: 1.25 * 18 tiles a second over 0.05 seconds is 1.125
            // tiles, whatever the yaw.
            EXPECT_NEAR(std::hypot(cam.tx - 32.0f, cam.tz - 32.0f), 1.25f * 18.0f * 0.05f, 1e-4f);
            if (screen_dx != 0.0f) { EXPECT_GT(p.x - c.x, 10.0f); }
            if (screen_dy != 0.0f) { EXPECT_LT(p.y - c.y, -5.0f); }
            // The other screen axis must stay within half a pixel, which catches a pan that goes
            // askew at some yaw.
            EXPECT_NEAR(screen_dx == 0.0f ? p.x : p.y, screen_dx == 0.0f ? c.x : c.y, 0.5f);
        }
    }
}

TEST(CameraControl, TwoQuickMiddleClicksResetTheViewAndAThirdDoesNot) {
    Cam cam = centre_cam();
    CamPointer pointer;
    Settings settings;
    auto click = [&](double now) {
        CamFrame f = frame_at({640.0f, 400.0f}, now);
        // Pressed and released within one frame, so each call is a complete click.
        f.middle = MouseButton{true, false, true};
        steer_camera(cam, {}, pointer, f, settings);
    };
    click(1.0);
    cam.yaw = 2.0f;
    cam.pitch = 1.0f;
    // 0.3 seconds after the first click still makes a pair.
    click(1.3);
    EXPECT_EQ(cam.yaw, 0.785f);
    EXPECT_EQ(cam.pitch, 0.6155f);
    cam.yaw = 2.0f;
    // Only 0.1 seconds after the second click, yet no reset: the pair was used up, so this click
    // starts a new count.
    click(1.4);
    EXPECT_EQ(cam.yaw, 2.0f);
}

TEST(CameraControl, PitchStaysInItsRange) {
    Settings settings;
    settings.rotate_speed = 50.0f;
    for (bool up : {true, false}) {
        Cam cam = centre_cam();
        CamPointer pointer;
        CamFrame f = frame_at({640.0f, 400.0f});
        f.keys.tilt_up = up;
        f.keys.tilt_down = !up;
        // Twenty frames make one second, long enough at this speed to run into the limit, where
        // the pitch must equal the bound exactly.
        for (int i = 0; i < 20; ++i) steer_camera(cam, {}, pointer, f, settings);
        EXPECT_EQ(cam.pitch, up ? 1.45f : 0.35f);
        CamFrame drag = frame_at({640.0f, 400.0f});
        drag.middle.down = true;
        steer_camera(cam, {}, pointer, drag, settings);
        // A jump of 400 pixels in a single frame; whichever way it tilts the view, both bounds
        // must hold.
        drag.mouse.y = up ? 0.0f : 800.0f;
        steer_camera(cam, {}, pointer, drag, settings);
        EXPECT_GE(cam.pitch, 0.35f);
        EXPECT_LE(cam.pitch, 1.45f);
    }
}

TEST(CameraControl, TheWheelZoomsWithinSixToFortyFive) {
    ScopedMapSize size(64, 64);
    Settings settings;
    struct Case {
        float zoom, wheel, want;
    };
    // One notch in multiplies the zoom by 0.88, so 20 becomes 17.6, while 6.5 would become 5.72
    // and is held at 6. One notch out from 44 is held at 45.
    for (Case c : {Case{44.0f, -1.0f, 45.0f}, Case{6.5f, 1.0f, 6.0f}, Case{20.0f, 1.0f, 17.6f}}) {
        Cam cam = centre_cam();
        cam.zoom = c.zoom;
        CamPointer pointer;
        CamFrame f = frame_at({640.0f, 400.0f});
        f.wheel = c.wheel;
        steer_camera(cam, CamAnchor{32.0f, 32.0f, true}, pointer, f, settings);
        EXPECT_NEAR(cam.zoom, c.want, 1e-4f) << c.zoom;
        // The centre of the view was under the pointer: it stays put.
        EXPECT_NEAR(cam.tx, 32.0f, 1e-3f);
        EXPECT_NEAR(cam.tz, 32.0f, 1e-3f);
    }
    Cam cam = centre_cam();
    CamPointer pointer;
    // Away from the centre the target has to move as the zoom changes, so that the floor under the
    // pointer stays under it.
    CamFrame f = frame_at({1000.0f, 200.0f});
    f.wheel = 1.0f;
    const CamAnchor follow{32.0f, 32.0f, true};
    const Vec2 before = floor_point_under(cam, follow, f.screen, f.mouse);
    steer_camera(cam, follow, pointer, f, settings);
    // The anchor moves by as much as the target did, as if the follow point had already caught up.
    const CamAnchor moved{follow.x + cam.tx - 32.0f, follow.z + cam.tz - 32.0f, true};
    const Vec2 after = floor_point_under(cam, moved, f.screen, f.mouse);
    EXPECT_NEAR(after.x, before.x, 1e-3f);
    EXPECT_NEAR(after.y, before.y, 1e-3f);
}

TEST(CameraControl, ASmallRightButtonMoveIsAClickAndALargerOneDragsTheFloor) {
    ScopedMapSize size(64, 64);
    Settings settings;
    // The first move is under four pixels long and stays a click; the second is 30 and becomes a
    // drag.
    for (auto [dx, dy, click] : {std::tuple{3.0f, 2.0f, true}, std::tuple{30.0f, 0.0f, false}}) {
        Cam cam = centre_cam();
        CamPointer pointer;
        CamFrame f = frame_at({640.0f, 400.0f});
        f.right = MouseButton{true, true, false};
        EXPECT_FALSE(steer_camera(cam, {}, pointer, f, settings));
        f = frame_at({640.0f + dx, 400.0f + dy});
        f.right = MouseButton{false, true, false};
        steer_camera(cam, {}, pointer, f, settings);
        f.right = MouseButton{false, false, true};
        // The return value reports a click, and only on release is it known which of the two it
        // was. A click must also leave the camera exactly as it was.
        EXPECT_EQ(steer_camera(cam, {}, pointer, f, settings), click);
        EXPECT_EQ(cam == centre_cam(), click);
    }
}

TEST(CameraControl, NothingMovesUnderAMenu) {
    Cam cam = centre_cam();
    CamPointer pointer;
    Settings settings;
    CamFrame f = frame_at({640.0f, 400.0f});
    // Keys and wheel are all active at once, so any one of them getting past the block would
    // change the camera.
    f.ui_blocks = true;
    f.keys.forward = true;
    f.keys.rotate_left = true;
    f.wheel = 1.0f;
    steer_camera(cam, {}, pointer, f, settings);
    EXPECT_EQ(cam, centre_cam());
}

TEST(CameraSettle, TheTargetStaysOnTheMapAndTheFollowPointEasesOrJumps) {
    // The sides differ so that swapped axes would show: z is held at 64, not 72.
    ScopedMapSize size(72, 64);
    CamPointer pointer;
    CamFrame f = frame_at({640.0f, 400.0f});
    Cam cam{-5.0f, 80.0f, 0.785f, 0.6155f, 18.0f};
    CamAnchor follow;
    // With a fresh anchor there is nothing to ease from, so it lands directly on the clamped
    // target.
    settle_camera(cam, follow, pointer, f, false, {});
    EXPECT_EQ(cam.tx, 0.0f);
    EXPECT_EQ(cam.tz, 64.0f);
    EXPECT_EQ(follow, (CamAnchor{0.0f, 64.0f, true}));

    cam.tx = 10.0f;  // 10 + 0 = within zoom 18: eases
    settle_camera(cam, follow, pointer, f, false, {});
    EXPECT_GT(follow.x, 0.0f);
    EXPECT_LT(follow.x, 10.0f);

    cam.tx = 60.0f;  // a minimap jump further than zoom: at once
    settle_camera(cam, follow, pointer, f, false, {});
    EXPECT_EQ(follow.x, 60.0f);

    pointer.minimap_drag = true;
    f.mouse = {110.0f, 20.0f};
    // The minimap is drawn at one pixel a tile from x 100, so the pointer at (110, 20) means tile
    // (10, 20).
    settle_camera(cam, follow, pointer, f, true, MinimapRect{{100.0f, 0.0f}, {72.0f, 64.0f}, true});
    EXPECT_EQ(cam.tx, 10.0f);
    EXPECT_EQ(cam.tz, 20.0f);
    // The same call with the button flag false ends the drag.
    settle_camera(cam, follow, pointer, f, false, MinimapRect{{100.0f, 0.0f}, {72.0f, 64.0f}, true});
    EXPECT_FALSE(pointer.minimap_drag);
}

TEST(CameraControl, AFingerPanDragsTheFloorAcrossFrames) {
    ScopedMapSize size(64, 64);
    Settings settings;
    const CamAnchor follow{32.0f, 32.0f, true};
    Cam cam = centre_cam();
    CamPointer pointer;
    pointer.touch_pan = true;
    // The mouse stays in the middle throughout, so the pan can come only from the finger events.
    CamFrame f = frame_at({640.0f, 400.0f});
    f.touch_mode = true;
    std::vector<PointerEvent> first = {pointer_event(PointerKind::DragStart, {600.0f, 400.0f}),
                                       pointer_event(PointerKind::DragMove, {620.0f, 400.0f})};
    f.events = first;
    steer_camera(cam, follow, pointer, f, settings);
    // No new DragStart here: the second frame continues from the finger's place at 620, which
    // CamPointer must have kept.
    std::vector<PointerEvent> second = {pointer_event(PointerKind::DragMove, {700.0f, 400.0f})};
    f.events = second;
    steer_camera(cam, follow, pointer, f, settings);
    // Dragged 100 pixels right in all: the floor point first under 600 is now under 700.
    const CamAnchor moved{follow.x + cam.tx - 32.0f, follow.z + cam.tz - 32.0f, true};
    const Vec2 was = floor_point_under(centre_cam(), follow, f.screen, {600.0f, 400.0f});
    const Vec2 now = floor_point_under(cam, moved, f.screen, {700.0f, 400.0f});
    EXPECT_NEAR(now.x, was.x, 1e-3f);
    EXPECT_NEAR(now.y, was.y, 1e-3f);
    EXPECT_NE(cam, centre_cam());
}

// The pointer leaving the window across its bottom edge: the window keeps reporting its last
// place at the edge, and the view stands until the pointer comes back.
TEST(CameraControl, ThePointerLeavingTheWindowAtAnEdgeStopsTheScroll) {
    test::FrameWindow w(test::DataFolder::English);
    w.click(MenuItemTag::NewGame);
    w.click(MenuItemTag::StartNewGame);
    w.key(key_escape);  // the help
    ASSERT_FALSE(w.state.game.demo);
    ASSERT_FALSE(w.state.menu.screen.has_value());
    const auto moved_over = [&](int frames) {
        const Cam before = w.state.cam;
        w.steps(frames);
        return std::fabs(w.state.cam.tx - before.tx) + std::fabs(w.state.cam.tz - before.tz);
    };
    // The pointer starts in the middle so that reaching the edge is a real move, without which a
    // resting pointer does not scroll.
    w.input.mouse = {640.0f, 400.0f};
    w.step();
    w.input.mouse = {640.0f, 799.0f};
    w.step();
    EXPECT_GT(moved_over(4), 1.0f) << "at the edge the view scrolls";
    // The mouse position stays at the edge; only this flag tells that the pointer has gone.
    w.input.pointer_inside = false;
    EXPECT_EQ(moved_over(20), 0.0f) << "gone out of the window, it stands";
    w.input.pointer_inside = true;
    // No mouse move is needed on return: the pointer being inside again is enough.
    EXPECT_GT(moved_over(4), 1.0f) << "back at the edge, it scrolls again";
}

}  // namespace
}  // namespace bm
