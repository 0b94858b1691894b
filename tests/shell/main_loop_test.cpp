// Tests of the main routine: start-up once, one wait point per call, the frame time and the
// sound top-up.
#include "shell/main_loop.h"
#include "base/lang.h"
#include "menu/settings.h"
#include "shell/match_start.h"
#include "shell/start_up.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "audio/music_table.h"
#include "campaign/headless_match.h"
#include "campaign/skirmish.h"
#include "base/file_dialog.h"
#include "base/store.h"
#include "gfx/recording_gfx.h"
#include "menu/menu_widgets.h"
#include "rules/hash.h"
#include "scene/screen_camera.h"
#include "save/save_file.h"
#include "ui/key_bindings.h"
#include "../support/data_dir.h"
#include "tests/support/frame_window.h"
#include "tests/support/held_dialog.h"

namespace bm {
namespace {

struct Harness {
    std::optional<test::ScopedDataDir> data;  // none: the caller's folder
    AppState state;
    RecordingGfx gfx;
    int audio_starts = 0;
    std::shared_ptr<SampleRing> ring = std::make_shared<SampleRing>();

    explicit Harness(float rate, bool fresh_data = true) {
        if (fresh_data) data.emplace();
        state.hooks.step_clock = test::still_step_clock;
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

// A pick nobody asked for is taken from the slot and dropped.
TEST(MainLoop, APickedFileIsTakenFromTheSlotInTheNextFrame) {
    Harness h(0.0f);
    test::HeldDialog dialog;
    dialog.pick("{}");
    h.frame(0.0, 0.0);
    EXPECT_EQ(take_picked_read(), std::nullopt);
    EXPECT_FALSE(h.state.file_text.has_value());
}

TEST(MainLoop, FramesAreDrawnIntoThePictureAndPresented) {
    Harness h(0.0f);
    FrameInput input;
    input.window_size = input.screen_size = {1280, 800};
    input.dpi_scale = 1.0f;
    // The start-up reads the stored settings; the factor is set after it.
    run_frame(h.state, input, h.gfx);
    h.state.settings.ui_factor = 2;
    apply_settings(h.state.settings, h.state.scene, h.state.ui, h.state.audio);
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

// A window of 1280 x 800 with the frames 50 ms apart.
struct Player {
    Harness h;
    FrameInput input;
    double now = 0.0;

    explicit Player(bool fresh_data = true) : h(0.0f, fresh_data) {
        input.window_size = input.screen_size = {1280.0f, 800.0f};
        input.dpi_scale = 1.0f;
        input.frame_time = 0.05;
        step();
    }
    // When set, every command the frames queue, at the step before which the match applied it.
    std::vector<ScriptedCommand>* record = nullptr;

    void step() {
        input.now = now;
        std::vector<Command> queued;
        if (record != nullptr) {
            // The same frame on a copy of the shell whose match runs as a network game: it
            // takes no step and keeps its queue, so the queue shows what the frame added.
            AppState copy = h.state;
            copy.game.session_mode = 0;
            RecordingGfx scratch;
            run_frame(copy, input, scratch);
            queued = copy.game.commands;
        }
        const uint64_t tick = h.state.game.tick;
        run_frame(h.state, input, h.gfx);
        // A local match takes its whole queue in every frame that advances it.
        if (record != nullptr && h.state.game.tick != tick)
            for (const Command& c : queued) record->push_back(ScriptedCommand{tick, c.act});
        now += 0.05;
        input.keys_pressed.clear();
        input.left = input.right = {};
    }
    void key(KeyCode k) {
        input.keys_pressed = {k};
        step();
    }
    ScreenMetrics screen() const { return ScreenMetrics{1280.0f, 800.0f, 1.0f}; }
    Vec2 window_of(float x, float height, float z) const {
        const AppState& s = h.state;
        return project_to_screen(screen_matrix(s.cam, s.cam_follow, screen()), Vec3{x, height, z}, screen());
    }
    // Well inside the window and off every HUD rectangle.
    bool free_point(Vec2 p) const {
        if (p.x < 150.0f || p.x > 1130.0f || p.y < 150.0f || p.y > 650.0f) return false;
        const float f = interface_factor(h.state.ui);
        for (const HudRect& r : h.state.hud.panels)
            if (rect_contains(r, p.x * f, p.y * f)) return false;
        return true;
    }
    // The nearest tile to the core that the test accepts and whose point is free.
    std::optional<TilePoint> find_tile(const std::function<bool(const Tile&)>& fits, float height, int32_t skip = 0) {
        const Map& map = h.state.game.map;
        for (int32_t r = 1; r < 12; ++r)
            for (int32_t dy = -r; dy <= r; ++dy)
                for (int32_t dx = -r; dx <= r; ++dx) {
                    if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                    const int32_t x = map.core.x + dx, y = map.core.y + dy;
                    if (x < 0 || y < 0 || x >= static_cast<int32_t>(map.w) || y >= static_cast<int32_t>(map.h)) continue;
                    if (!fits(map.t[static_cast<size_t>(y) * map.w + static_cast<size_t>(x)])) continue;
                    if (!free_point(window_of(x + 0.5f, height, y + 0.5f))) continue;
                    if (skip-- > 0) continue;
                    return TilePoint{x, y};
                }
        return std::nullopt;
    }
    void press_at(Vec2 p, bool shift = false) {
        input.mouse = p;
        if (shift) input.keys_down = {key_left_shift};
        input.left = {true, true, false};
        step();
        input.left = {false, false, true};
        step();
        input.keys_down.clear();
    }
    // Presses the centre of the last drawn menu rectangle of that item; false when none.
    bool click(MenuItemTag tag, int32_t arg = 0, uint64_t index = 0) {
        for (const MenuHit& hit : h.state.menu.hits) {
            if (!menu_item_eq(hit.item, menu_item(tag, arg, index))) continue;
            const float f = interface_factor(h.state.ui);
            press_at(Vec2{(hit.x + hit.w / 2) / f, (hit.y + hit.h / 2) / f});
            return true;
        }
        ADD_FAILURE() << "no menu item " << static_cast<int>(tag) << " drawn";
        return false;
    }
    // Title, New game, Start.
    void start_free_game_from_title() {
        click(MenuItemTag::NewGame);
        click(MenuItemTag::StartNewGame);
    }
    void drag(Vec2 from, Vec2 to) {
        input.mouse = from;
        input.left = {true, true, false};
        step();
        input.mouse = to;
        input.left = {false, false, true};
        step();
    }
};

// What a played session left behind.
struct Session {
    bool dug = false;
    bool lair = false;
    bool treasury = false;
    bool picked = false;
    bool dropped = false;
    bool slapped = false;
    uint64_t hash = 0;
    uint64_t ticks = 0;
    FreeGameSettings settings;
};

// Starts a free game from the title and plays it by keys and mouse: digs, builds a lair and a
// treasury, picks a worker up, drops and slaps it.
Session play_session(std::vector<ScriptedCommand>* record = nullptr) {
    Session out;
    Player p;
    p.record = record;
    p.h.state.new_game_seed = 12345;  // the start-up's seed follows the clock
    p.start_free_game_from_title();
    EXPECT_FALSE(p.h.state.game.demo);
    p.key(key_escape);  // closes the help
    EXPECT_FALSE(p.h.state.hud.help_shown);
    for (int i = 0; i < 4; ++i) p.step();
    const Game& game = p.h.state.game;
    const auto tile = [&](TilePoint t) -> const Tile& { return game.map.t[static_cast<size_t>(t.y) * game.map.w + static_cast<size_t>(t.x)]; };
    const auto earth = [](const Tile& t) { return t.k == TileKind::Earth && !t.m; };
    const auto floor = [](const Tile& t) { return t.k == TileKind::Floor && t.o == Side::Player; };

    p.key('1');
    const std::optional<TilePoint> dig = p.find_tile(earth, 0.95f);
    EXPECT_TRUE(dig.has_value());
    if (dig) {
        const Vec2 at = p.window_of(dig->x + 0.5f, 0.95f, dig->y + 0.5f);
        p.drag(at, at);
        out.dug = tile(*dig).m;
    }
    for (KeyCode room_key : {'4', '3'}) {
        p.key(room_key);
        const std::optional<TilePoint> at = p.find_tile(floor, 0.0f);
        EXPECT_TRUE(at.has_value());
        if (!at) continue;
        const Vec2 w = p.window_of(at->x + 0.5f, 0.0f, at->y + 0.5f);
        p.drag(w, w);
        p.step();
        (room_key == '4' ? out.lair : out.treasury) = tile(*at).k == (room_key == '4' ? TileKind::Lair : TileKind::Treasury);
    }

    p.key('2');
    const auto worker = std::find_if(game.ents.begin(), game.ents.end(), [&](const Ent& e) {
        return e.side == 0 && !e.hero && e.alive && !e.held && p.free_point(p.window_of(e.draw_x, 0.3f, e.draw_y));
    });
    EXPECT_NE(worker, game.ents.end());
    if (worker != game.ents.end()) {
        const uint32_t id = worker->id;
        p.press_at(p.window_of(worker->draw_x, 0.3f, worker->draw_y));
        p.step();
        out.picked = std::find(game.hand.begin(), game.hand.end(), id) != game.hand.end();
        // The right button let go without moving: a drop at the floor under the pointer.
        const std::optional<TilePoint> drop = p.find_tile(floor, 0.0f);
        EXPECT_TRUE(drop.has_value());
        if (drop) p.input.mouse = p.window_of(drop->x + 0.5f, 0.0f, drop->y + 0.5f);
        p.input.right = {true, true, false};
        p.step();
        p.input.right = {false, false, true};
        p.step();
        p.step();
        out.dropped = out.picked && game.hand.empty();
        EXPECT_TRUE(out.dropped) << game.hand.size() << " held, " << p.h.state.game.commands.size() << " queued";
        const auto again = std::find_if(game.ents.begin(), game.ents.end(), [&](const Ent& e) { return e.id == id; });
        if (again != game.ents.end()) p.press_at(p.window_of(again->draw_x, 0.3f, again->draw_y), true);
        out.slapped = p.h.state.hud.slap_flash.has_value();
    }
    for (int i = 0; i < 40; ++i) p.step();
    out.hash = game_state_hash(game);
    out.ticks = game.tick;
    out.settings = free_game_settings(p.h.state.settings);
    return out;
}

TEST(MainLoop, AScriptedFreeGameDigsBuildsDropsAndSlapsAndPlaysTheSameTwice) {
    const Session first = play_session();
    EXPECT_TRUE(first.dug);
    EXPECT_TRUE(first.lair);
    EXPECT_TRUE(first.treasury);
    EXPECT_TRUE(first.picked);
    EXPECT_TRUE(first.dropped);
    EXPECT_TRUE(first.slapped);
    EXPECT_EQ(play_session().hash, first.hash);
}

TEST(MainLoop, TheSessionsQueuedCommandsReplayedHeadlessGiveItsHash) {
    std::vector<ScriptedCommand> script;
    const Session played = play_session(&script);
    ASSERT_TRUE(played.dug && played.lair && played.treasury && played.dropped && played.slapped);
    ASSERT_GE(script.size(), 5u);  // a dig, two rooms, a pick-up, a drop and a slap at least
    HeadlessMatchSetup setup;
    setup.seed = next_game_seed(12345);
    setup.settings = played.settings;
    setup.script = script;
    setup.steps = played.ticks;
    const HeadlessMatchResult replayed = run_headless_match(setup);
    EXPECT_EQ(replayed.seed, setup.seed);
    EXPECT_EQ(replayed.steps, played.ticks);
    EXPECT_EQ(replayed.hash, played.hash);
}

TEST(MainLoop, NewGameWiderThenStartGivesTheFreeGameWithTheHelp) {
    Player p;
    const uint32_t seed = p.h.state.new_game_seed;
    p.click(MenuItemTag::NewGame);
    EXPECT_TRUE(menu_screen_eq(p.h.state.menu.screen, NewGameScreen{}));
    p.click(MenuItemTag::MapWidthStep, 1);
    EXPECT_EQ(p.h.state.settings.map_w, 96u);
    p.click(MenuItemTag::StartNewGame);
    EXPECT_FALSE(p.h.state.game.demo);
    EXPECT_EQ(p.h.state.game.map.w, 96u);
    EXPECT_EQ(p.h.state.game.map.h, 64u);
    EXPECT_EQ(p.h.state.new_game_seed, next_game_seed(seed));
    EXPECT_TRUE(p.h.state.hud.help_shown);
    EXPECT_FALSE(p.h.state.menu.screen.has_value());
    // The help holds the match until Escape closes it.
    const uint64_t tick = p.h.state.game.tick;
    p.step();
    EXPECT_EQ(p.h.state.game.tick, tick);
    p.key(key_escape);
    EXPECT_FALSE(p.h.state.hud.help_shown);
    p.step();
    EXPECT_GT(p.h.state.game.tick, tick);
}

// Draws of the chunk meshes and settings of the lights in the last frame: the 3D view drawn again.
size_t scene_draws(const RecordingGfx& gfx) {
    size_t n = 0;
    for (const GfxCall& call : gfx.calls)
        n += call.op == GfxOp::DrawKeptMesh || (call.op == GfxOp::SetUniform && call.name == "Time");
    return n;
}

TEST(MainLoop, ThePauseMenuKeepsTheLastPictureOfTheHeldMatch) {
    // Both the default window (the scene drawn straight to it while the match runs) and a picture
    // of 720 rows.
    for (uint8_t factor : {uint8_t{0}, uint8_t{2}}) {
        SCOPED_TRACE(static_cast<int>(factor));
        Player p;
        p.h.state.settings.ui_factor = factor;
        apply_settings(p.h.state.settings, p.h.state.scene, p.h.state.ui, p.h.state.audio);
        p.step();  // the title drawn at that size
        p.click(MenuItemTag::NewGame);
        p.click(MenuItemTag::StartNewGame);
        p.key(key_escape);  // the help
        p.h.gfx.calls.clear();
        p.step();
        EXPECT_GT(scene_draws(p.h.gfx), 0u);  // running: drawn every frame

        p.key(key_escape);  // the pause menu
        ASSERT_TRUE(p.h.state.menu.screen.has_value());
        // The units settle into their drawn places, then nothing in view changes.
        for (int i = 0; i < 30; ++i) p.step();
        p.h.gfx.calls.clear();
        p.step();
        EXPECT_EQ(scene_draws(p.h.gfx), 0u);
        // The kept picture is copied in, then the menu drawn over it.
        ASSERT_TRUE(p.h.state.scene.target.has_value());
        const TextureId kept = p.h.gfx.render_target_texture(*p.h.state.scene.target);
        bool copied = false;
        for (const GfxCall& call : p.h.gfx.calls) copied = copied || (call.op == GfxOp::DrawTexture && call.handle == kept.id);
        EXPECT_TRUE(copied);

        // The command markers switched on or off while held are drawn, and so is a turn of the
        // camera; so is every frame once the match runs again.
        p.h.state.game.show_markers = !p.h.state.game.show_markers;
        p.h.gfx.calls.clear();
        p.step();
        EXPECT_GT(scene_draws(p.h.gfx), 0u);
        p.h.gfx.calls.clear();
        p.step();
        EXPECT_EQ(scene_draws(p.h.gfx), 0u);
        p.h.state.cam.yaw += 0.5f;
        p.h.gfx.calls.clear();
        p.step();
        EXPECT_GT(scene_draws(p.h.gfx), 0u);
        p.key(key_escape);
        EXPECT_FALSE(p.h.state.menu.screen.has_value());
        p.h.gfx.calls.clear();
        p.step();
        EXPECT_GT(scene_draws(p.h.gfx), 0u);
        EXPECT_EQ(p.h.state.scene.target.has_value(), factor != 0);  // straight to the window again
    }
}

TEST(MainLoop, CampaignRowBriefingAndStartPlayTheFirstMissionWithoutHelp) {
    Player p;
    p.click(MenuItemTag::Campaign);
    EXPECT_TRUE(menu_screen_eq(p.h.state.menu.screen, CampaignChooserScreen{}));
    p.click(MenuItemTag::CampaignMission, 0, 0);
    EXPECT_TRUE(menu_screen_eq(p.h.state.menu.screen, BriefingScreen{false, 0}));
    p.click(MenuItemTag::StartMission);
    EXPECT_FALSE(p.h.state.menu.screen.has_value());
    EXPECT_FALSE(p.h.state.game.demo);
    ASSERT_TRUE(p.h.state.game.mission.has_value());
    EXPECT_EQ(p.h.state.game.mission->index, 0u);
    EXPECT_FALSE(p.h.state.hud.help_shown);
    const uint64_t tick = p.h.state.game.tick;
    p.step();
    EXPECT_GT(p.h.state.game.tick, tick);
}

TEST(MainLoop, TheTitlesTutorialPlaysTheTutorialMissionWithItsStoryPage) {
    Player p;
    p.click(MenuItemTag::Tutorial);
    EXPECT_TRUE(p.h.state.tutorial_run);
    EXPECT_FALSE(p.h.state.game.demo);
    ASSERT_TRUE(p.h.state.played_campaign.has_value());
    EXPECT_EQ(p.h.state.played_campaign->missions.size(), 1u);
    EXPECT_EQ(p.h.state.played_mission, std::optional<uint64_t>(0));
    // The story waited for the next frame's start, which showed it on its page.
    EXPECT_FALSE(p.h.state.pending_story.has_value());
    EXPECT_TRUE(menu_screen_eq(p.h.state.menu.screen, StoryPageScreen{}));
    EXPECT_EQ(p.h.state.menu.story_title, p.h.state.played_campaign->missions[0].title);
    EXPECT_FALSE(p.h.state.hud.help_shown);
}

TEST(MainLoop, AWallDetailStepIsStoredAndReadAfterARestart) {
    test::ScopedDataDir dir;
    {
        Player p(false);
        p.click(MenuItemTag::Settings);
        p.click(MenuItemTag::SettingsTab, 0, 2);
        EXPECT_TRUE(menu_screen_eq(p.h.state.menu.screen, SettingsScreen{true, 2}));
        p.click(MenuItemTag::SettingStep, 1, 1);
        EXPECT_EQ(p.h.state.settings.wall_detail, 3);
    }
    test::forget_store_cache();
    Player again(false);
    EXPECT_EQ(again.h.state.settings.wall_detail, 3);
}

TEST(MainLoop, TheMuteAndVolumeHotkeysStoreTheSettingsInTheirFrame) {
    Player p;
    const Settings& s = p.h.state.settings;
    p.key(key_for_action(s.keys, command_action(KeyCommand::Mute)));
    EXPECT_TRUE(s.muted);
    p.key(key_for_action(s.keys, command_action(KeyCommand::VolumeDown)));
    const std::optional<std::string> stored = store_get(process_store(), "bm.settings");
    ASSERT_TRUE(stored.has_value());
    EXPECT_NE(stored->find("\"muted\":true"), std::string::npos);
    ASSERT_TRUE(static_cast<bool>(read_settings(*stored)));
    EXPECT_EQ(read_settings(*stored)->volume, 0.7f - 0.1f);
}

TEST(MainLoop, AKeyBoundByCaptureSurvivesARestart) {
    test::ScopedDataDir dir;
    {
        Player p(false);
        p.click(MenuItemTag::Settings);
        p.click(MenuItemTag::SettingsTab, 0, 5);
        p.click(MenuItemTag::BindKey, 0, 0);
        EXPECT_TRUE(menu_screen_eq(p.h.state.menu.screen, KeyCaptureScreen{true, 0}));
        p.key('K');
        EXPECT_TRUE(menu_screen_eq(p.h.state.menu.screen, SettingsScreen{true, 5}));
    }
    test::forget_store_cache();
    Player again(false);
    EXPECT_EQ(key_for_action(again.h.state.settings.keys, tool_action(0)), 'K');
}

// Reset keys throws every binding away: the first click arms it (outlined in the destructive
// colour) and says a second click is wanted, any other click disarms it, and only a second click
// in a row resets.
TEST(MainLoop, ResetKeysActsOnTheSecondClick) {
    Player p;
    p.click(MenuItemTag::Settings);
    p.click(MenuItemTag::SettingsTab, 0, 5);
    p.click(MenuItemTag::BindKey, 0, 0);
    p.key('K');
    const auto bound = [&] { return key_for_action(p.h.state.settings.keys, tool_action(0)); };
    // Drawn with the pointer away from the button.
    const auto outlined_danger = [&] {
        p.input.mouse = {2.0f, 2.0f};
        p.h.gfx.calls.clear();
        p.step();
        return std::any_of(p.h.gfx.calls.begin(), p.h.gfx.calls.end(),
                           [](const GfxCall& c) { return c.color == menu_colour::danger; });
    };
    ASSERT_EQ(bound(), 'K');
    EXPECT_FALSE(outlined_danger());
    p.click(MenuItemTag::ResetKeys);
    EXPECT_EQ(bound(), 'K');
    EXPECT_TRUE(outlined_danger());
    ASSERT_TRUE(p.h.state.toasts.text);
    EXPECT_EQ(*p.h.state.toasts.text, tr("ed.click_again"));
    p.click(MenuItemTag::SettingsTab, 0, 5);
    EXPECT_FALSE(outlined_danger());
    EXPECT_FALSE(p.h.state.toasts.text);  // what it said holds no longer
    p.click(MenuItemTag::ResetKeys);
    EXPECT_EQ(bound(), 'K');
    p.click(MenuItemTag::ResetKeys);
    EXPECT_EQ(bound(), '1');
    EXPECT_FALSE(outlined_danger());
    EXPECT_FALSE(p.h.state.toasts.text);
}

TEST(MainLoop, AStoredAutosaveOffersContinueAtStartUp) {
    test::ScopedDataDir dir;
    store_set(process_store(), "bm.autosave", "");
    Player p(false);
    EXPECT_TRUE(p.h.state.menu.has_autosave);
    ASSERT_FALSE(p.h.state.menu.hits.empty());
    EXPECT_EQ(p.h.state.menu.hits[0].item.tag, MenuItemTag::Continue);
}

TEST(MainLoop, LeavingAMatchForTheTitleOffersToContinueIt) {
    Player p;
    p.start_free_game_from_title();
    p.key(key_escape);  // the help
    for (int i = 0; i < 3; ++i) p.step();
    p.key(key_escape);
    EXPECT_TRUE(menu_screen_eq(p.h.state.menu.screen, PauseScreen{}));
    p.step();
    p.click(MenuItemTag::MainMenu);
    EXPECT_TRUE(menu_screen_eq(p.h.state.menu.screen, TitleScreen{}));
    EXPECT_TRUE(p.h.state.game.demo);
    const std::optional<std::string> autosave = store_get(process_store(), "bm.autosave");
    ASSERT_TRUE(autosave.has_value());
    ASSERT_FALSE(p.h.state.menu.hits.empty());
    EXPECT_EQ(p.h.state.menu.hits[0].item.tag, MenuItemTag::Continue);
    // The press reads the match off the frame's thread; the frame after it is read, of no time,
    // installs it and lets it stand as loaded.
    const MenuHit cont = p.h.state.menu.hits[0];
    const float f = interface_factor(p.h.state.ui);
    p.input.mouse = Vec2{(cont.x + cont.w / 2) / f, (cont.y + cont.h / 2) / f};
    p.input.left = {true, true, false};
    p.input.frame_time = 0.0;
    p.step();
    ASSERT_TRUE(save_reading_under_way(p.h.state.save_reading));
    wait_save_reading(p.h.state.save_reading);
    p.step();
    EXPECT_FALSE(p.h.state.game.demo);
    EXPECT_FALSE(p.h.state.menu.screen.has_value());
    EXPECT_EQ(write_save(p.h.state.game), *autosave);
}

TEST(MainLoop, TheKeyCaptureScreenBindsANamedKeyOrGoesBack) {
    Player p;
    const uint64_t tick = p.h.state.game.tick;
    p.h.state.menu.screen = KeyCaptureScreen{false, 0};  // tool slot 0, default 1
    p.key(key_f1 + 4);
    EXPECT_TRUE(menu_screen_eq(p.h.state.menu.screen, KeyCaptureScreen{false, 0}));
    EXPECT_EQ(p.h.state.resume_point, ResumePoint::AfterKeyCapture);
    EXPECT_EQ(p.h.state.game.tick, tick);
    p.key(key_escape);
    EXPECT_TRUE(menu_screen_eq(p.h.state.menu.screen, SettingsScreen{false, 5}));
    EXPECT_EQ(key_for_action(p.h.state.settings.keys, tool_action(0)), '1');
    p.h.state.menu.screen = KeyCaptureScreen{false, 0};
    p.key('K');
    EXPECT_TRUE(menu_screen_eq(p.h.state.menu.screen, SettingsScreen{false, 5}));
    EXPECT_EQ(key_for_action(p.h.state.settings.keys, tool_action(0)), 'K');
    EXPECT_EQ(key_for_action(p.h.state.settings.keys, tool_action(12)), '1');
}

// The requests are read from the state: the title, calm music in a free game, battle music once a hero
// stands on the map, then the end of the match.
TEST(MainLoop, TheMusicFollowsTheFreeGame) {
    Harness h(0.0f);
    h.frame(0.0, 0.0);
    ASSERT_TRUE(h.state.audio.requested_track);
    EXPECT_EQ(music_table()[*h.state.audio.requested_track].key, "title");
    EXPECT_TRUE(h.state.music.title_music);

    start_free_game(h.state);
    h.frame(0.1, 0.1);
    ASSERT_FALSE(h.state.game.demo);
    const MusicKind calm = music_table()[*h.state.audio.requested_track].kind;
    EXPECT_TRUE(calm == MusicKind::Build || calm == MusicKind::Surface) << static_cast<int>(calm);
    EXPECT_FALSE(h.state.music.title_music);

    Ent hero;
    hero.kind = UnitKind::Knight;
    hero.hero = true;
    hero.id = h.state.game.next_id++;
    hero.hp = 500.0f;
    hero.x = h.state.cam_follow.x;
    hero.y = h.state.cam_follow.z;
    h.state.game.ents.push_back(hero);
    h.frame(0.2, 0.1);
    const MusicKind battle = music_table()[*h.state.audio.requested_track].kind;
    EXPECT_TRUE(battle == MusicKind::Battle || battle == MusicKind::SurfaceBattle) << static_cast<int>(battle);

    for (uint8_t end : {1, 2}) {
        h.state.game.state = end;
        h.frame(0.2 + end * 0.1, 0.1);
        EXPECT_EQ(music_table()[*h.state.audio.requested_track].kind,
                  end == 1 ? MusicKind::Victory : MusicKind::Defeat);
    }
}

}  // namespace
}  // namespace bm

namespace bm {
namespace {

// The start-up compiles the few light steps the title draws with (the coarse ones and the
// figures' depth) before the title's first frame draws anything; no frame of the title compiles
// one.
TEST(MainLoopPrograms, TheTitlesLightStepsAreCompiledAtStartUp) {
    test::FrameWindow w(test::DataFolder::English);  // its first frame was the start-up's
    const SceneCache& scene = w.state.scene;
    std::vector<uint32_t> wanted;
    for (size_t k : coarse_light_steps) wanted.push_back(scene.lit_solid_steps[k].id);
    for (size_t k : coarse_light_steps) wanted.push_back(scene.lit_figure_steps[k].id);
    wanted.push_back(scene.figure_depth.id);
    std::vector<uint32_t> built;
    for (const GfxCall& call : w.gfx.calls)
        if (call.op == GfxOp::BuildMaterial) built.push_back(call.handle);
    EXPECT_EQ(built, wanted);
    const auto last_build = std::find_if(w.gfx.calls.rbegin(), w.gfx.calls.rend(),
                                         [](const GfxCall& c) { return c.op == GfxOp::BuildMaterial; });
    const auto first_draw = std::find_if(w.gfx.calls.begin(), w.gfx.calls.end(), [](const GfxCall& c) {
        return c.op == GfxOp::DrawKeptMesh || c.op == GfxOp::DrawMesh || c.op == GfxOp::Clear;
    });
    ASSERT_NE(first_draw, w.gfx.calls.end());
    EXPECT_LT(std::distance(w.gfx.calls.begin(), last_build.base()), std::distance(w.gfx.calls.begin(), first_draw));
    EXPECT_FALSE(w.state.scene.all_light_steps);
    for (int frame = 0; frame < 40; ++frame) {
        w.step();
        EXPECT_EQ(w.gfx.count(GfxOp::BuildMaterial), 0u) << "frame " << frame;
    }
}

// The frame that starts a match compiles every step before it draws, and no later frame
// compiles any.
TEST(MainLoopPrograms, EveryLightStepIsCompiledBeforeTheFirstFrameOfPlayAndNoneAfter) {
    test::FrameWindow w(test::DataFolder::English);
    const auto builds = [&w] { return w.gfx.count(GfxOp::BuildMaterial); };
    w.steps(3);
    EXPECT_EQ(builds(), 0u);
    EXPECT_FALSE(w.state.scene.all_light_steps);
    w.click(MenuItemTag::NewGame);
    EXPECT_EQ(builds(), 0u);
    // Start pressed and let go, frame by frame, until the match runs.
    const MenuHit* start = w.hit_of(MenuItemTag::StartNewGame);
    ASSERT_NE(start, nullptr);
    const float f = interface_factor(w.state.ui);
    w.input.mouse = {(start->x + start->w / 2) / f, (start->y + start->h / 2) / f};
    w.input.left = {true, true, false};
    w.step();
    if (is_title_demo(w.state.game)) {
        EXPECT_EQ(builds(), 0u);
        w.input.left = {false, false, true};
        w.step();
    }
    ASSERT_FALSE(is_title_demo(w.state.game));
    // The match's first frame: every written-out material, before the frame's first draw.
    EXPECT_EQ(builds(), 2 * light_steps.size() + 1);
    const auto first_build = std::find_if(w.gfx.calls.begin(), w.gfx.calls.end(),
                                          [](const GfxCall& c) { return c.op == GfxOp::BuildMaterial; });
    const auto first_draw = std::find_if(w.gfx.calls.begin(), w.gfx.calls.end(), [](const GfxCall& c) {
        return c.op == GfxOp::DrawKeptMesh || c.op == GfxOp::DrawMesh || c.op == GfxOp::Clear;
    });
    EXPECT_TRUE(first_build < first_draw);
    EXPECT_TRUE(w.state.scene.all_light_steps);
    for (int frame = 0; frame < 20; ++frame) {
        w.step();
        EXPECT_EQ(builds(), 0u) << "frame " << frame;
    }
    EXPECT_TRUE(w.state.stop_message.empty());
}

// A light step the driver cannot compile stops the game at the start of the match, with the
// material's name and the compiler's message, before that frame draws anything.
TEST(MainLoopPrograms, ALightStepThatCannotBeCompiledStopsTheGameWithItsMessage) {
    test::FrameWindow w(test::DataFolder::English);
    w.gfx.material_error = "fragment shader: 0:31(9): error: `no_such_value' undeclared";
    w.gfx.materials_before_error = 0;
    w.steps(2);
    EXPECT_TRUE(w.state.stop_message.empty());
    w.click(MenuItemTag::NewGame);
    w.click(MenuItemTag::StartNewGame);
    EXPECT_EQ(w.state.stop_message, "lit material: fragment shader: 0:31(9): error: `no_such_value' undeclared");
    EXPECT_EQ(w.gfx.count(GfxOp::Clear) + w.gfx.count(GfxOp::DrawKeptMesh) + w.gfx.count(GfxOp::DrawMesh), 0u);
    EXPECT_FALSE(w.state.scene.all_light_steps);
}

}  // namespace
}  // namespace bm
