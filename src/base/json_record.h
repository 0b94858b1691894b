// json_record: declarative readers and writers of records from a field table, tagged unions read
// in two passes, and whole-document entry points.
//
// A record's JSON form is given once, as a table of its fields in declaration order:
//
//     constexpr JsonField<Cam> cam_fields[] = {
//         json_field<&Cam::x>("x"),
//         json_field<&Cam::zoom>("zoom", json_defaulted),
//         json_field<&Cam::timer>("timer", {.null = JsonNull::Infinity}),
//         json_field<&Cam::path, read_path, write_path>("path"),
//     };
//     constexpr JsonRecord<Cam> cam_record{"Cam", cam_fields};
//     bool read_json(JsonReader& r, Cam& c) { return read_record(r, c, cam_record); }
//     void write_json(JsonWriter& w, const Cam& c) { write_record(w, c, cam_record); }
//     JsonValue to_json_value(const Cam& c) { return record_to_value(c, cam_record); }
//
// The record is read as an object (keys in any order, unknown keys skipped with their values,
// "duplicate field `x`" at a repeated key, "missing field `x`" after the object for the first
// required field not given) or as an array of the values in declaration order ("invalid length
// N, expected struct Cam with 5 elements", N being the first missing value without a default).
// Fields not given keep the values the record held before reading: read into a fresh record, so
// that they are its default initialisers.
//
// A tagged union whose tag may stand anywhere among the keys is read in two passes:
//
//     bool read_json(JsonReader& r, Block& b) {
//         size_t variant = 0;
//         JsonValue rest;
//         if (!json_gather_tagged(r, "b", "internally tagged enum Block", block_names, variant,
//                                 rest)) return false;
//         ... pick the variant's record table, then
//         return json_read_gathered(r, rest, b, [&](JsonReader& g, Block& out) {
//             return read_record(g, out, spawn_record); });
//     }
//
// Faults found in the second pass carry the position where the gathered value ends.
#pragma once

#include "base/json_reader.h"
#include "base/json_typed.h"
#include "base/json_value.h"
#include "base/json_writer.h"
#include "base/result.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace bm {

enum class JsonPresence : uint8_t {
    Required,   // a missing key fails the read
    Defaulted,  // a missing key, or a missing value at the end of the array form, keeps the default
    Optional,   // a missing key reads as absent; the array form must still hold the value
};

// How a float field takes null. A document the game wrote holds null where a float was not
// finite; such fields read it back rather than refuse the whole document.
enum class JsonNull : uint8_t {
    Refused,   // only for fields that are not floats: a float field takes Default instead
    Default,   // null keeps the field's default
    Infinity,  // null reads as +infinity (a timer or a time that means "never")
};

enum class JsonWritten : uint8_t { Always, Never };

struct JsonFieldOptions {
    JsonPresence presence = JsonPresence::Required;
    JsonNull null = JsonNull::Refused;
    JsonWritten written = JsonWritten::Always;  // Never: a field that is only read
};

inline constexpr JsonFieldOptions json_required{};
inline constexpr JsonFieldOptions json_defaulted{.presence = JsonPresence::Defaulted};
// Floats of saved documents: a non-finite value written as null reads back as the default.
inline constexpr JsonFieldOptions json_null_default{.null = JsonNull::Default};
inline constexpr JsonFieldOptions json_defaulted_null_default{.presence = JsonPresence::Defaulted,
                                                              .null = JsonNull::Default};

template <typename Rec>
struct JsonField {
    std::string_view name;
    JsonFieldOptions options;
    bool (*read)(JsonReader&, Rec&) = nullptr;
    void (*write)(JsonWriter&, const Rec&) = nullptr;
    JsonValue (*to_value)(const Rec&) = nullptr;
    void (*set_infinity)(Rec&) = nullptr;  // float fields only
};

enum class JsonRecordKind : uint8_t {
    Struct,         // "struct Game"
    StructVariant,  // "struct variant Val::Num" (name given as "Val::Num")
};

template <typename Rec>
struct JsonRecord {
    std::string_view name;
    std::span<const JsonField<Rec>> fields;
    JsonRecordKind kind = JsonRecordKind::Struct;
    bool array_form = true;  // false: the record has no array form (no length text)
};

// The texts that name a record in faults: "struct Game" / "struct variant Val::Num", and with the
// field count for a short array form: "struct Game with 72 elements", "struct Events with 1
// element".
std::string json_expecting_text(std::string_view name, JsonRecordKind kind);
std::string json_length_text(std::string_view name, JsonRecordKind kind, size_t fields);

namespace json_detail {

template <typename T>
struct MemberOf;
template <typename C, typename M>
struct MemberOf<M C::*> {
    using Record = C;
    using Type = M;
};

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Records may have up to this many fields.
inline constexpr size_t max_fields = 256;


}  // namespace json_detail

