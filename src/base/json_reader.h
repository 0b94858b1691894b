// json_reader: the streaming JSON reader over bytes, with positions, depth limit and exact fault texts.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

// Arrays and objects may nest this deep; the 128th level is refused.
inline constexpr int json_max_depth = 127;

// The cursor over one document. Reading stops at the first fault: `failed` is set, `error` holds
// the fault's text and `line`/`column` where reading stopped. Every read function returns false
// once the reader has failed, so a caller may test only its last call.
struct JsonReader {
    const char* begin = nullptr;
    const char* cur = nullptr;
    const char* end = nullptr;
    int depth = 0;            // arrays and objects open at the cursor
    bool buffered = false;    // reading a value gathered earlier by a tagged union
    bool failed = false;
    std::string error;        // the fault's text, without its position
    int line = 0;             // position of the fault: line from 1, column = bytes read on it
    int column = 0;
    // Where the value a fault is found in begins (line from 1, column from 1 at its first byte),
    // for a value of a kind or range the reader does not take; 0 for any other fault.
    int value_line = 0;
    int value_column = 0;
    std::string scratch;      // decoded text of the last string with escapes
    // Looked at before every element and key: once set (from another thread), reading fails with
    // json_stopped_text, so that a read nobody wants any more ends within an item.
    const std::atomic<bool>* stop = nullptr;
};

inline constexpr std::string_view json_stopped_text = "reading stopped";

// A reader of the whole of `text`; a UTF-8 byte-order mark at its start is skipped, and lines and
// columns count from after it.
JsonReader json_reader(std::string_view text);

// The fault with its position: "<text> at line L column C".
std::string json_error_message(const JsonReader& r);

// Fails with `text`: at the cursor, or one byte past it (for a fault found by looking at the next
// byte, which then counts as read). Always returns false; a reader keeps its first fault.
bool json_fail(JsonReader& r, std::string_view text);
bool json_fail_peek(JsonReader& r, std::string_view text);
bool json_fail_at(JsonReader& r, const char* at, std::string_view text);
// Fails with `text` at the cursor, for the value that begins at `value`, which json_fault_of
// names.
bool json_fail_value(JsonReader& r, const char* value, std::string_view text);

// Skips white space and returns the next byte, or -1 at the end of the input.
inline int json_peek(JsonReader& r) {
    while (r.cur != r.end) {
        unsigned char c = static_cast<unsigned char>(*r.cur);
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') return c;
        ++r.cur;
    }
    return -1;
}

// Opens the array or object at the cursor (after json_peek saw '[' or '{'), enforcing the
// nesting limit.
bool json_enter(JsonReader& r);
// Consumes the closing bracket that json_next_key or json_next_element saw.
void json_leave(JsonReader& r);

enum class JsonStep : uint8_t { Item, End, Fault };

// Steps to the next key of an open object: handles the comma, "trailing comma", "key must be a
// string" and the end of input, then reads the key. `first` starts true for each object. The key
// stays valid until the next string is read. The colon is left for json_colon.
JsonStep json_next_key(JsonReader& r, bool& first, std::string_view& key);
bool json_colon(JsonReader& r);
// Steps to the next element of an open array.
JsonStep json_next_element(JsonReader& r, bool& first);
// Closes an array that must hold no more elements (a tuple or a record given as an array).
bool json_end_fixed_array(JsonReader& r);

// Reads a string at the cursor into a view (valid until the next string is read).
bool json_string_view(JsonReader& r, std::string_view& out);

// A number token as written: integers are told apart from numbers with a fraction or exponent.
enum class JsonNumberKind : uint8_t {
    UInt,     // 0 .. 2^64-1
    NegInt,   // -2^63 .. -0
    BigInt,   // an integer beyond those ranges
    Float,    // written with a fraction or an exponent
};
struct JsonNumber {
    JsonNumberKind kind = JsonNumberKind::UInt;
    uint64_t u = 0;
    int64_t i = 0;
    std::string_view text;
};
// Reads the number at the cursor (the caller has seen '-' or a digit).
bool json_read_number(JsonReader& r, JsonNumber& out);
// The number's value as a double; "number out of range" when it overflows.
bool json_number_f64(JsonReader& r, const JsonNumber& n, double& out);
bool json_number_f32(JsonReader& r, const JsonNumber& n, float& out);

// Reads "null" at the cursor (the caller has seen 'n').
bool json_read_null(JsonReader& r);

// Skips one value of any kind, checking it is well formed.
bool json_skip_value(JsonReader& r);

// Fails with "invalid type: <found>, expected <expected>", describing the value at the cursor.
// Scalars are read first, so the position is after them; arrays and objects are left unread.
bool json_invalid_type(JsonReader& r, std::string_view expected);

// Descriptions of a found value, as they appear in fault texts.
std::string json_describe_integer(const JsonNumber& n);
std::string json_describe_float(double v);
std::string json_describe_string(std::string_view s);

// Fault texts shared by the readers of records.
std::string json_invalid_value_text(std::string_view found, std::string_view expected);
std::string json_invalid_length_text(uint64_t count, std::string_view expected);

// Checks that nothing but white space follows the document.
bool json_finish(JsonReader& r);

}  // namespace bm
