// Tests for the JSON value tree: byte-ordered keys, lobby message texts, number kinds.
#include "base/json_record.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace bm {
namespace {

// These tests pin down the text a JSON value tree prints and how it depends on the way the tree
// was made. Trees built with json_set or read by json_parse_value print their keys sorted, while
// json_from_text into a JsonValue keeps the members as written. Number kinds survive a parse, so
// integers and floats print in their own forms.
TEST(JsonValue, KeysAreKeptInByteOrder) {
    JsonValue sum = json_object();
    json_set(sum, "turn", json_u64(10));
    json_set(sum, "t", json_string("sum"));
    json_set(sum, "sum", json_u64(123));
    EXPECT_EQ(json_value_text(sum), R"({"sum":123,"t":"sum","turn":10})");

    JsonValue dig = json_object();
    // Each key first gets a 0 in scrambled order; the later calls replace those values, so x0
    // prints once, as 4.
    for (const char* k : {"y1", "x0", "y0", "x1"}) json_set(dig, k, json_i64(0));
    json_set(dig, "x0", json_i64(4));
    json_set(dig, "y0", json_i64(5));
    json_set(dig, "x1", json_i64(6));
    json_set(dig, "y1", json_i64(7));
    JsonValue act = json_object();
    json_set(act, "Dig", dig);
    JsonValue cmd = json_object();
    json_set(cmd, "side", json_u64(0));
    json_set(cmd, "seq", json_i64(3));
    json_set(cmd, "act", act);
    EXPECT_EQ(json_value_text(cmd), R"({"act":{"Dig":{"x0":4,"x1":6,"y0":5,"y1":7}},"seq":3,"side":0})");

    // Upper case sorts before lower case, and a prefix before its extensions.
    JsonValue o = json_object();
    // The underscore is byte 0x5F, between B (0x42) and a (0x61).
    for (const char* k : {"b", "B", "ab", "a", "_"}) json_set(o, k, json_null());
    EXPECT_EQ(json_value_text(o), R"({"B":null,"_":null,"a":null,"ab":null,"b":null})");
}

TEST(JsonValue, FloatsAreWidenedSinglePrecision) {
    JsonValue attack = json_object();
    json_set(attack, "y", json_f32(3.0f));
    json_set(attack, "x", json_f32(2.5f));
    json_set(attack, "ent", json_null());
    EXPECT_EQ(json_value_text(attack), R"({"ent":null,"x":2.5,"y":3.0})");
    // The float's value is printed with the digits a double needs, not as the shorter 0.1.
    EXPECT_EQ(json_value_text(json_f32(0.1f)), "0.10000000149011612");
    EXPECT_EQ(json_value_text(json_f32(INFINITY)), "null");
    EXPECT_EQ(json_value_text(json_i64(-5)), "-5");
}

TEST(JsonValue, ParsedTreesSortKeysAndKeepNumberKinds) {
    // The second a replaces the object under the first. 18446744073709551616 is 2^64, one past the
    // largest uint64_t, so it becomes a BigInt and keeps its digits.
    auto v = json_parse_value(R"({"z":[1,-2,1.0,-0,18446744073709551616,"s"],"a":{"y":1,"x":2},"a":true})");
    ASSERT_TRUE(v) << v.error();
    EXPECT_EQ(json_value_text(*v), R"({"a":true,"z":[1,-2,1.0,-0,18446744073709551616,"s"]})");
    const JsonValue* z = json_get(*v, "z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->items[0].type, JsonType::UInt);
    EXPECT_EQ(z->items[1].type, JsonType::NegInt);
    EXPECT_EQ(z->items[2].type, JsonType::Float);
    EXPECT_EQ(z->items[4].type, JsonType::BigInt);
    EXPECT_EQ(json_describe_value(z->items[2]), "floating point `1.0`");
    EXPECT_EQ(json_describe_value(z->items[5]), "string \"s\"");
    EXPECT_EQ(json_get(*v, "missing"), nullptr);
}

TEST(JsonValue, ReadingIntoAValueKeepsDocumentOrder) {
    // Nothing is merged here: b stays twice, with 1 and then 3.
    auto v = json_from_text<JsonValue>(R"({"b":1,"a":2,"b":3})");
    ASSERT_TRUE(v);
    EXPECT_EQ(json_value_text(*v), R"({"b":1,"a":2,"b":3})");
    // Columns count from 1, so the stray 2 is at column 5.
    EXPECT_EQ(json_parse_value("[1] 2").error(), "trailing characters at line 1 column 5");
}

}  // namespace
}  // namespace bm
