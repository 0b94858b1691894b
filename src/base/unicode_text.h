// unicode_text: Unicode white space and the characters a reader cannot see, for trimming and
// for showing user text unambiguously.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

// Unicode White_Space.
bool is_unicode_space(uint32_t c);

// Characters a reader cannot see: those of the categories Cc, Cf, Cs, Co, Cn, Zl and Zp, every
// space but U+0020, and Unicode's Default_Ignorable_Code_Point characters (Unicode 15.0).
bool is_hidden_code_point(uint32_t c);

// The text without Unicode white space at either end; a bad UTF-8 sequence is not white space.
std::string_view trim_unicode_space(std::string_view text);

// Unicode simple lower-case mapping of one code point, for the Latin, Greek and Cyrillic blocks
// the interface languages write in; any other code point is returned unchanged.
uint32_t simple_lower(uint32_t c);

// The text with every code point lower-cased by simple_lower; bad sequences are kept as bytes.
std::string unicode_lower(std::string_view text);

// The text with each bad UTF-8 sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

}  // namespace bm
