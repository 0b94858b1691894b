// Another program's text swapped out of a player's campaign file by a save, when the exchange back
// fails: kept under a name of its own in the first folder that takes one, or marked where it
// stands; the notice names every file whole in the smallest window and stays until closed, the
// terminal has it too, and a start afterwards keeps the text and gives it a name of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/kept_file.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "base/temporary_file.h"
#include "campaign/campaign_doc.h"
#include "tests/support/editor_pick.h"
#include "tests/support/file_attributes.h"
#include "tests/support/frame_window.h"
#include "tests/support/held_dialog.h"
#include "tests/support/raised_toast.h"
#include "tests/support/replace_watch.h"
#include "tests/ui/drawn_text.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

constexpr Color toast_ink = unit_color(1.0f, 0.84f, 0.25f);

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The lines of the editor's toast this frame drew, top to bottom.
std::vector<std::string> toast_lines(const test::FrameWindow& w) {
    std::vector<hud_test::DrawnText> lines;
    for (const hud_test::DrawnText& t : hud_test::drawn_texts(w.gfx.calls, w.state.font))
        if (t.color == toast_ink) lines.push_back(t);
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.y < b.y; });
    std::vector<std::string> out;
    for (const hud_test::DrawnText& line : lines) out.push_back(line.text);
    return out;
}

// Whatever a player can read of the editor's toast: its lines as drawn, scrolled through with the
// wheel over it where it holds more than its box, joined again where the wrap broke them (at a
// space, or inside a long path with its mark).
std::string read_toast(test::FrameWindow& w) {
    std::vector<std::string> lines = toast_lines(w);
    const ToastQueue& toasts = w.state.toasts;
    for (size_t guard = 0; toasts.scroll < toasts.drawn.max_scroll && guard < 200; ++guard) {
        const float f = interface_factor(w.state.ui);
        const Rect& box = toasts.drawn.box;
        w.input.mouse = Vec2{(box.x + box.w / 2) / f, (box.y + box.h / 2) / f};
        w.input.wheel = Vec2{0.0f, -1.0f};
        w.step();
        const std::vector<std::string> shown = toast_lines(w);
        if (!shown.empty()) lines.push_back(shown.back());
    }
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : " ") + line;
    for (size_t at; (at = text.find("\u2026 ")) != std::string::npos;) text.erase(at, std::string("\u2026 ").size());
    return text;
}

// The files under `root` that hold `text`.
std::set<fs::path> files_holding(const fs::path& root, const std::string& text) {
    std::set<fs::path> out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && read_file(entry.path()) == text) out.insert(entry.path());
    return out;
}

// The writer's temporary names in a folder.
std::vector<fs::path> temporaries_in(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder))
        if (is_writer_temporary_name(entry.path().filename().string())) out.push_back(entry.path());
    return out;
}

// Where the player's campaign file lies, how long its name is, and which folders take no new
// name at the exchange back.
struct ExchangeBackRow {
    const char* name;
    bool long_name;   // 251 bytes, the longest such a file system keeps but for four
    bool in_saves;    // else in a folder of the player's elsewhere
    bool store_too;   // the store folder made immutable as well as the file's own
    bool saves_too;   // and the saves folder
    const char* stem = "Mine";  // of the file's name, when not long
};

void PrintTo(const ExchangeBackRow& row, std::ostream* out) { *out << row.name; }

class AnExchangeBackThatFails : public testing::TestWithParam<ExchangeBackRow> {};

