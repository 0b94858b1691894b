// Fuzzes the record field tables over two of the game's own records: the first byte picks the
// record, the rest is the document. What reads is written, read and written again; a float that
// was not finite is written as null and comes back as the field's default, so from the second
// writing on the text must not change.
#include "fuzz/harness.h"

#include "base/json_record.h"
#include "base/json_typed.h"
#include "model/world_records.h"

#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace bm;

constexpr JsonField<Reveal> reveal_fields[] = {
    json_field<&Reveal::x>("x"),
    json_field<&Reveal::y>("y"),
    json_field<&Reveal::t>("t", json_defaulted),
};
constexpr JsonRecord<Reveal> reveal_record{"Reveal", reveal_fields};

constexpr JsonField<DebugMarker> marker_fields[] = {
    json_field<&DebugMarker::expires>("expires"),
    json_field<&DebugMarker::x>("x"),
    json_field<&DebugMarker::y>("y"),
    json_field<&DebugMarker::code>("code", json_defaulted),
    json_field<&DebugMarker::side>("side", json_defaulted),
    json_field<&DebugMarker::pinned>("pinned", json_defaulted),
};
constexpr JsonRecord<DebugMarker> marker_record{"DebugMarker", marker_fields};

template <typename Rec>
std::optional<std::string> read_and_write(std::string_view text, const JsonRecord<Rec>& info) {
    Result<Rec> rec = json_read_document<Rec>(text, [&](JsonReader& r, Rec& v) { return read_record(r, v, info); });
    if (!rec) return std::nullopt;
    JsonWriter w = json_writer();
    write_record(w, *rec, info);
    return std::move(w.out);
}

template <typename Rec>
void round_trip(std::string_view text, const JsonRecord<Rec>& info) {
    const std::optional<std::string> first = read_and_write(text, info);
    if (!first) return;
    const std::optional<std::string> second = read_and_write(*first, info);
    fuzz::require(second.has_value());
    fuzz::require(read_and_write(*second, info) == second);
}

int run(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] % 2 == 0) round_trip(text, reveal_record);
    else round_trip(text, marker_record);
    return 0;
}

}  // namespace

BM_FUZZ_HARNESS(json_record, run)
