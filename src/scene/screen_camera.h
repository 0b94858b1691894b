// screen_camera: the orthographic camera of the 3D view, shared by picking, culling and the frame.
#pragma once

#include "gfx/camera.h"
#include "gfx/geometry.h"
#include "model/camera.h"

namespace bm {

// The window as the caller sees it: its size in physical pixels and physical pixels per
// logical pixel. Screen positions handed to the view are logical pixels from the top left.
struct ScreenMetrics {
    float width = 1280.0f;
    float height = 800.0f;
    float dpi = 1.0f;
};

// The window's logical size; a DPI scale that is not above 0 counts as 1.
Vec2 logical_size(const ScreenMetrics& screen);

// The target point on the floor as drawn: the shell's eased `follow` point once it is set,
// the camera's goal (tx, tz) until then.
Vec2 drawn_target(const Cam& cam, const CamAnchor& follow);

// The view height in world units: `zoom`, widened on a window taller than wide so that the
// visible width never drops below `zoom`.
float view_height(const Cam& cam, const ScreenMetrics& screen);

// The unit vector from the target towards the eye.
Vec3 eye_direction(const Cam& cam);

// The eye, 60 units from the drawn target along eye_direction.
Vec3 eye_position(const Cam& cam, const CamAnchor& follow);

// The orthographic screen camera (near 1, far 200, the window's aspect), drawing to the window.
Camera3D screen_camera(const Cam& cam, const CamAnchor& follow, const ScreenMetrics& screen);

// Its view-projection matrix.
Mat4 screen_matrix(const Cam& cam, const CamAnchor& follow, const ScreenMetrics& screen);

// A world point projected with a view-projection matrix into logical window pixels.
Vec2 project_to_screen(const Mat4& matrix, Vec3 point, const ScreenMetrics& screen);

}  // namespace bm