// One field: `Read` and `Write` replace the type's read_json/write_json where the field has a
// form of its own (packed tiles, a list with null entries); a custom-written field's value tree
// is made by reading its text back.
template <auto Member, auto Read = nullptr, auto Write = nullptr>
constexpr JsonField<typename json_detail::MemberOf<decltype(Member)>::Record> json_field(
    std::string_view name, JsonFieldOptions options = {}) {
    using Rec = typename json_detail::MemberOf<decltype(Member)>::Record;
    using M = typename json_detail::MemberOf<decltype(Member)>::Type;
    JsonField<Rec> f;
    f.name = name;
    f.options = options;
    if (json_detail::IsOptional<M>::value && options.presence == JsonPresence::Required) {
        f.options.presence = JsonPresence::Optional;
    }
    if (options.null != JsonNull::Refused && !std::is_floating_point_v<M>) {
        throw "a null policy needs a float field";  // stops constant evaluation of the table
    }
    // The writer puts null for a float that is not finite, so every float field reads null back.
    if (std::is_floating_point_v<M> && f.options.null == JsonNull::Refused) f.options.null = JsonNull::Default;
    f.read = [](JsonReader& r, Rec& rec) -> bool {
        if constexpr (std::is_null_pointer_v<decltype(Read)>) {
            return read_json(r, rec.*Member);
        } else {
            return Read(r, rec.*Member);
        }
    };
    f.write = [](JsonWriter& w, const Rec& rec) {
        if constexpr (std::is_null_pointer_v<decltype(Write)>) {
            write_json(w, rec.*Member);
        } else {
            Write(w, rec.*Member);
        }
    };
    f.to_value = [](const Rec& rec) -> JsonValue {
        if constexpr (std::is_null_pointer_v<decltype(Write)>) {
            return to_json_value(rec.*Member);
        } else {
            JsonWriter w;
            Write(w, rec.*Member);
            auto v = json_parse_value(w.out);
            return v ? std::move(*v) : json_null();
        }
    };
    if constexpr (std::is_floating_point_v<M>) {
        f.set_infinity = [](Rec& rec) { rec.*Member = std::numeric_limits<M>::infinity(); };
    }
    return f;
}

namespace json_detail {

template <typename Rec>
bool read_field_value(JsonReader& r, Rec& rec, const JsonField<Rec>& f) {
    if (f.options.null != JsonNull::Refused && json_peek(r) == 'n') {
        if (!json_read_null(r)) return false;
        if (f.options.null == JsonNull::Infinity) f.set_infinity(rec);
        return true;
    }
    return f.read(r, rec);
}

template <typename Rec>
bool read_record_object(JsonReader& r, Rec& rec, const JsonRecord<Rec>& info) {
    const auto fields = info.fields;
    uint64_t seen[max_fields / 64] = {};
    if (!json_enter(r)) return false;
    bool first = true;
    size_t hint = 0;
    std::string_view key;
    for (;;) {
        JsonStep s = json_next_key(r, first, key);
        if (s == JsonStep::Fault) return false;
        if (s == JsonStep::End) break;
        size_t idx = fields.size();
        // Written documents list fields in order: try the one after the last match first.
        for (size_t k = 0; k < fields.size(); ++k) {
            size_t j = hint + k < fields.size() ? hint + k : hint + k - fields.size();
            if (fields[j].name == key) {
                idx = j;
                break;
            }
        }
        if (idx == fields.size()) {
            if (!json_colon(r) || !json_skip_value(r)) return false;
            continue;
        }
        uint64_t bit = uint64_t{1} << (idx % 64);
        if (seen[idx / 64] & bit) {
            std::string text = "duplicate field `" + std::string(key) + "`";
            json_peek(r);  // the fault stands after any white space that follows the key
            return json_fail(r, text);
        }
        seen[idx / 64] |= bit;
        hint = idx + 1;
        if (!json_colon(r) || !read_field_value(r, rec, fields[idx])) return false;
    }
    json_leave(r);
    for (size_t i = 0; i < fields.size(); ++i) {
        if (seen[i / 64] & (uint64_t{1} << (i % 64))) continue;
        if (fields[i].options.presence == JsonPresence::Required) {
            return json_fail(r, "missing field `" + std::string(fields[i].name) + "`");
        }
    }
    return true;
}

// Fails for values beyond the last field: a gathered value counts them ("invalid length 3,
// expected 2 elements in sequence"), text read straight sees "trailing characters".
bool end_record_array(JsonReader& r, size_t fields, bool first);

template <typename Rec>
bool read_record_array(JsonReader& r, Rec& rec, const JsonRecord<Rec>& info) {
    const auto fields = info.fields;
    if (!json_enter(r)) return false;
    bool first = true;
    for (size_t i = 0; i < fields.size(); ++i) {
        JsonStep s = json_next_element(r, first);
        if (s == JsonStep::Fault) return false;
        if (s == JsonStep::Item) {
            if (!read_field_value(r, rec, fields[i])) return false;
            continue;
        }
        // The array ended: later defaulted fields keep their defaults; the first value
        // without a default is the one reported.
        for (size_t j = i; j < fields.size(); ++j) {
            if (fields[j].options.presence == JsonPresence::Defaulted) continue;
            json_leave(r);
            return json_fail(r, json_invalid_length_text(
                                    j, json_length_text(info.name, info.kind, fields.size())));
        }
        json_leave(r);
        return true;
    }
    return end_record_array(r, fields.size(), first);
}

}  // namespace json_detail

