// triggers: the JSON forms of trigger kinds, triggers and a mission's scripts, and of the text
// script a mission may carry.
#include "script/triggers.h"

#include "script/blocks.h"
#include "script/tagged.h"

#include <tuple>

namespace bm {

namespace {

// Drives the JSON of triggers and scripts from constant tables, so that reading, writing and
// conversion to a value share one description of each record. A TriggerKind is picked by its tag:
// the name's position here is the variant index, which selects both the record in
// trigger_kind_records and the alternative of TriggerKind::t. Triggers, mission scripts and the
// text script are plain records whose field tables fix their keys. The lookup functions hand out
// positions in the same tables, so reordering a table changes the numbers they return.
constexpr std::string_view trigger_kind_names[] = {
    "ZoneEnter", "ZoneLeave", "LineCross", "ZoneClaimed", "ZoneDug",   "ZoneCount", "Timer",
    "UnitDies",  "TowerFalls", "Value",    "RoomBuilt",   "SpellCast", "Slap",      "Research",
};
// Compares only the counts: a name left out stops the build, but two swapped names would pass and
// give each variant the other's tag.
static_assert(std::size(trigger_kind_names) == std::variant_size_v<decltype(TriggerKind::t)>);

// Never turns the reader's `buffered` flag off while the tag is gathered, so a numeric tag is
// refused even for a trigger kind nested in an already gathered value.
constexpr TaggedForm trigger_kind_form{"t", trigger_kind_names,
                                       "internally tagged enum TriggerKind", TagIndex::Never};

using namespace trigger;

// ZoneEnter, ZoneLeave and LineCross have the same three keys, so the tag alone tells them apart
// in a document; each still needs its own table because the member pointers belong to different
// types.
constexpr JsonField<ZoneEnter> zone_enter_fields[] = {json_field<&ZoneEnter::zone>("zone"),
                                                      json_field<&ZoneEnter::side>("side"),
                                                      json_field<&ZoneEnter::kind>("kind")};
constexpr JsonField<ZoneLeave> zone_leave_fields[] = {json_field<&ZoneLeave::zone>("zone"),
                                                      json_field<&ZoneLeave::side>("side"),
                                                      json_field<&ZoneLeave::kind>("kind")};
constexpr JsonField<LineCross> line_cross_fields[] = {json_field<&LineCross::zone>("zone"),
                                                      json_field<&LineCross::side>("side"),
                                                      json_field<&LineCross::kind>("kind")};
constexpr JsonField<ZoneClaimed> zone_claimed_fields[] = {json_field<&ZoneClaimed::zone>("zone")};
constexpr JsonField<ZoneDug> zone_dug_fields[] = {json_field<&ZoneDug::zone>("zone")};
constexpr JsonField<ZoneCount> zone_count_fields[] = {
    json_field<&ZoneCount::zone>("zone"), json_field<&ZoneCount::side>("side"),
    json_field<&ZoneCount::kind>("kind"), json_field<&ZoneCount::op>("op"),
    json_field<&ZoneCount::n>("n")};
constexpr JsonField<Timer> timer_fields[] = {json_field<&Timer::secs>("secs"),
                                             json_field<&Timer::every>("every")};
constexpr JsonField<UnitDies> unit_dies_fields[] = {
    json_field<&UnitDies::side>("side"), json_field<&UnitDies::kind>("kind"),
    json_field<&UnitDies::name>("name", json_defaulted)};
constexpr JsonField<TowerFalls> tower_falls_fields[] = {json_field<&TowerFalls::side>("side")};
constexpr JsonField<Value> value_fields[] = {
    json_field<&Value::what>("what"), json_field<&Value::var>("var", json_defaulted),
    json_field<&Value::op>("op"), json_field<&Value::n>("n")};
constexpr JsonField<RoomBuilt> room_built_fields[] = {json_field<&RoomBuilt::room>("room")};
constexpr JsonField<SpellCast> spell_cast_fields[] = {json_field<&SpellCast::spell>("spell")};

constexpr JsonRecordKind sv = JsonRecordKind::StructVariant;

constexpr auto trigger_kind_records = std::make_tuple(
    JsonRecord<ZoneEnter>{"TriggerKind::ZoneEnter", zone_enter_fields, sv},
    JsonRecord<ZoneLeave>{"TriggerKind::ZoneLeave", zone_leave_fields, sv},
    JsonRecord<LineCross>{"TriggerKind::LineCross", line_cross_fields, sv},
    JsonRecord<ZoneClaimed>{"TriggerKind::ZoneClaimed", zone_claimed_fields, sv},
    JsonRecord<ZoneDug>{"TriggerKind::ZoneDug", zone_dug_fields, sv},
    JsonRecord<ZoneCount>{"TriggerKind::ZoneCount", zone_count_fields, sv},
    JsonRecord<Timer>{"TriggerKind::Timer", timer_fields, sv},
    JsonRecord<UnitDies>{"TriggerKind::UnitDies", unit_dies_fields, sv},
    JsonRecord<TowerFalls>{"TriggerKind::TowerFalls", tower_falls_fields, sv},
    JsonRecord<Value>{"TriggerKind::Value", value_fields, sv},
    JsonRecord<RoomBuilt>{"TriggerKind::RoomBuilt", room_built_fields, sv},
    JsonRecord<SpellCast>{"TriggerKind::SpellCast", spell_cast_fields, sv},
    JsonRecord<Slap>{"TriggerKind::Slap", {}, sv},
    JsonRecord<Research>{"TriggerKind::Research", {}, sv});

// The order here is the order in which members are written, and also the numbering behind
// trigger_doc_field: `name` is 0, `script` is 4 and an unknown key gives 5.
constexpr JsonField<TriggerDoc> trigger_doc_fields[] = {
    json_field<&TriggerDoc::name>("name"),
    json_field<&TriggerDoc::kind>("kind"),
    json_field<&TriggerDoc::once>("once", json_defaulted),
    json_field<&TriggerDoc::enabled>("enabled", json_defaulted),
    json_field<&TriggerDoc::script>("script", json_defaulted),
};
constexpr JsonRecord<TriggerDoc> trigger_doc_record{"TriggerDoc", trigger_doc_fields};

constexpr JsonField<MissionScripts> mission_scripts_fields[] = {
    json_field<&MissionScripts::start>("start", json_defaulted),
    json_field<&MissionScripts::victory>("victory", json_defaulted),
    json_field<&MissionScripts::defeat>("defeat", json_defaulted),
    json_field<&MissionScripts::tick>("tick", json_defaulted),
    json_field<&MissionScripts::triggers>("triggers", json_defaulted),
};
constexpr JsonRecord<MissionScripts> mission_scripts_record{"MissionScripts",
                                                            mission_scripts_fields};

constexpr JsonField<ScriptDoc> script_doc_fields[] = {
    json_field<&ScriptDoc::language>("language", json_defaulted),
    json_field<&ScriptDoc::source>("source", json_defaulted),
};
constexpr JsonRecord<ScriptDoc> script_doc_record{"ScriptDoc", script_doc_fields};

// Searches from the front and compares whole keys, case included. A miss gives fields.size(), one
// past the last index, so a caller has to check the result before using it as an index.
template <typename Rec>
size_t field_number(std::span<const JsonField<Rec>> fields, std::string_view key) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == key) return i;
    }
    return fields.size();
}

}  // namespace

