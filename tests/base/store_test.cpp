// Tests of the data folder, store file names, crash-safe writes and the key-value store.
#include "base/store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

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
    EXPECT_FALSE(fs::exists(root_ / "deep/er/bm.tmp"));
}

TEST_F(StoreTest, TemporaryFileReplacesTheExtension) {
    // Leave the temporary file behind by making the rename fail: the target is a folder.
    struct Case {
        std::string target;
        std::string temp;
    };
    const Case cases[] = {{"bm.settings", "bm.tmp"}, {"noext", "noext.tmp"}, {".hidden", ".hidden.tmp"},
                          {"a.b.c", "a.b.tmp"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        fs::create_directories(root_ / c.target / "inside");
        EXPECT_FALSE(write_atomic(root_ / c.target, "x").ok());
        EXPECT_TRUE(fs::exists(root_ / c.temp));
    }
}

TEST_F(StoreTest, StoreFilesAreReadableByTheUserOnly) {
    // A leftover temporary file with wide permissions must not pass them on.
    write_file(root_ / "store/bm.tmp", "old");
    chmod((root_ / "store/bm.tmp").c_str(), 0666);
    KeyValueStore store;
    store_set(store, "bm.session", "{\"token\":\"secret\"}");
    struct stat st {};
    ASSERT_EQ(stat((root_ / "store/bm.session").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(StoreTest, APlantedLinkAtTheTemporaryPathIsNotFollowed) {
    fs::path victim = root_ / "victim.txt";
    write_file(victim, "keep me");
    fs::create_directories(root_ / "store");
    fs::create_symlink(victim, root_ / "store/bm.tmp");
    EXPECT_FALSE(write_atomic(root_ / "store/bm.session", "token").ok());
    EXPECT_EQ(read_file(victim), "keep me");
    EXPECT_FALSE(fs::exists(root_ / "store/bm.session"));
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
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.rfind("BryndleMarch: cannot write " + (root_ / "store/bm.settings").string() + ": ", 0), 0u)
        << err;
    EXPECT_EQ(err.back(), '\n');
    EXPECT_EQ(store_get(store, "bm.settings"), std::optional<std::string>("{}"));
}

TEST_F(StoreTest, ExportedFilesGoToTheSavesFolder) {
    save_write("my save/1", "game");
    EXPECT_EQ(read_file(root_ / "saves/my_save_1"), "game");
    EXPECT_EQ(save_path_text("my save/1"), (root_ / "saves/my_save_1").string());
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
    };
    for (const Case& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace bm
