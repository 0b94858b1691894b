// camera: the matrices of the 2D and 3D cameras, as pure functions usable without a window.
#pragma once

#include "gfx/geometry.h"

namespace bm {

// A render target handle; 0 is the window.
struct RenderTargetId {
    uint32_t id = 0;
};

// Maps the rectangle `view` onto the whole drawing surface: view.x/view.y at the top left,
// y growing downward.
struct Camera2D {
    Rect view;
    RenderTargetId target;
};

enum class Projection : uint8_t { Perspective, Orthographic };

// A 3D camera looking from `eye` at `target`. Perspective uses `fovy` (radians, vertical);
// orthographic uses `view_height` (world units seen from the bottom to the top edge).
struct Camera3D {
    Vec3 eye = {0.0f, 0.0f, 1.0f};
    Vec3 target;
    Vec3 up = {0.0f, 1.0f, 0.0f};
    Projection projection = Projection::Perspective;
    float fovy = 0.785398f;
    float view_height = 10.0f;
    float aspect = 1.0f;
    float near_plane = 0.01f;
    float far_plane = 10000.0f;
    RenderTargetId target_surface;
};

Mat4 mat4_mul(const Mat4& a, const Mat4& b);
Vec4 mat4_apply(const Mat4& m, Vec4 v);
// The inverse, or the identity when the matrix is singular.
Mat4 mat4_inverse(const Mat4& m);

Mat4 ortho_matrix(float left, float right, float bottom, float top, float near_plane, float far_plane);
Mat4 perspective_matrix(float fovy, float aspect, float near_plane, float far_plane);
Mat4 look_at_matrix(Vec3 eye, Vec3 target, Vec3 up);

// Clip-space matrix of a 2D camera: the view's top-left goes to (-1, 1), its bottom-right to (1, -1).
Mat4 camera_2d_matrix(const Camera2D& cam);
// View-projection matrix of a 3D camera (projection x view), right-handed, depth -1..1.
Mat4 camera_3d_matrix(const Camera3D& cam);

}  // namespace bm
