// Tests of the start-up: its asset steps through a recording drawing layer, and a material that fails stops it.
#include "shell/start_up.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/capped_read.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/store.h"
#include "campaign/progress.h"
#include "gfx/materials.h"
#include "gfx/recording_gfx.h"
#include "shell/main_loop.h"

namespace bm {
namespace {

// The recording keeps the calls rather than names, so the atlas is picked out by its size and then
// tied to the state by its handle. Both counts must be exactly one: a second texture of that size,
// or a second filter call on the atlas, fails the test.
TEST(StartUp, MakesTheWorldAtlasOnceAsANearestFilteredTexture) {
    AppState state;
    RecordingGfx gfx;
    ASSERT_TRUE(run_start_up(state, gfx));

    ASSERT_NE(state.world_atlas.id, 0u);
    int atlas_sized = 0;
    for (const GfxCall& call : gfx.calls) {
        // For a MakeTexture call the rect's w and h hold the texture's size; other textures made
        // during the start-up are passed over here.
        if (call.op != GfxOp::MakeTexture || call.rect.w != 256.0f || call.rect.h != 224.0f) continue;
        ++atlas_sized;
        EXPECT_EQ(call.handle, state.world_atlas.id);
    }
    EXPECT_EQ(atlas_sized, 1);
    int filters = 0;
    for (const GfxCall& call : gfx.calls) {
        if (call.op != GfxOp::SetTextureFilter || call.handle != state.world_atlas.id) continue;
        ++filters;
        EXPECT_EQ(call.value, 0.0f) << "nearest";
    }
    EXPECT_EQ(filters, 1);
}

TEST(StartUp, KeepsTheThreeMaterialsAndTheSceneCacheMadeWithThem) {
    AppState state;
    RecordingGfx gfx;
    Status started = run_start_up(state, gfx);
    ASSERT_TRUE(started) << started.error();
    // A fresh recording layer numbers the materials from 1 in the order they are made, so these
    // ids also pin that order: lit, glow, opaque. The scene keeps its own handles, which have to
    // name the same three materials.
    EXPECT_EQ(state.materials.lit.id, 1u);
    EXPECT_EQ(state.materials.glow.id, 2u);
    EXPECT_EQ(state.materials.opaque.id, 3u);
    EXPECT_EQ(state.scene.lit_material.id, 1u);
    EXPECT_EQ(state.scene.glow_material.id, 2u);
    EXPECT_EQ(state.scene.opaque_material.id, 3u);
    EXPECT_TRUE(state.scene.chunks.empty());
}

TEST(StartUp, AMaterialThatFailsToCompileStopsStartUpWithItsName) {
    AppState state;
    int audio_starts = 0;
    // The hook counts its calls and returns no output, so the test opens no sound device and can
    // still tell whether the start-up got as far as the sound.
    state.hooks.start_audio_output = [&audio_starts]() -> std::optional<AudioOutput> {
        ++audio_starts;
        return std::nullopt;
    };
    RecordingGfx gfx;
    gfx.material_error = "fragment shader: 0:3(1): error: undeclared identifier";
    // One material is let through before the error, so lit compiles and glow, the second, fails;
    // that is why the stop message begins with the glow material's name.
    gfx.materials_before_error = 1;
    run_frame(state, FrameInput{}, gfx);
    EXPECT_EQ(state.stop_message, "glow material: fragment shader: 0:3(1): error: undeclared identifier");
    // Nothing after the materials ran: no sound output, no frame drawn.
    EXPECT_EQ(audio_starts, 0);
    EXPECT_EQ(gfx.count(GfxOp::Clear), 0u);
    // The resume point has not moved on from the start-up, so the failed frame did not pass for a
    // finished one.
    EXPECT_EQ(state.resume_point, ResumePoint::StartUp);
}

// The light steps of the title are compiled at start-up: one that cannot be (here the last, the
// figures' depth) stops it with the lit material's name before any frame draws.
TEST(StartUp, ATitleLightStepThatFailsToCompileStopsStartUp) {
    AppState state;
    RecordingGfx gfx;
    gfx.material_error = "fragment shader: 0:31(9): error: `no_such_value' undeclared";
    // Lets through the three materials and two more for each entry of light_steps, so that the
    // next one fails. With four entries that would be 3 + 2 * 4 = 11 made and the twelfth refused.
    // The sum has to follow any change in what is compiled before that step.
    gfx.materials_before_error = static_cast<uint32_t>(3 + 2 * light_steps.size());
    run_frame(state, FrameInput{}, gfx);
    EXPECT_EQ(state.stop_message, "lit material: fragment shader: 0:31(9): error: `no_such_value' undeclared");
    EXPECT_EQ(gfx.count(GfxOp::Clear), 0u);
    EXPECT_EQ(state.resume_point, ResumePoint::StartUp);
}

TEST(StartUp, MakesTheGlyphAtlasAndTheCursorStripAsNearestTextures) {
    AppState state;
    RecordingGfx gfx;
    // Called alone rather than through run_start_up, which also makes the world atlas: the list of
    // made textures below has room for these two handles only.
    ASSERT_TRUE(build_text_assets(state, gfx).ok());
    EXPECT_EQ(state.font.ink.size(), 3840u);
    EXPECT_EQ(state.font.ink437.size(), 256u);
    EXPECT_EQ(gfx.texture_size(state.font.atlas), (Vec2{576.0f, 384.0f}));
    EXPECT_EQ(gfx.texture_size(state.cursor_strip), (Vec2{80.0f, 16.0f}));
    // The font first, then the cursors; each set to nearest filtering.
    std::vector<uint32_t> made, nearest;
    for (const GfxCall& call : gfx.calls) {
        if (call.op == GfxOp::MakeTexture) made.push_back(call.handle);
        if (call.op == GfxOp::SetTextureFilter && call.value == 0.0f) nearest.push_back(call.handle);
    }
    EXPECT_EQ(made, (std::vector<uint32_t>{state.font.atlas.id, state.cursor_strip.id}));
    // Comparing whole lists checks order and number as well: a texture left unfiltered, or set to
    // nearest twice, makes them differ.
    EXPECT_EQ(nearest, made);
}

TEST(StartUp, HoldsTheTitleDemoWorldAndTheFrameDrawsIt) {
    AppState state;
    RecordingGfx gfx;
    FrameInput input;
    input.window_size = input.screen_size = {1920, 1080};
    input.dpi_scale = 1.0f;
    run_frame(state, input, gfx);
    EXPECT_TRUE(is_title_demo(state.game));
    EXPECT_EQ(state.cam.tx, 46.5f);
    EXPECT_EQ(state.cam.tz, 23.5f);
    // The window was cleared behind the scene before the scene was drawn into its own picture.
    ASSERT_FALSE(gfx.calls.empty());
    // The search stops at the end of the list when nothing was cleared, so the assertion after it
    // has to come before the index is used.
    size_t first_clear = 0;
    while (first_clear < gfx.calls.size() && gfx.calls[first_clear].op != GfxOp::Clear) ++first_clear;
    ASSERT_LT(first_clear, gfx.calls.size());
    EXPECT_EQ(gfx.calls[first_clear].color, (Color{4, 3, 5, 255}));
    EXPECT_GT(gfx.count(GfxOp::SetCamera3D), 0u);
    EXPECT_TRUE(state.scene.target.has_value());
    EXPECT_GT(gfx.count(GfxOp::DrawKeptMesh), 0u);
}

TEST(StartUp, ReadsTheBuiltInCampaignsProgressOnce) {
    const char* before = std::getenv("BRYNDLEMARCH_DATA");
    // Copied into a string at once, because the pointer from getenv may no longer hold the old
    // value after setenv.
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    // A writable array, since mkdtemp replaces the six X characters in place with the name it
    // chose.
    char pattern[] = "/tmp/bm_start_XXXXXX";
    const std::filesystem::path root = mkdtemp(pattern);
    setenv("BRYNDLEMARCH_DATA", root.c_str(), 1);
    // The variable already points to the temporary folder here, so the progress is not written
    // among the player's own data.
    KeyValueStore store;
    Progress stored;
    stored.done = {true, false};
    stored.carry = {std::nullopt, std::nullopt};
    save_campaign_progress(store, stored);

    AppState state;
    RecordingGfx gfx;
    ASSERT_TRUE(run_start_up(state, gfx));
    EXPECT_EQ(state.menu.progress, stored);

    // A variable that was not set before is removed again, because an empty value is not the same
    // as none.
    if (saved) setenv("BRYNDLEMARCH_DATA", saved->c_str(), 1);
    else unsetenv("BRYNDLEMARCH_DATA");
    // With an error code, remove_all reports a failed clean-up there instead of throwing out of
    // the test.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

// The stored settings reach the view, the interface scale, the sound and the language once, and
// the store is left as it was.
TEST(StartUp, AppliesTheStoredSettingsOnceAndWritesNothing) {
    namespace fs = std::filesystem;
    const char* v = std::getenv("BRYNDLEMARCH_DATA");
    const std::optional<std::string> saved = v ? std::optional<std::string>(v) : std::nullopt;
    char pattern[] = "/tmp/bm_start_XXXXXX";
    const fs::path root = mkdtemp(pattern);
    setenv("BRYNDLEMARCH_DATA", root.c_str(), 1);
    fs::create_directories(root / "store");
    const std::string text = R"({"language":"de","wall_detail":3,"ui_factor":3,"pixel_rows":480,"volume":0.2})";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // settings are read. Binary mode keeps the bytes as they are for the comparison below.
    std::ofstream(root / "store" / "bm.settings", std::ios::binary) << text;

    AppState state;
    state.scene.chunks.resize(2);
    // A hash other than 0 makes the reset visible: applying the stored wall detail has to bring
    // this chunk from 9 back to 0.
    state.scene.chunks[1].hash = 9;
    KeyValueStore store;
    start_up_settings(state, store);
    EXPECT_FALSE(state.first_run);
    EXPECT_EQ(current_language(), "de");
    EXPECT_EQ(state.ui.ui_factor, 3);
    // The stored wall detail of 3 arrives as 4 subdivisions, so the two numbers are not
    // interchangeable.
    EXPECT_EQ(state.scene.subdivisions, 4u);
    EXPECT_EQ(state.scene.chunks[1].hash, 0u);
    EXPECT_EQ(state.scene.pixel_rows, 480u);
    EXPECT_EQ(state.audio.effects_volume, 0.2f);
    EXPECT_EQ(read_whole_file(root / "store" / "bm.settings"), text);
    EXPECT_FALSE(fs::exists(root / "store" / "bm.lang"));

    // The language is kept outside AppState and would outlast this test, so German is put back to
    // English for the tests that run after it in the same process.
    select_language("en");
    if (saved) setenv("BRYNDLEMARCH_DATA", saved->c_str(), 1);
    else unsetenv("BRYNDLEMARCH_DATA");
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
}  // namespace bm
