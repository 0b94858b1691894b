// Files picked in the campaign editor's Open dialog, read as the dialog reads them: a file that is
// no campaign of this game (a saved game, JSON of another shape, another format, a newer version)
// is refused in words of its own and never written; a file that cannot be read is told with the
// true reason, without the game waiting on it; every campaign the game writes opens, also with a
// byte-order mark before it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/data_folder.h"
#include "base/lang.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/system_reason.h"
#include "campaign/campaign_limits.h"
#include "campaign/coop_league.h"
#include "campaign/demo_campaign.h"
#include "campaign/tutorial_campaign.h"
#include "save/save_file.h"
#include "tests/support/campaign_asks.h"
#include "tests/support/data_dir.h"
#include "tests/support/editor_pick.h"
#include "tests/support/raised_toast.h"

namespace bm {
namespace {

using test::bytes_of;

namespace fs = std::filesystem;

// The title's campaign editor, open on a campaign of its own ("Before").
struct EditorWindow {
    test::HeldDialog dialog;
    test::FrameWindow w{test::DataFolder::English};
    fs::path folder;

    EditorWindow() {
        CampaignDoc before = test::frost();
        before.name = "Before";
        test::open_campaign_in_editor(w, dialog, before);
        folder = fs::path(data_dir()) / "elsewhere";
        fs::create_directories(folder);
    }
    // The file at `path` picked in Open, read and applied as far as it goes.
    void open(const fs::path& path) {
        test::open_file_in_editor(w);
        dialog.pick_file(path);
        w.step();
        w.settle_campaign();
    }
    std::string toast() const { return test::newest_toast(w.state.toasts); }
    void save_file() {
        test::press_text(w, tr("ed.save_file"));
        wait_for_writes(process_writer());
        w.step();
    }
};

// A saved game, JSON of another shape, an empty object, a list, a campaign of another format and
// one of a newer version with fields this version does not know: each picked in Open is refused
// with its own words, the editor keeps its campaign, and Save file then leaves the file as it was.
TEST(CampaignOpening, AFileThatIsNoCampaignOfThisGameIsRefusedAndNeverWritten) {
    select_language("en");
    std::string other_format = campaign_to_json(test::frost());
    other_format.replace(other_format.find("bryndlemarch.campaign"), 21, "another.campaign");
    std::string newer = campaign_to_json(test::frost());
    newer.replace(newer.find("\"version\": 2"), 12, "\"version\": 99, \"new_feature\": {\"keep\": \"me\"}");
    newer.replace(newer.find("\"key\": \"m01\""), 12, "\"key\": \"m01\", \"weather\": \"storm\"");
    Game small;
    small.map.w = small.map.h = 8;
    small.map.t.assign(64, Tile{});
    struct Row {
        const char* name;
        std::string bytes;
        const char* key;
    };
    const std::vector<Row> rows = {
        {"mygame.bmsave", write_save(small), "campaign.is_saved_game"},
        {"notes.json", "{\"todo\": \"buy milk\"}", "campaign.not_campaign"},
        {"empty.bmcamp", "{}", "campaign.not_campaign"},
        {"list.bmcamp", "[\"bryndlemarch.campaign\", 2, \"A list\"]", "campaign.not_campaign"},
        {"other.bmcamp", other_format, "campaign.other_format"},
        {"newer.bmcamp", newer, "campaign.newer"},
    };
    EditorWindow e;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path file = e.folder / row.name;
        std::ofstream(file, std::ios::binary) << row.bytes;
        e.open(file);
        EXPECT_EQ(e.toast(), tr_args("campaign.invalid", {tr(row.key)}));
        ASSERT_TRUE(e.w.state.editor);
        EXPECT_EQ(e.w.state.editor->doc.name, "Before");
        e.save_file();
        EXPECT_EQ(bytes_of(file), row.bytes);
    }
}

// The campaigns the game writes: the built-in ones exported, one the editor saved, and one that a
// text editor wrote back with a byte-order mark before it; each opens in the editor.
TEST(CampaignOpening, EveryCampaignTheGameWritesOpens) {
    select_language("en");
    EditorWindow e;
    e.save_file();
    const fs::path saved = fs::path(data_dir()) / "saves" / "Before.bmcamp";
    ASSERT_TRUE(fs::exists(saved)) << e.toast();
    std::vector<std::pair<std::string, std::string>> files = {
        {"tutorial.bmcamp", campaign_to_json(tutorial_campaign())},
        {"league.bmcamp", campaign_to_json(coop_campaign())},
        {"demo.bmcamp", campaign_to_json(demo_campaign())},
        {"saved.bmcamp", bytes_of(saved)},
        {"marked.bmcamp", "\xEF\xBB\xBF" + bytes_of(saved)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const fs::path file = e.folder / name;
        std::ofstream(file, std::ios::binary) << bytes;
        const Result<CampaignDoc> expected = read_campaign_file(bytes);
        ASSERT_TRUE(expected) << expected.error();
        e.open(file);
        EXPECT_EQ(e.toast(), tr_args("ed.loaded_file", {file.string()}));
        EXPECT_EQ(e.w.state.editor->doc.name, expected->name);
        EXPECT_EQ(e.w.state.editor->doc.missions.size(), expected->missions.size());
    }
}

// A file the player may not read, a pipe, a link to a device and a folder, each picked in Open:
// the toast names the path and the true reason, the dialog's reading waits on none of them, and
// the editor goes on with its campaign.
TEST(CampaignOpening, AFileThatCannotBeReadIsToldWithItsTrueReason) {
    select_language("en");
    EditorWindow e;
    // The player's own folder, open to look into: the file's mode alone keeps it from being read.
    char pattern[] = "/tmp/bm_locked_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path open_folder = pattern;
    ASSERT_EQ(::chmod(open_folder.c_str(), 0755), 0);
    struct Gone {
        fs::path folder;
        ~Gone() { fs::remove_all(folder); }
    } gone{open_folder};
    const fs::path locked = open_folder / "locked.bmcamp";
    std::ofstream(locked, std::ios::binary) << campaign_to_json(test::frost());
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const fs::path pipe = e.folder / "pipe.bmcamp";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0) << std::strerror(errno);
    const fs::path zero = e.folder / "zero.bmcamp";
    fs::create_symlink("/dev/zero", zero);
    const fs::path folder = e.folder / "folder.bmcamp";
    fs::create_directories(folder);
    struct Row {
        fs::path path;
        std::string reason;
    };
    const std::vector<Row> rows = {
        {locked, reason_text(EACCES)},
        {pipe, tr("file.is_pipe")},
        {zero, tr("file.is_device")},
        {folder, tr("file.is_folder")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path.filename().string());
        test::open_file_in_editor(e.w);
        // The permission is a player's: a test run as root reads it as the player would, under
        // an ordinary user's id.
        const bool as_player = ::geteuid() == 0 && row.path == locked;
        if (as_player) {
            ASSERT_EQ(::seteuid(65534), 0) << std::strerror(errno);
        }
        e.dialog.pick_file(row.path);
        if (as_player) {
            ASSERT_EQ(::seteuid(0), 0) << std::strerror(errno);
        }
        e.w.step();
        e.w.settle_campaign();
        EXPECT_EQ(e.toast(), tr_args("campaign.invalid", {tr_args("file.unreadable", {row.path.string(), row.reason})}));
        EXPECT_EQ(e.w.state.editor->doc.name, "Before");
        e.w.steps(2);
    }
}

// A 251-byte file name, the longest such a file system keeps but for four bytes: saved in place,
// its temporary file's name cut to fit.
TEST(CampaignOpening, AFileWithALongNameIsSavedInPlace) {
    select_language("en");
    EditorWindow e;
    const fs::path file = e.folder / (std::string(244, 'L') + ".bmcamp");
    ASSERT_EQ(file.filename().string().size(), 251u);
    std::ofstream(file, std::ios::binary) << campaign_to_json(test::frost());
    e.open(file);
    ASSERT_EQ(e.w.state.editor->doc.name, "Frost");
    e.w.state.editor->doc.author = "Longhand";
    e.save_file();
    EXPECT_EQ(e.toast(), tr_args("campaign.saved", {file.string()}));
    EXPECT_EQ(bytes_of(file), campaign_to_json(e.w.state.editor->doc));
}

}  // namespace
}  // namespace bm
