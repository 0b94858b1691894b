// Tests of the main routine: start-up once, one wait point per call, the frame time and the
// sound top-up.
#include "shell/main_loop.h"
#include "shell/match_start.h"
#include "shell/start_up.h"

#include <cmath>

#include <gtest/gtest.h>

#include "base/file_dialog.h"
#include "gfx/recording_gfx.h"

namespace bm {
namespace {

struct Harness {
    AppState state;
    RecordingGfx gfx;
    int audio_starts = 0;
    std::shared_ptr<SampleRing> ring = std::make_shared<SampleRing>();

    explicit Harness(float rate) {
        state.hooks.start_audio_output = [this, rate]() -> std::optional<AudioOutput> {
            ++audio_starts;
            if (rate <= 0.0f) return std::nullopt;
            return AudioOutput{nullptr, ring, rate};
        };
    }
    void frame(double now, double frame_time) {
        FrameInput input;
        input.now = now;
        input.frame_time = frame_time;
        run_frame(state, input, gfx);
    }
};

TEST(MainLoop, TheFirstCallStartsUpAndRunsAFrameThenWaits) {
    Harness h(48000.0f);
    ASSERT_EQ(h.state.resume_point, ResumePoint::StartUp);
    h.frame(0.0, 0.0);
    EXPECT_EQ(h.audio_starts, 1);
    EXPECT_TRUE(h.state.audio_output.has_value());
    EXPECT_EQ(h.state.resume_point, ResumePoint::AfterFrame);
    EXPECT_TRUE(h.state.waiting);
    EXPECT_EQ(h.state.new_game_seed & 1u, 1u);
    // The frame drew the held match and presented it (straight on the window: a zero-sized
    // window runs in direct mode), ending on the window's camera.
    EXPECT_GT(h.gfx.count(GfxOp::DrawKeptMesh), 0u);
    EXPECT_EQ(h.gfx.calls.back().op, GfxOp::SetDefaultCamera);

    for (int i = 1; i <= 3; ++i) {
        h.frame(i * 0.016, 0.016);
        EXPECT_EQ(h.state.resume_point, ResumePoint::AfterFrame);
        EXPECT_TRUE(h.state.waiting);
    }
    EXPECT_EQ(h.audio_starts, 1);
}

TEST(MainLoop, FrameTimeIsClampedAndNowIsTheLayersClock) {
    Harness h(0.0f);
    struct Case {
        double frame_time;
        float dt;
    };
    const Case cases[] = {{0.5, 0.1f}, {0.1, 0.1f}, {0.016, 0.016f}, {0.0, 0.0f}, {-1.0, 0.0f}};
    double now = 0.0;
    for (const Case& c : cases) {
        now += 1.0;
        h.frame(now, c.frame_time);
        EXPECT_FLOAT_EQ(h.state.dt, c.dt) << c.frame_time;
        EXPECT_EQ(h.state.now, now);
    }
}

TEST(MainLoop, EachFrameTopsTheRingUpToSeventyMilliseconds) {
    Harness h(44100.0f);
    h.frame(0.0, 0.0);
    EXPECT_EQ(ring_frames(*h.ring), 3087u);
    // The device played 3087 - 3000 frames since.
    h.ring->samples.resize(3000 * 2);
    h.frame(0.016, 0.016);
    EXPECT_EQ(ring_frames(*h.ring), 3087u);
    h.frame(0.032, 0.016);
    EXPECT_EQ(ring_frames(*h.ring), 3087u);
    // The engine mixes the title music into the ring.
    ASSERT_TRUE(h.state.audio.engine.has_value());
    EXPECT_EQ(h.state.audio.engine->tracks.size(), 1u);
    for (float s : h.ring->samples) ASSERT_LE(std::fabs(s), 1.0f);
}

TEST(MainLoop, WithoutSoundTheFramesRunOn) {
    Harness h(0.0f);
    h.frame(0.0, 0.0);
    EXPECT_EQ(h.audio_starts, 1);
    EXPECT_FALSE(h.state.audio_output.has_value());
    h.frame(0.016, 0.016);
    EXPECT_EQ(h.state.resume_point, ResumePoint::AfterFrame);
}

TEST(MainLoop, APickedFileIsTakenFromTheSlotInTheNextFrame) {
    Harness h(0.0f);
    {
        std::lock_guard<std::mutex> guard(process_file_dialog().lock);
        process_file_dialog().picked = "{}";
    }
    h.frame(0.0, 0.0);
    EXPECT_EQ(take_picked_file(), std::nullopt);
    EXPECT_FALSE(h.state.file_text.has_value());
}

TEST(MainLoop, FramesAreDrawnIntoThePictureAndPresented) {
    Harness h(0.0f);
    h.state.settings.ui_factor = 2;
    FrameInput input;
    input.window_size = input.screen_size = {1280, 800};
    input.dpi_scale = 1.0f;
    run_frame(h.state, input, h.gfx);
    EXPECT_EQ(h.state.ui.virtual_rows, 720u);
    EXPECT_EQ(h.state.ui.ui_factor, 2);
    ASSERT_TRUE(h.state.ui.pixel_target.has_value());
    EXPECT_EQ(h.state.ui.pixel_target->width, 1152u);
    ASSERT_TRUE(h.state.ui.upscale_target.has_value());
    EXPECT_EQ(h.state.ui.upscale_target->height, 1440u);
    EXPECT_FALSE(h.state.ui.target_begun);
    // The sprite atlas became a texture, and the copy went through the opaque material.
    ASSERT_NE(h.state.sprite_atlas.id, 0u);
    EXPECT_EQ(h.gfx.texture_size(h.state.sprite_atlas), (Vec2{372, 600}));
    ASSERT_TRUE(h.state.ui.present_material.has_value());
    EXPECT_EQ(h.state.ui.present_material->id, h.state.materials.opaque.id);
    bool copied = false;
    for (const GfxCall& call : h.gfx.calls)
        copied = copied || (call.op == GfxOp::UseMaterial && call.handle == h.state.materials.opaque.id);
    EXPECT_TRUE(copied);
    EXPECT_EQ(h.gfx.calls.back().op, GfxOp::DrawTexture);
}

TEST(MainLoop, WhileAMatchIsHeldTheFrameDrawsItAtTheLayersClockAndPresents) {
    Harness h(0.0f);
    h.frame(0.0, 0.0);
    h.gfx.calls.clear();
    h.frame(1234.5, 0.016);
    // The window is cleared behind the scene first, the scene's animations run on the clock.
    ASSERT_FALSE(h.gfx.calls.empty());
    size_t clear = 0;
    while (clear < h.gfx.calls.size() && h.gfx.calls[clear].op != GfxOp::Clear) ++clear;
    ASSERT_LT(clear, h.gfx.calls.size());
    EXPECT_EQ(h.gfx.calls[clear].color, (Color{4, 3, 5, 255}));
    bool timed = false;
    for (const GfxCall& call : h.gfx.calls)
        if (call.op == GfxOp::SetUniform && call.name == "Time") timed = std::abs(call.value - 234.5f) < 1e-3f;
    EXPECT_TRUE(timed);
    EXPECT_GT(h.gfx.count(GfxOp::SetCamera3D), 0u);
    EXPECT_EQ(h.gfx.calls.back().op, GfxOp::SetDefaultCamera);  // presented
}

TEST(MainLoop, AMaterialThatCannotBeBuiltStopsTheProgram) {
    Harness h(48000.0f);
    h.gfx.material_error = "0:3: syntax error";
    h.frame(0.0, 0.0);
    ASSERT_FALSE(h.state.stop_message.empty());
    EXPECT_EQ(h.state.stop_message, "lit material: 0:3: syntax error");
    EXPECT_EQ(h.gfx.count(GfxOp::Clear), 0u);  // no frame ran
    EXPECT_EQ(h.audio_starts, 0);
}

TEST(StartUp, SeedIsTheMillisecondCountWithItsLowBitSet) {
    struct Case {
        uint64_t ms;
        uint32_t seed;
    };
    const Case cases[] = {
        {0, 1}, {1, 1}, {2, 3}, {1765500000123ull, static_cast<uint32_t>(1765500000123ull) | 1u},
        {0x1'0000'0004ull, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(start_up_seed(c.ms), c.seed) << c.ms;
}

TEST(MainLoop, StartUpShowsTheDemoWorldWhichTurnsUnderTheTitle) {
    Harness h(0.0f);
    h.frame(0.0, 0.0);
    ASSERT_TRUE(h.state.game.demo);
    EXPECT_EQ(h.state.game.map.w, 72u);
    EXPECT_EQ(h.state.cam_follow.x, 46.5f);
    const float yaw = h.state.cam.yaw;
    for (int i = 1; i <= 10; ++i) h.frame(i * 0.05, 0.05);
    EXPECT_EQ(h.state.game.tick, 25u);
    EXPECT_NEAR(h.state.cam.yaw, yaw + 0.015f, 1e-4f);
    EXPECT_FLOAT_EQ(h.state.frame_times.ring[10], 50.0f);
    for (const Ent& e : h.state.game.ents) EXPECT_FALSE(e.draw_x == 0.0f && e.draw_y == 0.0f);
}

TEST(MainLoop, APinchInAFreeGameZoomsTheCamera) {
    Harness h(0.0f);
    h.frame(0.0, 0.0);
    start_free_game(h.state);
    h.state.hud.help_shown = false;  // the help of a new game holds the view still
    const float zoom = h.state.cam.zoom;
    auto fingers = [&](double now, float spread) {
        FrameInput input;
        input.now = now;
        input.frame_time = 0.016;
        input.window_size = {1280.0f, 800.0f};
        input.screen_size = {1280.0f, 800.0f};
        input.touches = {Touch{1, {640.0f - spread, 400.0f}, TouchPhase::Moved},
                         Touch{2, {640.0f + spread, 400.0f}, TouchPhase::Moved}};
        run_frame(h.state, input, h.gfx);
    };
    fingers(0.1, 50.0f);
    EXPECT_EQ(h.state.touch.state, TouchState::TwoFingers);
    fingers(0.2, 100.0f);
    EXPECT_NEAR(h.state.cam.zoom, std::max(zoom / 2.0f, 6.0f), 1e-3f);
    EXPECT_TRUE(std::isfinite(h.state.cam.tx));
}

TEST(MainLoop, NOnTheTitleStartsAFreeGameThatThenRuns) {
    Harness h(0.0f);
    h.frame(0.0, 0.0);
    const uint32_t seed = h.state.new_game_seed;
    FrameInput input;
    input.now = 0.1;
    input.frame_time = 0.1;
    input.keys_pressed = {'N'};
    run_frame(h.state, input, h.gfx);
    EXPECT_FALSE(h.state.game.demo);
    EXPECT_EQ(h.state.new_game_seed, next_game_seed(seed));
    EXPECT_TRUE(h.state.hud.help_shown);
    EXPECT_FALSE(h.state.menu.screen.has_value());
    // The help holds the match until Escape closes it.
    h.frame(0.2, 0.1);
    EXPECT_EQ(h.state.game.tick, 0u);
    input.now = 0.3;
    input.keys_pressed = {key_escape};
    run_frame(h.state, input, h.gfx);
    EXPECT_FALSE(h.state.hud.help_shown);
    h.frame(0.4, 0.1);
    EXPECT_GT(h.state.game.tick, 0u);
}

}  // namespace
}  // namespace bm
