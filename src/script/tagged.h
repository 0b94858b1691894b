// tagged: the internally tagged unions of the script language (Val, Block, TriggerKind) read,
// written and turned into values from one record table per variant.
#pragma once

#include "base/json_record.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>

namespace bm {

// Whether a variant may be named by its number as well as by its name.
enum class TagIndex : uint8_t {
    AsBuffered,  // only inside a gathered value (nested block lists)
    Always,      // Val and Place
    Never,       // TriggerKind
};

// The fixed words of one tagged union: its tag key, the names of its variants in declaration
// order, and how a value of the wrong kind is named in faults.
struct TaggedForm {
    std::string_view tag;
    std::span<const std::string_view> names;
    std::string_view expecting;
    TagIndex index = TagIndex::AsBuffered;
};

namespace tagged_detail {

template <size_t I, typename Var, typename Rec>
bool read_alternative(JsonReader& r, const JsonValue& rest, Var& out, const JsonRecord<Rec>& rec) {
    Rec alt{};
    bool ok = rec.fields.empty()
                  ? json_read_unit_variant(r, rest)
                  : json_read_gathered(r, rest, alt, [&](JsonReader& g, Rec& o) {
                        return read_record(g, o, rec);
                    });
    if (ok) out.template emplace<I>(std::move(alt));
    return ok;
}

template <typename Var, typename Records, size_t... I>
bool read_by_index(JsonReader& r, size_t index, const JsonValue& rest, Var& out,
                   const Records& records, std::index_sequence<I...>) {
    bool ok = false;
    (void)((index == I ? (ok = read_alternative<I>(r, rest, out, std::get<I>(records)), true)
                       : false) ||
           ...);
    return ok;
}

template <typename Var, typename Records, size_t... I>
void write_by_index(JsonWriter& w, const Var& v, const Records& records,
                    std::index_sequence<I...>) {
    (void)((v.index() == I ? (write_record_fields(w, std::get<I>(v), std::get<I>(records)), true)
                           : false) ||
           ...);
}

template <typename Var, typename Records, size_t... I>
void value_by_index(JsonValue& o, const Var& v, const Records& records,
                    std::index_sequence<I...>) {
    (void)((v.index() == I ? (record_fields_to_value(o, std::get<I>(v), std::get<I>(records)), true)
                           : false) ||
           ...);
}

}  // namespace tagged_detail

// Gathers the value with the tag standing anywhere, then reads the chosen variant's fields from
// the rest: syntax and tag faults come in text order, field faults after the value.
bool gather_tagged(JsonReader& r, const TaggedForm& form, size_t& variant, JsonValue& rest);

template <typename... Alts, typename Records>
bool read_tagged(JsonReader& r, const TaggedForm& form, const Records& records,
                 std::variant<Alts...>& out) {
    size_t variant = 0;
    JsonValue rest;
    if (!gather_tagged(r, form, variant, rest)) return false;
    return tagged_detail::read_by_index(r, variant, rest, out, records,
                                        std::index_sequence_for<Alts...>{});
}

// The tag first, then every field in declaration order, defaults included.
template <typename... Alts, typename Records>
void write_tagged(JsonWriter& w, const TaggedForm& form, const Records& records,
                  const std::variant<Alts...>& v) {
    json_begin_object(w);
    json_key(w, form.tag);
    json_write_string(w, form.names[v.index()]);
    tagged_detail::write_by_index(w, v, records, std::index_sequence_for<Alts...>{});
    json_end_object(w);
}

// The same members as a value object, keys in byte order.
template <typename... Alts, typename Records>
JsonValue tagged_to_value(const TaggedForm& form, const Records& records,
                          const std::variant<Alts...>& v) {
    JsonValue o = json_object();
    json_set(o, std::string(form.tag), json_string(std::string(form.names[v.index()])));
    tagged_detail::value_by_index(o, v, records, std::index_sequence_for<Alts...>{});
    return o;
}

}  // namespace bm
