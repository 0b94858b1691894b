// Tests of the see-through particles: sizes and alphas over a particle's life.
#include "scene/particle_glows.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::calls_of;

// The record's x and y lie on the ground and z is the height, so a drawn position reads (x, z, y):
// the tests expect 0.7 in a.y and 6.0 in a.z.
Particle particle(uint8_t kind, float age, float life, float size) {
    Particle p;
    p.x = 4.0f;
    p.y = 6.0f;
    p.z = 0.7f;
    p.age = age;
    p.life = life;
    p.size = size;
    p.kind = kind;
    p.colour = {100, 150, 200, 3};  // the alpha byte is ignored
    return p;
}

TEST(ParticleGlows, CubeShrinksAndFades) {
    // With f = age / life, the edge is size * (1 - 0.6 f): 2 * 0.7 = 1.4 at half life and 2 * 0.4
    // = 0.8 at the end. The alpha is 1 - f * f, so 0.75 * 255 = 191.25 is cut to 191. The age of 7
    // shows that f stops at 1; otherwise the edge would turn negative.
    const struct { float age; float edge; uint8_t alpha; } cases[] = {{0.5f, 1.4f, 191}, {1.0f, 0.8f, 0}, {7.0f, 0.8f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age);
        RecordingGfx gfx;
        draw_particle_glow(gfx, particle(0, c.age, 1.0f, 2.0f));
        const auto boxes = calls_of(gfx, GfxOp::DrawBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NEAR(boxes[0]->b.x, c.edge, 1e-5f);
        EXPECT_EQ(boxes[0]->color.a, c.alpha);  // 0.75 at half its life
        EXPECT_NEAR(boxes[0]->a.y, 0.7f, 1e-6f);
        EXPECT_NEAR(boxes[0]->a.z, 6.0f, 1e-6f);
    }
}

TEST(ParticleGlows, FlashGrowsAndFades) {
    RecordingGfx start;
    draw_particle_glow(start, particle(8, 0.0f, 1.0f, 2.0f));
    RecordingGfx end;
    draw_particle_glow(end, particle(8, 1.0f, 1.0f, 2.0f));
    const auto s = calls_of(start, GfxOp::DrawSphere);
    const auto e = calls_of(end, GfxOp::DrawSphere);
    ASSERT_EQ(s.size(), 2u);
    ASSERT_EQ(e.size(), 2u);
    // Call 0 is the inner sphere, 0.6 times the outer one at each age tested: 0.36 against 0.6 at
    // the start, 0.72 against 1.2 at the end.
    EXPECT_NEAR(s[0]->value, 0.36f, 1e-5f);
    EXPECT_NEAR(s[1]->value, 0.6f, 1e-5f);
    EXPECT_NEAR(e[0]->value, 0.72f, 1e-5f);
    EXPECT_NEAR(e[1]->value, 1.2f, 1e-5f);
    // The flash has a fixed colour; the record's (100, 150, 200) doesn't show up in it. The
    // starting alpha is 0.95 * 255 = 242.25, cut to 242.
    EXPECT_EQ(s[0]->color, (Color{255, 242, 204, 242}));
    EXPECT_EQ(e[0]->color.a, 0);
    EXPECT_EQ(e[1]->color.a, 0);

    // Halfway through its life the outer sphere is 0.3 (1 + 0.5) of its size across.
    RecordingGfx half;
    draw_particle_glow(half, particle(8, 0.5f, 1.0f, 2.0f));
    const auto h = calls_of(half, GfxOp::DrawSphere);
    ASSERT_EQ(h.size(), 2u);
    EXPECT_NEAR(h[1]->value, 0.9f, 1e-5f);
    EXPECT_NEAR(h[0]->value, 0.54f, 1e-5f);
}

TEST(ParticleGlows, RingGrowsAtItsOwnHeight) {
    // For a size of 2 the radius runs from 0.2 to 1.2 times the size, so even a newborn ring has
    // some width across.
    for (const auto& [age, radius] : {std::pair{0.0f, 0.4f}, std::pair{1.0f, 2.4f}}) {
        SCOPED_TRACE(age);
        // Ribbons are widened at right angles to the view axis. With the axis straight up the
        // width lies flat, so both edge vertices keep the ring's height.
        ScopedViewAxis axis(0.0f, 1.0f, 0.0f);
        RecordingGfx gfx;
        draw_particle_glow(gfx, particle(9, age, 1.0f, 2.0f));
        const auto meshes = calls_of(gfx, GfxOp::DrawMesh);
        ASSERT_EQ(meshes.size(), 32u);
        // The first ribbon begins at angle 0: (x + r, height, y), half a width to either side.
        const Vec3 a = meshes[0]->vertices[0].position;
        const Vec3 b = meshes[0]->vertices[1].position;
        // The two vertices are the ribbon's edges; their mean removes the width and leaves the
        // radius.
        EXPECT_NEAR((a.x + b.x) / 2.0f, 4.0f + radius, 1e-4f);
        EXPECT_NEAR(a.y, 0.7f, 1e-6f);
    }
}

TEST(ParticleGlows, WhatEachKindDraws) {
    // The columns are the kind and the expected boxes, spheres and meshes. Kinds 3, 5 and 11 draw
    // nothing here because draw_solid_particles draws them; a count other than zero would mean
    // they appear twice.
    const struct { uint8_t kind; size_t boxes, spheres, meshes; } cases[] = {
        {0, 1, 0, 0}, {1, 0, 1, 0}, {2, 1, 0, 0}, {3, 0, 0, 0},  {4, 1, 0, 0},  {5, 0, 0, 0},  {6, 0, 0, 0},
        {7, 0, 0, 0}, {8, 0, 2, 0}, {9, 0, 0, 32}, {10, 1, 0, 0}, {11, 0, 0, 0}, {12, 1, 0, 0}, {13, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        ScopedViewAxis axis(0.0f, 1.0f, 0.0f);
        RecordingGfx gfx;
        draw_particle_glow(gfx, particle(c.kind, 0.2f, 1.0f, 1.0f));
        EXPECT_EQ(calls_of(gfx, GfxOp::DrawBox).size(), c.boxes);
        EXPECT_EQ(calls_of(gfx, GfxOp::DrawSphere).size(), c.spheres);
        EXPECT_EQ(calls_of(gfx, GfxOp::DrawMesh).size(), c.meshes);
    }
}

TEST(ParticleGlows, PastItsLifeEveryKindIsInvisibleAndZeroLifeIsFinite) {
    for (uint8_t kind = 0; kind <= 13; ++kind) {
        SCOPED_TRACE(static_cast<int>(kind));
        ScopedViewAxis axis(0.0f, 1.0f, 0.0f);
        RecordingGfx gfx;
        draw_particle_glow(gfx, particle(kind, 5.0f, 1.0f, 1.0f));
        // A life of 0 would make age / life 0 / 0, which is NaN. The loop below also holds this
        // record to alpha 0, so a zero life has to count as a finished one.
        draw_particle_glow(gfx, particle(kind, 0.0f, 0.0f, 0.0f));
        for (const GfxCall& c : gfx.calls) {
            if (c.op == GfxOp::DrawMesh) {
                // A mesh carries its colour in its vertices, so the alpha is read there rather
                // than from the call's own colour.
                for (const MeshVertex& v : c.vertices) EXPECT_EQ(v.color[3], 0);
            } else {
                EXPECT_EQ(c.color.a, 0);
            }
        }
        EXPECT_TRUE(scene_test::all_finite(gfx));
    }
}

}  // namespace
}  // namespace bm
