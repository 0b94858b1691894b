// Tests of the data folder, store file names, crash-safe writes and the key-value store.
#include "base/store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "base/capped_read.h"
#include "base/data_folder.h"
#include "base/file_writer.h"
#include "base/kept_file.h"
#include "base/leftover_clean_up.h"
#include "base/result.h"
#include "base/save_writer.h"
#include "base/set_aside.h"
#include "base/temporary_file.h"
#include "tests/support/file_attributes.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_umask.h"
#include "tests/support/temporaries.h"

namespace bm {
namespace {

namespace fs = std::filesystem;

// A fresh temporary folder and the three variables that choose the data folder, restored after.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"BRYNDLEMARCH_DATA", "XDG_DATA_HOME", "HOME"}) {
            const char* v = std::getenv(name);
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
        char pattern[] = "/tmp/bm_store_XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("BRYNDLEMARCH_DATA", root_.c_str(), 1);
        // Files an earlier test set aside are no news to this one.
        (void)take_set_aside_files();
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
        std::error_code ec;
        fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }
    static void write_file(const fs::path& path, const std::string& bytes) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string read_file(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    fs::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(StoreTest, DataFolderFollowsTheFirstSetVariable) {
    struct Case {
        const char* data;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/d", "/x", "/h", "/d"},
        {"", "/x", "/h", "/x/bryndlemarch"},
        {nullptr, "/x", "/h", "/x/bryndlemarch"},
        {nullptr, "", "/h", "/h/.local/share/bryndlemarch"},
        {nullptr, nullptr, "/h", "/h/.local/share/bryndlemarch"},
        {"", "", "", "bryndlemarch-data"},
        {nullptr, nullptr, nullptr, "bryndlemarch-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        auto put = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
        put("BRYNDLEMARCH_DATA", c.data);
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        EXPECT_EQ(data_dir(), fs::path(c.expected));
    }
}

TEST_F(StoreTest, WithoutVariablesTheSettingsLiveUnderTheWorkingFolder) {
    unsetenv("BRYNDLEMARCH_DATA");
    unsetenv("XDG_DATA_HOME");
    unsetenv("HOME");
    fs::path old = fs::current_path();
    fs::current_path(root_);
    KeyValueStore store;
    store_set(store, "bm.settings", "{}");
    fs::current_path(old);
    EXPECT_EQ(read_file(root_ / "bryndlemarch-data/store/bm.settings"), "{}");
}

TEST(StoreFileNames, KeepSafeCharactersAndReplaceEveryOtherCharacter) {
    struct Case {
        std::string key;
        std::string name;
    };
    const Case cases[] = {
        {"bm.profile", "bm.profile"},
        {"", "_"},
        {".x", "_.x"},
        {"\xC3\xA4/b", "__b"},  // a-umlaut is one character, so one '_'
        {"my save/1", "my_save_1"},
        {"A-z_0.9", "A-z_0.9"},
        {"\xF0\x9F\x98\x80", "_"},  // four bytes, one character
        {"..", "_.."},
        {"a\xFFz", "a_z"},          // a stray byte counts as one character
        {"bm.coop_editor_progress", "bm.coop_editor_progress"},
    };
    for (const Case& c : cases) EXPECT_EQ(file_name_for_key(c.key), c.name) << c.key;
}

TEST_F(StoreTest, AtomicWriteReplacesTheTargetAndLeavesNoTemporaryFile) {
    fs::path target = root_ / "deep/er/bm.profile";
    ASSERT_TRUE(write_atomic(target, "first").ok());
    ASSERT_TRUE(write_atomic(target, "second").ok());
    EXPECT_EQ(read_file(target), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "deep/er"), fs::directory_iterator()), 1);
}

TEST_F(StoreTest, TheTemporaryFileIsNeverAKeysOrASavesName) {
    struct Case {
        std::string target;
        std::string temp;
    };
    const Case cases[] = {
        {"bm.settings", "bm.settings~Ab12Cd~tmp"}, {"noext", "noext~Ab12Cd~tmp"}, {"x.tmp", "x.tmp~Ab12Cd~tmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(test::temporary_named(root_ / c.target), root_ / c.temp);
        EXPECT_EQ(temporary_target_name(c.temp), std::optional<std::string_view>(c.target));
        EXPECT_NE(file_name_for_key(c.temp), c.temp);
    }
}

TEST(StoreFileNames, OnlyTheNameOfAKeysOrASavesFileFollowedByTmpIsATemporaryName) {
    struct Case {
        std::string name;
        bool temporary;
    };
    const Case cases[] = {
        {"bm.settings~Ab12Cd~tmp", true},
        {"bryndlemarch_2026-12-14_0910.bmsave~zzzzzz~tmp", true},
        {"My_campaign.bmcamp~000000~tmp", true},
        {"_~Ab12Cd~tmp", true},    // the file of an empty key
        {"_.x~Ab12Cd~tmp", true},  // of the key .x
        // The names of an older game's temporary files, and names like them of the player's.
        {"bm.settings~tmp", false},
        {"My_campaign.bmcamp~tmp", false},
        {"bm.settings~Ab12C~tmp", false},
        {"bm.settings~Ab12Cde~tmp", false},
        {"bm.settings~Ab-2Cd~tmp", false},
        {"bm.settings.Ab12Cd~tmp", false},
        {"my notes~tmp", false},
        {"my notes~Ab12Cd~tmp", false},
        {".hidden~tmp", false},
        {"R\xC3\xA9sum\xC3\xA9~tmp", false},
        {"backup~old~tmp", false},
        {"~tmp", false},
        {"bm.settings~tmp~tmp", false},
        {"bm.settings~TMP", false},
        {"bm.settings.tmp", false},
        {"bm.settings~tmp ", false},
        {"a\xFFz~Ab12Cd~tmp", false},
        {"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1.bmcamp~Ab12Cd~tmp", true},  // a campaign named in Greek
        {"\xCE\xA9-2.bmcamp~Ab12Cd~tmp", true},
        {"R\xC3\xA9sum\xC3\xA9.txt~Ab12Cd~tmp", false},
        {"My campaign.bmcamp~Ab12Cd~tmp", false},
        {".bmcamp~Ab12Cd~tmp", false},
        {"a\xE2\x80\x8B" ".bmcamp~Ab12Cd~tmp", false},  // a zero-width space is never in a title's file name
    };
    for (const Case& c : cases) EXPECT_EQ(is_temporary_name(c.name), c.temporary) << c.name;
    // A stem that is no file's name makes no writer's temporary of any file.
    for (const char* name : {"~Ab12Cd~tmp", ".~Ab12Cd~tmp", "..~Ab12Cd~tmp", "a/b~Ab12Cd~tmp"}) {
        EXPECT_FALSE(is_writer_temporary_name(name)) << name;
        EXPECT_EQ(temporary_target_name(name), std::nullopt) << name;
    }
    for (std::string_view key : {"bm.autosave", "", ".x", "my save/1", "\xC3\xA4/b"})
        EXPECT_TRUE(is_temporary_name(test::temporary_named(file_name_for_key(key)).filename().string())) << key;
}

TEST_F(StoreTest, AFailedWriteLeavesATargetEndingInTmpAsItWas) {
    // A file size limit stands in for a full disk: the write fails part way.
    write_file(root_ / "x.tmp", "old");
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = write_atomic(root_ / "x.tmp", "far too long for the limit").ok();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(read_file(root_ / "x.tmp"), "old");
}

TEST(StoreFileNames, ATitleInAnyScriptKeepsItsOwnLettersAndLosesWhatAFileNameCannotHold) {
    struct Case {
        const char* title;
        std::string stem;
    };
    const Case cases[] = {
        {"My Campaign!", "MyCampaign"},
        {"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", "\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1"},
        {"\xD0\x9F\xD1\x80\xD0\xB8 \xD0\xB2\xD0\xB5\xD1\x82", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC", "\xE6\x9D\xB1\xE4\xBA\xAC"},
        {"!!!", ""},
        {"../../etc/passwd", "etcpasswd"},
        {".hidden", "hidden"},
        {"a\x01\x7F\n\t" "b\xC2\x85", "ab"},                // control characters, C1 too
        {"a\xE2\x80\x8B" "b\xC2\xA0" "c\xE2\x80\xAE", "abc"},  // zero-width, no-break space, a direction mark
        {"x\xFF\xC0\xAF" "y\xED\xA0\x80", "xy"},            // bad UTF-8, an overlong '/', a surrogate
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(file_stem_for_title(c.title), c.stem);
        EXPECT_TRUE(is_valid_utf8(file_stem_for_title(c.title)));
    }
    // Long titles are cut at a character's end.
    std::string greek;
    for (int i = 0; i < 200; ++i) greek += "\xCE\xB1";
    const std::string stem = file_stem_for_title("a" + greek);
    EXPECT_LE(stem.size(), max_title_stem_bytes);
    EXPECT_GE(stem.size(), max_title_stem_bytes - 1);
    EXPECT_TRUE(is_valid_utf8(stem));
}

// A file that never replaces another: each name taken gives the next number, a file the writer
// calls its own is written over, and a name taken while the file was written is left alone.
TEST_F(StoreTest, ANumberedWriteNeverReplacesAnotherFile) {
    const fs::path first = root_ / "saves" / "game.bmsave";
    NumberedWrite a = write_numbered(first, "one", nullptr);
    ASSERT_TRUE(a.written) << a.written.error();
    EXPECT_EQ(a.path, first);
    NumberedWrite b = write_numbered(first, "two", nullptr);
    ASSERT_TRUE(b.written) << b.written.error();
    EXPECT_EQ(b.path, root_ / "saves" / "game-2.bmsave");
    write_file(root_ / "saves/game-3.bmsave", "the player's own");
    NumberedWrite c = write_numbered(first, "three", nullptr);
    ASSERT_TRUE(c.written);
    EXPECT_EQ(c.path, root_ / "saves" / "game-4.bmsave");
    EXPECT_EQ(read_file(first), "one");
    EXPECT_EQ(read_file(root_ / "saves/game-2.bmsave"), "two");
    EXPECT_EQ(read_file(root_ / "saves/game-3.bmsave"), "the player's own");
    EXPECT_EQ(read_file(root_ / "saves/game-4.bmsave"), "three");

    // Its own file is written over; the search stops at the first free name.
    std::vector<fs::path> asked;
    const KnownText known = [&](const fs::path& p) -> std::optional<FilePrint> {
        asked.push_back(p);
        if (p == root_ / "saves" / "game-2.bmsave") return file_print("two");
        return std::nullopt;
    };
    NumberedWrite again = write_numbered(first, "two, again", known);
    ASSERT_TRUE(again.written);
    EXPECT_EQ(again.path, root_ / "saves" / "game-2.bmsave");
    EXPECT_EQ(read_file(again.path), "two, again");
    EXPECT_EQ(asked, (std::vector<fs::path>{first, root_ / "saves" / "game-2.bmsave"}));
    EXPECT_TRUE(again.left.empty());

    // A folder or a link under a name is never the writer's own.
    fs::create_directories(root_ / "other/x.bmcamp");
    fs::create_symlink(root_ / "saves/game.bmsave", root_ / "other/x-2.bmcamp");
    NumberedWrite past =
        write_numbered(root_ / "other/x.bmcamp", "x", [](const fs::path&) { return std::optional(file_print("one")); });
    ASSERT_TRUE(past.written);
    EXPECT_EQ(past.path, root_ / "other" / "x-3.bmcamp");
    EXPECT_EQ(read_file(first), "one");

    // No name left: the write fails and nothing is replaced.
    for (int n = 1; n <= max_numbered_names; ++n) write_file(numbered_path(root_ / "full/f.bmsave", n), "kept");
    NumberedWrite none = write_numbered(root_ / "full/f.bmsave", "new", nullptr);
    EXPECT_FALSE(none.written);
    EXPECT_EQ(read_file(root_ / "full/f.bmsave"), "kept");
    EXPECT_TRUE(test::temporaries_of(root_ / "full/f.bmsave").empty());
}

// A document's home file (the one it was opened from) is written first while it holds what the
// writer knows, and only then; every outcome names the file the write went to or failed at, and
// every file of its own it left on the way.
TEST_F(StoreTest, ANumberedWriteTriesItsHomeFirstAndNamesTheFileItTried) {
    const fs::path first = root_ / "saves" / "c.bmcamp";
    const fs::path home = root_ / "mine" / "c.bmcamp";
    write_file(first, "the player's");
    write_file(home, "opened");
    const KnownText known = [&](const fs::path& p) -> std::optional<FilePrint> {
        if (p == home) return file_print("opened");
        return std::nullopt;
    };
    NumberedWrite a = write_numbered(first, "one", known, home);
    ASSERT_TRUE(a.written) << a.written.error();
    EXPECT_EQ(a.path, home);
    EXPECT_EQ(read_file(home), "one");

    // The home holds something else now: the numbered names, past the player's file.
    NumberedWrite b = write_numbered(first, "two", known, home);
    ASSERT_TRUE(b.written) << b.written.error();
    EXPECT_EQ(b.path, root_ / "saves" / "c-2.bmcamp");
    EXPECT_EQ(b.left, (std::vector<LeftFile>{LeftFile{home, LeftBecause::Changed, {}, {}}}));
    EXPECT_EQ(read_file(home), "one");
    EXPECT_EQ(read_file(first), "the player's");

    // A write that fails names the free name it tried, not the first one.
    {
        test::ScopedFileSizeLimit full(2);
        NumberedWrite c = write_numbered(first, "three", nullptr);
        EXPECT_FALSE(c.written);
        EXPECT_EQ(c.path, root_ / "saves" / "c-3.bmcamp");
    }
    EXPECT_FALSE(fs::exists(root_ / "saves" / "c-3.bmcamp"));
    EXPECT_TRUE(test::temporaries_of(root_ / "saves" / "c-3.bmcamp").empty());
    // A home that cannot be written where it is goes on to the saves folder; when that fails too,
    // the failure is the free name's, and the home is named with its own reason.
    write_file(home, "opened");
    {
        test::ScopedFileSizeLimit full(2);
        NumberedWrite d = write_numbered(first, "four", known, home);
        EXPECT_FALSE(d.written);
        EXPECT_EQ(d.path, root_ / "saves" / "c-3.bmcamp");
        EXPECT_EQ(d.left, (std::vector<LeftFile>{LeftFile{home, LeftBecause::NotWritten, std::strerror(EFBIG), {}}}));
    }
    EXPECT_EQ(read_file(home), "opened");
    EXPECT_TRUE(test::temporaries_of(home).empty());
    // No folder for the names: the first name.
    write_file(root_ / "blocked", "a file");
    NumberedWrite e = write_numbered(root_ / "blocked" / "x.bmsave", "five", nullptr);
    EXPECT_FALSE(e.written);
    EXPECT_EQ(e.path, root_ / "blocked" / "x.bmsave");
}

TEST_F(StoreTest, ExportingDoesNotTouchAnotherSavedFile) {
    write_file(root_ / "saves/report.tmp", "the user's own");
    EXPECT_TRUE(save_write("report.json", "{}").ok());
    EXPECT_EQ(read_file(root_ / "saves/report.tmp"), "the user's own");
    EXPECT_EQ(read_file(root_ / "saves/report.json"), "{}");
}

// Another file at a name of the writer's temporary files (a hard link of the player's file, under
// an older game's name or the writer's own form) is neither written through nor removed.
TEST_F(StoreTest, AFileAtATemporaryNameIsNeitherWrittenThroughNorRemoved) {
    const fs::path victim = root_ / "victim.txt";
    write_file(victim, "keep me");
    chmod(victim.c_str(), 0644);
    fs::create_directories(root_ / "store");
    const fs::path older = root_ / "store/bm.session~tmp";
    const fs::path marked = test::temporary_named(root_ / "store/bm.session");
    fs::create_hard_link(victim, older);
    fs::create_hard_link(victim, marked);
    KeyValueStore store;
    store_set(store, "bm.session", "token");
    EXPECT_EQ(read_file(victim), "keep me");
    EXPECT_EQ(fs::hard_link_count(victim), 3u);
    EXPECT_EQ(read_file(older), "keep me");
    EXPECT_EQ(read_file(marked), "keep me");
    struct stat st {};
    ASSERT_EQ(stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(read_file(root_ / "store/bm.session"), "token");
}

TEST_F(StoreTest, StoreFilesAreReadableByTheUserOnly) {
    // A leftover temporary file with wide permissions must not pass them on.
    const fs::path temp = test::temporary_named(root_ / "store/bm.session");
    write_file(temp, "old");
    chmod(temp.c_str(), 0666);
    KeyValueStore store;
    store_set(store, "bm.session", "{\"token\":\"secret\"}");
    struct stat st {};
    ASSERT_EQ(stat((root_ / "store/bm.session").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The writer knows whatever a regular file holds now: every file is its own.
std::optional<FilePrint> knows_what_is_there(const fs::path& path) {
    const std::optional<std::string> bytes = read_whole_file(path);
    if (!bytes) return std::nullopt;
    return file_print(*bytes);
}

mode_t mode_of(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 07777;
    return st.st_mode & 07777;
}

// A file made for the player takes the mode the umask gives a new file; written again, it keeps
// the mode it had, whatever the umask is then. A record is 0600 however it was before. Each write
// is checked both straight and as a numbered write to its home and to a free name.
TEST_F(StoreTest, APlayersFileTakesTheUmaskOrKeepsItsModeAndARecordIsTheUsersAlone) {
    struct Case {
        const char* name;
        FileMode mode;
        mode_t umask;
        std::optional<mode_t> before;  // the mode of the file already there
        mode_t after;
    };
    const Case cases[] = {
        {"new player's file, umask 022", FileMode::Player, 022, std::nullopt, 0644},
        {"new player's file, umask 077", FileMode::Player, 077, std::nullopt, 0600},
        {"new player's file, umask 002", FileMode::Player, 002, std::nullopt, 0664},
        {"player's file 0644 under umask 077", FileMode::Player, 077, 0644, 0644},
        {"player's file 0600 under umask 022", FileMode::Player, 022, 0600, 0600},
        {"player's file 0640 under umask 022", FileMode::Player, 022, 0640, 0640},
        {"player's set-id file", FileMode::Player, 022, 04755, 0755},
        {"new record, umask 000", FileMode::Record, 0, std::nullopt, 0600},
        {"record 0644 under umask 022", FileMode::Record, 022, 0644, 0600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root_ / "saves";
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path straight = folder / "straight.bmcamp";
        const fs::path home = folder / "home.bmcamp";
        const fs::path numbered = folder / "numbered.bmsave";
        if (c.before) {
            for (const fs::path& p : {straight, home}) {
                write_file(p, "old");
                ASSERT_EQ(::chmod(p.c_str(), *c.before), 0);
            }
        }
        {
            test::ScopedUmask mask(c.umask);
            ASSERT_TRUE(write_atomic(straight, "new", c.mode).ok());
            ASSERT_TRUE(write_numbered(c.before ? home : numbered, "new", knows_what_is_there, home, c.mode).written);
        }
        EXPECT_EQ(mode_of(straight), c.after);
        EXPECT_EQ(mode_of(c.before ? home : numbered), c.after);
        EXPECT_EQ(read_file(straight), "new");
        EXPECT_TRUE(test::temporaries_of(straight).empty());
    }
}

// The writer's queue gives each write the mode it was queued with.
TEST_F(StoreTest, AQueuedWriteGetsTheModeItWasQueuedWith) {
    const fs::path exported = root_ / "saves/game.bmsave";
    {
        test::ScopedUmask mask(022);
        SaveWriter writer;
        KeyValueStore store;
        store.writer = &writer;
        store_set(store, "bm.session", "{\"token\":\"secret\"}");
        queue_save_write(writer, "game.bmsave", "game");
        wait_for_writes(writer);
    }
    EXPECT_EQ(mode_of(root_ / "store/bm.session"), 0600u);
    EXPECT_EQ(mode_of(exported), 0644u);
}

// A player's file that is read-only is never replaced: a straight write fails and says why, and a
// numbered write leaves its own file, or its home, and goes on to the next name, telling which file
// it left and why; a home changed since it was opened is left the same way. A record of the store
// is the game's own and is written whatever its mode.
TEST_F(StoreTest, APlayersReadOnlyOrChangedFileIsLeftAndANumberedWriteGoesOn) {
    const fs::path first = root_ / "saves" / "c.bmcamp";
    const fs::path second = root_ / "saves" / "c-2.bmcamp";
    const fs::path home = root_ / "mine" / "c.bmcamp";
    write_file(first, "ours");
    ASSERT_EQ(::chmod(first.c_str(), 0444), 0);
    write_file(home, "opened");
    Status straight = write_atomic(first, "new", FileMode::Player);
    ASSERT_FALSE(straight.ok());
    EXPECT_EQ(straight.error(), "the file is read-only");
    EXPECT_EQ(read_file(first), "ours");
    EXPECT_EQ(mode_of(first), 0444u);

    // The writer knows the files it opened or wrote, with what it put there.
    std::map<fs::path, std::string> texts{{first, "ours"}, {home, "opened"}};
    const KnownText known = [&](const fs::path& p) -> std::optional<FilePrint> {
        const auto it = texts.find(p);
        if (it == texts.end()) return std::nullopt;
        return file_print(it->second);
    };
    const auto left_as = [](std::vector<std::pair<fs::path, LeftBecause>> files) {
        std::vector<LeftFile> left;
        for (const auto& [path, why] : files) left.push_back(LeftFile{path, why, {}, {}});
        return left;
    };
    NumberedWrite a = write_numbered(first, "one", known, {}, FileMode::Player);
    ASSERT_TRUE(a.written) << a.written.error();
    EXPECT_EQ(a.path, second);
    EXPECT_EQ(a.left, left_as({{first, LeftBecause::ReadOnly}}));
    EXPECT_EQ(read_file(first), "ours");
    texts[second] = "one";

    // The home read-only: it is told first, then each file left after it, and the own file after
    // them is written.
    ASSERT_EQ(::chmod(home.c_str(), 0444), 0);
    NumberedWrite b = write_numbered(first, "two", known, home, FileMode::Player);
    ASSERT_TRUE(b.written) << b.written.error();
    EXPECT_EQ(b.path, second);
    EXPECT_EQ(read_file(second), "two");
    EXPECT_EQ(b.left, left_as({{home, LeftBecause::ReadOnly}, {first, LeftBecause::ReadOnly}}));
    EXPECT_EQ(read_file(home), "opened");
    texts[second] = "two";

    ASSERT_EQ(::chmod(home.c_str(), 0644), 0);
    write_file(home, "the player's own");
    NumberedWrite c = write_numbered(first, "three", known, home, FileMode::Player);
    ASSERT_TRUE(c.written) << c.written.error();
    EXPECT_EQ(c.path, second);
    EXPECT_EQ(c.left, left_as({{home, LeftBecause::Changed}, {first, LeftBecause::ReadOnly}}));
    EXPECT_EQ(read_file(home), "the player's own");
    texts[second] = "three";
    // Nothing left, nothing told.
    NumberedWrite d = write_numbered(first, "four", known, second, FileMode::Player);
    ASSERT_TRUE(d.written);
    EXPECT_TRUE(d.left.empty());
    for (const fs::path& p : {first, second, home}) EXPECT_TRUE(test::temporaries_of(p).empty()) << p;

    const fs::path record = root_ / "store" / "bm.settings";
    write_file(record, "old");
    ASSERT_EQ(::chmod(record.c_str(), 0444), 0);
    EXPECT_TRUE(write_atomic(record, "new").ok());
    EXPECT_EQ(read_file(record), "new");
    EXPECT_EQ(mode_of(record), 0600u);
}

// A player's file written again carries exactly what it carried: its access list, user attributes
// and group, and no access list that it had not, though its folder gives every new file one.
TEST_F(StoreTest, APlayersFileWrittenAgainCarriesWhatItCarriedAndNothingMore) {
    const fs::path folder = root_ / "shared";
    fs::create_directories(folder);
    const std::string folder_default = test::access_list_value(
        {{test::acl_user_obj, 7}, {test::acl_user, 7, test::nobody_uid()}, {test::acl_group_obj, 5}, {test::acl_mask, 7},
         {test::acl_other, 5}});
    if (const int err = test::set_attribute(folder, test::default_access_list_name, folder_default); err != 0)
        GTEST_SKIP() << "this file system keeps no access lists: " << std::strerror(err);
    const fs::path plain = folder / "plain.bmcamp";
    const fs::path listed = folder / "listed.bmcamp";
    write_file(plain, "old");
    write_file(listed, "old");
    // The folder's list came with both; the plain file is the player's without one.
    ASSERT_TRUE(test::attribute_of(plain, test::access_list_name));
    ASSERT_EQ(::removexattr(plain.c_str(), test::access_list_name), 0);
    ASSERT_EQ(::chmod(plain.c_str(), 0640), 0);
    ASSERT_EQ(test::set_attribute(plain, "user.note", "plain"), 0);
    ASSERT_EQ(::chmod(listed.c_str(), 0660), 0);
    ASSERT_EQ(test::set_attribute(listed, test::access_list_name, test::nobody_may_read_and_write()), 0);
    ASSERT_EQ(test::set_attribute(listed, "user.note", "listed"), 0);
    if (const std::optional<gid_t> group = test::second_group_of_player()) {
        ASSERT_EQ(::chown(listed.c_str(), static_cast<uid_t>(-1), *group), 0);
    }
    for (const fs::path& p : {plain, listed}) {
        SCOPED_TRACE(p.filename().string());
        const test::FileCarries before = test::carries_of(p);
        ASSERT_TRUE(write_atomic(p, "new", FileMode::Player).ok());
        EXPECT_EQ(read_file(p), "new");
        EXPECT_EQ(test::carries_of(p), before);
    }
    EXPECT_FALSE(test::attribute_of(plain, test::access_list_name));
    EXPECT_EQ(test::attribute_of(listed, test::access_list_name), test::nobody_may_read_and_write());
    // A new file takes the folder's list as any program's would.
    ASSERT_TRUE(write_atomic(folder / "new.bmcamp", "new", FileMode::Player).ok());
    EXPECT_TRUE(test::attribute_of(folder / "new.bmcamp", test::access_list_name));
}

// A player's file written again carries exactly the flags its owner set (chattr), and none that
// the folder gives every new file; where this file system keeps no such flags, there is nothing
// to carry.
TEST_F(StoreTest, APlayersFileWrittenAgainCarriesTheFlagsItsOwnerSetAndNoOthers) {
    const fs::path folder = root_ / "flagged";
    fs::create_directories(folder);
    if (const int err = test::add_flags(folder, FS_NODUMP_FL); err != 0)
        GTEST_SKIP() << "chattr +d is refused in " << folder << ": " << std::strerror(err);
    const fs::path plain = folder / "plain.bmcamp";
    const fs::path marked = folder / "marked.bmcamp";
    write_file(plain, "old");
    write_file(marked, "old");
    // The folder's flag came with both; the plain file is the player's without it.
    ASSERT_NE(test::flags_of(plain) & FS_NODUMP_FL, 0);
    {
        const int fd = ::open(plain.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        int flags = test::flags_of(plain) & ~FS_NODUMP_FL;
        ASSERT_EQ(::ioctl(fd, FS_IOC_SETFLAGS, &flags), 0);
        ::close(fd);
    }
    ASSERT_EQ(test::add_flags(marked, FS_NOATIME_FL), 0);
    for (const fs::path& p : {plain, marked}) {
        SCOPED_TRACE(p.filename().string());
        const test::FileCarries before = test::carries_of(p);
        ASSERT_TRUE(write_atomic(p, "new", FileMode::Player).ok());
        EXPECT_EQ(read_file(p), "new");
        EXPECT_EQ(test::carries_of(p), before);
    }
    EXPECT_EQ(test::flags_of(plain) & (FS_NODUMP_FL | FS_NOATIME_FL), 0);
    EXPECT_EQ(test::flags_of(marked) & (FS_NODUMP_FL | FS_NOATIME_FL), FS_NODUMP_FL | FS_NOATIME_FL);
}

// A player's file with a second name is never replaced: a new file under one name would leave the
// old text under the other. A straight write fails and says why; a numbered write leaves it, tells
// which file it left and why, and goes on to the next name.
TEST_F(StoreTest, APlayersFileWithASecondNameIsLeftAsItIs) {
    const fs::path first = root_ / "saves" / "c.bmcamp";
    const fs::path other = root_ / "mine" / "other name.bmcamp";
    write_file(first, "ours");
    fs::create_directories(other.parent_path());
    fs::create_hard_link(first, other);
    Status straight = write_atomic(first, "new", FileMode::Player);
    ASSERT_FALSE(straight.ok());
    EXPECT_EQ(straight.error(), "the file has another name that would keep the old text");
    NumberedWrite numbered = write_numbered(first, "new", knows_what_is_there, {}, FileMode::Player);
    ASSERT_TRUE(numbered.written) << numbered.written.error();
    EXPECT_EQ(numbered.path, root_ / "saves" / "c-2.bmcamp");
    EXPECT_EQ(numbered.left, (std::vector<LeftFile>{LeftFile{first, LeftBecause::SecondName, {}, {}}}));
    EXPECT_EQ(read_file(first), "ours");
    EXPECT_EQ(read_file(other), "ours");
    EXPECT_EQ(fs::hard_link_count(first), 2u);
    EXPECT_TRUE(test::temporaries_of(first).empty());
}

// A document opened through a symbolic link writes the file the link names, and the link stays a
// link; the outcome names the link, the name the player knows. A link that leads nowhere any more
// is as a removed file (the save is a new one, nothing told); one that leads to a folder, or to a
// file with a second name, is left and told.
TEST_F(StoreTest, AHomeOpenedThroughALinkWritesTheFileItNames) {
    struct Case {
        const char* name;
        const char* link_to;  // relative to the link's folder
        bool home_written;
        std::optional<LeftBecause> left;
    };
    const Case cases[] = {
        {"a file", "real/c.bmcamp", true, std::nullopt},
        {"a link to the file", "c-link.bmcamp", true, std::nullopt},
        {"nothing", "real/gone.bmcamp", false, std::nullopt},
        {"a folder", "real", false, LeftBecause::Changed},
        {"a file with a second name", "real/twice.bmcamp", false, LeftBecause::SecondName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path mine = root_ / "mine";
        fs::remove_all(mine);
        fs::remove_all(root_ / "saves");
        write_file(mine / "real" / "c.bmcamp", "opened");
        write_file(mine / "real" / "twice.bmcamp", "opened");
        fs::create_hard_link(mine / "real" / "twice.bmcamp", mine / "real" / "twice again.bmcamp");
        fs::create_symlink("real/c.bmcamp", mine / "c-link.bmcamp");
        const fs::path home = mine / "home.bmcamp";
        fs::create_symlink(c.link_to, home);
        const fs::path first = root_ / "saves" / "c.bmcamp";
        const KnownText opened = [](const fs::path&) { return std::optional(file_print("opened")); };
        NumberedWrite written = write_numbered(first, "new", opened, home, FileMode::Player);
        ASSERT_TRUE(written.written) << written.written.error();
        EXPECT_EQ(written.path, c.home_written ? home : first);
        const std::vector<LeftFile> left_home =
            c.left ? std::vector<LeftFile>{LeftFile{home, *c.left, {}, {}}} : std::vector<LeftFile>{};
        EXPECT_EQ(written.left, left_home);
        EXPECT_TRUE(fs::is_symlink(home));
        EXPECT_EQ(fs::read_symlink(home), c.link_to);
        EXPECT_EQ(read_file(mine / "real" / "c.bmcamp"), c.home_written ? "new" : "opened");
        EXPECT_TRUE(fs::is_symlink(mine / "c-link.bmcamp"));
        EXPECT_EQ(read_file(mine / "real" / "twice.bmcamp"), "opened");
        EXPECT_EQ(read_file(first), c.home_written ? "" : "new");
        EXPECT_TRUE(test::temporaries_of(mine / "real" / "c.bmcamp").empty());
    }
}

TEST_F(StoreTest, APlantedLinkAtTheTemporaryPathIsNotFollowedNorInTheWay) {
    fs::path victim = root_ / "victim.txt";
    write_file(victim, "keep me");
    fs::create_directories(root_ / "store");
    fs::create_symlink(victim, test::temporary_named(root_ / "store/bm.session"));
    EXPECT_TRUE(write_atomic(root_ / "store/bm.session", "token").ok());
    EXPECT_EQ(read_file(victim), "keep me");
    EXPECT_EQ(read_file(root_ / "store/bm.session"), "token");
    EXPECT_TRUE(write_atomic(root_ / "store/bm.session", "again").ok());
    EXPECT_EQ(read_file(root_ / "store/bm.session"), "again");
}

TEST_F(StoreTest, OnlyRegularFilesAreRead) {
    fs::create_directories(root_ / "store");
    // A FIFO would wait for a writer for ever, a device never ends or reads as empty text.
    ASSERT_EQ(mkfifo((root_ / "store/bm.fifo").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", root_ / "store/bm.null");
    fs::create_symlink("/dev/zero", root_ / "store/bm.zero");
    fs::create_directories(root_ / "store/bm.folder");
    write_file(root_ / "plain.txt", "text");
    fs::create_symlink(root_ / "plain.txt", root_ / "store/bm.linked");
    KeyValueStore store;
    for (const char* key : {"bm.null", "bm.folder", "bm.fifo", "bm.zero"}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(store_get(store, key), std::nullopt);
        ASSERT_EQ(read_whole_file(root_ / "store" / key), std::nullopt);
    }
    EXPECT_EQ(store_get(store, "bm.linked"), std::optional<std::string>("text"));
}

TEST_F(StoreTest, AnEmptyValueIsStoredAndReadBackAsEmptyText) {
    KeyValueStore writer;
    store_set(writer, "bm.session", "");
    EXPECT_TRUE(fs::exists(root_ / "store/bm.session"));
    EXPECT_EQ(fs::file_size(root_ / "store/bm.session"), 0u);
    KeyValueStore reader;
    EXPECT_EQ(store_get(reader, "bm.session"), std::optional<std::string>(""));
}

TEST_F(StoreTest, MissingOrNonUtf8ValuesAreAbsentAndLookedForAgain) {
    KeyValueStore store;
    EXPECT_EQ(store_get(store, "bm.profile"), std::nullopt);
    write_file(root_ / "store/bm.profile", "{\"a\":1}");
    EXPECT_EQ(store_get(store, "bm.profile"), std::optional<std::string>("{\"a\":1}"));

    write_file(root_ / "store/bm.lang", "en\xC0");
    EXPECT_EQ(store_get(store, "bm.lang"), std::nullopt);
    EXPECT_EQ(store_get(store, "bm.lang"), std::nullopt);
    store_set(store, "bm.lang", "de");
    EXPECT_EQ(store_get(store, "bm.lang"), std::optional<std::string>("de"));
}

TEST_F(StoreTest, AValueReadOnceIsNotReadFromDiskAgain) {
    write_file(root_ / "store/bm.profile", "old");
    KeyValueStore store;
    EXPECT_EQ(store_get(store, "bm.profile"), std::optional<std::string>("old"));
    write_file(root_ / "store/bm.profile", "new");
    EXPECT_EQ(store_get(store, "bm.profile"), std::optional<std::string>("old"));
}

TEST_F(StoreTest, AFailedWriteIsReportedAndStillCached) {
    // A file where the store folder should be stops any user, root included.
    write_file(root_ / "store", "not a folder");
    KeyValueStore store;
    testing::internal::CaptureStderr();
    store_set(store, "bm.settings", "{}");
    // Kept for the frame, which tells the player in their language; nothing in other words first.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::vector<RecordWrite> outcomes = take_record_writes(store);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_EQ(outcomes[0].key, "bm.settings");
    EXPECT_FALSE(outcomes[0].status.ok());
    EXPECT_EQ(store_get(store, "bm.settings"), std::optional<std::string>("{}"));
}

// A record whose write failed is held with its newest text: each look writes it again until one
// lands, and nothing is written once it has.
TEST_F(StoreTest, AFailedWriteIsHeldAndWrittenAgainUntilOneLands) {
    write_file(root_ / "store", "not a folder");
    KeyValueStore store;
    store_set(store, "bm.settings", "{\"volume\":1}");
    store_set(store, "bm.settings", "{\"volume\":2}");
    RecordOutcome outcome = record_outcome(store, "bm.settings");
    EXPECT_EQ(outcome.queued, 2u);
    EXPECT_EQ(outcome.failed, 2u);
    EXPECT_TRUE(outcome.unkept());
    EXPECT_FALSE(outcome.reason.empty());
    write_held_records(store);
    EXPECT_EQ(record_outcome(store, "bm.settings").failed, 3u);

    fs::remove(root_ / "store");
    write_held_records(store);
    outcome = record_outcome(store, "bm.settings");
    EXPECT_EQ(outcome.landed, 4u);
    EXPECT_FALSE(outcome.unkept());
    EXPECT_EQ(read_file(root_ / "store/bm.settings"), "{\"volume\":2}");
    const std::vector<RecordWrite> outcomes = take_record_writes(store);
    ASSERT_EQ(outcomes.size(), 4u);
    EXPECT_TRUE(outcomes.back().status.ok());

    // Nothing is owed: no write again, and a record never written has no outcome.
    write_held_records(store);
    EXPECT_EQ(record_outcome(store, "bm.settings").queued, 4u);
    EXPECT_TRUE(take_record_writes(store).empty());
    EXPECT_EQ(record_outcome(store, "bm.profile").queued, 0u);
}

TEST_F(StoreTest, ExportedFilesGoToTheSavesFolder) {
    EXPECT_TRUE(save_write("my save/1", "game").ok());
    EXPECT_EQ(read_file(root_ / "saves/my_save_1"), "game");
    EXPECT_EQ(save_path_text("my save/1"), (root_ / "saves/my_save_1").string());
}

TEST_F(StoreTest, AFailedExportSaysWhy) {
    write_file(root_ / "saves", "not a folder");
    testing::internal::CaptureStderr();
    Status written = save_write("game.bmsave", "game");
    testing::internal::GetCapturedStderr();
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error(), std::make_error_code(std::errc::not_a_directory).message());
}

// A sparse file: as large as asked, yet it takes no room on the disk.
void make_large_file(const fs::path& path, uint64_t size) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << "{";
    fs::resize_file(path, size);
}

TEST_F(StoreTest, AnEntryTooLargeToReadIsSetAsideUnreadAndAbsent) {
    const fs::path entry = root_ / "store/bm.campaign30";
    const fs::path aside = root_ / "store/bm.campaign30.unreadable";
    struct Case {
        const char* name;
        std::function<bool(KeyValueStore&)> present;
    };
    const Case cases[] = {
        {"store_get", [](KeyValueStore& s) { return store_get(s, "bm.campaign30").has_value(); }},
        {"store_get_bytes", [](KeyValueStore& s) { return store_get_bytes(s, "bm.campaign30").has_value(); }},
        {"store_has", [](KeyValueStore& s) { return store_has(s, "bm.campaign30"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(aside);
        make_large_file(entry, max_read_bytes + 1);
        KeyValueStore store;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.present(store));
        // Noted for the frame, which tells it in the player's words: nothing in other words first.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const std::vector<SetAsideFile> noted = take_set_aside_files();
        ASSERT_EQ(noted.size(), 1u);
        EXPECT_EQ(noted[0].file, entry);
        EXPECT_EQ(noted[0].kept, aside);
        EXPECT_TRUE(noted[0].too_large);
        EXPECT_FALSE(fs::exists(entry));
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(fs::file_size(aside), max_read_bytes + 1);
        EXPECT_FALSE(c.present(store));
    }
    // At the limit an entry is still read.
    fs::remove(aside);
    make_large_file(entry, max_read_bytes);
    KeyValueStore store;
    EXPECT_TRUE(store_has(store, "bm.campaign30"));
    EXPECT_EQ(store_get_bytes(store, "bm.campaign30").value_or("").size(), max_read_bytes);
    EXPECT_FALSE(fs::exists(aside));
}

TEST_F(StoreTest, FilesTooLargeToReadAreRefusedUnread) {
    make_large_file(root_ / "big.bmsave", max_read_bytes + 1);
    FileRead read = read_file_capped(root_ / "big.bmsave");
    EXPECT_TRUE(read.too_large);
    EXPECT_FALSE(read.bytes);
    EXPECT_EQ(read_whole_file(root_ / "big.bmsave"), std::nullopt);
    write_file(root_ / "small.bmsave", "\xff\xfe");
    EXPECT_EQ(read_whole_file(root_ / "small.bmsave"), "\xff\xfe");
}

TEST_F(StoreTest, EveryUnreadableVersionOfARecordIsMovedAsideBeforeItIsWrittenOver) {
    const auto reads = [](std::string_view t) { return t.rfind("ok", 0) == 0; };
    struct Case {
        const char* name;
        std::optional<std::string> stored;  // none: no entry
        bool kept;
    };
    const Case cases[] = {
        {"not UTF-8", std::string("{\"done\":[true,true,\xff\xfe true]}"), true},
        {"text that does not read", std::string("{\"done\":["), true},
        {"readable", std::string("ok"), false},
        {"blank", std::string(" \n"), false},
        {"missing", std::nullopt, false},
    };
    for (const bool background : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (background ? " on the writer" : ""));
            fs::remove_all(root_ / "store");
            if (c.stored) write_file(root_ / "store/bm.settings", *c.stored);
            SaveWriter writer;
            KeyValueStore store;
            if (background) store.writer = &writer;
            testing::internal::CaptureStderr();
            store_replace(store, "bm.settings", "ok new", reads);
            wait_for_writes(writer);
            if (c.kept) {
                EXPECT_EQ(read_file(root_ / "store/bm.settings.unreadable"), *c.stored);
            } else {
                EXPECT_FALSE(fs::exists(root_ / "store/bm.settings.unreadable"));
            }
            EXPECT_EQ(read_file(root_ / "store/bm.settings"), "ok new");
            // A second damaged version is kept beside the first, never over it.
            write_file(root_ / "store/bm.settings", "second");
            store_replace(store, "bm.settings", "ok newer", reads);
            wait_for_writes(writer);
            const std::string said = testing::internal::GetCapturedStderr();
            const fs::path second = root_ / (c.kept ? "store/bm.settings.unreadable.2" : "store/bm.settings.unreadable");
            EXPECT_EQ(read_file(second), "second");
            // Noted for the frame to tell, in the player's words; nothing in other words first.
            EXPECT_EQ(said, "");
            const std::vector<SetAsideFile> noted = take_set_aside_files();
            ASSERT_EQ(noted.size(), c.kept ? 2u : 1u);
            EXPECT_EQ(noted.back().file, root_ / "store/bm.settings");
            EXPECT_EQ(noted.back().kept, second);
            EXPECT_FALSE(noted.back().too_large);
            if (c.kept) {
                EXPECT_EQ(read_file(root_ / "store/bm.settings.unreadable"), *c.stored);
            }
            EXPECT_EQ(read_file(root_ / "store/bm.settings"), "ok newer");
            const std::vector<RecordWrite> outcomes = take_record_writes(store);
            ASSERT_EQ(outcomes.size(), 2u);
            for (const RecordWrite& w : outcomes) {
                EXPECT_EQ(w.key, "bm.settings");
                EXPECT_TRUE(w.status.ok());
            }
        }
    }
}

TEST_F(StoreTest, AFileHoldingTheTextTheStoreLastWroteIsNotReadAgain) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "on the writer" : "in the caller");
        fs::remove_all(root_ / "store");
        write_file(root_ / "store/bm.autosave", "ok from an earlier run");
        SaveWriter writer;
        KeyValueStore store;
        if (background) store.writer = &writer;
        std::vector<std::string> read;
        const auto reads = [&read](std::string_view t) {
            read.emplace_back(t);
            return t.rfind("ok", 0) == 0;
        };
        const auto replace = [&](std::string text) {
            store_replace(store, "bm.autosave", std::move(text), reads);
            wait_for_writes(writer);
        };
        replace("ok 1");
        replace("ok 2");
        replace("ok 3");
        EXPECT_EQ(read, std::vector<std::string>{"ok from an earlier run"});
        // Changed behind the store's back: read again, and kept when it does not read.
        write_file(root_ / "store/bm.autosave", "damaged 3");
        testing::internal::CaptureStderr();
        replace("ok 4");
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(read.back(), "damaged 3");
        EXPECT_EQ(read_file(root_ / "store/bm.autosave.unreadable"), "damaged 3");
        // A write that failed leaves the file as it was: that is still the store's own text.
        write_file(root_ / "store/bm.autosave~tmp/x", "a folder in the temporary file's place");
        testing::internal::CaptureStderr();
        replace("ok 5");
        testing::internal::GetCapturedStderr();
        fs::remove_all(root_ / "store/bm.autosave~tmp");
        replace("ok 6");
        EXPECT_EQ(read.size(), 2u);
        EXPECT_EQ(read_file(root_ / "store/bm.autosave"), "ok 6");
    }
}

TEST_F(StoreTest, ARecordThatCannotBeMovedAsideIsNotWrittenOverAndTheWriteFails) {
    // Every kept place is taken: the rename has nowhere to go.
    write_file(root_ / "store/bm.profile", "damaged");
    write_file(root_ / "store/bm.profile.unreadable", "1");
    for (int n = 2; n <= max_kept_unreadable; ++n)
        write_file(root_ / ("store/bm.profile.unreadable." + std::to_string(n)), std::to_string(n));
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "on the writer" : "in the caller");
        SaveWriter writer;
        KeyValueStore store;
        if (background) store.writer = &writer;
        testing::internal::CaptureStderr();
        store_replace(store, "bm.profile", "{}", [](std::string_view t) { return t == "{}"; });
        wait_for_writes(writer);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read_file(root_ / "store/bm.profile"), "damaged");
        EXPECT_EQ(read_file(root_ / "store/bm.profile.unreadable.1000"), "1000");
        EXPECT_FALSE(fs::exists(root_ / "store/bm.profile.unreadable.1001"));
        EXPECT_EQ(said.find("kept as"), std::string::npos) << said;
        EXPECT_EQ(said, "") << "told by the frame that takes the outcome";
        const std::vector<RecordWrite> outcomes = take_record_writes(store);
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].key, "bm.profile");
        ASSERT_FALSE(outcomes[0].status.ok());
        EXPECT_EQ(outcomes[0].status.error(), no_place_to_keep);
    }
}

TEST_F(StoreTest, OnAFullDiskTheUnreadableRecordIsMovedAsideAndTheFailedWriteIsReported) {
    const std::string damaged = "{\"volume\":" + std::string(350000, '9');
    write_file(root_ / "store/bm.settings", damaged);
    KeyValueStore store;
    testing::internal::CaptureStderr();
    {
        test::ScopedFileSizeLimit full(64);
        store_replace(store, "bm.settings", std::string(100, ' ') + "ok", [](std::string_view) { return false; });
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_file(root_ / "store/bm.settings.unreadable"), damaged);
    EXPECT_FALSE(fs::exists(root_ / "store/bm.settings"));
    const std::vector<RecordWrite> outcomes = take_record_writes(store);
    ASSERT_EQ(outcomes.size(), 1u);
    ASSERT_FALSE(outcomes[0].status.ok());
    EXPECT_EQ(outcomes[0].status.error(), std::strerror(EFBIG));
}

TEST_F(StoreTest, OnlyTheWritersLeftoverTemporaryFilesAreRemoved) {
    const std::vector<std::string> leftovers = {"store/bm.settings~Ab12Cd~tmp", "store/bm.autosave~x9Y8z7~tmp",
                                                "saves/bryndlemarch_2026-12-14_0910.bmsave~000000~tmp"};
    // Names of an older game's temporary files are the player's now, as are all the others.
    const std::vector<std::string> others = {"store/bm.settings", "store/bm.tmp", "store/bm.settings~tmp",
                                             "saves/notes~tmp.txt", "saves/sub/old~Ab12Cd~tmp",
                                             "stray~Ab12Cd~tmp", "saves/report.tmp"};
    for (const std::string& f : leftovers) write_file(root_ / f, "partial");
    for (const std::string& f : others) write_file(root_ / f, "keep " + f);
    fs::create_directories(root_ / "saves/folder~Ab12Cd~tmp");
    fs::create_symlink(root_ / "store/bm.settings", root_ / "saves/link~Ab12Cd~tmp");
    EXPECT_EQ(remove_leftover_temporaries().removed, leftovers.size());
    for (const std::string& f : leftovers) EXPECT_FALSE(fs::exists(root_ / f)) << f;
    for (const std::string& f : others) EXPECT_EQ(read_file(root_ / f), "keep " + f);
    EXPECT_TRUE(fs::is_directory(root_ / "saves/folder~Ab12Cd~tmp"));
    EXPECT_TRUE(fs::is_symlink(root_ / "saves/link~Ab12Cd~tmp"));
}

TEST_F(StoreTest, AValueSetAsideIsRenamedAsItIsAndAbsentFromThenOn) {
    write_file(root_ / "store/bm.autosave", "\x01\xff broken");
    KeyValueStore store;
    EXPECT_TRUE(store_has(store, "bm.autosave"));
    testing::internal::CaptureStderr();
    store_set_aside(store, "bm.autosave");
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(store_has(store, "bm.autosave"));
    EXPECT_EQ(read_whole_file(root_ / "store/bm.autosave.unreadable"), "\x01\xff broken");

    // A cached text whose file is gone (its write failed) is kept from the cache, beside the
    // copy kept before, which is never written over.
    store_set(store, "bm.autosave", "cached only");
    fs::remove(root_ / "store/bm.autosave");
    testing::internal::CaptureStderr();
    store_set_aside(store, "bm.autosave");
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(store_get(store, "bm.autosave"));
    EXPECT_EQ(read_whole_file(root_ / "store/bm.autosave.unreadable"), "\x01\xff broken");
    EXPECT_EQ(read_whole_file(root_ / "store/bm.autosave.unreadable.2"), "cached only");

    // A third broken value, and one too large to read, take the next free places.
    write_file(root_ / "store/bm.autosave", "third");
    testing::internal::CaptureStderr();
    store_set_aside(store, "bm.autosave");
    make_large_file(root_ / "store/bm.autosave", max_read_bytes + 1);
    EXPECT_FALSE(store_has(store, "bm.autosave"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(read_whole_file(root_ / "store/bm.autosave.unreadable"), "\x01\xff broken");
    EXPECT_EQ(read_whole_file(root_ / "store/bm.autosave.unreadable.3"), "third");
    EXPECT_EQ(fs::file_size(root_ / "store/bm.autosave.unreadable.4"), max_read_bytes + 1);
}

TEST(Utf8, AcceptsOnlyWellFormedText) {
    struct Case {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},          // overlong
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\xE2\x82", false},          // cut short
        {"\x80", false},
        // Past runs of ASCII long enough to be taken eight bytes at a time.
        {"abcdefghijklmnopq", true},
        {"abcdefgh\xff", false},
        {"abcdefg\xffhijklmnop", false},
        {"abcdefghijklmnopq\xC3\xA4" "abcdefgh", true},
        {"abcdefghijklmno\xE2\x82", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace bm
