// json_envelope: a document's format tag and version, read at its top level.
#include "base/json_envelope.h"

#include <limits>

#include "base/json_fault.h"
#include "base/json_reader.h"

namespace bm {

namespace {

// Reads the version at the cursor into `out`.
bool read_version(JsonReader& r, JsonEnvelope& out) {
    // Both are cleared first, so that of a repeated key the last value alone counts: {"version":
    // 1, "version": "x"} ends with `version` empty and `no_version` set.
    out.version.reset();
    out.no_version.reset();
    const int c = json_peek(r);
    const char* start = r.cur;
    if (c == '-' || (c >= '0' && c <= '9')) {
        JsonNumber n;
        if (!json_read_number(r, n)) return false;
        switch (n.kind) {
            case JsonNumberKind::UInt: out.version = n.u; return true;
            case JsonNumberKind::NegInt: return true;
            case JsonNumberKind::BigInt:
                // A whole number too big for 64 bits is held at the largest one, so
                // 18446744073709551616 becomes 18446744073709551615; a negative one leaves both
                // fields empty, as NegInt does.
                if (n.text.front() != '-') out.version = std::numeric_limits<uint64_t>::max();
                return true;
            // 2.0 goes on to the code below the branches and is told as written, as a string or a
            // list is.
            case JsonNumberKind::Float: break;
        }
    } else if (!json_skip_value(r)) {
        return false;
    }
    // Where it begins: a reader failing there names it.
    JsonReader at = r;
    // The fault is raised on a copy, just to work out the line and column of `start`; `r` is not
    // marked as failed and can go on to the next value.
    at.failed = false;
    (void)json_fail_value(at, start, "no version");
    out.no_version = WrittenVersion{json_value_as_written(std::string_view(start, static_cast<size_t>(r.cur - start))),
                                    at.value_line, at.value_column};
    return true;
}

// Reads the format tag at the cursor when it is a string, else skips it.
bool read_format(JsonReader& r, JsonEnvelope& out) {
    // A tag of another kind is no fault: {"format": 3} leaves `format` as it was and the read goes
    // on.
    if (json_peek(r) != '"') return json_skip_value(r);
    std::string_view s;
    if (!json_string_view(r, s)) return false;
    out.format = std::string(s);
    return true;
}

}  // namespace

std::optional<JsonEnvelope> read_json_envelope(std::string_view text) {
    JsonReader r = json_reader(text);
    JsonEnvelope out;
    const int opening = json_peek(r);
    if (opening == -1) return std::nullopt;
    if (opening != '{' && opening != '[') {
        // A lone value such as 42 is a whole JSON text too: it gives form Other with no tag and no
        // version.
        if (!json_skip_value(r) || !json_finish(r)) return std::nullopt;
        return out;
    }
    if (!json_enter(r)) return std::nullopt;
    bool first = true;
    if (opening == '[') {
        out.form = JsonForm::Array;
        for (int index = 0;; ++index) {
            const JsonStep step = json_next_element(r, first);
            if (step == JsonStep::Fault) return std::nullopt;
            if (step == JsonStep::End) break;
            const bool read = index == 0 ? read_format(r, out) : index == 1 ? read_version(r, out) : json_skip_value(r);
            if (!read) return std::nullopt;
        }
    } else {
        out.form = JsonForm::Object;
        for (;;) {
            std::string_view key;
            const JsonStep step = json_next_key(r, first, key);
            if (step == JsonStep::Fault) return std::nullopt;
            if (step == JsonStep::End) break;
            const std::string field(key);
            if (!json_colon(r)) return std::nullopt;
            // Only keys of the outermost object are compared; a "version" inside a nested value
            // goes by within json_skip_value.
            const bool read = field == "format" ? read_format(r, out)
                              : field == "version" ? read_version(r, out)
                                                   : json_skip_value(r);
            if (!read) return std::nullopt;
        }
    }
    json_leave(r);
    if (!json_finish(r)) return std::nullopt;
    return out;
}

}  // namespace bm
