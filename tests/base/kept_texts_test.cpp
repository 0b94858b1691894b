// Another program's text that a save could not put back and that stays under a temporary's name:
// marked as the player's, kept by the start-up's removal of leftovers, and given a name of its own
// by the first start that finds a place for one.
#include "base/store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/data_dir.h"
#include "tests/support/file_attributes.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

bool has_mark(const fs::path& path) {
    return ::lgetxattr(path.c_str(), std::string(kept_text_attribute).c_str(), nullptr, 0) >= 0;
}

fs::path record_of(const test::ScopedDataDir& data) {
    return fs::path(data.root()) / "store" / std::string(kept_texts_record_name);
}

// Where a kept text stands, and which of the two marks it keeps.
struct MarkedRow {
    const char* name;
    const char* folder;  // under the data folder
    bool attribute;
    bool record;
};

void PrintTo(const MarkedRow& row, std::ostream* out) { *out << row.name; }

class AKeptText : public testing::TestWithParam<MarkedRow> {};

// Marked by either mark, in the saves or the store folder or a folder of the player's elsewhere
// (found there through the record), it is kept while a plain leftover beside it goes; the start
// gives it "<name>-changed<extension>" beside it, takes its mark away and forgets it.
TEST_P(AKeptText, IsKeptAndNamedByTheStart) {
    const MarkedRow& row = GetParam();
    test::ScopedDataDir data;
    const fs::path folder = fs::path(data.root()) / row.folder;
    const fs::path kept = folder / "Mine.bmcamp~Ab12Cd~tmp";
    const fs::path leftover = folder / "Mine.bmcamp~Zz99Yy~tmp";
    write_file(kept, "another program's text");
    write_file(leftover, "a write cut short");
    ASSERT_TRUE(mark_kept_text(kept, "Mine.bmcamp"));
    if (!has_mark(kept)) GTEST_SKIP() << "the file system of " << folder << " keeps no user attributes";
    if (!row.attribute) {
        ASSERT_EQ(::lremovexattr(kept.c_str(), std::string(kept_text_attribute).c_str()), 0);
    }
    if (!row.record) fs::remove(record_of(data));

    const LeftoverCleanUp cleaned = remove_leftover_temporaries();
    const bool scanned = std::string(row.folder) != "elsewhere";
    EXPECT_EQ(cleaned.removed, scanned ? 1u : 0u);
    const fs::path named = folder / "Mine-changed.bmcamp";
    ASSERT_EQ(cleaned.kept, (std::vector<KeptText>{KeptText{fs::absolute(kept).lexically_normal(), named}}));
    EXPECT_EQ(read_file(named), "another program's text");
    EXPECT_FALSE(fs::exists(kept));
    EXPECT_FALSE(has_mark(named));
    EXPECT_FALSE(fs::exists(record_of(data)));
    // Forgotten: the next start finds nothing.
    EXPECT_TRUE(remove_leftover_temporaries().kept.empty());
    EXPECT_EQ(read_file(named), "another program's text");
}

const MarkedRow marked_rows[] = {
    {"BothMarksInSaves", "saves", true, true},
    {"TheAttributeAloneInSaves", "saves", true, false},
    {"TheRecordAloneInSaves", "saves", false, true},
    {"TheAttributeAloneInStore", "store", true, false},
    {"TheRecordAloneElsewhere", "elsewhere", false, true},
};
INSTANTIATE_TEST_SUITE_P(KeptTexts, AKeptText, testing::ValuesIn(marked_rows),
                         [](const testing::TestParamInfo<MarkedRow>& info) { return info.param.name; });

// A text marked by nothing, beside the file it came from elsewhere, is no business of the start:
// it is neither removed nor moved. One in the saves folder with no mark is a leftover of the
// writer's, as before.
TEST(KeptTexts, OnlyTheMarkedAreKept) {
    test::ScopedDataDir data;
    const fs::path elsewhere = fs::path(data.root()) / "elsewhere" / "Mine.bmcamp~Ab12Cd~tmp";
    const fs::path saves = fs::path(data.root()) / "saves" / "Mine.bmcamp~Ab12Cd~tmp";
    write_file(elsewhere, "text");
    write_file(saves, "text");
    const LeftoverCleanUp cleaned = remove_leftover_temporaries();
    EXPECT_EQ(cleaned.removed, 1u);
    EXPECT_TRUE(cleaned.kept.empty());
    EXPECT_EQ(read_file(elsewhere), "text");
    EXPECT_FALSE(fs::exists(saves));
}

