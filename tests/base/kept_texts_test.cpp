// Another program's text that a save could not put back and that stays under a temporary's name:
// marked as the player's, kept by the start-up's removal of leftovers, and given a name of its own
// by the first start that finds a place for one.
#include "base/data_folder.h"
#include "base/kept_texts.h"
#include "base/leftover_clean_up.h"
#include "base/store.h"
#include "base/temporary_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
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
    write_file(folder / "Mine.bmcamp", "the game's text");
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

// A record line or a mark that does not name what the writer made, or a file the writer could not
// have made for this player: the start leaves every file where and as it was. Where the row also
// holds a kept text of the player's, however often and in whatever spelling it is named, it is
// named once and nothing else moves.
struct UntouchedRow {
    const char* name;
    bool needs_root;  // the row hands a file to another user
    // Lays the files down under the data folder `root`.
    void (*lay)(const fs::path& root);
    size_t notices = 0;  // kept texts the start tells of
    // The kept text the start gives a name of its own, and that name, under `root`.
    const char* moved_from = nullptr;
    const char* moved_to = nullptr;
};

void PrintTo(const UntouchedRow& row, std::ostream* out) { *out << row.name; }

std::string hex_text(const std::string& bytes) {
    std::ostringstream out;
    for (const unsigned char c : bytes) out << std::hex << (c >> 4) << (c & 15);
    return out.str();
}

// Appends a line naming `path` as a kept text of `target_name` (its device and inode when it is
// there) to the record.
void record_line_for(const std::string& path, const std::string& target_name) {
    struct stat st {};
    (void)::lstat(path.c_str(), &st);
    std::ofstream(store_folder() / std::string(kept_texts_record_name), std::ios::binary | std::ios::app)
        << st.st_dev << " " << st.st_ino << " " << hex_text(path) << " " << hex_text(target_name) << "\n";
}

void set_mark(const fs::path& path, const std::string& value) {
    ASSERT_EQ(::lsetxattr(path.c_str(), std::string(kept_text_attribute).c_str(), value.data(), value.size(), 0), 0)
        << std::strerror(errno);
}

// Every regular file under `root` with its text.
std::map<fs::path, std::string> files_under(const fs::path& root) {
    std::map<fs::path, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().filename() != std::string(kept_texts_record_name))
            out[entry.path()] = read_file(entry.path());
    return out;
}

class AStartThatFindsNothingOfItsOwn : public testing::TestWithParam<UntouchedRow> {};

