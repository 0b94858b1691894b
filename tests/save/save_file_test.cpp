// Tests for the saved-game text: its written form, the outcomes of reading texts, and the names.
#include "save/save_file.h"

#include "base/lang.h"
#include "save/game_json.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

// Checks the saved-game text from writing to reading, along with the messages shown for bad texts
// and the names given to saves. A tiny game is written once and wrapped in many hand-made
// envelopes, and each read must yield either a game or the expected kind of fault. The message
// test runs the same checks in two languages, so it changes the global language and has to put it
// back. The tiles must number width times height, here 3 x 2 = 6, or the game will not read. The
// second unit is copied after the side is set, so both start on side 4.
Game tiny_game() {
    Game g;
    g.map.w = 3;
    g.map.h = 2;
    g.map.t.assign(6, Tile{});
    g.map.core = {1, 0};
    Ent worker;
    worker.id = 1;
    worker.side = 4;
    Ent hero = worker;
    hero.id = 2;
    hero.hero = true;
    g.ents = {worker, hero};
    return g;
}

TEST(SaveText, WrittenForm) {
    Game g = tiny_game();
    std::string text = write_save(g);
    // The prefix ends with the opening brace of the game itself, so that its start is checked
    // along with the envelope.
    std::string prefix = R"({"format":"bryndlemarch-save","version":2,"game":{)";
    EXPECT_EQ(text.substr(0, prefix.size()), prefix);
    // Stepping back one character includes that brace, so the rest must be the whole game plus the
    // one brace that closes the envelope. Nothing may follow the game.
    EXPECT_EQ(text.substr(prefix.size() - 1), game_to_json(g) + "}");
    EXPECT_EQ(text.find("camera"), std::string::npos);
}

TEST(SaveText, OutcomesOfTexts) {
    // The plain game text is shared, so the envelopes below differ only in what their case is
    // about.
    const std::string game = game_to_json(tiny_game());
    struct Case {
        std::string name;
        std::string text;
        std::optional<SaveFault> fault;  // none: loads
        bool camera = false;
    };
    // The order of faults is the point of many cases. `Version` is given only when the tag and the
    // game are good: version 3 with an empty game, or version 9 with a foreign tag, is `Invalid`.
    // A version written as 2.0 or "2" is `NoVersion`, but -1 is a whole number out of range and so
    // `Invalid`. In the array form the camera needs its place, even if only as null.
    const Case cases[] = {
        {"written", write_save(tiny_game()), std::nullopt},
        {"keys reordered, white space, extra keys, null camera",
         " {\n\"game\": " + game + ", \"extra\": [1, {\"a\": null}], \"camera\": null, \"version\": 2,"
         " \"format\": \"bryndlemarch-save\"}\t",
         std::nullopt},
        {"version 1", R"({"format":"bryndlemarch-save","version":1,"game":)" + game + "}", std::nullopt},
        {"version 0", R"({"format":"bryndlemarch-save","version":0,"game":)" + game + "}", std::nullopt},
        {"version 3", R"({"format":"bryndlemarch-save","version":3,"game":)" + game + "}", SaveFault::Version},
        {"version -1", R"({"format":"bryndlemarch-save","version":-1,"game":)" + game + "}", SaveFault::Invalid},
        {"version 2.0", R"({"format":"bryndlemarch-save","version":2.0,"game":)" + game + "}", SaveFault::NoVersion},
        {"version \"2\"", R"({"format":"bryndlemarch-save","version":"2","game":)" + game + "}", SaveFault::NoVersion},
        {"array form, version 2.5", R"(["bryndlemarch-save",2.5,)" + game + ",null]", SaveFault::NoVersion},
        {"a foreign tag with version 2.0", R"({"format":"other","version":2.0,"game":)" + game + "}",
         SaveFault::Invalid},
        {"capitals", R"({"format":"BryndleMarch-save","version":2,"game":)" + game + "}", SaveFault::Invalid},
        {"trailing space in the tag", R"({"format":"bryndlemarch-save ","version":2,"game":)" + game + "}",
         SaveFault::Invalid},
        {"a newer version with a foreign tag", R"({"format":"other","version":9,"game":)" + game + "}",
         SaveFault::Invalid},
        {"a newer version with a broken game", R"({"format":"bryndlemarch-save","version":3,"game":{}})",
         SaveFault::Invalid},
        {"camera", R"({"format":"bryndlemarch-save","version":2,"game":)" + game +
                       R"(,"camera":{"tx":1,"tz":2,"yaw":0.5,"pitch":0.7,"zoom":20}})",
         std::nullopt, true},
        {"camera without zoom", R"({"format":"bryndlemarch-save","version":2,"game":)" + game +
                                    R"(,"camera":{"tx":1,"tz":2,"yaw":0.5,"pitch":0.7}})",
         SaveFault::Invalid},
        {"array form", R"(["bryndlemarch-save",2,)" + game + ",null]", std::nullopt},
        {"array form without camera", R"(["bryndlemarch-save",2,)" + game + "]", SaveFault::Invalid},
        {"two format keys", R"({"format":"bryndlemarch-save","format":"bryndlemarch-save","version":2,"game":)" +
                                game + "}",
         SaveFault::Invalid},
        {"no game", R"({"format":"bryndlemarch-save","version":2})", SaveFault::Invalid},
        {"empty", "", SaveFault::Invalid},
        {"a campaign file", R"({"name":"My campaign","missions":[]})", SaveFault::Invalid},
        {"text after the value", write_save(tiny_game()) + "x", SaveFault::Invalid},
        {"invalid UTF-8", R"({"format":"bryndlemarch-save","version":2,"x":")" + std::string("\xff\xfe") +
                              R"(","game":)" + game + "}",
         SaveFault::Invalid},
        {"a map whose tiles do not fill it",
         R"({"format":"bryndlemarch-save","version":2,"game":)" +
             [&] {
                 // The lambda edits a copy, leaving `game` intact for the other cases. With width
                 // 4 the map would need 4 x 2 = 8 tiles but still has 6.
                 std::string g = game;
                 g.replace(g.find("\"w\":3"), 5, "\"w\":4");
                 return g;
             }() + "}",
         SaveFault::Invalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveRead got = read_save(c.text);
        if (!c.fault) {
            // On success `detail` only feeds the failure message. The camera is checked for
            // presence, not for its values.
            ASSERT_TRUE(got.save) << got.detail;
            EXPECT_EQ(got.save->camera.has_value(), c.camera);
        } else {
            EXPECT_FALSE(got.save);
            // The fault is compared by kind here; the wording is the matter of the next test.
            EXPECT_EQ(got.fault, *c.fault) << got.detail;
        }
    }
}

