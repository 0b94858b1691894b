// Tests of the settings screen's rows: one step of each kind of row and what it then shows.
#include "menu/settings_rows.h"

#include <gtest/gtest.h>

#include "base/lang.h"
#include "ui/key_bindings.h"

namespace bm {
namespace {

// The row number, the field that set writes and the field that check reads must belong together,
// because the rows are addressed by bare numbers. Moving a row in the settings list means changing
// the numbers here too.
TEST(SettingsRows, OneStepAndTheShownValue) {
    struct Case {
        const char* name;
        uint32_t row;
        int32_t step;
        void (*set)(Settings&);
        bool (*check)(const Settings&);
        std::string shown;  // empty: not checked
    };
    // Sliders stop at their ends: volume 1.0 up stays 1.0. Cycles wrap round: lights 8 down gives
    // 24, rows 480 up gives 270. A slider step adds to the value as it stands, so 0.73 becomes
    // 0.83 and is not rounded to a tenth. A value outside its cycle still steps to a member of it:
    // wall detail 7 up gives 2, and an unknown track up gives "title", the entry after the empty
    // one, as if it had stood on the empty one.
    const Case cases[] = {
        {"volume 0.73 up", 1, 1, [](Settings& s) { s.volume = 0.73f; }, [](const Settings& s) { return s.volume == 0.83f; }, "83%"},
        {"volume 1.0 up", 1, 1, [](Settings& s) { s.volume = 1.0f; }, [](const Settings& s) { return s.volume == 1.0f; }, "100%"},
        {"music 0.0 down", 2, -1, [](Settings& s) { s.music_volume = 0.0f; }, [](const Settings& s) { return s.music_volume == 0.0f; }, "0%"},
        {"rotate 2.5 up", 4, 1, [](Settings& s) { s.rotate_speed = 2.5f; }, [](const Settings& s) { return s.rotate_speed == 2.5f; }, "250%"},
        {"zoom 0.25 down", 6, -1, [](Settings& s) { s.zoom_speed = 0.25f; }, [](const Settings& s) { return s.zoom_speed == 0.25f; }, "25%"},
        {"wall 1 down", 10, -1, [](Settings& s) { s.wall_detail = 1; }, [](const Settings& s) { return s.wall_detail == 3; }, tr("val.high")},
        {"wall 7 up", 10, 1, [](Settings& s) { s.wall_detail = 7; }, [](const Settings& s) { return s.wall_detail == 2; }, tr("val.medium")},
        {"lights 8 down", 11, -1, [](Settings& s) { s.max_lights = 8; }, [](const Settings& s) { return s.max_lights == 24; }, "24"},
        {"ui 0 down", 12, -1, [](Settings& s) { s.ui_factor = 0; }, [](const Settings& s) { return s.ui_factor == 4; }, tr("val.small")},
        {"rows 480 up", 13, 1, [](Settings& s) { s.pixel_rows = 480; }, [](const Settings& s) { return s.pixel_rows == 270; }, ""},
        {"rows 400 up", 13, 1, [](Settings& s) { s.pixel_rows = 400; }, [](const Settings& s) { return s.pixel_rows == 480; }, ""},
        {"speed 1.5", 20, 1, [](Settings& s) { s.game_speed = 1.5f; }, [](const Settings& s) { return s.game_speed == 2.0f; }, "2x"},
        {"speed 2.0 down", 20, -1, [](Settings& s) { s.game_speed = 2.0f; }, [](const Settings& s) { return s.game_speed == 1.0f; }, "1x"},
        {"touch 5 down", 23, -1, [](Settings& s) { s.touch_ui = 5; }, [](const Settings& s) { return s.touch_ui == 2; }, tr("val.off")},
        {"muted toggles", 3, -1, [](Settings& s) { s.muted = false; }, [](const Settings& s) { return s.muted; }, tr("val.on")},
        {"track auto down", 25, -1, [](Settings& s) { s.music_track = ""; }, [](const Settings& s) { return s.music_track == "mood_temple"; }, ""},
        {"unknown track up", 25, 1, [](Settings& s) { s.music_track = "nope"; }, [](const Settings& s) { return s.music_track == "title"; }, ""},
        {"language past the end", 0, 1, [](Settings& s) { s.language = language_list().back().first; },
         [](const Settings& s) { return s.language == language_list().front().first; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record for each case, so that a field changed by an earlier case cannot influence
        // this one.
        Settings s;
        c.set(s);
        adjust_setting(c.row, s, c.step);
        EXPECT_TRUE(c.check(s));
        if (!c.shown.empty()) {
            EXPECT_EQ(setting_value_text(c.row, s, false), c.shown);
        }
    }
}

// Nothing is stepped here; the values are only shown. 400 pixel rows and the language "xx" appear
// as they are stored, while speed 1.5 reads as "1x" and an unknown track as the automatic choice.
TEST(SettingsRows, OutOfCycleValuesAreShownByTheirFallbacks) {
    Settings s;
    s.pixel_rows = 400;
    s.game_speed = 1.5f;
    s.music_track = "nope";
    s.language = "xx";
    EXPECT_EQ(setting_value_text(13, s, false), tr_args("set.pixel_rows_val", {"400"}));
    EXPECT_EQ(setting_value_text(20, s, false), "1x");
    EXPECT_EQ(setting_value_text(25, s, false), tr("val.track_auto"));
    EXPECT_EQ(setting_value_text(0, s, false), "xx");
    s.touch_ui = 0;
    // A touch setting of 0 is the automatic one, and its text carries the state it currently
    // resolves to. Passing true as the last argument makes that state "on".
    EXPECT_EQ(setting_value_text(23, s, true), tr_args("val.auto_state", {tr("val.on")}));
}

TEST(SettingsRows, TheTrackListAndItsTitles) {
    const std::vector<std::string>& list = track_choices();
    // Stops the test on a wrong size, since the lookups below go up to index 27.
    ASSERT_EQ(list.size(), 28u);
    EXPECT_EQ(list[0], "");
    EXPECT_EQ(list[1], "title");
    EXPECT_EQ(list[17], "build15");
    EXPECT_EQ(list[18], "build16");
    EXPECT_EQ(list[22], "surface1");
    EXPECT_EQ(list[27], "mood_temple");
    // The empty first key goes through the same checks, so the automatic choice needs a proper
    // title as well.
    for (const std::string& key : list) {
        const std::string title = track_title(key);
        EXPECT_FALSE(title.empty()) << key;
        EXPECT_EQ(title.find("BryndleMarch - "), std::string::npos) << key;
        EXPECT_TRUE(title.front() != ' ' && title.back() != ' ') << key;
    }
}

TEST(SettingsRows, TabsHoldTheirRowsAndKeysHaveLabels) {
    // The last tab has no rows of this kind; tab 5 of the settings screen lists the key bindings
    // instead.
    const size_t counts[] = {6, 5, 5, 4, 6, 0};
    for (uint64_t tab = 0; tab < 6; ++tab) EXPECT_EQ(settings_tab_rows(tab).size(), counts[tab]);
    // A row's number is not its place within the tab: the fourth row of the first tab is number
    // 25, the music track.
    EXPECT_EQ(settings_tab_rows(0)[3], 25u);
    EXPECT_EQ(binding_label(command_action(KeyCommand::CamForward)), tr("key.cam_forward"));
    EXPECT_FALSE(binding_label(tool_action(0)).empty());
}

// Taking a key that another action holds gives that action the old key in exchange, so neither is
// left without one. CamBack gets W and CamForward ends with S.
TEST(SettingsRows, BindingWToCamBackSwapsWithCamForward) {
    Settings s;
    rebind_key(s, command_action(KeyCommand::CamBack), 'W');
    EXPECT_EQ(key_for_action(s.keys, command_action(KeyCommand::CamBack)), 'W');
    EXPECT_EQ(key_for_action(s.keys, command_action(KeyCommand::CamForward)), 'S');
}

}  // namespace
}  // namespace bm
