// expressions: the JSON forms of script expressions (Val) and spawn places (Place), and the unit-
// kind names of the script language.
#pragma once

#include "base/json_record.h"
#include "model/script_records.h"

#include <array>
#include <string_view>

namespace bm {

// Every unit kind but Trader, in the script language's own order; the checker and the editor's
// kind pickers share it.
inline constexpr std::array<std::string_view, 30> script_unit_kinds = {
    "Worker", "Kobold", "Spider", "Mage", "Ogre", "Jailer", "Priestess", "Chainbreaker", "Bat",
    "Gargoyle", "Owl", "Wyrm", "Cogling", "Revenant", "Knight", "Archer", "Priest", "Dwarf",
    "Paladin", "Giant", "Fairy", "BattleMage", "Ram", "Catapult", "CaveBear", "Beetle", "Thief",
    "Monk", "Ranger", "Inquisitor",
};

// Val: {"v":"Math","op":"+","a":{...},"b":{...}}. The tag may stand anywhere and may be the
// variant's number 0-15; the array form ["Num",2] is read but never written. Every field is
// required and null is refused, `n` included. A `n` that is not finite is written as null.
bool read_json(JsonReader& r, Val& v);
void write_json(JsonWriter& w, const Val& v);
JsonValue to_json_value(const Val& v);
bool read_json(JsonReader& r, Boxed<Val>& v);
void write_json(JsonWriter& w, const Boxed<Val>& v);
JsonValue to_json_value(const Boxed<Val>& v);

// Place: {"p":"Zone","zone":"gate"}, {"p":"Event"}, {"p":"Core"}; the tag may be 0-2. The
// array form is [variant, content], content null for Event and Core.
bool read_json(JsonReader& r, Place& p);
void write_json(JsonWriter& w, const Place& p);
JsonValue to_json_value(const Place& p);

// The names the block language uses for these forms. The layout (compact or pretty) is the
// writer's, so one writer serves both.
inline bool read_val(JsonReader& r, Val& v) { return read_json(r, v); }
inline void write_val(JsonWriter& w, const Val& v) { write_json(w, v); }
inline void write_val_pretty(JsonWriter& w, const Val& v) { write_json(w, v); }
inline JsonValue val_to_value(const Val& v) { return to_json_value(v); }
inline bool read_place(JsonReader& r, Place& p) { return read_json(r, p); }

}  // namespace bm
