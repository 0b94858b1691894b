// unicode_text: Unicode white space and the characters a reader cannot see, for trimming and
// for showing user text unambiguously.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

// Unicode White_Space.
bool is_unicode_space(uint32_t c);

// Characters a reader cannot see: those of the categories Cc, Cf, Cs, Co, Cn, Zl and Zp, every
// space but U+0020, and Unicode's Default_Ignorable_Code_Point characters (Unicode 15.0).
bool is_hidden_code_point(uint32_t c);

// Unicode's Default_Ignorable_Code_Point (Unicode 15.0): joiners, variation selectors, fillers,
// tags and the like, which a renderer shows as nothing and which take no room.
bool is_default_ignorable(uint32_t c);

// The character cells a text takes when drawn: one per code point (a bad sequence counts as one,
// as it shows as "?"), none for a Default_Ignorable character.
size_t text_cells(std::string_view text);

// The leading part of `text` that takes its first `cells` cells, with the invisible characters
// that follow the last of them (all of it when it takes fewer).
std::string_view text_cells_prefix(std::string_view text, size_t cells);

// The text without Unicode white space at either end; a bad UTF-8 sequence is not white space.
std::string_view trim_unicode_space(std::string_view text);

// Unicode simple lower-case mapping of one code point, for the Latin, Greek and Cyrillic blocks
// the interface languages write in; any other code point is returned unchanged.
uint32_t simple_lower(uint32_t c);

// The text with every code point lower-cased by simple_lower; bad sequences are kept as bytes.
std::string unicode_lower(std::string_view text);

}  // namespace bm
