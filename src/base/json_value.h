// json_value: a small JSON value tree, for lobby messages and for tagged unions read in two passes.
#pragma once

#include "base/json_reader.h"
#include "base/json_writer.h"
#include "base/result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

enum class JsonType : uint8_t { Null, Bool, UInt, NegInt, BigInt, Float, String, Array, Object };

struct JsonMember;

// One JSON value. Numbers remember how they were written: integers (UInt for 0 and up, NegInt
// for negatives and "-0", BigInt beyond 64 bits, digits kept in `text`) apart from Float.
// An object keeps its members in the order given: document order when read from text, byte
// order of the keys when built with json_set.
struct JsonValue {
    JsonType type = JsonType::Null;
    bool boolean = false;
    uint64_t u = 0;
    int64_t i = 0;
    double f = 0.0;
    std::string text;                  // String, BigInt
    std::vector<JsonValue> items;      // Array
    std::vector<JsonMember> members;   // Object
};

struct JsonMember {
    std::string key;
    JsonValue value;
};

JsonValue json_null();
JsonValue json_bool(bool v);
JsonValue json_u64(uint64_t v);
JsonValue json_i64(int64_t v);
JsonValue json_f64(double v);
// A single-precision float widened to double: it prints as the shortest double (0.1f becomes
// 0.10000000149011612), as lobby messages carry it.
JsonValue json_f32(float v);
JsonValue json_string(std::string v);
JsonValue json_array(std::vector<JsonValue> items = {});
JsonValue json_object();

// Sets `key` in an object, keeping the keys in ascending byte order; an existing key is replaced.
void json_set(JsonValue& object, std::string key, JsonValue value);
// The member named `key`, or nullptr.
const JsonValue* json_get(const JsonValue& object, std::string_view key);

// Reads one value of any kind at the reader's cursor, members in document order, repeated keys
// kept. The nesting limit applies.
bool json_read_value(JsonReader& r, JsonValue& out);
// Parses a whole document into a value tree with every object's keys in byte order (a repeated
// key keeps its last value).
Result<JsonValue> json_parse_value(std::string_view text);

// Writes the value with members in their stored order.
void json_write_value(JsonWriter& w, const JsonValue& v);
std::string json_value_text(const JsonValue& v, JsonLayout layout = JsonLayout::Compact);

// How a value is named in fault texts: "integer `5`", "map", ...
std::string json_describe_value(const JsonValue& v);

// Puts every object's members into byte order of their keys, the last of repeated keys winning.
void json_sort_keys(JsonValue& v);

}  // namespace bm
