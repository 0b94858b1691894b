// The system's reasons told in the player's language, from the error number and from the words
// the writer's outcome carries; a reason the game has no words for keeps the system's.
#include "base/system_reason.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "base/lang.h"
#include "base/save_writer.h"
#include "base/store.h"

namespace bm {
namespace {

struct German {
    German() { select_language("de"); }
    ~German() { select_language("en"); }
};

TEST(SystemReason, TheReasonsAPlayerMeetsAreToldInTheirLanguage) {
    German german;
    struct Case {
        int err;
        const char* key;
    };
    const Case cases[] = {
        {EACCES, "reason.no_permission"}, {EPERM, "reason.not_permitted"},  {ENOSPC, "reason.no_space"},
        {EROFS, "reason.read_only"},      {ENOENT, "reason.no_such_file"},  {ENAMETOOLONG, "reason.name_too_long"},
        {EISDIR, "reason.is_folder"},     {ENXIO, "reason.no_device"},      {ENODEV, "reason.no_device"},
        {EPIPE, "reason.broken_pipe"},    {ESPIPE, "reason.pipe"},          {EIO, "reason.io_error"},
        {EDQUOT, "reason.quota"},         {EFBIG, "reason.too_large"},      {ENOTDIR, "reason.not_folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::strerror(c.err));
        EXPECT_EQ(reason_text(c.err), tr(c.key));
        EXPECT_NE(reason_text(c.err), std::strerror(c.err));
        // The same reason as the writer's outcome carries it, in the system's words.
        EXPECT_EQ(reason_text(std::string_view(std::strerror(c.err))), tr(c.key));
    }
}

TEST(SystemReason, TheWritersOwnReasonsAreToldToo) {
    German german;
    EXPECT_EQ(reason_text(every_name_taken_reason), tr("reason.names_taken"));
    EXPECT_EQ(reason_text(std::string_view(writer_closed_reason)), tr("reason.game_ending"));
    EXPECT_EQ(reason_text(no_progress_reason), tr("reason.no_progress"));
}

TEST(SystemReason, AReasonWithoutWordsOfTheGamesKeepsTheSystems) {
    German german;
    EXPECT_EQ(reason_text(EXDEV), std::strerror(EXDEV));
    EXPECT_EQ(reason_text(std::string_view("Some new reason")), "Some new reason");
    EXPECT_EQ(reason_text(std::string_view("")), "");
}

}  // namespace
}  // namespace bm
