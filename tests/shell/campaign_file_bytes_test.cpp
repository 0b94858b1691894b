// A maker's campaign file through the editor as a maker uses it: a file with a byte that is no
// character is refused with its place and left as it is, a file opened and saved with nothing
// changed keeps its bytes, and a file dropped on the editor is answered with where campaign files
// open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/lang.h"
#include "base/save_writer.h"
#include "campaign/campaign_doc.h"
#include "tests/support/data_dir.h"
#include "tests/support/editor_pick.h"
#include "tests/support/frame_window.h"
#include "tests/support/held_dialog.h"
#include "tests/support/raised_toast.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

void write_bytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The editor opened from the title on its new campaign, as a maker begins.
void open_editor(test::FrameWindow& w) {
    test::open_campaign_editor(w);
    ASSERT_TRUE(w.state.editor);
}

// The file at `path` picked through the editor's Open, read and applied.
void open_in_editor(test::FrameWindow& w, test::HeldDialog& dialog, const fs::path& path) {
    test::open_file_in_editor(w);
    dialog.pick_file(path);
    w.step();
    w.settle_campaign();
    w.step();
}

// "Save file", and the frame after the writer is done.
void save_file(test::FrameWindow& w) {
    test::press_text(w, tr("ed.save_file"));
    wait_for_writes(process_writer());
    w.step();
}

// Line and column of the byte at `at`, counted as a text editor counts them in text that is UTF-8
// up to there: a line per line feed, a column per character.
std::pair<int, int> place_of(const std::string& text, size_t at) {
    int line = 1;
    size_t line_start = 0;
    for (size_t i = 0; i < at; ++i)
        if (text[i] == '\n') ++line, line_start = i + 1;
    int column = 1;
    for (size_t i = line_start; i < at; ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++column;
    return {line, column};
}

// A campaign named "Próba X" as the game writes it, with the X replaced by `bad`: a stray byte, a
// two-byte character cut after its first byte, a three-byte one cut after its second. Opened
// through Open, it is refused with the place of that byte, told as a text that is no JSON; the
// editor keeps its campaign, and neither the refusal nor a Save file after it touches the file.
TEST(CampaignFileBytes, AByteThatIsNoCharacterIsRefusedWithItsPlaceAndTheFileIsLeftAlone) {
    struct Case {
        const char* what;
        std::string bad;
    };
    const Case cases[] = {{"a stray byte", "\xff"}, {"a cut two-byte character", "\xc3"},
                          {"a cut three-byte character", "\xe2\x82"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::FrameWindow w(test::DataFolder::English);
        test::HeldDialog dialog;
        open_editor(w);
        CampaignDoc probe = w.state.editor->doc;
        probe.name = "Próba X";
        std::string bytes = campaign_to_json(probe);
        const size_t at = bytes.find("Próba X") + std::string("Próba ").size();
        bytes.replace(at, 1, c.bad);
        const fs::path file = fs::path(w.data->root()) / "maker" / "Probe.bmcamp";
        write_bytes(file, bytes);
        const std::string shown_before = w.state.editor->doc.name;

        open_in_editor(w, dialog, file);
        const auto [line, column] = place_of(bytes, at);
        EXPECT_EQ(test::newest_toast(w.state.toasts),
                  tr_args("campaign.invalid",
                          {tr_args("file.not_json", {std::to_string(line), std::to_string(column)})}));
        ASSERT_TRUE(w.state.editor);
        EXPECT_EQ(w.state.editor->doc.name, shown_before);
        EXPECT_EQ(test::bytes_of(file), bytes);
        save_file(w);
        EXPECT_EQ(test::bytes_of(file), bytes);
    }
}

// A campaign file as another program or the maker's text editor writes it (a byte-order mark,
// lines ended by CR LF, four-space indents, "é" as an escape), and one as the game writes it,
// opened through Open and saved with no change: each file holds the same bytes as before. Changed
// in the editor, the file is saved in the game's own layout with the change.
TEST(CampaignFileBytes, ACampaignOpenedAndSavedWithNoChangeKeepsItsFileByteForByte) {
    test::FrameWindow w(test::DataFolder::English);
    test::HeldDialog dialog;
    open_editor(w);
    CampaignDoc tale = w.state.editor->doc;
    tale.name = "Tale é";
    const std::string games = campaign_to_json(tale);
    std::string makers = "\xEF\xBB\xBF";
    for (size_t i = 0; i < games.size(); ++i) {
        if (games[i] == '\n') {
            makers += "\r\n";
            // Each indent of two spaces becomes four.
            size_t spaces = 0;
            while (i + 1 + spaces < games.size() && games[i + 1 + spaces] == ' ') ++spaces;
            makers += std::string(spaces * 2, ' ');
            i += spaces;
        } else {
            makers += games[i];
        }
    }
    const size_t accent = makers.find("é");
    ASSERT_NE(accent, std::string::npos);
    makers.replace(accent, std::string("é").size(), "\\u00e9");

    const fs::path folder = fs::path(w.data->root()) / "maker";
    for (const auto& [name, bytes] : {std::pair{"Theirs.bmcamp", makers}, std::pair{"Games.bmcamp", games}}) {
        SCOPED_TRACE(name);
        const fs::path file = folder / name;
        write_bytes(file, bytes);
        open_in_editor(w, dialog, file);
        ASSERT_EQ(w.state.editor->doc.name, "Tale é");
        save_file(w);
        EXPECT_EQ(test::newest_toast(w.state.toasts), tr_args("campaign.saved", {file.string()}));
        EXPECT_EQ(test::bytes_of(file), bytes);
        // Saved again: still the same.
        save_file(w);
        EXPECT_EQ(test::bytes_of(file), bytes);
    }

    // A change is written, in the game's layout.
    const fs::path theirs = folder / "Theirs.bmcamp";
    open_in_editor(w, dialog, theirs);
    ASSERT_EQ(w.state.editor->doc.name, "Tale é");
    test::press_text(w, tr("ed.add_mission"));
    w.step();
    save_file(w);
    EXPECT_EQ(test::newest_toast(w.state.toasts), tr_args("campaign.saved", {theirs.string()}));
    EXPECT_EQ(test::bytes_of(theirs), campaign_to_json(w.state.editor->doc));
    EXPECT_NE(test::bytes_of(theirs), makers);
}

// A file dropped on the editor, with its bytes or by its path, opens nothing: the editor keeps its
// campaign and says that it takes no dropped file and where campaign files open.
TEST(CampaignFileBytes, AFileDroppedOnTheEditorIsAnsweredWithWhereCampaignFilesOpen) {
    test::FrameWindow w(test::DataFolder::English);
    open_editor(w);
    CampaignDoc other = w.state.editor->doc;
    other.name = "Dropped";
    const fs::path file = fs::path(w.data->root()) / "maker" / "Dropped.bmcamp";
    write_bytes(file, campaign_to_json(other));
    const CampaignDoc before = w.state.editor->doc;
    for (const DroppedFile& dropped :
         {DroppedFile{std::nullopt, campaign_to_json(other)}, DroppedFile{file.string(), std::nullopt}}) {
        SCOPED_TRACE(dropped.path ? "by its path" : "with its bytes");
        w.input.dropped = {dropped};
        w.step();
        EXPECT_EQ(test::newest_toast(w.state.toasts), tr("ed.drop_ignored"));
        w.steps(3);
        ASSERT_TRUE(w.state.editor);
        EXPECT_EQ(w.state.editor->doc, before);
    }
}

}  // namespace
}  // namespace bm
