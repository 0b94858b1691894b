// Tests of the carry-over record in its stored and lobby forms.
#include "campaign/carry.h"

#include <gtest/gtest.h>

namespace bm {
namespace {

Result<Carry> read(std::string_view text) { return json_from_text<Carry>(text); }

// The floats used, 1.5, 246 and 0.5, are exact in binary, so the record read back can be compared
// with plain equality. The text check also pins the key order and that a whole float keeps its
// ".0" while the rune counts have none.
TEST(Carry, WritesKeysInOrderAndReadsBack) {
    Carry c;
    c.creatures = {{UnitKind::Worker, 3, 1.5f}};
    c.gold = 246.0f;
    c.rune_free = 2;
    c.rune_final = 7;
    c.talents.xp = 0.5f;
    c.talents.lv = {1, 0, 2, 0};
    std::string text = json_to_text(c);
    EXPECT_EQ(text.substr(0, 13), "{\"creatures\":");
    EXPECT_NE(text.find("\"gold\":246.0,\"rune_free\":2,\"rune_final\":7,\"talents\":{\"xp\":0.5,"),
              std::string::npos);
    auto back = read(text);
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, c);
}

// Creatures and gold are required; the other fields fall back to defaults. An unknown key is
// skipped with its nested value, and the array form may stop after the two required elements and
// still give the same record.
TEST(Carry, ReadsDefaultsAndRefusesBadShapes) {
    auto minimal = read(R"({"creatures":[],"gold":5,"extra":[1,{"x":null}]})");
    ASSERT_TRUE(minimal) << minimal.error();
    EXPECT_EQ(minimal->rune_free, 0u);
    EXPECT_EQ(minimal->talents, Talents{});
    auto array = read("[[],5]");
    ASSERT_TRUE(array);
    EXPECT_EQ(*array, *minimal);

    struct Case {
        const char* text;
        const char* starts;
    };
    // The array form fails at both ends: one element is too short because gold is missing, and a
    // sixth after the five fields is trailing.
    const Case faults[] = {
        {"[[]]", "invalid length 1, expected struct Carry with 5 elements"},
        {R"({"gold":1})", "missing field `creatures`"},
        {R"({"creatures":[]})", "missing field `gold`"},
        {R"({"creatures":[],"gold":1,"gold":2})", "duplicate field `gold`"},
        {R"({"creatures":[["Kobold",2]],"gold":1})", "invalid length 2, expected a tuple of size 3"},
        {R"({"creatures":[["Nobody",2,0]],"gold":1})", "unknown variant `Nobody`"},
        {R"({"creatures":[["Worker",-1,0]],"gold":1})", "invalid value"},
        {"[[],1,0,0,{\"xp\":0,\"lv\":[0,0,0,0]},9]", "trailing"},
        {"\"x\"", "invalid type"},
    };
    for (const Case& f : faults) {
        SCOPED_TRACE(f.text);
        auto r = read(f.text);
        ASSERT_FALSE(r);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and the message may go on after it.
        EXPECT_EQ(r.error().rfind(f.starts, 0), 0u) << r.error();
    }
}

// JSON has no infinity or NaN, so such floats are written as null and come back as 0. The record
// therefore does not equal the one written, and the fields are checked singly.
TEST(Carry, NonFiniteFloatsWrittenAsNullReadBackAsDefaults) {
    Carry c;
    c.creatures = {{UnitKind::Worker, 1, std::numeric_limits<float>::infinity()}};
    c.gold = std::numeric_limits<float>::quiet_NaN();
    c.talents.xp = std::numeric_limits<float>::infinity();
    std::string text = json_to_text(c);
    auto back = read(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->gold, 0.0f);
    EXPECT_EQ(std::get<2>(back->creatures[0]), 0.0f);
    EXPECT_EQ(back->talents.xp, 0.0f);
}

// Here keys are sorted, so rune_final precedes rune_free, the reverse of the stored form. Widening
// 0.1f to double exposes its rounding, hence 0.10000000149011612.
TEST(Carry, LobbyValueSortsKeysAndWidensFloats) {
    Carry c;
    c.gold = 0.1f;
    c.creatures = {{UnitKind::Worker, 2, std::numeric_limits<float>::quiet_NaN()}};
    std::string text = json_value_text(carry_to_value({{0, c}}));
    EXPECT_EQ(text,
              "[[0,{\"creatures\":[[\"Worker\",2,null]],\"gold\":0.10000000149011612,"
              "\"rune_final\":0,\"rune_free\":0,\"talents\":{\"lv\":[0,0,0,0],\"xp\":0.0}}]]");
}

}  // namespace
}  // namespace bm
