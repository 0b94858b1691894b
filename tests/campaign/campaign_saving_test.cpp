// Tests of a campaign's file written again when the saver lacks a right the file needs: one whose
// owner or group the new file could not be given is left as it is, and the save goes beside it.
#include "campaign/campaign_saving.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/kept_file.h"
#include "base/lang.h"
#include "base/save_notice.h"
#include "base/save_writer.h"
#include "base/store.h"
#include "tests/support/data_dir.h"
#include "tests/support/file_attributes.h"
#include "tests/support/temporaries.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool is_players_group(gid_t group) {
    std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
    const int count = groups.empty() ? 0 : ::getgroups(static_cast<int>(groups.size()), groups.data());
    groups.resize(static_cast<size_t>(std::max(count, 0)));
    return group == ::getegid() || std::find(groups.begin(), groups.end(), group) != groups.end();
}

// The player's campaign file, another user's or of a group the player is not in, opened, changed
// and saved by a game that may not change a file's owner (CAP_CHOWN laid down: a player's game):
// the file stays as it was, the campaign goes to the saves folder, and the notice says why.
// As root, the test gives the file away first; a player's test cannot.
TEST(CampaignSaving, AFileWhoseOwnerOrGroupTheGameCannotGiveIsLeftAndTheSaveGoesBesideIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give the file to another user or group to begin with";
    struct Case {
        const char* name;
        uid_t owner;
        gid_t group;
        LeftBecause why;
        const char* because;
    };
    const gid_t other_group = 65534;
    if (is_players_group(other_group)) GTEST_SKIP() << "the player belongs to group " << other_group;
    const Case cases[] = {
        {"another user's", test::nobody_uid(), static_cast<gid_t>(-1), LeftBecause::Owner,
         " belongs to another user, so the game did not write over it."},
        {"a group the player is not in", static_cast<uid_t>(-1), other_group, LeftBecause::Group,
         " belongs to a group the game cannot give a new file, so the game did not write over it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedDataDir data;
        const fs::path mine = fs::path(data.root()) / "elsewhere" / "Mine.bmcamp";
        fs::create_directories(mine.parent_path());
        CampaignDoc doc;
        doc.name = "Mine";
        const std::string opened = campaign_to_json(doc);
        std::ofstream(mine, std::ios::binary) << opened;
        ASSERT_EQ(::chown(mine.c_str(), c.owner, c.group), 0);
        const test::FileCarries before = test::carries_of(mine);
        note_opened_from(doc, mine, opened);
        doc.author = "Someone";

        std::vector<FinishedWrite> finished;
        {
            test::ScopedCapabilityDrop no_chown(CAP_CHOWN);
            ASSERT_TRUE(no_chown.dropped());
            SaveWriter writer;  // its thread starts at the first write, without the right
            queue_campaign_save(writer, doc);
            wait_for_writes(writer);
            finished = take_finished_writes(writer);
        }
        const fs::path saved_anew = fs::path(data.root()) / "saves" / "Mine.bmcamp";
        ASSERT_EQ(finished.size(), 1u);
        EXPECT_TRUE(finished[0].status.ok());
        EXPECT_EQ(finished[0].path, saved_anew);
        EXPECT_EQ(finished[0].left, (std::vector<LeftFile>{LeftFile{mine, c.why, {}, {}}}));
        EXPECT_EQ(saved_file_notice(finished[0].notice_key, finished[0].path, finished[0].status, finished[0].left),
                  "Campaign saved: " + saved_anew.string() + ". " + mine.string() + c.because);
        EXPECT_EQ(read_file(mine), opened);
        EXPECT_EQ(test::carries_of(mine), before);
        EXPECT_EQ(read_file(saved_anew), campaign_to_json(doc));
        EXPECT_TRUE(test::temporaries_of(mine).empty());
    }
}

}  // namespace
}  // namespace bm
