// json_typed: reading, writing and value conversion of plain JSON types: numbers with range checks,
// flags, texts, lists, optionals, tuples, fixed arrays, text-keyed maps and enumerations by name.
#pragma once

#include "base/json_reader.h"
#include "base/json_value.h"
#include "base/json_writer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace bm {

// ---- reading ---------------------------------------------------------------------------------
// Each reader takes the value at the cursor into `out` or fails the reader with the fault text.
// Integers take only integer tokens within the type's range ("invalid value: integer `300`,
// expected u8"; "invalid type: floating point `1.5`, expected u32"). Floats take any number; a
// number beyond the f32 range reads as an infinity. Floats refuse null here; see the
// null-tolerant readers below.

bool read_json(JsonReader& r, bool& out);
bool read_json(JsonReader& r, uint8_t& out);
bool read_json(JsonReader& r, uint16_t& out);
bool read_json(JsonReader& r, uint32_t& out);
bool read_json(JsonReader& r, uint64_t& out);
bool read_json(JsonReader& r, int8_t& out);
bool read_json(JsonReader& r, int16_t& out);
bool read_json(JsonReader& r, int32_t& out);
bool read_json(JsonReader& r, int64_t& out);
bool read_json(JsonReader& r, float& out);
bool read_json(JsonReader& r, double& out);
bool read_json(JsonReader& r, std::string& out);
// Any value, kept as a tree in document order.
bool read_json(JsonReader& r, JsonValue& out);

// Floats of documents the game writes itself: a non-finite value was written as null, and null
// must read back. "keeps" leaves `out` as it was (the field's default, when reading a fresh
// record); "infinity" gives +infinity, for values where infinity means "never".
bool read_f32_null_keeps(JsonReader& r, float& out);
bool read_f32_null_infinity(JsonReader& r, float& out);
bool read_f64_null_keeps(JsonReader& r, double& out);
bool read_f64_null_infinity(JsonReader& r, double& out);

// A value kept as its JSON text, checked only to be well formed, for a reader of its own to take
// later; written back as that text, or null when absent.
bool read_json_raw(JsonReader& r, std::optional<std::string>& out);
void write_json_raw(JsonWriter& w, const std::optional<std::string>& text);

// "unknown variant `x`, expected `A`" / "`A` or `B`" / "one of `A`, `B`, `C`".
std::string json_unknown_variant_text(std::string_view found, std::span<const std::string_view> names);
// Reads a variant name as a string and gives its index in `names`. In a buffered value (see
// JsonReader::buffered) a variant index 0 .. n-1 is accepted too. Wrong kinds of value fail with
// "invalid type: ..., expected variant identifier".
bool json_read_variant_name(JsonReader& r, std::span<const std::string_view> names, size_t& index);
// Reads an enumeration written as its name, or as a one-member object {"Name": null}.
bool json_read_enum_index(JsonReader& r, std::span<const std::string_view> names, size_t& index);

// An enumeration reads and writes by name when its header offers, for argument-dependent lookup,
//     constexpr std::span<const std::string_view> json_enum_names(Side) { return side_names; }
// listing the names in enumerator order (enumerators numbered from 0).
template <typename E>
concept JsonNamedEnum = std::is_enum_v<E> && requires(E e) {
    { json_enum_names(e) } -> std::convertible_to<std::span<const std::string_view>>;
};

template <JsonNamedEnum E>
bool read_json(JsonReader& r, E& out) {
    size_t index = 0;
    if (!json_read_enum_index(r, json_enum_names(E{}), index)) return false;
    out = static_cast<E>(index);
    return true;
}

template <typename T>
bool read_json(JsonReader& r, std::optional<T>& out);
template <typename T>
bool read_json(JsonReader& r, std::vector<T>& out);
template <typename A, typename B>
bool read_json(JsonReader& r, std::pair<A, B>& out);
template <typename... T>
bool read_json(JsonReader& r, std::tuple<T...>& out);
template <typename T, size_t N>
bool read_json(JsonReader& r, std::array<T, N>& out);
template <typename T>
bool read_json(JsonReader& r, std::map<std::string, T>& out);

namespace json_detail {

template <typename F>
struct ReadTarget;
template <typename T>
struct ReadTarget<bool (*)(JsonReader&, T&)> {
    using Type = T;
};

}  // namespace json_detail

// A list read element by element with `read`: read_json_list<read_f64_null_infinity>(r, v).
template <auto Read, typename T = typename json_detail::ReadTarget<decltype(Read)>::Type>
bool read_json_list(JsonReader& r, std::vector<T>& out) {
    if (r.failed) return false;
    if (json_peek(r) != '[') return json_invalid_type(r, "a sequence");
    if (!json_enter(r)) return false;
    out.clear();
    bool first = true;
    for (;;) {
        JsonStep s = json_next_element(r, first);
        if (s == JsonStep::Fault) return false;
        if (s == JsonStep::End) break;
        out.emplace_back();
        if (!Read(r, out.back())) return false;
    }
    json_leave(r);
    return true;
}

