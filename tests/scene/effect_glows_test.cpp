// Tests of the effect glows: key points, counts and fades by kind and variant.
#include "scene/effect_glows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::calls_of;
using scene_test::SceneFixture;

// Draws single effects into a recording Gfx and checks how many meshes, boxes and spheres come
// out, where they sit and how they fade. The tests share the record built here: it runs from (10,
// 20) to (13, 24) on the map, a distance of 5, while its height goes from 0.5 to 0.3. Age over
// life gives the fraction that drives position and fade, and kind and style choose the shapes. A
// view axis is set before drawing because the flat ribbons are turned by it. The last test runs
// the pass over a game's whole list.
VisualEffect effect(uint8_t kind, uint8_t style, float age, float life, float scale) {
    VisualEffect e;
    e.x0 = 10.0f;
    e.y0 = 20.0f;
    e.x1 = 13.0f;
    e.y1 = 24.0f;
    e.z0 = 0.5f;
    e.z1 = 0.3f;
    e.age = age;
    e.life = life;
    e.scale = scale;
    e.kind = kind;
    e.style = style;
    e.colour = {255, 128, 0, 200};
    return e;
}

TEST(EffectGlows, ArrowHeadFollowsItsArc) {
    ScopedViewAxis axis(0.0f, 1.0f, 0.0f);
    RecordingGfx gfx;
    draw_effect(gfx, effect(0, 1, 0.5f, 1.0f, 1.0f), 0.0f);
    const auto boxes = calls_of(gfx, GfxOp::DrawBox);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NEAR(boxes[0]->a.x, 11.5f, 1e-5f);
    // Halfway the straight line is at height 0.4, and the arc adds its factor times the distance,
    // 0.04 x 5 = 0.2. Map y becomes world z, so the head's z is the middle of 20 and 24.
    EXPECT_NEAR(boxes[0]->a.y, 0.6f, 1e-5f);
    EXPECT_NEAR(boxes[0]->a.z, 22.0f, 1e-5f);
    // The fletching sits behind the head, towards the start.
    EXPECT_LT(boxes[1]->a.x, boxes[0]->a.x);
    EXPECT_EQ(calls_of(gfx, GfxOp::DrawMesh).size(), 1u);  // the shaft
}