TEST_P(AnExchangeBackThatFails, KeepsTheOtherTextUnderANameOfItsOwnOrMarkedAndTellsItWhole) {
    if (::geteuid() != 0) GTEST_SKIP() << "the folders are made immutable here with chattr +i, by root";
    const ExchangeBackRow& row = GetParam();
    test::FrameWindow w(test::DataFolder::English);
    test::HeldDialog dialog;
    const fs::path root = w.data->root();
    const fs::path saves = root / "saves";
    const fs::path store = root / "store";
    const fs::path folder = row.in_saves ? saves : root / "elsewhere";
    const std::string stem = row.long_name ? std::string(244, 'L') : row.stem;
    const fs::path mine = folder / (stem + ".bmcamp");
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Mine";
    add_mission(doc);
    fs::create_directories(folder);
    fs::create_directories(saves);
    std::ofstream(mine, std::ios::binary) << campaign_to_json(doc);
    if (row.long_name) {
        ASSERT_EQ(mine.filename().string().size(), 251u);
    }

    w.input.window_size = w.input.screen_size = {800.0f, 500.0f};
    w.step();
    w.click(MenuItemTag::CampaignEditor);
    w.step();
    ASSERT_TRUE(w.state.editor);
    test::open_file_in_editor(w);
    dialog.pick_file(mine);
    w.step();
    w.settle_campaign();
    ASSERT_EQ(w.state.editor->doc.name, "Mine");
    const std::string saved = campaign_to_json(w.state.editor->doc);

    struct Unmark {
        std::vector<fs::path> folders;
        void all() {
            for (const fs::path& f : folders) (void)test::mark_immutable(f, false);
            folders.clear();
        }
        ~Unmark() { all(); }
    } unmark;
    const std::string theirs = "{\"name\": \"another program's\"}";
    int refused = 0;
    testing::internal::CaptureStderr();
    {
        test::ScopedReplaceWatch watch([&](ReplaceStep step, const fs::path&, const fs::path& target) {
            if (target != mine) return;
            if (step == ReplaceStep::Exchanging) std::ofstream(mine, std::ios::binary | std::ios::trunc) << theirs;
            if (step != ReplaceStep::ExchangingBack) return;
            std::vector<fs::path> immutable = {folder};
            if (row.store_too) immutable.push_back(store);
            if (row.saves_too && !row.in_saves) immutable.push_back(saves);
            for (const fs::path& f : immutable) {
                if (const int err = test::mark_immutable(f, true); err != 0) refused = err;
                else unmark.folders.push_back(f);
            }
        });
        test::press_text(w, tr("ed.save_file"));
    }
    w.step();
    const std::string said = testing::internal::GetCapturedStderr();
    if (refused != 0) GTEST_SKIP() << "chattr +i is refused: " << std::strerror(refused);

    // The game's text is in the file; the other program's where the notice says, under the
    // temporary's name in the file's folder too, since that folder let nothing go.
    EXPECT_EQ(read_file(mine), saved);
    const std::vector<fs::path> stays = temporaries_in(folder);
    ASSERT_EQ(stays.size(), 1u);
    EXPECT_EQ(read_file(stays[0]), theirs);
    const std::string changed_name = (row.long_name ? std::string(240, 'L') : stem) + "-changed.bmcamp";
    // The first folder after its own that takes a name: saves, then store.
    const bool saves_takes = !row.in_saves && !row.saves_too;
    const fs::path kept = saves_takes ? saves / changed_name : row.store_too ? fs::path() : store / changed_name;
    // Found by the next start: through the record in the store folder, or through the mark in the
    // saves folder, which the start looks through.
    const bool marked = !row.store_too || row.in_saves;
    std::string notice = tr_args("campaign.saved", {mine.string()}) + ". ";
    if (kept.empty()) {
        notice += tr_args(marked ? "left.kept_in_place" : "left.kept_in_place_unmarked",
                          {mine.string(), stays[0].string(), reason_text(EPERM)});
    } else {
        EXPECT_EQ(read_file(kept), theirs);
        notice += tr_args("left.kept_aside", {mine.string(), kept.string(), reason_text(EPERM)}) + " " +
                  tr_args(marked ? "left.kept_also_in" : "left.kept_also_in_unmarked", {stays[0].string()});
    }
    if (!marked) notice += " " + tr_args("left.kept_unmarked_elsewhere", {stays[0].string()});
    EXPECT_EQ(test::newest_toast(w.state.toasts), notice);
    EXPECT_NE(said.find("BryndleMarch: " + notice + "\n"), std::string::npos) << said;
    // Whole in the smallest window, each path as it is, once what was said before has had its time.
    w.until_shown(notice);
    EXPECT_EQ(read_toast(w), notice);

    // Still there after ten seconds and more, until the player closes it.
    for (int i = 0; i < 220; ++i) w.step();
    EXPECT_EQ(w.state.toasts.text, notice);
    EXPECT_FALSE(toast_lines(w).empty());
    const Rect box = w.state.toasts.drawn.box;
    w.click_ui(Vec2{box.x + box.w / 2, box.y + box.h / 2});
    EXPECT_FALSE(w.state.toasts.text);
    EXPECT_TRUE(toast_lines(w).empty());

    // A start afterwards, once the folders take names again: nothing of the other program's
    // text goes, and what stood under the temporary's name gets a name of its own beside it,
    // as the notice promised; where it promised nothing, the text stays as it was, unnamed.
    unmark.all();
    std::set<fs::path> expected_holding = {marked ? folder / changed_name : stays[0]};
    if (!kept.empty()) expected_holding.insert(kept);
    testing::internal::CaptureStderr();
    test::FrameWindow again(test::DataFolder::Given);
    const std::string restart_said = testing::internal::GetCapturedStderr();
    if (!marked) {
        EXPECT_EQ(files_holding(root, theirs), expected_holding);
        EXPECT_EQ(temporaries_in(folder), stays);
        EXPECT_EQ(test::newest_toast(again.state.toasts), "");
        return;
    }
    EXPECT_EQ(files_holding(root, theirs), expected_holding);
    EXPECT_TRUE(temporaries_in(folder).empty());
    const std::string named = tr_args("kept.named", {stays[0].string(), (folder / changed_name).string()});
    EXPECT_EQ(test::newest_toast(again.state.toasts), named);
    EXPECT_NE(restart_said.find("BryndleMarch: " + named + "\n"), std::string::npos) << restart_said;
    // On the title screen too it stays past ten seconds, until the player clicks it.
    for (int i = 0; i < 220; ++i) again.step();
    EXPECT_EQ(again.state.toasts.text, named);
    again.close_toast();
    EXPECT_FALSE(again.state.toasts.text);
    // And the next start has nothing more to tell.
    test::FrameWindow third(test::DataFolder::Given);
    EXPECT_EQ(test::newest_toast(third.state.toasts), "");
    EXPECT_EQ(files_holding(root, theirs), expected_holding);
}

