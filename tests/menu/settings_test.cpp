// Tests of the settings' stored form, its reader's refusals, applying them to the view, the
// interface and the sound, and what the start-up takes from a temporary data folder.
#include "menu/settings.h"

#include "base/capped_read.h"
#include "base/lang.h"
#include "base/store.h"
#include "ui/key_bindings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

namespace bm {
namespace {

namespace fs = std::filesystem;

// The adjoining literals are joined with nothing between them, so each piece but the last has to
// end in its own comma. Floats are written with a fraction, as 1.0, and integers without one. The
// array form of the settings uses this same field order, so a new field changes this text and the
// array in the test further down.
const std::string defaults_text =
    R"({"language":"en","volume":0.7,"music_volume":0.6,"muted":false,"voice":true,"music_track":"",)"
    R"("rotate_speed":1.0,"pan_speed":1.25,"zoom_speed":1.0,"edge_scroll":true,"invert_mouse":false,)"
    R"("outlines":true,"wall_detail":2,"max_lights":24,"ui_factor":0,"render_scale":1,"pixel_rows":360,)"
    R"("touch_ui":0,"debug_fps":false,"debug_frame_time":false,"debug_ping":false,)"
    R"("debug_trigger_zones":false,"debug_command_markers":false,"debug_path_lines":false,)"
    R"("game_speed":1.0,"hints":true,"difficulty":1,"map_w":64,"match_size":128,"map_h":64,)"
    R"("surface":false,"events":true,"keys":{}})";

TEST(SettingsText, DefaultsAreWrittenCompactInFieldOrderWithKeysLast) {
    EXPECT_EQ(settings_text(default_settings()), defaults_text);
}

// The bindings are added out of order on purpose. Byte order puts the capital Z before the small
// letters, and "tool0" before "tool10" because 0 sorts below 1.
TEST(SettingsText, KeysInByteOrderOddValuesAsStoredAndNonFiniteAsNull) {
    Settings s = default_settings();
    s.keys["tool10"] = "Space";
    s.keys["cam_back"] = "W";
    s.keys["Zed"] = "";
    s.keys["tool0"] = "-";
    s.pixel_rows = 400;
    s.wall_detail = 7;
    // JSON has no number for infinity, so null is written in its place.
    s.volume = std::numeric_limits<float>::infinity();
    // Has to come out as 0.3, the short form of the float, and not as the longer digits of the
    // same value widened to a double.
    s.music_volume = 0.3f;
    s.music_track = "a\"b";
    const std::string text = settings_text(s);
    EXPECT_NE(text.find(R"("volume":null,"music_volume":0.3,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("music_track":"a\"b")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("wall_detail":7,)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("pixel_rows":400,)"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with(R"("keys":{"Zed":"","cam_back":"W","tool0":"-","tool10":"Space"}})")) << text;

    // What the game wrote reads back: the null volume as its default, everything else as it was.
    Result<Settings> back = read_settings(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->volume, 0.7f);
    // Infinity cannot survive the round trip, so the expected record takes the default before the
    // comparison. Comparing the two texts then covers each written field at once.
    s.volume = 0.7f;
    EXPECT_EQ(settings_text(*back), settings_text(s));
}

// One row of the reader's table. The default for expected lets a row that is refused, or that
// reads as plain defaults, leave it out.
struct ReadCase {
    const char* name;
    std::string text;
    bool reads;
    std::function<void(Settings&)> expected = [](Settings&) {};  // changes from the defaults
};

TEST(ReadSettings, AcceptsAndRefusesAsTheTableSays) {
    // Integers are strict: 2.0, -1 and null are refused, and so is a value beyond the field's
    // type, such as 300 for a u8 or 65536 for a u16. Floats are lenient: an integer is taken, null
    // gives the default, and a number outside the range moves to the nearer end. The limit is what
    // a double can hold, so 1e39 reads as 2.5 but 1e999 is refused. A repeated member is refused,
    // while a repeated name inside keys keeps the later value.
    const std::vector<ReadCase> cases = {
        {"empty object", "{}", true},
        {"white space around", " \t\r\n{ }\n ", true},
        {"only a binding", R"({"keys":{"tool3":"K"}})", true, [](Settings& s) { s.keys["tool3"] = "K"; }},
        {"unknown members skipped", R"({"zzz":[1,{"a":null}],"volume":0.5,"old":null})", true,
         [](Settings& s) { s.volume = 0.5f; }},
        {"repeated member", R"({"volume":0.5,"volume":0.5})", false},
        {"integer volume", R"({"volume":1})", true, [](Settings& s) { s.volume = 1.0f; }},
        {"fraction in wall detail", R"({"wall_detail":2.0})", false},
        {"light limit beyond u8", R"({"max_lights":300})", false},
        {"negative integer", R"({"difficulty":-1})", false},
        {"pixel rows at u16 top", R"({"pixel_rows":65535})", true, [](Settings& s) { s.pixel_rows = 65535; }},
        {"pixel rows beyond u16", R"({"pixel_rows":65536})", false},
        {"map width at u64 top", R"({"map_w":18446744073709551615})", true,
         [](Settings& s) { s.map_w = std::numeric_limits<uint64_t>::max(); }},
        {"map width beyond u64", R"({"map_w":18446744073709551616})", false},
        {"null flag", R"({"muted":null})", false},
        {"null text", R"({"language":null})", false},
        {"null integer", R"({"wall_detail":null})", false},
        {"null keys", R"({"keys":null})", false},
        {"null floats read as defaults", R"({"volume":null,"game_speed":null,"pan_speed":null,"zoom_speed":2})",
         true, [](Settings& s) { s.zoom_speed = 2.0f; }},
        {"text as a flag", R"({"muted":"yes"})", false},
        {"number as a text", R"({"language":5})", false},
        {"key value not a text", R"({"keys":{"tool0":1}})", false},
        {"repeated key name keeps the later", R"({"keys":{"tool0":"A","tool0":"B"}})", true,
         [](Settings& s) { s.keys["tool0"] = "B"; }},
        {"trailing text", "{} x", false},
        {"two values", "{}{}", false},
        {"a number", "42", false},
        {"a text", R"("en")", false},
        {"nothing", "", false},
        {"unclosed", R"({"volume":0.5)", false},
        {"short array", R"(["de",0.5,0.25,true])", true, [](Settings& s) {
             // Array values go to the fields by position: language, volume, music volume, muted.
             // The fields after the last value keep their defaults.
             s.language = "de";
             s.volume = 0.5f;
             s.music_volume = 0.25f;
             s.muted = true;
         }},
        {"empty array", "[]", true},
        {"a number past a double", R"({"rotate_speed":1e999})", false},
        {"a negative one", R"({"volume":-1e999})", false},
        {"past a float within a double: the range's top", R"({"rotate_speed":1e39})", true,
         [](Settings& s) { s.rotate_speed = 2.5f; }},
        {"camera speeds far out: the nearer end", R"({"rotate_speed":1e30,"pan_speed":-1e30,"zoom_speed":0.1})", true,
         [](Settings& s) {
             // Both ends of the camera range in one text: 1e30 comes down to 2.5, while -1e30 and
             // 0.1 are both raised to 0.25.
             s.rotate_speed = 2.5f;
             s.pan_speed = 0.25f;
             s.zoom_speed = 0.25f;
         }},
        {"volumes within 0 to 1", R"({"volume":50,"music_volume":-0.5})", true,
         [](Settings& s) {
             s.volume = 1.0f;
             s.music_volume = 0.0f;
         }},
        {"game speed within 1 to 2", R"({"game_speed":0})", true, [](Settings& s) { s.game_speed = 1.0f; }},
        {"game speed above", R"({"game_speed":3})", true, [](Settings& s) { s.game_speed = 2.0f; }},
        {"odd values inside their range kept", R"({"volume":0.73,"game_speed":1.5,"pan_speed":2.5})", true,
         [](Settings& s) {
             // The reader limits values but does not move them to a step. 1.5 is no stop of the
             // game speed cycle, yet it is kept because it lies between 1 and 2.
             s.volume = 0.73f;
             s.game_speed = 1.5f;
             s.pan_speed = 2.5f;
         }},
        {"the array form too", R"(["en",1e30,-3])", true, [](Settings& s) {
             // The array form goes through the same limits as the named one: 1e30 becomes 1 and -3
             // becomes 0.
             s.volume = 1.0f;
             s.music_volume = 0.0f;
         }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        Result<Settings> read = read_settings(c.text);
        // A mismatch ends the test here, so the rest of the loop looks only at rows that turned
        // out as expected. The message shows what was read, or why it was refused.
        ASSERT_EQ(static_cast<bool>(read), c.reads) << (read ? settings_text(*read) : read.error());
        if (!read) continue;
        // Starting from the defaults means that a field the text did not mention also has to be
        // unchanged.
        Settings expected = default_settings();
        c.expected(expected);
        EXPECT_EQ(settings_text(*read), settings_text(expected));
    }
}

// The array form holds at most one value per field.
TEST(ReadSettings, ArrayOfAllFieldsReadsAndOneMoreIsRefused) {
    Settings s = default_settings();
    // The changed fields lie at the start, near the end and at the very end of the order, so a
    // value read one place off would show. 200 also tells map_h from map_w, which stays 64.
    s.language = "fr";
    s.map_h = 200;
    s.keys["help"] = "F2";
    const std::string values = settings_text(s);
    // The same values without their names, in field order.
    const std::string array = R"(["fr",0.7,0.6,false,true,"",1.0,1.25,1.0,true,false,true,2,24,0,1,360,0,false,false,false,)"
            R"(false,false,false,1.0,true,1,64,128,200,false,true,{"help":"F2"})";
    // The array text is left open so that it can be closed here, and below be given one value too
    // many first.
    Result<Settings> read = read_settings(array + "]");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(settings_text(*read), values);
    EXPECT_FALSE(read_settings(array + ",1]"));
}

// An empty name is a stored choice of no key and takes the place of the default binding. "-" is
// the name of a real key, which the trip back through key_name confirms.
TEST(ReadSettings, EmptyAndMinusKeyNamesReadAsNoKeyAndTheMinusKey) {
    Result<Settings> read = read_settings(R"({"keys":{"cam_back":"","tool0":"-"}})");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(key_for_action(read->keys, command_action(KeyCommand::CamBack)), no_key);
    const uint16_t minus = key_for_action(read->keys, tool_action(0));
    EXPECT_NE(minus, no_key);
    EXPECT_EQ(key_name(minus), "-");
}

// Changes to the copy must not reach the source. The size check catches the added "tool2", the two
// others the overwritten binding and the cleared track.
TEST(CloneSettings, TheCopyOwnsItsTextsAndKeys) {
    Settings s = default_settings();
    s.keys["tool1"] = "Q";
    s.music_track = "title";
    Settings copy = clone_settings(s);
    copy.keys["tool1"] = "E";
    copy.keys["tool2"] = "R";
    copy.music_track.clear();
    EXPECT_EQ(s.keys.size(), 1u);
    EXPECT_EQ(s.keys["tool1"], "Q");
    EXPECT_EQ(s.music_track, "title");
}

// Keeps one scene, interface and sound state for a whole test, so that a second apply meets what
// the first one left. A chunk whose hash has become 0 counts as reset, that is, due to be rebuilt.
class ApplySettings : public testing::Test {
protected:
    void SetUp() override {
        scene_.chunks.resize(6);
        fill_hashes();
    }
    // Applying settings changes the language of the whole process, which outlives the fixture, so
    // English is put back for the tests that follow.
    void TearDown() override { select_language("en"); }
    void fill_hashes() {
        // The hashes start at 100, so a 0 found later can only come from applying settings.
        for (size_t i = 0; i < scene_.chunks.size(); ++i) scene_.chunks[i].hash = 100 + i;
    }
    size_t reset_chunks() const {
        size_t n = 0;
        // The comparison adds 1 for a reset chunk and 0 for the others.
        for (const ChunkMesh& c : scene_.chunks) n += c.hash == 0;
        return n;
    }
    void apply(const Settings& s) { apply_settings(s, scene_, ui_, audio_); }

    SceneCache scene_;
    InterfaceCells ui_;
    AudioState audio_;
};

// Chunks are reset when the level in use changes, not each time settings are applied. Level 3
// gives 4 subdivisions and medium gives 3.
TEST_F(ApplySettings, ChangingWallDetailRebuildsEveryChunkOnceAndTheSameLevelNothing) {
    Settings s = default_settings();
    apply(s);
    EXPECT_EQ(reset_chunks(), 0u) << "medium detail is the view's level from the start";
    s.wall_detail = 3;
    apply(s);
    EXPECT_EQ(scene_.subdivisions, 4u);
    EXPECT_EQ(reset_chunks(), 6u);
    // Without new hashes the six zeros of the last apply would be counted again, and the next
    // check could not show that nothing was reset.
    fill_hashes();
    apply(s);
    EXPECT_EQ(reset_chunks(), 0u);
    // A hand-edited 7 is kept in the record while the view uses the medium level.
    s.wall_detail = 7;
    apply(s);
    // 7 falls back to medium. The view was at 4 subdivisions, so this is a real change and all six
    // chunks are reset again.
    EXPECT_EQ(scene_.subdivisions, 3u);
    EXPECT_EQ(reset_chunks(), 6u);
    EXPECT_EQ(s.wall_detail, 7);
}

TEST_F(ApplySettings, ViewInterfaceAndSoundTakeTheirValues) {
    Settings s = default_settings();
    s.language = "de";
    s.ui_factor = 200;
    s.outlines = false;
    s.max_lights = 8;
    s.pixel_rows = 400;
    // Volumes set directly in the record have not been through the reader's limits, so applying
    // them has to bring 50 to 1 and -2 to 0 itself.
    s.volume = 50.0f;
    s.music_volume = -2.0f;
    s.muted = true;
    apply(s);
    EXPECT_EQ(current_language(), "de");
    EXPECT_EQ(ui_.ui_factor, 200) << "kept as stored; the scale ignores it";
    EXPECT_FALSE(scene_.outlines);
    EXPECT_EQ(scene_.max_lights, 8u);
    // 400 is not in the cycle of pixel rows, so the view uses 360, while the record keeps 400.
    EXPECT_EQ(scene_.pixel_rows, 360u);
    EXPECT_EQ(s.pixel_rows, 400);
    EXPECT_EQ(audio_.effects_volume, 1.0f);
    EXPECT_EQ(audio_.music_volume, 0.0f);
    EXPECT_TRUE(audio_.muted);

    // An unknown language keeps the current one; rows of the cycle are taken as they are.
    s.language = "xx";
    s.pixel_rows = 480;
    s.volume = 0.3f;
    apply(s);
    // "de" is left over from the first apply, which shows that the unknown code changed nothing.
    EXPECT_EQ(current_language(), "de");
    EXPECT_EQ(scene_.pixel_rows, 480u);
    EXPECT_EQ(audio_.effects_volume, 0.3f);
}

// Gives each test a temporary data folder of its own through BRYNDLEMARCH_DATA and puts the
// variable back afterwards.
class StoredSettings : public testing::Test {
protected:
    void SetUp() override {
        const char* v = std::getenv("BRYNDLEMARCH_DATA");
        // The text is copied because setenv may invalidate the pointer that getenv returned. The
        // optional tells a variable that was unset from one that was empty, and TearDown needs the
        // difference.
        saved_ = v ? std::optional<std::string>(v) : std::nullopt;
        // mkdtemp writes the folder's name over the six X, so this must be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/bm_settings_XXXXXX";
        root_ = mkdtemp(pattern);
        setenv("BRYNDLEMARCH_DATA", root_.c_str(), 1);
        // Made in advance because put opens files without creating folders, and stored_files would
        // throw on a missing one.
        fs::create_directories(root_ / "store");
    }
    void TearDown() override {
        if (saved_) setenv("BRYNDLEMARCH_DATA", saved_->c_str(), 1);
        else unsetenv("BRYNDLEMARCH_DATA");
        // With an error code a failed removal is ignored instead of throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void put(const std::string& key, const std::string& text) {
        // The stream is a temporary and closes at the end of the statement, so the file is
        // complete when put returns.
        std::ofstream(root_ / "store" / key, std::ios::binary) << text;
    }
    size_t stored_files() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(root_ / "store"), fs::directory_iterator()));
    }