// A record line naming a file of the player's that is no temporary's (an edited or damaged record)
// is none of the writer's: the start leaves that file where it is, under its name.
TEST(KeptTexts, ARecordLineNamingNoTemporaryMovesNothing) {
    test::ScopedDataDir data;
    const fs::path own = fs::path(data.root()) / "elsewhere" / "thesis.txt";
    write_file(own, "the player's");
    struct stat st {};
    ASSERT_EQ(::stat(own.c_str(), &st), 0);
    const auto hex = [](const std::string& bytes) {
        std::ostringstream out;
        for (const unsigned char c : bytes) out << std::hex << (c >> 4) << (c & 15);
        return out.str();
    };
    const std::string line = std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " + hex(own.string()) +
                             " " + hex("thesis.txt") + "\n";
    EXPECT_TRUE(read_kept_text_records(line).empty());
    write_file(store_folder() / std::string(kept_texts_record_name), line);
    const LeftoverCleanUp cleaned = remove_leftover_temporaries();
    EXPECT_TRUE(cleaned.kept.empty());
    EXPECT_EQ(read_file(own), "the player's");
    // The same line for a temporary's name reads.
    const std::string temporary = (fs::path(data.root()) / "saves" / "Tale.bmcamp~Ab12Cd~tmp").string();
    EXPECT_EQ(read_kept_text_records(std::to_string(st.st_dev) + " 7 " + hex(temporary) + " " + hex("Tale.bmcamp") + "\n").size(),
              1u);
}

// The name a start gives is cut as a temporary file's is, where the whole would not fit the
// folder (a 251-byte name), and numbered past a file of that name the player keeps.
TEST(KeptTexts, ANameTooLongIsCutToFitAndATakenOneNumbered) {
    test::ScopedDataDir data;
    const fs::path saves = fs::path(data.root()) / "saves";
    const std::string long_name = std::string(244, 'L') + ".bmcamp";
    ASSERT_EQ(long_name.size(), 251u);
    const fs::path kept = saves / (std::string(244, 'L') + "~Ab12Cd~tmp");
    write_file(kept, "theirs");
    ASSERT_TRUE(mark_kept_text(kept, long_name));
    const fs::path cut = saves / (std::string(240, 'L') + "-changed.bmcamp");
    ASSERT_EQ(cut.filename().string().size(), 255u);
    write_file(cut, "a file of the player's");
    const LeftoverCleanUp cleaned = remove_leftover_temporaries();
    const fs::path numbered = saves / (std::string(238, 'L') + "-changed-2.bmcamp");
    ASSERT_EQ(cleaned.kept.size(), 1u);
    EXPECT_EQ(cleaned.kept[0].path, numbered);
    EXPECT_EQ(read_file(numbered), "theirs");
    EXPECT_EQ(read_file(cut), "a file of the player's");
}

// Where no folder takes a new name (its own, the saves and the store folder all immutable), the
// text stays under the temporary's name, still marked, and is told again; once a folder takes a
// name again, the next start gives it one. A damaged line of the record is passed by.
TEST(KeptTexts, ATextNoFolderTakesStaysMarkedUntilOneDoes) {
    if (::geteuid() != 0) GTEST_SKIP() << "the folders are made immutable here with chattr +i, by root";
    test::ScopedDataDir data;
    const fs::path saves = fs::path(data.root()) / "saves";
    const fs::path store = fs::path(data.root()) / "store";
    const fs::path kept = saves / "Tale.bmcamp~Ab12Cd~tmp";
    write_file(kept, "theirs");
    ASSERT_TRUE(mark_kept_text(kept, "Tale.bmcamp"));
    {
        std::ofstream record(record_of(data), std::ios::binary | std::ios::app);
        record << "not a line of the record\n12 34 zz\n";
    }
    struct Unmark {
        std::vector<fs::path> folders;
        ~Unmark() {
            for (const fs::path& f : folders) (void)test::mark_immutable(f, false);
        }
    } unmark;
    for (const fs::path& folder : {saves, store}) {
        if (const int err = test::mark_immutable(folder, true); err != 0)
            GTEST_SKIP() << "chattr +i is refused on " << folder << ": " << std::strerror(err);
        unmark.folders.push_back(folder);
    }
    const LeftoverCleanUp still = remove_leftover_temporaries();
    ASSERT_EQ(still.kept.size(), 1u);
    EXPECT_EQ(still.kept[0].path, still.kept[0].was);
    EXPECT_EQ(read_file(kept), "theirs");
    for (const fs::path& folder : unmark.folders) EXPECT_EQ(test::mark_immutable(folder, false), 0);
    unmark.folders.clear();

    const LeftoverCleanUp named = remove_leftover_temporaries();
    ASSERT_EQ(named.kept.size(), 1u);
    EXPECT_EQ(named.kept[0].path, saves / "Tale-changed.bmcamp");
    EXPECT_EQ(read_file(saves / "Tale-changed.bmcamp"), "theirs");
    EXPECT_FALSE(fs::exists(kept));
}

}  // namespace
}  // namespace bm
