// script_json: until scripts can be saved, a document holding a running script is refused.
#include "script/script_json.h"

#include <cassert>

namespace bm {

bool read_json(JsonReader& r, ScriptState&) {
    json_skip_value(r);
    return json_fail(r, "mission scripts cannot be read yet");
}

void write_json(JsonWriter& w, const ScriptState&) {
    assert(false && "a match with a mission script cannot be written yet");
    json_write_null(w);
}

}  // namespace bm
