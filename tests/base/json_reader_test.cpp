// Tests for the streaming JSON reader: syntax faults, their positions, the nesting limit, strings.
#include "base/json_record.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace bm {
namespace {

// Feeds short JSON texts to the reader and compares the whole fault text, wording and position
// together, so a shift of one column fails a case. The syntax tests go through error_of, which
// reads into a container type chosen by the test and hands back the fault, or a marker if the read
// succeeded. The nesting and skipping tests call the value parser and json_read_document directly,
// to check that building a tree and skipping a value stop at the same depth.
template <typename T>
std::string error_of(std::string_view text) {
    auto r = json_from_text<T>(text);
    // A text that reads although it should fail gives this marker, so the comparison shows a plain
    // mismatch and error() is not asked of a result that holds a value.
    return r ? std::string("(read)") : r.error();
}

struct SyntaxCase {
    const char* text;
    const char* error;
};

TEST(JsonReader, SyntaxFaultsCarryTextAndPosition) {
    // An unexpected character is named by its own column: in [1 2] the 2 stands fourth. A text cut
    // short names the last character it has, so [1, gives column 3 and an empty text column 0. A
    // number out of range is named at its last digit, column 6 for [1e400]. The pair \r\n moves on
    // by one line, not two.
    const SyntaxCase cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"[1", "EOF while parsing a list at line 1 column 2"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {"[}", "expected value at line 1 column 2"},
        {"[01]", "invalid number at line 1 column 3"},
        {"[1.]", "invalid number at line 1 column 4"},
        {"[1e]", "invalid number at line 1 column 4"},
        {"[-]", "invalid number at line 1 column 3"},
        {"[1] x", "trailing characters at line 1 column 5"},
        {"[1]]", "trailing characters at line 1 column 4"},
        {"[\n  1,\n  x]", "expected value at line 3 column 3"},
        {"[\r\n1,\r\nx]", "expected value at line 3 column 1"},
        {"[1e400]", "number out of range at line 1 column 6"},
    };
    for (const SyntaxCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_of<std::vector<double>>(c.text), c.error);
    }
}

TEST(JsonReader, ObjectSyntaxFaults) {
    using Map = std::map<std::string, int32_t>;
    // A cut after a whole key or value is blamed on the object, a cut inside the key on the
    // string: compare {"a" with {"a.
    const SyntaxCase cases[] = {
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"{\"a\":}", "expected value at line 1 column 6"},
        {"{\"a", "EOF while parsing a string at line 1 column 3"},
    };
    for (const SyntaxCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_of<Map>(c.text), c.error);
    }
}

TEST(JsonReader, LiteralAndStringFaults) {
    using List = std::vector<JsonValue>;
    const SyntaxCase cases[] = {
        {"[tru]", "expected ident at line 1 column 5"},
        {"[nul", "EOF while parsing a value at line 1 column 4"},
        {"[\"abc", "EOF while parsing a string at line 1 column 5"},
        {"[\"a\\qb\"]", "invalid escape at line 1 column 5"},
        {"[\"a\\u12G4\"]", "invalid escape at line 1 column 8"},
        {"[\"a\nb\"]", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
        {"[\"\xff\"]", "invalid unicode code point at line 1 column 3"},
        // A sequence cut short or of no character's value is named where it begins.
        {"[\"\xc3\"]", "invalid unicode code point at line 1 column 3"},
        {"[\"\xed\xa0\x80\"]", "invalid unicode code point at line 1 column 3"},
        {"[\"\\ud800\"]", "unexpected end of hex escape at line 1 column 8"},
        {"[\"\\udc00\"]", "lone leading surrogate in hex escape at line 1 column 8"},
    };
    for (const SyntaxCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(error_of<List>(c.text), c.error);
    }
}

TEST(JsonReader, StringsDecodeEscapesAndUtf8) {
    auto r = json_from_text<std::vector<std::string>>(
        R"(["plain","q\"b\\s\/n\n\t\r\b\f","\u00e9\u20ac\ud83d\ude00","é€😀",""])");
    ASSERT_TRUE(r) << r.error();
    ASSERT_EQ(r->size(), 5u);
    EXPECT_EQ((*r)[0], "plain");
    EXPECT_EQ((*r)[1], "q\"b\\s/n\n\t\r\b\f");
    // The two escapes d83d and de00 must join into the one character U+1F600, four bytes in UTF-8,
    // and not become three bytes for each half.
    EXPECT_EQ((*r)[2], "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    EXPECT_EQ((*r)[3], (*r)[2]);
    EXPECT_EQ((*r)[4], "");
}

std::string nested(int levels, const char* open, const char* close) {
    std::string s;
    for (int i = 0; i < levels; ++i) s += open;
    for (int i = 0; i < levels; ++i) s += close;
    return s;
}

TEST(JsonReader, NestingStopsAtLevel128) {
    EXPECT_TRUE(json_parse_value(nested(127, "[", "]")));
    // The fault comes as the 128th bracket opens, before a closing one is reached.
    EXPECT_EQ(json_parse_value(nested(128, "[", "]")).error(),
              "recursion limit exceeded at line 1 column 128");
    std::string objects;
    for (int i = 0; i < 127; ++i) objects += "{\"k\":";
    std::string deep = objects + "1" + std::string(127, '}');
    EXPECT_TRUE(json_parse_value(deep));
    // Each of the 127 objects opens with five characters, 635 in all, so the bracket in column 636
    // opens level 128. Objects and arrays share one count.
    std::string deeper = objects + "[1]" + std::string(127, '}');
    EXPECT_EQ(json_parse_value(deeper).error(), "recursion limit exceeded at line 1 column 636");
}

TEST(JsonReader, SkippedValuesAreCheckedAndLimited) {
    // A map reader that keeps nothing still walks every value it skips.
    struct Nothing {};
    auto skip_all = [](JsonReader& r, Nothing&) { return json_skip_value(r); };
    EXPECT_TRUE(json_read_document<Nothing>(R"({"a":[1,{"b":null}],"c":"x"})", skip_all));
    EXPECT_EQ(json_read_document<Nothing>(R"({"a":[1,{"b":nul}]})", skip_all).error(),
              "expected ident at line 1 column 17");
    EXPECT_EQ(json_read_document<Nothing>(nested(128, "[", "]"), skip_all).error(),
              "recursion limit exceeded at line 1 column 128");
}

}  // namespace
}  // namespace bm
