// The player's settings and profile that the game could not read are told in the game when they
// are set aside: in the player's language, naming the file they were kept as and where their text
// went wrong, until the player closes the notice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/data_folder.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "menu/settings.h"
#include "profile/profile_store.h"
#include "tests/support/data_dir.h"
#include "tests/support/frame_window.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

fs::path store_path(std::string_view key) { return data_dir() / "store" / std::string(key); }

void write_bytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Whether the notice is raised: shown now or waiting its turn.
bool raised(const ToastQueue& toasts, const std::string& text) {
    if (toasts.text == text) return true;
    for (const WaitingToast& t : toasts.waiting)
        if (t.text == text) return true;
    return false;
}

// Frames until the writes queued so far have landed and the frame after has told them.
void settle_writes(test::FrameWindow& w) {
    wait_for_writes(process_writer());
    w.step();
}

// Settings written by an earlier run, damaged two ways: a byte that is no character in the
// language's code, and the text cut short. The first start shows the language screen, as on a
// first run; the player chooses Czech, the settings are written, and the damaged file, kept aside
// byte for byte, is told in Czech with the line and column of the fault.
TEST(RecordsSetAside, UnreadableSettingsAreToldInTheLanguageChosenOnTheLanguageScreen) {
    Settings earlier = default_settings();
    earlier.language = "de";
    const std::string written = settings_text(earlier);
    const size_t code = written.find("\"de\"") + 2;
    struct Case {
        const char* what;
        std::string bytes;
        int column;
    };
    const Case cases[] = {
        {"a byte that is no character", written.substr(0, code) + "\xff" + written.substr(code),
         static_cast<int>(code) + 1},
        // Named as the reader names where a text ends too soon: at its last character.
        {"the text cut short", written.substr(0, code), static_cast<int>(code)},
    };
    ASSERT_EQ(written.find('\n'), std::string::npos);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScopedDataDir data(true);
        write_bytes(store_path(settings_key), c.bytes);
        test::FrameWindow w;
        ASSERT_TRUE(w.state.hud.language_select);
        for (const auto& [rect, language] : w.state.hud.language_buttons)
            if (language == "cs") w.click_rect(rect.x, rect.y, rect.w, rect.h);
        ASSERT_FALSE(w.state.hud.language_select);
        ASSERT_EQ(current_language(), "cs");
        settle_writes(w);
        const fs::path kept = store_path(std::string(settings_key) + ".unreadable");
        EXPECT_EQ(test::bytes_of(kept), c.bytes);
        const std::string told = tr_args("store.settings_aside", {kept.string()}) + " " +
                                 tr_args("file.not_json", {"1", std::to_string(c.column)});
        EXPECT_TRUE(raised(w.state.toasts, told)) << told;
        // It stays until the player closes it.
        for (int i = 0; i < 200 && w.state.toasts.text != told; ++i) w.step();
        ASSERT_EQ(w.state.toasts.text, told);
        EXPECT_EQ(w.state.toasts.kind, ToastKind::Left);
    }
}

// A profile with a byte that is no character on its second line: the game starts with a new one
// and, once it first writes that one (after some play in a free game), tells that the damaged file
// was kept and where its fault is.
TEST(RecordsSetAside, AnUnreadableProfileIsToldWhenItsNewOneIsWritten) {
    test::ScopedDataDir data;
    const std::string damaged = "{\"totals\": {},\n  \"hall\": [\"Grimm\xc3\"]}";
    write_bytes(store_path(profile_key), damaged);
    test::FrameWindow w;
    w.input.frame_time = 0.1;
    w.click(MenuItemTag::NewGame);
    w.click(MenuItemTag::StartNewGame);
    w.key(key_escape);  // the help
    ASSERT_FALSE(w.state.hud.help_shown);
    const fs::path kept = store_path(std::string(profile_key) + ".unreadable");
    // A new profile is written after ten seconds of play at the latest.
    for (int i = 0; i < 200 && !fs::exists(kept); ++i) w.step();
    settle_writes(w);
    EXPECT_EQ(test::bytes_of(kept), damaged);
    const std::string told = tr_args("store.profile_aside", {kept.string()}) + " " +
                             tr_args("file.not_json", {"2", std::to_string(std::string("  \"hall\": [\"Grimm").size() + 1)});
    EXPECT_TRUE(raised(w.state.toasts, told)) << told;
}

}  // namespace
}  // namespace bm