TEST_P(AStartThatFindsNothingOfItsOwn, LeavesEveryFileAsItWas) {
    const UntouchedRow& row = GetParam();
    if (row.needs_root && ::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
    test::ScopedDataDir data;
    const fs::path root = fs::path(data.root());
    fs::create_directories(root / "store");
    row.lay(root);
    if (testing::Test::HasFatalFailure() || testing::Test::IsSkipped()) return;
    std::map<fs::path, std::string> expected = files_under(root);
    const LeftoverCleanUp cleaned = remove_leftover_temporaries();
    EXPECT_EQ(cleaned.removed, 0u);
    EXPECT_EQ(cleaned.kept.size(), row.notices);
    if (row.moved_from != nullptr) {
        auto moved = expected.extract(root / row.moved_from);
        ASSERT_FALSE(moved.empty());
        moved.key() = root / row.moved_to;
        expected.insert(std::move(moved));
    }
    EXPECT_EQ(files_under(root), expected);
}

// The user the rows give a file to: not the one who runs the game.
constexpr uid_t another_user = 4321;

void give_away(const fs::path& path) { ASSERT_EQ(::lchown(path.c_str(), another_user, another_user), 0); }

const UntouchedRow untouched_rows[] = {
    {"ARecordLineWithANullByte", false,
     [](const fs::path& root) {
         const fs::path thesis = root / "elsewhere" / "thesis.txt";
         write_file(thesis, "the player's thesis");
         // The system would see the path up to the null byte: the thesis itself.
         record_line_for(thesis.string() + std::string(1, '\0') + "/x.bmcamp~Ab12Cd~tmp", "thesis.txt");
         EXPECT_TRUE(read_kept_text_records(read_file(store_folder() / std::string(kept_texts_record_name))).empty());
     }},
    {"ARecordNameWithANullByte", false,
     [](const fs::path& root) {
         const fs::path kept = root / "elsewhere" / "Tale.bmcamp~Ab12Cd~tmp";
         write_file(kept, "theirs");
         write_file(root / "elsewhere" / "Tale.bmcamp", "the game's");
         write_file(root / "elsewhere" / "bm.settings", "{}");
         record_line_for(kept.string(), "bm.settings" + std::string(1, '\0') + "Tale.bmcamp");
     }},
    {"AnAttributeWithANullByte", false,
     [](const fs::path& root) {
         const fs::path kept = root / "saves" / "Tale.bmcamp~Ab12Cd~tmp";
         write_file(kept, "theirs");
         write_file(root / "saves" / "bm.settings", "{}");
         set_mark(kept, "bm.settings" + std::string(1, '\0') + "Tale.bmcamp");
     }},
    {"ARecordNameWithAFolderSeparator", false,
     [](const fs::path& root) {
         const fs::path kept = root / "elsewhere" / "Tale.bmcamp~Ab12Cd~tmp";
         write_file(kept, "theirs");
         write_file(root / "elsewhere" / "Tale.bmcamp", "the game's");
         record_line_for(kept.string(), "../../../etc/evil.bmcamp");
     }},
    {"AnAttributeWithAFolderSeparator", false,
     [](const fs::path& root) {
         const fs::path kept = root / "store" / "bm.profile~Ab12Cd~tmp";
         write_file(kept, "theirs");
         set_mark(kept, "../saves/evil.bmcamp");
     }},
    {"ARecordLineOutsideTheFoldersTheGameWroteInto", false,
     [](const fs::path& root) {
         // No file of that name beside it: the game never wrote into that folder.
         const fs::path kept = root / "elsewhere" / "Tale.bmcamp~Ab12Cd~tmp";
         write_file(kept, "a file of the player's");
         record_line_for(kept.string(), "Tale.bmcamp");
     }},
    {"ALeftoverOfAnotherUser", true,
     [](const fs::path& root) {
         const fs::path theirs = root / "saves" / "Tale.bmcamp~Ab12Cd~tmp";
         write_file(theirs, "another user's");
         give_away(theirs);
     }},
    {"AMarkedTextOfAnotherUser", true,
     [](const fs::path& root) {
         const fs::path theirs = root / "saves" / "Tale.bmcamp~Ab12Cd~tmp";
         write_file(theirs, "another user's");
         set_mark(theirs, "Tale.bmcamp");
         give_away(theirs);
     }},
    {"ARecordedTextOfAnotherUser", true,
     [](const fs::path& root) {
         const fs::path theirs = root / "elsewhere" / "own.bmcamp~AAAAAA~tmp";
         write_file(theirs, "another user's");
         write_file(root / "elsewhere" / "own.bmcamp", "another user's campaign");
         give_away(theirs);
         record_line_for(theirs.string(), "own.bmcamp");
     }},
    {"ARecordLineThroughALinkAndDotDot", false,
     [](const fs::path& root) {
         // saves/lnk leads elsewhere: saves/lnk/../../saves is a folder outside the data folder,
         // whatever the spelling seems to say.
         const fs::path outside = root / "elsewhere";
         fs::create_directories(outside / "a" / "b");
         fs::create_directories(root / "saves");
         fs::create_directory_symlink(outside / "a" / "b", root / "saves" / "lnk");
         write_file(outside / "saves" / "Other game slot.txt~Ab12Cd~tmp", "a file from outside");
         record_line_for((root / "saves" / "lnk" / ".." / ".." / "saves" / "Other game slot.txt~Ab12Cd~tmp").string(),
                         "Other game slot.txt");
     }},
    {"ARecordLineThroughALinkIntoTheSavesFolder", false,
     [](const fs::path& root) {
         // elsewhere/lnk leads into saves: the text the line names lies in a folder the writer
         // writes into, where no file of its name need stand beside it, whatever the spelling.
         fs::create_directories(root / "saves");
         fs::create_directories(root / "elsewhere");
         fs::create_directory_symlink(root / "saves", root / "elsewhere" / "lnk");
         write_file(root / "saves" / "Tale.bmcamp~Ab12Cd~tmp", "theirs");
         record_line_for((root / "elsewhere" / "lnk" / "Tale.bmcamp~Ab12Cd~tmp").string(), "Tale.bmcamp");
     },
     1, "saves/Tale.bmcamp~Ab12Cd~tmp", "saves/Tale-changed.bmcamp"},
    {"TheDataFolderSpelledThroughALink", false,
     [](const fs::path& root) {
         // Recorded and marked in one spelling, the start run in the other: one kept text.
         const fs::path kept = root / "saves" / "Tale.bmcamp~Ab12Cd~tmp";
         write_file(root / "saves" / "Tale.bmcamp", "the game's");
         write_file(kept, "theirs");
         set_mark(kept, "Tale.bmcamp");
         record_line_for(kept.string(), "Tale.bmcamp");
         fs::create_directory_symlink(root, root / "through");
         setenv("BRYNDLEMARCH_DATA", (root / "through").c_str(), 1);
     },
     1, "saves/Tale.bmcamp~Ab12Cd~tmp", "saves/Tale-changed.bmcamp"},
    {"ARecordLineTwice", false,
     [](const fs::path& root) {
         const fs::path kept = root / "elsewhere" / "Tale.bmcamp~Ab12Cd~tmp";
         write_file(root / "elsewhere" / "Tale.bmcamp", "the game's");
         write_file(kept, "theirs");
         record_line_for(kept.string(), "Tale.bmcamp");
         record_line_for(kept.string(), "Tale.bmcamp");
     },
     1, "elsewhere/Tale.bmcamp~Ab12Cd~tmp", "elsewhere/Tale-changed.bmcamp"},
    // A name whose stem is no file's name is none the writer gives, marked or not.
    {"AMarkedFileWithAnEmptyStem", false,
     [](const fs::path& root) {
         write_file(root / "saves" / "~Ab12Cd~tmp", "the player's");
         set_mark(root / "saves" / "~Ab12Cd~tmp", "Tale.bmcamp");
     }},
    {"AMarkedFileWithADotStem", false,
     [](const fs::path& root) {
         write_file(root / "saves" / ".~Ab12Cd~tmp", "the player's");
         set_mark(root / "saves" / ".~Ab12Cd~tmp", "Tale.bmcamp");
     }},
    {"AMarkedFileWithADotDotStem", false,
     [](const fs::path& root) {
         write_file(root / "saves" / "..~Ab12Cd~tmp", "the player's");
         set_mark(root / "saves" / "..~Ab12Cd~tmp", "Tale.bmcamp");
     }},
    {"AnEmptyAttribute", false,
     [](const fs::path& root) {
         const fs::path kept = root / "saves" / "Tale.bmcamp~Ab12Cd~tmp";
         write_file(kept, "theirs");
         set_mark(kept, "");
     }},
    {"AnAttributeOverANamesLength", false,
     [](const fs::path& root) {
         const fs::path kept = root / "saves" / "Tale.bmcamp~Ab12Cd~tmp";
         write_file(kept, "theirs");
         set_mark(kept, std::string(NAME_MAX + 1, 'x'));
     }},
};
INSTANTIATE_TEST_SUITE_P(KeptTexts, AStartThatFindsNothingOfItsOwn, testing::ValuesIn(untouched_rows),
                         [](const testing::TestParamInfo<UntouchedRow>& info) { return info.param.name; });

// A campaign file whose name holds a blank, as the player may give one: its kept text is
// recorded, and the start gives it a name of its own beside it.
TEST(KeptTexts, ATextOfAFileWithABlankInItsNameIsNamed) {
    test::ScopedDataDir data;
    const fs::path folder = fs::path(data.root()) / "elsewhere";
    const fs::path kept = folder / "My Tale.bmcamp~Ab12Cd~tmp";
    write_file(folder / "My Tale.bmcamp", "the game's");
    write_file(kept, "theirs");
    ASSERT_TRUE(mark_kept_text(kept, "My Tale.bmcamp"));
    ::lremovexattr(kept.c_str(), std::string(kept_text_attribute).c_str());
    ASSERT_EQ(read_kept_text_records(read_file(record_of(data))).size(), 1u);
    const LeftoverCleanUp cleaned = remove_leftover_temporaries();
    ASSERT_EQ(cleaned.kept.size(), 1u);
    EXPECT_EQ(cleaned.kept[0].path, folder / "My Tale-changed.bmcamp");
    EXPECT_EQ(read_file(folder / "My Tale-changed.bmcamp"), "theirs");
    EXPECT_FALSE(fs::exists(kept));
}

// A kept text in the saves folder, of a file whose name no key gives (a campaign file named with a
// blank), marked by its attribute alone: the start knows it by the writer's naming of any file's
// temporary, and names it.
TEST(KeptTexts, ATextMarkedInSavesOfAFileWithABlankInItsNameIsNamed) {
    test::ScopedDataDir data;
    const fs::path saves = fs::path(data.root()) / "saves";
    const fs::path kept = saves / "My Tale.bmcamp~Ab12Cd~tmp";
    write_file(kept, "theirs");
    ASSERT_FALSE(is_temporary_name(kept.filename().string()));
    set_mark(kept, "My Tale.bmcamp");
    const LeftoverCleanUp cleaned = remove_leftover_temporaries();
    EXPECT_EQ(cleaned.removed, 0u);
    ASSERT_EQ(cleaned.kept.size(), 1u);
    EXPECT_EQ(cleaned.kept[0].path, saves / "My Tale-changed.bmcamp");
    EXPECT_EQ(read_file(saves / "My Tale-changed.bmcamp"), "theirs");
    EXPECT_FALSE(fs::exists(kept));
}

}  // namespace
}  // namespace bm
