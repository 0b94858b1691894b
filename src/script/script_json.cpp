// script_json: the JSON form of the interpreter's saved state and of the records inside it; the
// one header for every script document's reader and writer.
#include "script/script_json.h"

#include "script/script_state.h"

#include <cmath>
#include <string>

namespace bm {

namespace {

// Reads and writes the interpreter's saved state. Field tables drive the plain records, while
// types stored as two-element arrays, or as a bare name or one-member object, have hand-written
// forms. Reading a ScriptState goes through its table, which reaches the nested records through
// their read_json overloads, and then adjusts the loaded state before handing it over. Each reader
// has a matching writer and value form that must agree on the shape and the order of elements.
constexpr std::string_view thread_src_names[] = {"Start", "Victory", "Defeat", "Tick", "Trigger"};
// The position of "Trigger" in the list above, the one source that carries a number. The list
// follows the order of ThreadSrcKind, since positions are cast to it and back.
constexpr size_t trigger_src = 4;
// In the order of ScriptEventKind, because the reader casts the position to it.
constexpr std::string_view script_event_names[] = {"Spell", "Slap"};
// The error for a bare name whose variant needs content, such as "Trigger" or "Spell".
constexpr std::string_view newtype_as_unit = "invalid type: unit variant, expected newtype variant";

bool read_point(JsonReader& r, MapPoint& p) {
    // The element's position picks the coordinate, so [3.5,7] gives x 3.5 and y 7.
    return json_detail::read_fixed(r, 2, "a tuple of size 2", [&](size_t i) {
        return read_finite_f32(r, i == 0 ? p.x : p.y);
    });
}

bool read_opt_point(JsonReader& r, std::optional<MapPoint>& out) {
    if (r.failed) return false;
    if (json_peek(r) == 'n') {
        // Clears a point left from before, so null really means none.
        out.reset();
        return json_read_null(r);
    }
    // read_point fills an existing point, so one has to be made first.
    out.emplace();
    return read_point(r, *out);
}

// An absent point is written as null, which read_opt_point takes back as none.
void write_opt_point(JsonWriter& w, const std::optional<MapPoint>& p) {
    if (!p) return json_write_null(w);
    json_begin_array(w);
    json_write_f32(w, p->x);
    json_write_f32(w, p->y);
    json_end_array(w);
}

// The generator is saved as its bare state number, with no object around it.
bool read_rng(JsonReader& r, XorShift32& rng) { return read_json(r, rng.state); }
void write_rng(JsonWriter& w, const XorShift32& rng) { json_write_u64(w, rng.state); }

// JSON has no number for infinity, so these entries need a reader that takes null in its place.
bool read_last(JsonReader& r, std::vector<double>& out) {
    return read_json_list<read_f64_null_infinity>(r, out);
}

// A variable that grew past every number is written as null and reads back as 0, its default.
bool read_vars(JsonReader& r, std::map<std::string, double>& out) {
    return read_json_map(r, out, [](JsonReader& rr, double& slot) { return read_f64_null_keeps(rr, slot); });
}
// A std::map goes through its keys in sorted order, so the same variables give the same bytes in
// whatever order they were set.
void write_vars(JsonWriter& w, const std::map<std::string, double>& vars) { write_json(w, vars); }

// Entries that name no function use the read_json overload for the member's type; the coordinates
// name a reader that insists on finite numbers.
constexpr JsonField<Seen> seen_fields[] = {
    json_field<&Seen::id>("id"),
    json_field<&Seen::kind>("kind"),
    json_field<&Seen::side>("side"),
    json_field<&Seen::x, read_finite_f32>("x"),
    json_field<&Seen::y, read_finite_f32>("y"),
};
constexpr JsonRecord<Seen> seen_record{"Seen", seen_fields};

constexpr JsonField<Frame> frame_fields[] = {
    json_field<&Frame::lp>("lp"),
    json_field<&Frame::idx>("idx"),
    json_field<&Frame::left>("left"),
    json_field<&Frame::loop_kind>("loop_kind"),
};
constexpr JsonRecord<Frame> frame_record{"Frame", frame_fields};

// The position is stored as an array or null, so this entry names its own reader and writer.
constexpr JsonField<EventInfo> event_info_fields[] = {
    json_field<&EventInfo::kind>("kind"),
    json_field<&EventInfo::pos, read_opt_point, write_opt_point>("pos"),
};
constexpr JsonRecord<EventInfo> event_info_record{"EventInfo", event_info_fields};

constexpr JsonField<Thread> thread_fields[] = {
    json_field<&Thread::src>("src"),
    json_field<&Thread::frames>("frames"),
    json_field<&Thread::wake, read_finite_f32>("wake"),
    json_field<&Thread::ev>("ev"),
};
constexpr JsonRecord<Thread> thread_record{"Thread", thread_fields};

// script_state_field returns positions in this table, so moving an entry changes its results.
// threads is marked as defaulted, so a saved state without that key can still be read.
constexpr JsonField<ScriptState> state_fields[] = {
    json_field<&ScriptState::scripts>("scripts"),
    json_field<&ScriptState::zones>("zones"),
    json_field<&ScriptState::vars, read_vars, write_vars>("vars"),
    json_field<&ScriptState::enabled>("enabled"),
    json_field<&ScriptState::done>("done"),
    json_field<&ScriptState::inside>("inside"),
    json_field<&ScriptState::sides>("sides"),
    json_field<&ScriptState::last, read_last>("last"),
    json_field<&ScriptState::alive>("alive"),
    json_field<&ScriptState::towers>("towers"),
    json_field<&ScriptState::rooms>("rooms"),
    json_field<&ScriptState::known>("known"),
    json_field<&ScriptState::events>("events"),
    json_field<&ScriptState::names>("names"),
    json_field<&ScriptState::log>("log"),
    json_field<&ScriptState::started>("started"),
    json_field<&ScriptState::next_second, read_finite_f32>("next_second"),
    json_field<&ScriptState::rng, read_rng, write_rng>("rng"),
    json_field<&ScriptState::error>("error"),
    json_field<&ScriptState::threads>("threads", json_defaulted),
};
constexpr JsonRecord<ScriptState> state_record{"ScriptState", state_fields};

// A one-member object {"Name": value} after its opening brace: the name, then the colon.
bool read_variant_key(JsonReader& r, std::span<const std::string_view> names, size_t& index) {
    if (!json_enter(r)) return false;
    const bool buffered = r.buffered;
    // A key must be the variant's name, so reading by number is switched off for this one call and
    // the old setting restored, whether or not the name was good.
    r.buffered = false;
    bool ok = json_read_variant_name(r, names, index);
    r.buffered = buffered;
    return ok && json_colon(r);
}

// Lets a variant without content stand in the object form too: {"Tick":null} is read like "Tick".
bool read_unit_content(JsonReader& r) {
    if (json_peek(r) != 'n') return json_invalid_type(r, "unit");
    return json_read_null(r);
}

// The object must close after its one member.
bool close_variant_object(JsonReader& r) {
    int c = json_peek(r);
    if (c == '}') {
        json_leave(r);
        return true;
    }
    // -1 is the end of the input. Any other character, such as the comma before a second member,
    // falls through to the last error.
    if (c == -1) return json_fail(r, "EOF while parsing an object");
    return json_fail(r, "expected value");
}

// Reads a name string naming a variant; names only, never numbers.
bool read_variant_string(JsonReader& r, std::span<const std::string_view> names, size_t& index) {
    // The caller's setting is saved and restored around the read, since the reader goes on to be
    // used for other values.
    const bool buffered = r.buffered;
    r.buffered = false;
    bool ok = json_read_variant_name(r, names, index);
    r.buffered = buffered;
    return ok;
}

// The member pointers say which field takes which element: a gets the first and b the second. The
// two may differ in type, as the text and the id of a SpawnedName do.
template <typename A, typename B, typename P>
bool read_pair(JsonReader& r, P& p, A P::*a, B P::*b) {
    return json_detail::read_fixed(r, 2, "a tuple of size 2", [&](size_t i) {
        return i == 0 ? read_json(r, p.*a) : read_json(r, p.*b);
    });
}

// Writes a before b, so callers must pass the fields in the order they give to read_pair.
template <typename A, typename B>
void write_pair(JsonWriter& w, const A& a, const B& b) {
    json_begin_array(w);
    write_json(w, a);
    write_json(w, b);
    json_end_array(w);
}

}  // namespace

bool read_json(JsonReader& r, Seen& s) { return read_record(r, s, seen_record); }
void write_json(JsonWriter& w, const Seen& s) { write_record(w, s, seen_record); }
JsonValue to_json_value(const Seen& s) { return record_to_value(s, seen_record); }

bool read_json(JsonReader& r, Frame& f) { return read_record(r, f, frame_record); }
void write_json(JsonWriter& w, const Frame& f) { write_record(w, f, frame_record); }
JsonValue to_json_value(const Frame& f) { return record_to_value(f, frame_record); }

bool read_json(JsonReader& r, EventInfo& e) { return read_record(r, e, event_info_record); }
void write_json(JsonWriter& w, const EventInfo& e) { write_record(w, e, event_info_record); }
JsonValue to_json_value(const EventInfo& e) { return record_to_value(e, event_info_record); }

bool read_json(JsonReader& r, Thread& t) { return read_record(r, t, thread_record); }
void write_json(JsonWriter& w, const Thread& t) { write_record(w, t, thread_record); }
JsonValue to_json_value(const Thread& t) { return record_to_value(t, thread_record); }

// Takes two shapes: "Tick" gives the kind Tick with trigger 0, and {"Trigger":2} gives the kind
// Trigger with trigger 2.
bool read_json(JsonReader& r, ThreadSrc& s) {
    if (r.failed) return false;
    size_t index = 0;
    int c = json_peek(r);
    if (c != '{') {
        if (!read_variant_string(r, thread_src_names, index)) return false;
        // The bare name gives no trigger number, so it is refused rather than read as trigger 0.
        if (index == trigger_src) return json_fail(r, newtype_as_unit);
        s = ThreadSrc{static_cast<ThreadSrcKind>(index), 0};
        return true;
    }
    if (!read_variant_key(r, thread_src_names, index)) return false;
    uint64_t trigger = 0;
    // The variant decides what follows the colon: a number for Trigger, null for the rest, which
    // leaves trigger at 0.
    if (index == trigger_src ? !read_json(r, trigger) : !read_unit_content(r)) return false;
    if (!close_variant_object(r)) return false;
    // Assigned only once the object has closed, so a failed read leaves s unchanged.
    s = ThreadSrc{static_cast<ThreadSrcKind>(index), trigger};
    return true;
}

// Only Trigger needs the object form. A source read from {"Tick":null} is therefore written back
// as "Tick".
void write_json(JsonWriter& w, const ThreadSrc& s) {
    const size_t index = static_cast<size_t>(s.kind);
    if (s.kind != ThreadSrcKind::Trigger) return json_write_string(w, thread_src_names[index]);
    json_begin_object(w);
    json_key(w, "Trigger");
    json_write_u64(w, s.trigger);
    json_end_object(w);
}

JsonValue to_json_value(const ThreadSrc& s) {
    const size_t index = static_cast<size_t>(s.kind);
    if (s.kind != ThreadSrcKind::Trigger) return json_string(std::string(thread_src_names[index]));
    JsonValue o = json_object();
    json_set(o, "Trigger", json_u64(s.trigger));
    return o;
}

// Follows the pattern of ThreadSrc with the roles the other way round: here the first name carries
// content, as in {"Spell":"x"}, and "Slap" may stand alone.
bool read_json(JsonReader& r, ScriptEvent& e) {
    if (r.failed) return false;
    size_t index = 0;
    int c = json_peek(r);
    if (c != '{') {
        if (!read_variant_string(r, script_event_names, index)) return false;
        if (index == 0) return json_fail(r, newtype_as_unit);
        e = ScriptEvent{ScriptEventKind::Slap, {}};
        return true;
    }
    if (!read_variant_key(r, script_event_names, index)) return false;
    std::string spell;
    // A spell takes a string and a slap takes null, which leaves the text empty.
    if (index == 0 ? !read_json(r, spell) : !read_unit_content(r)) return false;
    if (!close_variant_object(r)) return false;
    e = ScriptEvent{static_cast<ScriptEventKind>(index), std::move(spell)};
    return true;
}

void write_json(JsonWriter& w, const ScriptEvent& e) {
    if (e.kind == ScriptEventKind::Slap) return json_write_string(w, "Slap");
    json_begin_object(w);
    json_key(w, "Spell");
    json_write_string(w, e.spell);
    json_end_object(w);
}

JsonValue to_json_value(const ScriptEvent& e) {
    if (e.kind == ScriptEventKind::Slap) return json_string("Slap");
    JsonValue o = json_object();
    json_set(o, "Spell", json_string(e.spell));
    return o;
}

// Stored as [id, side] rather than as an object; the reader, the writer and the value form must
// keep that order.
bool read_json(JsonReader& r, LineSide& p) { return read_pair(r, p, &LineSide::id, &LineSide::side); }
void write_json(JsonWriter& w, const LineSide& p) { write_pair(w, p.id, p.side); }
JsonValue to_json_value(const LineSide& p) {
    return json_array({to_json_value(p.id), to_json_value(p.side)});
}

bool read_json(JsonReader& r, SeenTower& p) {
    return read_pair(r, p, &SeenTower::id, &SeenTower::hero);
}
void write_json(JsonWriter& w, const SeenTower& p) { write_pair(w, p.id, p.hero); }
JsonValue to_json_value(const SeenTower& p) {
    return json_array({to_json_value(p.id), to_json_value(p.hero)});
}

// Here the name comes first and the id second, unlike the pairs above, which start with the id.
bool read_json(JsonReader& r, SpawnedName& p) {
    return read_pair(r, p, &SpawnedName::name, &SpawnedName::id);
}
void write_json(JsonWriter& w, const SpawnedName& p) { write_pair(w, p.name, p.id); }
JsonValue to_json_value(const SpawnedName& p) {
    return json_array({to_json_value(p.name), to_json_value(p.id)});
}

// read_pair would use the plain read_json overload for both elements, but the time needs the
// reader for finite numbers, so the pair is read out by hand.
bool read_json(JsonReader& r, ScriptLogEntry& p) {
    return json_detail::read_fixed(r, 2, "a tuple of size 2", [&](size_t i) {
        return i == 0 ? read_finite_f32(r, p.time) : read_json(r, p.text);
    });
}
void write_json(JsonWriter& w, const ScriptLogEntry& p) { write_pair(w, p.time, p.text); }
JsonValue to_json_value(const ScriptLogEntry& p) {
    return json_array({to_json_value(p.time), to_json_value(p.text)});
}

bool read_json(JsonReader& r, ScriptState& s) {
    // The steps below work on a completely read state, so a failure returns before them.
    if (!read_record(r, s, state_record)) return false;
    // The table has no entry for camera_request, so the text cannot set it; this clears a request
    // still held by the object being read into.
    s.camera_request.reset();
    // This step and the next may change what was read, so the state need not write back as the
    // text it came from.
    fit_trigger_lists(s);
    drop_unrunnable_threads(s);
    return true;
}

void write_json(JsonWriter& w, const ScriptState& s) { write_record(w, s, state_record); }
JsonValue to_json_value(const ScriptState& s) { return record_to_value(s, state_record); }

// Plain names for the overloads; the element type of the list picks the record that is read.
bool read_script_state(JsonReader& r, ScriptState& out) { return read_json(r, out); }
bool read_seen_list(JsonReader& r, std::vector<Seen>& out) { return read_json(r, out); }
bool read_threads(JsonReader& r, std::vector<Thread>& out) { return read_json(r, out); }
bool read_frames(JsonReader& r, std::vector<Frame>& out) { return read_json(r, out); }
bool read_script_events(JsonReader& r, std::vector<ScriptEvent>& out) {
    return read_json(r, out);
}

// Writes the key as well as the value, so it has to be called inside an open object. A missing
// state becomes "script":null.
void write_script_state(JsonWriter& w, const std::optional<ScriptState>& s) {
    json_key(w, "script");
    if (!s) return json_write_null(w);
    write_json(w, *s);
}

// Gives the key's position in state_fields, for example 0 for "scripts" and 2 for "vars". An
// unknown key gives the table's size, one past the last position, so test for that before
// indexing.
size_t script_state_field(std::string_view key) {
    for (size_t i = 0; i < std::size(state_fields); ++i) {
        if (state_fields[i].name == key) return i;
    }
    return std::size(state_fields);
}

// Works like script_state_field: "Trigger" gives 4, the same as trigger_src, and an unknown name
// gives 5, which is no valid ThreadSrcKind position.
size_t thread_src_variant(std::string_view name) {
    for (size_t i = 0; i < std::size(thread_src_names); ++i) {
        if (thread_src_names[i] == name) return i;
    }
    return std::size(thread_src_names);
}

}  // namespace bm
