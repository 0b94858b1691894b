// A write that fails is told on the terminal once, in the player's language, through the real
// frame: a record the player is told of on screen by its notice alone, a record told nowhere
// else by one line of its own; never first in other words.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/data_folder.h"
#include "base/lang.h"
#include "base/store.h"
#include "base/system_reason.h"
#include "tests/support/file_attributes.h"
#include "tests/support/frame_window.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

// The lines the game put on the terminal.
std::vector<std::string> lines_of(const std::string& said) {
    std::vector<std::string> out;
    for (size_t at = 0; at < said.size();) {
        const size_t end = said.find('\n', at);
        out.push_back(said.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? said.size() : end + 1;
    }
    return out;
}

TEST(FailedWriteWords, EachFailedWriteIsToldOnceInThePlayersLanguage) {
    if (::geteuid() != 0) GTEST_SKIP() << "the store folder is made immutable here with chattr +i, by root";
    struct English {
        ~English() { select_language("en"); }
    } restore;
    test::FrameWindow w(test::DataFolder::English);
    w.state.settings.language = "de";
    w.state.settings_changed = true;
    w.step();
    ASSERT_EQ(current_language(), "de");
    const fs::path store = store_folder();
    struct Unmark {
        fs::path folder;
        ~Unmark() {
            if (!folder.empty()) (void)test::mark_immutable(folder, false);
        }
    } unmark;
    if (const int err = test::mark_immutable(store, true); err != 0)
        GTEST_SKIP() << "chattr +i is refused on " << store << ": " << std::strerror(err);
    unmark.folder = store;

    testing::internal::CaptureStderr();
    // The settings, told on screen; then a record the player is told of nowhere else.
    w.key(key_kp_add);
    w.step();
    store_set(process_store(), "bm.session", "");
    w.step();
    w.step();
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string reason = reason_text(EPERM);
    EXPECT_EQ(lines_of(said),
              (std::vector<std::string>{"BryndleMarch: " + tr_args("write.settings", {reason}),
                                        "BryndleMarch: " + tr_args("save.failed", {(store / "bm.session").string(), reason})}))
        << said;
    EXPECT_EQ(said.find("cannot write"), std::string::npos) << said;
    EXPECT_NE(tr("save.failed"), tr_in("en", "save.failed"));
}

}  // namespace
}  // namespace bm
