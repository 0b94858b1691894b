// An exported save says "saved" only once it is written and why it failed otherwise, takes the
// umask's mode while the autosave stays private, and two exports in one minute are two files, each
// told by its own name, as is the numbered file a failed export tried.
#include "tests/support/kept_data.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

namespace fs = std::filesystem;
using namespace test;

TEST(KeptData, AnExportedSaveSaysSavedOnlyOnceItIsWrittenAndWhyItFailedOtherwise) {
    struct Case {
        const char* name;
        bool saves_folder_is_a_file;
    };
    for (const Case c : {Case{"saved", false}, Case{"failed", true}}) {
        SCOPED_TRACE(c.name);
        test::ScopedDataDir dir;
        if (c.saves_folder_is_a_file) write_file(fs::path(dir.root()) / "saves", "not a folder");
        test::FrameWindow w;
        pause_a_new_game(w);
        ASSERT_TRUE(w.shows(MenuItemTag::SaveGame));
        testing::internal::CaptureStderr();
        w.state.toasts.text.reset();
        w.click(MenuItemTag::SaveGame);
        // The result is the writer's: the toast follows in the frame after it is known.
        wait_for_writes(process_writer());
        w.step();
        testing::internal::GetCapturedStderr();
        std::vector<fs::path> saved;
        if (!c.saves_folder_is_a_file)
            for (const auto& entry : fs::directory_iterator(fs::path(dir.root()) / "saves")) saved.push_back(entry.path());
        if (c.saves_folder_is_a_file) {
            const std::string named = "Could not save " + (fs::path(dir.root()) / "saves" / "bryndlemarch_").string();
            EXPECT_EQ(w.toast().rfind(named, 0), 0u) << w.toast();
            EXPECT_NE(w.toast().find(".bmsave: " + reason_text(ENOTDIR)), std::string::npos) << w.toast();
        } else {
            ASSERT_EQ(saved.size(), 1u);
            EXPECT_EQ(w.toast(), tr_args("save.saved", {saved[0].string()}));
        }
    }
}

mode_t mode_of(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 07777;
    return st.st_mode & 07777;
}

// An exported game takes the mode the player's umask gives a new file, as any program's saved
// file does; the autosave stored beside it by leaving the match stays the player's alone.
TEST(KeptData, AnExportTakesTheModeOfTheUmaskAndTheAutosaveStaysPrivate) {
    struct Case {
        const char* name;
        mode_t umask;
        mode_t exported;
    };
    for (const Case c : {Case{"umask 022", 022, 0644}, Case{"umask 077", 077, 0600}}) {
        SCOPED_TRACE(c.name);
        test::ScopedDataDir dir;
        test::FrameWindow w;
        pause_a_new_game(w);
        ASSERT_TRUE(w.shows(MenuItemTag::SaveGame));
        {
            // Every file of these frames is made meanwhile: the export on the writer's thread,
            // waited for, and the autosave in the frame.
            test::ScopedUmask mask(c.umask);
            w.click(MenuItemTag::SaveGame);
            w.click(MenuItemTag::MainMenu);
            wait_for_writes(process_writer());
        }
        ASSERT_TRUE(menu_screen_eq(w.state.menu.screen, TitleScreen{}));
        std::vector<fs::path> saved;
        for (const auto& entry : fs::directory_iterator(fs::path(dir.root()) / "saves")) saved.push_back(entry.path());
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(mode_of(saved[0]), c.exported);
        EXPECT_EQ(mode_of(store_path(autosave_key)), 0600u);
    }
}

// Two exports within one minute would share their name: the second gets the next number, and
// each toast names the file it went to. A player's own file under the name stays as it was.
TEST(KeptData, TwoExportsInOneMinuteLeaveTwoFilesEachToldByItsOwnName) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        test::ScopedDataDir dir;
        const fs::path saves = fs::path(dir.root()) / "saves";
        test::FrameWindow w;
        pause_a_new_game(w);
        ASSERT_TRUE(w.shows(MenuItemTag::SaveGame));
        const std::string minute = export_file_name();
        w.state.toasts.text.reset();
        w.click(MenuItemTag::SaveGame);
        ASSERT_TRUE(w.shows(MenuItemTag::SaveGame));
        w.click(MenuItemTag::SaveGame);
        wait_for_writes(process_writer());
        w.step();
        if (export_file_name() != minute) continue;  // the minute turned between the two: again
        const fs::path first = saves / minute;
        const fs::path second = numbered_path(first, 2);
        std::vector<fs::path> saved;
        for (const auto& entry : fs::directory_iterator(saves)) saved.push_back(entry.path());
        std::sort(saved.begin(), saved.end());
        EXPECT_EQ(saved, (std::vector<fs::path>{second, first}));
        EXPECT_EQ(w.state.toasts.text, tr_args("save.saved", {first.string()}));
        ASSERT_EQ(w.state.toasts.waiting.size(), 1u);
        EXPECT_EQ(w.state.toasts.waiting[0].text, tr_args("save.saved", {second.string()}));
        for (const fs::path& file : saved) {
            SCOPED_TRACE(file.string());
            const std::optional<std::string> text = read_whole_file(file);
            ASSERT_TRUE(text);
            EXPECT_TRUE(read_save(*text).save);
        }

        // A third, with the player's own file where the next number would go.
        write_file(numbered_path(first, 3), "the player's own");
        w.click(MenuItemTag::SaveGame);
        wait_for_writes(process_writer());
        w.step();
        if (export_file_name() != minute) continue;
        EXPECT_EQ(read_whole_file(numbered_path(first, 3)), "the player's own");
        EXPECT_TRUE(read_whole_file(numbered_path(first, 4)));
        EXPECT_EQ(w.toast(), tr_args("save.saved", {numbered_path(first, 4).string()}));
        return;
    }
    FAIL() << "every try crossed a minute";
}

// On a disk that takes nothing more, an export whose minute's name is the player's own file fails
// at the next number: the notice names that file, the one the game tried, not the player's.
TEST(KeptData, AFailedExportNamesTheNumberedFileItTried) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        test::ScopedDataDir dir;
        const fs::path saves = fs::path(dir.root()) / "saves";
        test::FrameWindow w;
        pause_a_new_game(w);
        ASSERT_TRUE(w.shows(MenuItemTag::SaveGame));
        const std::string minute = export_file_name();
        write_file(saves / minute, "the player's own");
        testing::internal::CaptureStderr();
        w.state.toasts.text.reset();
        {
            test::ScopedFileSizeLimit full(16);
            w.click(MenuItemTag::SaveGame);
            wait_for_writes(process_writer());
        }
        w.step();
        testing::internal::GetCapturedStderr();
        if (export_file_name() != minute) continue;  // the minute turned: again
        const fs::path tried = numbered_path(saves / minute, 2);
        EXPECT_EQ(w.toast(), tr_args("save.failed", {tried.string(), reason_text(EFBIG)}));
        EXPECT_EQ(read_whole_file(saves / minute), "the player's own");
        std::vector<fs::path> left;
        for (const auto& entry : fs::directory_iterator(saves)) left.push_back(entry.path());
        EXPECT_EQ(left, std::vector<fs::path>{saves / minute});
        return;
    }
    FAIL() << "every try crossed a minute";
}

}  // namespace
}  // namespace bm