template <typename Rec>
bool read_record(JsonReader& r, Rec& rec, const JsonRecord<Rec>& info) {
    if (r.failed) return false;
    int c = json_peek(r);
    if (c == '{') return json_detail::read_record_object(r, rec, info);
    if (c == '[' && info.array_form) return json_detail::read_record_array(r, rec, info);
    return json_invalid_type(r, json_expecting_text(info.name, info.kind));
}

// Writes the fields as keys of an object the caller has opened (a tagged union writes its tag
// first, then the variant's fields).
template <typename Rec>
void write_record_fields(JsonWriter& w, const Rec& rec, const JsonRecord<Rec>& info) {
    for (const JsonField<Rec>& f : info.fields) {
        if (f.options.written == JsonWritten::Never) continue;
        json_key(w, f.name);
        f.write(w, rec);
    }
}

template <typename Rec>
void write_record(JsonWriter& w, const Rec& rec, const JsonRecord<Rec>& info) {
    json_begin_object(w);
    write_record_fields(w, rec, info);
    json_end_object(w);
}

// Sets the fields as members of an existing object value, keys in byte order.
template <typename Rec>
void record_fields_to_value(JsonValue& object, const Rec& rec, const JsonRecord<Rec>& info) {
    for (const JsonField<Rec>& f : info.fields) {
        if (f.options.written == JsonWritten::Never) continue;
        json_set(object, std::string(f.name), f.to_value(rec));
    }
}

template <typename Rec>
JsonValue record_to_value(const Rec& rec, const JsonRecord<Rec>& info) {
    JsonValue o = json_object();
    record_fields_to_value(o, rec, info);
    return o;
}

// ---- tagged unions read in two passes ---------------------------------------------------------
// A tagged union whose tag may stand anywhere among the keys ({"n":2,"v":"Num"}) is gathered
// first: the tag is read where it stands (string names only, or also indices when the reader is
// itself reading a gathered value), every other member goes into `rest` in document order. An
// array form ["Num", 2] gives the tag and the remaining elements. Faults: "missing field `v`"
// (no tag, or an empty array), "duplicate field `v`", "invalid type: ..., expected <expecting>"
// for a value that is neither object nor array.
bool json_gather_tagged(JsonReader& r, std::string_view tag_key, std::string_view expecting,
                        std::span<const std::string_view> variants, size_t& variant,
                        JsonValue& rest);

// Reads a gathered value with `read` (any reader function over a JsonReader). The gathered
// reader is marked `buffered`; a fault in it is reported at the outer reader's position, which is
// where reading of the text stopped.
template <typename T, typename Read>
bool json_read_gathered(JsonReader& outer, const JsonValue& gathered, T& out, Read&& read) {
    if (outer.failed) return false;
    std::string text = json_value_text(gathered);
    JsonReader inner = json_reader(text);
    inner.buffered = true;
    if (read(inner, out) && json_finish(inner)) return true;
    return json_fail(outer, inner.error);
}

// Reads a value tree with `read`; the fault's text comes back without a position, for the caller
// to place (a reader of a gathered value hands it on to its document).
template <typename T, typename Read>
Result<T> json_read_from_value(const JsonValue& v, Read&& read) {
    std::string text = json_value_text(v);
    JsonReader r = json_reader(text);
    r.buffered = true;
    T value{};
    if (!read(r, value) || !json_finish(r)) return Error{r.error};
    return value;
}

// A variant without fields: a gathered object of any keys is accepted; a gathered array must be
// empty ("invalid length 1, expected 0 elements in sequence").
bool json_read_unit_variant(JsonReader& outer, const JsonValue& rest);

// ---- whole documents --------------------------------------------------------------------------

// Reads a whole document with `read`; nothing but white space may follow it.
template <typename T, typename Read>
Result<T> json_read_document(std::string_view text, Read&& read) {
    JsonReader r = json_reader(text);
    T value{};
    if (!read(r, value) || !json_finish(r)) return Error{json_error_message(r)};
    return value;
}

template <typename T>
Result<T> json_from_text(std::string_view text) {
    return json_read_document<T>(text, [](JsonReader& r, T& v) { return read_json(r, v); });
}

template <typename T>
std::string json_to_text(const T& value, JsonLayout layout = JsonLayout::Compact) {
    JsonWriter w = json_writer(layout);
    write_json(w, value);
    return std::move(w.out);
}

}  // namespace bm