TEST(EffectGlows, ArcFactorsByVariant) {
    // Styles 9 and 10 share the arrow's factor, while 11, just past them, flies straight: this
    // pins the end of the range.
    const struct { uint8_t style; float factor; } cases[] = {{0, 0.0f},   {1, 0.04f}, {2, 0.22f}, {3, 0.12f},
                                                             {4, 0.0f},   {9, 0.04f}, {10, 0.04f}, {11, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        EXPECT_FLOAT_EQ(projectile_arc_factor(c.style), c.factor);
    }
}

TEST(EffectGlows, StreakOfSizeTwoStartsAtTheStartAndShowsTheOuterSphere) {
    ScopedViewAxis axis(0.0f, 1.0f, 0.0f);
    RecordingGfx gfx;
    draw_effect(gfx, effect(0, 0, 0.5f, 1.0f, 2.0f), 0.0f);
    const auto ribbons = calls_of(gfx, GfxOp::DrawMesh);
    ASSERT_EQ(ribbons.size(), 1u);
    // The ribbon's first two corners straddle the start point.
    const Vec3 a = ribbons[0]->vertices[0].position;
    const Vec3 b = ribbons[0]->vertices[1].position;
    // Although half its life is over, the streak still reaches back to the start point x = 10.
    // Averaging the two corners removes the ribbon's width.
    EXPECT_NEAR((a.x + b.x) / 2.0f, 10.0f, 1e-5f);
    EXPECT_NEAR((a.z + b.z) / 2.0f, 20.0f, 1e-5f);
    const auto spheres = calls_of(gfx, GfxOp::DrawSphere);
    ASSERT_EQ(spheres.size(), 2u);
    EXPECT_NEAR(spheres[1]->value, 0.32f, 1e-6f);
    // The record's alpha reaches only the head sphere.
    EXPECT_EQ(spheres[0]->color.a, 200);
    // The outer sphere has an alpha of its own and ignores the 200 in the record.
    EXPECT_EQ(spheres[1]->color.a, 63);
}

// For kind 2 the count depends on the size: 6 meshes at 1.0, 10 at 1.5 and 11 at 2.0. Kind 9 is
// expected to draw nothing at all.
TEST(EffectGlows, ShapeCountsByKindAndVariant) {
    const struct {
        uint8_t kind, style;
        float scale;
        size_t meshes, boxes, spheres;
    } cases[] = {
        {0, 0, 1.0f, 1, 0, 1},  {0, 1, 1.0f, 1, 2, 0},  {0, 9, 1.0f, 1, 2, 0},  {0, 2, 1.0f, 0, 0, 2},
        {0, 3, 1.0f, 0, 0, 3},  {0, 7, 1.0f, 1, 0, 2},  {1, 0, 1.0f, 10, 0, 0}, {2, 0, 2.0f, 11, 0, 0},
        {2, 0, 1.5f, 10, 0, 0}, {2, 0, 1.0f, 6, 0, 0},  {3, 0, 1.0f, 0, 0, 1},  {4, 0, 1.0f, 0, 6, 0},
        {5, 0, 1.0f, 0, 4, 0},  {6, 0, 1.0f, 0, 4, 0},  {7, 0, 1.0f, 32, 0, 0}, {8, 0, 1.0f, 1, 0, 0},
        {9, 0, 1.0f, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " style " << int(c.style) << " size " << c.scale);
        ScopedViewAxis axis(0.0f, 1.0f, 0.0f);
        RecordingGfx gfx;
        // A quarter of the way through its life, the effect is past its first moment and not yet
        // ended, so neither limit hides a shape.
        draw_effect(gfx, effect(c.kind, c.style, 0.25f, 1.0f, c.scale), 1.0f);
        EXPECT_EQ(calls_of(gfx, GfxOp::DrawMesh).size(), c.meshes);
        EXPECT_EQ(calls_of(gfx, GfxOp::DrawBox).size(), c.boxes);
        EXPECT_EQ(calls_of(gfx, GfxOp::DrawSphere).size(), c.spheres);
    }
}

TEST(EffectGlows, LightningSharesItsOffsetsAndStandsOnItsStart) {
    ScopedViewAxis axis(0.0f, 0.0f, 1.0f);
    RecordingGfx gfx;
    VisualEffect a = effect(1, 0, 0.0f, 1.0f, 1.0f);
    VisualEffect b = a;
    // Only the start moves, by 10 - 3 = 7. Both bolts are drawn at the same time value, so equal
    // shapes show that the offsets do not depend on the place.
    b.x0 = 3.0f;
    draw_effect(gfx, a, 2.5f);
    draw_effect(gfx, b, 2.5f);
    const auto meshes = calls_of(gfx, GfxOp::DrawMesh);
    ASSERT_EQ(meshes.size(), 20u);
    // Each bolt is nine ribbons and then a disc, so mesh k of the first matches mesh k + 10 of the
    // second.
    for (size_t k = 0; k < 9; ++k) {
        // Same shape, shifted by the distance between the starts.
        EXPECT_NEAR(meshes[k]->vertices[0].position.x - meshes[k + 10]->vertices[0].position.x, 7.0f, 1e-4f);
        EXPECT_NEAR(meshes[k]->vertices[0].position.y, meshes[k + 10]->vertices[0].position.y, 1e-5f);
    }
    // The last ribbon ends on the ground straight under the start, the disc there too.
    const Vec3 end = (meshes[8]->vertices[2].position + meshes[8]->vertices[3].position) * 0.5f;
    EXPECT_NEAR(end.y, 0.0f, 1e-5f);
    EXPECT_NEAR(end.x, 10.0f, 1e-5f);
    EXPECT_NEAR(meshes[9]->vertices[0].position.x, 10.0f, 1e-5f);
    EXPECT_NEAR(meshes[9]->vertices[0].position.y, 0.05f, 1e-6f);
}

TEST(EffectGlows, ShockRingRadiusAndFade) {
    ScopedViewAxis axis(0.0f, 1.0f, 0.0f);
    RecordingGfx gfx;
    draw_effect(gfx, effect(7, 0, 0.5f, 1.0f, 1.0f), 0.0f);
    const auto meshes = calls_of(gfx, GfxOp::DrawMesh);
    ASSERT_EQ(meshes.size(), 32u);
    const Vec3 p = meshes[0]->vertices[0].position;
    EXPECT_NEAR(std::hypot(p.x - 10.0f, p.z - 20.0f), 0.9f, 0.02f);  // 1.2 x 0.5 + 0.3, ribbon half-width aside
    // Half of its life is left: 0.5 x 255 = 127.5 is cut to 127. The record's alpha of 200 plays
    // no part.
    EXPECT_EQ(meshes[0]->vertices[0].color[3], 127);
}

TEST(EffectGlows, ZeroLifeSizeOrDistanceGivesFiniteVerticesAndAnEndedEffect) {
    for (uint8_t kind = 0; kind <= 9; ++kind)
        for (uint8_t style : {0, 1, 2, 3, 4, 9, 10}) {
            SCOPED_TRACE(testing::Message() << int(kind) << "/" << int(style));
            ScopedViewAxis axis(0.0f, 1.0f, 0.0f);
            RecordingGfx gfx;
            VisualEffect e = effect(kind, style, 0.0f, 0.0f, 0.0f);
            // With the end on the start there is no direction to fly in, and scaling a zero vector
            // to length one would divide by zero. Life and size are zero as well, so each of these
            // divisors is tried at once.
            e.x1 = e.x0;
            e.y1 = e.y0;
            e.z1 = e.z0;
            draw_effect(gfx, e, 0.0f);
            EXPECT_TRUE(scene_test::all_finite(gfx));
        }
    // A life of zero counts as ended instead of giving 0 / 0, which is not a number and would
    // spread into the vertices. Past the end the fraction stays at 1: 3 / 2 is not passed on as
    // 1.5.
    EXPECT_FLOAT_EQ(effect_fraction(effect(2, 0, 0.0f, 0.0f, 1.0f)), 1.0f);
    EXPECT_FLOAT_EQ(effect_fraction(effect(2, 0, 3.0f, 2.0f, 1.0f)), 1.0f);
}

TEST(EffectGlows, PassWalksTheWholeList) {
    SceneFixture f;
    ScopedViewAxis axis(0.0f, 1.0f, 0.0f);
    // The unknown kind 20 stands between two known ones: it must draw nothing and must not stop
    // the walk, so two spheres are expected.
    f.game.effects = {effect(3, 0, 0.0f, 1.0f, 1.0f), effect(20, 0, 0.0f, 1.0f, 1.0f), effect(3, 0, 0.0f, 1.0f, 1.0f)};
    draw_effect_glows(f.gfx, f.game, 0.0f);
    EXPECT_EQ(calls_of(f.gfx, GfxOp::DrawSphere).size(), 2u);
}

}  // namespace
}  // namespace bm
