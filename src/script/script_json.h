// script_json: the JSON form of the interpreter's saved state and of the records inside it; the
// one header for every script document's reader and writer.
#pragma once

#include "base/json_record.h"
#include "model/script_records.h"
#include "script/blocks.h"
#include "script/expressions.h"
#include "script/triggers.h"
#include "script/zones.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace bm {

// ScriptState: an object of the 20 saved keys ("scripts" ... "threads"), every one required but
// `error` (absent or null: none) and `threads` (absent: none); `camera_request` is not saved.
// Reading keeps the state runnable: the per-trigger lists are cut or padded to the triggers with
// a fresh state's entries, and a thread whose frame path cannot lead anywhere is dropped.
bool read_json(JsonReader& r, ScriptState& s);
void write_json(JsonWriter& w, const ScriptState& s);
JsonValue to_json_value(const ScriptState& s);

// The nested records, each an object or an array of its values in declaration order.
bool read_json(JsonReader& r, Seen& s);
void write_json(JsonWriter& w, const Seen& s);
JsonValue to_json_value(const Seen& s);
bool read_json(JsonReader& r, Frame& f);
void write_json(JsonWriter& w, const Frame& f);
JsonValue to_json_value(const Frame& f);
// `kind` and `pos` may each be absent or null.
bool read_json(JsonReader& r, EventInfo& e);
void write_json(JsonWriter& w, const EventInfo& e);
JsonValue to_json_value(const EventInfo& e);
bool read_json(JsonReader& r, Thread& t);
void write_json(JsonWriter& w, const Thread& t);
JsonValue to_json_value(const Thread& t);

// ThreadSrc: "Start", "Victory", "Defeat", "Tick" (or {"Tick":null}), {"Trigger":2}.
bool read_json(JsonReader& r, ThreadSrc& s);
void write_json(JsonWriter& w, const ThreadSrc& s);
JsonValue to_json_value(const ThreadSrc& s);
// ScriptEvent: "Slap" (or {"Slap":null}), {"Spell":"Eye"}.
bool read_json(JsonReader& r, ScriptEvent& e);
void write_json(JsonWriter& w, const ScriptEvent& e);
JsonValue to_json_value(const ScriptEvent& e);

// The pairs of the state, each a two-element array: [id, side], [id, hero], [name, id],
// [time, text].
bool read_json(JsonReader& r, LineSide& p);
void write_json(JsonWriter& w, const LineSide& p);
JsonValue to_json_value(const LineSide& p);
bool read_json(JsonReader& r, SeenTower& p);
void write_json(JsonWriter& w, const SeenTower& p);
JsonValue to_json_value(const SeenTower& p);
bool read_json(JsonReader& r, SpawnedName& p);
void write_json(JsonWriter& w, const SpawnedName& p);
JsonValue to_json_value(const SpawnedName& p);
bool read_json(JsonReader& r, ScriptLogEntry& p);
void write_json(JsonWriter& w, const ScriptLogEntry& p);
JsonValue to_json_value(const ScriptLogEntry& p);

// The names the saved-game form uses for these readers.
bool read_script_state(JsonReader& r, ScriptState& out);
bool read_seen_list(JsonReader& r, std::vector<Seen>& out);
bool read_threads(JsonReader& r, std::vector<Thread>& out);
bool read_frames(JsonReader& r, std::vector<Frame>& out);
bool read_script_events(JsonReader& r, std::vector<ScriptEvent>& out);
// Appends the member "script" to the Game object being written: null when there is none.
void write_script_state(JsonWriter& w, const std::optional<ScriptState>& s);

// Field number of a ScriptState key, 0-19; any other key is 20, skipped.
size_t script_state_field(std::string_view key);
// Variant number of a ThreadSrc name, 0-4, or 5 for any other name.
size_t thread_src_variant(std::string_view name);

}  // namespace bm
