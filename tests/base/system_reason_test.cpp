// The system's reasons told in the player's language, from the error number and from the words
// the writer's outcome carries; a reason the game has no words for keeps the system's.
#include "base/system_reason.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/dialog_failures.h"
#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"

namespace bm {
namespace {

struct German {
    German() { select_language("de"); }
    ~German() { select_language("en"); }
};

// Every reason a file's read or write can end with (the error numbers of open, read, write, fsync,
// rename, link and their kin) is told in each language: in the game's own words or in a sentence
// of that language with the system's text after it, never as the system's English alone, and the
// same whether it comes as a number or in the words the writer carries.
TEST(SystemReason, TheReasonsAPlayerMeetsAreToldInTheirLanguage) {
    const int file_errors[] = {EACCES,  EPERM,  ENOSPC, EROFS,  ENOENT, ENAMETOOLONG, EISDIR, ENOTDIR,
                               ENXIO,   ENODEV, EPIPE,  ESPIPE, EIO,    EDQUOT,       EFBIG,  ELOOP,
                               EEXIST,  EBUSY,  EXDEV,  ENOTSUP, ETXTBSY, EMLINK,     EINVAL, EAGAIN,
                               EMFILE,  ENFILE, ENOMEM, EINTR,  ESTALE, ENOTEMPTY,    EOVERFLOW, EBADF};
    std::map<int, std::string> english;
    select_language("en");
    for (int err : file_errors) english[err] = reason_text(err);
    for (const auto& [code, own] : language_list()) {
        select_language(code);
        for (int err : file_errors) {
            const std::string system = std::strerror(err);
            SCOPED_TRACE(code + ": " + system);
            const std::string told = reason_text(err);
            EXPECT_NE(told, system);
            EXPECT_FALSE(told.empty());
            if (code != "en") {
                EXPECT_NE(told, english[err]) << "told in English";
            }
            EXPECT_EQ(reason_text(std::string_view(system)), told);
        }
    }
    select_language("en");
}

// A reason the game has no words of its own for keeps the system's text, after words of the
// player's language.
TEST(SystemReason, AnUnknownSystemReasonFollowsATranslatedSentence) {
    German german;
    for (int err : {ENOTSUP, EXDEV, EBUSY}) {
        const std::string system = std::strerror(err);
        SCOPED_TRACE(system);
        const std::string told = reason_text(err);
        EXPECT_EQ(told, tr_args("reason.other", {system}));
        EXPECT_NE(told.find(system), std::string::npos);
        EXPECT_GT(told.size(), system.size());
        EXPECT_EQ(reason_text(std::string_view(system)), told);
    }
}

TEST(SystemReason, TheWritersOwnReasonsAreToldToo) {
    German german;
    EXPECT_EQ(reason_text(every_name_taken_reason), tr("reason.names_taken"));
    EXPECT_EQ(reason_text(std::string_view(writer_closed_reason)), tr("reason.game_ending"));
    EXPECT_EQ(reason_text(no_progress_reason), tr("reason.no_progress"));
}

// A text that is no reason of the system's, the writer's or the dialog's stays as it is.
TEST(SystemReason, ATextThatIsNoReasonStaysAsItIs) {
    German german;
    EXPECT_EQ(reason_text(std::string_view("Some new reason")), "Some new reason");
    EXPECT_EQ(reason_text(std::string_view("")), "");
    EXPECT_EQ(reason_text(std::string_view("@")), "@");
}

// The words of the English frame left in a notice shown in another language: the notice with
// the system's own texts and the names it quotes taken out, read word by word.
std::vector<std::string> english_words_left(const std::string& told, const std::vector<std::string>& quoted) {
    static const std::set<std::string> english = {"the",     "was",     "did",   "not", "could",  "its",
                                                  "by",      "with",    "ended", "guard", "hook", "game's",
                                                  "dialog's", "started", "reports", "found", "run"};
    std::string frame = told;
    const auto erase_all = [&](const std::string& text) {
        for (size_t at = frame.find(text); !text.empty() && at != std::string::npos; at = frame.find(text))
            frame.erase(at, text.size());
    };
    for (int err = 1; err < 256; ++err) erase_all(std::strerror(err));
    for (const std::string& q : quoted) erase_all(q);
    std::vector<std::string> left;
    std::string word;
    for (size_t i = 0; i <= frame.size(); ++i) {
        const char c = i < frame.size() ? frame[i] : ' ';
        if (std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '\'') {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            continue;
        }
        if (english.contains(word)) left.push_back(word);
        word.clear();
    }
    return left;
}

// The file dialog's own failures, as its thread words them, in German: no word of the English
// frame is left; only the system's own text, a program's name and a number stand as they came.
// The check finds the English of a failure carried in English words, as they were once carried.
TEST(SystemReason, TheFileDialogsFailuresAreToldInThePlayersLanguage) {
    const std::vector<std::string> quoted = {"ld.so: cannot open shared object file", "zenity", "/usr/bin/kdialog"};
    const std::vector<std::string> failures = {
        no_start_hook_failure(),
        own_file_unknown_failure(),
        guard_signal_failure(9),
        guard_status_failure(127),
        guard_said_failure(quoted[0]),
        program_failure(quoted[1], ENOENT),
        program_failure(quoted[2], ENOEXEC),
        std::strerror(ENOTSUP),
        std::strerror(EXDEV),
        std::strerror(EBUSY),
    };
    const auto in = [&](const char* code, const std::string& failure) {
        select_language(code);
        std::string told = tr_args("file.dialog_failed", {reason_text(failure)});
        select_language("en");
        return told;
    };
    for (const std::string& failure : failures) {
        SCOPED_TRACE(failure);
        const std::string told = in("de", failure);
        EXPECT_NE(told, in("en", failure));
        EXPECT_EQ(told.find('\x1f'), std::string::npos) << "a reference shown as it was carried";
        EXPECT_EQ(told.find('@'), std::string::npos);
        EXPECT_EQ(english_words_left(told, quoted), std::vector<std::string>{}) << told;
    }
    for (const char* english : {"the dialog's guard was ended by signal 9", "the game's start hook did not run"})
        EXPECT_FALSE(english_words_left(in("de", english), quoted).empty()) << english;
}

}  // namespace
}  // namespace bm
