// Tests that a settings change is applied, stored and handed to the running game in one step.
#include "shell/settings_change.h"

#include "menu/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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

}  // namespace
}  // namespace bm
