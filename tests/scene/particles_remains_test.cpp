// Tests of the solid particles, spent arrows, scorch marks and boulders.
#include "scene/particles_remains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scene_test_support.h"

namespace bm {
namespace {

using scene_test::calls_of;
using scene_test::SceneFixture;

// The velocity points along +x, which gives strokes and arrows a known heading; arrow_length
// depends on that when it measures along x alone.
Particle record(uint8_t kind, float age, float life, float size) {
    Particle p;
    p.x = 5.5f;
    p.y = 6.5f;
    p.z = 0.4f;
    p.vx = 1.0f;
    p.age = age;
    p.life = life;
    p.size = size;
    p.kind = kind;
    p.colour = {90, 60, 30, 255};
    return p;
}

TEST(ParticlesRemains, BlockKeepsItsSizeUntilThreeQuartersOfItsLife) {
    // The edge stays at the size up to 0.75 of the life and then falls linearly to 0: at 0.875
    // half of the last quarter is left, so 2 becomes 1. Kind 5 is a flatter block, 0.4 times as
    // high as wide, hence 0.8. Past its life the edge stays at 0 instead of going negative.
    const struct { uint8_t kind; float age; float edge; float height; } cases[] = {
        {3, 0.0f, 2.0f, 2.0f},  {3, 0.75f, 2.0f, 2.0f}, {3, 0.875f, 1.0f, 1.0f},
        {3, 1.0f, 0.0f, 0.0f},  {5, 0.5f, 2.0f, 0.8f},  {5, 2.0f, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " at " << c.age);
        SceneFixture f;
        f.game.particles = {record(c.kind, c.age, 1.0f, 2.0f)};
        draw_solid_particles(f.gfx, f.game, 0.0f);
        const auto boxes = calls_of(f.gfx, GfxOp::DrawBox);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NEAR(boxes[0]->b.x, c.edge, 1e-5f);
        EXPECT_NEAR(boxes[0]->b.y, c.height, 1e-5f);
        // Solid particles disappear by shrinking, so the alpha stays 255 throughout.
        EXPECT_EQ(boxes[0]->color, (Color{90, 60, 30, 255}));
    }
}

TEST(ParticlesRemains, StrokeHasAHeadOnlyEarlyOn) {
    ScopedViewAxis axis(0.0f, 1.0f, 0.0f);
    // The head is the box and the shaft is the mesh. The head is gone by 0.7 of the life while the
    // shaft is still drawn.
    for (const auto& [age, heads] : {std::pair{0.5f, 1u}, std::pair{0.7f, 0u}}) {
        SceneFixture f;
        f.game.particles = {record(11, age, 1.0f, 1.0f)};
        draw_solid_particles(f.gfx, f.game, 0.0f);
        EXPECT_EQ(calls_of(f.gfx, GfxOp::DrawMesh).size(), 1u);
        EXPECT_EQ(calls_of(f.gfx, GfxOp::DrawBox).size(), heads);
    }
}

// The distance from the arrow's tail (the fletching cube) to the record's point.
float arrow_length(float age) {
    SceneFixture f;
    ScopedViewAxis axis(0.0f, 1.0f, 0.0f);
    // Spent arrows live in ground_marks, not in particles; draw_solid_particles goes through both
    // lists.
    f.game.ground_marks = {record(6, age, 300.0f, 1.0f)};
    draw_solid_particles(f.gfx, f.game, 0.0f);
    const auto boxes = calls_of(f.gfx, GfxOp::DrawBox);
    EXPECT_EQ(boxes.size(), 1u);
    // The tip is at the record's x of 5.5 and the box marks the tail. A fatal assertion can't be
    // used in a function that returns a value, so an empty list yields -1, which fails the
    // caller's comparison instead of reading past the end.
    return boxes.empty() ? -1.0f : 5.5f - boxes[0]->a.x;
}

// Of a life of 300, the last 10 seconds scale the length of 0.32: at 295 half is left, giving
// 0.16, and at 300 nothing is.
TEST(ParticlesRemains, SpentArrowShrinksInItsLastTenSeconds) {
    EXPECT_NEAR(arrow_length(0.0f), 0.32f, 1e-5f);
    EXPECT_NEAR(arrow_length(290.0f), 0.32f, 1e-5f);
    EXPECT_NEAR(arrow_length(295.0f), 0.16f, 1e-4f);
    EXPECT_NEAR(arrow_length(300.0f), 0.0f, 1e-5f);
}

MeshData scorch(SceneFixture& f, float x, float y, float age) {
    Particle p = record(7, age, 20.0f, 0.6f);
    p.x = x;
    p.y = y;
    MeshData mesh;
    // This only appends to the given mesh and draws nothing, so one mark's vertices can be
    // examined before any batching.
    push_scorch_mark(mesh, f.game, p);
    return mesh;
}

TEST(ParticlesRemains, ScorchMarksRepeatByPlaceAndDifferElsewhere) {
    SceneFixture f;
    const MeshData a = scorch(f, 5.5f, 6.5f, 5.0f);
    const MeshData b = scorch(f, 5.5f, 6.5f, 5.0f);
    const MeshData c = scorch(f, 7.25f, 6.5f, 5.0f);
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    // The comparison is exact: the splatter is derived from the position, so equal input has to
    // give identical floats, or marks would flicker between frames.
    for (size_t i = 0; i < a.vertices.size(); ++i) EXPECT_EQ(a.vertices[i].position, b.vertices[i].position);
    // The splatter of c around its own centre differs from a's around its own.
    const Vec3 sa = a.vertices[20].position;  // centre of the first splatter
    const Vec3 sc = c.vertices[20].position;
    // Subtracting each mark's own centre leaves just the splatter's offset. Both marks share the
    // same y, so z needs no correction.
    EXPECT_GT(std::abs((sa.x - 5.5f) - (sc.x - 7.25f)) + std::abs(sa.z - sc.z), 1e-3f);
}

TEST(ParticlesRemains, ScorchFloorHeightAndEmbers) {
    SceneFixture f;
    f.tile(5, 6).k = TileKind::Bridge;
    // The bridge at column 5, row 6 lifts the mark by 0.03, from 0.016 to 0.046. The embers are
    // present at age 1 and gone by age 4. A position off the map has no tile to read and falls
    // back to the plain floor height.
    const struct { float x; float age; float floor; size_t vertices; } cases[] = {
        {5.5f, 1.0f, 0.046f, 12 * 10 + 13},  // 6 discs of 10 and 6 of 8 segments, + 13 for the embers
        {8.5f, 1.0f, 0.016f, 12 * 10 + 13},
        {8.5f, 4.0f, 0.016f, 12 * 10},
        {-3.0f, 10.0f, 0.016f, 12 * 10},  // off the map
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const MeshData m = scorch(f, c.x, 6.5f, c.age);
        // 6 x 11 + 6 x 9 = 120 vertices; the embers add 13.
        EXPECT_EQ(m.vertices.size(), c.vertices);
        EXPECT_FLOAT_EQ(m.vertices[0].position.y, c.floor);
    }
}

TEST(ParticlesRemains, ScorchSeedSaturatesAndNaNGivesZero) {
    EXPECT_EQ(scorch_seed(0.0f, 0.0f), 0u);
    EXPECT_EQ(scorch_seed(std::nanf(""), std::nanf("")), 0u);
    // Converting an out-of-range float to an integer is undefined in C++, so a huge coordinate is
    // held at 0x7fffffff first. The multiplication is done unsigned, where overflow simply wraps.
    EXPECT_EQ(scorch_seed(1e30f, 0.0f), static_cast<uint32_t>(0x7fffffff) * 0x9e3779b1u);
    // The literal pins the mixing step; changing that step would change the splatter patterns.
    EXPECT_EQ(scorch_step(1u), 1274126177u);
}

TEST(ParticlesRemains, AllScorchMarksGoInOneDrawUpToTheCeiling) {
    SceneFixture f;
    // At age 1 a mark has its embers and takes 133 vertices, so 500 marks would need 66500, above
    // the ceiling of 60000. At most 451 whole marks fit, 59983 vertices, which is why the count
    // must also exceed 59000.
    for (int i = 0; i < 500; ++i) f.game.ground_marks.push_back(record(7, 1.0f, 20.0f, 0.6f));
    // An arrow shares the list with the scorch marks but must not add a draw of its own to the
    // batch.
    f.game.ground_marks.push_back(record(6, 1.0f, 300.0f, 1.0f));
    draw_disc_batch(f.gfx, f.game, 0.0f);
    const auto meshes = calls_of(f.gfx, GfxOp::DrawMesh);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_LE(meshes[0]->vertex_count, 60000u);
    EXPECT_GT(meshes[0]->vertex_count, 59000u);
    RecordingGfx none;
    // With no marks left the batch must issue no call at all, not an empty mesh.
    f.game.ground_marks.clear();
    draw_disc_batch(none, f.game, 0.0f);
    EXPECT_TRUE(none.calls.empty());
}

TEST(ParticlesRemains, BoulderAndItsTurningMark) {
    SceneFixture f;
    Roller r;
    r.x = 3.0f;
    r.y = 4.0f;
    r.dx = 1.0f;
    r.t = 0.0f;
    f.game.rollers = {r};
    draw_roller_boulders(f.gfx, f.game, 0.0f);
    const auto spheres = calls_of(f.gfx, GfxOp::DrawSphere);
    const auto boxes = calls_of(f.gfx, GfxOp::DrawBox);
    ASSERT_EQ(spheres.size(), 1u);
    ASSERT_EQ(boxes.size(), 1u);
    // The ground position (3, 4) becomes x and z, and the boulder's centre sits 0.3 above the
    // floor.
    EXPECT_EQ(spheres[0]->a, (Vec3{3.0f, 0.3f, 4.0f}));
    EXPECT_NEAR(boxes[0]->a.x, 3.0f, 1e-6f);
    // Rolling along +x at t = 0, the mark lies 0.22 to the side of the path, so it shows in z and
    // not in x.
    EXPECT_NEAR(boxes[0]->a.z, 4.22f, 1e-6f);
}

// Zero life threatens the age ratio and zero velocity the heading, since both would divide by 0.
// The three draws record into the same list, so the one check at the end covers them together.
TEST(ParticlesRemains, ZeroLifeSizeAndVelocityGiveFiniteVertices) {
    SceneFixture f;
    ScopedViewAxis axis(0.0f, 1.0f, 0.0f);
    for (uint8_t kind : {3, 5, 11}) {
        Particle p = record(kind, 0.0f, 0.0f, 0.0f);
        p.vx = 0.0f;
        f.game.particles.push_back(p);
    }
    Particle arrow = record(6, 0.0f, 0.0f, 0.0f);
    arrow.vx = 0.0f;
    f.game.ground_marks = {arrow, record(7, 0.0f, 0.0f, 0.0f)};
    f.game.rollers = {Roller{}};
    draw_solid_particles(f.gfx, f.game, 0.0f);
    draw_roller_boulders(f.gfx, f.game, 0.0f);
    draw_disc_batch(f.gfx, f.game, 0.0f);
    EXPECT_TRUE(scene_test::all_finite(f.gfx));
}

}  // namespace
}  // namespace bm
