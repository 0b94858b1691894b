// Tests of the file dialog thread and its slot, with stand-in dialog programs.
#include "base/file_dialog.h"

#include "base/lang.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace bm {
namespace {

namespace fs = std::filesystem;

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/bm_dialog_XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("BRYNDLEMARCH_DATA", (root_ / "data").c_str(), 1);
    }
    void TearDown() override {
        wait_until_idle();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void wait_until_idle() {
        // The thread only runs a short stand-in program; this waits for it, it does not time it.
        while (dialog_.busy.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    fs::path make_file(const std::string& name, const std::string& bytes) {
        fs::path p = root_ / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }

    fs::path root_;
    FileDialog dialog_;
};

TEST_F(FileDialogTest, APickedFileWaitsInTheSlotUntilTaken) {
    fs::path file = make_file("game.bmsave", "{\"v\":1}");
    open_file_dialog(dialog_, {"printf", "%s\\n", file.string()});
    wait_until_idle();
    EXPECT_TRUE(fs::is_directory(root_ / "data/saves"));
    EXPECT_EQ(take_picked_file(dialog_), std::optional<std::string>("{\"v\":1}"));
    EXPECT_EQ(take_picked_file(dialog_), std::nullopt);
}

TEST_F(FileDialogTest, APickThatCannotBeReadArrivesSoTheLoaderCanRefuseIt) {
    fs::path binary = make_file("bad.bmsave", "ok\xFF\xFE");
    struct Case {
        std::vector<std::string> command;
        std::optional<std::string> picked;
    };
    const Case cases[] = {
        {{"false"}, std::nullopt},                                          // cancelled
        {{"bm-no-such-dialog-program"}, std::nullopt},                      // missing program
        {{"printf", "%s\\n", binary.string()}, std::string("ok\xFF\xFE")},  // not UTF-8: as it is
        {{"printf", "%s\\n", (root_ / "missing").string()}, std::string()},  // unreadable: empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.back());
        open_file_dialog(dialog_, c.command);
        wait_until_idle();
        EXPECT_EQ(take_picked_file(dialog_), c.picked);
        EXPECT_TRUE(fs::is_directory(root_ / "data/saves"));
    }
}

// A second request while a dialog is open is dropped: the pick goes to the first asker, for
// what it asked for.
TEST_F(FileDialogTest, ASecondRequestWhileOpenIsDropped) {
    fs::path first = make_file("first", "one");
    fs::path second = make_file("second", "two");
    fs::path gate = root_ / "gate";
    const Asker editor{AskPlace::Editor, 3};
    const Asker menu{AskPlace::Menu, 4};
    // The first dialog stays open until the gate file appears.
    std::string wait_then_print = "while [ ! -e '" + gate.string() + "' ]; do sleep 0.01; done; printf '%s\\n' '" +
                                  first.string() + "'";
    open_file_dialog(dialog_, {"sh", "-c", wait_then_print}, FileKind::Campaign, editor);
    open_file_dialog(dialog_, {"printf", "%s\\n", second.string()}, FileKind::SavedGame, menu);
    make_file("gate", "");
    wait_until_idle();
    std::optional<PickedFile> picked = take_picked_read(dialog_);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->read.bytes, std::optional<std::string>("one"));
    EXPECT_EQ(picked->kind, FileKind::Campaign);
    EXPECT_EQ(picked->asker, editor);
    EXPECT_EQ(picked->path, std::optional<fs::path>(first));  // a campaign opened from it saves there

    open_file_dialog(dialog_, {"printf", "%s\\n", second.string()}, FileKind::SavedGame, menu);
    wait_until_idle();
    picked = take_picked_read(dialog_);
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->read.bytes, std::optional<std::string>("two"));
    EXPECT_EQ(picked->kind, FileKind::SavedGame);
    EXPECT_EQ(picked->asker, menu);
    EXPECT_EQ(picked->path, std::optional<fs::path>(second));
}

TEST_F(FileDialogTest, AnUntakenTextIsReplacedByTheNextPick) {
    fs::path a = make_file("a", "A");
    fs::path b = make_file("b", "B");
    open_file_dialog(dialog_, {"printf", "%s\\n", a.string()});
    wait_until_idle();
    open_file_dialog(dialog_, {"printf", "%s\\n", b.string()});
    wait_until_idle();
    EXPECT_EQ(take_picked_file(dialog_), std::optional<std::string>("B"));
}

TEST(FileDialogCommand, StartsZenityInsideTheFolderTitledAndFilteredForItsKind) {
    struct Case {
        const char* language;
        FileKind kind;
        const char* title;
        const char* filter;
        const char* all;
    };
    const Case cases[] = {
        {"en", FileKind::SavedGame, "Choose a savegame", "Saved games | *.bmsave", "All files | *"},
        {"en", FileKind::Campaign, "Choose a campaign file", "Campaign files | *.bmcamp", "All files | *"},
        {"de", FileKind::SavedGame, "Spielstand wählen", "Spielstände | *.bmsave", "Alle Dateien | *"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        select_language(c.language);
        const std::vector<std::string> command = file_dialog_command("/home/a b/saves", c.kind);
        // One argument each however the folder and the texts are spelled: no shell splits them.
        const std::vector<std::string> expected = {
            "zenity",
            "--file-selection",
            "--filename=/home/a b/saves/",  // the trailing slash opens the dialog inside the folder
            std::string("--title=") + c.title,
            std::string("--file-filter=") + c.filter,
            std::string("--file-filter=") + c.all,
        };
        EXPECT_EQ(command, expected);
    }
    select_language("en");
}

}  // namespace
}  // namespace bm