// On failure k.t keeps the alternative it had: a fresh record is filled first and moved in only
// after its fields were read.
bool read_json(JsonReader& r, TriggerKind& k) {
    return read_tagged(r, trigger_kind_form, trigger_kind_records, k.t);
}

void write_json(JsonWriter& w, const TriggerKind& k) {
    write_tagged(w, trigger_kind_form, trigger_kind_records, k.t);
}

JsonValue to_json_value(const TriggerKind& k) {
    return tagged_to_value(trigger_kind_form, trigger_kind_records, k.t);
}

bool read_json(JsonReader& r, TriggerDoc& t) { return read_record(r, t, trigger_doc_record); }
void write_json(JsonWriter& w, const TriggerDoc& t) { write_record(w, t, trigger_doc_record); }
JsonValue to_json_value(const TriggerDoc& t) { return record_to_value(t, trigger_doc_record); }

bool read_json(JsonReader& r, MissionScripts& m) {
    return read_record(r, m, mission_scripts_record);
}
void write_json(JsonWriter& w, const MissionScripts& m) {
    write_record(w, m, mission_scripts_record);
}
JsonValue to_json_value(const MissionScripts& m) {
    return record_to_value(m, mission_scripts_record);
}

bool read_json(JsonReader& r, ScriptDoc& d) { return read_record(r, d, script_doc_record); }
void write_json(JsonWriter& w, const ScriptDoc& d) { write_record(w, d, script_doc_record); }
JsonValue to_json_value(const ScriptDoc& d) { return record_to_value(d, script_doc_record); }

size_t mission_scripts_field(std::string_view key) {
    // The record type is spelled out because it can't be deduced from an array that still has to
    // become a span.
    return field_number<MissionScripts>(mission_scripts_fields, key);
}

size_t trigger_doc_field(std::string_view key) {
    return field_number<TriggerDoc>(trigger_doc_fields, key);
}

// "Slap" gives 12, which is also the index of Slap in TriggerKind::t; "slap" matches nothing and
// gives 14.
size_t trigger_kind_variant(std::string_view name) {
    for (size_t i = 0; i < std::size(trigger_kind_names); ++i) {
        if (trigger_kind_names[i] == name) return i;
    }
    return std::size(trigger_kind_names);
}

bool read_trigger_kind(JsonReader& r, TriggerKind& out) { return read_json(r, out); }
bool read_trigger_docs(JsonReader& r, std::vector<TriggerDoc>& out) { return read_json(r, out); }
bool read_mission_scripts(JsonReader& r, MissionScripts& out) { return read_json(r, out); }
bool read_script_doc(JsonReader& r, std::optional<ScriptDoc>& out) { return read_json(r, out); }

void write_mission_scripts(JsonWriter& w, const MissionScripts& m) {
    // The key must come directly before its value, and the caller opens and closes the object
    // around the pair.
    json_key(w, "scripts");
    write_json(w, m);
}

}  // namespace bm
