// json_fault: why a text handed to the game as a record of its own did not read, told apart so
// that the player is told it in words of their language, not the reader's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json_reader.h"

namespace bm {

enum class JsonFaultKind : uint8_t {
    Empty,   // nothing but white space
    Syntax,  // no JSON text at all: the first place a plain read of it stops
    Value,   // JSON, but a value that the record does not take there (a type, a missing or repeated key)
};

struct JsonFault {
    JsonFaultKind kind = JsonFaultKind::Value;
    int line = 0;
    int column = 0;
    bool operator==(const JsonFault&) const = default;
};

// The fault of a read of `text` that `failed` (the reader that read it) gave up on: an empty or
// blank text, a text that does not read as JSON of any shape (where it stops), else the value
// where `failed` stopped.
JsonFault json_fault_of(std::string_view text, const JsonReader& failed);

// The place of the first byte of `text` that is no part of a UTF-8 character (a sequence cut
// short or of a value no character has is named where it begins), as a fault of a text that does
// not read as JSON, with lines and columns counted as the reader counts them; none when `text` is
// all UTF-8.
std::optional<JsonFault> utf8_fault_of(std::string_view text);

// The sentence that tells a fault in the current language, with its line and column where there
// is one; `value_key` is the text key that tells a Value fault of the record read ({0} the line,
// {1} the column).
std::string json_fault_text(const JsonFault& fault, std::string_view value_key);

// A value as a text writes it, for a message: its white space as single spaces, and past a few
// characters its first ones and "…".
std::string json_value_as_written(std::string_view written);

}  // namespace bm
