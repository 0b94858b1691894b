// camera: the matrices of the 2D and 3D cameras.
#include "gfx/camera.h"

#include <cmath>

namespace bm {

namespace {

// Builds the view and projection matrices of both cameras, along with the product, transform and
// inverse that go with them. Elements are stored column by column, at col * 4 + row, which at()
// and put() hide from the rest. Vectors are columns, so in a product the right-hand matrix acts
// first: world to view, then view to clip space, with depth running from -1 to 1.
float at(const Mat4& m, int row, int col) { return m.m[static_cast<size_t>(col * 4 + row)]; }
void put(Mat4& m, int row, int col, float v) { m.m[static_cast<size_t>(col * 4 + row)] = v; }

Vec3 normalized(Vec3 v) {
    float len = std::sqrt(dot(v, v));
    // A zero vector comes back unchanged, which avoids dividing by zero.
    if (len <= 0.0f) return v;
    return v * (1.0f / len);
}

}  // namespace

Mat4 mat4_mul(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += at(a, row, k) * at(b, k, col);
            put(r, row, col, s);
        }
    return r;
}

Vec4 mat4_apply(const Mat4& m, Vec4 v) {
    float in[4] = {v.x, v.y, v.z, v.w};
    float out[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k) out[row] += at(m, row, k) * in[k];
    return {out[0], out[1], out[2], out[3]};
}

Mat4 mat4_inverse(const Mat4& src) {
    // Gauss-Jordan with partial pivoting, in double so picking stays steady far from the origin.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) a[r][c] = c < 4 ? at(src, r, c) : (c - 4 == r ? 1.0 : 0.0);
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // A pivot this small is treated as singular: the default Mat4 is returned, and the caller
        // gets no other sign of it.
        if (std::fabs(a[pivot][col]) < 1e-12) return Mat4{};
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
        double inv = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            // Copied first, because the loop overwrites a[r][col]. Clearing the rows above the
            // pivot as well as below makes back substitution unnecessary.
            double f = a[r][col];
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) put(out, r, c, static_cast<float>(a[r][c + 4]));
    return out;
}

// Writes six entries and relies on the default Mat4 for the rest. Opposite bounds must differ, as
// each pair is divided by its difference.
Mat4 ortho_matrix(float left, float right, float bottom, float top, float near_plane, float far_plane) {
    Mat4 m;
    put(m, 0, 0, 2.0f / (right - left));
    put(m, 1, 1, 2.0f / (top - bottom));
    put(m, 2, 2, -2.0f / (far_plane - near_plane));
    put(m, 0, 3, -(right + left) / (right - left));
    put(m, 1, 3, -(top + bottom) / (top - bottom));
    put(m, 2, 3, -(far_plane + near_plane) / (far_plane - near_plane));
    return m;
}

Mat4 perspective_matrix(float fovy, float aspect, float near_plane, float far_plane) {
    float f = 1.0f / std::tan(fovy * 0.5f);
    Mat4 m;
    m.m.fill(0.0f);
    put(m, 0, 0, f / aspect);
    put(m, 1, 1, f);
    put(m, 2, 2, (far_plane + near_plane) / (near_plane - far_plane));
    put(m, 2, 3, 2.0f * far_plane * near_plane / (near_plane - far_plane));
    // Puts -z into w, so dividing by w shrinks distant things. With near 1 and far 3, z = -1 gives
    // depth -1 / 1 and z = -3 gives 3 / 3.
    put(m, 3, 2, -1.0f);
    return m;
}

Mat4 look_at_matrix(Vec3 eye, Vec3 target, Vec3 up) {
    Vec3 f = normalized(target - eye);
    // up must not run along the view direction, nor eye equal target, or this product is zero and
    // the axes collapse. u needs no normalizing, being the product of two perpendicular unit
    // vectors.
    Vec3 s = normalized(cross(f, up));
    Vec3 u = cross(s, f);
    Mat4 m;
    put(m, 0, 0, s.x);
    put(m, 0, 1, s.y);
    put(m, 0, 2, s.z);
    put(m, 1, 0, u.x);
    put(m, 1, 1, u.y);
    put(m, 1, 2, u.z);
    put(m, 2, 0, -f.x);
    put(m, 2, 1, -f.y);
    put(m, 2, 2, -f.z);
    put(m, 0, 3, -dot(s, eye));
    put(m, 1, 3, -dot(u, eye));
    put(m, 2, 3, dot(f, eye));
    return m;
}

Mat4 camera_2d_matrix(const Camera2D& cam) {
    const Rect& v = cam.view;
    // The larger y is passed as the bottom, so y grows downwards: in an 800 x 600 view at the
    // origin, (0, 0) maps to (-1, 1).
    return ortho_matrix(v.x, v.x + v.w, v.y + v.h, v.y, -1.0f, 1.0f);
}

Mat4 camera_3d_matrix(const Camera3D& cam) {
    Mat4 view = look_at_matrix(cam.eye, cam.target, cam.up);
    Mat4 proj;
    if (cam.projection == Projection::Orthographic) {
        float half_h = cam.view_height * 0.5f;
        float half_w = half_h * cam.aspect;
        proj = ortho_matrix(-half_w, half_w, -half_h, half_h, cam.near_plane, cam.far_plane);
    } else {
        proj = perspective_matrix(cam.fovy, cam.aspect, cam.near_plane, cam.far_plane);
    }
    return mat4_mul(proj, view);
}

}  // namespace bm
