// expressions: the JSON forms of script expressions (Val) and spawn places (Place), and the unit-
// kind names of the script language.
#include "script/expressions.h"

#include "script/tagged.h"

#include <string>
#include <tuple>

namespace bm {

namespace {

// Maps Val and Place to and from JSON. For Val, constexpr tables list the fields of each
// alternative, and the shared tagged reader and writer work from them; the Boxed overloads lead
// back to the Val ones, which is how nested operands recurse. The names, the records and the
// variant's alternatives are tied by position alone, so they must be kept in the same order. Place
// uses the shared reader for its object form, with its array form and both its outputs written out
// by hand.
constexpr std::string_view val_names[] = {
    "Num", "Bool", "Var", "Gold", "Mana", "Time", "Creatures", "InZone",
    "Random", "Math", "Cmp", "And", "Or", "Not", "EventKind", "WeatherIs",
};
// Catches a missing or extra name at build time, but not two names in the wrong order.
static_assert(std::size(val_names) == std::variant_size_v<decltype(Val::v)>);

constexpr TaggedForm val_form{"v", val_names, "internally tagged enum Val", TagIndex::Always};

constexpr JsonField<val::Num> num_fields[] = {json_field<&val::Num::n>("n")};
constexpr JsonField<val::Bool> bool_fields[] = {json_field<&val::Bool::b>("b")};
constexpr JsonField<val::Var> var_fields[] = {json_field<&val::Var::name>("name")};
constexpr JsonField<val::Creatures> creatures_fields[] = {
    json_field<&val::Creatures::side>("side"), json_field<&val::Creatures::kind>("kind")};
constexpr JsonField<val::InZone> in_zone_fields[] = {json_field<&val::InZone::zone>("zone"),
                                                     json_field<&val::InZone::side>("side"),
                                                     json_field<&val::InZone::kind>("kind")};
constexpr JsonField<val::Random> random_fields[] = {json_field<&val::Random::a>("a"),
                                                    json_field<&val::Random::b>("b")};
constexpr JsonField<val::Math> math_fields[] = {json_field<&val::Math::op>("op"),
                                                json_field<&val::Math::a>("a"),
                                                json_field<&val::Math::b>("b")};
// The operands a and b are boxed values, so reading these fields comes back to the Boxed overload
// of read_json below.
constexpr JsonField<val::Cmp> cmp_fields[] = {json_field<&val::Cmp::op>("op"),
                                              json_field<&val::Cmp::a>("a"),
                                              json_field<&val::Cmp::b>("b")};
constexpr JsonField<val::And> and_fields[] = {json_field<&val::And::a>("a"),
                                              json_field<&val::And::b>("b")};
constexpr JsonField<val::Or> or_fields[] = {json_field<&val::Or::a>("a"),
                                            json_field<&val::Or::b>("b")};
constexpr JsonField<val::Not> not_fields[] = {json_field<&val::Not::a>("a")};
constexpr JsonField<val::EventKind> event_kind_fields[] = {
    json_field<&val::EventKind::kind>("kind")};
constexpr JsonField<val::WeatherIs> weather_is_fields[] = {
    json_field<&val::WeatherIs::kind>("kind")};

// Shared by every record of Val and by the Zone record of Place.
constexpr JsonRecordKind sv = JsonRecordKind::StructVariant;

// Entry i describes alternative i of Val::v and goes with val_names[i]; entry 9, for example, is
// Math in all three. Gold, Mana and Time have no fields but still need an entry to hold their
// position.
constexpr auto val_records = std::make_tuple(
    JsonRecord<val::Num>{"Val::Num", num_fields, sv},
    JsonRecord<val::Bool>{"Val::Bool", bool_fields, sv},
    JsonRecord<val::Var>{"Val::Var", var_fields, sv},
    JsonRecord<val::Gold>{"Val::Gold", {}, sv},
    JsonRecord<val::Mana>{"Val::Mana", {}, sv},
    JsonRecord<val::Time>{"Val::Time", {}, sv},
    JsonRecord<val::Creatures>{"Val::Creatures", creatures_fields, sv},
    JsonRecord<val::InZone>{"Val::InZone", in_zone_fields, sv},
    JsonRecord<val::Random>{"Val::Random", random_fields, sv},
    JsonRecord<val::Math>{"Val::Math", math_fields, sv},
    JsonRecord<val::Cmp>{"Val::Cmp", cmp_fields, sv},
    JsonRecord<val::And>{"Val::And", and_fields, sv},
    JsonRecord<val::Or>{"Val::Or", or_fields, sv},
    JsonRecord<val::Not>{"Val::Not", not_fields, sv},
    JsonRecord<val::EventKind>{"Val::EventKind", event_kind_fields, sv},
    JsonRecord<val::WeatherIs>{"Val::WeatherIs", weather_is_fields, sv});

// The order must match the alternatives of Place::p, since the writers look names up by its
// index() and set_place takes positions in this list.
constexpr std::string_view place_names[] = {"Zone", "Event", "Core"};
constexpr std::string_view place_expecting = "adjacently tagged enum Place";
constexpr TaggedForm place_form{"p", place_names, place_expecting, TagIndex::Always};

constexpr JsonField<place::Zone> zone_fields[] = {json_field<&place::Zone::zone>("zone")};
constexpr JsonRecord<place::Zone> zone_record{"Place::Zone", zone_fields, sv, false};

// The zone text is used only for variant 0 and dropped otherwise. Whatever is neither 0 nor 1
// becomes Core, so the caller must pass an index into place_names.
void set_place(Place& p, size_t variant, std::string zone) {
    if (variant == 0) {
        p.p = place::Zone{std::move(zone)};
    } else if (variant == 1) {
        p.p = place::Event{};
    } else {
        p.p = place::Core{};
    }
}

// [variant, content]: exactly two elements.
bool read_place_array(JsonReader& r, Place& p) {
    if (!json_enter(r)) return false;
    bool first = true;
    size_t variant = 0;
    std::string zone;
    for (uint64_t i = 0; i < 2; ++i) {
        JsonStep s = json_next_element(r, first);
        if (s == JsonStep::Fault) return false;
        if (s == JsonStep::End) {
            json_leave(r);
            // Here i is the number of elements found: [] reports length 0 and ["Zone"] length 1.
            return json_fail(r, json_invalid_length_text(i, place_expecting));
        }
        if (i == 0) {
            // With the flag set the variant may be given by number as well as by name, so
            // [0,"gate"] reads like ["Zone","gate"]. The old setting is put back before the result
            // is tested, so a failed read does not leave it changed.
            const bool buffered = r.buffered;
            r.buffered = true;
            bool ok = json_read_variant_name(r, place_names, variant);
            r.buffered = buffered;
            if (!ok) return false;
        } else if (variant == 0) {
            if (!read_json(r, zone)) return false;
        } else {
            // Looking at the first character lets any other content be reported as a wrong type.
            if (json_peek(r) != 'n') return json_invalid_type(r, "unit");
            if (!json_read_null(r)) return false;
        }
    }
    // The array has to end after two elements. The place is set only after this, so a failed read
    // leaves p as it was.
    if (!json_detail::end_record_array(r, 2, first)) return false;
    set_place(p, variant, std::move(zone));
    return true;
}

// Only `zone` of a Zone is read; a second `zone` is refused whatever the variant.
bool has_repeated_zone(const JsonValue& rest) {
    // Counts in the gathered members before the variant matters:
    // {"p":"Event","zone":"a","zone":"b"} gives 2 and is refused, while a single zone beside Event
    // is ignored.
    int n = 0;
    for (const JsonMember& m : rest.members) n += m.key == "zone" ? 1 : 0;
    return n > 1;
}

}  // namespace

bool read_json(JsonReader& r, Val& v) { return read_tagged(r, val_form, val_records, v.v); }

void write_json(JsonWriter& w, const Val& v) { write_tagged(w, val_form, val_records, v.v); }

JsonValue to_json_value(const Val& v) { return tagged_to_value(val_form, val_records, v.v); }

// Fills the value the box already holds.
bool read_json(JsonReader& r, Boxed<Val>& v) { return read_json(r, *v); }

void write_json(JsonWriter& w, const Boxed<Val>& v) { write_json(w, *v); }

JsonValue to_json_value(const Boxed<Val>& v) { return to_json_value(*v); }

bool read_json(JsonReader& r, Place& p) {
    if (r.failed) return false;
    if (json_peek(r) == '[') return read_place_array(r, p);
    size_t variant = 0;
    JsonValue rest;
    // The tag may come after the other members, so these are kept in rest until the variant is
    // known.
    if (!gather_tagged(r, place_form, variant, rest)) return false;
    if (has_repeated_zone(rest)) return json_fail(r, "duplicate field `zone`");
    if (variant != 0) {
        set_place(p, variant, {});
        return true;
    }
    // Read into a local first, so p changes only when the whole zone has been read.
    place::Zone zone;
    if (!json_read_gathered(r, rest, zone, [](JsonReader& g, place::Zone& out) {
            return read_record(g, out, zone_record);
        })) {
        return false;
    }
    p.p = std::move(zone);
    return true;
}

// The zone key appears only for a Zone, so a Core is just {"p":"Core"}.
void write_json(JsonWriter& w, const Place& p) {
    json_begin_object(w);
    json_key(w, "p");
    json_write_string(w, place_names[p.p.index()]);
    if (const auto* zone = std::get_if<place::Zone>(&p.p)) {
        json_key(w, "zone");
        json_write_string(w, zone->zone);
    }
    json_end_object(w);
}

// Must give the same members as write_json, since either form has to read back to the same place.
JsonValue to_json_value(const Place& p) {
    JsonValue o = json_object();
    json_set(o, "p", json_string(std::string(place_names[p.p.index()])));
    if (const auto* zone = std::get_if<place::Zone>(&p.p)) json_set(o, "zone", json_string(zone->zone));
    return o;
}

}  // namespace bm
