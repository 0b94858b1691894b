// json_typed: reading, writing and value conversion of plain JSON types: numbers with range checks,
// flags, texts, lists, optionals, tuples, fixed arrays, text-keyed maps and enumerations by name.
#include "base/json_typed.h"

#include <cmath>

namespace bm {

namespace {

// Backs the templates of json_typed.h with the readers that need no template, the enumeration name
// lookup and the wording of faults. A reader returns false at once if the reader object has
// already failed, or leaves that check to the function it calls. It then peeks at the first
// character to pick the kind of value, and only then consumes the token. The integer overloads
// share one 64-bit path through read_int and read_integer, which checks the range before
// narrowing. Enumerations travel as indexes into a name table, so the same table must serve
// reading and writing.
bool is_number_start(int c) { return c == '-' || (c >= '0' && c <= '9'); }

// Reads an integer token and checks it against [lo, hi]; `type` names the type in faults.
bool read_integer(JsonReader& r, int64_t lo, uint64_t hi, std::string_view type, uint64_t& bits) {
    if (r.failed) return false;
    if (!is_number_start(json_peek(r))) return json_invalid_type(r, type);
    // Kept because reading the number moves the cursor, while the faults below are raised against
    // the start of the token.
    const char* value = r.cur;
    JsonNumber n;
    if (!json_read_number(r, n)) return false;
    switch (n.kind) {
    case JsonNumberKind::UInt:
        // Leaving the switch leads to the range fault at the end: 300 for a u8 has hi = 255 and
        // breaks here.
        if (n.u > hi) break;
        bits = n.u;
        return true;
    case JsonNumberKind::NegInt:
        // "-0" is zero, for unsigned fields too.
        if (n.i < lo && n.i != 0) break;
        // The sign survives as a 64-bit two's complement pattern; -5 becomes 2^64 - 5, and the
        // cast in read_int turns it back into -5.
        bits = static_cast<uint64_t>(n.i);
        return true;
    case JsonNumberKind::BigInt: break;
    // The kind of token decides, not its value, so the number is converted only to describe it in
    // the fault.
    case JsonNumberKind::Float: {
        double d = 0;
        if (!json_number_f64(r, n, d)) return false;
        std::string text = "invalid type: ";
        text += json_describe_float(d);
        text += ", expected ";
        text += type;
        return json_fail_value(r, value, text);
    }
    }
    return json_fail_value(r, value, json_invalid_value_text(json_describe_integer(n), type));
}

// The limits of Int give the accepted range: -128 to 127 for int8_t. For unsigned types lo is 0,
// which refuses negative tokens other than -0. `out` changes only on success.
template <typename Int>
bool read_int(JsonReader& r, Int& out, std::string_view type) {
    uint64_t bits = 0;
    if (!read_integer(r, static_cast<int64_t>(std::numeric_limits<Int>::min()),
                      static_cast<uint64_t>(std::numeric_limits<Int>::max()), type, bits)) {
        return false;
    }
    out = static_cast<Int>(bits);
    return true;
}

// Element reader for the std::vector<bool> overload. It goes through the bool reader, since
// read_json on a uint8_t would take integers instead of true and false.
bool read_flag(JsonReader& r, uint8_t& out) {
    bool b = false;
    if (!read_json(r, b)) return false;
    out = b ? 1 : 0;
    return true;
}

}  // namespace

bool read_json(JsonReader& r, bool& out) {
    if (r.failed) return false;
    int c = json_peek(r);
    if (c != 't' && c != 'f') return json_invalid_type(r, "a boolean");
    const char* start = r.cur;
    if (!json_skip_value(r)) return false;
    // The first letter is enough to tell the two apart, because the skip above has already
    // accepted the whole token.
    out = *start == 't';
    return true;
}

bool read_json(JsonReader& r, uint8_t& out) { return read_int(r, out, "u8"); }
bool read_json(JsonReader& r, uint16_t& out) { return read_int(r, out, "u16"); }
bool read_json(JsonReader& r, uint32_t& out) { return read_int(r, out, "u32"); }
bool read_json(JsonReader& r, uint64_t& out) { return read_int(r, out, "u64"); }
bool read_json(JsonReader& r, int8_t& out) { return read_int(r, out, "i8"); }
bool read_json(JsonReader& r, int16_t& out) { return read_int(r, out, "i16"); }
bool read_json(JsonReader& r, int32_t& out) { return read_int(r, out, "i32"); }
bool read_json(JsonReader& r, int64_t& out) { return read_int(r, out, "i64"); }

bool read_json(JsonReader& r, float& out) {
    if (r.failed) return false;
    if (!is_number_start(json_peek(r))) return json_invalid_type(r, "f32");
    JsonNumber n;
    return json_read_number(r, n) && json_number_f32(r, n, out);
}

bool read_json(JsonReader& r, double& out) {
    if (r.failed) return false;
    if (!is_number_start(json_peek(r))) return json_invalid_type(r, "f64");
    JsonNumber n;
    return json_read_number(r, n) && json_number_f64(r, n, out);
}

bool read_json(JsonReader& r, std::string& out) {
    if (r.failed) return false;
    if (json_peek(r) != '"') return json_invalid_type(r, "a string");
    std::string_view s;
    if (!json_string_view(r, s)) return false;
    // Copies the characters, so `out` does not depend on the view obtained from the reader.
    out.assign(s);
    return true;
}

bool read_json(JsonReader& r, JsonValue& out) { return json_read_value(r, out); }

bool read_json(JsonReader& r, std::vector<bool>& out) {
    // Collects into bytes first, as their elements can be bound by reference. `out` is replaced
    // only once the whole list has been read, so a fault midway leaves it as it was.
    std::vector<uint8_t> flags;
    if (!read_json_list<read_flag>(r, flags)) return false;
    out.assign(flags.begin(), flags.end());
    return true;
}

bool read_json_raw(JsonReader& r, std::optional<std::string>& out) {
    if (r.failed) return false;
    // Called for its effect on the cursor, which must stand on the value's first character before
    // `start` is taken.
    json_peek(r);
    const char* start = r.cur;
    if (!json_skip_value(r)) return false;
    // Copies everything from `start` up to the cursor after the skip. A null in the document is
    // therefore kept as the text "null", not as an empty optional.
    out.emplace(start, r.cur);
    return true;
}

void write_json_raw(JsonWriter& w, const std::optional<std::string>& text) {
    if (text)
        json_write_raw(w, *text);
    else
        json_write_null(w);
}

bool read_f32_null_keeps(JsonReader& r, float& out) {
    if (json_peek(r) == 'n') return json_read_null(r);
    return read_json(r, out);
}

bool read_f32_null_infinity(JsonReader& r, float& out) {
    if (json_peek(r) != 'n') return read_json(r, out);
    // Set before the null is consumed, so `out` may already be infinity when this returns false.
    out = INFINITY;
    return json_read_null(r);
}

bool read_f64_null_keeps(JsonReader& r, double& out) {
    if (json_peek(r) == 'n') return json_read_null(r);
    return read_json(r, out);
}

bool read_f64_null_infinity(JsonReader& r, double& out) {
    if (json_peek(r) != 'n') return read_json(r, out);
    out = static_cast<double>(INFINITY);
    return json_read_null(r);
}

std::string json_unknown_variant_text(std::string_view found, std::span<const std::string_view> names) {
    std::string s = "unknown variant `";
    s += found;
    s += "`, ";
    if (names.empty()) {
        s += "there are no variants";
        return s;
    }
    s += "expected ";
    if (names.size() == 2) {
        s += "`" + std::string(names[0]) + "` or `" + std::string(names[1]) + "`";
        return s;
    }
    // A single name gets neither "or" nor "one of"; the loop then writes just that name.
    if (names.size() > 2) s += "one of ";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) s += ", ";
        s += '`';
        s += names[i];
        s += '`';
    }
    return s;
}