// What the player is told of a text that is no saved game, in their language: the saved-game
// frame, then what the reader found and where; a version that is no whole number as a fault of
// the version, named as the text writes it.
TEST(SaveText, EachFaultIsToldInThePlayersWordsWithWhereItLies) {
    // The destructor sets English again however the test ends, including when an ASSERT returns
    // early, so later tests do not run in German.
    struct German {
        ~German() { select_language("en"); }
    } restore;
    const std::string game = game_to_json(tiny_game());
    for (const char* code : {"en", "de"}) {
        select_language(code);
        SCOPED_TRACE(code);
        // Must be fetched after the language is selected, since the expected messages are built
        // from the same translated texts that the code under test uses.
        const std::string invalid = tr("save.err_invalid");
        struct Case {
            const char* name;
            std::string text;
            std::string told;
        };
        // The two numbers are line and column, counted from 1, and point at the first character of
        // the offending value. In the first version case the text before the value takes 40
        // characters, so it is at 41. "not a save" is told at column 2: `n` could begin `null`,
        // and the `o` breaks it. In the Cyrillic case the note adds 18 characters to column 32,
        // giving 50, where counting bytes would give 59.
        const Case cases[] = {
            {"empty", "", invalid + " " + tr("file.empty")},
            {"plain text", "not a save", invalid + " " + tr_args("file.not_json", {"1", "2"})},
            {"version 99.0", R"({"format":"bryndlemarch-save","version":99.0,"game":)" + game + "}",
             tr_args("save.no_version", {"99.0", "1", "41"})},
            {"version 2.0 on a line of its own", "{\"format\":\"bryndlemarch-save\",\n  \"version\": 2.0,\"game\":" + game + "}",
             tr_args("save.no_version", {"2.0", "2", "14"})},
            {"version \"99\"", R"({"format":"bryndlemarch-save","version":"99","game":)" + game + "}",
             tr_args("save.no_version", {"\"99\"", "1", "41"})},
            {"a text where the map's width belongs",
             R"({"format":"bryndlemarch-save",)" + std::string("\n") + R"("version":2,"game":{"map":{"w":"3"}}})",
             invalid + " " + tr_args("save.bad_value", {"2", "32"})},
            {"a negative version", R"({"format":"bryndlemarch-save","version":-1,"game":)" + game + "}",
             invalid + " " + tr_args("save.bad_value", {"1", "41"})},
            {"a newer version", R"({"format":"bryndlemarch-save","version":3,"game":)" + game + "}",
             tr("save.err_version")},
            {"another tag", R"({"format":"other","version":2,"game":)" + game + "}", invalid},
            // Columns as a text editor counts them: a letter of any script or an emoji is one.
            {"a text where the map's width belongs, after Cyrillic and emoji",
             R"({"format":"bryndlemarch-save",)" + std::string("\n") +
                 R"("note":"Сказка 🐉","version":2,"game":{"map":{"w":"3"}}})",
             invalid + " " + tr_args("save.bad_value", {"2", "50"})},
            {"version 2.0 after Greek and emoji", R"({"format":"bryndlemarch-save","note":"Ωμέγα 🐉","version":2.0,"game":)" + game + "}",
             tr_args("save.no_version", {"2.0", "1", "58"})},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Goes through the entry for raw bytes, while the outcomes test above uses
            // `read_save`.
            const SaveRead read = read_save_bytes(c.text);
            ASSERT_FALSE(read.save);
            EXPECT_EQ(save_fault_text(read), c.told) << read.detail;
        }
    }
}

