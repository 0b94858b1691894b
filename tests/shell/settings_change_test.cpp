// Tests that a settings change is applied, stored and handed to the running game in one step.
#include "shell/settings_change.h"

#include "menu/settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/capped_read.h"
#include "base/store.h"
#include "tests/support/frame_window.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

TEST(SettingsChanged, AppliesStoresAndReachesTheRunningGame) {
    const char* v = std::getenv("BRYNDLEMARCH_DATA");
    const std::optional<std::string> saved = v ? std::optional<std::string>(v) : std::nullopt;
    char pattern[] = "/tmp/bm_change_XXXXXX";
    const fs::path root = mkdtemp(pattern);
    setenv("BRYNDLEMARCH_DATA", root.c_str(), 1);

    AppState state;
    state.game.hints_on = true;
    state.game.show_markers = false;
    state.settings.hints = false;
    state.settings.debug_command_markers = true;
    state.settings.wall_detail = 1;
    state.settings.volume = 0.8f;
    state.settings.muted = true;
    KeyValueStore store;
    settings_changed(state, store);

    EXPECT_FALSE(state.game.hints_on);
    EXPECT_TRUE(state.game.show_markers);
    EXPECT_FALSE(state.hints) << "a game loaded later takes the flags too";
    EXPECT_TRUE(state.debug_command_markers);
    EXPECT_EQ(state.scene.subdivisions, 2u);
    EXPECT_EQ(state.audio.effects_volume, 0.8f);
    EXPECT_TRUE(state.audio.muted);

    // The next run reads what this one stored.
    KeyValueStore next_run;
    StartSettings start = start_settings(next_run);
    EXPECT_FALSE(start.first_run);
    EXPECT_EQ(settings_text(start.settings), settings_text(state.settings));
    EXPECT_NE(read_whole_file(root / "store" / "bm.settings").value_or("").find(R"("volume":0.8,)"),
              std::string::npos);

    if (saved) setenv("BRYNDLEMARCH_DATA", saved->c_str(), 1);
    else unsetenv("BRYNDLEMARCH_DATA");
    std::error_code ec;
    fs::remove_all(root, ec);
}

// A hand-edited rotation speed far past its range, or past what a double holds: one press of the
// rotate key turns the view by no more than the fastest setting allows, and the view still draws.
TEST(SettingsChanged, ARotationSpeedPastItsRangeStillTurnsTheViewByAFrameAtMost) {
    struct Case {
        const char* stored;
        float speed;  // as read: the range's top, or the default of a record that does not read
        bool kept_aside;
    };
    for (const Case& c : {Case{R"({"rotate_speed":1e30})", 2.5f, false}, Case{R"({"rotate_speed":1e999})", 1.0f, true}}) {
        SCOPED_TRACE(c.stored);
        test::ScopedDataDir dir;
        const fs::path stored = fs::path(dir.root()) / "store" / "bm.settings";
        std::ofstream(stored, std::ios::binary) << c.stored;
        test::FrameWindow w;
        EXPECT_EQ(w.state.settings.rotate_speed, c.speed);
        w.click(MenuItemTag::NewGame);
        w.click(MenuItemTag::StartNewGame);
        w.key(key_escape);  // the help
        ASSERT_FALSE(w.state.menu.screen.has_value());
        const float yaw = w.state.cam.yaw;
        w.key('Q');
        EXPECT_TRUE(std::isfinite(w.state.cam.yaw));
        EXPECT_GT(std::fabs(w.state.cam.yaw - yaw), 0.0f);
        EXPECT_LE(std::fabs(w.state.cam.yaw - yaw), 1.8f * 0.05f * 2.5f + 1e-5f);
        // The scene: a 3D camera with a finite eye, and the map's chunks drawn through it.
        size_t cameras = 0;
        for (const GfxCall& call : w.gfx.calls) {
            if (call.op != GfxOp::SetCamera3D) continue;
            ++cameras;
            EXPECT_TRUE(std::isfinite(call.a.x) && std::isfinite(call.a.y) && std::isfinite(call.a.z));
        }
        EXPECT_GT(cameras, 0u);
        EXPECT_GT(w.gfx.count(GfxOp::DrawKeptMesh), 0u);
        // The record that did not read is moved aside, whole, by the first change.
        w.key(key_kp_add);
        if (c.kept_aside) {
            EXPECT_EQ(read_whole_file(fs::path(dir.root()) / "store" / "bm.settings.unreadable"), c.stored);
        } else {
            EXPECT_FALSE(fs::exists(fs::path(dir.root()) / "store" / "bm.settings.unreadable"));
        }
    }
}

}  // namespace
}  // namespace bm
