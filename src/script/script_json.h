// script_json: the JSON form of the interpreter's saved state inside the Game document.
#pragma once

#include "base/json_reader.h"
#include "base/json_writer.h"
#include "model/script_records.h"

namespace bm {

bool read_json(JsonReader& r, ScriptState& state);
void write_json(JsonWriter& w, const ScriptState& state);

}  // namespace bm
