// Tests of the camera matrices and the solid shapes, without a window.
#include "gfx/camera.h"
#include "gfx/shapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace bm {
namespace {

// Sends world points through the camera matrices and checks where they land in clip space, then
// checks the geometry of generated boxes, spheres and planes. Dividing by w puts perspective and
// orthographic results on the same -1 to 1 scale, so one helper serves both, and the inverse too.
// The shape tests walk the index list three at a time, because winding and the offset of an
// appended shape show there and not in the vertices alone.
Vec3 project(const Mat4& m, Vec3 p) {
    Vec4 c = mat4_apply(m, {p.x, p.y, p.z, 1.0f});
    return {c.x / c.w, c.y / c.w, c.z / c.w};
}

void expect_near(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Camera2D, MapsTheViewOntoClipSpaceWithYDown) {
    // The view starts at (100, 50) and is 200 by 100, so it spans x 100 to 300 and y 50 to 150.
    // Its top edge, y 50, must map to clip y +1.
    Camera2D cam{{100.0f, 50.0f, 200.0f, 100.0f}, {}};
    Mat4 m = camera_2d_matrix(cam);
    struct Case {
        Vec3 point;
        Vec3 clip;
    };
    const Case cases[] = {
        {{100, 50, 0}, {-1, 1, 0}},
        {{300, 150, 0}, {1, -1, 0}},
        {{200, 100, 0}, {0, 0, 0}},
        {{100, 150, 0}, {-1, -1, 0}},
    };
    for (const Case& c : cases) expect_near(project(m, c.point), c.clip);
}

TEST(Camera3D, PerspectiveLooksAtTheTarget) {
    Camera3D cam;
    cam.eye = {0.0f, 10.0f, 10.0f};
    cam.target = {0.0f, 0.0f, 0.0f};
    cam.fovy = 1.0f;
    cam.aspect = 1.6f;
    cam.near_plane = 1.0f;
    cam.far_plane = 200.0f;
    Mat4 m = camera_3d_matrix(cam);
    Vec3 centre = project(m, cam.target);
    EXPECT_NEAR(centre.x, 0.0f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-5f);
    // World +x is to the right, and a point above the target is higher on screen.
    EXPECT_GT(project(m, {1, 0, 0}).x, 0.0f);
    EXPECT_GT(project(m, {0, 1, 0}).y, 0.0f);
    // Depth grows away from the eye and spans the near and far planes.
    EXPECT_LT(project(m, {0, 1, 1}).z, project(m, {0, -1, -1}).z);
    Vec3 dir = cam.target - cam.eye;
    float len = std::sqrt(dot(dir, dir));
    // Dividing by len makes the step one unit long, so this point sits on the near plane at
    // distance 1; the next, 200 units out, sits on the far plane.
    EXPECT_NEAR(project(m, cam.eye + dir * (1.0f / len)).z, -1.0f, 1e-4f);
    EXPECT_NEAR(project(m, cam.eye + dir * (200.0f / len)).z, 1.0f, 1e-3f);
}

TEST(Camera3D, OrthographicShowsTheViewHeight) {
    Camera3D cam;
    cam.projection = Projection::Orthographic;
    cam.eye = {0.0f, 0.0f, 50.0f};
    cam.target = {0.0f, 0.0f, 0.0f};
    cam.view_height = 20.0f;
    cam.aspect = 2.0f;
    cam.near_plane = 1.0f;
    cam.far_plane = 200.0f;
    Mat4 m = camera_3d_matrix(cam);
    // A view height of 20 reaches 10 up from the centre, and aspect 2 makes it 40 wide, reaching
    // 20 to the right. Both points therefore land on an edge, at 1.
    Vec3 top = project(m, {0, 10, 0});
    Vec3 right = project(m, {20, 0, 0});
    EXPECT_NEAR(top.x, 0.0f, 1e-5f);
    EXPECT_NEAR(top.y, 1.0f, 1e-5f);
    EXPECT_NEAR(right.x, 1.0f, 1e-5f);
    EXPECT_NEAR(right.y, 0.0f, 1e-5f);
}

TEST(Camera3D, TheInverseTakesClipPointsBackToTheWorld) {
    Camera3D cam;
    cam.eye = {3.0f, 12.0f, -7.0f};
    cam.target = {1.0f, 0.0f, 2.0f};
    cam.aspect = 1.5f;
    cam.near_plane = 1.0f;
    cam.far_plane = 200.0f;
    Mat4 m = camera_3d_matrix(cam);
    Mat4 inv = mat4_inverse(m);
    // The second division by w restores the scale that the first one removed, so the round trip
    // returns the point itself.
    for (Vec3 p : {Vec3{1, 0, 2}, Vec3{4, 1, 5}, Vec3{-2, 3, 0}}) expect_near(project(inv, project(m, p)), p);
    Mat4 singular;
    singular.m.fill(0.0f);
    // A matrix that cannot be inverted yields a default Mat4 instead of infinities or NaN.
    EXPECT_EQ(mat4_inverse(singular).m, Mat4{}.m);
}

TEST(Shapes, SizesAndOutwardNormals) {
    MeshData mesh;
    append_box(mesh, {1, 2, 3}, {2, 4, 6}, {10, 20, 30, 40});
    ASSERT_EQ(mesh.vertices.size(), box_vertices);
    ASSERT_EQ(mesh.indices.size(), box_indices);
    for (const MeshVertex& v : mesh.vertices) {
        Vec3 n{v.normal.x, v.normal.y, v.normal.z};
        Vec3 from_centre = v.position - Vec3{1, 2, 3};
        EXPECT_GT(dot(n, from_centre), 0.0f);
        EXPECT_EQ(v.color, (std::array<uint8_t, 4>{10, 20, 30, 40}));
        // The box size is its full extent: 2, 4 and 6 put the corners 1, 2 and 3 from the centre.
        EXPECT_NEAR(std::fabs(from_centre.x), 1.0f, 1e-6f);
        EXPECT_NEAR(std::fabs(from_centre.y), 2.0f, 1e-6f);
        EXPECT_NEAR(std::fabs(from_centre.z), 3.0f, 1e-6f);
    }
    // Every face is wound counter-clockwise seen from outside: its triangles' normals point
    // away from the centre.
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                   c = mesh.vertices[mesh.indices[i + 2]].position;
        // The cross product gives the winding's normal, and the centroid less the box centre
        // points outwards; a positive dot product means they agree.
        EXPECT_GT(dot(cross(b - a, c - a), (a + b + c) * (1.0f / 3.0f) - Vec3{1, 2, 3}), 0.0f);
    }

