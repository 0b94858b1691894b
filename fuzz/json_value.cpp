// Fuzzes the JSON reader and the value tree: any text either fails with a message or reads into
// a tree whose written text reads back to the same text, compact and pretty.
#include "fuzz/harness.h"

#include "base/json_value.h"

#include <string>
#include <string_view>

namespace {

using namespace bm;

int run(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<JsonValue> value = json_parse_value(text);
    if (!value) {
        fuzz::require(!value.error().empty());
        return 0;
    }
    for (JsonLayout layout : {JsonLayout::Compact, JsonLayout::Pretty}) {
        const std::string first = json_value_text(*value, layout);
        Result<JsonValue> again = json_parse_value(first);
        fuzz::require(again.ok());
        fuzz::require(json_value_text(*again, layout) == first);
    }
    (void)json_describe_value(*value);
    JsonValue sorted = *value;
    json_sort_keys(sorted);
    const std::string sorted_text = json_value_text(sorted);
    Result<JsonValue> sorted_again = json_parse_value(sorted_text);
    fuzz::require(sorted_again.ok() && json_value_text(*sorted_again) == sorted_text);
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(json_value, run)
