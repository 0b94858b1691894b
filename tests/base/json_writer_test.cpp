// Tests for the JSON writer: float forms, exact integers, escapes, layouts and bit-exact round trips.
#include "base/json_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace bm {
namespace {

// These tests fix the exact text the JSON writer gives for numbers, strings and nested containers,
// then read much of it back to show that nothing is lost. The two helpers choose the float or the
// double form by their parameter type, which matters because the same value needs different digits
// in each. Expected texts are compared character by character, and the round trips by bit pattern.
std::string f32_text(float v) { return json_to_text(v); }
std::string f64_text(double v) { return json_to_text(v); }

TEST(JsonWriter, SinglePrecisionShortestForm) {
    struct Case {
        float v;
        const char* text;
    };
    // Digits are the fewest that identify the float, padded with zeros in plain notation:
    // 123456789.0f is stored as 123456792, and 12345679 is enough to find it again, hence
    // 123456790.0. The pair 1e12f and 1e13f straddles the switch to an exponent. Infinities and
    // NaN have no JSON number and become null.
    const Case cases[] = {
        {12.0f, "12.0"},
        {0.02f, "0.02"},
        {0.1f, "0.1"},
        {60.0f, "60.0"},
        {-2.5f, "-2.5"},
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e13"},
        {123456789.0f, "123456790.0"},
        {1e-5f, "0.00001"},
        {1.5e-7f, "1.5e-7"},
        {FLT_MAX, "3.4028235e38"},
        {FLT_MIN, "1.1754944e-38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {INFINITY, "null"},
        {-INFINITY, "null"},
        {NAN, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Comparing text tells -0.0 from 0.0 and lets NaN be checked, which comparing the numbers
        // would not.
        EXPECT_EQ(f32_text(c.v), c.text);
    }
}

TEST(JsonWriter, DoublePrecisionShortestForm) {
    struct Case {
        double v;
        const char* text;
    };
    // Large values turn to an exponent later than for floats: 1e15 is still written out and 1e16
    // is not. At the small end 1e-5 is plain and 1e-6 is not. The widened 0.1f needs 17 digits
    // here, though as a float it prints as 0.1.
    const Case cases[] = {
        {500.0, "500.0"},
        {0.5, "0.5"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e16"},
        {1.25e20, "1.25e20"},
        {1e-5, "0.00001"},
        {1e-6, "1e-6"},
        {static_cast<double>(0.1f), "0.10000000149011612"},
        {DBL_MAX, "1.7976931348623157e308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {-0.0, "-0.0"},
        {NAN, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(f64_text(c.v), c.text);
    }
}

TEST(JsonWriter, IntegersAreExact) {
    EXPECT_EQ(json_to_text(std::numeric_limits<uint64_t>::max()), "18446744073709551615");
    // The magnitude, 2^63, does not fit in an int64_t, so negating the value before printing would
    // overflow.
    EXPECT_EQ(json_to_text(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
    // A uint8_t must come out as a number, not as a character.
    EXPECT_EQ(json_to_text(uint8_t{255}), "255");
    EXPECT_EQ(json_to_text(int32_t{-7}), "-7");
}

TEST(JsonWriter, StringsAreEscaped) {
    std::string s = "q\"b\\ n\n t\t r\r \b\f \x01\x1f é/";
    std::string text = json_to_text(s);
    EXPECT_EQ(text, "\"q\\\"b\\\\ n\\n t\\t r\\r \\b\\f \\u0001\\u001f é/\"");
    auto back = json_from_text<std::string>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
}

TEST(JsonWriter, PrettyLayoutIndentsTwoSpaces) {
    JsonWriter w = json_writer(JsonLayout::Pretty);
    json_begin_object(w);
    json_key(w, "a");
    json_write_u64(w, 1);
    json_key(w, "list");
    json_begin_array(w);
    json_write_f32(w, 0.5f);
    json_begin_object(w);
    json_key(w, "x");
    json_write_null(w);
    json_end_object(w);
    json_end_array(w);
    json_key(w, "empty");
    // An empty container closes on the same line, with no line break or indent inside.
    json_begin_array(w);
    json_end_array(w);
    json_key(w, "none");
    json_begin_object(w);
    json_end_object(w);
    json_end_object(w);
    EXPECT_EQ(w.out,
              "{\n"
              "  \"a\": 1,\n"
              "  \"list\": [\n"
              "    0.5,\n"
              "    {\n"
              "      \"x\": null\n"
              "    }\n"
              "  ],\n"
              "  \"empty\": [],\n"
              "  \"none\": {}\n"
              "}");
    // Parsing the indented text shows that the layout adds only white space; the keys come back
    // sorted, so empty now stands before list.
    auto compact = json_parse_value(w.out);
    ASSERT_TRUE(compact);
    EXPECT_EQ(json_value_text(*compact), R"({"a":1,"empty":[],"list":[0.5,{"x":null}],"none":{}})");
}

// xorshift64: a fixed sequence of bit patterns for the round trips.
uint64_t next_bits(uint64_t& s) {
    // The state must not be zero, since shifts and xors would keep it there forever.
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
}

TEST(JsonWriter, FloatsReadBackBitForBit) {
    // The literal 16777217.0f is 2^24 + 1, which a float cannot hold, so it rounds to 16777216.
    // The list also covers subnormals such as 1e-40f.
    std::vector<float> floats = {0.1f, 0.02f, 12.0f, -0.0f, 0.0f, FLT_MAX, -FLT_MAX, FLT_MIN,
                                 std::numeric_limits<float>::denorm_min(), 3.4028e38f,
                                 std::nextafter(FLT_MIN, 0.0f), 16777216.0f, 16777217.0f, 1e-40f};
    std::vector<double> doubles = {0.1, 0.02, 12.0, -0.0, DBL_MAX, DBL_MIN,
                                   std::numeric_limits<double>::denorm_min(),
                                   std::nextafter(DBL_MIN, 0.0), 9007199254740993.0, 1e-310};
    uint64_t s = 0x9E3779B97F4A7C15ull;
    while (floats.size() < 60000) {
        float f = std::bit_cast<float>(static_cast<uint32_t>(next_bits(s)));
        // Infinities and NaN are written as null and could not be read back to the same bits, so
        // they are left out; the loop runs until the count is reached.
        if (std::isfinite(f)) floats.push_back(f);
    }
    while (doubles.size() < 60000) {
        double d = std::bit_cast<double>(next_bits(s));
        if (std::isfinite(d)) doubles.push_back(d);
    }
    auto f_back = json_from_text<std::vector<float>>(json_to_text(floats));
    auto d_back = json_from_text<std::vector<double>>(json_to_text(doubles));
    ASSERT_TRUE(f_back) << f_back.error();
    ASSERT_TRUE(d_back) << d_back.error();
    // Equal sizes are required before the loops below index both vectors.
    ASSERT_EQ(f_back->size(), floats.size());
    ASSERT_EQ(d_back->size(), doubles.size());
    for (size_t i = 0; i < floats.size(); ++i) {
        // Bit patterns are compared because -0.0 == 0.0 holds for floats, so a lost sign would go
        // unnoticed. The assertion stops at the first mismatch and prints that value.
        ASSERT_EQ(std::bit_cast<uint32_t>((*f_back)[i]), std::bit_cast<uint32_t>(floats[i]))
            << f32_text(floats[i]);
    }
    for (size_t i = 0; i < doubles.size(); ++i) {
        ASSERT_EQ(std::bit_cast<uint64_t>((*d_back)[i]), std::bit_cast<uint64_t>(doubles[i]))
            << f64_text(doubles[i]);
    }
}

}  // namespace
}  // namespace bm
