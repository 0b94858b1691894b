// A file the game refuses is refused in the player's language, through the real frame: in the
// campaign editor's Open and through Load game, plain text, an empty file and a version that is no
// whole number are told in German with no English word, and a file the player may not read with
// a German reason.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "base/lang.h"
#include "base/system_reason.h"
#include "campaign/campaign_doc.h"
#include "save/game_json.h"
#include "save/save_file.h"
#include "tests/support/editor_pick.h"
#include "tests/support/frame_window.h"
#include "tests/support/held_dialog.h"
#include "tests/support/raised_toast.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

// The words of the reader's and the system's English that used to reach the player.
const std::set<std::string> english_words = {
    "invalid", "expected", "EOF",   "while",      "parsing", "value", "line",     "column", "floating",
    "point",   "type",     "u32",   "campaign",   "file",    "the",   "version",  "not",    "Permission",
    "denied",  "is",       "empty", "Operation",  "permitted", "of", "at",
};

// The English words in `text` (its runs of ASCII letters and digits).
std::vector<std::string> english_in(const std::string& text) {
    std::vector<std::string> found;
    std::string word;
    const auto end_word = [&] {
        if (english_words.contains(word)) found.push_back(word);
        word.clear();
    };
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) word += c;
        else end_word();
    }
    end_word();
    return found;
}

struct German {
    ~German() { select_language("en"); }
};

void choose_german(test::FrameWindow& w) {
    w.state.settings.language = "de";
    w.state.settings_changed = true;
    w.step();
    ASSERT_EQ(current_language(), "de");
}

std::string game_text() {
    Game g;
    g.map.w = 3;
    g.map.h = 2;
    g.map.t.assign(6, Tile{});
    return game_to_json(g);
}

// The texts refused, as a campaign file and as a saved game, each with what the player is told
// of it (in the language chosen when they are made).
struct Refused {
    const char* name;
    std::string campaign_bytes;
    std::string as_campaign;
    std::string save_bytes;
    std::string as_save;
};

std::vector<Refused> refused_texts() {
    const std::string campaign_head = "{\"format\": \"bryndlemarch.campaign\", \"version\": ";
    const std::string save_head = "{\"format\":\"bryndlemarch-save\",\"version\":";
    const std::string game = ",\"game\":" + game_text() + "}";
    const std::string invalid = tr("save.err_invalid");
    const std::string plain = "Notizen zur Kampagne";
    return {
        {"plain text", plain, tr_args("file.not_json", {"1", "1"}), plain,
         invalid + " " + tr_args("file.not_json", {"1", "1"})},
        {"an empty file", "", tr("file.empty"), "", invalid + " " + tr("file.empty")},
        {"version 99.0", campaign_head + "99.0}", tr_args("campaign.no_version", {"99.0", "1", "48"}),
         save_head + "99.0" + game, tr_args("save.no_version", {"99.0", "1", "41"})},
        {"version \"99\"", campaign_head + "\"99\"}", tr_args("campaign.no_version", {"\"99\"", "1", "48"}),
         save_head + "\"99\"" + game, tr_args("save.no_version", {"\"99\"", "1", "41"})},
    };
}

TEST(RefusalWords, TheEditorsOpenRefusesInThePlayersLanguage) {
    German restore;
    test::FrameWindow w(test::DataFolder::English);
    test::HeldDialog dialog;
    choose_german(w);
    w.click(MenuItemTag::CampaignEditor);
    w.step();
    ASSERT_TRUE(w.state.editor);
    const std::string before = w.state.editor->doc.name;
    for (const Refused& r : refused_texts()) {
        SCOPED_TRACE(r.name);
        test::pick_in_editor(w, dialog, r.campaign_bytes);
        w.step();
        w.settle_campaign();
        const std::string told = test::newest_toast(w.state.toasts);
        EXPECT_EQ(told, tr_args("campaign.invalid", {r.as_campaign}));
        EXPECT_EQ(english_in(told), std::vector<std::string>{}) << told;
        // The same refusal in English names the words the German one has none of.
        EXPECT_FALSE(english_in(tr_in("en", "campaign.invalid")).empty());
        EXPECT_EQ(w.state.editor->doc.name, before);
        w.steps(2);
    }
}

TEST(RefusalWords, LoadGameRefusesInThePlayersLanguage) {
    German restore;
    test::FrameWindow w(test::DataFolder::English);
    test::HeldDialog dialog;
    choose_german(w);
    for (const Refused& r : refused_texts()) {
        SCOPED_TRACE(r.name);
        w.click(MenuItemTag::LoadGame);
        dialog.pick(r.save_bytes);
        w.step();
        w.settle_save();
        const std::string told = test::newest_toast(w.state.toasts);
        EXPECT_EQ(told, r.as_save);
        EXPECT_EQ(english_in(told), std::vector<std::string>{}) << told;
        w.now += 5.0;  // the refusal has had its time
        w.step();
    }
}

// A file of mode 000 picked by a player who may not read it: the reason is German too, in the
// editor's Open and through Load game.
TEST(RefusalWords, AFileThePlayerMayNotReadIsToldWithAReasonInTheirLanguage) {
    German restore;
    test::FrameWindow w(test::DataFolder::English);
    test::HeldDialog dialog;
    choose_german(w);
    char pattern[] = "/tmp/bm_locked_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path open_folder = pattern;
    ASSERT_EQ(::chmod(open_folder.c_str(), 0755), 0);
    struct Gone {
        fs::path folder;
        ~Gone() { fs::remove_all(folder); }
    } gone{open_folder};
    const fs::path locked = open_folder / "verschlossen.bmcamp";
    std::ofstream(locked, std::ios::binary) << "{}";
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    // The permission is a player's: a test run as root reads it as the player would.
    const auto pick_as_player = [&] {
        const bool as_player = ::geteuid() == 0;
        if (as_player) {
            ASSERT_EQ(::seteuid(65534), 0) << std::strerror(errno);
        }
        dialog.pick_file(locked);
        if (as_player) {
            ASSERT_EQ(::seteuid(0), 0) << std::strerror(errno);
        }
    };
    const std::string unreadable = tr_args("file.unreadable", {locked.string(), reason_text(EACCES)});
    ASSERT_EQ(reason_text(EACCES), tr_in("de", "reason.no_permission"));

    w.click(MenuItemTag::LoadGame);
    pick_as_player();
    w.step();
    w.settle_save();
    EXPECT_EQ(test::newest_toast(w.state.toasts), unreadable);
    EXPECT_EQ(english_in(test::newest_toast(w.state.toasts)), std::vector<std::string>{});
    w.now += 5.0;
    w.step();

    w.click(MenuItemTag::CampaignEditor);
    w.step();
    ASSERT_TRUE(w.state.editor);
    test::open_file_in_editor(w);
    pick_as_player();
    w.step();
    w.settle_campaign();
    const std::string told = test::newest_toast(w.state.toasts);
    EXPECT_EQ(told, tr_args("campaign.invalid", {unreadable}));
    EXPECT_EQ(english_in(told), std::vector<std::string>{}) << told;
}

}  // namespace
}  // namespace bm
