// The frame's visuals: flying effects, trails, impacts, ground marks and particle ageing.
#include "rules/frame.h"

#include <gtest/gtest.h>

#include "rules_fixture.h"

namespace bm {
namespace {

using test::Match;

// Each test builds a small match, fills in effects, particles or ground marks by hand, calls
// update_frame with a chosen time step and reads the lists back. The effect tests share this
// helper, whose shot runs three tiles along one row. Where random draws matter, two matches take
// the same step and the states of their fx_rng are compared.
VisualEffect shot(uint8_t style, float life) {
    VisualEffect e;
    e.x0 = 1.5f;
    e.y0 = 1.5f;
    e.x1 = 4.5f;
    e.y1 = 1.5f;
    e.life = life;
    e.style = style;
    return e;
}

// The twin takes the same step without the effect, so any other draws of the frame cancel out and
// equal states prove that this shot drew nothing.
TEST(FrameVisuals, AnEffectWithoutLifeNeverFliesAndGoes) {
    Match m(8, 4), twin(8, 4);
    m.game.effects.push_back(shot(2, 0.0f));
    update_frame(m.game, 0.016f);
    update_frame(twin.game, 0.016f);
    EXPECT_TRUE(m.game.effects.empty());
    EXPECT_EQ(m.game.particles, twin.game.particles);
    EXPECT_EQ(m.game.fx_rng.state, twin.game.fx_rng.state);
}

TEST(FrameVisuals, ACannonBallLandsWithAScorchMark) {
    Match m(8, 4);
    m.game.effects.push_back(shot(2, 0.1f));
    update_frame(m.game, 0.1f);
    EXPECT_TRUE(m.game.effects.empty());
    ASSERT_EQ(m.game.ground_marks.size(), 1u);
    EXPECT_EQ(m.game.ground_marks[0].kind, 7);
    EXPECT_FLOAT_EQ(m.game.ground_marks[0].x, 4.5f);
    EXPECT_FALSE(m.game.particles.empty());
}

TEST(FrameVisuals, AFullParticleListStillTakesTheTrailDraws) {
    Match full(8, 4), empty(8, 4);
    // A life of 100 outlasts the step of 0.05, so no slot comes free and the size must stay at
    // 900.
    full.game.particles.assign(900, Particle{0, 0, 1, 0, 0, 0, 0, 100});
    full.game.effects.push_back(shot(3, 1.0f));
    empty.game.effects.push_back(shot(3, 1.0f));
    full.game.map.w = empty.game.map.w = 2;  // no lava embers, whose draws depend on the list
    update_frame(full.game, 0.05f);
    update_frame(empty.game, 0.05f);
    EXPECT_EQ(full.game.fx_rng.state, empty.game.fx_rng.state);
    EXPECT_EQ(full.game.particles.size(), 900u);
    EXPECT_GT(empty.game.particles.size(), 0u);
}

TEST(FrameVisuals, GroundMarksGoWhenTheirGroundChanges) {
    Match m(8, 4, TileKind::Floor);
    Particle scorch{2.5f, 1.5f, 0.0f, 0, 0, 0, 0, 20.0f};
    scorch.kind = 7;
    // The bolt lies at x 5.05, just right of tile 4, which spans x 4 to 5, and its fourth value of
    // -1 points back at that wall.
    Particle bolt{5.05f, 1.5f, 0.5f, -1.0f, 0, 0, 0, 300.0f};
    bolt.kind = 6;
    m.at(4, 1).k = TileKind::Earth;  // the wall the bolt sticks in
    m.game.ground_marks = {scorch, bolt};
    update_frame(m.game, 0.01f);
    EXPECT_EQ(m.game.ground_marks.size(), 2u);
    m.at(2, 1).k = TileKind::Water;
    m.at(4, 1).k = TileKind::Floor;
    update_frame(m.game, 0.01f);
    EXPECT_TRUE(m.game.ground_marks.empty());
}

TEST(FrameVisuals, NarrowMapsGetNoEmbers) {
    Match m(2, 8, TileKind::Lava);
    uint32_t before = m.game.fx_rng.state;
    update_frame(m.game, 0.5f);
    EXPECT_TRUE(m.game.particles.empty());
    EXPECT_EQ(m.game.fx_rng.state, before);
}

TEST(FrameVisuals, ParticlesAgeAndFall) {
    Match m(8, 4);
    Particle p{1, 1, 1.0f, 0, 0, 0, 0, 0.5f};
    p.kind = 3;
    m.game.particles = {p};
    m.game.map.w = 2;  // no embers
    update_frame(m.game, 0.1f);
    ASSERT_EQ(m.game.particles.size(), 1u);
    EXPECT_FLOAT_EQ(m.game.particles[0].age, 0.1f);
    EXPECT_LT(m.game.particles[0].z, 1.0f);
    // The age reaches 0.1 + 0.4 = 0.5, exactly the life, and that already removes the particle.
    update_frame(m.game, 0.4f);
    EXPECT_TRUE(m.game.particles.empty());
}

}  // namespace
}  // namespace bm
