// The reader's faults told apart for the player: nothing at all, no JSON text, or a value the
// record does not take, each with where it lies; and values as a file writes them.
#include "base/json_fault.h"

#include <gtest/gtest.h>

#include <string>

#include "base/json_record.h"
#include "base/lang.h"

namespace bm {
namespace {

struct Pair {
    uint32_t a = 0;
    std::string b;
};
constexpr JsonField<Pair> pair_fields[] = {json_field<&Pair::a>("a"), json_field<&Pair::b>("b")};
constexpr JsonRecord<Pair> pair_record{"Pair", pair_fields};

// The fault of reading `text` as a Pair.
JsonFault fault_reading(std::string_view text) {
    JsonReader r = json_reader(text);
    Pair pair;
    const bool read = read_record(r, pair, pair_record) && json_finish(r);
    EXPECT_FALSE(read) << text;
    return json_fault_of(text, r);
}

TEST(JsonFault, EachReadThatFailsIsToldByWhatItFound) {
    struct Case {
        const char* name;
        std::string text;
        JsonFault fault;
    };
    const Case cases[] = {
        {"nothing", "", {JsonFaultKind::Empty, 0, 0}},
        {"only white space", " \n\t\r\n", {JsonFaultKind::Empty, 0, 0}},
        {"plain text", "Dear diary,\ntoday", {JsonFaultKind::Syntax, 1, 1}},
        {"cut short on its second line", "{\"a\": 1,\n \"b\": \"x", {JsonFaultKind::Syntax, 2, 8}},
        {"a value after the document", "{\"a\": 1, \"b\": \"x\"} and more", {JsonFaultKind::Syntax, 1, 20}},
        {"a number where a text belongs", "{\"a\": 1,\n \"b\": 7}", {JsonFaultKind::Value, 2, 7}},
        {"a fraction where a whole number belongs", "{\"a\": 99.0, \"b\": \"x\"}", {JsonFaultKind::Value, 1, 7}},
        // A value of the wrong kind is named where it begins, however far along its line.
        {"a flag far along its line", "{\"a\":        true, \"b\": \"x\"}", {JsonFaultKind::Value, 1, 14}},
        {"a number past the range", "{\n  \"a\": 4294967296, \"b\": \"x\"}", {JsonFaultKind::Value, 2, 8}},
        {"a key given twice", "{\"a\": 1, \"a\": 2, \"b\": \"x\"}", {JsonFaultKind::Value, 1, 12}},
        {"a list of another shape", "[1, \"x\", 3]", {JsonFaultKind::Value, 1, 10}},
        // The column counts characters as a text editor shows them, whatever their bytes: a
        // letter of any script or an emoji is one, a byte that starts no character is one, and so
        // is a tab.
        {"a number past the range after Cyrillic", "{\"b\": \"Сказка\", \"a\": -1}", {JsonFaultKind::Value, 1, 22}},
        {"a flag after Greek", "{\"b\": \"Ωμέγα\", \"a\": true}", {JsonFaultKind::Value, 1, 21}},
        {"a text after emoji", "{\"b\": \"🐉🐉\", \"a\": \"x\"}", {JsonFaultKind::Value, 1, 18}},
        // A byte that starts no character is where a plain read stops: one column after the
        // letter of two bytes before it.
        {"an invalid byte after a letter of two bytes", "{\"b\": \"\xc3\xa9\xff\", \"a\": -1}",
         {JsonFaultKind::Syntax, 1, 9}},
        {"after tabs and Greek", "{\"b\":\t\"Ωμέγα\",\t\"a\": -1}", {JsonFaultKind::Value, 1, 21}},
        {"no JSON after Cyrillic on its second line", "{\"a\": 1,\n \"b\": \"Сказка\" 7}",
         {JsonFaultKind::Syntax, 2, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonFault got = fault_reading(c.text);
        EXPECT_EQ(static_cast<int>(got.kind), static_cast<int>(c.fault.kind));
        EXPECT_EQ(got.line, c.fault.line);
        EXPECT_EQ(got.column, c.fault.column);
    }
}

TEST(JsonFault, TheSentenceIsThePlayersLanguageWithItsLineAndColumn) {
    struct German {
        ~German() { select_language("en"); }
    } restore;
    select_language("de");
    EXPECT_EQ(json_fault_text(JsonFault{JsonFaultKind::Empty, 0, 0}, "save.bad_value"), tr("file.empty"));
    EXPECT_EQ(json_fault_text(JsonFault{JsonFaultKind::Syntax, 3, 14}, "save.bad_value"),
              tr_args("file.not_json", {"3", "14"}));
    EXPECT_EQ(json_fault_text(JsonFault{JsonFaultKind::Value, 2, 7}, "campaign.bad_value"),
              tr_args("campaign.bad_value", {"2", "7"}));
    EXPECT_NE(tr("file.empty"), tr_in("en", "file.empty"));
}

TEST(JsonFault, AValueIsShownAsTheFileWritesItShortenedWhenLong) {
    EXPECT_EQ(json_value_as_written("99.0"), "99.0");
    EXPECT_EQ(json_value_as_written("\"99\""), "\"99\"");
    EXPECT_EQ(json_value_as_written("{\n  \"major\":\t2\n}"), "{ \"major\": 2 }");
    const std::string long_text = "\"" + std::string(40, 'x') + "\"";
    const std::string shown = json_value_as_written(long_text);
    EXPECT_EQ(shown, "\"" + std::string(22, 'x') + "\u2026");
    // Characters, not bytes: a word in another script is cut between its letters.
    EXPECT_EQ(json_value_as_written("\"\u0436\u0436\u0436\""), "\"\u0436\u0436\u0436\"");
}

}  // namespace
}  // namespace bm
