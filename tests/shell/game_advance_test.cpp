// The game advance: demo under a menu, local play and its speed, drawn positions and snow.
#include "shell/game_advance.h"

#include <gtest/gtest.h>

#include <chrono>

#include "campaign/demo_world.h"
#include "campaign/skirmish.h"
#include "rules/hash.h"
#include "shell/app_state.h"

namespace bm {
namespace {

TEST(GameAdvance, TheDemoRunsOnlyUnderTheMenuTurnsAndStaysSilentInPlace) {
    DemoWorld w = build_demo_world(3);
    Game& g = w.game;
    Cam cam = w.cam;
    EXPECT_EQ(advance_game_by_frame(g, cam, 0.1f, false, 1.0f), AdvanceKind::None);
    EXPECT_EQ(g.tick, 0u);
    for (int i = 0; i < 100; ++i) {
        g.sounds.push_back(SoundCue{MapPoint{1.0f, 1.0f}, 3});
        EXPECT_EQ(advance_game_by_frame(g, cam, 0.1f, true, 2.0f), AdvanceKind::Demo);
        for (const SoundCue& cue : g.sounds) ASSERT_FALSE(cue.at.has_value());
    }
    EXPECT_EQ(g.tick, 500u);  // the game speed does not hurry the demo
    EXPECT_NEAR(cam.yaw, w.cam.yaw + 0.3f, 1e-4f);
}

// A step clock that stands still: the frame's steps are never stopped, on any machine.
std::chrono::steady_clock::time_point still_clock() { return {}; }

TEST(GameAdvance, ALocalMatchStandsUnderAMenuAndRunsAtLeastAtPlainSpeed) {
    struct Case {
        bool menu;
        float speed;
        uint64_t ticks;
        AdvanceKind kind;
    };
    for (Case c : {Case{true, 1.0f, 0, AdvanceKind::None}, Case{false, 2.0f, 10, AdvanceKind::Local},
                   Case{false, 0.5f, 5, AdvanceKind::Local}}) {
        SkirmishStart s = start_skirmish(11, FreeGameSettings{});
        Cam cam = s.cam;
        EXPECT_EQ(advance_game_by_frame(s.game, cam, 0.1f, c.menu, c.speed, still_clock), c.kind);
        EXPECT_EQ(s.game.tick, c.ticks) << c.speed;
        EXPECT_EQ(cam, s.cam);
    }
    SkirmishStart s = start_skirmish(11, FreeGameSettings{});
    s.game.session_mode = 0;
    Cam cam = s.cam;
    EXPECT_EQ(advance_game_by_frame(s.game, cam, 0.1f, true, 1.0f, still_clock), AdvanceKind::Network);
    EXPECT_EQ(s.game.tick, 0u);
}

// The frame reads its clock as it begins to step and before every step after the first, and
// stops once the steps have taken 60 ms by it: the steps left wait in the match for the next
// frame, which runs them as the steps not stopped would have run.
TEST(GameAdvance, ALocalMatchsFrameStopsItsStepsOnce60msHavePassedByTheClockItIsGiven) {
    using Clock = std::chrono::steady_clock;
    int reads = 0;
    // Each step 25 ms long: the fourth would begin 75 ms in.
    const StepClock slow_steps = [&reads] { return Clock::time_point{} + std::chrono::milliseconds{25 * reads++}; };
    SkirmishStart stopped = start_skirmish(11, FreeGameSettings{});
    SkirmishStart whole = start_skirmish(11, FreeGameSettings{});
    Cam cam = stopped.cam;
    EXPECT_EQ(advance_game_by_frame(stopped.game, cam, 0.1f, false, 2.0f, slow_steps), AdvanceKind::Local);
    EXPECT_EQ(stopped.game.tick, 3u);
    EXPECT_EQ(reads, 4);
    EXPECT_NEAR(stopped.game.step_acc, 0.14f, 1e-5f);
    // A frame of no time runs the seven that waited.
    advance_game_by_frame(stopped.game, cam, 0.0f, false, 1.0f, still_clock);
    advance_game_by_frame(whole.game, cam, 0.1f, false, 2.0f, still_clock);
    EXPECT_EQ(stopped.game.tick, 10u);
    EXPECT_EQ(stopped.game.tick, whole.game.tick);
    EXPECT_EQ(game_state_hash(stopped.game), game_state_hash(whole.game));
    // The game's own clock is the steady clock.
    const Clock::time_point before = Clock::now();
    const Clock::time_point read = PlatformHooks{}.step_clock();
    EXPECT_LE(before, read);
    EXPECT_LE(read, Clock::now());
}

TEST(GameAdvance, DrawnPositionsSettleOrJump) {
    Game g;
    g.ents.resize(3);
    g.ents[0].x = 5.0f;  // never drawn yet
    g.ents[0].y = 5.0f;
    g.ents[1].x = 10.0f;  // within two tiles: slides
    g.ents[1].y = 10.0f;
    g.ents[1].draw_x = 9.0f;
    g.ents[1].draw_y = 10.0f;
    g.ents[2].x = 10.0f;  // pushed more than two tiles: jumps
    g.ents[2].y = 10.0f;
    g.ents[2].draw_x = 7.9f;
    g.ents[2].draw_y = 10.0f;
    Game still = g;
    ease_drawn_positions(still, 0.0f);
    EXPECT_TRUE(still == g);
    ease_drawn_positions(g, 0.05f);
    EXPECT_EQ(g.ents[0].draw_x, 5.0f);
    EXPECT_GT(g.ents[1].draw_x, 9.0f);
    EXPECT_LT(g.ents[1].draw_x, 10.0f);
    EXPECT_EQ(g.ents[2].draw_x, 10.0f);
}

TEST(GameAdvance, SnowFallsOnlyInWinterUnderOpenSkyAndBelowTheParticleBound) {
    Game g;
    g.map.w = g.map.h = 64;
    g.map.t.resize(64 * 64);
    const Cam cam{32.0f, 32.0f, 0.785f, 0.6155f, 10.0f};
    XorShift32 snow;
    add_snow(g, cam, 2, snow);
    EXPECT_TRUE(g.particles.empty());  // no sky list
    g.map.sky.assign(64 * 64, false);
    add_snow(g, cam, 2, snow);
    EXPECT_TRUE(g.particles.empty());  // no open sky
    g.map.sky.assign(64 * 64, true);
    add_snow(g, cam, 1, snow);
    EXPECT_TRUE(g.particles.empty());  // not winter
    add_snow(g, cam, 2, snow);
    ASSERT_EQ(g.particles.size(), 3u);
    for (const Particle& p : g.particles) {
        EXPECT_NEAR(p.x, 32.0f, 8.0f);
        EXPECT_EQ(p.z, 4.0f);
        EXPECT_EQ(p.vz, -0.6f);
        EXPECT_LE(std::abs(p.vx), 0.2f);
    }
    g.particles.resize(3000);
    add_snow(g, cam, 2, snow);
    EXPECT_EQ(g.particles.size(), 3000u);
}

}  // namespace
}  // namespace bm
