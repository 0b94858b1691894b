// triggers: the JSON forms of trigger kinds, triggers and a mission's scripts, and of the text
// script a mission may carry.
#pragma once

#include "base/json_record.h"
#include "model/script_records.h"

#include <optional>
#include <string_view>
#include <vector>

namespace bm {

// TriggerKind: {"t":"ZoneEnter","zone":...}. The tag may stand anywhere but must be a name; a
// number is "invalid type: ..., expected variant identifier".
bool read_json(JsonReader& r, TriggerKind& k);
void write_json(JsonWriter& w, const TriggerKind& k);
JsonValue to_json_value(const TriggerKind& k);

// TriggerDoc: `name` and `kind` required, `once` and `enabled` true and `script` empty when
// absent.
bool read_json(JsonReader& r, TriggerDoc& t);
void write_json(JsonWriter& w, const TriggerDoc& t);
JsonValue to_json_value(const TriggerDoc& t);

// MissionScripts: the five lists, each empty when absent.
bool read_json(JsonReader& r, MissionScripts& m);
void write_json(JsonWriter& w, const MissionScripts& m);
JsonValue to_json_value(const MissionScripts& m);

// ScriptDoc: `language` and `source`, the default label and the empty text when absent.
bool read_json(JsonReader& r, ScriptDoc& d);
void write_json(JsonWriter& w, const ScriptDoc& d);
JsonValue to_json_value(const ScriptDoc& d);

// Field numbers of the record readers; any other key is the last number, skipped.
size_t mission_scripts_field(std::string_view key);
size_t trigger_doc_field(std::string_view key);

// Variant number of a trigger kind name, 0-13, or 14 for any other name (case counts).
size_t trigger_kind_variant(std::string_view name);

bool read_trigger_kind(JsonReader& r, TriggerKind& out);
bool read_trigger_docs(JsonReader& r, std::vector<TriggerDoc>& out);
bool read_mission_scripts(JsonReader& r, MissionScripts& out);
// A mission's `script`: null is no text script.
bool read_script_doc(JsonReader& r, std::optional<ScriptDoc>& out);
// Appends the member "scripts" to an object being written.
void write_mission_scripts(JsonWriter& w, const MissionScripts& m);

}  // namespace bm
