// Tests of the profile's stored text: the exact written form and the reading rules.
#include "profile/profile_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace bm {
namespace {

// Fixes the profile's JSON text from both sides: write_profile is held to exact strings, and
// read_profile to what it accepts and to the wording and position of its errors. The entry built
// here sets the seven written hall fields and serves both the exact-text test and the round trip,
// in which written text is read back and compared as a whole. Reading is looser than writing: it
// also takes arrays, missing fields and unknown keys.
Fallen kobold() {
    Fallen f;
    f.kind = UnitKind::Kobold;
    f.name = 7;
    f.level = 3;
    f.kills = 2;
    f.bane = 5;
    f.time = 12.5f;
    f.when = 1700000000;
    return f;
}

TEST(ProfileJson, EmptyProfileWritesThreeEmptyFields) {
    EXPECT_EQ(write_profile(Profile{}), R"({"totals":{},"unlocked":{},"hall":[]})");
}

TEST(ProfileJson, WritesKeysInByteOrderAndHallFieldsInOrder) {
    Profile p;
    p.totals["gold"] = 1234.5;
    p.totals["dug"] = 2.5;
    p.totals["minutes"] = 60.0;
    // JSON has no infinity, so it is written as null; capital Z has a lower byte value than the
    // small letters and comes first.
    p.totals["Zed"] = std::numeric_limits<double>::infinity();
    p.unlocked["wins.1"] = 5;
    // The greatest 64-bit value; passing it through a double would lose its last digits.
    p.unlocked["defeat"] = 18446744073709551615ull;
    p.hall.push_back(kobold());
    EXPECT_EQ(write_profile(p),
              R"({"totals":{"Zed":null,"dug":2.5,"gold":1234.5,"minutes":60.0},)"
              R"("unlocked":{"defeat":18446744073709551615,"wins.1":5},)"
              R"("hall":[{"kind":"Kobold","name":7,"level":3,"kills":2,"bane":5,"time":12.5,"when":1700000000}]})");
}

TEST(ProfileJson, WrittenProfileReadsBackTheSame) {
    Profile p;
    p.totals["heroes"] = 0.1;
    p.totals["gold"] = 1e300;
    p.unlocked["heroes.1"] = 1;
    p.hall = {kobold(), kobold()};
    p.hall[1].time = 0.3f;
    Result<Profile> back = read_profile(write_profile(p));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, p);
}

struct ReadCase {
    const char* text;
    const char* error;  // empty: reads
};

TEST(ProfileJson, ReadTable) {
    // A profile may be an object or an array in field order (totals, unlocked, hall), and either
    // may leave fields out. Columns count from 1: in the duplicate case the closing quote of the
    // second key is character 21.
    const ReadCase cases[] = {
        {"{}", ""},
        {" \t\r\n[] \n", ""},
        {R"({"hall":[]})", ""},
        {R"([{"a":1.5}])", ""},
        {R"([{},{},[]])", ""},
        {R"({"totals":{},"totals":{}})", "duplicate field `totals` at line 1 column 21"},
        {R"([{},{},[],{}])", "trailing characters at line 1 column 11"},
        {"5", "invalid type: integer `5`, expected struct Profile at line 1 column 1"},
        {R"("x")", "invalid type: string \"x\", expected struct Profile at line 1 column 3"},
        {"null", "invalid type: null, expected struct Profile at line 1 column 4"},
        {"{} x", "trailing characters at line 1 column 4"},
        {R"({"totals":{"a":"1"}})", "invalid type: string \"1\", expected f64 at line 1 column 18"},
        {R"({"unlocked":{"a":-1}})", "invalid value: integer `-1`, expected u64 at line 1 column 19"},
        {R"({"unlocked":{"a":1.5}})", "invalid type: floating point `1.5`, expected u64 at line 1 column 20"},
        {R"({"hall":[{"kind":"Kobold","name":1,"level":1,"bane":0,"time":1}]})",
         "missing field `kills` at line 1 column 63"},
    };
    for (const ReadCase& c : cases) {
        Result<Profile> read = read_profile(c.text);
        if (*c.error == '\0') {
            EXPECT_TRUE(read) << c.text << ": " << read.error();
            if (read) {
                // Totals are left out of this check because the row with a set to 1.5 fills them.
                EXPECT_TRUE(read->unlocked.empty() && read->hall.empty()) << c.text;
            }
        } else {
            ASSERT_FALSE(read) << c.text;
            EXPECT_EQ(read.error(), c.error) << c.text;
        }
    }
}

TEST(ProfileJson, UnknownKeysAreSkippedAndMissingWhenIsZero) {
    Result<Profile> read = read_profile(
        R"({"extra":[1,{"a":[]}],"unlocked":{"b.2":3,"a.1":4,"b.2":9},)"
        R"("hall":[{"when":0,"time":2,"bane":1,"kills":0,"level":2,"name":4,"kind":"Spider"},)"
        R"({"kind":"Ogre","name":1,"level":1,"kills":0,"bane":0,"time":1}]})");
    ASSERT_TRUE(read) << read.error();
    EXPECT_TRUE(read->totals.empty());
    ASSERT_EQ(read->unlocked.size(), 2u);
    // b.2 came first in the text, so the map orders by key, not by arrival.
    EXPECT_EQ(read->unlocked.begin()->first, "a.1");
    EXPECT_EQ(read->unlocked.at("b.2"), 9u);  // a repeated key keeps its last value
    ASSERT_EQ(read->hall.size(), 2u);
    EXPECT_EQ(read->hall[0].kind, UnitKind::Spider);
    EXPECT_EQ(read->hall[1].when, 0u);
}

TEST(ProfileJson, NullTotalReadsAsZero) {
    Result<Profile> read = read_profile(R"({"totals":{"gold":null,"dug":3}})");
    ASSERT_TRUE(read) << read.error();
    // Pairs with the writer, which turns an infinite total into null: such a profile stays
    // readable, but the total comes back as 0.
    EXPECT_EQ(read->totals.at("gold"), 0.0);
    EXPECT_EQ(read->totals.at("dug"), 3.0);
}

}  // namespace
}  // namespace bm