// read_json as a plain function, for taking its address: read_json_list<read_json_element<T>>.
template <typename T>
bool read_json_element(JsonReader& r, T& out) {
    return read_json(r, out);
}

template <typename T>
bool read_json(JsonReader& r, std::vector<T>& out) {
    return read_json_list<read_json_element<T>>(r, out);
}

// Lists of flags: std::vector<bool> hands out proxies, not bool&.
bool read_json(JsonReader& r, std::vector<bool>& out);

template <typename T>
bool read_json(JsonReader& r, std::optional<T>& out) {
    if (r.failed) return false;
    if (json_peek(r) == 'n') {
        out.reset();
        return json_read_null(r);
    }
    out.emplace();
    return read_json(r, *out);
}

namespace json_detail {

// Reads the elements of a fixed-length array; `expected` names it in the length fault.
template <typename Fn>
bool read_fixed(JsonReader& r, size_t count, std::string_view expected, Fn&& read_element) {
    if (r.failed) return false;
    if (json_peek(r) != '[') return json_invalid_type(r, expected);
    if (!json_enter(r)) return false;
    bool first = true;
    for (size_t i = 0; i < count; ++i) {
        JsonStep s = json_next_element(r, first);
        if (s == JsonStep::Fault) return false;
        if (s == JsonStep::End) {
            json_leave(r);
            return json_fail(r, json_invalid_length_text(i, expected));
        }
        if (!read_element(i)) return false;
    }
    return json_end_fixed_array(r);
}

std::string tuple_text(size_t n);
std::string array_text(size_t n);

}  // namespace json_detail

template <typename A, typename B>
bool read_json(JsonReader& r, std::pair<A, B>& out) {
    return json_detail::read_fixed(r, 2, "a tuple of size 2", [&](size_t i) {
        return i == 0 ? read_json(r, out.first) : read_json(r, out.second);
    });
}

template <typename... T>
bool read_json(JsonReader& r, std::tuple<T...>& out) {
    return json_detail::read_fixed(r, sizeof...(T), json_detail::tuple_text(sizeof...(T)),
                                   [&](size_t i) {
                                       bool ok = false;
                                       size_t k = 0;
                                       std::apply([&](auto&... e) {
                                           ((k++ == i ? (ok = read_json(r, e)) : false), ...);
                                       }, out);
                                       return ok;
                                   });
}

template <typename T, size_t N>
bool read_json(JsonReader& r, std::array<T, N>& out) {
    return json_detail::read_fixed(r, N, json_detail::array_text(N),
                                   [&](size_t i) { return read_json(r, out[i]); });
}

// An object read as a map, each value by `read_value(r, slot)`; a repeated key keeps its last value.
template <typename T, typename ReadValue>
bool read_json_map(JsonReader& r, std::map<std::string, T>& out, ReadValue read_value) {
    if (r.failed) return false;
    if (json_peek(r) != '{') return json_invalid_type(r, "a map");
    if (!json_enter(r)) return false;
    out.clear();
    bool first = true;
    std::string_view key;
    for (;;) {
        JsonStep s = json_next_key(r, first, key);
        if (s == JsonStep::Fault) return false;
        if (s == JsonStep::End) break;
        T& slot = out[std::string(key)];
        slot = T{};
        if (!json_colon(r) || !read_value(r, slot)) return false;
    }
    json_leave(r);
    return true;
}

template <typename T>
bool read_json(JsonReader& r, std::map<std::string, T>& out) {
    return read_json_map(r, out, [](JsonReader& rr, T& slot) { return read_json(rr, slot); });
}

// ---- writing ---------------------------------------------------------------------------------

inline void write_json(JsonWriter& w, bool v) { json_write_bool(w, v); }
inline void write_json(JsonWriter& w, uint8_t v) { json_write_u64(w, v); }
inline void write_json(JsonWriter& w, uint16_t v) { json_write_u64(w, v); }
inline void write_json(JsonWriter& w, uint32_t v) { json_write_u64(w, v); }
inline void write_json(JsonWriter& w, uint64_t v) { json_write_u64(w, v); }
inline void write_json(JsonWriter& w, int8_t v) { json_write_i64(w, v); }
inline void write_json(JsonWriter& w, int16_t v) { json_write_i64(w, v); }
inline void write_json(JsonWriter& w, int32_t v) { json_write_i64(w, v); }
inline void write_json(JsonWriter& w, int64_t v) { json_write_i64(w, v); }
inline void write_json(JsonWriter& w, float v) { json_write_f32(w, v); }
inline void write_json(JsonWriter& w, double v) { json_write_f64(w, v); }
inline void write_json(JsonWriter& w, const std::string& v) { json_write_string(w, v); }
inline void write_json(JsonWriter& w, const JsonValue& v) { json_write_value(w, v); }

// An enumerator outside the name table is our own fault; it is written as its number so that
// writing never fails.
void json_write_enum_index(JsonWriter& w, size_t index, std::span<const std::string_view> names);

