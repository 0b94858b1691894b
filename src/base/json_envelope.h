// json_envelope: the format tag and version at the top of a document of the game's (a saved game,
// a campaign file), read without reading the rest, so that a file of another kind or version is
// told as such.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bm {

// A version that is no whole number from 0 up as a number's kind goes (2.0, "2", null, a list):
// as the text writes it (json_value_as_written), and where it begins (line from 1, column from 1).
struct WrittenVersion {
    std::string written;
    int line = 0;
    int column = 0;
    bool operator==(const WrittenVersion&) const = default;
};

enum class JsonForm : uint8_t { Object, Array, Other };

// What a document's top level says of itself. In an object, the values of "format" and "version"
// wherever they stand among its keys; in an array, its first element and its second.
struct JsonEnvelope {
    JsonForm form = JsonForm::Other;
    // The format tag, when it is a string.
    std::optional<std::string> format;
    // The version, when it is an integer from 0 up (the largest past 2^64 - 1). A negative integer
    // is neither this nor `no_version`: no version at all, refused by the document's reader.
    std::optional<uint64_t> version;
    std::optional<WrittenVersion> no_version;
};

// The envelope of a whole JSON text; none when the text is no JSON text (empty, or a fault
// anywhere in it).
std::optional<JsonEnvelope> read_json_envelope(std::string_view text);

}  // namespace bm
