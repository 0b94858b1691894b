// json_record: declarative readers and writers of records from a field table, tagged unions read
// in two passes, and whole-document entry points.
#include "base/json_record.h"

namespace bm {

namespace {

// Only a count of 1 takes the singular, so 0 gives "0 elements in sequence".
std::string elements_in_sequence(size_t n) {
    return std::to_string(n) + (n == 1 ? " element in sequence" : " elements in sequence");
}

}  // namespace

std::string json_expecting_text(std::string_view name, JsonRecordKind kind) {
    std::string s = kind == JsonRecordKind::Struct ? "struct " : "struct variant ";
    s += name;
    return s;
}

std::string json_length_text(std::string_view name, JsonRecordKind kind, size_t fields) {
    std::string s = json_expecting_text(name, kind);
    s += " with ";
    s += std::to_string(fields);
    s += fields == 1 ? " element" : " elements";
    return s;
}

namespace json_detail {

// Called when all fields have been read and the closing bracket is still ahead. Text read straight
// fails at the first extra value; a gathered value is read to its end, because its fault states
// the full count.
bool end_record_array(JsonReader& r, size_t fields, bool first) {
    if (!r.buffered) return json_end_fixed_array(r);
    uint64_t extra = 0;
    for (;;) {
        // `first` is still true for a record with no fields, so that its first extra value is not
        // expected to follow a comma.
        JsonStep s = json_next_element(r, first);
        if (s == JsonStep::Fault) return false;
        if (s == JsonStep::End) break;
        if (!json_skip_value(r)) return false;
        ++extra;
    }
    json_leave(r);
    if (extra == 0) return true;
    // With 2 fields and 1 extra value this reports length 3.
    return json_fail(r, json_invalid_length_text(fields + extra, elements_in_sequence(fields)));
}

}  // namespace json_detail

bool json_gather_tagged(JsonReader& r, std::string_view tag_key, std::string_view expecting,
                        std::span<const std::string_view> variants, size_t& variant,
                        JsonValue& rest) {
    if (r.failed) return false;
    int c = json_peek(r);
    if (c == '{') {
        if (!json_enter(r)) return false;
        // Replaces whatever `rest` held. After a failure `rest` and `variant` may be partly filled
        // and should not be used.
        rest = json_object();
        bool have_tag = false;
        bool first = true;
        std::string_view key;
        for (;;) {
            JsonStep s = json_next_key(r, first, key);
            if (s == JsonStep::Fault) return false;
            if (s == JsonStep::End) break;
            if (key == tag_key) {
                if (have_tag) {
                    json_peek(r);  // as for the fields: after white space following the key
                    return json_fail(r, "duplicate field `" + std::string(tag_key) + "`");
                }
                if (!json_colon(r) || !json_read_variant_name(r, variants, variant)) return false;
                have_tag = true;
                continue;
            }
            // The key is copied before the value is read, because reading a string can overwrite
            // the text the view points to. Repeated keys other than the tag are not refused here;
            // each is appended.
            rest.members.push_back(JsonMember{std::string(key), JsonValue{}});
            if (!json_colon(r) || !json_read_value(r, rest.members.back().value)) return false;
        }
        json_leave(r);
        // Known only once the object is closed, so the fault stands after the closing brace.
        if (!have_tag) return json_fail(r, "missing field `" + std::string(tag_key) + "`");
        return true;
    }
    if (c == '[') {
        if (!json_enter(r)) return false;
        bool first = true;
        // The first element is the tag. The same `first` is used for the rest, so a comma is
        // required after the tag.
        JsonStep s = json_next_element(r, first);
        if (s == JsonStep::Fault) return false;
        if (s == JsonStep::End) {
            json_leave(r);
            return json_fail(r, "missing field `" + std::string(tag_key) + "`");
        }
        if (!json_read_variant_name(r, variants, variant)) return false;
        rest = json_array();
        for (;;) {
            s = json_next_element(r, first);
            if (s == JsonStep::Fault) return false;
            if (s == JsonStep::End) break;
            rest.items.emplace_back();
            if (!json_read_value(r, rest.items.back())) return false;
        }
        json_leave(r);
        return true;
    }
    return json_invalid_type(r, expecting);
}

bool json_read_unit_variant(JsonReader& outer, const JsonValue& rest) {
    if (outer.failed) return false;
    // Members of a gathered object are ignored, whatever they are. Only array elements left after
    // the tag are refused: two of them give "invalid length 2, expected 0 elements in sequence".
    if (rest.type != JsonType::Array || rest.items.empty()) return true;
    return json_fail(outer, json_invalid_length_text(rest.items.size(), elements_in_sequence(0)));
}

}  // namespace bm