bool json_read_variant_name(JsonReader& r, std::span<const std::string_view> names, size_t& index) {
    if (r.failed) return false;
    int c = json_peek(r);
    if (c == '"') {
        const char* value = r.cur;
        std::string_view name;
        if (!json_string_view(r, name)) return false;
        for (size_t i = 0; i < names.size(); ++i) {
            // The match is exact, including case, and the first equal name wins.
            if (names[i] == name) {
                index = i;
                return true;
            }
        }
        return json_fail_value(r, value, json_unknown_variant_text(name, names));
    }
    // A minus sign does not qualify, so a negative number ends in the invalid-type fault.
    if (r.buffered && c >= '0' && c <= '9') {
        const char* start = r.cur;
        JsonNumber n;
        if (!json_read_number(r, n)) return false;
        if (n.kind == JsonNumberKind::UInt) {
            // With three names, 0 to 2 are accepted and 3 fails with "variant index 0 <= i < 3".
            if (n.u < names.size()) {
                index = static_cast<size_t>(n.u);
                return true;
            }
            return json_fail(r, json_invalid_value_text(
                                    json_describe_integer(n),
                                    "variant index 0 <= i < " + std::to_string(names.size())));
        }
        r.cur = start;  // a fraction or exponent: described by the invalid-type fault below
    }
    return json_invalid_type(r, "variant identifier");
}

bool json_read_enum_index(JsonReader& r, std::span<const std::string_view> names, size_t& index) {
    if (r.failed) return false;
    if (json_peek(r) != '{') return json_read_variant_name(r, names, index);
    // {"Name": null}
    if (!json_enter(r)) return false;
    // `index` is set here, before the rest of the object is checked, so callers must not use it
    // when the result is false.
    if (!json_read_variant_name(r, names, index) || !json_colon(r)) return false;
    if (json_peek(r) != 'n') return json_invalid_type(r, "unit");
    if (!json_read_null(r)) return false;
    // Only a closing brace may follow the null; a comma and a second member end in "expected
    // value".
    int c = json_peek(r);
    if (c == '}') {
        json_leave(r);
        return true;
    }
    if (c == -1) return json_fail(r, "EOF while parsing an object");
    return json_fail(r, "expected value");
}

void json_write_enum_index(JsonWriter& w, size_t index, std::span<const std::string_view> names) {
    // A negative enumerator arrives as a huge size_t after the cast in write_json, fails this test
    // and is written as a number.
    if (index < names.size()) return json_write_string(w, names[index]);
    json_write_u64(w, index);
}

// Tree counterpart of json_write_enum_index, with the same fallback to the number, so both forms
// agree.
JsonValue json_enum_value(size_t index, std::span<const std::string_view> names) {
    if (index < names.size()) return json_string(std::string(names[index]));
    return json_u64(index);
}

namespace json_detail {

// These two build the `expected` text that read_fixed puts into its type and length faults, such
// as "a tuple of size 3".
std::string tuple_text(size_t n) { return "a tuple of size " + std::to_string(n); }
std::string array_text(size_t n) { return "an array of length " + std::to_string(n); }

}  // namespace json_detail

}  // namespace bm
