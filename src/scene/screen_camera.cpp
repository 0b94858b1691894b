// screen_camera: the eye, view height and matrix of the 3D view's camera.
#include "scene/screen_camera.h"

#include <algorithm>
#include <cmath>

namespace bm {

namespace {

// With an orthographic projection this distance does not change the size of anything; it only
// decides which depths fall between the planes. Near 1 and far 200 keep what lies from 59 units in
// front of the target to 140 units behind it.
constexpr float eye_distance = 60.0f;
constexpr float near_plane = 1.0f;
constexpr float far_plane = 200.0f;

}  // namespace

Vec2 logical_size(const ScreenMetrics& screen) {
    float dpi = screen.dpi > 0.0f ? screen.dpi : 1.0f;
    return {screen.width / dpi, screen.height / dpi};
}

Vec2 drawn_target(const Cam& cam, const CamAnchor& follow) {
    if (follow.set) return {follow.x, follow.z};
    return {cam.tx, cam.tz};
}

float view_height(const Cam& cam, const ScreenMetrics& screen) {
    Vec2 logical = logical_size(screen);
    float w = std::max(logical.x, 1.0f);
    float h = std::max(logical.y, 1.0f);
    // The aspect turns height into width, so a 400 by 800 window with zoom 10 needs height 20 to
    // show 10 units across.
    return h > w ? cam.zoom * h / w : cam.zoom;
}

Vec3 eye_direction(const Cam& cam) {
    float cp = std::cos(cam.pitch);
    // The cosine of the pitch scales both floor components, which keeps the length at 1 for every
    // angle. Yaw 0 puts the eye on the +z side.
    return {cp * std::sin(cam.yaw), std::sin(cam.pitch), cp * std::cos(cam.yaw)};
}

Vec3 eye_position(const Cam& cam, const CamAnchor& follow) {
    Vec2 target = drawn_target(cam, follow);
    Vec3 axis = eye_direction(cam);
    // The target is a floor point, so its y member holds world z.
    return {target.x + eye_distance * axis.x, eye_distance * axis.y, target.y + eye_distance * axis.z};
}

Camera3D screen_camera(const Cam& cam, const CamAnchor& follow, const ScreenMetrics& screen) {
    Vec2 target = drawn_target(cam, follow);
    Vec2 logical = logical_size(screen);
    Camera3D camera;
    camera.eye = eye_position(cam, follow);
    camera.target = {target.x, 0.0f, target.y};
    camera.up = {0.0f, 1.0f, 0.0f};
    camera.projection = Projection::Orthographic;
    camera.view_height = view_height(cam, screen);
    // A minimised window has no height; its aspect must not become infinite.
    camera.aspect = std::max(logical.x, 1.0f) / std::max(logical.y, 1.0f);
    camera.near_plane = near_plane;
    camera.far_plane = far_plane;
    return camera;
}

Mat4 screen_matrix(const Cam& cam, const CamAnchor& follow, const ScreenMetrics& screen) {
    return camera_3d_matrix(screen_camera(cam, follow, screen));
}

Vec2 project_to_screen(const Mat4& matrix, Vec3 point, const ScreenMetrics& screen) {
    Vec4 clip = mat4_apply(matrix, {point.x, point.y, point.z, 1.0f});
    Vec2 logical = logical_size(screen);
    float nx = clip.x / clip.w;
    float ny = clip.y / clip.w;
    // Clip y points up and window y down, hence the flipped sign: (-1, 1) becomes the top left
    // corner and (0, 0) the middle.
    return {(nx + 1.0f) / 2.0f * logical.x, (1.0f - ny) / 2.0f * logical.y};
}

}  // namespace bm