// A saved game a text editor wrote back with a byte-order mark before it reads as without one.
TEST(SaveText, AByteOrderMarkBeforeTheTextIsReadAsNone) {
    const std::string text = write_save(tiny_game());
    const SaveRead marked = read_save_bytes("\xEF\xBB\xBF" + text);
    ASSERT_TRUE(marked.save) << marked.detail;
    // The games are compared through their JSON, so a difference in any written field shows.
    EXPECT_EQ(game_to_json(marked.save->game), game_to_json(read_save_bytes(text).save->game));
    // The same from a stored text, as an autosave is read.
    const SaveRead stored = read_save("\xEF\xBB\xBF" + text);
    ASSERT_TRUE(stored.save) << stored.detail;
    EXPECT_EQ(game_to_json(stored.save->game), game_to_json(marked.save->game));
    // Only at the start: a mark inside the text is no white space of JSON.
    EXPECT_FALSE(read_save_bytes(" \xEF\xBB\xBF" + text).save);
}

TEST(SaveText, SideFourBecomesNeutralUnlessAMasterOrRivalHoldsIt) {
    // The change of side happens while reading: the game is written with side 4 on both units, and
    // only the one that is not a hero comes back neutral.
    SaveRead plain = read_save(write_save(tiny_game()));
    ASSERT_TRUE(plain.save);
    EXPECT_EQ(plain.save->game.ents[0].side, neutral_side);
    EXPECT_EQ(plain.save->game.ents[1].side, 4);  // heroes keep their side

    // `emplace_back` returns the new master, so its side is set in place. One master on side 4 is
    // enough to keep the worker there.
    Game with_master = tiny_game();
    with_master.masters.emplace_back().side = 4;
    SaveRead held = read_save(write_save(with_master));
    ASSERT_TRUE(held.save);
    EXPECT_EQ(held.save->game.ents[0].side, 4);

    // The same with a rival and no master, so that either alone is shown to hold the side.
    Game with_rival = tiny_game();
    with_rival.rivals.emplace_back().side = 4;
    SaveRead rival = read_save(write_save(with_rival));
    ASSERT_TRUE(rival.save);
    EXPECT_EQ(rival.save->game.ents[0].side, 4);
}

// 2026-03-05 07:08:59 UTC.
constexpr CalendarTime march_fifth{1772694539, 500000000};

TEST(SaveNames, ExportAndDefaultNames) {
    // The word "Wave" depends on the language, so it is chosen here and not left to an earlier
    // test.
    select_language("en");
    EXPECT_EQ(export_file_name(march_fifth), "bryndlemarch_2026-03-05_0708.bmsave");
    EXPECT_EQ(default_save_name(4, march_fifth), "Wave 5 - 2026-03-05 07:08");
    // The number shown is one above the number passed, and the largest u32 plus one wraps round to
    // 0.
    EXPECT_EQ(default_save_name(4294967295u, march_fifth), "Wave 0 - 2026-03-05 07:08");
    struct Case {
        CalendarTime at;
        std::string name;
    };
    // Times before 1970 must round down: -1 is the last second of 1969, not the first of 1970. 365
    // days and a minute back passes the whole of 1969 and lands in 1968. 951782400 falls on 29
    // February 2000, a leap day although the year ends a century.
    const Case cases[] = {
        {{0, 0}, "bryndlemarch_1970-01-01_0000.bmsave"},
        {{-1, 0}, "bryndlemarch_1969-12-31_2359.bmsave"},
        {{-86400 * 365 - 60, 0}, "bryndlemarch_1968-12-31_2359.bmsave"},
        {{951782400, 0}, "bryndlemarch_2000-02-29_0000.bmsave"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(export_file_name(c.at), c.name);
    }
}

}  // namespace
}  // namespace bm
