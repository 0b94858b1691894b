// utf8: walking UTF-8 text code point by code point, where bad bytes are one mark each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace bm {

// Stands for one undecodable sequence; never a Unicode scalar value.
constexpr uint32_t bad_code_point = 0xFFFFFFFFu;

// Decodes the code point at `pos` and moves `pos` past it. A bad sequence (a stray or invalid
// byte, a sequence cut short, an overlong form, a surrogate, a value past U+10FFFF) gives
// bad_code_point and moves past its longest bad prefix, so each bad sequence counts once.
// `pos` must be before the end of `text`.
uint32_t next_code_point(std::string_view text, size_t& pos);

// The text without the UTF-8 byte-order mark some editors write at its start; a text without one
// as it is.
inline std::string_view without_byte_order_mark(std::string_view text) {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    return text.starts_with(mark) ? text.substr(mark.size()) : text;
}

// The number of code points, a bad sequence counting as one.
size_t code_point_count(std::string_view text);

// The leading part of `text` that holds its first `count` code points (all of it when shorter).
std::string_view code_point_prefix(std::string_view text, size_t count);

// Appends the UTF-8 form of a Unicode scalar value.
void append_code_point(std::string& out, uint32_t code_point);

}  // namespace bm