template <JsonNamedEnum E>
void write_json(JsonWriter& w, E v) {
    json_write_enum_index(w, static_cast<size_t>(static_cast<std::underlying_type_t<E>>(v)),
                          json_enum_names(E{}));
}

template <typename T>
void write_json(JsonWriter& w, const std::optional<T>& v);
template <typename T>
void write_json(JsonWriter& w, const std::vector<T>& v);
template <typename A, typename B>
void write_json(JsonWriter& w, const std::pair<A, B>& v);
template <typename... T>
void write_json(JsonWriter& w, const std::tuple<T...>& v);
template <typename T, size_t N>
void write_json(JsonWriter& w, const std::array<T, N>& v);
template <typename T>
void write_json(JsonWriter& w, const std::map<std::string, T>& v);

template <typename T>
void write_json(JsonWriter& w, const std::optional<T>& v) {
    if (!v) return json_write_null(w);
    write_json(w, *v);
}

template <typename T>
void write_json(JsonWriter& w, const std::vector<T>& v) {
    json_begin_array(w);
    for (const T& e : v) write_json(w, e);
    json_end_array(w);
}

template <typename A, typename B>
void write_json(JsonWriter& w, const std::pair<A, B>& v) {
    json_begin_array(w);
    write_json(w, v.first);
    write_json(w, v.second);
    json_end_array(w);
}

template <typename... T>
void write_json(JsonWriter& w, const std::tuple<T...>& v) {
    json_begin_array(w);
    std::apply([&](const auto&... e) { (write_json(w, e), ...); }, v);
    json_end_array(w);
}

template <typename T, size_t N>
void write_json(JsonWriter& w, const std::array<T, N>& v) {
    json_begin_array(w);
    for (const T& e : v) write_json(w, e);
    json_end_array(w);
}

template <typename T>
void write_json(JsonWriter& w, const std::map<std::string, T>& v) {
    json_begin_object(w);
    for (const auto& [key, value] : v) {
        json_key(w, key);
        write_json(w, value);
    }
    json_end_object(w);
}

// ---- value trees -----------------------------------------------------------------------------
// The same members and values as the text form; f32 widened to f64; objects in key byte order.

inline JsonValue to_json_value(bool v) { return json_bool(v); }
inline JsonValue to_json_value(uint8_t v) { return json_u64(v); }
inline JsonValue to_json_value(uint16_t v) { return json_u64(v); }
inline JsonValue to_json_value(uint32_t v) { return json_u64(v); }
inline JsonValue to_json_value(uint64_t v) { return json_u64(v); }
inline JsonValue to_json_value(int8_t v) { return json_i64(v); }
inline JsonValue to_json_value(int16_t v) { return json_i64(v); }
inline JsonValue to_json_value(int32_t v) { return json_i64(v); }
inline JsonValue to_json_value(int64_t v) { return json_i64(v); }
inline JsonValue to_json_value(float v) { return json_f32(v); }
inline JsonValue to_json_value(double v) { return json_f64(v); }
inline JsonValue to_json_value(const std::string& v) { return json_string(v); }
inline JsonValue to_json_value(const JsonValue& v) { return v; }

JsonValue json_enum_value(size_t index, std::span<const std::string_view> names);

template <JsonNamedEnum E>
JsonValue to_json_value(E v) {
    return json_enum_value(static_cast<size_t>(static_cast<std::underlying_type_t<E>>(v)),
                           json_enum_names(E{}));
}

template <typename T>
JsonValue to_json_value(const std::optional<T>& v);
template <typename T>
JsonValue to_json_value(const std::vector<T>& v);
template <typename A, typename B>
JsonValue to_json_value(const std::pair<A, B>& v);
template <typename... T>
JsonValue to_json_value(const std::tuple<T...>& v);
template <typename T, size_t N>
JsonValue to_json_value(const std::array<T, N>& v);
template <typename T>
JsonValue to_json_value(const std::map<std::string, T>& v);

template <typename T>
JsonValue to_json_value(const std::optional<T>& v) {
    return v ? to_json_value(*v) : json_null();
}

template <typename T>
JsonValue to_json_value(const std::vector<T>& v) {
    JsonValue a = json_array();
    a.items.reserve(v.size());
    for (const T& e : v) a.items.push_back(to_json_value(e));
    return a;
}

template <typename A, typename B>
JsonValue to_json_value(const std::pair<A, B>& v) {
    return json_array({to_json_value(v.first), to_json_value(v.second)});
}

template <typename... T>
JsonValue to_json_value(const std::tuple<T...>& v) {
    JsonValue a = json_array();
    std::apply([&](const auto&... e) { (a.items.push_back(to_json_value(e)), ...); }, v);
    return a;
}

template <typename T, size_t N>
JsonValue to_json_value(const std::array<T, N>& v) {
    JsonValue a = json_array();
    for (const T& e : v) a.items.push_back(to_json_value(e));
    return a;
}

template <typename T>
JsonValue to_json_value(const std::map<std::string, T>& v) {
    JsonValue o = json_object();
    for (const auto& [key, value] : v) json_set(o, key, to_json_value(value));
    return o;
}

}  // namespace bm
