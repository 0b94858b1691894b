// json_cases: reads a script document from text for the table tests: the record or the error.
#pragma once

#include "base/json_record.h"
#include "script/script_json.h"

#include <string>
#include <string_view>

namespace bm {

// The compact text of a record read from `text`, or the reader's error with its position.
template <typename T>
std::string read_outcome(std::string_view text) {
    auto r = json_read_document<T>(text, [](JsonReader& j, T& v) { return read_json(j, v); });
    if (!r) return r.error();
    return json_to_text(*r);
}

struct JsonCase {
    std::string_view text;
    std::string_view outcome;  // the record written back compact, or the exact error
};

}  // namespace bm