    fs::path root_;
    std::optional<std::string> saved_;
    // Constructed with the fixture, before SetUp has set the variable, so the tests rely on the
    // folder being looked up when the store is used.
    KeyValueStore store_;
};

TEST_F(StoredSettings, SaveWritesTheCompactTextUnderItsKey) {
    Settings s = default_settings();
    s.volume = 0.8f;
    save_settings(store_, s);
    EXPECT_EQ(read_whole_file(root_ / "store" / "bm.settings"), settings_text(s));
    // Reading through a second store shows that the text comes from the disk and not from
    // something store_ still holds.
    KeyValueStore fresh;
    Result<Settings> back = read_settings(store_get(fresh, "bm.settings").value_or(""));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->volume, 0.8f);
}

// Here nullopt means that the file is not there at all, which differs from a file whose text
// cannot be read.
struct StartCase {
    const char* name;
    std::optional<std::string> settings;
    std::optional<std::string> lang;
    std::string language;
    float volume;
    bool first_run;
};

TEST_F(StoredSettings, StartUpTakesStoredTextElseDefaultsWithTheChosenLanguageElseFirstRun) {
    // Readable settings decide alone: "es" wins over the stored "fr". Broken ones are dropped
    // whole, so the 0.3 in front of the bad member is not used and the volume is 0.7. The separate
    // language then counts, and it also prevents a first run.
    const std::vector<StartCase> cases = {
        {"nothing stored", std::nullopt, std::nullopt, "en", 0.7f, true},
        {"only a language", std::nullopt, "de", "de", 0.7f, false},
        {"stored settings win", R"({"language":"es","volume":0.3})", "fr", "es", 0.3f, false},
        {"broken settings", R"({"volume":0.3,"muted":null})", "fr", "fr", 0.7f, false},
        {"broken settings, no language", R"({"volume":0.3} trailing)", std::nullopt, "en", 0.7f, true},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the files of the case before have to go first.
        fs::remove_all(root_ / "store");
        fs::create_directories(root_ / "store");
        if (c.settings) put("bm.settings", *c.settings);
        if (c.lang) put("bm.lang", *c.lang);
        const size_t files = stored_files();
        KeyValueStore store;
        StartSettings start = start_settings(store);
        EXPECT_EQ(start.settings.language, c.language);
        EXPECT_EQ(start.settings.volume, c.volume);
        EXPECT_EQ(start.first_run, c.first_run);
        EXPECT_EQ(stored_files(), files) << "nothing is written at start-up";
        // The file count alone would miss an overwritten file. This also shows that broken
        // settings stay on disk as they were.
        if (c.settings) { EXPECT_EQ(read_whole_file(root_ / "store" / "bm.settings"), c.settings); }
    }
}

}  // namespace
}  // namespace bm
