// zones: the JSON form of a mission's zones, which missions and the interpreter's state carry.
#pragma once

#include "base/json_record.h"
#include "model/script_records.h"

#include <vector>

namespace bm {

// ZoneDoc: every key optional ({} is an unnamed circle); the geometry keys take null as none.
// Coordinates are [x, y] pairs; a coordinate that is not finite is written as null.
bool read_json(JsonReader& r, ZoneDoc& z);
void write_json(JsonWriter& w, const ZoneDoc& z);
JsonValue to_json_value(const ZoneDoc& z);

// A zone list: a JSON array of zones.
bool read_zone_doc(JsonReader& r, std::vector<ZoneDoc>& out);
// Appends the member "zones" to an object being written.
void write_zones(JsonWriter& w, const std::vector<ZoneDoc>& zones);

// A single-precision float of the script documents: any number whose value fits; a number
// beyond the f32 range is refused ("invalid value: floating point `1e39`, expected f32"), since
// the infinity it would become is written as null and could not be read back.
bool read_finite_f32(JsonReader& r, float& out);

}  // namespace bm