// Another program takes the swapped-out text away from under the temporary's name before the
// exchange back: the notice says where it was taken from, and names no file the text is not in.
TEST(KeptTexts, ATextAnotherProgramTookAwayFirstIsToldAsTaken) {
    test::FrameWindow w(test::DataFolder::English);
    test::HeldDialog dialog;
    const fs::path folder = fs::path(w.data->root()) / "elsewhere";
    const fs::path mine = folder / "Mine.bmcamp";
    CampaignDoc doc = new_campaign_doc();
    doc.name = "Mine";
    add_mission(doc);
    fs::create_directories(folder);
    std::ofstream(mine, std::ios::binary) << campaign_to_json(doc);
    w.click(MenuItemTag::CampaignEditor);
    w.step();
    ASSERT_TRUE(w.state.editor);
    test::open_file_in_editor(w);
    dialog.pick_file(mine);
    w.step();
    w.settle_campaign();
    ASSERT_EQ(w.state.editor->doc.name, "Mine");
    const std::string theirs = "{\"name\": \"another program's\"}";
    fs::path taken_from;
    testing::internal::CaptureStderr();
    {
        test::ScopedReplaceWatch watch([&](ReplaceStep step, const fs::path& temporary, const fs::path& target) {
            if (target != mine) return;
            if (step == ReplaceStep::Exchanging) std::ofstream(mine, std::ios::binary | std::ios::trunc) << theirs;
            if (step != ReplaceStep::ExchangingBack) return;
            taken_from = temporary;
            fs::rename(temporary, folder / "taken.bmcamp");
        });
        test::press_text(w, tr("ed.save_file"));
    }
    w.step();
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(taken_from.empty());
    EXPECT_EQ(test::newest_toast(w.state.toasts),
              tr_args("campaign.saved", {mine.string()}) + ". " +
                  tr_args("left.kept_gone", {mine.string(), taken_from.string(), reason_text(ENOENT)}));
    EXPECT_EQ(read_file(folder / "taken.bmcamp"), theirs);
    EXPECT_EQ(read_file(mine), campaign_to_json(w.state.editor->doc));
    EXPECT_TRUE(temporaries_in(folder).empty());
}

const ExchangeBackRow exchange_back_rows[] = {
    {"SavesImmutable", false, true, false, false},
    {"SavesAndStoreImmutable", false, true, true, false},
    {"ALongNameInAFolderElsewhere", true, false, false, false},
    {"ALongNameInSaves", true, true, false, false},
    {"EveryFolderImmutable", false, false, true, true},
    {"ABlankInTheNameElsewhere", false, false, false, false, "My Tale"},
    {"ABlankInTheNameInSaves", false, true, false, false, "My Tale"},
};
INSTANTIATE_TEST_SUITE_P(KeptTexts, AnExchangeBackThatFails, testing::ValuesIn(exchange_back_rows),
                         [](const testing::TestParamInfo<ExchangeBackRow>& info) { return info.param.name; });

}  // namespace
}  // namespace bm
