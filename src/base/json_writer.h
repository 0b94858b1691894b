// json_writer: the streaming JSON writer, compact or pretty, with shortest round-trip floats.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

enum class JsonLayout : uint8_t {
    Compact,  // no white space at all
    Pretty,   // one item per line, two spaces per level, ": " after keys
};

// Writes one document into `out`. Containers and keys must be balanced by the caller; the writer
// places commas, line breaks and indentation.
struct JsonWriter {
    std::string out;
    JsonLayout layout = JsonLayout::Compact;
    int depth = 0;
    uint8_t state = 0;  // 0: first item of a container, 1: after a key, 2: after an item
};

JsonWriter json_writer(JsonLayout layout = JsonLayout::Compact);

void json_begin_object(JsonWriter& w);
void json_end_object(JsonWriter& w);
void json_begin_array(JsonWriter& w);
void json_end_array(JsonWriter& w);
void json_key(JsonWriter& w, std::string_view key);

void json_write_null(JsonWriter& w);
void json_write_bool(JsonWriter& w, bool v);
void json_write_u64(JsonWriter& w, uint64_t v);
void json_write_i64(JsonWriter& w, int64_t v);
// Shortest text that reads back to the same float; whole numbers keep ".0"; NaN and infinities
// are written as null.
void json_write_f32(JsonWriter& w, float v);
void json_write_f64(JsonWriter& w, double v);
void json_write_string(JsonWriter& w, std::string_view v);
// Appends already formed JSON text as one value (a number kept as written, say).
void json_write_raw(JsonWriter& w, std::string_view json);
// Places one value that the caller then appends to `w.out` itself as finished JSON text: a long
// packed string is made in place, without a copy.
void json_begin_raw_value(JsonWriter& w);

// Formats a finite float in the writer's form into `buf` (at least 32 bytes) and returns the end.
// Plain decimals between 1e-5 and 1e16 (f64) or 1e-6 and 1e13 (f32), exponents beyond: 12.0,
// 0.02, 1e20, 1.5e-7.
char* json_format_f64(double v, char* buf);
char* json_format_f32(float v, char* buf);

}  // namespace bm
