// round_trip: what a script reader takes must write back, read again and write the same bytes;
// the fuzz harnesses and the tests share these checks.
#include "script/round_trip.h"

#include "script/script_json.h"

#include <string>
#include <vector>

namespace bm {

namespace {

// Checks that whatever reads also survives being written. The record from the first read is
// written compactly, and that text is the reference: the compact, pretty and, where the type has
// one, value forms must each read back and write exactly it. The public functions differ only in
// the record type they choose.
template <typename T>
std::string written(const T& value, JsonLayout layout) {
    JsonWriter w = json_writer(layout);
    write_json(w, value);
    // Returning a member would copy it; the move hands over its buffer.
    return std::move(w.out);
}

template <typename T>
bool reads_back_as(std::string_view text, const std::string& compact) {
    auto again = json_read_document<T>(text, [](JsonReader& r, T& v) { return read_json(r, v); });
    return again && written(*again, JsonLayout::Compact) == compact;
}

template <typename T>
RoundTrip round_trip(std::string_view bytes) {
    auto first = json_read_document<T>(bytes, [](JsonReader& r, T& v) { return read_json(r, v); });
    // Input that does not read is no failure of the writers, so it gets its own result.
    if (!first) return RoundTrip::Refused;
    // The input itself is not the reference, because it may be spaced differently or give a tag by
    // number.
    const std::string compact = written(*first, JsonLayout::Compact);
    if (!reads_back_as<T>(compact, compact)) return RoundTrip::Unstable;
    if (!reads_back_as<T>(written(*first, JsonLayout::Pretty), compact)) return RoundTrip::Unstable;
    // Types without to_json_value skip this step at compile time.
    if constexpr (requires(const T& v) { to_json_value(v); }) {
        if (!reads_back_as<T>(json_value_text(to_json_value(*first)), compact)) {
            return RoundTrip::Unstable;
        }
    }
    return RoundTrip::Stable;
}

}  // namespace

RoundTrip round_trip_val(std::string_view bytes) { return round_trip<Val>(bytes); }

RoundTrip round_trip_block_list(std::string_view bytes) {
    return round_trip<std::vector<Block>>(bytes);
}

RoundTrip round_trip_mission_scripts(std::string_view bytes) {
    return round_trip<MissionScripts>(bytes);
}

RoundTrip round_trip_script_state(std::string_view bytes) { return round_trip<ScriptState>(bytes); }

}  // namespace bm
