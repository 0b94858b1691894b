// base64: the standard base64 alphabet with `=` padding, for the packed texts inside saved games.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace bm {

// Canonical form: 4 * ceil(n / 3) characters, padded with `=`, no line breaks.
std::string base64_encode(std::span<const uint8_t> bytes);
// The same text appended to `out`.
void base64_append(std::string& out, std::span<const uint8_t> bytes);

// Lenient about padding, strict about everything else: every `=` is dropped wherever it stands,
// the rest is decoded in groups of four (a last group of one character gives nothing, unused low
// bits are ignored). Any byte outside the alphabet (space, line break, `-`, `_`, bytes of 128 and
// up) gives nullopt. An empty result is a success, distinct from nullopt.
std::optional<std::vector<uint8_t>> base64_decode(std::string_view text);

}  // namespace bm