    // A second shape indexes past the first one's vertices.
    append_sphere(mesh, {0, 0, 0}, 2.0f, white_color);
    ASSERT_EQ(mesh.vertices.size(), box_vertices + sphere_vertices);
    ASSERT_EQ(mesh.indices.size(), box_indices + sphere_indices);
    for (size_t i = box_indices; i < mesh.indices.size(); ++i) EXPECT_GE(mesh.indices[i], box_vertices);
    for (size_t i = box_vertices; i < mesh.vertices.size(); ++i) {
        Vec3 p = mesh.vertices[i].position;
        EXPECT_NEAR(std::sqrt(dot(p, p)), 2.0f, 1e-5f);
    }
    // Every triangle of the sphere has an area and faces out.
    for (size_t i = box_indices; i + 2 < mesh.indices.size(); i += 3) {
        const Vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                   c = mesh.vertices[mesh.indices[i + 2]].position;
        const Vec3 n = cross(b - a, c - a);
        // The cross product is twice the triangle's area in length, so a collapsed triangle would
        // give zero.
        EXPECT_GT(dot(n, n), 1e-6f);
        EXPECT_LT(dot(n, a + b + c), 0.0f);
    }

    MeshData plane;
    append_plane(plane, {5, 1, 5}, {2, 3}, white_color);
    ASSERT_EQ(plane.vertices.size(), 4u);
    for (const MeshVertex& v : plane.vertices) {
        EXPECT_EQ(v.position.y, 1.0f);
        EXPECT_EQ(std::fabs(v.position.x - 5.0f), 2.0f);
        EXPECT_EQ(std::fabs(v.position.z - 5.0f), 3.0f);
        EXPECT_EQ(v.normal.y, 1.0f);
    }
}

}  // namespace
}  // namespace bm
